#include "MixedGenome.h"
#include "algorithm/GABatchEvaluator.h"
#include "algorithm/StruggleHGA.h"
#include "core/GARandom.h"
#include "ga_population_fixture.h"
#include "genome/GAAlleleSetArray.h"
#include "mixed_test_support.h"
#include "population/DistanceScaling.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <iostream>
#include <sstream>
#include <utility>
#include <vector>

using popfix::TestGenome;

namespace {

// Scores each genome by its own objective, and keeps what it was handed.
class RecordingBatch : public GABatchEvaluator {
public:
  void evaluate(GAGenome *const *genomes, unsigned count) override {
    calls.emplace_back(genomes, genomes + count);
    for (unsigned i = 0; i < count; ++i) {
      GAGenome &g = *genomes[i];
      g.score(g.evaluator()(g));
    }
    if (onCall)
      onCall(genomes, count);
  }
  std::vector<std::vector<GAGenome *>> calls;
  std::function<void(GAGenome *const *, unsigned)> onCall;
};

// Scripted children of the test genome: child k of a run takes value k of
// the list; each mating is logged by its parents' values.
struct Children {
  static inline std::vector<float> values;
  static inline unsigned next = 0;
  static inline std::vector<std::pair<float, float>> parents;
  static inline std::vector<std::pair<int, int>> positions;

  static void reset(std::vector<float> v) {
    values = std::move(v);
    next = 0;
    parents.clear();
    positions.clear();
  }
  static int crossover(const GAGenome &mom, const GAGenome &dad,
                       GAGenome *child, GAGenome *) {
    const GAPopulation &pop = mom.ownerGA()->population();
    positions.emplace_back(pop.rawPosition(&mom), pop.rawPosition(&dad));
    parents.emplace_back(static_cast<const TestGenome &>(mom).value,
                         static_cast<const TestGenome &>(dad).value);
    auto &c = static_cast<TestGenome &>(*child);
    c.set(values[next % values.size()]);
    c.id = 1000 + static_cast<int>(next++);
    return 1;
  }
  static int mutator(GAGenome &, float) { return 0; }
};

struct Members {
  static inline std::vector<float> values;
  static inline unsigned next = 0;
  static void initializer(GAGenome &g) {
    auto &t = static_cast<TestGenome &>(g);
    t.set(values[next % values.size()]);
    t.id = static_cast<int>(next++);
  }
};

class StruggleBatchTest : public gatest::LogFolderTest {
protected:
  StruggleBatchTest() : LogFolderTest("ga-struggle-batch") {}

  // A minimising GA of the scripted genome over members of these values,
  // scored through batch, initialised with the seed.
  std::unique_ptr<StruggleHGA> gaOn(const std::vector<float> &members,
                                    const std::vector<float> &children,
                                    GABatchEvaluator *batch,
                                    std::uint32_t seed = 3) {
    TestGenome::resetCounters();
    Members::values = members;
    Members::next = 0;
    Children::reset(children);
    TestGenome proto;
    proto.initializer(Members::initializer);
    proto.mutator(Children::mutator);
    proto.crossover(Children::crossover);
    auto ga = std::make_unique<StruggleHGA>(proto);
    ga->populationSize(static_cast<int>(members.size()));
    ga->minimize();
    ga->batchEvaluator(batch);
    randomReset();
    ga->initialize(seed);
    return ga;
  }

  static std::vector<float> valuesOf(const GAPopulation &pop) {
    std::vector<float> v;
    for (unsigned i = 0; i < pop.size(); ++i)
      v.push_back(static_cast<const TestGenome &>(pop.individual(i)).value);
    return v;
  }
};

// The initial population is one batch of its own members; each generation
// is one batch of N children, the same N genomes every time and none of
// them a member; the work is counted as one mating at a time counts it.
TEST_F(StruggleBatchTest, EachGenerationIsOneBatchOfItsChildren) {
  RecordingBatch batch;
  auto ga = gaOn({5, 6, 7, 8}, {9}, &batch);
  ASSERT_EQ(batch.calls.size(), 1u);
  for (unsigned i = 0; i < 4; ++i)
    EXPECT_EQ(batch.calls[0][i], &ga->population().individual(i));
  EXPECT_EQ(TestGenome::evaluations, 4);
  EXPECT_EQ(ga->statistics().genomeEvaluations(), 4);
  EXPECT_FLOAT_EQ(ga->statistics().current(GAStatistics::Minimum), 5.0f);

  ga->step();
  ga->step();
  ASSERT_EQ(batch.calls.size(), 3u);
  EXPECT_EQ(batch.calls[1], batch.calls[2]);
  for (GAGenome *child : batch.calls[1]) {
    EXPECT_EQ(ga->population().rawPosition(child), -1);
    EXPECT_NE(child, &ga->child());
    EXPECT_EQ(child->ownerGA(), ga.get());
  }
  EXPECT_EQ(TestGenome::evaluations, 4 + 2 * 4);
  EXPECT_EQ(ga->generation(), 2);
  EXPECT_EQ(ga->statistics().selections, 2 * 2 * 4);
  EXPECT_EQ(ga->statistics().crossovers, 2 * 4);
  EXPECT_EQ(ga->statistics().replacements, 0);
  // Between generations the scaling measures from the serial child.
  auto *scaling = dynamic_cast<DistanceScaling *>(&ga->population().scaling());
  ASSERT_NE(scaling, nullptr);
  EXPECT_EQ(scaling->reference(), &ga->child());
}

// Seed 21 draws the parents of the four matings (a probability of 0 draws
// the second ones uniformly) as the serial search does: from the raw
// positions the replayed draws give, whatever the children did to the
// population, since every child is made before the first is let in.
TEST_F(StruggleBatchTest, ParentsFollowTheReplayedDrawsFromTheStartPopulation) {
  RecordingBatch batch;
  const int n = 4;
  // Every child beats its nearest member: the population changes with
  // each one let in.
  auto ga = gaOn({10, 20, 30, 40}, {9, 19, 29, 39}, &batch, 21);
  ga->similarMateProbability(0.0f);
  std::vector<std::vector<float>> seenByBatch;
  batch.onCall = [&](GAGenome *const *, unsigned) {
    seenByBatch.push_back(valuesOf(ga->population()));
  };
  const std::vector<double> u = replayUnits(21, 2 * n);
  ga->step();
  std::vector<std::pair<int, int>> expected;
  for (int k = 0; k < n; ++k)
    expected.emplace_back(static_cast<int>(u[2 * k] * n),
                          static_cast<int>(u[2 * k + 1] * n));
  EXPECT_EQ(Children::positions, expected);
  for (const auto &p : Children::parents) {
    EXPECT_EQ(std::fmod(p.first, 10.0f), 0.0f);
    EXPECT_EQ(std::fmod(p.second, 10.0f), 0.0f);
  }
  // The batch saw the population as the generation found it.
  ASSERT_EQ(seenByBatch.size(), 1u);
  EXPECT_EQ(seenByBatch[0], (std::vector<float>{10, 20, 30, 40}));
  EXPECT_EQ(valuesOf(ga->population()), (std::vector<float>{9, 19, 29, 39}));
  EXPECT_EQ(ga->statistics().replacements, 4);
}

// The children are let in in the order they were made, each against the
// population the children before it left: the first child (8) takes the
// place of 10; the second (8.5) then meets 8, not 10, and loses; the third
// (25) loses to 20.
TEST_F(StruggleBatchTest, ChildrenAreLetInOneAfterTheOther) {
  struct Case {
    const char *name;
    std::vector<float> children;
    std::vector<float> after;
    int replacements;
  };
  const std::vector<Case> cases = {
      {"a child meets the member an earlier child became",
       {8, 8.5f, 25},
       {0, 8, 20},
       1},
      {"the earlier child's place is taken in turn",
       {8, 7.5f, 25},
       {0, 7.5f, 20},
       2},
      {"a tie favours the child", {10, 0, 20}, {0, 10, 20}, 3},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    RecordingBatch batch;
    auto ga = gaOn({0, 10, 20}, c.children, &batch);
    ga->step();
    EXPECT_EQ(valuesOf(ga->population()), c.after);
    EXPECT_EQ(ga->statistics().replacements, c.replacements);
  }
}

// The real genome, crossover and mutation, with a population that no child
// can enter: the serial search and the batch search then make the same
// children from the same draws, and leave the stream in the same state.
class StruggleBatchMixedTest : public gatest::LogFolderTest {
protected:
  StruggleBatchMixedTest() : LogFolderTest("ga-struggle-batch") {}

  static inline bool frozen = false;
  static inline std::vector<std::vector<float>> children;

  // Members score their distance from (1, -2, 3); every child scores worse
  // than any member can.
  static float objective(GAGenome &g) {
    const auto &m = static_cast<const MixedGenome &>(g);
    const float a = m.real_genome()->gene(0);
    const float b = m.real_genome()->gene(1);
    const float k = m.int_genome()->gene(0);
    if (frozen) {
      children.push_back({a, b, k});
      return 1e9f;
    }
    return (a - 1) * (a - 1) + (b + 2) * (b + 2) + (k - 3) * (k - 3);
  }
  static float distance(const GAGenome &x, const GAGenome &y) {
    const auto &a = static_cast<const MixedGenome &>(x);
    const auto &b = static_cast<const MixedGenome &>(y);
    float d = 0.0f;
    for (int i = 0; i < 2; ++i)
      d += std::fabs(a.real_genome()->gene(i) - b.real_genome()->gene(i));
    return d + std::fabs(a.int_genome()->gene(0) - b.int_genome()->gene(0));
  }

  // The children of two generations, and the stream state after them.
  std::vector<std::vector<float>> childrenOf(GABatchEvaluator *batch,
                                             GARandomState &after) {
    GAAlleleSetArray<float> real;
    real.add(-5.0f, 5.0f, GAAllele::INCLUSIVE, GAAllele::INCLUSIVE, 1.0f);
    real.add(-5.0f, 5.0f, GAAllele::INCLUSIVE, GAAllele::INCLUSIVE, 1.0f);
    GAAlleleSetArray<float> integer;
    integer.add(0.0f, 9.0f, 1.0f, GAAllele::INCLUSIVE, GAAllele::INCLUSIVE,
                1.0f);
    std::ostringstream quiet;
    std::streambuf *cerr = std::cerr.rdbuf(quiet.rdbuf());
    MixedGenome proto(real, integer, objective);
    proto.comparator(distance);
    proto.crossover(MixedCrossover);
    StruggleHGA ga(proto);
    ga.populationSize(12);
    const float pmut = 0.3f;
    ga.setParameter("pmut", &pmut);
    ga.similarMateProbability(0.5f);
    ga.minimize();
    ga.batchEvaluator(batch);
    frozen = false;
    children.clear();
    randomReset();
    ga.initialize(17);
    frozen = true;
    ga.step();
    ga.step();
    frozen = false;
    std::cerr.rdbuf(cerr);
    EXPECT_EQ(ga.statistics().replacements, 0);
    after = randomState();
    return children;
  }
};

TEST_F(StruggleBatchMixedTest, AFrozenPopulationGetsTheSerialChildren) {
  GARandomState serialAfter;
  const auto serial = childrenOf(nullptr, serialAfter);
  ASSERT_EQ(serial.size(), 2u * 12u);
  RecordingBatch batch;
  GARandomState batchAfter;
  const auto batched = childrenOf(&batch, batchAfter);
  ASSERT_EQ(batch.calls.size(), 3u);
  EXPECT_EQ(batched, serial);
  EXPECT_EQ(batchAfter.generator, serialAfter.generator);
  EXPECT_EQ(batchAfter.lastOutput, serialAfter.lastOutput);
  // Children differ from one another: the comparison has something to
  // compare.
  EXPECT_NE(serial.front(), serial.back());
}

} // namespace
