// What UserData.inXopt says of a design variable. The code is ten times the
// value, truncated toward zero (0.0 fixed integer, 0.1 fixed real, 0.9
// searched real, 1.0 searched integer), so 0.95 is a searched real and -0.05
// a fixed integer; NaN counts as 0, as in every count and code the module
// reads. Every part of the module that walks the variables decodes them
// here, so that the genes the build hands out are the genes that the
// objective, the reports and the Genome output take back.
#ifndef ZORVEX_BRIDGE_VARIABLECODE_H
#define ZORVEX_BRIDGE_VARIABLECODE_H

enum class VariableKind {
  fixedInteger,
  fixedReal,
  searchedReal,
  searchedInteger,
  // A code the run refuses (0.5, 2.0, -0.1, infinities, ...).
  unknown,
};

VariableKind variableKind(double inXopt);

// Whether the variable takes its value from a gene (real or integer part).
bool isSearched(VariableKind kind);

#endif
