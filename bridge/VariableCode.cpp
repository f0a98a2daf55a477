/*
 * Maps an inXopt code to a kind by truncating ten times it: 0.95 gives 9, a searched real, and NaN
 * gives 0.
 */
#include "VariableCode.h"

#include "TruncateToInt.h"

VariableKind variableKind(double inXopt) {
  switch (truncateToInt(10.0 * inXopt)) {
  case 0:
    return VariableKind::fixedInteger;
  case 1:
    return VariableKind::fixedReal;
  case 9:
    return VariableKind::searchedReal;
  case 10:
    return VariableKind::searchedInteger;
  default:
    return VariableKind::unknown;
  }
}

bool isSearched(VariableKind kind) {
  return kind == VariableKind::searchedReal ||
         kind == VariableKind::searchedInteger;
}
