#include "VariableCode.h"

#include <gtest/gtest.h>

#include <limits>

namespace {

// Ten times the code, truncated toward zero: each kind spans a band of
// codes, and everything outside the four bands is refused.
TEST(VariableCodeTest, TheCodeIsTenTimesTheValueTruncated) {
  constexpr double inf = std::numeric_limits<double>::infinity();
  constexpr double nan = std::numeric_limits<double>::quiet_NaN();
  const struct {
    double inXopt;
    VariableKind kind;
  } cases[] = {
      {0.0, VariableKind::fixedInteger},
      {0.1, VariableKind::fixedReal},
      {0.9, VariableKind::searchedReal},
      {1.0, VariableKind::searchedInteger},
      // Within the bands.
      {-0.0, VariableKind::fixedInteger},
      {-0.05, VariableKind::fixedInteger},
      {-0.09, VariableKind::fixedInteger},
      {0.09, VariableKind::fixedInteger},
      {0.15, VariableKind::fixedReal},
      {0.19, VariableKind::fixedReal},
      {0.95, VariableKind::searchedReal},
      {0.99, VariableKind::searchedReal},
      {1.05, VariableKind::searchedInteger},
      {1.09, VariableKind::searchedInteger},
      // Between and beyond them.
      {0.2, VariableKind::unknown},
      {0.5, VariableKind::unknown},
      {0.89, VariableKind::unknown},
      {1.1, VariableKind::unknown},
      {2.0, VariableKind::unknown},
      {9.0, VariableKind::unknown},
      {-0.1, VariableKind::unknown},
      {-1.0, VariableKind::unknown},
      {1e300, VariableKind::unknown},
      {-1e300, VariableKind::unknown},
      {inf, VariableKind::unknown},
      {-inf, VariableKind::unknown},
      // NaN counts as 0, as every count and code read from MATLAB does.
      {nan, VariableKind::fixedInteger},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.inXopt);
    EXPECT_EQ(variableKind(c.inXopt), c.kind);
  }
}

} // namespace
