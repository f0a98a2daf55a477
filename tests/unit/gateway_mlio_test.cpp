/*
 * Checks the process-wide MLIO settings (the trace level, the BCO name and three rates), their
 * load defaults and which sets are rejected, and checks how truncateToInt turns doubles into ints.
 * Each test resets the defaults at both ends because the settings outlive any one test.
 */
#include "MLIO.h"
#include "TruncateToInt.h"

#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <string>

namespace {

class MLIOTest : public ::testing::Test {
protected:
  void SetUp() override { MLIO::ResetToLoadDefaults(); }
  void TearDown() override { MLIO::ResetToLoadDefaults(); }
};

TEST_F(MLIOTest, LoadDefaults) {
  EXPECT_EQ(MLIO::PrintTrace(), 2);
  EXPECT_STREQ(MLIO::BCO_name(), "Real");
  EXPECT_FLOAT_EQ(MLIO::BCO_Bmut(), 0.09f);
  EXPECT_FLOAT_EQ(MLIO::BCO_Idep(), 0.99f);
  EXPECT_FLOAT_EQ(MLIO::BCO_Rdep(), 0.49f);
}

// A negative level, a null name and a negative or NaN rate are ignored; a zero rate is accepted.
TEST_F(MLIOTest, RejectedSetsKeepTheValueInForce) {
  MLIO::PrintTrace(3);
  MLIO::PrintTrace(-1);
  EXPECT_EQ(MLIO::PrintTrace(), 3);
  MLIO::PrintTrace(0);
  EXPECT_EQ(MLIO::PrintTrace(), 0);

  MLIO::BCO_name("Bin");
  MLIO::BCO_name(nullptr);
  EXPECT_STREQ(MLIO::BCO_name(), "Bin");

  MLIO::BCO_Bmut(-0.5);
  MLIO::BCO_Idep(std::nan(""));
  MLIO::BCO_Rdep(0.0);
  EXPECT_FLOAT_EQ(MLIO::BCO_Bmut(), 0.09f);
  EXPECT_FLOAT_EQ(MLIO::BCO_Idep(), 0.99f);
  EXPECT_EQ(MLIO::BCO_Rdep(), 0.0f);
}

// Rates are stored as float, so 0.1 comes back as the nearest float, which differs from the double
// 0.1.
TEST_F(MLIOTest, RatesAreKeptAsFloats) {
  MLIO::BCO_Rdep(0.1);
  EXPECT_EQ(MLIO::BCO_Rdep(), 0.1f);
  EXPECT_NE(static_cast<double>(MLIO::BCO_Rdep()), 0.1);
}

TEST_F(MLIOTest, NameIsAPrivateCopy) {
  std::string name = "List";
  MLIO::BCO_name(name.c_str());
  name.assign("XXXX");
  EXPECT_STREQ(MLIO::BCO_name(), "List");
}

TEST(TruncateToIntTest, TruncatesTowardZeroAndSaturates) {
  struct Case {
    double in;
    int out;
  };
  // Values are truncated toward zero, out-of-range and infinite values clamp to INT_MAX or
  // INT_MIN, and NaN maps to 0.
  const Case cases[] = {{0.7, 0},
                        {-0.7, 0},
                        {2.99, 2},
                        {-2.99, -2},
                        {1e300, INT_MAX},
                        {-1e300, INT_MIN},
                        {INFINITY, INT_MAX},
                        {std::nan(""), 0}};
  for (const Case &c : cases)
    EXPECT_EQ(truncateToInt(c.in), c.out) << c.in;
}

} // namespace
