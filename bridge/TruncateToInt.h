// MATLAB passes counts and codes as doubles; the module truncates them toward
// zero. Values outside the int range saturate and NaN gives 0, so a wild input
// can never make the conversion undefined.
#ifndef ZORVEX_BRIDGE_TRUNCATETOINT_H
#define ZORVEX_BRIDGE_TRUNCATETOINT_H

#include <climits>
#include <cmath>

inline int truncateToInt(double value) {
  if (std::isnan(value))
    return 0;
  if (value >= static_cast<double>(INT_MAX))
    return INT_MAX;
  if (value <= static_cast<double>(INT_MIN))
    return INT_MIN;
  return static_cast<int>(value);
}

#endif
