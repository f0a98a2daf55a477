/*
 * Checks how each scaling scheme turns raw scores into fitness on a small population built by the
 * fixture's makePopulation. The scaled helper stamps -7 into every fitness, installs the scheme
 * and calls scale(), so a scheme that skips an individual shows up. ErrorCapture collects the
 * error text a scheme reports when it refuses input, and TestGenome's counters, cleared before
 * each test, count genome distance comparisons. Niche sharing takes its direction from its own
 * setting first, then from an owning GA's minimaxi, then from the population's score order.
 */
#include "algorithm/GABaseGA.h"
#include "ga_population_fixture.h"
#include "population/GAScaling.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <typeinfo>
#include <vector>

using namespace popfix;

namespace {

// Fitness of each individual, in index order.
std::vector<float> fitnessOf(const GAPopulation &pop) {
  std::vector<float> fitness;
  for (unsigned i = 0; i < pop.size(); ++i)
    fitness.push_back(pop.individual(i).fitness());
  return fitness;
}

void expectFitness(const GAPopulation &pop, const std::vector<float> &expected,
                   float tolerance = 1e-5f) {
  const std::vector<float> fitness = fitnessOf(pop);
  // ASSERT stops the test before the loop could read expected out of range.
  ASSERT_EQ(fitness.size(), expected.size());
  for (std::size_t i = 0; i < fitness.size(); ++i)
    EXPECT_NEAR(fitness[i], expected[i], tolerance) << i;
}

// A population scaled by the scheme, through the population's own scale().
std::unique_ptr<GAPopulation> scaled(const std::vector<float> &scores,
                                     const GAScalingScheme &scheme,
                                     GAScoreOrder order = higherIsBetter) {
  auto pop = makePopulation(scores, order);
  for (unsigned i = 0; i < pop->size(); ++i)
    pop->individual(i).fitness(-7.0f); // visible if left unwritten
  pop->scaling(scheme);
  pop->scale();
  return pop;
}

class ScalingTest : public ::testing::Test {
protected:
  // The comparison counter is shared by all genomes, so each test starts it at zero.
  void SetUp() override { TestGenome::resetCounters(); }
};

TEST_F(ScalingTest, Identity) {
  // Only linear scaling reports its own name and ID 17; the plain scheme reports the base name,
  // and the sigma, power and sharing schemes all give the base ID 15.
  EXPECT_STREQ(GALinearScaling().className(), "GALinearScaling");
  EXPECT_EQ(GALinearScaling().classID(), 17);
  EXPECT_STREQ(GAPlainScaling().className(), "GAScalingScheme");
  EXPECT_EQ(GAPlainScaling().classID(), 15);
  EXPECT_EQ(GASigmaCutScaling().classID(), 15);
  EXPECT_EQ(GAPowerScaling().classID(), 15);
  EXPECT_EQ(GANicheSharing().classID(), 15);
}

TEST_F(ScalingTest, LinearScalingCases) {
  struct Case {
    const char *name;
    float multiplier;
    std::vector<float> scores;
    std::vector<float> fitness;
  };
  // Linear scaling gives a * score + b, keeping the average and sending the maximum to multiplier
  // times the average. For 0, 0, 3 the average is 1 and the maximum goes to 1.2, so a = 0.1 and b
  // = 0.9; equal scores keep their value.
  const std::vector<Case> cases = {
      // a = 0.4, b = 1.2: the maximum goes to 1.2 times the average.
      {"stretch", 1.2f, {1, 2, 3}, {1.6f, 2.0f, 2.4f}},
      // a = 4/6, b = 8/6: the maximum goes to twice the average.
      {"stretch, c = 2", 2.0f, {1, 1, 10}, {2, 2, 8}},
      // a = 7/6, b = -7/6: stretching would go below 0, so the minimum goes
      // to 0 and the average stays 7.
      {"minimum to zero", 2.0f, {1, 10, 10}, {0, 10.5f, 10.5f}},
      {"all equal", 1.2f, {4, 4, 4}, {4, 4, 4}},
      {"zero scores", 1.2f, {0, 0, 3}, {0.9f, 0.9f, 1.2f}},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    auto pop = scaled(c.scores, GALinearScaling(c.multiplier));
    expectFitness(*pop, c.fitness);
  }
}

TEST_F(ScalingTest, LinearScalingZeroesAllFitnessOnANegativeScore) {
  ErrorCapture errors;
  // One negative score makes linear scaling refuse: every fitness, not only the negative one, is
  // set to 0, and a single error is reported.
  auto pop = scaled({1, -2, 3}, GALinearScaling());
  expectFitness(*pop, {0, 0, 0}, 0);
  EXPECT_EQ(errors.count(), 1);
  EXPECT_EQ(errors.head(),
            "GALinearScaling::evaluate:\n  negative objective function "
            "score!\n    all raw objective scores must be positive for "
            "linear scaling.\n");
}

TEST_F(ScalingTest, LinearMultiplierMustExceedOne) {
  ErrorCapture errors;
  GALinearScaling linear;
  // Values up to 1.0 are refused with an error and the old multiplier is kept; 1.5 is taken
  // silently.
  EXPECT_FLOAT_EQ(linear.multiplier(), 1.2f);
  EXPECT_FLOAT_EQ(linear.multiplier(1.0f), 1.2f);
  EXPECT_EQ(errors.count(), 1);
  EXPECT_EQ(errors.head(), "GALinearScaling::multiplier:\n  linear scaling "
                           "multiplier must be greater than 1.0\n");
  EXPECT_FLOAT_EQ(linear.multiplier(1.5f), 1.5f);
  EXPECT_EQ(errors.count(), 1);
  // A refused constructor value leaves the default in force.
  EXPECT_FLOAT_EQ(GALinearScaling(0.5f).multiplier(), 1.2f);
  EXPECT_EQ(errors.count(), 2);
}

TEST_F(ScalingTest, LinearCloneAndCopyCarryTheMultiplier) {
  GALinearScaling linear(3.0f);
  std::unique_ptr<GAScalingScheme> clone(linear.clone());
  // The clone has the same dynamic type and multiplier.
  ASSERT_EQ(typeid(*clone), typeid(GALinearScaling));
  EXPECT_FLOAT_EQ(static_cast<GALinearScaling &>(*clone).multiplier(), 3.0f);
  GALinearScaling target;
  // Copying from a scheme of another kind keeps the target's multiplier; copying from a linear
  // scheme takes it.
  target.copy(GAPlainScaling());
  EXPECT_FLOAT_EQ(target.multiplier(), 1.2f);
  target.copy(linear);
  EXPECT_FLOAT_EQ(target.multiplier(), 3.0f);
}

TEST_F(ScalingTest, PlainScalingCopiesScores) {
  // The plain scheme copies scores unchanged, negatives and zero included, so tolerance 0 applies.
  auto pop = scaled({-3, 0, 2.5f}, GAPlainScaling());
  expectFitness(*pop, {-3, 0, 2.5f}, 0);
}

TEST_F(ScalingTest, SigmaCutScaling) {
  // Scores 1, 2, 3, 4: average 2.5, deviation sqrt(5/3) = 1.2910.
  const float dev = std::sqrt(5.0f / 3.0f);
  // Sigma truncation gives score - average + multiplier * deviation, floored at 0, with the
  // deviation taken over n - 1. At multiplier 0.5, 1 - 2.5 + 0.645 is negative and becomes 0; at 0
  // the two lowest go to 0 and the rest keep score - 2.5.
  struct Case {
    float multiplier;
    std::vector<float> fitness;
  };
  for (const Case &c : {Case{2.0f,
                             {1 - 2.5f + 2 * dev, 2 - 2.5f + 2 * dev,
                              3 - 2.5f + 2 * dev, 4 - 2.5f + 2 * dev}},
                        Case{0.5f,
                             {0, 2 - 2.5f + 0.5f * dev, 3 - 2.5f + 0.5f * dev,
                              4 - 2.5f + 0.5f * dev}},
                        Case{0.0f, {0, 0, 0.5f, 1.5f}}}) {
    SCOPED_TRACE(c.multiplier);
    auto pop = scaled({1, 2, 3, 4}, GASigmaCutScaling(c.multiplier));
    expectFitness(*pop, c.fitness);
  }
  auto negative = scaled({-4, -2}, GASigmaCutScaling(1.0f));
  // Average -3, deviation sqrt(2): negative scores are welcome.
  expectFitness(*negative,
                {-4 + 3 + std::sqrt(2.0f), -2 + 3 + std::sqrt(2.0f)});
}

TEST_F(ScalingTest, SigmaCutMultiplierMayBeZeroButNotNegative) {
  ErrorCapture errors;
  GASigmaCutScaling sigma;
  EXPECT_FLOAT_EQ(sigma.multiplier(), 2.0f);
  // A negative multiplier is refused with one error and the old value is kept; zero is accepted,
  // and a clone keeps it.
  EXPECT_FLOAT_EQ(sigma.multiplier(-0.5f), 2.0f);
  EXPECT_EQ(errors.head(), "GAScalingScheme::multiplier:\n  sigma truncation "
                           "multiplier must be greater than 0.0\n");
  EXPECT_FLOAT_EQ(sigma.multiplier(0.0f), 0.0f);
  EXPECT_EQ(errors.count(), 1);
  std::unique_ptr<GAScalingScheme> clone(sigma.clone());
  EXPECT_FLOAT_EQ(static_cast<GASigmaCutScaling &>(*clone).multiplier(), 0.0f);
}

TEST_F(ScalingTest, PowerScaling) {
  // Power scaling raises each score to the exponent: 1, 2, 4 squared give 1, 4, 16; the default
  // 1.0005 leaves 0 at 0.
  auto pop = scaled({1, 2, 4}, GAPowerScaling(2.0f));
  expectFitness(*pop, {1, 4, 16});
  EXPECT_FLOAT_EQ(GAPowerScaling().exponent(), 1.0005f);
  auto standard = scaled({0, 10}, GAPowerScaling());
  expectFitness(*standard, {0, std::pow(10.0f, 1.0005f)});

  ErrorCapture errors;
  // As with linear scaling, one negative score zeroes all fitness and reports an error.
  auto negative = scaled({1, -2, 3}, GAPowerScaling(2.0f));
  expectFitness(*negative, {0, 0, 0}, 0);
  EXPECT_EQ(errors.head(),
            "GAScalingScheme::evaluate:\n  negative objective function "
            "score!\n    all raw objective scores must be positive for "
            "power law scaling.\n");
}

TEST_F(ScalingTest, NicheSharingDividesOrMultipliesByTheNicheCount) {
  // Values 0, 0.5, 3 at distances 0.5, 3 and 2.5. Each pair within the
  // cutoff adds 1 - (d / cutoff)^alpha. With cutoff 1 the niche counts are
  // 1 + (1 - 0.5) = 1.5, 1.5 and 1 (with alpha 2: 1 + (1 - 0.25) = 1.75,
  // 1.75, 1).
  struct Case {
    const char *name;
    GANicheSharing scheme;
    GAScoreOrder order;
    std::vector<float> fitness;
  };
  // A scheme direction of 1 divides each score by its niche count and -1 multiplies by it; 0, the
  // default, follows the population order. Score 0 stays 0 either way, and 3, alone in its niche
  // at cutoff 1, keeps its score.
  const std::vector<Case> cases = {
      {"maximising by order",
       GANicheSharing(),
       higherIsBetter,
       {0, 0.5f / 1.5f, 3}},
      {"minimising by order",
       GANicheSharing(),
       lowerIsBetter,
       {0, 0.5f * 1.5f, 3}},
      {"direction overrides order",
       GANicheSharing(1.0f, 1.0f, -1),
       higherIsBetter,
       {0, 0.5f * 1.5f, 3}},
      {"alpha 2",
       GANicheSharing(1.0f, 2.0f, 1),
       lowerIsBetter,
       {0, 0.5f / 1.75f, 3}},
      // Ratios 0.125, 0.75, 0.625 squared: shares 0.984375, 0.4375 and
      // 0.609375.
      {"alpha 2, wide cutoff",
       GANicheSharing(4.0f, 2.0f),
       higherIsBetter,
       {0, 0.5f / 2.59375f, 3 / 2.046875f}},
      {"alpha 2, wide cutoff, minimising",
       GANicheSharing(4.0f, 2.0f),
       lowerIsBetter,
       {0, 0.5f * 2.59375f, 3 * 2.046875f}},
      {"wide cutoff",
       GANicheSharing(4.0f),
       higherIsBetter,
       // counts 1 + 0.875 + 0.25, 1 + 0.875 + 0.375, 1 + 0.25 + 0.375
       {0, 0.5f / 2.25f, 3 / 1.625f}},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    TestGenome::resetCounters();
    auto pop = scaled({0, 0.5f, 3}, c.scheme, c.order);
    expectFitness(*pop, c.fitness);
    // Three pairs and three comparisons: each pair's distance is computed once and serves both
    // members' counts.
    EXPECT_EQ(TestGenome::comparisons, 3);
  }
}

TEST_F(ScalingTest, NicheSharingUsesItsOwnDistanceFunctionWhenSet) {
  GANicheSharing sharing;
  // A distance function set on the scheme replaces genome comparison.
  sharing.distanceFunction(
      [](const GAGenome &, const GAGenome &) { return 0.0f; });
  auto pop = scaled({3, 6, 9}, sharing);
  expectFitness(*pop, {1, 2, 3}); // everyone shares one niche of three
  // The genomes' own comparison is never called.
  EXPECT_EQ(TestGenome::comparisons, 0);
}

// A GA that does nothing but own populations, for schemes that consult it.
class IdleGA : public GABaseGA {
public:
  // Builds the GA from a TestGenome and sets minimaxi, -1 minimising and 1 maximising in the cases
  // below; initialize and step do nothing.
  explicit IdleGA(int minimaxi) : GABaseGA(TestGenome()) {
    GABaseGA::minimaxi(minimaxi);
  }
  void initialize(unsigned) override {}
  void step() override {}
};

// Without a direction of its own, sharing follows the owning GA's minimaxi
// even where the population's order says otherwise.
TEST_F(ScalingTest, NicheSharingFollowsTheOwningGA) {
  struct Case {
    const char *name;
    int gaMinimaxi;
    GAScoreOrder order;
    int direction;
    std::vector<float> fitness;
  };
  const std::vector<Case> cases = {
      {"GA minimises", -1, higherIsBetter, 0, {0, 0.5f * 1.5f, 3}},
      {"GA maximises", 1, lowerIsBetter, 0, {0, 0.5f / 1.5f, 3}},
      {"own direction first", -1, lowerIsBetter, 1, {0, 0.5f / 1.5f, 3}},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    IdleGA ga(c.gaMinimaxi);
    auto pop = makePopulation({0, 0.5f, 3}, c.order);
    // Linking the population to its GA lets sharing read the GA's minimaxi when its own direction
    // is 0.
    pop->ownerGA(&ga);
    pop->scaling(GANicheSharing(1.0f, 1.0f, c.direction));
    pop->scale();
    expectFitness(*pop, c.fitness);
  }
}

TEST_F(ScalingTest, NicheSharingSetters) {
  ErrorCapture errors;
  GANicheSharing sharing;
  EXPECT_FLOAT_EQ(sharing.sigma(), 1.0f);
  // A cutoff of 0 is refused with one error; 2.5 is accepted.
  EXPECT_FLOAT_EQ(sharing.sigma(0.0f), 1.0f);
  EXPECT_EQ(errors.head(), "GAScalingScheme::sigma:\n  the cutoff for "
                           "triangular sharing must be greater than 0.0\n");
  EXPECT_FLOAT_EQ(sharing.sigma(2.5f), 2.5f);
  EXPECT_EQ(errors.count(), 1);
  struct Case {
    int given, stored;
  };
  // Direction stores 1, -1 and 0 as given and turns any other value into 0.
  for (const Case c :
       {Case{1, 1}, Case{-1, -1}, Case{0, 0}, Case{5, 0}, Case{-2, 0}})
    EXPECT_EQ(sharing.direction(c.given), c.stored) << c.given;

  sharing.direction(-1);
  sharing.alpha(3.0f);
  GANicheSharing target;
  // copy and clone both carry the cutoff, alpha and direction.
  target.copy(sharing);
  EXPECT_FLOAT_EQ(target.sigma(), 2.5f);
  EXPECT_FLOAT_EQ(target.alpha(), 3.0f);
  EXPECT_EQ(target.direction(), -1);
  std::unique_ptr<GAScalingScheme> clone(sharing.clone());
  EXPECT_FLOAT_EQ(static_cast<GANicheSharing &>(*clone).sigma(), 2.5f);
}

// The population keeps its own clone and scales through it; the fitness
// figures then follow.
TEST_F(ScalingTest, PopulationScalesThroughItsOwnClone) {
  // scaling() returns the population's own clone, a different object from power.
  GAPowerScaling power(2.0f);
  auto pop = makePopulation({1, 2, 3});
  GAScalingScheme &kept = pop->scaling(power);
  EXPECT_NE(&kept, &power);
  power.exponent(3.0f); // the population's clone does not follow
  // With no scale() call, fitnessMax and fitnessSum reflect the clone's exponent 2 applied to 1,
  // 2, 3: the squares 1, 4, 9 give maximum 9 and sum 14.
  EXPECT_FLOAT_EQ(pop->fitnessMax(), 9.0f);
  EXPECT_FLOAT_EQ(pop->fitnessSum(), 14.0f);
}

} // namespace
