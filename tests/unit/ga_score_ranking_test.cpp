#include "population/GAScoreRanking.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <limits>
#include <ostream>
#include <utility>
#include <vector>

// Found by argument-dependent lookup, so in the namespace of GAStanding.
static std::ostream &operator<<(std::ostream &os, const GAStanding &s) {
  return os << "(" << s.score << ", " << s.violation << ")";
}

namespace {

constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();
constexpr float kInf = std::numeric_limits<float>::infinity();
constexpr double kNaNViolation = std::numeric_limits<double>::quiet_NaN();
constexpr double kInfViolation = std::numeric_limits<double>::infinity();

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

// Designs: feasibility first, then violation, then score; NaN in either
// part last of all. Each case in both orders, and both ways round through
// atLeastAsGood, which must be "not beaten" except for the designs that
// rank last.
TEST(ScoreRankingTest, DesignsRankFeasibilityFirst) {
  struct Case {
    const char *name;
    GAStanding a;
    GAStanding b;
    bool beforeLower;  // ranksBefore(a, b, lowerIsBetter)
    bool beforeHigher; // ranksBefore(a, b, higherIsBetter)
  };
  const Case cases[] = {
      {"feasible by score", {1, 0}, {2, 0}, true, false},
      {"feasible by score, reversed", {2, 0}, {1, 0}, false, true},
      {"feasible beats a better-scoring infeasible",
       {9, 0},
       {1, 1e-9},
       true,
       true},
      {"infeasible loses to a worse-scoring feasible",
       {1, 1e-9},
       {9, 0},
       false,
       false},
      {"infeasible by violation, score aside",
       {-5, 0.5},
       {5, 0.25},
       false,
       false},
      {"less violation first, score aside", {5, 0.25}, {-5, 0.5}, true, true},
      {"a violation too small for a float still counts",
       {1e30f, 1e-300},
       {-1e30f, 2e-300},
       true,
       true},
      {"equal violations by score", {1, 0.5}, {2, 0.5}, true, false},
      {"an exact tie", {3, 0.25}, {3, 0.25}, false, false},
      {"infinite violation after any finite one",
       {1, kInfViolation},
       {1, 1e300},
       false,
       false},
      {"a NaN score after an infeasible design",
       {kNaN, 0},
       {9, 1},
       false,
       false},
      {"an infeasible design before a NaN score",
       {9, 1},
       {kNaN, 0},
       true,
       true},
      {"a NaN violation after anything",
       {1, kNaNViolation},
       {9, kInfViolation},
       false,
       false},
      {"anything before a NaN violation",
       {9, kInfViolation},
       {1, kNaNViolation},
       true,
       true},
      {"a NaN score against a NaN violation",
       {kNaN, 0},
       {1, kNaNViolation},
       false,
       false},
      {"a NaN violation against a NaN score",
       {1, kNaNViolation},
       {kNaN, 0},
       false,
       false},
      {"two NaN violations",
       {1, kNaNViolation},
       {2, kNaNViolation},
       false,
       false},
      {"NaN scores, equal violations", {kNaN, 2}, {kNaN, 2}, false, false},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(ranksBefore(c.a, c.b, lowerIsBetter), c.beforeLower);
    EXPECT_EQ(ranksBefore(c.a, c.b, higherIsBetter), c.beforeHigher);
    for (GAScoreOrder order : {lowerIsBetter, higherIsBetter}) {
      for (const auto &[x, y] : {std::pair(c.a, c.b), std::pair(c.b, c.a)}) {
        const bool last = std::isnan(x.score) || std::isnan(x.violation);
        EXPECT_EQ(atLeastAsGood(x, y, order),
                  !last && !ranksBefore(y, x, order))
            << x << " against " << y;
      }
    }
  }
}

// Without violations the designs rank as their scores do.
TEST(ScoreRankingTest, WithoutViolationsDesignsRankByScore) {
  const float scores[] = {-kInf, -1.0f, 0.0f, -0.0f, 2.0f, kInf, kNaN};
  for (GAScoreOrder order : {lowerIsBetter, higherIsBetter})
    for (float a : scores)
      for (float b : scores) {
        EXPECT_EQ(ranksBefore(GAStanding{a, 0}, GAStanding{b, 0}, order),
                  ranksBefore(a, b, order));
        EXPECT_EQ(atLeastAsGood(GAStanding{a, 0}, GAStanding{b, 0}, order),
                  atLeastAsGood(a, b, order));
      }
}

// A sort by the rule (which needs a strict weak ordering to be safe) puts
// the feasible designs first by score, then the infeasible ones by
// violation, and the NaNs last.
TEST(ScoreRankingTest, ASortByTheRuleListsFeasibleThenInfeasibleThenNaN) {
  std::vector<GAStanding> designs = {
      {4, 0.5}, {kNaN, 0}, {7, 0},    {1, 2}, {2, kNaNViolation}, {3, 0},
      {0, 0.5}, {5, 0.1},  {kNaN, 3}, {6, 0}, {-1, kInfViolation}};
  const std::vector<GAStanding> head = {
      {3, 0},   {6, 0},   {7, 0}, {5, 0.1},
      {0, 0.5}, {4, 0.5}, {1, 2}, {-1, kInfViolation}};
  for (int round = 0; round < 3; ++round) {
    std::rotate(designs.begin(), designs.begin() + 4, designs.end());
    std::vector<GAStanding> sorted = designs;
    std::sort(sorted.begin(), sorted.end(),
              [](const GAStanding &a, const GAStanding &b) {
                return ranksBefore(a, b, lowerIsBetter);
              });
    for (std::size_t i = 0; i < head.size(); ++i)
      EXPECT_TRUE(sameStanding(sorted[i], head[i]))
          << i << ": " << sorted[i] << " for " << head[i];
    for (std::size_t i = head.size(); i < sorted.size(); ++i)
      EXPECT_TRUE(std::isnan(sorted[i].score) ||
                  std::isnan(sorted[i].violation))
          << sorted[i];
  }
}

TEST(ScoreRankingTest, SameStandingNeedsEqualScoreAndViolation) {
  EXPECT_TRUE(sameStanding({1, 0.5}, {1, 0.5}));
  EXPECT_TRUE(sameStanding({0.0f, 0}, {-0.0f, 0}));
  EXPECT_FALSE(sameStanding({1, 0.5}, {1, 0.25}));
  EXPECT_FALSE(sameStanding({1, 0}, {2, 0}));
  EXPECT_FALSE(sameStanding({kNaN, 0}, {kNaN, 0}));
  EXPECT_FALSE(sameStanding({1, kNaNViolation}, {1, kNaNViolation}));
}

// The standing of a genome is read after evaluating it, so that a stale
// genome shows the violation of its present design.
TEST(ScoreRankingTest, AStaleGenomeIsEvaluatedBeforeItsViolationIsRead) {
  GAGenome g;
  g.evaluator([](GAGenome &self) {
    self.violation(0.125);
    return 4.0f;
  });
  const GAStanding s = standingOf(g);
  EXPECT_EQ(s.score, 4.0f);
  EXPECT_EQ(s.violation, 0.125);
}

TEST(ScoreRankingTest, TheSearchDirectionGivesTheOrder) {
  EXPECT_EQ(scoreOrderOf(-1), lowerIsBetter);
  EXPECT_EQ(scoreOrderOf(1), higherIsBetter);
  EXPECT_EQ(scoreOrderOf(0), higherIsBetter);
}

} // namespace
