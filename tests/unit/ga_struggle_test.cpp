#include "CalcDistance.h"
#include "CalcObjective.h"
#include "MLEvalData.h"
#include "MLIO.h"
#include "MLInterface.h"
#include "MexHost.h"
#include "MixedGenome.h"
#include "algorithm/StruggleHGA.h"
#include "core/GARandom.h"
#include "ga_population_fixture.h"
#include "genome/GA1DArrayAlleleGenome.h"
#include "mixed_test_support.h"
#include "population/DistanceScaling.h"
#include "population/GAScaling.h"
#include "population/GASelector.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <fstream>
#include <iostream>
#include <iterator>
#include <limits>
#include <random>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

using popfix::TestGenome;

namespace {

constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();

const TestGenome &asTest(const GAGenome &g) {
  return static_cast<const TestGenome &>(g);
}

// Scripted operators for the test genome (objective = value, distance =
// |a - b|): members take their values (and violations) from lists at
// initialisation, every child gets one set value, or its mother's value plus
// a quarter, and the next violation of a list, and each mating is logged by
// the raw positions of its parents.
struct Script {
  static inline std::vector<float> values;
  static inline std::vector<double> violations;
  static inline unsigned next = 0;
  static inline float childValue = 0.0f;
  static inline bool childNearMom = false;
  static inline std::vector<double> childViolations;
  static inline int children = 0;
  static inline std::vector<std::pair<int, int>> matings;
  static inline int mutations = 0;
  static inline float mutationProbability = -1.0f;

  static void reset(std::vector<float> initial, float child) {
    values = std::move(initial);
    violations.clear();
    next = 0;
    childValue = child;
    childNearMom = false;
    childViolations.clear();
    children = 0;
    matings.clear();
    mutations = 0;
    mutationProbability = -1.0f;
  }

  static void initializer(GAGenome &g) {
    auto &t = static_cast<TestGenome &>(g);
    t.set(values[next % values.size()], cycled(violations, next));
    t.id = static_cast<int>(next++);
  }
  static int crossover(const GAGenome &mom, const GAGenome &dad,
                       GAGenome *child, GAGenome *second) {
    const GAPopulation &pop = mom.ownerGA()->population();
    matings.emplace_back(pop.rawPosition(&mom), pop.rawPosition(&dad));
    EXPECT_EQ(second, nullptr);
    auto &c = static_cast<TestGenome &>(*child);
    c.set(childNearMom ? asTest(mom).value + 0.25f : childValue,
          cycled(childViolations, static_cast<unsigned>(children)));
    c.id = 1000 + children++;
    return 1;
  }
  // Entry k of the list, repeated; 0 for an empty list.
  static double cycled(const std::vector<double> &list, unsigned k) {
    return list.empty() ? 0.0 : list[k % list.size()];
  }
  static int mutator(GAGenome &, float p) {
    mutationProbability = p;
    ++mutations;
    return 2;
  }
};

TestGenome scriptedGenome() {
  TestGenome g;
  g.initializer(Script::initializer);
  g.mutator(Script::mutator);
  g.crossover(Script::crossover);
  return g;
}

std::string fileText(const char *name) {
  std::ifstream in(name, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in),
                     std::istreambuf_iterator<char>());
}

// NaN sorts first and compares equal to NaN, so that value lists compare.
std::vector<float> sortedValues(const GAPopulation &pop) {
  std::vector<float> v;
  for (unsigned i = 0; i < pop.size(); ++i) {
    const float x = asTest(pop.individual(i)).value;
    v.push_back(std::isnan(x) ? -1e30f : x);
  }
  std::sort(v.begin(), v.end());
  return v;
}

std::vector<float> sortedExpected(std::vector<float> v) {
  for (float &x : v)
    if (std::isnan(x))
      x = -1e30f;
  std::sort(v.begin(), v.end());
  return v;
}

bool sameState(const GARandomState &a, const GARandomState &b) {
  return a.generator == b.generator && a.lastOutput == b.lastOutput &&
         std::equal(std::begin(a.table), std::end(a.table),
                    std::begin(b.table));
}

// The stream state after seeding and then making n unit draws.
GARandomState stateAfter(std::uint32_t seed, int n) {
  const GARandomState saved = randomState();
  randomReset();
  randomSeed(seed);
  for (int i = 0; i < n; ++i)
    randomUnit();
  const GARandomState after = randomState();
  randomSetState(saved);
  return after;
}

class StruggleTest : public gatest::LogFolderTest {
protected:
  StruggleTest() : LogFolderTest("ga-struggle") {}
  void SetUp() override {
    LogFolderTest::SetUp();
    TestGenome::resetCounters();
    Script::reset({0.0f}, 0.0f);
  }

  // A GA on the scripted genome whose population holds the values in this
  // order, initialised with the seed.
  std::unique_ptr<StruggleHGA>
  gaOn(const std::vector<float> &values, int minimaxi, std::uint32_t seed = 3,
       const std::vector<double> &violations = {}) {
    Script::reset(values, Script::childValue);
    Script::violations = violations;
    auto ga = std::make_unique<StruggleHGA>(scriptedGenome());
    ga->populationSize(static_cast<int>(values.size()));
    ga->minimaxi(minimaxi);
    randomReset();
    ga->initialize(seed);
    return ga;
  }
};

TEST_F(StruggleTest, ConstructionInstallsItsSchemesAndChild) {
  TestGenome proto = scriptedGenome();
  proto.id = 77;
  StruggleHGA ga(proto);
  EXPECT_STREQ(ga.className(), "StruggleHGA");
  EXPECT_EQ(ga.classID(), 237);
  EXPECT_EQ(ga.populationSize(), 50u);
  EXPECT_EQ(ga.parameters().size(), 13u);

  auto *scaling = dynamic_cast<DistanceScaling *>(&ga.population().scaling());
  ASSERT_NE(scaling, nullptr);
  EXPECT_EQ(scaling->reference(), &ga.child());
  EXPECT_NE(dynamic_cast<GAUniformSelector *>(&ga.population().selector()),
            nullptr);
  EXPECT_FALSE(ga.population().current(GAPopulation::cacheScaled));

  EXPECT_NE(&ga.child(), &proto);
  EXPECT_EQ(asTest(ga.child()).madeBy, 0);
  EXPECT_EQ(asTest(ga.child()).id, 77);
  EXPECT_EQ(ga.child().ownerGA(), &ga);
  EXPECT_EQ(ga.population().individual(0).ownerGA(), &ga);
  EXPECT_EQ(ga.sexual(), &Script::crossover);

  EXPECT_EQ(ga.mateMode(), 0);
  EXPECT_FLOAT_EQ(ga.similarMateProbability(), 0.2f);
  EXPECT_EQ(ga.endOfStepHook(), &StruggleHGA::noStepHook);
  EXPECT_EQ(ga.endOfStepHook(nullptr), &StruggleHGA::noStepHook);
}

TEST_F(StruggleTest, ConstructionFromAPopulation) {
  auto pop = popfix::makePopulation({4, 5, 6});
  pop->individual(0).crossover(Script::crossover);
  StruggleHGA ga(*pop);
  EXPECT_EQ(ga.populationSize(), 3u);
  EXPECT_EQ(asTest(ga.child()).id, 0);
  EXPECT_EQ(ga.child().ownerGA(), &ga);
  auto *scaling = dynamic_cast<DistanceScaling *>(&ga.population().scaling());
  ASSERT_NE(scaling, nullptr);
  EXPECT_EQ(scaling->reference(), &ga.child());
}

int shownAsW(const GAGenome &g, std::ostream &os) {
  os << "w" << asTest(g).id;
  return 0;
}

// "popinit.dat" keeps its layout whatever shows the individuals.
TEST_F(StruggleTest, InitialPopulationShowsIndividualsThroughItsWriter) {
  auto ga = gaOn({3, 1, 2}, -1, 9);
  EXPECT_EQ(ga->initialPopulationWriter(), &GAPopulation::genomeText);
  EXPECT_EQ(ga->initialPopulationWriter(shownAsW), &shownAsW);
  Script::values = {3, 1, 2};
  Script::next = 0;
  ga->initialize(9);
  EXPECT_EQ(fileText("popinit.dat"), "Initial population\nw0\nw1\nw2\n\n\n");
  EXPECT_EQ(ga->initialPopulationWriter(nullptr), &GAPopulation::genomeText);
}

TEST_F(StruggleTest, InitializeWritesEvaluatesAndResets) {
  auto ga = gaOn({3, 1, 2}, -1, 9);
  EXPECT_EQ(fileText("popinit.dat"), "Initial population\ng0\ng1\ng2\n\n\n");
  EXPECT_EQ(TestGenome::evaluations, 3);
  EXPECT_EQ(ga->generation(), 0);
  EXPECT_FLOAT_EQ(ga->statistics().current(GAStatistics::Minimum), 1.0f);
  // Seeding is all the randomness an initialisation of this genome takes.
  EXPECT_TRUE(sameState(randomState(), stateAfter(9, 0)));
  EXPECT_TRUE(reports().empty());

  ga->step();
  Script::values = {7, 8, 9};
  Script::next = 0;
  ga->initialize(9);
  EXPECT_EQ(fileText("popinit.dat"), "Initial population\ng0\ng1\ng2\n\n\n");
  EXPECT_EQ(ga->generation(), 0);
  EXPECT_EQ(ga->statistics().selections, 0);
  EXPECT_FLOAT_EQ(ga->statistics().current(GAStatistics::Minimum), 7.0f);
}

TEST_F(StruggleTest, WithoutCrossoverInitializeReportsAndStepsOnlyCount) {
  TestGenome proto = scriptedGenome();
  proto.crossover(nullptr);
  StruggleHGA ga(proto);
  ga.populationSize(4);
  const int generations = 2;
  ga.setParameter("ngen", &generations);
  static int hooks;
  hooks = 0;
  ga.endOfStepHook([](GAPopulation &) { return ++hooks; });
  ga.initialize(1);
  EXPECT_EQ(reports(), (std::vector<std::string>{
                           report("StruggleHGA::initialize",
                                  "no sexual crossover has been defined.  no "
                                  "mating can occur.")}));
  const int evaluations = TestGenome::evaluations;
  ga.step();
  EXPECT_EQ(ga.generation(), 1);
  EXPECT_EQ(ga.statistics().selections, 0);
  EXPECT_EQ(TestGenome::evaluations, evaluations);
  EXPECT_EQ(hooks, 1);
  ga.evolve(1);
  EXPECT_TRUE(ga.done());
  EXPECT_EQ(ga.generation(), 2);
  EXPECT_EQ(reports().size(), 2u);
}

// The child is constant, so the parents do not matter: each case shows which
// member a child struggles with and when it wins.
TEST_F(StruggleTest, TheChildReplacesItsNearestMemberWhenAtLeastAsGood) {
  struct Case {
    const char *name;
    std::vector<float> values;
    int minimaxi;
    float child;
    std::vector<float> after;
    int replacements;
  };
  const std::vector<Case> cases = {
      {"a tie favours the child", {1, 4, 9}, -1, 4, {1, 4, 9}, 3},
      {"a worse child loses", {1, 4, 9}, -1, 5, {1, 4, 9}, 0},
      {"a better child replaces the nearest", {1, 4, 9}, -1, 7, {1, 4, 7}, 3},
      {"maximising, a worse child loses", {1, 4, 9}, 1, 7, {1, 4, 9}, 0},
      {"maximising, a better child replaces the nearest",
       {1, 4, 9},
       1,
       5,
       {1, 5, 9},
       3},
      {"all members identical", {5, 5, 5}, -1, 5, {5, 5, 5}, 3},
      {"all members identical, a worse child", {5, 5, 5}, -1, 6, {5, 5, 5}, 0},
      {"a NaN child never wins", {1, 4, 9}, -1, kNaN, {1, 4, 9}, 0},
      {"a NaN child never wins, maximising", {1, 4, 9}, 1, kNaN, {1, 4, 9}, 0},
      {"any child beats a NaN member", {kNaN}, -1, 3, {3}, 1},
      {"any child beats a NaN member, maximising", {kNaN}, 1, 3, {3}, 1},
      {"a NaN child never replaces a NaN member", {kNaN}, -1, kNaN, {kNaN}, 0},
      // Its distance cannot be measured, so it is never the nearest while
      // another member can be.
      {"a NaN member is not the nearest", {kNaN, 9}, -1, 20, {kNaN, 9}, 0},
      {"a NaN member is not the nearest, maximising",
       {kNaN, 9},
       1,
       20,
       {kNaN, 20},
       2},
      {"a population of one", {4}, -1, 4, {4}, 1},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    auto ga = gaOn(c.values, c.minimaxi);
    Script::childValue = c.child;
    ga->step();
    EXPECT_EQ(sortedValues(ga->population()), sortedExpected(c.after));
    EXPECT_EQ(ga->statistics().replacements, c.replacements);
    int children = 0;
    for (unsigned i = 0; i < ga->populationSize(); ++i)
      children += asTest(ga->population().individual(i)).id >= 1000;
    EXPECT_EQ(children > 0, c.replacements > 0);
  }
}

// The members all miss their constraints, so the raw view that the first
// parents are drawn from ranks them by violation: id 2 (3, 0.25), id 0 (6,
// 0.5), id 1 (2, 0.75), id 3 (9, 1). Seed 21 draws the first parents at raw
// positions 0, 0, 0, 2 (probability 0 draws the second ones uniformly);
// each child is its mother's value plus a quarter, nearest to her, and its
// violation decides the struggle before its (worse) score does.
TEST_F(StruggleTest, TheChildsViolationDecidesTheStruggle) {
  constexpr double kNaNViolation = std::numeric_limits<double>::quiet_NaN();
  struct Member {
    int id;
    float value;
    double violation;
  };
  struct Case {
    const char *name;
    std::vector<double> children;
    std::vector<Member> changed;
  };
  const std::vector<Case> cases = {
      {"more violation loses, less wins despite its score, an equal one "
       "goes by score",
       {0.3, 0.2, 0.2, 0.75},
       {{2, 3.25f, 0.2}}},
      {"a NaN violation never wins, a feasible child always does",
       {0.25, kNaNViolation, 0.0, 0.5},
       {{2, 3.25f, 0.0}, {1, 2.25f, 0.5}}},
  };
  const std::vector<float> values = {6, 2, 3, 9};
  const std::vector<double> violations = {0.5, 0.75, 0.25, 1.0};
  const int n = 4;
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    auto ga = gaOn(values, -1, 21, violations);
    ga->similarMateProbability(0.0f);
    Script::childNearMom = true;
    Script::childViolations = c.children;
    std::vector<int> rawIds;
    for (unsigned i = 0; i < n; ++i)
      rawIds.push_back(asTest(ga->population().individual(i)).id);
    ASSERT_EQ(rawIds, (std::vector<int>{2, 0, 1, 3}));

    const std::vector<double> u = replayUnits(21, 2 * n);
    ga->step();
    std::vector<std::pair<int, int>> expected;
    for (int k = 0; k < n; ++k)
      expected.emplace_back(static_cast<int>(u[2 * k] * n),
                            static_cast<int>(u[2 * k + 1] * n));
    ASSERT_EQ(Script::matings, expected);
    EXPECT_EQ(expected[0].first, 0);
    EXPECT_EQ(expected[3].first, 2);

    std::vector<Member> members;
    for (int id = 0; id < n; ++id)
      members.push_back({id, values[id], violations[id]});
    for (const Member &m : c.changed)
      members[m.id] = m;
    // Winners are copied into the members in place: the scaled view keeps
    // the order of initialisation.
    for (unsigned i = 0; i < n; ++i) {
      SCOPED_TRACE(i);
      const GAGenome &g = ga->population().individual(i, scaledScores);
      EXPECT_EQ(asTest(g).value, members[i].value);
      EXPECT_EQ(g.violation(), members[i].violation);
      const bool replaced = members[i].value != values[i];
      EXPECT_EQ(asTest(g).id >= 1000, replaced);
    }
    EXPECT_EQ(ga->statistics().replacements,
              static_cast<int>(c.changed.size()));
  }
}

TEST_F(StruggleTest, AStepCountsItsWork) {
  auto ga = gaOn({1, 2, 3, 4, 5, 6}, -1);
  const float pmut = 0.3f;
  ga->setParameter("pmut", &pmut);
  ga->similarMateProbability(0.5f);
  Script::childValue = 3.6f;
  EXPECT_EQ(TestGenome::evaluations, 6);
  for (int generation = 1; generation <= 2; ++generation) {
    SCOPED_TRACE(generation);
    ga->step();
    const GAStatistics &s = ga->statistics();
    EXPECT_EQ(ga->generation(), generation);
    EXPECT_EQ(s.selections, 12 * generation);
    EXPECT_EQ(s.crossovers, 6 * generation);
    EXPECT_EQ(s.mutations, 12 * generation);
    EXPECT_LE(s.replacements, 6 * generation);
    EXPECT_EQ(TestGenome::evaluations, 6 + 6 * generation);
  }
  EXPECT_GT(ga->statistics().replacements, 0);
  EXPECT_EQ(Script::mutationProbability, 0.3f);
  EXPECT_EQ(ga->population().evaluationCount(), 3);
}

// The population stays as it is (every child is worse), so each mate
// choice can be told from the replayed draws: the first parent is the raw
// position (int)(u n); with probability 0 the second one is drawn the same
// way, with 1 it is the nearest member at a distance other than 0, and in
// between a draw u <= p decides for the nearest.
TEST_F(StruggleTest, SecondParentsFollowTheReplayedDraws) {
  const std::vector<float> values = {1, 2, 4, 8};
  const int n = 4;
  const int nearestOf[] = {1, 0, 1, 2};
  for (const float p : {0.0f, 1.0f, 0.5f}) {
    SCOPED_TRACE(p);
    auto ga = gaOn(values, -1, 21);
    ga->similarMateProbability(p);
    Script::childValue = 100.0f;
    const std::vector<double> u = replayUnits(21, 3 * n);
    ga->step();

    std::vector<std::pair<int, int>> expected;
    int used = 0;
    for (int k = 0; k < n; ++k) {
      const int mom = static_cast<int>(u[used++] * n);
      bool nearest = p == 1.0f;
      if (p != 0.0f && p != 1.0f)
        nearest = u[used++] <= p;
      const int dad =
          nearest ? nearestOf[mom] : static_cast<int>(u[used++] * n);
      expected.emplace_back(mom, dad);
    }
    EXPECT_EQ(Script::matings, expected);
    EXPECT_TRUE(sameState(randomState(), stateAfter(21, used)));
    EXPECT_EQ(ga->statistics().replacements, 0);
  }
}

// Every member is at distance 1 from the better child, which replaces the
// first of them and brings its own fitness (0) along. A wheel on fitness
// prepared for the next first parent must still see the distances just
// measured (all equal: a uniform wheel), not the copied fitness (which
// would give member 0 the whole wheel).
TEST_F(StruggleTest, AWinningChildLeavesTheMeasuredDistancesToTheSelector) {
  const std::uint32_t seed = 4;
  const std::vector<double> u = replayUnits(seed, 3);
  const int n = 4;
  const auto wheelPosition = [n](double draw) {
    return static_cast<int>(static_cast<float>(draw) * n);
  };
  ASSERT_NE(wheelPosition(u[2]), 0) << "the seed must tell the wheels apart";

  auto ga = gaOn({2, 2, 2, 2}, -1, seed);
  ga->population().selector(GARouletteWheelSelector());
  ga->similarMateProbability(0.0f);
  Script::childValue = 1.0f;
  ga->step();

  ASSERT_GE(Script::matings.size(), 2u);
  EXPECT_EQ(Script::matings[0],
            std::make_pair(wheelPosition(u[0]), wheelPosition(u[1])));
  EXPECT_EQ(Script::matings[1].first, wheelPosition(u[2]));
}

// A scheme derived from the distance scaling, installed in place of the GA's
// own, is still told what to measure from: the child for every struggle and
// the first parent for every choice by similarity.
TEST_F(StruggleTest, AReplacingDerivedDistanceSchemeIsGivenItsReferences) {
  struct Recording : DistanceScaling {
    explicit Recording(std::vector<const GAGenome *> *seen) : seen(seen) {}
    GAScalingScheme *clone() const override { return new Recording(seen); }
    void evaluate(GAPopulation &p) override {
      seen->push_back(reference());
      DistanceScaling::evaluate(p);
    }
    std::vector<const GAGenome *> *seen;
  };
  for (const float p : {0.0f, 1.0f}) {
    SCOPED_TRACE(p);
    auto ga = gaOn({1, 4, 9}, -1);
    std::vector<const GAGenome *> seen;
    ga->population().scaling(GALinearScaling());
    ga->population().scaling(Recording(&seen));
    ga->similarMateProbability(p);
    Script::childValue = 100.0f;
    ga->step();

    const unsigned perMating = p == 1.0f ? 2 : 1;
    ASSERT_EQ(seen.size(), 3 * perMating);
    for (std::size_t k = 0; k < seen.size(); ++k) {
      const bool struggle = k % perMating == perMating - 1;
      if (struggle)
        EXPECT_EQ(seen[k], &ga->child()) << k;
      else
        EXPECT_EQ(ga->population().rawPosition(seen[k]),
                  Script::matings[k / perMating].first)
            << k;
    }
  }
}

TEST_F(StruggleTest, APopulationOfOneMatesWithItself) {
  auto ga = gaOn({6}, -1);
  Script::childValue = 6.0f;
  ga->step();
  EXPECT_EQ(Script::matings, (std::vector<std::pair<int, int>>{{0, 0}}));
  EXPECT_EQ(ga->statistics().replacements, 1);
}

float signedGap(const GAGenome &a, const GAGenome &b) {
  return asTest(a).value - asTest(b).value;
}

// The similarity choice by a full sort: order the distances to mom nearest
// first (a NaN farthest), skip rank 0, and take the first distance that is
// not 0, or the far end of the walk.
float sortedWalkChoice(std::vector<float> d) {
  std::sort(d.begin(), d.end(), [](float a, float b) {
    if (std::isnan(a))
      return false;
    if (std::isnan(b))
      return true;
    return a < b;
  });
  for (std::size_t k = 1; k < d.size(); ++k)
    if (d[k] != 0.0f)
      return d[k];
  return d.back();
}

// Distances are member value - mom value, so they may be negative, 0, tied
// or NaN. The one-pass choice must pick a member at the distance that the
// sorted walk picks, draw nothing, and leave the flags truthful.
TEST_F(StruggleTest, SimilarityChoiceMatchesTheSortedWalk) {
  std::mt19937 gen(5);
  const float pool[] = {-2, -1, 0, 0, 1, 1, 2, kNaN};
  for (int trial = 0; trial < 400; ++trial) {
    const int n = 1 + static_cast<int>(gen() % 7);
    std::vector<float> values;
    for (int i = 0; i < n; ++i)
      values.push_back(pool[gen() % 8]);
    auto pop = popfix::makePopulation(values, trial % 2 ? higherIsBetter
                                                        : lowerIsBetter);
    for (int i = 0; i < n; ++i)
      pop->individual(i).comparator(signedGap);
    pop->scaling(DistanceScaling());
    GAGenome &mom = pop->individual(static_cast<unsigned>(gen() % n));
    std::vector<float> d;
    for (float v : values)
      d.push_back(v - asTest(mom).value);
    SCOPED_TRACE(::testing::PrintToString(d));

    const GARandomState before = randomState();
    GAGenome &mate =
        StruggleHGA::mateBySimilarity(*pop, mom, 1.0f, trial % 2 ? 1 : -1);
    const float expected = sortedWalkChoice(d);
    const float got = mate.fitness();
    if (std::isnan(expected))
      EXPECT_TRUE(std::isnan(got));
    else
      EXPECT_EQ(got, expected);
    EXPECT_GE(pop->rawPosition(&mate), 0);
    EXPECT_TRUE(sameState(randomState(), before));
    EXPECT_FALSE(pop->current(GAPopulation::cacheScaled));
    EXPECT_FALSE(pop->current(GAPopulation::cacheScaledSorted));
    EXPECT_FALSE(pop->current(GAPopulation::cacheSelectionReady));
    EXPECT_EQ(static_cast<DistanceScaling &>(pop->scaling()).reference(),
              nullptr);
  }
}

// Which member, not only which distance: the one-pass searches must pick the
// member that a stable sort of the scaled view (in whatever order earlier
// sorts left it) puts where the struggle looks, ties going to the first in
// view order.
TEST_F(StruggleTest, NearestMembersAreThoseOfAStableSortOfTheScaledView) {
  std::mt19937 gen(11);
  const float inf = std::numeric_limits<float>::infinity();
  const float pool[] = {-2, -1, 0, 0, 1, 1, 1, 2, 3, kNaN, inf};
  for (int trial = 0; trial < 2000; ++trial) {
    const int n = 1 + static_cast<int>(gen() % 12);
    std::vector<float> values;
    for (int i = 0; i < n; ++i)
      values.push_back(pool[gen() % (trial % 2 ? 9 : 11)]);
    auto pop = popfix::makePopulation(values, lowerIsBetter);
    for (int i = 0; i < n; ++i)
      pop->individual(i).comparator(signedGap);
    pop->scaling(DistanceScaling());
    // A scaled view in another order than the raw one.
    for (int i = 0; i < n; ++i)
      pop->individual(i).fitness(static_cast<float>(gen() % 5));
    pop->sort(true, scaledScores);
    GAGenome &mom = pop->individual(static_cast<unsigned>(gen() % n));
    auto &scheme = static_cast<DistanceScaling &>(pop->scaling());
    scheme.reference(&mom);
    pop->scale(true);
    std::vector<GAGenome *> sorted;
    for (int i = 0; i < n; ++i)
      sorted.push_back(&pop->individual(i, scaledScores));
    std::stable_sort(sorted.begin(), sorted.end(),
                     [](const GAGenome *a, const GAGenome *b) {
                       return nearer(a->fitness(), b->fitness());
                     });
    SCOPED_TRACE(::testing::PrintToString(values));

    EXPECT_EQ(&StruggleHGA::nearestMember(*pop), sorted.front());

    GAGenome *walked = sorted.back();
    for (int k = 1; k < n; ++k)
      if (sorted[k]->fitness() != 0.0f) {
        walked = sorted[k];
        break;
      }
    scheme.reference(nullptr);
    EXPECT_EQ(&StruggleHGA::mateBySimilarity(*pop, mom, 1.0f, -1), walked);
  }
}

// The reference goes back to what it was (the child, in a GA).
TEST_F(StruggleTest, SimilarityChoiceRestoresTheReference) {
  auto pop = popfix::makePopulation({1, 2, 3});
  DistanceScaling &scheme =
      static_cast<DistanceScaling &>(pop->scaling(DistanceScaling()));
  TestGenome child(10.0f);
  scheme.reference(&child);
  GAGenome &mate =
      StruggleHGA::mateBySimilarity(*pop, pop->individual(0), 1.0f, -1);
  EXPECT_EQ(asTest(mate).value, 2.0f);
  EXPECT_EQ(scheme.reference(), &child);
}

TEST_F(StruggleTest, DistanceRouletteFavoursNearMembers) {
  // Distances 0, 1 and 3 from mom: weights 1/2 and 1/4 give the cumulative
  // sums 2/3 and 1 over the walk.
  const double split = 0.5 / 0.75;
  bool seenNear = false, seenFar = false;
  for (std::uint32_t seed = 1; seed < 40 && !(seenNear && seenFar); ++seed) {
    for (const int direction : {-1, 1}) {
      auto pop = popfix::makePopulation(
          {3, 0, 1}, direction == -1 ? lowerIsBetter : higherIsBetter);
      pop->scaling(DistanceScaling());
      const double u = static_cast<float>(replayUnits(seed, 1)[0]);
      GAGenome &mate = StruggleHGA::mateByDistanceRoulette(
          *pop, pop->individual(1), direction);
      const bool near = u <= static_cast<float>(split);
      EXPECT_EQ(asTest(mate).value, near ? 1.0f : 3.0f) << seed;
      (near ? seenNear : seenFar) = true;
      EXPECT_TRUE(sameState(randomState(), stateAfter(seed, 1)));
      EXPECT_TRUE(pop->current(GAPopulation::cacheScaledSorted));
      EXPECT_FALSE(pop->current(GAPopulation::cacheScaled));
    }
  }
  EXPECT_TRUE(seenNear && seenFar);
}

TEST_F(StruggleTest, DistanceRouletteWithoutWeightsTakesTheEndOfTheWalk) {
  for (const unsigned n : {1u, 3u, 25u, 2u}) {
    SCOPED_TRACE(n);
    auto pop = popfix::makePopulation(std::vector<float>(n, 5.0f));
    pop->scaling(DistanceScaling());
    replayUnits(4, 1);
    GAGenome &mate =
        StruggleHGA::mateByDistanceRoulette(*pop, pop->individual(0), -1);
    EXPECT_EQ(&mate, &pop->individual(n - 1, scaledScores));
    EXPECT_TRUE(sameState(randomState(), stateAfter(4, 1)));
  }
}

TEST_F(StruggleTest, RouletteMatingRunsAWholeStep) {
  auto ga = gaOn({1, 2, 4, 8, 16}, -1);
  ga->mateMode(StruggleHGA::kDistanceRoulette);
  Script::childValue = 3.0f;
  ga->step();
  EXPECT_EQ(ga->statistics().selections, 10);
  EXPECT_EQ(Script::matings.size(), 5u);
  for (const auto &m : Script::matings)
    EXPECT_NE(m.first, m.second);
}

TEST_F(StruggleTest, HookAndObjectiveReachEveryStep) {
  auto ga = gaOn({1, 2, 3}, -1);
  static const GAPopulation *seen;
  seen = nullptr;
  ga->endOfStepHook([](GAPopulation &p) {
    seen = &p;
    return 0;
  });
  ga->objectiveFunction([](GAGenome &) { return 2.0f; });
  Script::childValue = 1.0f;
  ga->step();
  EXPECT_EQ(seen, &ga->population());
  EXPECT_EQ(ga->child().evaluator(),
            ga->population().individual(0).evaluator());
  EXPECT_FLOAT_EQ(ga->population().max(), 2.0f);
  EXPECT_FLOAT_EQ(ga->population().min(), 2.0f);
}

// Gene values of every member, its score, and the counters of a run.
std::vector<float> snapshotOf(StruggleHGA &ga) {
  std::vector<float> s;
  for (unsigned i = 0; i < ga.populationSize(); ++i) {
    const auto &g = static_cast<const GA1DArrayGenome<float> &>(
        ga.population().individual(i));
    for (int j = 0; j < g.length(); ++j)
      s.push_back(g.gene(static_cast<unsigned>(j)));
    s.push_back(ga.population().individual(i).score());
  }
  const GAStatistics &st = ga.statistics();
  for (const int c :
       {st.selections, st.crossovers, st.mutations, st.replacements})
    s.push_back(static_cast<float>(c));
  return s;
}

int sphereCalls = 0;
float sphere(GAGenome &g) {
  ++sphereCalls;
  const auto &a = static_cast<const GA1DArrayGenome<float> &>(g);
  float sum = 0.0f;
  for (int i = 0; i < a.length(); ++i)
    sum += a.gene(static_cast<unsigned>(i)) * a.gene(static_cast<unsigned>(i));
  return sum;
}

float euclidean(const GAGenome &a, const GAGenome &b) {
  const auto &x = static_cast<const GA1DArrayGenome<float> &>(a);
  const auto &y = static_cast<const GA1DArrayGenome<float> &>(b);
  float sum = 0.0f;
  for (int i = 0; i < x.length(); ++i) {
    const float d =
        x.gene(static_cast<unsigned>(i)) - y.gene(static_cast<unsigned>(i));
    sum += d * d;
  }
  return std::sqrt(sum);
}

std::vector<float> arrayRun(std::uint32_t seed) {
  GAAlleleSet<float> range(-5.0f, 5.0f, GAAllele::INCLUSIVE,
                           GAAllele::INCLUSIVE, 1.0f);
  GA1DArrayAlleleGenome<float> proto(3, range, sphere);
  proto.comparator(euclidean);
  StruggleHGA ga(proto);
  ga.populationSize(12);
  const int generations = 4;
  const float pmut = 0.2f;
  ga.setParameter("ngen", &generations);
  ga.setParameter("pmut", &pmut);
  ga.minimize();
  randomReset();
  sphereCalls = 0;
  ga.evolve(seed);
  EXPECT_EQ(sphereCalls, 12 + 4 * 12);
  EXPECT_EQ(ga.generation(), 4);
  return snapshotOf(ga);
}

// The matings leave the members' fitness to the end of the generation; a
// scheme derived from the GA's own stores it at every scaling, as the
// matings found it. Both leave every member the same fitness, bit for bit:
// the distances of the generation's last scaling, and the child's fitness
// where a child took a member's place after it.
TEST_F(StruggleTest, MembersEndEachStepWithTheFitnessOfEveryScaling) {
  struct StoringAtEveryScaling : DistanceScaling {
    GAScalingScheme *clone() const override {
      return new StoringAtEveryScaling;
    }
  };
  const auto bits = [](const GAPopulation &pop) {
    std::vector<std::uint32_t> b;
    for (unsigned i = 0; i < pop.size(); ++i) {
      const float f = pop.individual(i).fitness();
      std::uint32_t u = 0;
      std::memcpy(&u, &f, sizeof u);
      b.push_back(u);
    }
    return b;
  };
  // A large population finds its nearest members by another way than a
  // small one; members share distances, so that the first in view order
  // decides.
  std::vector<float> large;
  for (int i = 0; i < 150; ++i)
    large.push_back(static_cast<float>((i * 7) % 23));
  large[40] = kNaN;
  // Each child is its mother's value plus a quarter: better than her when
  // maximising. A distance that is never 0 leaves the first parent among
  // the candidates for the second: the second nearest member decides.
  const GAGenome::Comparator neverZero = [](const GAGenome &a,
                                            const GAGenome &b) {
    return TestGenome::distance(a, b) + 1.0f;
  };
  struct Case {
    std::vector<float> values;
    float p;
    int minimaxi;
    GAGenome::Comparator comparator;
  };
  const std::vector<float> small = {3, 1, kNaN, 8, 1, 6, 2.5f};
  const std::vector<Case> cases = {
      {small, 0.0f, -1, nullptr},  {small, 0.5f, -1, nullptr},
      {small, 1.0f, -1, nullptr},  {small, 0.5f, 1, nullptr},
      {small, 1.0f, 1, neverZero}, {large, 0.5f, 1, nullptr},
      {large, 1.0f, 1, nullptr},   {large, 1.0f, 1, neverZero},
  };
  for (const Case &c : cases) {
    const float p = c.p;
    SCOPED_TRACE(testing::Message()
                 << c.values.size() << " members, " << p << ", " << c.minimaxi);
    auto deferring = gaOn(c.values, c.minimaxi, 11);
    auto storing = gaOn(c.values, c.minimaxi, 11);
    storing->population().scaling(StoringAtEveryScaling());
    for (StruggleHGA *ga : {deferring.get(), storing.get()}) {
      ga->similarMateProbability(p);
      // The child's own fitness shows where a child took a place.
      auto &child = const_cast<GAGenome &>(ga->child());
      child.fitness(-3.0f);
      if (c.comparator == nullptr)
        continue;
      child.comparator(c.comparator);
      for (unsigned i = 0; i < ga->populationSize(); ++i)
        ga->population().individual(i).comparator(c.comparator);
    }
    Script::childNearMom = true;
    for (int step = 0; step < 4; ++step) {
      std::vector<std::pair<int, int>> parents[2];
      for (int k = 0; k < 2; ++k) {
        randomReset();
        randomSeed(static_cast<unsigned>(40 + step));
        Script::matings.clear();
        (k == 0 ? deferring : storing)->step();
        parents[k] = Script::matings;
      }
      EXPECT_EQ(parents[0], parents[1]) << "step " << step;
      EXPECT_EQ(bits(deferring->population()), bits(storing->population()))
          << "step " << step;
    }
    EXPECT_EQ(sortedValues(deferring->population()),
              sortedValues(storing->population()));
    EXPECT_GT(deferring->statistics().replacements, 0);
  }
}

TEST_F(StruggleTest, ASeededRunReproducesItself) {
  const std::vector<float> first = arrayRun(11);
  const GARandomState after = randomState();
  EXPECT_EQ(arrayRun(11), first);
  EXPECT_TRUE(sameState(randomState(), after));
  EXPECT_NE(arrayRun(12), first);
}

// A whole run as the module makes it: mixed genomes, the objective and the
// distance through the substitute host.
class StruggleHostRunTest : public StruggleTest {
protected:
  void SetUp() override {
    StruggleTest::SetUp();
    MLIO::PrintTrace(0);
    // Two searched reals among a fixed value, one searched integer; the
    // design-dependent values are the design values themselves.
    userData_.reset(mexhost::makeStruct({
        {"inXsize", mexhost::makeScalar(4)},
        {"inXopt", mexhost::makeRow({0.9, 0.1, 0.9, 1.0})},
        {"inXval", mexhost::makeRow({0, 2.5, 0, 0})},
        {"inDsize", mexhost::makeScalar(4)},
        {"inDwei", mexhost::makeRow({1, 1, 1, 1})},
    }));
    reader_.setArg(userData_.get());
    mexhost::registerFunction(
        "ROFm", [](int, mxArray *plhs[], int, mxArray *prhs[]) {
          const double *x = mxGetPr(prhs[1]);
          double f = 0.0;
          for (int i = 0; i < 4; ++i)
            f += (x[i] - 1.0) * (x[i] - 1.0);
          plhs[0] = mexhost::makeRow({0, 0, 0, f, 0, 0});
          plhs[1] = mexhost::makeRow({x[0], x[1], x[2], x[3]});
          plhs[2] = mexhost::makeScalar(4);
        });
    mexhost::resetCallCounts();
  }
  void TearDown() override {
    mexhost::unregisterFunction("ROFm");
    StruggleTest::TearDown();
  }

  struct Outcome {
    std::vector<float> genes;
    float best;
  };

  Outcome run(std::uint32_t seed) {
    GAAlleleSetArray<float> real;
    real.add(-4.0f, 4.0f, GAAllele::INCLUSIVE, GAAllele::INCLUSIVE, 1.0f);
    real.add(-4.0f, 4.0f, GAAllele::INCLUSIVE, GAAllele::INCLUSIVE, 1.0f);
    GAAlleleSetArray<float> integer;
    integer.add(0.0f, 9.0f, 1.0f, GAAllele::INCLUSIVE, GAAllele::INCLUSIVE,
                1.0f);
    MixedGenome proto(real, integer, CalcObjective, &reader_);
    proto.evalData(MLEvalData());
    proto.comparator(CalcDistance);
    StruggleHGA ga(proto);
    ga.populationSize(8);
    const int generations = 3;
    ga.setParameter("ngen", &generations);
    ga.minimize();
    randomReset();
    std::ostringstream quiet;
    std::streambuf *cerr = std::cerr.rdbuf(quiet.rdbuf());
    ga.evolve(seed);
    std::cerr.rdbuf(cerr);
    Outcome o;
    for (unsigned i = 0; i < ga.populationSize(); ++i) {
      const auto &m =
          static_cast<const MixedGenome &>(ga.population().individual(i));
      o.genes.push_back(m.real_genome()->gene(0));
      o.genes.push_back(m.real_genome()->gene(1));
      o.genes.push_back(m.int_genome()->gene(0));
    }
    o.best = ga.population().min();
    EXPECT_LE(o.best, ga.statistics().initial(GAStatistics::Minimum));
    return o;
  }

  mexhost::ArrayHandle userData_;
  MLInterface reader_;
};

TEST_F(StruggleHostRunTest, AWholeRunCallsTheHostOncePerChild) {
  const Outcome first = run(5);
  EXPECT_EQ(mexhost::callCount("ROFm"), 8u + 3u * 8u);
  const int distances = CalcDistanceIloop();
  const Outcome again = run(5);
  EXPECT_EQ(again.genes, first.genes);
  EXPECT_EQ(again.best, first.best);
  EXPECT_EQ(mexhost::callCount("ROFm"), 2u * (8u + 3u * 8u));
  // One distance per member for every child, and as many again for every
  // second parent chosen by similarity.
  const int perRun = CalcDistanceIloop() - distances;
  EXPECT_GE(perRun, 3 * 8 * 8);
  EXPECT_LE(perRun, 3 * 8 * 8 * 2);
}

} // namespace
