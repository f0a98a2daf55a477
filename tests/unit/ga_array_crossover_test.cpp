/*
 * Tests the one-dimensional array crossover operators (two-point, uniform, even-odd, partial match
 * and order) on float genomes. Each test first seeds the engine's random stream through the
 * fixture. It replays the same seed to learn the unit draws and bits the operator will take,
 * builds the expected children from those draws with the small gene helpers, then runs the
 * operator. Afterwards it checks the returned child count, the genes, the evaluated flag, resize
 * bounds and engine reports. `expectConsumed` must come after the operator and `replay` or
 * `seedFor` before it, so that the count of draws taken is checked too.
 */
#include "genome/GA1DArrayAlleleGenome.h"
#include "genome/GA1DArrayCrossovers.h"
#include "genome/GA1DArrayGenome.h"

#include "ga_test_support.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <set>
#include <string>
#include <utility>
#include <vector>

namespace {

using gatest::EngineTest;
using Genome = GA1DArrayGenome<float>;
using AlleleGenome = GA1DArrayAlleleGenome<float>;
using Genes = std::vector<float>;

// Report texts compared word for word with what refusing operators emit: this one under the
// two-point heading, kSameLength under the partial match and order headings.
const char *kSameDimensions =
    "parents and children must have the same dimensions";
const char *kSameLength = "parents must be the same length";

// Builds a genome whose length is the vector's size, so it is fixed; later tests read
// resizeBehaviour() of such a genome back as -1.
std::unique_ptr<Genome> genome(const Genes &values) {
  auto g = std::make_unique<Genome>(static_cast<unsigned>(values.size()));
  for (unsigned i = 0; i < values.size(); ++i)
    g->gene(i, values[i]);
  return g;
}

// Same genes as genome(), then resize bounds; the tests read resizeBehaviour() back as the
// maximum, for example 20 for bounds 0..20.
std::unique_ptr<Genome> resizable(const Genes &values, unsigned minimum,
                                  unsigned maximum) {
  auto g = genome(values);
  g->resizeBehaviour(minimum, maximum);
  return g;
}

// Reads through length(), so a child the operator resized is compared at its new length.
Genes genesOf(const Genome &g) {
  Genes v;
  for (int i = 0; i < g.length(); ++i)
    v.push_back(g.gene(static_cast<unsigned>(i)));
  return v;
}

// Genes of a with the positions [begin, end) taken from b.
Genes withWindow(const Genes &a, const Genes &b, unsigned begin, unsigned end) {
  Genes v = a;
  // With a {1,2,3,4,5}, b {10,20,30,40,50}, begin 1 and end 3 this gives {1,20,30,4,5}.
  std::copy(b.begin() + begin, b.begin() + end, v.begin() + begin);
  return v;
}

// own[0, ownBegin), other[otherBegin, otherEnd), own[ownEnd, end).
Genes segments(const Genes &own, std::pair<unsigned, unsigned> ownWindow,
               const Genes &other, std::pair<unsigned, unsigned> otherWindow) {
  // With own {1,2,3,4} and window {1,3}, other {10,20,30,40,50,60} and window {2,5}, this gives
  // {1,30,40,50,4}: five genes, so the child's length follows both windows.
  Genes v(own.begin(), own.begin() + ownWindow.first);
  v.insert(v.end(), other.begin() + otherWindow.first,
           other.begin() + otherWindow.second);
  v.insert(v.end(), own.begin() + ownWindow.second, own.end());
  return v;
}

// child's genes with the first ones overwritten by genes, cut to the child.
Genes overwritten(Genes child, const Genes &genes) {
  // The child keeps its own length: a child {7,7} with no genes stays {7,7}, and a child of 5
  // given 8 genes takes only the first 5.
  std::copy(genes.begin(), genes.begin() + std::min(genes.size(), child.size()),
            child.begin());
  return child;
}

// Scales each draw by length + 1 as a float and truncates, then orders the pair; the window is
// [first, second). For length 5 with draws 0.7 and 0.2: n is 6, the raw sites are 4 and 1, and the
// window is [1, 4).
std::pair<unsigned, unsigned> sitesOf(double u1, double u2, unsigned length) {
  const auto n = static_cast<float>(length + 1);
  const auto a = static_cast<unsigned>(u1 * n);
  const auto b = static_cast<unsigned>(u2 * n);
  return {std::min(a, b), std::max(a, b)};
}

// Both rows are permutations of 1..6, the input that partial match and order crossover are built
// for.
const Genes kMom{1, 2, 3, 4, 5, 6};
const Genes kDad{3, 6, 1, 5, 2, 4};

// Seeds whose bit streams do not start with a long run of equal bits, so
// that one bit too many or too few shows in the bits that follow.
std::uint32_t mixedSeed(int k) {
  // Consecutive k differ by 7919, so each k gives another seed.
  return 0x2D5A7u + 7919u * static_cast<std::uint32_t>(k);
}

// Fixture that records, per seed, the unit draws and bits the engine will produce, so that
// expected children can be built from the same numbers the operator sees.
class ArrayCrossoverTest : public EngineTest {
protected:
  // Seeds the stream and records the draws the operator should make: units
  // unit draws and bits bits, with room to look past them.
  void replay(std::uint32_t seed, int units, int bits) {
    // One unit more and 16 bits more than the operator should take are kept, so expectConsumed can
    // compare the draws that come next.
    bits_ = replayBits(seed, bits + 16);
    units_ = replayUnits(seed, units + 1);
  }
  double unit(int i) const { return units_[static_cast<unsigned>(i)]; }
  int bit(int i) const { return bits_[static_cast<unsigned>(i)]; }

  // Since replay the operator took exactly units unit draws and bits bits.
  void expectConsumed(int units, int bits) {
    // This matches only if the stream has advanced by exactly units draws since replay.
    EXPECT_EQ(randomUnit(), unit(units)) << "unit draws";
    std::vector<int> next, expected;
    // Sixteen following bits are compared rather than one, so that one bit too many or too few
    // shows even when neighbouring bits are equal.
    for (int i = 0; i < 16; ++i) {
      next.push_back(randomBit());
      expected.push_back(bit(bits + i));
    }
    EXPECT_EQ(next, expected) << "bits";
  }

  // The first seed whose first two unit draws give the raw sites first and
  // second over a row of the given length, and whose first bit is the one
  // asked for (any bit for -1). The stream is left seeded with it.
  std::uint32_t seedFor(unsigned length, unsigned first, unsigned second,
                        int firstBit = -1) {
    // Same float scaling and truncation as sitesOf, so a seed found here yields the raw sites the
    // tests name.
    const auto n = static_cast<float>(length + 1);
    for (int k = 0; k < 100000; ++k) {
      const std::uint32_t seed = mixedSeed(k);
      // Reset before each seed so that every candidate's draws start from the stream's beginning.
      randomReset();
      randomSeed(seed);
      const auto a = static_cast<unsigned>(randomUnit() * n);
      const auto b = static_cast<unsigned>(randomUnit() * n);
      if (a != first || b != second ||
          (firstBit >= 0 && randomBit() != firstBit))
        continue;
      // The candidate's draws were already taken, so replay seeds the stream again and records two
      // units and one bit for expectConsumed.
      replay(seed, 2, 1);
      return seed;
    }
    // The test is marked failed but goes on, with the stream left as the last candidate drew it.
    ADD_FAILURE() << "no seed gives the sites " << first << ", " << second;
    return 0;
  }

private:
  // Recorded unit draws; index i is the i-th draw after seeding.
  std::vector<double> units_;
  // Recorded bits; index i is the i-th bit after seeding.
  std::vector<int> bits_;
};

// Equal-length fixed children each swap in the other parent's window, using two unit draws and no
// bits.
TEST_F(ArrayCrossoverTest, TwoPointCrossoverOfFixedChildrenSwapsOneWindow) {
  const Genes mom{1, 2, 3, 4, 5}, dad{10, 20, 30, 40, 50};
  std::set<std::pair<unsigned, unsigned>> windows;
  bool reordered = false;
  for (int k = 0; k < 40; ++k) {
    SCOPED_TRACE(k);
    replay(mixedSeed(k), 2, 0);
    const auto w = sitesOf(unit(0), unit(1), 5);
    // The raw first site is unit(0) times 6, truncated; when it differs from w.first, the first
    // draw gave the larger site, so the operator's ordering of the pair is exercised.
    reordered = reordered || static_cast<unsigned>(unit(0) * 6.0f) != w.first;
    windows.insert(w);
    auto m = genome(mom), d = genome(dad);
    auto sis = genome(Genes(5, 0.0f)), bro = genome(Genes(5, 0.0f));
    // A set score followed by evaluated() of 0 shows that the operator marked the children for
    // re-evaluation.
    sis->score(1.0f);
    bro->score(1.0f);
    EXPECT_EQ(twoPointCrossover<float>(*m, *d, sis.get(), bro.get()), 2);
    EXPECT_EQ(genesOf(*sis), withWindow(mom, dad, w.first, w.second));
    EXPECT_EQ(genesOf(*bro), withWindow(dad, mom, w.first, w.second));
    EXPECT_EQ(sis->evaluated(), 0);
    EXPECT_EQ(bro->evaluated(), 0);
    EXPECT_EQ(sis->resizeBehaviour(), -1);
    expectConsumed(2, 0);
  }
  EXPECT_TRUE(reordered) << "a first site above the second occurs";
  // More than 8 distinct windows over 40 seeds shows that the draws really move the sites.
  EXPECT_GT(windows.size(), 8u);
  EXPECT_TRUE(reports().empty());
}

TEST_F(ArrayCrossoverTest, TwoPointCrossoverResizesResizableChildren) {
  const Genes mom{1, 2, 3, 4}, dad{10, 20, 30, 40, 50, 60};
  bool lengthsDiffer = false, clamped = false;
  for (int k = 0; k < 40; ++k) {
    SCOPED_TRACE(k);
    // Four unit draws: each parent gets its own window over its own length.
    replay(mixedSeed(k), 4, 0);
    // mom's two sites first, then dad's.
    const auto mw = sitesOf(unit(0), unit(1), 4);
    const auto dw = sitesOf(unit(2), unit(3), 6);
    const Genes sisGenes = segments(mom, mw, dad, dw);
    const Genes broGenes = segments(dad, dw, mom, mw);
    // Expected lengths are cut into each child's bounds. For example, dad's window [0,6) with
    // mom's empty window [2,2) leaves bro no genes, so bro is raised to 2 and stays {7,7}; eight
    // genes would be cut to 5.
    const auto sisLength = std::clamp<std::size_t>(sisGenes.size(), 0, 20);
    const auto broLength = std::clamp<std::size_t>(broGenes.size(), 2, 5);
    auto m = genome(mom), d = genome(dad);
    auto sis = resizable({7, 7, 7, 7}, 0, 20),
         bro = resizable({7, 7, 7, 7}, 2, 5);
    // Positions the child gains beyond its 4 genes are expected as 0 before the crossed genes are
    // laid over them.
    Genes sisStart{7, 7, 7, 7}, broStart{7, 7, 7, 7};
    sisStart.resize(sisLength, 0.0f);
    broStart.resize(broLength, 0.0f);
    EXPECT_EQ(twoPointCrossover<float>(*m, *d, sis.get(), bro.get()), 2);
    EXPECT_EQ(genesOf(*sis), overwritten(sisStart, sisGenes));
    EXPECT_EQ(genesOf(*bro), overwritten(broStart, broGenes));
    EXPECT_EQ(sis->resizeBehaviour(), 20);
    EXPECT_EQ(bro->resizeBehaviour(), 5);
    expectConsumed(4, 0);
    lengthsDiffer = lengthsDiffer || sisLength != broLength;
    // Records that bro's bounds cut or padded the crossed row at least once, so the clamping
    // branch is exercised.
    clamped = clamped || broLength != broGenes.size();
  }
  EXPECT_TRUE(lengthsDiffer);
  EXPECT_TRUE(clamped);
}

TEST_F(ArrayCrossoverTest, TwoPointCrossoverOfOneChildLetsABitChooseTheOuter) {
  const Genes mom{1, 2, 3, 4, 5}, dad{10, 20, 30, 40, 50};
  const Genes longDad{10, 20, 30, 40, 50, 60, 70};
  std::set<int> bitsSeen;
  for (int k = 0; k < 24; ++k) {
    for (bool asBro : {false, true}) {
      for (bool fixed : {true, false}) {
        SCOPED_TRACE(testing::Message() << k << (asBro ? " bro" : " sis")
                                        << (fixed ? " fixed" : " resizable"));
        // A fixed child uses one window over the common length (two draws); a resizable one uses a
        // window per parent (four draws).
        const int units = fixed ? 2 : 4;
        replay(mixedSeed(k), units, 1);
        Genes expected;
        std::unique_ptr<Genome> child;
        const Genes &father = fixed ? dad : longDad;
        if (fixed) {
          const auto w = sitesOf(unit(0), unit(1), 5);
          // Bit 1 keeps mom outside and dad's window inside, which is the sis layout; bit 0 builds
          // the bro layout.
          expected = bit(0) ? withWindow(mom, dad, w.first, w.second)
                            : withWindow(dad, mom, w.first, w.second);
          child = genome(Genes(5, 0.0f));
        } else {
          const auto mw = sitesOf(unit(0), unit(1), 5);
          const auto dw = sitesOf(unit(2), unit(3), 7);
          // The child is resized to the layout it takes.
          expected = bit(0) ? segments(mom, mw, longDad, dw)
                            : segments(longDad, dw, mom, mw);
          // Starts at length 1 with room up to 20, so any crossed layout over 5 and 7 genes fits
          // without clamping.
          child = resizable({0}, 0, 20);
        }
        child->score(1.0f);
        auto m = genome(mom), d = genome(father);
        // Whichever slot the lone child is in, the count returned is 1 and one bit is drawn after
        // the sites.
        EXPECT_EQ(twoPointCrossover<float>(*m, *d,
                                           asBro ? nullptr : child.get(),
                                           asBro ? child.get() : nullptr),
                  1);
        EXPECT_EQ(genesOf(*child), expected);
        EXPECT_EQ(child->evaluated(), 0);
        expectConsumed(units, 1);
        bitsSeen.insert(bit(0));
      }
    }
  }
  // Over 24 seeds both bit values occur, so both layouts were checked.
  EXPECT_EQ(bitsSeen.size(), 2u);
  EXPECT_TRUE(reports().empty());
}

TEST_F(ArrayCrossoverTest, TwoPointCrossoverRefusesMismatchedChildren) {
  struct Case {
    const char *name;
    int sisLength, broLength; // 0: no such child
    bool sisResizable, broResizable;
    const char *message; // nullptr: refused without a report
  };
  // Fixed children must match the parents' length, and a fixed child paired with a resizable one
  // is refused without a report.
  const Case cases[] = {
      {"fixed sis too short", 3, 5, false, false, kSameDimensions},
      {"fixed bro too long", 5, 6, false, false, kSameDimensions},
      {"fixed and resizable", 5, 5, false, true, nullptr},
      {"resizable and fixed", 5, 5, true, false, nullptr},
      {"one fixed child too short", 3, 0, false, false, kSameDimensions},
      {"one fixed bro too long", 0, 6, false, false, kSameDimensions},
      {"no child", 0, 0, false, false, nullptr},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    clearReports();
    // No draws are recorded, so expectConsumed(0, 0) checks that a refusal draws nothing at all.
    replay(mixedSeed(1), 0, 0);
    auto m = genome({1, 2, 3, 4, 5}), d = genome({6, 7, 8, 9, 10});
    const Genes sisStart(static_cast<unsigned>(c.sisLength), 0.5f);
    const Genes broStart(static_cast<unsigned>(c.broLength), 0.5f);
    // A length of 0 builds an empty genome that is never passed; its genes and score are still
    // checked for being untouched.
    auto sis = genome(sisStart), bro = genome(broStart);
    if (c.sisResizable)
      sis->resizeBehaviour(0, 10);
    if (c.broResizable)
      bro->resizeBehaviour(0, 10);
    sis->score(1.0f);
    bro->score(1.0f);
    EXPECT_EQ(twoPointCrossover<float>(*m, *d,
                                       c.sisLength ? sis.get() : nullptr,
                                       c.broLength ? bro.get() : nullptr),
              0);
    EXPECT_EQ(reports(),
              c.message ? std::vector<std::string>{report(
                              "GA1DArrayGenome::two-point cross", c.message)}
                        : std::vector<std::string>{});
    // A refused child keeps its genes and, below, its score.
    EXPECT_EQ(genesOf(*sis), sisStart);
    EXPECT_EQ(genesOf(*bro), broStart);
    EXPECT_EQ(sis->evaluated(), 1);
    EXPECT_EQ(bro->evaluated(), 1);
    expectConsumed(0, 0);
  }
}

TEST_F(ArrayCrossoverTest,
       TwoPointCrossoverGrowsAlleleChildrenThroughTheirSets) {
  // Resizable allele children draw an allele for every position they gain
  // (sis first), after the four site draws and before the genes are copied.
  const GAAlleleSet<float> set(0.0f, 1.0f, GAAllele::INCLUSIVE,
                               GAAllele::INCLUSIVE, 1.0f);
  for (int k = 0; k < 10; ++k) {
    SCOPED_TRACE(k);
    AlleleGenome mom(4, set), dad(6, set), sis(2, set), bro(2, set);
    const Genes momGenes{1, 2, 3, 4}, dadGenes{10, 20, 30, 40, 50, 60};
    for (unsigned i = 0; i < 6; ++i) {
      if (i < 4)
        mom.gene(i, momGenes[i]);
      dad.gene(i, dadGenes[i]);
    }
    sis.resizeBehaviour(0, 20);
    bro.resizeBehaviour(0, 20);
    // The operator is installed on mom and fetched back through sexual(), so the call goes through
    // the genome's own crossover slot.
    mom.crossover(twoPointCrossover<float>);
    // Thirty units leave room: four site draws plus at most 8 gained positions per child, since a
    // child holds at most 4 + 6 genes.
    replay(mixedSeed(k), 30, 0);
    const auto mw = sitesOf(unit(0), unit(1), 4);
    const auto dw = sitesOf(unit(2), unit(3), 6);
    const Genes sisGenes = segments(momGenes, mw, dadGenes, dw);
    const Genes broGenes = segments(dadGenes, dw, momGenes, mw);
    Genes sisStart{0, 0}, broStart{0, 0};
    // Allele draws follow the four site draws, sis's gained positions first and then bro's.
    int next = 4;
    for (std::size_t i = 2; i < sisGenes.size(); ++i)
      sisStart.push_back(static_cast<float>(unit(next++)));
    for (std::size_t i = 2; i < broGenes.size(); ++i)
      broStart.push_back(static_cast<float>(unit(next++)));
    // Cuts the row back when the child ends shorter than 2.
    sisStart.resize(sisGenes.size());
    broStart.resize(broGenes.size());
    EXPECT_EQ(mom.sexual()(mom, dad, &sis, &bro), 2);
    // overwritten lays every crossed gene over the drawn alleles, so their values never reach the
    // comparison; the allele draws are checked only through their count in expectConsumed(next,
    // 0).
    EXPECT_EQ(genesOf(sis), overwritten(sisStart, sisGenes));
    EXPECT_EQ(genesOf(bro), overwritten(broStart, broGenes));
    expectConsumed(next, 0);
  }
}

TEST_F(ArrayCrossoverTest, UniformCrossoverDrawsOneBitPerPosition) {
  const Genes mom{1, 2, 3, 4, 5, 6}, dad{10, 20, 30, 40, 50, 60};
  std::set<std::pair<unsigned, int>> positionBits;
  for (int k = 0; k < 12; ++k) {
    SCOPED_TRACE(k);
    replay(mixedSeed(k), 0, 6);
    Genes sisExpected, broExpected;
    for (unsigned i = 0; i < 6; ++i) {
      // One bit per position: bit 1 gives sis mom's gene and bro dad's gene; bit 0 gives the
      // reverse.
      sisExpected.push_back(bit(static_cast<int>(i)) ? mom[i] : dad[i]);
      broExpected.push_back(bit(static_cast<int>(i)) ? dad[i] : mom[i]);
      positionBits.insert({i, bit(static_cast<int>(i))});
    }
    auto m = genome(mom), d = genome(dad);
    // A fixed and a resizable child of equal length are both filled here, which two-point
    // crossover refuses.
    auto sis = genome(Genes(6, 0.0f)), bro = resizable(Genes(6, 0.0f), 0, 9);
    sis->score(1.0f);
    EXPECT_EQ(uniformCrossover<float>(*m, *d, sis.get(), bro.get()), 2);
    EXPECT_EQ(genesOf(*sis), sisExpected);
    EXPECT_EQ(genesOf(*bro), broExpected);
    EXPECT_EQ(sis->evaluated(), 0);
    expectConsumed(0, 6);

    // One child, given as sis or as bro, is built as sis.
    for (bool asBro : {false, true}) {
      // Same seed, so the lone child must receive exactly the genes sis received above.
      replay(mixedSeed(k), 0, 6);
      auto child = genome(Genes(6, 0.0f));
      EXPECT_EQ(uniformCrossover<float>(*m, *d, asBro ? nullptr : child.get(),
                                        asBro ? child.get() : nullptr),
                1);
      EXPECT_EQ(genesOf(*child), sisExpected);
      expectConsumed(0, 6);
    }
  }
  // Six positions times two bit values gives 12 pairs.
  EXPECT_EQ(positionBits.size(), 12u) << "both bits occur at every position";
  EXPECT_TRUE(reports().empty());
}

TEST_F(ArrayCrossoverTest, UniformCrossoverWritesOnlyWhereAllHaveThePosition) {
  struct Case {
    const char *name;
    Genes mom, dad;
    unsigned sisLength, broLength; // 0: no such child
    // Bits expected to be drawn, one per position of the longer child, even where no gene is
    // written; for children 5 and 3 over parents of 4 and 6, 5 bits are drawn but only positions
    // 0..3 of sis and 0..2 of bro are set.
    int bits;
  };
  const Case cases[] = {
      {"children of 5 and 3", {1, 2, 3, 4}, {10, 20, 30, 40, 50, 60}, 5, 3, 5},
      {"children of 2 and 7", {1, 2, 3, 4}, {10, 20, 30, 40, 50, 60}, 2, 7, 7},
      {"one child of 7", {1, 2, 3, 4}, {10, 20, 30, 40, 50, 60}, 7, 0, 7},
      {"parents longer than the child",
       {1, 2, 3, 4, 5},
       {6, 7, 8, 9, 10},
       3,
       0,
       3},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    replay(mixedSeed(3), 0, c.bits);
    const unsigned shared =
        static_cast<unsigned>(std::min(c.mom.size(), c.dad.size()));
    Genes sisExpected(c.sisLength, -1.0f), broExpected(c.broLength, -1.0f);
    // Positions past the shorter parent stay -1, because only positions every genome has are
    // written.
    for (unsigned i = 0; i < std::min(shared, c.sisLength); ++i)
      sisExpected[i] = bit(static_cast<int>(i)) ? c.mom[i] : c.dad[i];
    for (unsigned i = 0; i < std::min(shared, c.broLength); ++i)
      broExpected[i] = bit(static_cast<int>(i)) ? c.dad[i] : c.mom[i];
    auto m = genome(c.mom), d = genome(c.dad);
    // Resizable children keep their lengths: nothing is resized.
    auto sis = resizable(Genes(c.sisLength, -1.0f), 0, 20);
    auto bro = genome(Genes(c.broLength, -1.0f));
    EXPECT_EQ(uniformCrossover<float>(*m, *d, sis.get(),
                                      c.broLength ? bro.get() : nullptr),
              c.broLength ? 2 : 1);
    EXPECT_EQ(genesOf(*sis), sisExpected);
    EXPECT_EQ(genesOf(*bro), broExpected);
    expectConsumed(0, c.bits);
  }
}

TEST_F(ArrayCrossoverTest, UniformAndEvenOddKeepTheScoreOfAnUnchangedChild) {
  using Crossover =
      int (*)(const GAGenome &, const GAGenome &, GAGenome *, GAGenome *);
  for (Crossover cross : {Crossover(uniformCrossover<float>),
                          Crossover(evenOddCrossover<float>)}) {
    // mom equals dad, so every bit gives the same gene at each position.
    replay(mixedSeed(2), 0, 4);
    auto m = genome({1, 2, 3, 4}), d = genome({1, 2, 3, 4});
    auto sis = genome({1, 2, 3, 4}), bro = genome({0, 2, 3, 4});
    sis->score(1.0f);
    bro->score(1.0f);
    EXPECT_EQ(cross(*m, *d, sis.get(), bro.get()), 2);
    // sis already holds the crossed genes, so its score stays set.
    EXPECT_EQ(sis->evaluated(), 1);
    // bro changes at position 0 from 0 to 1, so its score is cleared.
    EXPECT_EQ(bro->evaluated(), 0);
    EXPECT_EQ(genesOf(*bro), (Genes{1, 2, 3, 4}));
    // With no child at all the count is 0.
    EXPECT_EQ(cross(*m, *d, nullptr, nullptr), 0);
  }
}

TEST_F(ArrayCrossoverTest, EvenOddCrossoverAlternatesWithoutDrawing) {
  const Genes mom4{1, 2, 3, 4}, dad4{10, 20, 30, 40};
  const Genes mom5{1, 2, 3, 4, 5}, dad5{10, 20, 30, 40, 50};
  struct Case {
    const char *name;
    Genes mom, dad;
    unsigned sisLength, broLength; // 0: no such child
    bool childAsBro;               // a single child passed as bro
    Genes sis, bro;                // -1: untouched
  };
  const Case cases[] = {
      // Equal lengths: mom at the last position and every second before it.
      {"all of length 4",
       mom4,
       dad4,
       4,
       4,
       false,
       {10, 2, 30, 4},
       {1, 20, 3, 40}},
      {"all of length 5",
       mom5,
       dad5,
       5,
       5,
       false,
       {1, 20, 3, 40, 5},
       {10, 2, 30, 4, 50}},
      // Otherwise mom at the even positions, within parents and child.
      {"children of 5 and 3",
       mom4,
       dad5,
       5,
       3,
       false,
       {1, 20, 3, 40, -1},
       {10, 2, 30}},
      {"one child of length 4", mom4, dad4, 4, 0, false, {10, 2, 30, 4}, {}},
      {"one child as bro", mom4, dad4, 4, 0, true, {10, 2, 30, 4}, {}},
      {"one child of length 3", mom4, dad4, 3, 0, false, {1, 20, 3}, {}},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    // Nothing is recorded because even-odd crossover is expected to draw neither units nor bits.
    replay(mixedSeed(4), 0, 0);
    auto m = genome(c.mom), d = genome(c.dad);
    auto sis = genome(Genes(c.sisLength, -1.0f));
    auto bro = genome(Genes(c.broLength, -1.0f));
    GAGenome *first = sis.get();
    GAGenome *second = c.broLength ? bro.get() : nullptr;
    // Moves the lone child into the bro slot; it is still built with the sis pattern.
    if (c.childAsBro)
      std::swap(first, second);
    EXPECT_EQ(evenOddCrossover<float>(*m, *d, first, second),
              c.broLength ? 2 : 1);
    EXPECT_EQ(genesOf(*sis), c.sis);
    // With broLength 0, bro is an empty genome and must stay empty.
    EXPECT_EQ(genesOf(*bro), c.bro);
    expectConsumed(0, 0);
  }
  EXPECT_TRUE(reports().empty());
}

// The raw sites as drawn, in either order; the window is [min, max).
struct PermutationCase {
  const char *name;
  unsigned first, second; // the raw sites
  Genes sis, bro;
};

TEST_F(ArrayCrossoverTest, PartialMatchCrossoverSwapsTheWindowIntoPlace) {
  // Partial match, window [1,4) for sis: start from mom, and for each window position swap dad's
  // value into place. Position 1 wants 6, found at 5, giving {1,6,3,4,5,2}; position 2 wants 1,
  // found at 0, giving {3,6,1,4,5,2}; position 3 wants 5, found at 4, giving {3,6,1,5,4,2}.
  const PermutationCase cases[] = {
      {"window 1..4", 1, 4, {3, 6, 1, 5, 4, 2}, {1, 2, 3, 4, 6, 5}},
      {"window 1..4, sites drawn the other way",
       4,
       1,
       {3, 6, 1, 5, 4, 2},
       {1, 2, 3, 4, 6, 5}},
      {"window 4..6", 6, 4, {1, 5, 3, 6, 2, 4}, {3, 4, 1, 2, 5, 6}},
      {"whole row", 0, 6, kDad, kMom},
      {"empty window", 2, 2, kMom, kDad},
  };
  for (const PermutationCase &c : cases) {
    SCOPED_TRACE(c.name);
    // Forces the raw sites; the stream is left seeded so that the operator draws them.
    seedFor(6, c.first, c.second);
    auto m = genome(kMom), d = genome(kDad);
    auto sis = genome(Genes(6, 0.0f)), bro = genome(Genes(6, 0.0f));
    sis->score(1.0f);
    bro->score(1.0f);
    // Expected counts: two children, two unit draws and no bit.
    EXPECT_EQ(partialMatchCrossover<float>(*m, *d, sis.get(), bro.get()), 2);
    EXPECT_EQ(genesOf(*sis), c.sis);
    EXPECT_EQ(genesOf(*bro), c.bro);
    EXPECT_EQ(sis->evaluated(), 0);
    EXPECT_EQ(bro->evaluated(), 0);
    expectConsumed(2, 0);
  }
  EXPECT_TRUE(reports().empty());
}

TEST_F(ArrayCrossoverTest, OrderCrossoverKeepsTheOwnOrderOutsideTheWindow) {
  const PermutationCase cases[] = {
      // sis: dad's 6 1 5 inside; mom's 2 3 4 from position 4 on, wrapping.
      {"window 1..4", 1, 4, {4, 6, 1, 5, 2, 3}, {5, 2, 3, 4, 6, 1}},
      {"window 1..4, sites drawn the other way",
       4,
       1,
       {4, 6, 1, 5, 2, 3},
       {5, 2, 3, 4, 6, 1}},
      {"window 4..6", 4, 6, {1, 3, 5, 6, 2, 4}, {3, 1, 2, 4, 5, 6}},
      {"window 0..2", 2, 0, {3, 6, 4, 5, 1, 2}, {1, 2, 5, 4, 3, 6}},
      {"whole row", 6, 0, kDad, kMom},
      {"empty window", 3, 3, kMom, kDad},
  };
  // For window [0,2), dad's 3 6 fill positions 0 and 1; mom, read from position 2 with wrapping,
  // gives 3 4 5 6 1 2, and after dropping 3 and 6 the values 4 5 1 2 fill positions 2..5.
  for (const PermutationCase &c : cases) {
    SCOPED_TRACE(c.name);
    seedFor(6, c.first, c.second);
    auto m = genome(kMom), d = genome(kDad);
    auto sis = genome(Genes(6, 0.0f)), bro = genome(Genes(6, 0.0f));
    sis->score(1.0f);
    bro->score(1.0f);
    EXPECT_EQ(orderCrossover<float>(*m, *d, sis.get(), bro.get()), 2);
    EXPECT_EQ(genesOf(*sis), c.sis);
    EXPECT_EQ(genesOf(*bro), c.bro);
    EXPECT_EQ(sis->evaluated(), 0);
    EXPECT_EQ(bro->evaluated(), 0);
    expectConsumed(2, 0);
  }
  EXPECT_TRUE(reports().empty());
}

TEST_F(ArrayCrossoverTest, PermutationCrossoversOfOneChildLetABitChoose) {
  using Crossover =
      int (*)(const GAGenome &, const GAGenome &, GAGenome *, GAGenome *);
  struct Case {
    const char *name;
    Crossover cross;
    int bit;
    Genes child;
  };
  // Window 1..4 throughout: bit 1 builds from mom with dad's window (as sis),
  // bit 0 from dad with mom's (as bro).
  const Case cases[] = {
      {"partial match, bit 1",
       partialMatchCrossover<float>,
       1,
       {3, 6, 1, 5, 4, 2}},
      {"partial match, bit 0",
       partialMatchCrossover<float>,
       0,
       {1, 2, 3, 4, 6, 5}},
      {"order, bit 1", orderCrossover<float>, 1, {4, 6, 1, 5, 2, 3}},
      {"order, bit 0", orderCrossover<float>, 0, {5, 2, 3, 4, 6, 1}},
  };
  for (const Case &c : cases) {
    for (bool asBro : {false, true}) {
      SCOPED_TRACE(testing::Message() << c.name << (asBro ? " bro" : " sis"));
      // Window [1,4) with the first bit fixed, so each case tests one layout.
      seedFor(6, 1, 4, c.bit);
      auto m = genome(kMom), d = genome(kDad);
      auto child = resizable(Genes(6, 0.0f), 0, 10);
      EXPECT_EQ(c.cross(*m, *d, asBro ? nullptr : child.get(),
                        asBro ? child.get() : nullptr),
                1);
      EXPECT_EQ(genesOf(*child), c.child);
      EXPECT_EQ(child->evaluated(), 0);
      // Two site draws, then one bit to choose the layout.
      expectConsumed(2, 1);
      // Both slots empty returns 0.
      EXPECT_EQ(c.cross(*m, *d, nullptr, nullptr), 0);
    }
  }
  EXPECT_TRUE(reports().empty());
}

TEST_F(ArrayCrossoverTest, PermutationCrossoversRefuseParentsOfOtherLengths) {
  using Crossover =
      int (*)(const GAGenome &, const GAGenome &, GAGenome *, GAGenome *);
  struct Case {
    const char *name;
    Crossover cross;
    const char *heading;
    Genes mom, dad;
    bool twoChildren;
  };
  const Genes four{1, 2, 3, 4}, five{1, 2, 3, 4, 5};
  const Case cases[] = {
      {"partial match 4 and 5", partialMatchCrossover<float>,
       "GA1DArrayGenome::parial match cross", four, five, true},
      {"partial match 5 and 4, one child", partialMatchCrossover<float>,
       "GA1DArrayGenome::parial match cross", five, four, false},
      {"order 4 and 5", orderCrossover<float>, "GA1DArrayGenome::order cross",
       four, five, true},
      {"order 5 and 4, one child", orderCrossover<float>,
       "GA1DArrayGenome::order cross", five, four, false},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    clearReports();
    replay(mixedSeed(5), 2, 0);
    auto m = genome(c.mom), d = genome(c.dad);
    // The children's lengths do not matter here: the refusal comes from the parents' lengths.
    auto sis = genome({9, 9, 9}), bro = genome({8, 8, 8});
    sis->score(1.0f);
    bro->score(1.0f);
    // Refused both with two children and with one.
    EXPECT_EQ(c.cross(*m, *d, sis.get(), c.twoChildren ? bro.get() : nullptr),
              0);
    EXPECT_EQ(reports(),
              std::vector<std::string>{report(c.heading, kSameLength)});
    EXPECT_EQ(genesOf(*sis), (Genes{9, 9, 9}));
    EXPECT_EQ(genesOf(*bro), (Genes{8, 8, 8}));
    EXPECT_EQ(sis->evaluated(), 1);
    EXPECT_EQ(bro->evaluated(), 1);
    // The window was drawn before the lengths were compared; no bit was.
    expectConsumed(2, 0);
  }
}

TEST_F(ArrayCrossoverTest, PermutationCrossoversGiveChildrenTheParentsLength) {
  using Crossover =
      int (*)(const GAGenome &, const GAGenome &, GAGenome *, GAGenome *);
  for (Crossover cross : {Crossover(partialMatchCrossover<float>),
                          Crossover(orderCrossover<float>)}) {
    seedFor(6, 0, 6); // the whole row: sis is dad, bro is mom
    auto m = genome(kMom), d = genome(kDad);
    // Three genes against parents of six: a fixed child of another length is accepted by these
    // operators.
    auto fixed = genome({0, 0, 0});
    auto narrow = resizable({0, 0}, 1, 4);
    EXPECT_EQ(cross(*m, *d, fixed.get(), narrow.get()), 2);
    // A fixed child takes the parents' length as its fixed one; a resizable
    // one stays within its limits and holds the first genes.
    EXPECT_EQ(genesOf(*fixed), kDad);
    EXPECT_EQ(fixed->resizeBehaviour(), -1);
    EXPECT_EQ(genesOf(*narrow), (Genes{1, 2, 3, 4}));
    EXPECT_EQ(narrow->resizeBehaviour(), 4);
    expectConsumed(2, 0);
  }
  EXPECT_TRUE(reports().empty());
}

TEST_F(ArrayCrossoverTest, PermutationCrossoversOnRowsThatAreNoPermutations) {
  using Crossover =
      int (*)(const GAGenome &, const GAGenome &, GAGenome *, GAGenome *);
  struct Case {
    const char *name;
    Crossover cross;
    Genes mom, dad;
    unsigned first, second;
    Genes sis;
  };
  const Case cases[] = {
      // dad's 9 is nowhere in sis: the search ends at the last position.
      {"partial match, value mom lacks",
       partialMatchCrossover<float>,
       {1, 2, 3, 4},
       {9, 2, 3, 4},
       0,
       1,
       {4, 2, 3, 1}},
      {"partial match, repeated values",
       partialMatchCrossover<float>,
       {1, 1, 2, 2},
       {2, 1, 2, 1},
       0,
       2,
       {2, 1, 1, 2}},
      // Each window gene claims one equal gene of mom; mom's left-over gene
      // is dropped so that the child keeps its length.
      {"order, value mom lacks",
       orderCrossover<float>,
       {1, 2, 3, 4},
       {9, 2, 3, 4},
       0,
       1,
       {9, 2, 3, 4}},
      {"order, repeated values",
       orderCrossover<float>,
       {1, 1, 2, 2},
       {2, 1, 2, 1},
       0,
       2,
       {2, 1, 2, 1}},
  };
  // In the repeated partial-match case, step 0 wants dad's 2 and swaps in the 2 at position 2,
  // giving {2,1,1,2}; step 1 wants a 1 and leaves that row as it is.
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    seedFor(4, c.first, c.second);
    auto m = genome(c.mom), d = genome(c.dad);
    auto sis = genome(Genes(4, 0.0f)), bro = genome(Genes(4, 0.0f));
    EXPECT_EQ(c.cross(*m, *d, sis.get(), bro.get()), 2);
    EXPECT_EQ(genesOf(*sis), c.sis);
    // Only bro's length is checked, because these rows are no permutations.
    EXPECT_EQ(bro->length(), 4);
  }
  EXPECT_TRUE(reports().empty());
}

} // namespace
