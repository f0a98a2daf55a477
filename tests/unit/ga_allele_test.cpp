/*
 * Tests GAAlleleSetCore, GAAlleleSet and GAAlleleSetArray, mostly for float genes, on the
 * EngineTest fixture, whose reports() gathers error reports and whose replayUnits and randomUnit
 * follow the random stream. A set is a handle on a reference-counted core: link shares one core,
 * assign copies into the shared core so every sharer sees the change, a copy gets its own core,
 * and read rewrites the core in place. Cases cover capacity growth in chunks of 10, one draw per
 * allele for each set type, indexed access, add and remove, equality, and text written and read
 * back, including recovery from bad text. They also check that an array keeps copies of its sets.
 */
#include "genome/GAAlleleSetArray.h"

#include "ga_test_support.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

namespace {

using gatest::EngineTest;
using Set = GAAlleleSet<float>;
using Core = GAAlleleSetCore<float>;
using Array = GAAlleleSetArray<float>;
// Short names for the two bound types.
constexpr int INCL = GAAllele::INCLUSIVE;
constexpr int EXCL = GAAllele::EXCLUSIVE;

// A bounded set's values are lower and upper; a discretized one adds its step as a third value.
std::vector<float> valuesOf(const Set &s) {
  std::vector<float> v;
  for (unsigned i = 0; i < s.size(); ++i)
    v.push_back(s.core()->value(i));
  return v;
}

// Weight defaults to 0, which the written text shows as "Weight 0".
Set enumerated(std::vector<float> values, float weight = 0.0f) {
  return Set(static_cast<unsigned>(values.size()), values.data(), weight);
}

// A failed write also fails the test, not just a wrong text.
std::string written(const Set &s) {
  std::ostringstream out;
  EXPECT_EQ(s.write(out), 0);
  return out.str();
}

class AlleleTest : public EngineTest {};

// Enumerated cores round storage up to the chunk of 10 (3 values give 10, 12 give 20), an empty
// core has none, bounded ones hold 2 values and discretized ones 3; a copy keeps the capacity but
// starts its own count at 1.
TEST_F(AlleleTest, CoreConstructorsSetTypeSizeAndCapacity) {
  const float twelve[12] = {};
  const float three[3] = {4, 5, 6};
  struct Case {
    const char *name;
    Core core;
    int type, lowerBound, upperBound;
    unsigned size, capacity;
  };
  Case cases[] = {
      {"empty", Core(), GAAllele::ENUMERATED, 0, 0, 0, 0},
      {"three values", Core(3, three, 1.0f), GAAllele::ENUMERATED, 0, 0, 3, 10},
      {"no values", Core(0, three, 1.0f), GAAllele::ENUMERATED, 0, 0, 0, 10},
      {"twelve values", Core(12, twelve, 1.0f), GAAllele::ENUMERATED, 0, 0, 12,
       20},
      {"bounded", Core(0.0f, 1.0f, INCL, EXCL, 2.0f), GAAllele::BOUNDED, INCL,
       EXCL, 2, 2},
      {"discretized", Core(1.0f, 5.0f, 1.0f, EXCL, INCL, 2.0f),
       GAAllele::DISCRETIZED, EXCL, INCL, 3, 3},
  };
  for (Case &c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(c.core.type(), c.type);
    EXPECT_EQ(c.core.lowerBoundType(), c.lowerBound);
    EXPECT_EQ(c.core.upperBoundType(), c.upperBound);
    EXPECT_EQ(c.core.size(), c.size);
    EXPECT_EQ(c.core.capacity(), c.capacity);
    EXPECT_EQ(c.core.chunkSize(), 10u);
    EXPECT_EQ(c.core.referenceCount(), 1);
    Core copy(c.core);
    EXPECT_EQ(copy.type(), c.type);
    EXPECT_EQ(copy.size(), c.size);
    EXPECT_EQ(copy.capacity(), c.capacity);
    EXPECT_EQ(copy.weight(), c.core.weight());
    EXPECT_EQ(copy.referenceCount(), 1);
    for (unsigned i = 0; i < c.size; ++i)
      EXPECT_EQ(copy.value(i), c.core.value(i));
  }
  EXPECT_EQ(cases[1].core.value(2), 6.0f);
  // Cores built outside a handle keep their first reference and report when
  // destroyed; that is covered below.
}

// A core made outside any handle still holds its first reference when destroyed, so it reports;
// cores released through handles do not.
TEST_F(AlleleTest, CoreDestroyedWithReferencesReports) {
  { Core core(0.0f, 1.0f, INCL, INCL, 1.0f); }
  EXPECT_EQ(reports(), std::vector<std::string>{
                           report("GAAlleleSetCore::destructor",
                                  "core deleted with references remaining.")});
  clearReports();
  {
    Set a(0.0f, 1.0f, INCL, INCL, 1.0f), b;
    b.link(a);
  }
  EXPECT_TRUE(reports().empty());
}

TEST_F(AlleleTest, CoreCopyGrowsByChunksAndKeepsTheCount) {
  std::vector<float> thirteen(13);
  for (int i = 0; i < 13; ++i)
    thirteen[i] = static_cast<float>(i);
  Set big = enumerated(thirteen, 4.0f);
  Set bounded(0.0f, 1.0f, INCL, EXCL, 1.0f), sharer;
  sharer.link(bounded);
  // The shared bounded core has room for 2; chunks of 10 are added until 13 values fit, so 12 is
  // too few and 22 is enough. The count stays 2 because the core is reused.
  bounded.assign(big);
  const Core *core = bounded.core();
  EXPECT_EQ(core->capacity(), 22u);
  EXPECT_EQ(core->size(), 13u);
  EXPECT_EQ(core->type(), GAAllele::ENUMERATED);
  EXPECT_EQ(core->lowerBoundType(), 0);
  EXPECT_EQ(core->weight(), 4.0f);
  EXPECT_EQ(core->referenceCount(), 2);
  EXPECT_EQ(valuesOf(sharer), thirteen);

  // Enough room already: the storage stays.
  Set small(1.0f, 2.0f, INCL, INCL, 1.0f);
  // Two values fit in 22, so the storage stays and only type and values change.
  bounded.assign(small);
  EXPECT_EQ(core->capacity(), 22u);
  EXPECT_EQ(valuesOf(sharer), (std::vector<float>{1.0f, 2.0f}));
  EXPECT_EQ(sharer.type(), GAAllele::BOUNDED);
}

TEST_F(AlleleTest, LinkUnlinkAndDestructionKeepCountsRight) {
  auto a = std::make_unique<Set>(0.0f, 10.0f, INCL, INCL, 1.0f);
  const Core *core = a->core();
  auto b = std::make_unique<Set>();
  auto c = std::make_unique<Set>(5.0f, 6.0f, INCL, INCL, 1.0f);
  Set keepsOld;
  keepsOld.link(*c);
  const Core *old = c->core();
  ASSERT_EQ(old->referenceCount(), 2);
  b->link(*a);
  // Linking moves b and c onto a's core; c's old core keeps only keepsOld's reference.
  c->link(*a);
  EXPECT_EQ(core->referenceCount(), 3);
  EXPECT_EQ(old->referenceCount(), 1);
  // Linking to oneself or to a set already sharing the core leaves the count unchanged.
  c->link(*c);
  b->link(*c);
  EXPECT_EQ(core->referenceCount(), 3);

  // The first holder may go first: the core lives on in the others.
  a.reset();
  b.reset();
  EXPECT_EQ(core->referenceCount(), 1);
  EXPECT_EQ(c->upper(), 10.0f);

  Set d;
  d.link(*c);
  // unlink gives d a copy of its own with equal values, and gives the shared reference back.
  d.unlink();
  EXPECT_NE(d.core(), core);
  EXPECT_EQ(d.core()->referenceCount(), 1);
  EXPECT_EQ(core->referenceCount(), 1);
  EXPECT_TRUE(d == *c);
  // A sole holder that unlinks keeps its core and its count of 1.
  d.unlink();
  EXPECT_EQ(d.core()->referenceCount(), 1);
  EXPECT_TRUE(reports().empty());
}

TEST_F(AlleleTest, AssignCopiesIntoTheSharedCore) {
  Set a(0.0f, 1.0f, INCL, INCL, 1.0f), sharer, empty;
  sharer.link(a);
  const Core *core = a.core();
  // a keeps its core pointer, so the sharer sees the new discretized limits and weight.
  a.assign(Set(2.0f, 8.0f, 0.5f, EXCL, EXCL, 3.0f));
  EXPECT_EQ(a.core(), core);
  EXPECT_EQ(sharer.type(), GAAllele::DISCRETIZED);
  EXPECT_EQ(sharer.lower(), 2.0f);
  EXPECT_EQ(sharer.upper(), 8.0f);
  EXPECT_EQ(sharer.weight(), 3.0f);

  // A set without a core gets a new one, equal to a but not shared.
  empty.assign(a);
  ASSERT_NE(empty.core(), nullptr);
  EXPECT_NE(empty.core(), core);
  EXPECT_TRUE(empty == a);
}

TEST_F(AlleleTest, CopiesOfASetHaveCoresOfTheirOwn) {
  Set a = enumerated({1.0f, 2.0f}, 0.5f);
  Set b(a);
  EXPECT_NE(b.core(), a.core());
  EXPECT_EQ(a.core()->referenceCount(), 1);
  b.add(3.0f);
  EXPECT_EQ(a.size(), 2u);
  Set none, alsoNone(none);
  EXPECT_EQ(alsoNone.core(), nullptr);
  // Moving hands the core over without touching its count.
  const Core *core = a.core();
  // A coreless set copies to a coreless set; a move hands the core over without touching its
  // count.
  Set moved(std::move(a));
  EXPECT_EQ(moved.core(), core);
  EXPECT_EQ(core->referenceCount(), 1);
}

TEST_F(AlleleTest, RandomAlleleReplaysTheDrawsOfEachType) {
  Set listed = enumerated({10.0f, 20.0f, 30.0f});
  Set bounded(0.0f, 10.0f, INCL, INCL, 1.0f);
  Set open(0.0f, 10.0f, EXCL, EXCL, 1.0f);
  Set discretized(1.0f, 5.0f, 1.0f, INCL, INCL, 1.0f);
  constexpr int kDraws = 40;
  const std::vector<double> u = replayUnits(11, 4 * kDraws);
  bool fractional = false;
  for (int i = 0; i < kDraws; ++i) {
    SCOPED_TRACE(i);
    const float values[] = {10.0f, 20.0f, 30.0f};
    // The enumerated draw is the value at index floor(u * 3), so u = 0.5 gives 20.
    EXPECT_EQ(listed.allele(), values[static_cast<int>(u[4 * i] * 3.0f)]);
    const float b = static_cast<float>(u[4 * i + 1] * 10.0f);
    EXPECT_EQ(bounded.allele(), b);
    EXPECT_LT(b, 10.0f);
    // Bound types play no part in the draw.
    EXPECT_EQ(open.allele(), static_cast<float>(u[4 * i + 2] * 10.0f));
    // Discretized draws are lower + u * (upper - lower), with no rounding to the step.
    const float d = 1.0f + static_cast<float>(u[4 * i + 3] * 4.0f);
    EXPECT_EQ(discretized.allele(), d);
    EXPECT_GE(d, 1.0f);
    EXPECT_LT(d, 5.0f);
    fractional = fractional || d != std::floor(d);
  }
  EXPECT_TRUE(fractional) << "discretized draws are not rounded to steps";
  // Exactly one draw per allele.
  const double next = randomUnit();
  // Four alleles per round use exactly 4 * kDraws units, so the next unit is the one after them.
  EXPECT_EQ(next, replayUnits(11, 4 * kDraws + 1).back());
}

// Sets read from text may hold a zero step or limits so far apart that
// their width overflows the gene type; their draws must still be genes of
// the set, one draw each.
TEST_F(AlleleTest, DegenerateRangesDrawInsideTheSet) {
  const float big = 3.0e38f;
  Set zeroStep(5.0f, 1.0f, 0.0f, INCL, INCL, 1.0f);
  Set equalZeroStep(2.0f, 2.0f, 0.0f, INCL, INCL, 1.0f);
  Set wideBounded(-big, big, INCL, INCL, 1.0f);
  Set wideDiscretized(-big, big, 1.0e37f, INCL, INCL, 1.0f);
  Set manySteps(0.0f, 1.0e30f, 1.0e-30f, INCL, INCL, 1.0f);
  const std::vector<double> u = replayUnits(5, 5);
  // A zero step gives the lower limit, yet still uses a draw, which is why wideBounded reads u[2].
  EXPECT_EQ(zeroStep.allele(), 5.0f);
  EXPECT_EQ(equalZeroStep.allele(), 2.0f);
  // The width is taken in double, since 2 * 3e38 does not fit in float.
  EXPECT_EQ(wideBounded.allele(),
            static_cast<float>(-static_cast<double>(big) + u[2] * 2.0 * big));
  const float d = wideDiscretized.allele();
  EXPECT_TRUE(std::isfinite(d));
  EXPECT_GE(d, -big);
  EXPECT_LE(d, big);
  // With 1e30 / 1e-30 steps, the draw is u * 1e30.
  EXPECT_EQ(manySteps.allele(), static_cast<float>(u[4] * 1.0e30));
  // Exactly one draw per allele.
  const double next = randomUnit();
  // Five sets, five units; the next unit is the sixth.
  EXPECT_EQ(next, replayUnits(5, 6).back());
}

TEST_F(AlleleTest, IntegerSetsDrawWholeStepsWithoutOverflow) {
  using IntSet = GAAlleleSet<int>;
  const int most = std::numeric_limits<int>::max();
  const int least = std::numeric_limits<int>::min();
  IntSet zeroStep(5, 1, 0, INCL, INCL, 1.0f);
  IntSet wideBounded(least, most, INCL, INCL, 1.0f);
  IntSet wideDiscretized(least, most, 2, INCL, INCL, 1.0f);
  IntSet discretized(1, 9, 2, INCL, INCL, 1.0f);
  const std::vector<double> u = replayUnits(8, 4);
  EXPECT_EQ(zeroStep.allele(), 5);
  // Computed in double because max - min overflows int.
  const double width = static_cast<double>(most) - least;
  EXPECT_EQ(wideBounded.allele(),
            static_cast<int>(least + std::trunc(u[1] * width)));
  const int d = wideDiscretized.allele();
  // The draw stays on a whole step from least.
  EXPECT_EQ((static_cast<long long>(d) - least) % 2, 0);
  EXPECT_EQ(d, static_cast<int>(least + 2.0 * std::trunc(u[2] * width / 2.0)));
  // With u = 0.6, it gives 1 + 2 * 2 = 5.
  EXPECT_EQ(discretized.allele(), 1 + 2 * static_cast<int>(u[3] * 4));
}

TEST_F(AlleleTest, EmptyOrCorelessSetsAnswerZero) {
  // Coreless and empty sets answer 0 for every query without any report; a one-value enumerated
  // set has no upper value and answers 0 too.
  Set none, empty = enumerated({});
  randomSeed(3);
  EXPECT_EQ(none.allele(), 0.0f);
  EXPECT_EQ(none.allele(4u), 0.0f);
  EXPECT_EQ(none.lower(), 0.0f);
  EXPECT_EQ(empty.allele(), 0.0f);
  EXPECT_EQ(empty.allele(4u), 0.0f);
  EXPECT_EQ(enumerated({7.0f}).upper(), 0.0f);
  EXPECT_TRUE(reports().empty());
}

TEST_F(AlleleTest, IndexedAllele) {
  Set listed = enumerated({10.0f, 20.0f, 30.0f});
  // The index wraps modulo the size: 7 % 3 = 1 gives 20.
  EXPECT_EQ(listed.allele(7u), 20.0f);
  EXPECT_EQ(listed.allele(2u), 30.0f);
  EXPECT_TRUE(reports().empty());

  // Indexing a bounded or discretized set reports an error and gives the lower limit.
  EXPECT_EQ(Set(2.0f, 10.0f, INCL, INCL, 1.0f).allele(0u), 2.0f);
  EXPECT_EQ(Set(1.0f, 5.0f, 1.0f, INCL, INCL, 1.0f).allele(3u), 1.0f);
  EXPECT_EQ(reports(), (std::vector<std::string>{
                           report("GAAlleleSet::allele(unsigned int)",
                                  "cannot index an allele in a bounded, "
                                  "non-discretized set of alleles"),
                           report("GAAlleleSet::allele(unsigned int)",
                                  "this method has not been defined.")}));
}

TEST_F(AlleleTest, AddAndRemoveWorkOnEnumeratedSetsOnly) {
  Set bounded(0.0f, 1.0f, INCL, INCL, 1.0f);
  // add and remove return 1 on sets that are not enumerated and change nothing.
  EXPECT_EQ(bounded.add(3.0f), 1);
  EXPECT_EQ(bounded.remove(0.0f), 1);
  EXPECT_EQ(bounded.remove(0u), 1);
  EXPECT_EQ(valuesOf(bounded), (std::vector<float>{0.0f, 1.0f}));

  Set s, sharer;
  // Adding to a coreless set creates an enumerated core, which the sharer linked next then sees
  // grow to capacity 20 at 11 values.
  EXPECT_EQ(s.add(1.0f), 0);
  ASSERT_NE(s.core(), nullptr);
  sharer.link(s);
  for (int i = 2; i <= 11; ++i)
    EXPECT_EQ(s.add(static_cast<float>(i % 3)), 0);
  EXPECT_EQ(s.core()->capacity(), 20u);
  EXPECT_EQ(valuesOf(sharer),
            (std::vector<float>{1, 2, 0, 1, 2, 0, 1, 2, 0, 1, 2}));
  // Removal by value takes the first match: the first 2 goes, then index 1 (the 0 after it), and
  // index 9 of the nine left fails with 1.
  EXPECT_EQ(s.remove(2.0f), 0);
  EXPECT_EQ(s.remove(9.0f), 0);
  EXPECT_EQ(s.remove(1u), 0);
  EXPECT_EQ(s.remove(9u), 1);
  EXPECT_EQ(valuesOf(sharer), (std::vector<float>{1, 1, 2, 0, 1, 2, 0, 1, 2}));
}

TEST_F(AlleleTest, EqualityComparesCoresThenValues) {
  Set a = enumerated({0.0f, 10.0f}, 1.0f), shared, none, none2;
  shared.link(a);
  struct Case {
    const char *name;
    const Set &left;
    Set right;
    bool equal;
  };
  // Only the values count, not type or weight; order, size and having a core do.
  const Case cases[] = {
      {"same values, other type and weight", a,
       Set(0.0f, 10.0f, EXCL, EXCL, 7.0f), true},
      {"other order", a, enumerated({10.0f, 0.0f}), false},
      {"other size", a, enumerated({0.0f, 10.0f, 0.0f}), false},
      {"one without core", a, Set(), false},
      {"both without core", none, Set(), true},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(c.left == c.right, c.equal);
    EXPECT_EQ(c.left != c.right, !c.equal);
  }
  EXPECT_TRUE(a == shared);
}

TEST_F(AlleleTest, WriteTexts) {
  // "Weight w", a tab, then the type line and the values, using the stream's default six-digit
  // format (1.23457e+06); a coreless set writes nothing.
  EXPECT_EQ(written(enumerated({1.0f, 2.0f}, 0.5f)),
            "Weight 0.5 \tENUMERATED 2\n1 2 \n");
  EXPECT_EQ(written(enumerated({}, 0.0f)), "Weight 0 \tENUMERATED 0\n\n");
  EXPECT_EQ(written(Set(0.0f, 10.0f, INCL, EXCL, 1.0f)),
            "Weight 1 \tBOUNDED INCL EXCL\n0 10\n");
  EXPECT_EQ(written(Set(1e-7f, 1234567.0f, EXCL, INCL, 0.25f)),
            "Weight 0.25 \tBOUNDED EXCL INCL\n1e-07 1.23457e+06\n");
  EXPECT_EQ(written(Set(1.0f, 5.0f, 1.0f, INCL, INCL, 2.0f)),
            "Weight 2 \tDISCRETIZED INCL INCL\n1 5 1\n");
  EXPECT_EQ(written(Set()), "");
}

TEST_F(AlleleTest, ReadAcceptsTheThreeForms) {
  struct Case {
    const char *text;
    int result;
    int type, lowerBound, upperBound;
    std::vector<float> values;
    unsigned capacity;
  };
  // A bound word other than INCL reads as EXCL ("incl" here). A result of 1 with all values read
  // means the stream ended before a newline, and text after the values is left unread.
  const Case cases[] = {
      {"BOUNDED EXCL INCL 2 4\n", 0, GAAllele::BOUNDED, EXCL, INCL, {2, 4}, 2},
      {"BOUNDED EXCL INCL 2 4", 1, GAAllele::BOUNDED, EXCL, INCL, {2, 4}, 2},
      {"  BOUNDED incl INCL\n-1.5 3e2 more",
       0,
       GAAllele::BOUNDED,
       EXCL,
       INCL,
       {-1.5f, 300},
       2},
      {"DISCRETIZED INCL EXCL 1 5 0.5\n",
       0,
       GAAllele::DISCRETIZED,
       INCL,
       EXCL,
       {1, 5, 0.5f},
       3},
      {"ENUMERATED 3 7 8 9\n",
       0,
       GAAllele::ENUMERATED,
       INCL,
       INCL,
       {7, 8, 9},
       10},
      {"ENUMERATED 3 7 8 9",
       1,
       GAAllele::ENUMERATED,
       INCL,
       INCL,
       {7, 8, 9},
       10},
      {"ENUMERATED 10 0 1 2 3 4 5 6 7 8 9\n",
       0,
       GAAllele::ENUMERATED,
       INCL,
       INCL,
       {0, 1, 2, 3, 4, 5, 6, 7, 8, 9},
       20},
      {"ENUMERATED 0\n", 0, GAAllele::ENUMERATED, INCL, INCL, {}, 10},
      // Input that ends early in storage that fits keeps the announced size:
      // the values read, then the old ones.
      {"ENUMERATED 3 7 8", 1, GAAllele::ENUMERATED, INCL, INCL, {7, 8, 3}, 10},
      {"ENUMERATED 3 7 x 9\n",
       1,
       GAAllele::ENUMERATED,
       INCL,
       INCL,
       {7, 2, 3},
       10},
      {"ENUMERATED", 1, GAAllele::ENUMERATED, INCL, INCL, {1, 2, 3}, 10},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.text);
    // Starts enumerated in storage for 10, weight 6; read never changes the weight.
    Set s = enumerated({1.0f, 2.0f, 3.0f}, 6.0f), sharer;
    // read changes the core in place, so the sharer sees the result.
    sharer.link(s);
    std::istringstream in(c.text);
    EXPECT_EQ(s.read(in), c.result);
    EXPECT_EQ(sharer.type(), c.type);
    if (c.type != GAAllele::ENUMERATED) {
      EXPECT_EQ(sharer.core()->lowerBoundType(), c.lowerBound);
      EXPECT_EQ(sharer.core()->upperBoundType(), c.upperBound);
    }
    EXPECT_EQ(valuesOf(sharer), c.values);
    EXPECT_EQ(sharer.core()->capacity(), c.capacity);
    EXPECT_EQ(sharer.weight(), 6.0f);
  }
  EXPECT_TRUE(reports().empty());
}

TEST_F(AlleleTest, ReadGrowsStorageForLongListsAndSurvivesBogusCounts) {
  Set s(0.0f, 1.0f, INCL, INCL, 1.0f);
  std::string text = "ENUMERATED 25";
  for (int i = 0; i < 25; ++i)
    text += " " + std::to_string(i);
  std::istringstream in(text + "\n");
  // 25 values grow the bounded core's capacity 2 by chunks to 32.
  EXPECT_EQ(s.read(in), 0);
  EXPECT_EQ(s.size(), 25u);
  EXPECT_EQ(s.core()->capacity(), 32u);
  EXPECT_EQ(s.allele(24u), 24.0f);

  for (const char *bogus :
       {"ENUMERATED 4294967295 1 2\n", "ENUMERATED -1 5\n"}) {
    SCOPED_TRACE(bogus);
    std::istringstream huge(bogus);
    // A count that cannot be honoured fails with 1 without growing the storage beyond what it had.
    EXPECT_EQ(s.read(huge), 1);
    EXPECT_LE(s.size(), 2u);
    EXPECT_LE(s.core()->capacity(), 32u);
  }
}

TEST_F(AlleleTest, FailedEnumeratedReadKeepsOldValuesOnlyWhereStorageFits) {
  struct Case {
    const char *text;
    std::vector<float> values;
    unsigned capacity;
  };
  // The set starts as 1, 2, 3 in storage for 10 values (the rest zero).
  const Case cases[] = {
      {"ENUMERATED 6 7 8", {7, 8, 3, 0, 0, 0}, 10},
      {"ENUMERATED 9 7 x", {7, 2, 3, 0, 0, 0, 0, 0, 0}, 10},
      // 10 values need new storage: the old values go, only the ones read
      // are left.
      {"ENUMERATED 10 7 8", {7, 8}, 10},
      {"ENUMERATED 12 7 x", {7}, 10},
      {"ENUMERATED 40 1 2 3 4 5 6 7 8 9 10 11",
       {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11},
       20},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.text);
    Set s = enumerated({1.0f, 2.0f, 3.0f}), sharer;
    sharer.link(s);
    std::istringstream in(c.text);
    EXPECT_EQ(s.read(in), 1);
    EXPECT_EQ(sharer.size(), c.values.size());
    EXPECT_EQ(valuesOf(sharer), c.values);
    EXPECT_EQ(sharer.core()->capacity(), c.capacity);
    for (unsigned i = 0; i < c.values.size(); ++i)
      EXPECT_EQ(sharer.allele(i), c.values[i]);
  }
  EXPECT_TRUE(reports().empty());
}

TEST_F(AlleleTest, ReadRejectsOtherWords) {
  for (const char *text :
       {"RANGE 1 2\n", "Weight 1 \tBOUNDED INCL INCL\n0 10\n"}) {
    SCOPED_TRACE(text);
    clearReports();
    Set s(0.0f, 10.0f, INCL, INCL, 1.0f);
    std::istringstream in(text);
    // An unknown type word, including a leading Weight line, fails the stream, leaves the set as
    // it was and reports once.
    EXPECT_EQ(s.read(in), 1);
    EXPECT_TRUE(in.fail());
    EXPECT_EQ(s.type(), GAAllele::BOUNDED);
    EXPECT_EQ(valuesOf(s), (std::vector<float>{0.0f, 10.0f}));
    EXPECT_EQ(reports(),
              std::vector<std::string>{
                  report("GAAlleleSet::read", "unrecognized allele set type.") +
                  "  Expected ENUMERATED, BOUNDED, or DISCRETIZED\n"});
  }
  // A set without core stays without one.
  Set none;
  std::istringstream in("RANGE 1 2\n");
  EXPECT_EQ(none.read(in), 1);
  EXPECT_EQ(none.core(), nullptr);
  EXPECT_TRUE(none == Set());
}

TEST_F(AlleleTest, ReadFromAnEndedStreamChangesNothing) {
  Set s(0.0f, 10.0f, INCL, INCL, 1.0f);
  std::istringstream ended("");
  ended.get();
  // A stream that is already ended or failed returns 1 with no change and no report.
  EXPECT_EQ(s.read(ended), 1);
  std::istringstream failed("BOUNDED INCL INCL 1 2\n");
  failed.setstate(std::ios::failbit);
  EXPECT_EQ(s.read(failed), 1);
  EXPECT_EQ(valuesOf(s), (std::vector<float>{0.0f, 10.0f}));
  EXPECT_TRUE(reports().empty());

  // A set without core reads into a new one.
  Set none;
  std::istringstream in("BOUNDED INCL INCL 1 2\n");
  // A coreless set reads into a new core.
  EXPECT_EQ(none.read(in), 0);
  EXPECT_EQ(none.upper(), 2.0f);
}

TEST_F(AlleleTest, WrittenTextReadsBackAfterItsWeight) {
  const Set sets[] = {enumerated({1.5f, -2.0f, 1e-7f}, 0.5f),
                      Set(0.0f, 10.0f, EXCL, INCL, 1.0f),
                      Set(1.0f, 5.0f, 1.0f, INCL, EXCL, 2.0f)};
  for (const Set &original : sets) {
    std::istringstream in(written(original));
    std::string weightWord;
    float weight = 0.0f;
    in >> weightWord >> weight;
    Set copy = enumerated({}, 0.0f);
    EXPECT_EQ(copy.read(in), 0);
    EXPECT_TRUE(copy == original);
    EXPECT_EQ(copy.type(), original.type());
    EXPECT_EQ(copy.core()->lowerBoundType(), original.core()->lowerBoundType());
    EXPECT_EQ(copy.core()->upperBoundType(), original.core()->upperBoundType());
    EXPECT_EQ(weight, original.weight());
  }
}

TEST_F(AlleleTest, ArrayGrowsByChunksAndOwnsCopies) {
  Array empty;
  EXPECT_EQ(empty.size(), 0u);
  EXPECT_EQ(empty.capacity(), 0u);

  Set outside(0.0f, 1.0f, INCL, INCL, 1.0f);
  Array array(outside);
  EXPECT_EQ(array.size(), 1u);
  EXPECT_EQ(array.capacity(), 10u);
  // The array keeps a copy with its own core; the outside set's count stays 1.
  EXPECT_NE(array.set(0).core(), outside.core());
  EXPECT_EQ(outside.core()->referenceCount(), 1);

  const float listed[] = {3.0f, 4.0f};
  EXPECT_EQ(array.add(2, listed, 1.0f), 0);
  EXPECT_EQ(array.add(0.0f, 2.0f, INCL, EXCL, 1.0f), 0);
  EXPECT_EQ(array.add(1.0f, 5.0f, 1.0f, INCL, INCL, 1.0f), 0);
  for (int i = 4; i < 10; ++i)
    EXPECT_EQ(array.add(outside), 0);
  EXPECT_EQ(array.capacity(), 10u);
  const Set *first = &array.set(0);
  EXPECT_EQ(array.add(outside), 0);
  EXPECT_EQ(array.size(), 11u);
  // The eleventh set grows capacity from 10 to 20, and the first set keeps its address.
  EXPECT_EQ(array.capacity(), 20u);
  EXPECT_EQ(&array.set(0), first);
  EXPECT_EQ(array.set(1).type(), GAAllele::ENUMERATED);
  EXPECT_EQ(array.set(2).type(), GAAllele::BOUNDED);
  EXPECT_EQ(array.set(3).type(), GAAllele::DISCRETIZED);

  // Index 11 is out of range for 11 sets, so remove returns 1; removing index 1 shifts the later
  // sets down but does not shrink the capacity.
  EXPECT_EQ(array.remove(11), 1);
  EXPECT_EQ(array.remove(1), 0);
  EXPECT_EQ(array.size(), 10u);
  EXPECT_EQ(array.set(1).type(), GAAllele::BOUNDED);
  EXPECT_EQ(array.capacity(), 20u);

  Array copy(array);
  EXPECT_EQ(copy.size(), 10u);
  EXPECT_EQ(copy.capacity(), 20u);
  for (unsigned i = 0; i < copy.size(); ++i) {
    // A copied array holds equal sets on cores of its own.
    EXPECT_NE(copy.set(i).core(), array.set(i).core());
    EXPECT_TRUE(copy.set(i) == array.set(i));
  }
}

TEST_F(AlleleTest, ArrayAssignmentReplacesItsSets) {
  Array source;
  for (int i = 0; i < 11; ++i)
    source.add(static_cast<float>(i), 20.0f, INCL, INCL, 1.0f);
  Array target(Set(5.0f, 6.0f, INCL, INCL, 1.0f));
  Set holder;
  holder.link(target.set(0));
  ASSERT_EQ(holder.core()->referenceCount(), 2);
  // The old sets go: holder is left as the only user of its core, and the copies get cores of
  // their own.
  target = source;
  EXPECT_EQ(holder.core()->referenceCount(), 1);
  EXPECT_EQ(target.size(), 11u);
  EXPECT_EQ(target.capacity(), 20u);
  EXPECT_EQ(target.set(10).lower(), 10.0f);
  EXPECT_NE(target.set(10).core(), source.set(10).core());
  // Self-assignment leaves the sets in place.
  target = target;
  EXPECT_EQ(target.size(), 11u);
}

TEST_F(AlleleTest, ArrayWritesEachSetUnderItsIndex) {
  Array array;
  array.add(0.0f, 10.0f, INCL, INCL, 1.0f);
  array.add(1.0f, 5.0f, 1.0f, INCL, INCL, 2.0f);
  std::ostringstream out;
  EXPECT_EQ(array.write(out), 0);
  // Each set is written under "aset[i]:" and followed by a blank line.
  EXPECT_EQ(out.str(), "aset[0]:\n"
                       "Weight 1 \tBOUNDED INCL INCL\n"
                       "0 10\n"
                       "\n"
                       "aset[1]:\n"
                       "Weight 2 \tDISCRETIZED INCL INCL\n"
                       "1 5 1\n"
                       "\n");
}

} // namespace
