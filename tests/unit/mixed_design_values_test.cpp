/*
 * Unit tests for reading design values from a MixedGenome. Real genes come back unchanged. Integer
 * genes round to a whole number that stays inside their own limits. A position outside either
 * part, or a null genome, reads as zero. The fixture builds the genome fresh for each test and
 * resets MLIO's defaults on both sides of it.
 */
#include "DesignValues.h"
#include "MLIO.h"
#include "MexHost.h"
#include "MixedGenome.h"

#include <gtest/gtest.h>

namespace {

// One real variable in [-1, 1] and two integer variables, in [0, 5] and in
// [0.5, 3.5] (limits that are not whole numbers themselves).
class DesignValuesTest : public ::testing::Test {
protected:
  void SetUp() override {
    MLIO::ResetToLoadDefaults();
    GAAlleleSetArray<float> real;
    real.add(-1.0f, 1.0f, GAAllele::INCLUSIVE, GAAllele::INCLUSIVE, 1.0f);
    GAAlleleSetArray<float> integer;
    integer.add(0.0f, 5.0f, 1.0f, GAAllele::INCLUSIVE, GAAllele::INCLUSIVE,
                1.0f);
    integer.add(0.5f, 3.5f, 1.0f, GAAllele::INCLUSIVE, GAAllele::INCLUSIVE,
                1.0f);
    genome_ = std::make_unique<MixedGenome>(real, integer);
    // Clears the printed log, so construction messages from one test never reach another.
    mexhost::clearPrinted();
  }
  void TearDown() override { MLIO::ResetToLoadDefaults(); }

  std::unique_ptr<MixedGenome> genome_;
};

TEST_F(DesignValuesTest, RealGenesLeaveAsTheyAre) {
  genome_->real_genome()->gene(0, 0.3f);
  EXPECT_EQ(realDesignValue(genome_.get(), 0), static_cast<double>(0.3f));
}

TEST_F(DesignValuesTest, IntegerGenesRoundToWholeNumbersWithinTheirLimits) {
  struct Case {
    unsigned position;
    float gene;
    double expected;
  };
  // Position 1 has limits [0.5, 3.5], so its whole values run from 1 to 3. A gene of 0.6 gives 1,
  // 3.6 gives 3 rather than 4, and 2.5 gives 3. At position 0, 3.5 rounds up to 4.
  const Case cases[] = {
      {0, 3.27f, 3.0}, {0, 3.5f, 4.0}, {0, 4.99f, 5.0}, {0, 0.0f, 0.0},
      {0, 5.0f, 5.0},  {1, 0.6f, 1.0}, {1, 3.6f, 3.0},  {1, 2.5f, 3.0},
  };
  for (const Case &c : cases) {
    genome_->int_genome()->gene(c.position, c.gene);
    EXPECT_EQ(integerDesignValue(genome_.get(), static_cast<int>(c.position)),
              c.expected)
        << "position " << c.position << ", gene " << c.gene;
  }
}

// Covers positions past the end on both parts, a negative index, and a null genome.
TEST_F(DesignValuesTest, PositionsPastThePartsReadAsZero) {
  EXPECT_EQ(realDesignValue(genome_.get(), 1), 0.0);
  EXPECT_EQ(realDesignValue(genome_.get(), -1), 0.0);
  EXPECT_EQ(integerDesignValue(genome_.get(), 2), 0.0);
  EXPECT_EQ(integerDesignValue(nullptr, 0), 0.0);
}

} // namespace
