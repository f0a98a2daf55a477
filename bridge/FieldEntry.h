// Reading one entry of a UserData vector that may be shorter than inXsize.
#ifndef ZORVEX_GATEWAY_FIELDENTRY_H
#define ZORVEX_GATEWAY_FIELDENTRY_H

// values[i] of a field with count entries, 0.0 past its end (or without the
// field): a UserData whose vectors are shorter than inXsize must not make
// the module read beyond them.
inline double fieldEntry(const double *values, int count, int i) {
  if (!values || i < 0 || i >= count)
    return 0.0;
  return values[i];
}

#endif
