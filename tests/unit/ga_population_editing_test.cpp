/*
 * Tests GAPopulation's editing operations and the bookkeeping those edits must keep right. Add,
 * remove and replace work on a raw view and a scaled view of the same individuals, and each edit
 * is checked for the cache flags it leaves, the raw revision counter, both views' order and the
 * statistics. Other tests read populations back from streams and files. Fixture helpers
 * (makePopulation, TestGenome, idsOf, expectConsistentViews) build populations whose genome ids
 * run 0, 1, 2 in raw order. PopulationEditingTest resets TestGenome counters and gives each test
 * its own RandomGuard and ErrorCapture, and PopulationFileTest adds a private temporary directory.
 */
#include "ga_population_fixture.h"
#include "genome/GA1DArrayAlleleGenome.h"
#include "genome/GA1DArrayGenome.h"
#include "population/GAPopulation.h"
#include "population/GAScaling.h"
#include "population/GASelector.h"

#include "MixedGenome.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iostream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

using namespace popfix;

namespace {

using ArrayGenome = GA1DArrayGenome<float>;
using AlleleGenome = GA1DArrayAlleleGenome<float>;
using Sets = GAAlleleSetArray<float>;
using Genes = std::vector<float>;
// Used for both bounds in boundedSets.
constexpr int INCL = GAAllele::INCLUSIVE;

// Everything written to standard error while it lives.
class CerrCapture {
public:
  // buffer_ is declared before saved_, so it already exists when this initializer hands its buffer
  // to std::cerr; the destructor puts the saved buffer back.
  CerrCapture() : saved_(std::cerr.rdbuf(buffer_.rdbuf())) {}
  ~CerrCapture() { std::cerr.rdbuf(saved_); }
  // Copying is disabled so that only one object restores std::cerr's original buffer.
  CerrCapture(const CerrCapture &) = delete;
  CerrCapture &operator=(const CerrCapture &) = delete;
  std::string text() const { return buffer_.str(); }

private:
  std::ostringstream buffer_;
  std::streambuf *saved_;
};

// Runs every computing step, both sorts included, so all cache bits are set. The loop then asserts
// each single bit 1, 2, 4 and so on that lies below cacheAll.
void makeAllCurrent(GAPopulation &pop) {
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

// Rebuilds the flag set bit by bit so a test can compare it numerically with cacheAll,
// cacheEvaluated or 0.
unsigned flagsOf(const GAPopulation &pop) {
  unsigned flags = 0;
  for (unsigned bit = 1; bit < GAPopulation::cacheAll; bit <<= 1)
    if (pop.current(static_cast<GAPopulation::Cache>(bit)))
      flags |= bit;
  return flags;
}

Genes genesOf(const ArrayGenome &g) {
  Genes v;
  // length() is signed while gene() takes an unsigned index, hence the cast.
  for (int i = 0; i < g.length(); ++i)
    v.push_back(g.gene(static_cast<unsigned>(i)));
  return v;
}

void setGenes(ArrayGenome &g, const Genes &values) {
  for (unsigned i = 0; i < values.size(); ++i)
    g.gene(i, values[i]);
}

std::vector<Genes> genesOfPopulation(const GAPopulation &pop) {
  std::vector<Genes> all;
  for (unsigned i = 0; i < pop.size(); ++i)
    all.push_back(genesOf(static_cast<ArrayGenome &>(pop.individual(i))));
  return all;
}

// n identical allele sets over the same bounds, with both ends included.
Sets boundedSets(unsigned n, float lower, float upper) {
  Sets sets;
  for (unsigned i = 0; i < n; ++i)
    sets.add(lower, upper, INCL, INCL, 1.0f);
  return sets;
}

class PopulationEditingTest : public ::testing::Test {
protected:
  // Counters are cleared before every test so the fixture-built ids and counts do not depend on
  // earlier tests.
  void SetUp() override { TestGenome::resetCounters(); }
  // Fresh for each test, so random state and captured errors do not carry over between tests.
  RandomGuard random_{1};
  ErrorCapture errors_;
};

// Which cached results an edit leaves current, starting from a population
// where all of them are current.
TEST_F(PopulationEditingTest, FlagTable) {
  using Op = std::function<void(GAPopulation &)>;
  constexpr unsigned all = GAPopulation::cacheAll;
  constexpr unsigned evaluated = GAPopulation::cacheEvaluated;
  struct Case {
    const char *name;
    Op op;
    unsigned expected;
  };
  // Any real add or replace clears every flag, because a new genome joins. A successful remove
  // keeps only cacheEvaluated. A null, out-of-range or unknown request leaves all flags set.
  const std::vector<Case> cases = {
      {"add", [](GAPopulation &p) { p.add(new TestGenome(2.0f)); }, 0},
      {"add a clone", [](GAPopulation &p) { p.add(TestGenome(2.0f)); }, 0},
      {"add null", [](GAPopulation &p) { p.add(nullptr); }, all},
      {"remove at a position",
       [](GAPopulation &p) { delete p.remove(1, rawScores); }, evaluated},
      {"remove the worst",
       [](GAPopulation &p) { delete p.remove(GAPopulation::pickWorst); },
       evaluated},
      {"remove by pointer",
       [](GAPopulation &p) { delete p.remove(&p.individual(2)); }, evaluated},
      {"remove out of range", [](GAPopulation &p) { p.remove(5, rawScores); },
       all},
      {"remove null", [](GAPopulation &p) { p.remove(nullptr); }, all},
      {"replace at a position",
       [](GAPopulation &p) { delete p.replace(new TestGenome, 0, rawScores); },
       0},
      {"replace on the scaled view",
       [](GAPopulation &p) {
         delete p.replace(new TestGenome, 0, scaledScores);
       },
       0},
      {"replace by pointer",
       [](GAPopulation &p) {
         delete p.replace(new TestGenome, &p.individual(3));
       },
       0},
      {"replace out of range",
       [](GAPopulation &p) {
         // A stack genome works here only because a rejected replace does not take ownership of
         // it; taking it would mean deleting a stack object.
         TestGenome g;
         p.replace(&g, 5, rawScores);
       },
       all},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    // Each case starts from a fresh population of scores 3, 1, 4, 1, 5 with every cache current,
    // so flags left over from one case cannot hide another.
    auto pop = makePopulation({3, 1, 4, 1, 5});
    makeAllCurrent(*pop);
    c.op(*pop);
    EXPECT_EQ(flagsOf(*pop), c.expected);
    expectConsistentViews(*pop);
  }
}

// Whoever keeps data per raw position relies on the revision: it must move
// with every change of the raw view, and only then, and never repeat.
TEST_F(PopulationEditingTest, RawRevisionMovesExactlyWithTheRawView) {
  using Op = std::function<void(GAPopulation &)>;
  struct Case {
    const char *name;
    Op op;
    bool moves;
  };
  // Replacing on the scaled view still moves the revision, because the new genome also lands in
  // the raw view. Sorting the scaled view, scaling, evaluating or copying genes into a member
  // leave raw positions alone.
  const std::vector<Case> cases = {
      {"add", [](GAPopulation &p) { p.add(new TestGenome(2.0f)); }, true},
      {"add null", [](GAPopulation &p) { p.add(nullptr); }, false},
      {"remove", [](GAPopulation &p) { delete p.remove(1, rawScores); }, true},
      {"remove out of range", [](GAPopulation &p) { p.remove(5, rawScores); },
       false},
      {"replace on the raw view",
       [](GAPopulation &p) { delete p.replace(new TestGenome, 0, rawScores); },
       true},
      {"replace on the scaled view",
       [](GAPopulation &p) {
         delete p.replace(new TestGenome, 2, scaledScores);
       },
       true},
      {"sort the raw view", [](GAPopulation &p) { p.sort(true, rawScores); },
       true},
      {"sort the scaled view",
       [](GAPopulation &p) { p.sort(true, scaledScores); }, false},
      {"grow", [](GAPopulation &p) { p.size(8); }, true},
      {"cut", [](GAPopulation &p) { p.size(2); }, true},
      {"copy a genome into a member",
       [](GAPopulation &p) { p.individual(1).copy(TestGenome(9.0f)); }, false},
      {"scale", [](GAPopulation &p) { p.scale(true); }, false},
      {"evaluate", [](GAPopulation &p) { p.evaluate(true); }, false},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    auto pop = makePopulation({3, 1, 4, 1, 5});
    const std::uint64_t before = pop->rawRevision();
    c.op(*pop);
    EXPECT_EQ(pop->rawRevision() != before, c.moves);
  }
  auto a = makePopulation({1, 2});
  auto b = makePopulation({1, 2});
  // Two independently built populations differ, and so do a copy and its source, so a revision
  // value is not reused across populations.
  GAPopulation copy(*a);
  EXPECT_NE(a->rawRevision(), b->rawRevision());
  EXPECT_NE(copy.rawRevision(), a->rawRevision());
}

TEST_F(PopulationEditingTest, AddAppendsToBothViewsAndSetsTheOwner) {
  auto pop = makePopulation({3, 1});
  // Any distinct pointer value serves here: the test only compares it with what the genome reports
  // back.
  auto *owner = reinterpret_cast<GABaseGA *>(pop.get());
  pop->ownerGA(owner);
  auto *g = new TestGenome(7.0f, 7);
  EXPECT_EQ(pop->add(g), g);
  EXPECT_EQ(pop->size(), 3u);
  EXPECT_EQ(&pop->individual(2, rawScores), g);
  EXPECT_EQ(&pop->individual(2, scaledScores), g);
  EXPECT_EQ(g->ownerGA(), owner);
  expectConsistentViews(*pop);

  const TestGenome outside(8.0f, 8);
  // Adding by reference stores a new clone, not the caller's object, and appends it after id 7,
  // giving raw ids 0, 1, 7, 8.
  GAGenome *clone = pop->add(outside);
  ASSERT_NE(clone, nullptr);
  EXPECT_NE(clone, &outside);
  EXPECT_EQ(as(*clone).madeBy, 0);
  EXPECT_EQ(idsOf(*pop, rawScores), (std::vector<int>{0, 1, 7, 8}));

  EXPECT_EQ(pop->add(nullptr), nullptr);
  // An individual that the population already holds is not taken twice.
  EXPECT_EQ(pop->add(g), nullptr);
  EXPECT_EQ(pop->size(), 4u);
  // add leaves the capacity alone.
  EXPECT_EQ(pop->capacity(), 10u);
}

TEST_F(PopulationEditingTest, RemoveAtAPositionOrASpecialPosition) {
  // A value that matches no listed basis; its case expects nothing removed and no change.
  const GAScoreBasis badBasis = static_cast<GAScoreBasis>(7);
  struct Case {
    const char *name;
    GAScoreOrder order;
    int which;
    GAScoreBasis basis;
    int removed; // -1: nothing removed
    std::vector<int> rawAfter;
  };
  // For lower is better the sorted raw view is ids 2, 0, 3, 1, so the worst is id 1 and the last
  // entry refills its slot. On the scaled view the raw view stays unsorted, and removing best id 1
  // leaves 0, 3, 2.
  const Case cases[] = {
      // The last raw entry fills the gap.
      {"position 1", higherIsBetter, 1, rawScores, 1, {0, 3, 2}},
      {"last position", higherIsBetter, 3, rawScores, 3, {0, 1, 2}},
      // Sorted raw view of 2, 5, 1, 4 (ids 0..3) is ids 1, 3, 0, 2.
      {"worst, higher is better",
       higherIsBetter,
       GAPopulation::pickWorst,
       rawScores,
       2,
       {1, 3, 0}},
      {"best, higher is better",
       higherIsBetter,
       GAPopulation::pickBest,
       rawScores,
       1,
       {2, 3, 0}},
      {"worst, lower is better",
       lowerIsBetter,
       GAPopulation::pickWorst,
       rawScores,
       1,
       {2, 0, 3}},
      {"best on the scaled view",
       higherIsBetter,
       GAPopulation::pickBest,
       scaledScores,
       1,
       {0, 3, 2}},
      {"position 4 of 4", higherIsBetter, 4, rawScores, -1, {0, 1, 2, 3}},
      {"position -4", higherIsBetter, -4, rawScores, -1, {0, 1, 2, 3}},
      {"unknown basis", higherIsBetter, 0, badBasis, -1, {0, 1, 2, 3}},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    auto pop = makePopulation({2, 5, 1, 4}, c.order);
    // Plain scaling makes scaled scores equal raw ones, and scale() fills the scaled view so a
    // scaledScores basis has something to rank.
    pop->scaling(GAPlainScaling());
    pop->scale();
    std::unique_ptr<GAGenome> removed(pop->remove(c.which, c.basis));
    if (c.removed < 0) {
      EXPECT_EQ(removed, nullptr);
    } else {
      ASSERT_NE(removed, nullptr);
      EXPECT_EQ(idOf(*removed), c.removed);
      // A removed genome no longer has a raw position, reported as -1.
      EXPECT_EQ(pop->rawPosition(removed.get()), -1);
    }
    EXPECT_EQ(idsOf(*pop, rawScores), c.rawAfter);
    expectConsistentViews(*pop);
  }
}

TEST_F(PopulationEditingTest, RemoveTheWorstOfThreeSortedHigherIsBetter) {
  auto pop = makePopulation({6, 2, 9});
  // The default sort orders 9, 6, 2 (ids 2, 0, 1), so the worst sits last and removing it needs no
  // refill.
  pop->sort();
  ASSERT_EQ(idsOf(*pop, rawScores), (std::vector<int>{2, 0, 1}));
  std::unique_ptr<GAGenome> worst(
      pop->remove(GAPopulation::pickWorst, rawScores));
  ASSERT_NE(worst, nullptr);
  EXPECT_EQ(worst->score(), 2.0f);
  EXPECT_EQ(pop->size(), 2u);
  EXPECT_EQ(idsOf(*pop, rawScores), (std::vector<int>{2, 0}));
}

// Each random position is one draw u, position (int)(u x n).
TEST_F(PopulationEditingTest, RandomPositionsTakeOneDrawScaledByTheCount) {
  auto pop = makePopulation({1, 2, 3, 4, 5, 6, 7});
  // peek reads upcoming draws without consuming them, so each expected position can be worked out
  // before the population draws.
  const std::vector<double> draws = RandomGuard::peek(6);
  const auto positionOf = [&pop](double u) {
    // Truncation of u times the current size, read anew on each call: with u = 0.5 and 7
    // individuals the position is 3, and later rounds use sizes 6, 5 and 4.
    return static_cast<unsigned>(u * static_cast<float>(pop->size()));
  };
  for (int round = 0; round < 4; ++round) {
    SCOPED_TRACE(round);
    GAGenome *expected = &pop->individual(positionOf(draws[round]));
    std::unique_ptr<GAGenome> removed(pop->remove(GAPopulation::pickRandom));
    EXPECT_EQ(removed.get(), expected);
  }
  EXPECT_EQ(pop->size(), 3u);

  const unsigned at = positionOf(draws[4]);
  GAGenome *expected = &pop->individual(at);
  // With no position given, replace draws a random one from draws[4] with size 3, and the next
  // peek returning draws[5] proves it used exactly one draw.
  std::unique_ptr<GAGenome> old(pop->replace(new TestGenome(9.0f, 9)));
  EXPECT_EQ(old.get(), expected);
  EXPECT_EQ(idOf(pop->individual(at)), 9);
  EXPECT_EQ(RandomGuard::peek(1)[0], draws[5]);
}

TEST_F(PopulationEditingTest, RemovingAnUnknownPointerWritesTheCount) {
  auto pop = makePopulation({3, 1, 4});
  TestGenome stranger;
  CerrCapture cerr;
  EXPECT_EQ(pop->remove(&stranger), nullptr);
  // The message is compared byte for byte, including the current size.
  EXPECT_EQ(cerr.text(), "Called remove with unknown pointer - size is 3\n");
  EXPECT_EQ(pop->size(), 3u);
  EXPECT_EQ(idsOf(*pop, rawScores), (std::vector<int>{0, 1, 2}));
}

TEST_F(PopulationEditingTest, RemoveByPointerMovesTheLastEntryOfEachView) {
  auto pop = makePopulation({3, 1, 4, 5});
  pop->scaling(GAPlainScaling());
  pop->best(0, scaledScores);
  // Plain scaling with scores 3, 1, 4, 5 ranks the scaled view as ids 3 (5), 2 (4), 0 (3), 1 (1).
  ASSERT_EQ(idsOf(*pop, scaledScores), (std::vector<int>{3, 2, 0, 1}));
  GAGenome *victim = &pop->individual(0);
  // Id 0 is raw slot 0 but scaled slot 2. Each view fills the gap with its own last entry: raw id
  // 3 moves to the front, and scaled id 1 moves into slot 2.
  std::unique_ptr<GAGenome> removed(pop->remove(victim));
  EXPECT_EQ(removed.get(), victim);
  EXPECT_EQ(idsOf(*pop, rawScores), (std::vector<int>{3, 1, 2}));
  EXPECT_EQ(idsOf(*pop, scaledScores), (std::vector<int>{3, 2, 1}));
  expectConsistentViews(*pop);
}

TEST_F(PopulationEditingTest, ReplaceOnEitherViewAlignsTheOther) {
  auto pop = makePopulation({3, 1, 4});
  pop->scaling(GAPlainScaling());
  pop->best(0, scaledScores);
  ASSERT_EQ(idsOf(*pop, scaledScores), (std::vector<int>{2, 0, 1}));
  auto *owner = reinterpret_cast<GABaseGA *>(pop.get());
  pop->ownerGA(owner);

  auto *g = new TestGenome(0.0f, 7);
  // The replaced slot takes the new genome, and the scaled view is rebuilt in raw order (0, 7, 2)
  // instead of keeping its sorted order.
  std::unique_ptr<GAGenome> old(pop->replace(g, 1, rawScores));
  EXPECT_EQ(idOf(*old), 1);
  EXPECT_EQ(idsOf(*pop, rawScores), (std::vector<int>{0, 7, 2}));
  EXPECT_EQ(idsOf(*pop, scaledScores), (std::vector<int>{0, 7, 2}));
  EXPECT_EQ(g->ownerGA(), owner);
  expectConsistentViews(*pop);

  pop->best(0, scaledScores);
  ASSERT_EQ(idsOf(*pop, scaledScores), (std::vector<int>{2, 0, 7}));
  // After re-sorting on scores 3, 0, 4 the best on the scaled view is id 2. Replacing it realigns
  // the raw view to the scaled order 8, 0, 7.
  old.reset(pop->replace(new TestGenome(0.0f, 8), GAPopulation::pickBest,
                         scaledScores));
  EXPECT_EQ(idOf(*old), 2);
  EXPECT_EQ(idsOf(*pop, scaledScores), (std::vector<int>{8, 0, 7}));
  EXPECT_EQ(idsOf(*pop, rawScores), (std::vector<int>{8, 0, 7}));
  expectConsistentViews(*pop);
}

TEST_F(PopulationEditingTest, ReplaceByPointer) {
  auto pop = makePopulation({3, 1, 4});
  GAGenome *second = &pop->individual(1);
  TestGenome stranger;

  // Each rejected call returns null and leaves the population unchanged. The checks cover a null
  // new genome, a null or unknown old one, and a new genome already held at another slot.
  // Replacing a genome with itself returns it unchanged.
  EXPECT_EQ(pop->replace(nullptr, second), nullptr);
  EXPECT_EQ(pop->replace(&stranger, nullptr), nullptr);
  EXPECT_EQ(pop->replace(second, second), second);
  TestGenome unknown;
  EXPECT_EQ(pop->replace(&stranger, &unknown), nullptr);
  // A genome that is an individual already cannot stand in for another.
  EXPECT_EQ(pop->replace(second, &pop->individual(0)), nullptr);
  EXPECT_EQ(idsOf(*pop, rawScores), (std::vector<int>{0, 1, 2}));

  std::unique_ptr<GAGenome> old(pop->replace(new TestGenome(0.0f, 9), second));
  EXPECT_EQ(old.get(), second);
  EXPECT_EQ(idsOf(*pop, rawScores), (std::vector<int>{0, 9, 2}));
  expectConsistentViews(*pop);
}

TEST_F(PopulationEditingTest, EditsKeepTheViewsAndTheStatisticsRight) {
  auto pop = makePopulation({3, 1, 4, 1, 5});
  // Scores 3, 1, 4, 1, 5 sum to 14. Removing the best (5) gives 9 and adding 10 gives 19.
  // Replacing a worst 1 with -2 gives 19 - 1 - 2 = 16.
  EXPECT_FLOAT_EQ(pop->sum(), 14.0f);
  delete pop->remove(GAPopulation::pickBest);
  EXPECT_FLOAT_EQ(pop->sum(), 9.0f);
  pop->add(new TestGenome(10.0f, 5));
  EXPECT_FLOAT_EQ(pop->sum(), 19.0f);
  EXPECT_FLOAT_EQ(pop->max(), 10.0f);
  delete pop->replace(new TestGenome(-2.0f, 6), GAPopulation::pickWorst);
  EXPECT_FLOAT_EQ(pop->min(), -2.0f);
  EXPECT_FLOAT_EQ(pop->sum(), 16.0f);
  expectConsistentViews(*pop);
}

// More individuals than the capacity, added one at a time: the diversity
// matrix must grow with them, before and after the capacity catches up.
TEST_F(PopulationEditingTest, DiversityAfterAddingBeyondTheCapacity) {
  std::vector<float> values;
  for (int i = 0; i < 10; ++i)
    values.push_back(static_cast<float>(i));
  auto pop = makePopulation(values);
  // Ten values 0..9 give (10 + 1) / 3 = 11/3.
  EXPECT_FLOAT_EQ(pop->diversity(), 11.0f / 3.0f);
  for (int i = 10; i < 15; ++i)
    pop->add(new TestGenome(static_cast<float>(i), i));
  // Fifteen individuals while capacity is still 10, so the diversity matrix must outgrow the
  // capacity.
  ASSERT_EQ(pop->capacity(), 10u);
  // Mean |i - j| over the pairs of 0..n-1 is (n + 1) / 3.
  EXPECT_FLOAT_EQ(pop->diversity(), 16.0f / 3.0f);
  pop->capacity(15);
  for (int i = 15; i < 25; ++i)
    pop->add(new TestGenome(static_cast<float>(i), i));
  EXPECT_FLOAT_EQ(pop->diversity(), 26.0f / 3.0f);
  pop->capacity(40);
  // Raising the capacity and forcing a full recompute must both keep the 25-individual result of
  // 26/3.
  EXPECT_FLOAT_EQ(pop->diversity(), 26.0f / 3.0f);
  pop->updateDiversity(true);
  EXPECT_FLOAT_EQ(pop->diversity(), 26.0f / 3.0f);
}

TEST_F(PopulationEditingTest, ArrayGenomesReadBackWhatWasWritten) {
  const std::vector<Genes> genes = {
      {1.5f, -2.0f, 3.0f}, {0.0f, 1e-3f, 7.0f}, {-8.25f, 4.0f, 100.0f}};
  ArrayGenome proto(3);
  GAPopulation pop(proto, 3);
  for (unsigned i = 0; i < genes.size(); ++i)
    setGenes(static_cast<ArrayGenome &>(pop.individual(i)), genes[i]);
  std::stringstream text;
  // 0 means write succeeded.
  ASSERT_EQ(pop.write(text), 0);

  GAPopulation back;
  // The prototype fixes both the genome type and its length of 3 for every genome read.
  back.read(text, ArrayGenome(3));
  EXPECT_EQ(genesOfPopulation(back), genes);
  expectConsistentViews(back);
  // The text ends with the blank line that write adds: the attempt to read
  // one more genome there meets the end of input.
  EXPECT_NE(errors_.text().find("unexpected EOF encountered during read."),
            std::string::npos);
}

TEST_F(PopulationEditingTest, AlleleGenomesReadBackWhatWasWritten) {
  const AlleleGenome proto(boundedSets(4, -10.0f, 10.0f));
  GAPopulation pop(proto, 5);
  // Genes run 0.25 * (4i + j) - 5, from -5 up to -0.25, all within the [-10, 10] sets.
  for (unsigned i = 0; i < pop.size(); ++i)
    for (unsigned j = 0; j < 4; ++j)
      static_cast<AlleleGenome &>(pop.individual(i))
          .gene(j, 0.25f * static_cast<float>(i * 4 + j) - 5.0f);
  std::stringstream text;
  pop.write(text);

  GAPopulation back;
  back.read(text, proto);
  ASSERT_EQ(back.size(), 5u);
  EXPECT_EQ(genesOfPopulation(back), genesOfPopulation(pop));
  for (unsigned i = 0; i < back.size(); ++i)
    EXPECT_STREQ(back.individual(i).className(), "GA1DArrayAlleleGenome");
}

// The mixed genome reads its real part, its integer part (each with its
// score) and then its own score, which it keeps.
TEST_F(PopulationEditingTest, MixedGenomesReadTheirGenesAndScores) {
  MixedGenome proto(boundedSets(2, -5.0f, 5.0f), boundedSets(1, 0.0f, 9.0f));
  GAPopulation pop(proto, 3);
  std::stringstream text;
  // Builds the input by hand in the mixed genome's order: real genes, integer genes, then the
  // genome's own score and a newline. For i = 1 the score is 10.5.
  for (unsigned i = 0; i < pop.size(); ++i) {
    auto &m = static_cast<MixedGenome &>(pop.individual(i));
    const auto k = static_cast<float>(i);
    // Values such as k - 4.5 and 0.125 * k are exact in float, so the genes can be compared with
    // plain equality.
    setGenes(*m.real_genome(), {k - 4.5f, 0.125f * k});
    setGenes(*m.int_genome(), {k + 2.0f});
    m.score(10.0f * static_cast<float>(i) + 0.5f);
    m.real_genome()->write(text);
    text << " ";
    m.int_genome()->write(text);
    text << " " << m.score() << "\n";
  }

  GAPopulation back;
  back.read(text, proto);
  ASSERT_EQ(back.size(), 3u);
  for (unsigned i = 0; i < back.size(); ++i) {
    SCOPED_TRACE(i);
    auto &original = static_cast<MixedGenome &>(pop.individual(i));
    auto &read = static_cast<MixedGenome &>(back.individual(i));
    EXPECT_EQ(genesOf(*read.real_genome()), genesOf(*original.real_genome()));
    EXPECT_EQ(genesOf(*read.int_genome()), genesOf(*original.int_genome()));
    EXPECT_EQ(read.score(), original.score());
  }
}

// Whatever the input, reading ends; an individual counts only when its
// genome was read whole before the input ended.
TEST_F(PopulationEditingTest, ReadingEndsOnAnyInput) {
  struct Case {
    const char *name;
    std::string text;
    unsigned length;
    std::vector<Genes> genes;
  };
  // A length-2 genome reads two genes and then a score; a trailing newline after the last score is
  // what makes it count. With length 0 only scores are read, so "4 5 6\n" gives three empty
  // individuals but "4 5 6" only two. After a bad token such as x, the later good line is never
  // reached.
  const std::vector<Case> cases = {
      {"empty", "", 2, {}},
      {"blank", " \n\t ", 2, {}},
      {"one, with the score", "1 2 0\n", 2, {{1, 2}}},
      {"one, the input ending on its score", "1 2 0", 2, {}},
      {"two, the input ending on the second's score",
       "1 2 0\n3 4 5",
       2,
       {{1, 2}}},
      {"one, without its score", "1 2", 2, {}},
      {"truncated second", "1 2 0\n3", 2, {{1, 2}}},
      {"garbage after one", "1 2 0\n4 x 5 6\n7 8 0\n", 2, {{1, 2}}},
      {"garbage", "abc def", 2, {}},
      {"binary", std::string("\x01\xff\x00\x80 9", 7), 2, {}},
      {"no genes: each score is one", "4 5 6\n", 0, {{}, {}, {}}},
      {"no genes, the input ending on a score", "4 5 6", 0, {{}, {}}},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    std::istringstream in(c.text);
    GAPopulation pop;
    pop.read(in, ArrayGenome(c.length));
    EXPECT_EQ(genesOfPopulation(pop), c.genes);
    expectConsistentViews(pop);
  }
}

// A genome without a text form reads nothing; the loop must not spin on the
// same input.
TEST_F(PopulationEditingTest, ReadingStopsWhenTheGenomeConsumesNothing) {
  std::istringstream in("1 2 3");
  GAPopulation pop;
  // TestGenome reads nothing, so the population stays empty and exactly one error is reported
  // instead of a loop.
  pop.read(in, TestGenome());
  EXPECT_EQ(pop.size(), 0u);
  EXPECT_EQ(errors_.count(), 1);
}

class PopulationFileTest : public PopulationEditingTest {
protected:
  void SetUp() override {
    PopulationEditingTest::SetUp();
    // The directory is named after the running test so tests never share files. Removing it first
    // clears leftovers from an aborted run, and TearDown deletes it again.
    dir_ =
        std::filesystem::temp_directory_path() /
        ("zorvex_population_" +
         std::string(
             ::testing::UnitTest::GetInstance()->current_test_info()->name()));
    std::filesystem::remove_all(dir_);
    std::filesystem::create_directories(dir_);
  }
  void TearDown() override { std::filesystem::remove_all(dir_); }
  std::filesystem::path dir_;
};

TEST_F(PopulationFileTest, ConstructionFromAFile) {
  const std::string name = (dir_ / "pop.txt").string();
  {
    std::ofstream file(name);
    // Ends with a blank line, the same ending that write produces.
    file << "1 2 0.5\n3 4 1.5\n\n";
  }
  const ArrayGenome proto(2);
  GAPopulation pop(proto, name.c_str());
  EXPECT_EQ(genesOfPopulation(pop), (std::vector<Genes>{{1, 2}, {3, 4}}));
  // A population built from a file still gets the defaults: capacity 10, higher is better, linear
  // scaling and a roulette-wheel selector.
  EXPECT_EQ(pop.capacity(), 10u);
  EXPECT_EQ(pop.order(), higherIsBetter);
  EXPECT_STREQ(pop.scaling().className(), "GALinearScaling");
  EXPECT_STREQ(pop.selector().className(), "GARouletteWheelSelector");
  // The individuals come from the file: initialising keeps them.
  pop.initialize();
  EXPECT_EQ(genesOfPopulation(pop), (std::vector<Genes>{{1, 2}, {3, 4}}));
}

TEST_F(PopulationFileTest, AMissingFileIsReportedAndGivesAnEmptyPopulation) {
  const std::string name = (dir_ / "absent.txt").string();
  CerrCapture cerr;
  GAPopulation pop(ArrayGenome(2), name.c_str());
  EXPECT_EQ(pop.size(), 0u);
  // The message is compared byte for byte with what goes to std::cerr, while the structured report
  // through the error channel is checked separately.
  EXPECT_EQ(cerr.text(), "Could Not open file in GAPopulation('" + name + "'n");
  EXPECT_EQ(errors_.head(), "GAPopulation::GAPopulation:\n"
                            "  error reading from file: \n"
                            "  " +
                                name + "\n");
  // Still a working population.
  pop.add(new ArrayGenome(2));
  EXPECT_EQ(pop.size(), 1u);
}

} // namespace
