/*
 * Unit tests for GAPopulation, which keeps its individuals in two views, a raw view ranked by
 * score and a scaled view ranked by fitness, and caches derived results behind bit flags. Each
 * test builds a population from plain values through the fixture, then drives it with calls such
 * as evaluate, scale, sort, size and copy. It checks which cached results a call left current, the
 * contents and order of both views, and the figures computed. A fixed seed per test makes growth
 * and selection draws repeatable, so tests peek at the stream to know which individuals will be
 * picked. Counting schemes and the genome's static counters show how often each result is
 * recomputed.
 */
#include "ga_population_fixture.h"
#include "genome/GA1DArrayGenome.h"
#include "population/GAPopulation.h"
#include "population/GAScaling.h"
#include "population/GASelector.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <sstream>
#include <string>
#include <vector>

using namespace popfix;

namespace {

// Quiet NaN score, used to check that NaN ranks last whichever order the population uses.
constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();

// Counts the scheme's evaluations through a counter shared by its clones.
class CountingScaling : public GAPlainScaling {
public:
  // The counter is held by pointer, so every clone the population makes of this scheme increments
  // the same int the test reads.
  explicit CountingScaling(int *calls) : calls_(calls) {}
  GAScalingScheme *clone() const override {
    return new CountingScaling(calls_);
  }
  // Counts each evaluation, then scales exactly as the plain scheme does, so fitness values match
  // those of GAPlainScaling.
  void evaluate(GAPopulation &p) override {
    ++*calls_;
    GAPlainScaling::evaluate(p);
  }

private:
  int *calls_;
};

class CountingSelector : public GAUniformSelector {
public:
  explicit CountingSelector(int *updates) : updates_(updates) {}
  GASelectionScheme *clone() const override {
    return new CountingSelector(updates_);
  }
  // Counts preparations only; picking is inherited from the uniform selector, which the select
  // test below relies on.
  void update() override { ++*updates_; }

private:
  int *updates_;
};

// Runs every computation, so that every cached result is current.
void makeAllCurrent(GAPopulation &pop) {
  // Runs every computation the population caches, then the loop asserts that each single-bit flag
  // below cacheAll is set, so table rows start from a known state.
  pop.evaluate();
  pop.updateStatistics();
  pop.updateDiversity();
  pop.scale();
  pop.sort(false, rawScores);
  pop.sort(false, scaledScores);
  pop.prepareSelection();
  for (unsigned bit = 1; bit < GAPopulation::cacheAll; bit <<= 1)
    ASSERT_TRUE(pop.current(static_cast<GAPopulation::Cache>(bit)));
}

// Packs the current single-bit flags into one mask, so a test can compare them with an expected
// combination in one check.
unsigned flagsOf(const GAPopulation &pop) {
  unsigned flags = 0;
  for (unsigned bit = 1; bit < GAPopulation::cacheAll; bit <<= 1)
    if (pop.current(static_cast<GAPopulation::Cache>(bit)))
      flags |= bit;
  return flags;
}

// Reads score, not fitness, even on the scaled view, so the list shows that view's order in
// raw-score terms.
std::vector<float> scoresOf(GAPopulation &pop, GAScoreBasis basis) {
  std::vector<float> scores;
  for (unsigned i = 0; i < pop.size(); ++i)
    scores.push_back(pop.individual(i, basis).score());
  return scores;
}

class PopulationTest : public ::testing::Test {
protected:
  // The genome counters are static and shared by all tests, so each test starts them from zero.
  void SetUp() override { TestGenome::resetCounters(); }
  // Seeds the stream with 1 before each test and restores the previous stream afterwards, making
  // growth and selection draws repeatable.
  RandomGuard random_{1};
};

TEST_F(PopulationTest, DefaultsAndIdentity) {
  auto pop = makePopulation({1, 2, 3});
  EXPECT_STREQ(pop->className(), "GAPopulation");
  EXPECT_EQ(pop->classID(), 10);
  EXPECT_EQ(pop->order(), higherIsBetter);
  // A freshly built population has no cached result current.
  EXPECT_EQ(flagsOf(GAPopulation(TestGenome(), 3)), 0u);
  EXPECT_STREQ(pop->selector().className(), "GARouletteWheelSelector");
  EXPECT_EQ(pop->selector().basis(), scaledScores);
  EXPECT_EQ(pop->selector().population(), pop.get());
  // ASSERT so that the cast below runs only when the default scheme really is linear scaling.
  ASSERT_STREQ(pop->scaling().className(), "GALinearScaling");
  EXPECT_FLOAT_EQ(static_cast<GALinearScaling &>(pop->scaling()).multiplier(),
                  1.2f);
  EXPECT_EQ(pop->initializer(), &GAPopulation::defaultInitializer);
  EXPECT_EQ(pop->evaluator(), &GAPopulation::defaultEvaluator);
  EXPECT_EQ(pop->ownerGA(), nullptr);
  EXPECT_EQ(pop->userData(), nullptr);
  EXPECT_EQ(pop->evalData(), nullptr);

  // A default-built population has no individuals but still has room for ten.
  GAPopulation empty;
  EXPECT_EQ(empty.size(), 0u);
  EXPECT_EQ(empty.capacity(), 10u);
  EXPECT_EQ(empty.selector().population(), &empty);
}

TEST_F(PopulationTest, ConstructionClonesAttributesOnlyAndSizesCapacity) {
  struct Case {
    unsigned asked, size, capacity;
  };
  // Each case is requested size, resulting size, resulting capacity. Zero still gives one
  // individual, and capacity rounds up to a multiple of ten with ten as the least, so 11 gives 20
  // and 25 gives 30.
  for (const Case c : {Case{0, 1, 10}, Case{1, 1, 10}, Case{10, 10, 10},
                       Case{11, 11, 20}, Case{25, 25, 30}}) {
    SCOPED_TRACE(c.asked);
    TestGenome proto(4.0f, 7);
    GAPopulation pop(proto, c.asked);
    EXPECT_EQ(pop.size(), c.size);
    EXPECT_EQ(pop.capacity(), c.capacity);
    // The prototype is cloned and not stored, so neither it nor null has a raw position.
    EXPECT_EQ(pop.rawPosition(&proto), -1);
    EXPECT_EQ(pop.rawPosition(nullptr), -1);
    for (unsigned i = 0; i < pop.size(); ++i) {
      // Construction clones with flag 1, while growth and copy below clone with flag 0.
      EXPECT_EQ(as(pop.individual(i)).madeBy, 1);
      EXPECT_NE(&pop.individual(i), &proto);
      // Before any sort, both views hold the same individual at each index.
      EXPECT_EQ(&pop.individual(i, rawScores),
                &pop.individual(i, scaledScores));
    }
    expectConsistentViews(pop);
  }
}

TEST_F(PopulationTest, CapacityGrowsInStepsAndNeverShrinks) {
  GAPopulation pop(TestGenome(), 3);
  // A request below the current capacity returns it unchanged; 31 rounds up to 40, and a later
  // request for 12 leaves 40.
  EXPECT_EQ(pop.capacity(5), 10u);
  EXPECT_EQ(pop.capacity(10), 10u);
  EXPECT_EQ(pop.capacity(31), 40u);
  EXPECT_EQ(pop.capacity(12), 40u);
  EXPECT_EQ(pop.size(), 3u);
}

TEST_F(PopulationTest, GrowingClonesRandomlyDrawnOldIndividuals) {
  std::vector<float> values;
  for (int i = 0; i < 30; ++i)
    values.push_back(static_cast<float>(i));
  auto pop = makePopulation(values);
  std::vector<const GAGenome *> before;
  for (unsigned i = 0; i < 30; ++i)
    before.push_back(&pop->individual(i));

  // Peeks the next five unit draws to learn which old individuals growth will clone: a draw of 0.7
  // picks index 21 of 30.
  const std::vector<double> draws = RandomGuard::peek(5);
  EXPECT_EQ(pop->size(35), 35u);
  EXPECT_EQ(pop->capacity(), 40u);
  // Growth appends, so existing individuals keep their addresses and positions.
  for (unsigned i = 0; i < 30; ++i)
    EXPECT_EQ(&pop->individual(i), before[i]);
  for (unsigned i = 0; i < 5; ++i) {
    const TestGenome &added = as(pop->individual(30 + i));
    EXPECT_EQ(added.id, static_cast<int>(draws[i] * 30)) << i;
    EXPECT_EQ(added.madeBy, 0);
  }
  // Growth puts the same clones at the tail of both views, so the views still match.
  EXPECT_EQ(idsOf(*pop, scaledScores), idsOf(*pop, rawScores));
  expectConsistentViews(*pop);
}

TEST_F(PopulationTest, GrowingDrawsOnlyAmongTheIndividualsPresentBefore) {
  auto pop = makePopulation({0, 1, 2});
  // One draw per new individual, each scaled by the old size 3, so only ids 0, 1 and 2 appear
  // among the clones even though the population grows as it goes.
  const std::vector<double> draws = RandomGuard::peek(27);
  pop->size(30);
  for (unsigned i = 3; i < 30; ++i)
    EXPECT_EQ(idOf(pop->individual(i)), static_cast<int>(draws[i - 3] * 3));
}

TEST_F(PopulationTest, ShrinkingKeepsTheHeadOfTheRawView) {
  std::vector<float> values;
  for (int i = 0; i < 30; ++i)
    values.push_back(static_cast<float>(i));
  auto pop = makePopulation(values);
  // A raw sort puts id 29 at index 0, so index 27 holds id 2, which falls outside the first 25.
  pop->sort(); // highest first: ids 29 down to 0
  const GAGenome *cut = &pop->individual(27);
  EXPECT_EQ(pop->size(25), 25u);
  std::vector<int> expected;
  for (int id = 29; id >= 5; --id)
    expected.push_back(id);
  EXPECT_EQ(idsOf(*pop, rawScores), expected);
  EXPECT_EQ(idsOf(*pop, scaledScores), expected);
  EXPECT_EQ(pop->rawPosition(cut), -1);
  // Shrinking leaves capacity at 30.
  EXPECT_EQ(pop->capacity(), 30u);
  expectConsistentViews(*pop);
}

TEST_F(PopulationTest, ResizingAnEmptyPopulationReportsAndChangesNothing) {
  // Captures the report so its text can be matched without writing to standard error.
  ErrorCapture errors;
  GAPopulation pop;
  EXPECT_EQ(pop.size(5), 0u);
  EXPECT_EQ(pop.size(), 0u);
  // Exactly one report; head() drops its location line before the text is compared.
  EXPECT_EQ(errors.count(), 1);
  EXPECT_EQ(errors.head(), "GAPopuluation::size:\n  population contains no "
                           "individuals from which to clone new "
                           "individuals\n");
}

// Which operation leaves which cached result current, starting from a
// population where everything is current (or everything but the evaluated
// flag).
TEST_F(PopulationTest, FlagTable) {
  using Op = std::function<void(GAPopulation &)>;
  // Short names for the flags keep the expected masks in the table readable.
  constexpr unsigned all = GAPopulation::cacheAll;
  constexpr unsigned rawSorted = GAPopulation::cacheRawSorted;
  constexpr unsigned scaledSorted = GAPopulation::cacheScaledSorted;
  constexpr unsigned scaled = GAPopulation::cacheScaled;
  constexpr unsigned evaluated = GAPopulation::cacheEvaluated;
  constexpr unsigned ready = GAPopulation::cacheSelectionReady;
  struct Case {
    const char *name;
    Op op;
    bool startEvaluated;
    unsigned expected;
  };
  // Each case gives the operation, whether evaluation starts current, and the mask expected
  // afterwards. For example, shrinking keeps the head of the raw view, so raw sortedness survives.
  // A forced sort of either view clears only selection readiness.
  const std::vector<Case> cases = {
      {"size grows", [](GAPopulation &p) { p.size(8); }, false, 0},
      {"size shrinks", [](GAPopulation &p) { p.size(3); }, false, rawSorted},
      {"size grows, evaluated", [](GAPopulation &p) { p.size(8); }, true,
       evaluated},
      {"size shrinks, evaluated", [](GAPopulation &p) { p.size(3); }, true,
       evaluated},
      {"size unchanged", [](GAPopulation &p) { p.size(5); }, true, all},
      {"new order", [](GAPopulation &p) { p.order(lowerIsBetter); }, true,
       all & ~(rawSorted | scaledSorted)},
      {"same order", [](GAPopulation &p) { p.order(higherIsBetter); }, true,
       all},
      {"raw sort forced", [](GAPopulation &p) { p.sort(true, rawScores); },
       true, all & ~ready},
      {"raw sort, sorted", [](GAPopulation &p) { p.sort(false, rawScores); },
       true, all},
      {"scaled sort forced",
       [](GAPopulation &p) { p.sort(true, scaledScores); }, true, all & ~ready},
      {"scale forced", [](GAPopulation &p) { p.scale(true); }, true,
       all & ~scaledSorted},
      {"scale, scaled", [](GAPopulation &p) { p.scale(false); }, true, all},
      {"evaluate forced", [](GAPopulation &p) { p.evaluate(true); }, true,
       evaluated | ready},
      {"evaluate, evaluated", [](GAPopulation &p) { p.evaluate(false); }, true,
       all},
      {"evaluate, stale", [](GAPopulation &p) { p.evaluate(false); }, false,
       evaluated | ready},
      {"initialize", [](GAPopulation &p) { p.initialize(); }, true, 0},
      {"scaling", [](GAPopulation &p) { p.scaling(GAPlainScaling()); }, true,
       all & ~scaled},
      {"selector", [](GAPopulation &p) { p.selector(GAUniformSelector()); },
       true, all & ~ready},
      {"statistics forced", [](GAPopulation &p) { p.updateStatistics(true); },
       true, all},
      {"diversity forced", [](GAPopulation &p) { p.updateDiversity(true); },
       true, all},
      {"selection forced", [](GAPopulation &p) { p.prepareSelection(true); },
       true, all},
      {"best on the scaled view",
       [](GAPopulation &p) { p.best(0, scaledScores); }, true, all},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    auto pop = makePopulation({3, 1, 4, 1, 5});
    makeAllCurrent(*pop);
    // Rows with startEvaluated false clear the evaluated flag alone before the operation runs.
    if (!c.startEvaluated)
      pop->invalidate(GAPopulation::cacheEvaluated);
    c.op(*pop);
    EXPECT_EQ(flagsOf(*pop), c.expected);
  }
}

TEST_F(PopulationTest, ResizingAnEvaluatedPopulationEvaluatesItAgain) {
  auto pop = makePopulation({3, 1, 4});
  // The first evaluate brings the count to one; growing and then shrinking each add one more
  // population evaluation.
  pop->evaluate();
  EXPECT_EQ(pop->evaluationCount(), 1);
  pop->size(8);
  EXPECT_EQ(pop->evaluationCount(), 2);
  pop->size(2);
  EXPECT_EQ(pop->evaluationCount(), 3);
  // All three calls come from the first evaluate; the later population evaluations find no stale
  // individual to score.
  EXPECT_EQ(TestGenome::evaluations, 3); // clones carry their scores
}

TEST_F(PopulationTest, CachedResultsAreRecomputedOnlyWhenStaleOrForced) {
  int scalings = 0;
  int updates = 0;
  auto pop = makePopulation({1, 2, 3});
  pop->scaling(CountingScaling(&scalings));
  pop->selector(CountingSelector(&updates));

  // Reading max evaluates the three genomes once to build the statistics.
  EXPECT_FLOAT_EQ(pop->max(), 3.0f);
  EXPECT_EQ(TestGenome::evaluations, 3);
  as(pop->individual(0)).set(10.0f); // changed behind the population's back
  // Statistics are cached, so the changed value stays unseen until they are forced. The forced
  // update evaluates only the one stale genome, raising the count to four.
  EXPECT_FLOAT_EQ(pop->max(), 3.0f);
  EXPECT_EQ(TestGenome::evaluations, 3);
  pop->updateStatistics(true);
  EXPECT_FLOAT_EQ(pop->max(), 10.0f);
  EXPECT_EQ(TestGenome::evaluations, 4);

  pop->fitnessAve();
  pop->fitnessMax();
  pop->best(0, scaledScores);
  // Both fitness figures and the scaled best share one scaling, so the counting scheme ran only
  // once.
  EXPECT_EQ(scalings, 1);
  pop->scale(true);
  EXPECT_EQ(scalings, 2);

  pop->diversity();
  pop->diversity();
  // Three individuals give three pairs. The second call reuses the cached diversity, and forcing
  // compares the three pairs again.
  EXPECT_EQ(TestGenome::comparisons, 3);
  pop->updateDiversity(true);
  EXPECT_EQ(TestGenome::comparisons, 6);

  pop->select();
  pop->select();
  // The first select prepares the selector and the second finds it ready. A forced raw sort clears
  // readiness, so the next select prepares again, and a forced preparation runs regardless.
  EXPECT_EQ(updates, 1);
  pop->sort(true, rawScores);
  pop->select();
  EXPECT_EQ(updates, 2);
  pop->prepareSelection(true);
  EXPECT_EQ(updates, 3);

  // One population evaluation has run by this point. An unforced evaluate on a current population
  // leaves the count alone; a forced one adds to it.
  EXPECT_EQ(pop->evaluationCount(), 1);
  pop->evaluate(false);
  EXPECT_EQ(pop->evaluationCount(), 1);
  pop->evaluate(true);
  EXPECT_EQ(pop->evaluationCount(), 2);
}

TEST_F(PopulationTest, DefaultEvaluatorEvaluatesOnlyStaleIndividuals) {
  auto pop = makePopulation({1, 2, 3, 4});
  pop->evaluate();
  EXPECT_EQ(TestGenome::evaluations, 4);
  // set marks individual 2 stale, so even a forced population evaluate calls the objective only
  // for it: 4 plus 1.
  as(pop->individual(2)).set(9.0f);
  pop->evaluate(true);
  EXPECT_EQ(TestGenome::evaluations, 5);
  EXPECT_FLOAT_EQ(pop->max(), 9.0f);
}

TEST_F(PopulationTest, RawStatistics) {
  struct Case {
    std::vector<float> values;
    float sum, ave, max, min, variance, deviation;
  };
  // Variance divides by n minus 1. For 1 to 4 the squared deviations from 2.5 sum to 5, giving
  // 5/3; for -2 and 2 they sum to 8 over one degree of freedom; for 0 and 1e13 they give
  // 2*(5e12)^2 = 5e25.
  const std::vector<Case> cases = {
      {{1, 2, 3, 4}, 10, 2.5f, 4, 1, 5.0f / 3, std::sqrt(5.0f / 3)},
      {{7}, 7, 7, 7, 7, 0, 0},
      {{-2, 2}, 0, 0, 2, -2, 8, std::sqrt(8.0f)},
      // A variance above 1e25 reads 1e19, and so does the deviation.
      {{0, 1e13f}, 1e13f, 5e12f, 1e13f, 0, 1e19f, 1e19f},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.values.size());
    TestGenome::resetCounters();
    auto pop = makePopulation(c.values);
    EXPECT_FLOAT_EQ(pop->sum(), c.sum);
    // The first statistic read evaluates each individual once.
    EXPECT_EQ(TestGenome::evaluations, static_cast<int>(c.values.size()));
    EXPECT_FLOAT_EQ(pop->ave(), c.ave);
    EXPECT_FLOAT_EQ(pop->max(), c.max);
    EXPECT_FLOAT_EQ(pop->min(), c.min);
    EXPECT_FLOAT_EQ(pop->variance(), c.variance);
    EXPECT_FLOAT_EQ(pop->deviation(), c.deviation);
  }

  // Every figure of an empty population reads zero, fitness sum and diversity included.
  GAPopulation empty;
  EXPECT_EQ(empty.sum(), 0.0f);
  EXPECT_EQ(empty.ave(), 0.0f);
  EXPECT_EQ(empty.max(), 0.0f);
  EXPECT_EQ(empty.min(), 0.0f);
  EXPECT_EQ(empty.variance(), 0.0f);
  EXPECT_EQ(empty.deviation(), 0.0f);
  EXPECT_EQ(empty.fitnessSum(), 0.0f);
  EXPECT_EQ(empty.diversity(), 0.0f);
}

TEST_F(PopulationTest, FitnessStatisticsFollowTheScalingAndAreNotCapped) {
  auto pop = makePopulation({1, 2, 3});
  // Linear scaling with multiplier 1.2 keeps the average 2 and maps the maximum 3 to 2.4. That is
  // a slope of 0.4, so 1 maps to 1.6.
  EXPECT_FLOAT_EQ(pop->fitnessSum(), 6.0f); // 1.6, 2.0, 2.4
  EXPECT_FLOAT_EQ(pop->fitnessAve(), 2.0f);
  EXPECT_FLOAT_EQ(pop->fitnessMax(), 2.4f);
  EXPECT_FLOAT_EQ(pop->fitnessMin(), 1.6f);
  EXPECT_NEAR(pop->fitnessVariance(), 0.16f, 1e-6);
  EXPECT_NEAR(pop->fitnessDeviation(), 0.4f, 1e-6);

  auto wide = makePopulation({0, 1e13f});
  wide->scaling(GAPlainScaling());
  // Plain fitness keeps the raw values 0 and 1e13, so the fitness variance shows the full 5e25
  // where the raw variance reads 1e19.
  EXPECT_FLOAT_EQ(wide->fitnessVariance(), 5e25f);
  EXPECT_FLOAT_EQ(wide->variance(), 1e19f);
}

// The fitness figures describe the values in the order the scaling left the
// scaled view, however the view is reordered or cut before they are first
// asked for. The values are chosen so that the order shows: summed in raw
// order (1e17, -1e17, 1) they give 1, sorted they give 0.
TEST_F(PopulationTest, FitnessFiguresDescribeTheViewAsTheScalingLeftIt) {
  // In float arithmetic, 1 vanishes next to 1e17. Raw order gives 1e17 + -1e17 = 0, then +1 = 1.
  // The lower-first sorted order gives -1e17 + 1 = -1e17, then +1e17 = 0.
  struct Case {
    const char *name;
    std::function<void(GAPopulation &)> between;
    float sum, ave;
  };
  const std::vector<Case> cases = {
      {"asked at once", [](GAPopulation &) {}, 1.0f, 1.0f / 3},
      {"after sorting the scaled view",
       [](GAPopulation &p) { p.sort(false, scaledScores); }, 1.0f, 1.0f / 3},
      {"after asking for the best by fitness",
       [](GAPopulation &p) { p.best(0, scaledScores); }, 1.0f, 1.0f / 3},
      {"after preparing a wheel on fitness",
       [](GAPopulation &p) {
         // Collects whatever the wheel reports while it prepares on fitness of both signs, keeping
         // it off standard error.
         ErrorCapture mixedSigns;
         p.selector(GARouletteWheelSelector());
         p.select();
       },
       1.0f, 1.0f / 3},
      // An empty population keeps the average of the last scaling.
      {"after cutting the population to nothing",
       [](GAPopulation &p) { p.size(0); }, 0.0f, 1.0f / 3},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    // lowerIsBetter makes the sorted scaled view start with -1e17, the order whose sum is 0.
    auto pop = makePopulation({1e17f, -1e17f, 1.0f}, lowerIsBetter);
    pop->scaling(GAPlainScaling());
    pop->scale();
    c.between(*pop);
    // Still the first scaling's figures: nothing has asked for a new one.
    EXPECT_TRUE(pop->current(GAPopulation::cacheScaled) || pop->size() == 0);
    EXPECT_EQ(pop->fitnessSum(), c.sum);
    EXPECT_EQ(pop->fitnessAve(), c.ave);
  }

  // The same values asked for after the sort, from a fresh scaling of the
  // sorted view.
  auto sorted = makePopulation({1e17f, -1e17f, 1.0f}, lowerIsBetter);
  sorted->scaling(GAPlainScaling());
  sorted->best(0, scaledScores);
  // Forcing a new scaling after best sorted the view recomputes the figures in sorted order, so
  // the sum becomes 0.
  sorted->scale(true);
  EXPECT_EQ(sorted->fitnessSum(), 0.0f);

  // A copy takes the figures of the source's scaling, not of its sorted view.
  auto source = makePopulation({1e17f, -1e17f, 1.0f}, lowerIsBetter);
  source->scaling(GAPlainScaling());
  source->scale();
  source->sort(false, scaledScores);
  // The copy's scaled view is back in raw order and its scaling yields 1, while the source still
  // reports the 1 from its own first scaling.
  GAPopulation copy(*source);
  EXPECT_EQ(copy.fitnessSum(), 1.0f);
  EXPECT_EQ(source->fitnessSum(), 1.0f);
}

TEST_F(PopulationTest, DiversityIsTheMeanPairwiseDistance) {
  struct Case {
    std::vector<float> values;
    float diversity;
    int comparisons;
  };
  // For 0, 0.2 and 0.6, the pair distances 0.2, 0.6 and 0.4 average 0.4 over three comparisons. A
  // single individual has no pair, so it gives 0 with no comparisons.
  for (const Case &c : {Case{{0, 0.5f}, 0.5f, 1},
                        Case{{0, 0.2f, 0.6f}, 0.4f, 3}, Case{{5}, 0, 0}}) {
    SCOPED_TRACE(c.values.size());
    TestGenome::resetCounters();
    auto pop = makePopulation(c.values);
    EXPECT_FLOAT_EQ(pop->diversity(), c.diversity);
    EXPECT_EQ(TestGenome::comparisons, c.comparisons);
  }
}

TEST_F(PopulationTest, DiversityStaysRightAcrossCapacityGrowth) {
  auto pop = makePopulation({0, 0.2f, 0.6f});
  EXPECT_FLOAT_EQ(pop->diversity(), 0.4f);
  // Diversity was first computed at size 3. After growth to 25, the figure must cover all 300
  // pairs, which the loop below sums.
  pop->size(25);
  ASSERT_EQ(pop->capacity(), 30u);
  double sum = 0;
  for (unsigned i = 0; i < 25; ++i)
    for (unsigned j = i + 1; j < 25; ++j)
      sum += std::fabs(as(pop->individual(i)).value -
                       as(pop->individual(j)).value);
  EXPECT_NEAR(pop->diversity(), sum / (25 * 24 / 2), 1e-6);
}

TEST_F(PopulationTest, BestAndWorstFollowTheOrderOnBothViews) {
  struct Case {
    GAScoreOrder order;
    GAScoreBasis basis;
    float best0, best1, worst0, worst1;
  };
  // Each case lists best 0, best 1, worst 0 and worst 1 for the values 3,1,4,1,5,9,2,6. The two 1s
  // make both worst entries 1 when higher is better.
  for (const Case &c : {Case{higherIsBetter, rawScores, 9, 6, 1, 1},
                        Case{lowerIsBetter, rawScores, 1, 1, 9, 6},
                        Case{higherIsBetter, scaledScores, 9, 6, 1, 1},
                        Case{lowerIsBetter, scaledScores, 1, 1, 9, 6}}) {
    SCOPED_TRACE(testing::Message() << c.order << c.basis);
    auto pop = makePopulation({3, 1, 4, 1, 5, 9, 2, 6}, c.order);
    // Plain scaling keeps fitness equal to score, so the same expected numbers serve both views.
    pop->scaling(GAPlainScaling());
    const auto key = [&](GAGenome &g) {
      return c.basis == scaledScores ? g.fitness() : g.score();
    };
    EXPECT_EQ(key(pop->best(0, c.basis)), c.best0);
    EXPECT_EQ(key(pop->best(1, c.basis)), c.best1);
    EXPECT_EQ(key(pop->worst(0, c.basis)), c.worst0);
    EXPECT_EQ(key(pop->worst(1, c.basis)), c.worst1);
    expectConsistentViews(*pop);
  }
}

TEST_F(PopulationTest, IndividualNeitherSortsNorScales) {
  auto pop = makePopulation({1, 3, 2});
  pop->sort(false, rawScores);
  EXPECT_EQ(idsOf(*pop, rawScores), (std::vector<int>{1, 2, 0}));
  EXPECT_EQ(idsOf(*pop, scaledScores), (std::vector<int>{0, 1, 2}));
  EXPECT_FALSE(pop->current(GAPopulation::cacheScaled));
}

// NaN ranks worst in either order, so it sorts last on both views.
TEST_F(PopulationTest, NaNScoresSortLastInEitherOrder) {
  // Two NaN among six values leave four numbers to sort at the head of each view.
  const std::vector<float> values = {2, kNaN, 5, 1, kNaN, 3};
  struct Case {
    GAScoreOrder order;
    std::vector<float> head;
  };
  for (const Case &c : {Case{higherIsBetter, {5, 3, 2, 1}},
                        Case{lowerIsBetter, {1, 2, 3, 5}}}) {
    for (const GAScoreBasis basis : {rawScores, scaledScores}) {
      SCOPED_TRACE(testing::Message() << c.order << basis);
      auto pop = makePopulation(values, c.order);
      pop->scaling(GAPlainScaling());
      pop->scale();
      pop->sort(false, basis);
      const std::vector<float> sorted = scoresOf(*pop, basis);
      // The last two entries must both be NaN, and worst(0) must land on one of them.
      EXPECT_EQ(std::vector<float>(sorted.begin(), sorted.begin() + 4), c.head);
      EXPECT_TRUE(std::isnan(sorted[4]) && std::isnan(sorted[5]));
      EXPECT_TRUE(std::isnan(pop->worst(0, basis).score()));
      expectConsistentViews(*pop);
    }
  }
}

// Plain fitness that measures something other than the designs' worth, as
// the struggle's distances do.
class UnrankedScaling : public GAPlainScaling {
public:
  GAScalingScheme *clone() const override { return new UnrankedScaling; }
  bool ranksDesigns() const override { return false; }
};

// Both views rank the designs feasibility first: the feasible ones by score
// (or fitness), then the infeasible ones by violation, NaN last; the scaled
// view of a scaling that does not rank designs goes by fitness alone.
TEST_F(PopulationTest, ViewsRankFeasibleDesignsFirst) {
  // Ids follow list order. Ids 1, 3 and 6 are feasible with scores 5, 3 and 4; id 2 has violation
  // 0.25; ids 0 and 4 share violation 0.5 with scores 2 and 0; id 5 has a NaN score.
  const std::vector<Design> designs = {{2, 0.5}, {5, 0},    {1, 0.25}, {3, 0},
                                       {0, 0.5}, {kNaN, 0}, {4, 0}};
  struct Case {
    GAScoreOrder order;
    bool rankedScaling;
    std::vector<int> ids; // best first, the NaN left out
  };
  // Equal violations fall back to the order: lowerIsBetter puts 4 (score 0) before 0 (score 2),
  // and higherIsBetter the reverse. Without ranking, fitness alone sorts all six; lower first
  // gives 4, 2, 0, 3, 6, 1.
  const Case cases[] = {
      {lowerIsBetter, true, {3, 6, 1, 2, 4, 0}},
      {higherIsBetter, true, {1, 6, 3, 2, 0, 4}},
      {lowerIsBetter, false, {4, 2, 0, 3, 6, 1}},
      {higherIsBetter, false, {1, 6, 3, 0, 2, 4}},
  };
  for (const Case &c : cases) {
    for (const GAScoreBasis basis : {rawScores, scaledScores}) {
      // The raw view does not depend on the scaling, so the unranked cases would only repeat the
      // ranked raw checks.
      if (basis == rawScores && !c.rankedScaling)
        continue;
      SCOPED_TRACE(testing::Message() << c.order << basis << c.rankedScaling);
      auto pop = makeDesigns(designs, c.order);
      if (c.rankedScaling)
        pop->scaling(GAPlainScaling());
      else
        pop->scaling(UnrankedScaling());
      pop->evaluate();
      pop->scale();
      pop->sort(false, basis);
      std::vector<int> ids = idsOf(*pop, basis);
      // NaN sorts last, so the last id is 5 and worst(1) is the last id of the list without it.
      EXPECT_EQ(ids.back(), 5);
      ids.pop_back();
      EXPECT_EQ(ids, c.ids);
      EXPECT_EQ(idOf(pop->best(0, basis)), c.ids.front());
      EXPECT_EQ(idOf(pop->worst(1, basis)), c.ids.back());
      expectConsistentViews(*pop);
    }
  }
}

TEST_F(PopulationTest, StandingIsWhatTheViewRanksBy) {
  auto pop = makeDesigns({{3, 0.5}});
  GAGenome &g = pop->individual(0);
  g.fitness(7.0f);
  // The raw standing is the genome's score and its violation.
  const GAStanding raw = pop->standing(g, rawScores);
  EXPECT_EQ(raw.score, 3.0f);
  EXPECT_EQ(raw.violation, 0.5);
  pop->scaling(GAPlainScaling());
  // The fitness is set again after the change of scheme, so the check reads 7 whatever the change
  // did to it.
  g.fitness(7.0f);
  EXPECT_TRUE(sameStanding(pop->standing(g, scaledScores), {7.0f, 0.5}));
  pop->scaling(UnrankedScaling());
  // Under a scaling that does not rank designs, the scaled standing carries fitness alone, with
  // violation 0.
  EXPECT_TRUE(sameStanding(pop->standing(g, scaledScores), {7.0f, 0.0}));
}

// Enough NaN keys to take the sort past its small-range insertion pass,
// where an inconsistent comparison would run off the array.
TEST_F(PopulationTest, ManyNaNScoresSortSafely) {
  std::vector<float> values;
  // Every index divisible by 3 is NaN, giving 100 NaN and 200 numbers between 0 and 100.
  for (int i = 0; i < 300; ++i)
    values.push_back(i % 3 == 0 ? kNaN : static_cast<float>((i * 37) % 101));
  for (const GAScoreOrder order : {higherIsBetter, lowerIsBetter}) {
    auto pop = makePopulation(values, order);
    pop->sort();
    const std::vector<float> sorted = scoresOf(*pop, rawScores);
    const auto firstNaN = std::find_if(sorted.begin(), sorted.end(),
                                       [](float v) { return std::isnan(v); });
    // All 200 numbers must come before the first NaN, and every entry after it must be NaN.
    EXPECT_EQ(firstNaN - sorted.begin(), 200);
    EXPECT_TRUE(std::all_of(firstNaN, sorted.end(),
                            [](float v) { return std::isnan(v); }));
    for (int i = 1; i < 200; ++i)
      EXPECT_TRUE(order == higherIsBetter ? sorted[i - 1] >= sorted[i]
                                          : sorted[i - 1] <= sorted[i]);
    expectConsistentViews(*pop);
  }
}

TEST_F(PopulationTest, CopyTakesIndividualsFiguresAndSchemes) {
  static char owner;
  // An address that the test only passes in and compares as the owner value.
  auto *ga = reinterpret_cast<GABaseGA *>(&owner);
  int userData = 0;
  auto source = makePopulation({2, 1, 3});
  source->userData(&userData);
  source->evalData(TestEvalData(7));
  source->ownerGA(ga);
  source->evaluate();
  source->updateStatistics();
  source->updateDiversity();
  // Linear scaling maps 2, 1, 3 to 2.0, 1.6, 2.4, so the sorted scaled view is ids 2, 0, 1.
  source->scale();                   // fitness 2.0, 1.6, 2.4
  source->sort(false, scaledScores); // scaled view: ids 2, 0, 1
  ASSERT_EQ(idsOf(*source, scaledScores), (std::vector<int>{2, 0, 1}));

  // The target's own figures are current for other values.
  auto target = makePopulation({10, 20});
  // These figures are current for the values 10 and 20 and must not survive the copy.
  target->updateStatistics();
  target->sort(false, scaledScores);
  target->copy(*source);

  // Size and capacity follow the source, and both views come back in raw order 0, 1, 2 even though
  // the source's scaled view was sorted.
  EXPECT_EQ(target->size(), 3u);
  EXPECT_EQ(target->capacity(), source->capacity());
  EXPECT_EQ(idsOf(*target, rawScores), (std::vector<int>{0, 1, 2}));
  EXPECT_EQ(idsOf(*target, scaledScores), (std::vector<int>{0, 1, 2}));
  for (unsigned i = 0; i < 3; ++i) {
    EXPECT_NE(&target->individual(i), &source->individual(i));
    EXPECT_EQ(as(target->individual(i)).madeBy, 0);
    EXPECT_EQ(target->individual(i).ownerGA(), ga);
  }
  expectConsistentViews(*target);
  // The copy keeps statistics, evaluation, diversity and scaling current, but leaves neither view
  // sorted and selection not ready.
  EXPECT_EQ(flagsOf(*target),
            GAPopulation::cacheStatistics | GAPopulation::cacheEvaluated |
                GAPopulation::cacheDiversity | GAPopulation::cacheScaled);
  // The copied scaling ran on the copied figures, not the target's old ones.
  EXPECT_NEAR(target->individual(0).fitness(), 2.0f, 1e-6);
  // Fitness matches the source's 2.0, 1.6 and 2.4 because the copied scaling ran on the copied
  // scores.
  EXPECT_NEAR(target->individual(1).fitness(), 1.6f, 1e-6);
  EXPECT_NEAR(target->individual(2).fitness(), 2.4f, 1e-6);
  EXPECT_FLOAT_EQ(target->ave(), 2.0f);
  EXPECT_FLOAT_EQ(target->diversity(), source->diversity());
  // The copy starts its evaluation count at zero.
  EXPECT_EQ(target->evaluationCount(), 0);

  EXPECT_NE(&target->scaling(), &source->scaling());
  EXPECT_STREQ(target->scaling().className(), "GALinearScaling");
  EXPECT_NE(&target->selector(), &source->selector());
  // The selector is a new instance bound to the target. The evaluation data is a separate object
  // carrying the same tag.
  EXPECT_EQ(target->selector().population(), target.get());
  EXPECT_EQ(target->userData(), &userData);
  EXPECT_EQ(target->ownerGA(), ga);
  ASSERT_NE(target->evalData(), nullptr);
  EXPECT_NE(target->evalData(), source->evalData());
  EXPECT_EQ(static_cast<TestEvalData *>(target->evalData())->tag, 7);
}

TEST_F(PopulationTest, CopyPreparesSelectionWhenTheSourceWasReady) {
  auto source = makePopulation({2, 1, 3}, lowerIsBetter);
  // select prepares the roulette wheel on the source, which makes selection ready there.
  source->select();
  auto target = makePopulation({10, 20, 30, 40});
  target->copy(*source);
  // Preparing the wheel sorted the scaled view (fitness 1.6, 2.0, 2.4), yet
  // a copy starts with its scaled-sorted flag clear.
  EXPECT_EQ(flagsOf(*target), GAPopulation::cacheStatistics |
                                  GAPopulation::cacheScaled |
                                  GAPopulation::cacheSelectionReady);
  // Fitness 2.0, 1.6 and 2.4 for ids 0, 1 and 2, sorted lower first, gives ids 1, 0, 2.
  EXPECT_EQ(idsOf(*target, scaledScores), (std::vector<int>{1, 0, 2}));
  const auto &wheel =
      static_cast<GARouletteWheelSelector &>(target->selector());
  ASSERT_EQ(wheel.table().size(), 3u);
  // The wheel table holds one entry per individual, and its last entry reads 1.
  EXPECT_FLOAT_EQ(wheel.table().back(), 1.0f);
  EXPECT_EQ(target->order(), lowerIsBetter);
}

TEST_F(PopulationTest, CloneCopyConstructorAndSelfCopy) {
  auto source = makePopulation({5, 6, 7});
  // Both the clone and the copy constructor must rebind the selector to the new population.
  std::unique_ptr<GAPopulation> clone(source->clone());
  GAPopulation constructed(*source);
  for (const GAPopulation *p : {clone.get(), &constructed}) {
    EXPECT_EQ(idsOf(*p, rawScores), (std::vector<int>{0, 1, 2}));
    EXPECT_EQ(p->selector().population(), p);
    expectConsistentViews(*p);
  }
  const GAGenome *first = &source->individual(0);
  // Copying a population onto itself leaves its individuals in place.
  source->copy(*source);
  EXPECT_EQ(&source->individual(0), first);
  EXPECT_EQ(source->size(), 3u);
}

TEST_F(PopulationTest, OwnerGAReachesEveryIndividual) {
  static char owner;
  auto *ga = reinterpret_cast<GABaseGA *>(&owner);
  auto pop = makePopulation({1, 2, 3});
  // Setting the owner returns it, and individuals cloned later by growth get it too.
  EXPECT_EQ(pop->ownerGA(ga), ga);
  pop->size(6);
  for (unsigned i = 0; i < pop->size(); ++i)
    EXPECT_EQ(pop->individual(i).ownerGA(), ga);
}

TEST_F(PopulationTest, InitializeRunsTheInitializerAndRestartsTheCount) {
  auto pop = makePopulation({1, 2, 3});
  // Two forced evaluations raise the count, and initialize then restarts it.
  pop->evaluate(true);
  pop->evaluate(true);
  pop->initialize();
  EXPECT_EQ(TestGenome::initializations, 3);
  for (unsigned i = 0; i < 3; ++i) {
    EXPECT_EQ(as(pop->individual(i)).value, 100.0f);
    EXPECT_EQ(pop->individual(i).evaluated(), 0);
  }
  // Reading the count evaluates the freshly initialized population, so it reads one.
  EXPECT_EQ(pop->evaluationCount(), 1); // the accessor evaluates first
}

TEST_F(PopulationTest, ReplacedHooksReceiveThePopulation) {
  // Static, so the captureless lambdas below can record the population they receive and still
  // convert to plain function pointers.
  static GAPopulation *initialized = nullptr;
  static GAPopulation *evaluated = nullptr;
  auto pop = makePopulation({1, 2});
  pop->initializer([](GAPopulation &p) { initialized = &p; });
  pop->evaluator([](GAPopulation &p) { evaluated = &p; });
  pop->initialize();
  pop->evaluate();
  EXPECT_EQ(initialized, pop.get());
  EXPECT_EQ(evaluated, pop.get());
  // Replaced hooks run instead of the defaults, so no genome is initialized or evaluated.
  EXPECT_EQ(TestGenome::initializations, 0);
  EXPECT_EQ(TestGenome::evaluations, 0);
  // Null hooks put the defaults back rather than leaving nothing to call.
  EXPECT_EQ(pop->initializer(nullptr), &GAPopulation::defaultInitializer);
  EXPECT_EQ(pop->evaluator(nullptr), &GAPopulation::defaultEvaluator);
}

TEST_F(PopulationTest, WriteListsTheViewThenAnEmptyLine) {
  auto pop = makePopulation({1, 3});
  std::ostringstream raw;
  EXPECT_EQ(pop->write(raw), 0);
  EXPECT_EQ(raw.str(), "g0\ng1\n\n");
  pop->scaling(GAPlainScaling());
  // best on the scaled view sorts it highest fitness first, putting g1 (score 3) before g0.
  pop->best(0, scaledScores);
  std::ostringstream scaled;
  pop->write(scaled, scaledScores);
  EXPECT_EQ(scaled.str(), "g1\ng0\n\n");
  std::ostringstream empty;
  // An empty population writes only the terminating empty line.
  GAPopulation().write(empty);
  EXPECT_EQ(empty.str(), "\n");
}

TEST_F(PopulationTest, SelectPreparesTheSchemeOnlyWhenNeeded) {
  int updates = 0;
  auto pop = makePopulation({1, 2, 3, 4});
  pop->selector(CountingSelector(&updates));
  // The uniform selector picks index draw * 4, so the two peeked draws name the two picks.
  const std::vector<double> draws = RandomGuard::peek(2);
  EXPECT_EQ(idOf(pop->select()), static_cast<int>(draws[0] * 4));
  EXPECT_EQ(idOf(pop->select()), static_cast<int>(draws[1] * 4));
  // Preparation ran once for both selections.
  EXPECT_EQ(updates, 1);
}

// The stress tests are meant for AddressSanitizer builds: nothing may leak
// or be touched after it is freed while individuals come and go.
TEST_F(PopulationTest, StressThousandGenomes) {
  // Sixty-four genes and owned evaluation data give each clone memory to allocate and free.
  TestGenome proto(0.0f, 0, 64);
  proto.evalData(TestEvalData(1));
  auto pop = std::make_unique<GAPopulation>(proto, 1000);
  for (unsigned i = 0; i < pop->size(); ++i) {
    TestGenome &g = as(pop->individual(i));
    // 7919 shares no factor with 1000, so i * 7919 mod 1000 takes each value from 0 to 999 once,
    // and scores run from 0.0 to 99.9.
    g.set(static_cast<float>((i * 7919) % 1000) / 10.0f);
    g.id = static_cast<int>(i);
  }
  pop->evaluate();
  pop->sort();
  EXPECT_FLOAT_EQ(pop->best().score(), 99.9f);
  // After the order change, the best is the lowest score, 0.0.
  pop->order(lowerIsBetter);
  EXPECT_FLOAT_EQ(pop->best().score(), 0.0f);
  pop->scale();
  pop->best(0, scaledScores);
  pop->diversity();
  pop->select();
  // Grows past capacity, shrinks, regrows and cuts to one individual, with a sort, scale and
  // select after each new size.
  for (unsigned n : {1500u, 200u, 1000u, 999u, 1u, 1000u}) {
    EXPECT_EQ(pop->size(n), n);
    pop->sort(false, scaledScores);
    pop->scale();
    pop->select();
    expectConsistentViews(*pop);
  }
  pop->diversity();
  GAPopulation copy(*pop);
  // A different scaling scheme on the copy, then a clone of it overwritten by the original,
  // exercises scheme cloning and replacement.
  copy.scaling(GANicheSharing());
  copy.scale();
  std::unique_ptr<GAPopulation> clone(copy.clone());
  clone->copy(*pop);
  EXPECT_EQ(clone->size(), 1000u);
  // The source is destroyed before the clone is checked, so the clone must hold nothing of the
  // source's.
  pop.reset();
  expectConsistentViews(*clone);
}

// Objective for the array genome: the sum of its genes.
float sumOfGenes(GAGenome &g) {
  const auto &a = static_cast<const GA1DArrayGenome<float> &>(g);
  float sum = 0.0f;
  for (int i = 0; i < a.length(); ++i)
    sum += a.gene(static_cast<unsigned>(i));
  return sum;
}

TEST_F(PopulationTest, StressThousandArrayGenomes) {
  // Thirty-two genes per genome, evaluated by summing them.
  GA1DArrayGenome<float> proto(32, sumOfGenes);
  auto pop = std::make_unique<GAPopulation>(proto, 1000);
  for (unsigned i = 0; i < pop->size(); ++i) {
    auto &g = static_cast<GA1DArrayGenome<float> &>(pop->individual(i));
    // Gene j of individual i gets (i*31 + j*7) mod 97, a value from 0 to 96.
    for (unsigned j = 0; j < 32; ++j)
      g.gene(j, static_cast<float>((i * 31 + j * 7) % 97));
  }
  pop->evaluate();
  pop->sort();
  EXPECT_GE(pop->best().score(), pop->worst().score());
  pop->scale();
  pop->best(0, scaledScores);
  pop->diversity();
  for (unsigned n : {1500u, 300u, 1000u}) {
    EXPECT_EQ(pop->size(n), n);
    // The middle round switches to lowerIsBetter and the last switches back, so each sort must
    // redo the order.
    pop->order(n == 300u ? lowerIsBetter : higherIsBetter);
    pop->sort();
    pop->scale(true);
    pop->best(0, scaledScores);
    pop->select();
    expectConsistentViews(*pop);
  }
  // The clone must outlive the population it came from.
  std::unique_ptr<GAPopulation> clone(pop->clone());
  pop.reset();
  EXPECT_EQ(clone->size(), 1000u);
  expectConsistentViews(*clone);
}

} // namespace
