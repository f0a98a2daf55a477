// Reading UserData vectors that may be shorter than inXsize.
#ifndef ZORVEX_BRIDGE_FIELDENTRY_H
#define ZORVEX_BRIDGE_FIELDENTRY_H

#include <climits>

// The number of entries of a rows x columns field, at most INT_MAX.
inline int fieldLength(int rows, int columns) {
  const long long n = static_cast<long long>(rows) * columns;
  return n < INT_MAX ? static_cast<int>(n) : INT_MAX;
}

// values[i] of a field with count entries, 0.0 past its end (or without the
// field): a UserData whose vectors are shorter than inXsize must not make
// the module read beyond them.
inline double fieldEntry(const double *values, int count, int i) {
  if (!values || i < 0 || i >= count)
    return 0.0;
  return values[i];
}

#endif
