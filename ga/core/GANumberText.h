// Numbers in the logs. `os << plainNumber(x)` writes exactly what `os << x`
// writes. Where the stream is in its default state (six significant digits,
// no flags, no width, the classic locale) it formats the number with
// std::to_chars, a fraction of the cost of the locale-aware formatting: the
// population logs write every gene of every member.
#ifndef ZORVEX_GA_GANUMBERTEXT_H
#define ZORVEX_GA_GANUMBERTEXT_H

#include <iosfwd>

struct GAPlainNumber {
  double value;
};

inline GAPlainNumber plainNumber(double value) { return {value}; }

std::ostream &operator<<(std::ostream &os, GAPlainNumber number);

#endif
