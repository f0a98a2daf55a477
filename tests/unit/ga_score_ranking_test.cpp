#include "population/GAScoreRanking.h"

#include <gtest/gtest.h>

#include <limits>

namespace {

constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();
constexpr float kInf = std::numeric_limits<float>::infinity();

// The one rule behind the population's sorts, the struggle's nearest member
// and replacement test, and the best-ever store: each of those has its own
// test of the NaN cases, this one pins the rule they share.
TEST(ScoreRankingTest, NaNRanksLastInEitherOrder) {
  struct Case {
    float a;
    float b;
    bool beforeLower;  // ranksBefore(a, b, lowerIsBetter)
    bool beforeHigher; // ranksBefore(a, b, higherIsBetter)
  };
  const Case cases[] = {
      {1, 2, true, false},         {2, 1, false, true},
      {1, 1, false, false},        {-kInf, kInf, true, false},
      {kInf, 1, false, true},      {kNaN, 1, false, false},
      {1, kNaN, true, true},       {kNaN, kNaN, false, false},
      {-kInf, kNaN, true, true},   {kNaN, kInf, false, false},
      {-0.0f, 0.0f, false, false},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(testing::Message() << c.a << " against " << c.b);
    EXPECT_EQ(ranksBefore(c.a, c.b, lowerIsBetter), c.beforeLower);
    EXPECT_EQ(ranksBefore(c.a, c.b, higherIsBetter), c.beforeHigher);
    EXPECT_EQ(nearer(c.a, c.b), c.beforeLower);
  }
}

// atLeastAsGood is "not beaten", except that a NaN never takes a place.
TEST(ScoreRankingTest, AtLeastAsGoodFavoursTiesAndNeverANaN) {
  for (GAScoreOrder order : {lowerIsBetter, higherIsBetter}) {
    SCOPED_TRACE(order);
    EXPECT_TRUE(atLeastAsGood(3, 3, order));
    EXPECT_TRUE(atLeastAsGood(3, kNaN, order));
    EXPECT_FALSE(atLeastAsGood(kNaN, 3, order));
    EXPECT_FALSE(atLeastAsGood(kNaN, kNaN, order));
    for (float a : {-kInf, -1.0f, 0.0f, 2.0f, kInf})
      for (float b : {-kInf, -1.0f, 0.0f, 2.0f, kInf})
        EXPECT_EQ(atLeastAsGood(a, b, order), !ranksBefore(b, a, order));
  }
  EXPECT_TRUE(atLeastAsGood(1, 2, lowerIsBetter));
  EXPECT_FALSE(atLeastAsGood(1, 2, higherIsBetter));
}

TEST(ScoreRankingTest, TheSearchDirectionGivesTheOrder) {
  EXPECT_EQ(scoreOrderOf(-1), lowerIsBetter);
  EXPECT_EQ(scoreOrderOf(1), higherIsBetter);
  EXPECT_EQ(scoreOrderOf(0), higherIsBetter);
}

} // namespace
