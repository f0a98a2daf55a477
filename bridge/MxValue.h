// Small questions about host values that the checks of optional fields and
// of callback answers share.
#ifndef ZORVEX_BRIDGE_MXVALUE_H
#define ZORVEX_BRIDGE_MXVALUE_H

#include "mex.h"

#include <string>
#include <vector>

// One real, non-sparse number of any numeric class.
bool isRealNumericScalar(const mxArray *value);

// The values of a real, non-sparse array of a numeric class other than
// double, converted into scratch (resized to their count); false, with
// scratch as it was, for any other value.
bool convertRealNumbers(const mxArray *value, std::vector<double> &scratch);

// A text array's characters as a string ("" when it has none).
std::string textOf(const mxArray *text);

// How an error message shows a value it refuses: "a 1x2 double", "a 1x1
// complex double", "a 1x3 char", "nothing". Asks the class by its ID, which
// costs Octave no copy of the class name.
std::string describeValue(const mxArray *value);

#endif
