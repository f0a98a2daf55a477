/*
 * Tests the four blend crossovers of a mixed genome's parts (real, integer, binary and list). For
 * each, it checks the children built, the order and number of random draws, and the trace log
 * written at each trace level. Helpers build one-dimensional float allele genomes from bounded,
 * discretized or enumerated allele sets. replay takes the expected draws from a freshly seeded
 * stream and then reseeds it, so the crossover repeats those draws. expectedLog assembles from
 * LogPieces the whole log one call must leave at a given trace level. The last tests cover calls
 * with no child, empty parts, unequal lengths, an unopenable log file and changes of the current
 * folder.
 */
#include "GABlendCrossover.h"
#include "MLIO.h"
#include "core/GARandom.h"
#include "genome/GA1DArrayAlleleGenome.h"

#include "mixed_test_support.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <memory>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

namespace {

namespace fs = std::filesystem;

using Part = GA1DArrayAlleleGenome<float>;
using Set = GAAlleleSet<float>;
using Sets = GAAlleleSetArray<float>;
using Genes = std::vector<float>;
using Cross = GAGenome::SexualCrossover;
// Used for both bound types, so each bounded or discretized set includes its lower and upper
// limit.
constexpr int INCL = GAAllele::INCLUSIVE;
// Every reseed in these tests uses this value, so an expected draw and the crossover's draw come
// from the same point of the stream.
constexpr std::uint32_t kSeed = 4711;

// The crossovers write these names relative to the current folder, and the tests read them back by
// the same relative names. Tests compare whole files after a call, so each file holds one call's
// trace.
const char *kRealLog = "MG_GABlendCrossover_Real.log";
const char *kIntLog = "MG_GABlendCrossover_Int.log";
const char *kBinLog = "MG_GABlendCrossover_Bin.log";
const char *kListLog = "MG_GABlendCrossover_List.log";
// Closes every non-empty log, including the log of a call that builds no child.
const char *kEnd = "\n====  End\n";

// Formats like a default ostream, so numbers in the expected log strings look as the crossover
// prints them (4.98, 0.98, 2).
std::string str(float v) {
  std::ostringstream os;
  os << v;
  return os.str();
}

// An absent or unreadable file reads as an empty string, since the iterator over a failed stream
// equals the end iterator.
std::string readFile(const char *path) {
  std::ifstream in(path);
  return std::string(std::istreambuf_iterator<char>(in),
                     std::istreambuf_iterator<char>());
}

// The lines of a log that start with prefix (after the newline).
std::vector<std::string> linesStartingWith(const std::string &log,
                                           const std::string &prefix) {
  std::vector<std::string> found;
  std::istringstream in(log);
  std::string line;
  // rfind with position 0 matches the prefix only at the very start of the line.
  while (std::getline(in, line))
    if (line.rfind(prefix, 0) == 0)
      found.push_back(line);
  return found;
}

// Gives n continuous sets with the same inclusive limits, one per gene, for the real crossover.
Sets bounded(float lower, float upper, unsigned n = 1) {
  Sets sets;
  for (unsigned i = 0; i < n; ++i)
    sets.add(lower, upper, INCL, INCL, 1.0f);
  return sets;
}

// Same limits as bounded, but with the extra 1.0f argument ahead of the bound types. These are the
// sets given to the integer and binary crossovers.
Sets discretized(float lower, float upper, unsigned n = 1) {
  Sets sets;
  for (unsigned i = 0; i < n; ++i)
    sets.add(lower, upper, 1.0f, INCL, INCL, 1.0f);
  return sets;
}

// Each of the n sets lists the same values; the list crossover works on a gene's position in this
// list, not on its value.
Sets enumerated(const Genes &values, unsigned n = 1) {
  Sets sets;
  for (unsigned i = 0; i < n; ++i)
    sets.add(static_cast<unsigned>(values.size()), values.data(), 1.0f);
  return sets;
}

// The genome takes its length from the set array; the given values go into its first genes in
// order, through gene(i, value).
std::unique_ptr<Part> part(const Sets &sets, const Genes &genes) {
  auto g = std::make_unique<Part>(sets);
  for (unsigned i = 0; i < genes.size(); ++i)
    g->gene(i, genes[i]);
  return g;
}

// length genes, all drawing from the one set {0, 1}, set to value.
std::unique_ptr<Part> bits(unsigned length, float value = 0.0f) {
  const float values[] = {0.0f, 1.0f};
  // Values other than 0 and 1 are written as given, so tests use -1 or 7 as markers no draw can
  // produce.
  auto g = std::make_unique<Part>(length, Set(2, values, 1.0f));
  for (unsigned i = 0; i < length; ++i)
    g->gene(i, value);
  return g;
}

Genes genesOf(const Part &g) {
  Genes v;
  // length() is an int while gene() takes an unsigned index, hence the cast.
  for (int i = 0; i < g.length(); ++i)
    v.push_back(g.gene(static_cast<unsigned>(i)));
  return v;
}

// Runs draws on a freshly seeded stream and seeds it afresh, so that the code
// under test makes the very same draws.
template <class Draws> auto replay(Draws draws) {
  // Resetting before seeding puts the stream at the same start that the crossover will see after
  // the second reset and seed.
  randomReset();
  randomSeed(kSeed);
  auto result = draws();
  randomReset();
  randomSeed(kSeed);
  return result;
}

// The pieces of one call's log; which of them show depends on the trace
// level.
struct LogPieces {
  // The Start block and the parents' lines; shown at any trace above 0.
  std::string start;
  // Per-gene lines of distances and limits; shown only when trace exceeds geneLevel.
  std::string genes;
  // The children's write lines; shown only from trace 2 up.
  std::string children;
  int geneLevel; // gene lines show above this level
};

// Example with geneLevel 2, as for the real crossover: trace 3 gives start+genes+children+end, 2
// gives start+children+end, 1 gives start+end, 0 gives an empty file. With geneLevel 1 the gene
// lines already appear at trace 2.
std::string expectedLog(const LogPieces &p, int trace) {
  if (trace == 0)
    return "";
  std::string s = p.start;
  if (trace > p.geneLevel)
    s += p.genes;
  if (trace > 1)
    s += p.children;
  return s + kEnd;
}

// Each test works in a folder of its own, so that tests running side by side
// never share a log file.
class BlendCrossoverTest : public gatest::LogFolderTest {
protected:
  // The fixture's folder name; the base class keeps each test's logs in a folder of its own.
  BlendCrossoverTest() : LogFolderTest("mixed_blend_crossover") {}

  // Repeats the call at trace levels 3 down to 0 on the same draws; each log
  // must hold exactly that call's trace.
  void expectLogAtEveryLevel(const char *log, const LogPieces &pieces,
                             const std::function<void()> &call) {
    // Reseeding before every call gives each level the same draws. The children therefore end up
    // with the trace-0 call's genes, which the tests check afterwards.
    for (int trace : {3, 2, 1, 0}) {
      MLIO::PrintTrace(trace);
      randomReset();
      randomSeed(kSeed);
      call();
      EXPECT_EQ(readFile(log), expectedLog(pieces, trace)) << "T=" << trace;
    }
  }

private:
};

// Limits per gene are min-0.98 and max+0.98 for deploy 0.49 and distance 2: gene 0 of 2 and 4
// gives 1.02..4.98, gene 1 of 6 and 8 gives 5.02..8.98.
TEST_F(BlendCrossoverTest, RealLogAndDrawOrder) {
  const Sets sets = bounded(0.0f, 10.0f, 2);
  auto mom = part(sets, {2.0f, 6.0f});
  auto dad = part(sets, {4.0f, 8.0f});
  auto sis = part(sets, {0.0f, 0.0f});
  auto bro = part(sets, {0.0f, 0.0f});
  // Sis before bro, gene by gene.
  const Genes draws = replay([] {
    return Genes{randomFloat(1.02f, 4.98f), randomFloat(1.02f, 4.98f),
                 randomFloat(5.02f, 8.98f), randomFloat(5.02f, 8.98f)};
  });

  // geneLevel 2: the real crossover's gene lines appear only at trace 3.
  const LogPieces pieces{
      "\n====  Start(GARealBlendCrossover)   with deploy = MLIO::BCO_Rdep() "
      "= 0.49\n=  mom.write(Stream_File_MG_Real) 2 6 0"
      "\n=  dad.write(Stream_File_MG_Real) 4 8 0",
      "\n==* n=2 *== i=0  dist=2  mom.gene(0)=2  dad.gene(0)=4"
      "\n=== n=2 === (deploy*dist)=0.98 === lo=1.02    hi=4.98"
      "\n==* n=2 *== i=1  dist=2  mom.gene(1)=6  dad.gene(1)=8"
      "\n=== n=2 === (deploy*dist)=0.98 === lo=5.02    hi=8.98",
      "\n=  sis->write(Stream_File_MG_Real) " + str(draws[0]) + " " +
          str(draws[2]) + " 0\n=  bro->write(Stream_File_MG_Real) " +
          str(draws[1]) + " " + str(draws[3]) + " 0",
      2};
  expectLogAtEveryLevel(kRealLog, pieces, [&] {
    EXPECT_EQ(GARealBlendCrossover(*mom, *dad, sis.get(), bro.get()), 2);
  });
  // The genes left by the trace-0 call match the draws, so logging does not change the children.
  EXPECT_EQ(genesOf(*sis), (Genes{draws[0], draws[2]}));
  EXPECT_EQ(genesOf(*bro), (Genes{draws[1], draws[3]}));
}

// spread = deploy*|m-d|, lo = min(m,d)-spread raised to the lower limit, hi = max(m,d)+spread
// lowered to the upper limit. Example: deploy 1.5 on 2 and 4 gives spread 3, lo -1 raised to 0, hi
// 7. Equal parents give spread 0 and a single point.
TEST_F(BlendCrossoverTest, RealLimitsFollowDeployAndAlleleBounds) {
  struct Case {
    float m, d, lower, upper;
    double deploy;
    const char *spread;
    float lo, hi;
  };
  const Case cases[] = {
      {2.0f, 4.0f, 0.0f, 10.0f, 0.49, "0.98", 1.02f, 4.98f},
      {4.0f, 2.0f, 0.0f, 10.0f, 0.49, "0.98", 1.02f, 4.98f},
      {2.0f, 4.0f, 2.5f, 10.0f, 0.49, "0.98", 2.5f, 4.98f},
      {2.0f, 4.0f, 0.0f, 4.5f, 0.49, "0.98", 1.02f, 4.5f},
      {2.0f, 4.0f, 0.0f, 10.0f, 0.0, "0", 2.0f, 4.0f},
      {2.0f, 4.0f, 0.0f, 10.0f, 1.5, "3", 0.0f, 7.0f},
      {3.0f, 3.0f, 0.0f, 10.0f, 0.49, "0", 3.0f, 3.0f},
  };
  // Trace 3 is needed for the limits line this test looks for.
  MLIO::PrintTrace(3);
  for (const Case &c : cases) {
    SCOPED_TRACE(std::string("m=") + str(c.m) + " d=" + str(c.d) + " limits " +
                 str(c.lower) + ".." + str(c.upper) +
                 " deploy=" + str(static_cast<float>(c.deploy)));
    // The deploy set here is echoed in the Start line as MLIO::BCO_Rdep().
    MLIO::BCO_Rdep(c.deploy);
    const Sets sets = bounded(c.lower, c.upper);
    auto mom = part(sets, {c.m});
    auto dad = part(sets, {c.d});
    auto sis = part(sets, {-1.0f});
    auto bro = part(sets, {-1.0f});
    // The first draw is sis's gene, the second bro's, both from the same lo..hi.
    const Genes expected = replay([&] {
      return Genes{randomFloat(c.lo, c.hi), randomFloat(c.lo, c.hi)};
    });

    GARealBlendCrossover(*mom, *dad, sis.get(), bro.get());

    EXPECT_EQ(sis->gene(0), expected[0]);
    EXPECT_EQ(bro->gene(0), expected[1]);
    const std::string log = readFile(kRealLog);
    EXPECT_NE(log.find("MLIO::BCO_Rdep() = " +
                       str(static_cast<float>(c.deploy)) + "\n"),
              std::string::npos)
        << log;
    EXPECT_NE(log.find("\n=== n=2 === (deploy*dist)=" + std::string(c.spread) +
                       " === lo=" + str(c.lo) + "    hi=" + str(c.hi) + "\n"),
              std::string::npos)
        << log;
  }
}

// A long genome gets the children of the gene rule at every trace level
// (below level 3 the limits are read side by side and the draws taken a
// block at a time): the same genes and as many draws, in the same order,
// for two children and for one.
TEST_F(BlendCrossoverTest, LongRealGenomesGetTheChildrenOfTheGeneRule) {
  const unsigned n = 700;
  Sets sets;
  Genes m;
  Genes d;
  for (unsigned i = 0; i < n; ++i) {
    // Limits and parent offsets cycle with periods 7, 5, 11, 9 and 13, so neighbouring genes mix
    // the cases. For example, i=10 gives mom -4+3.7 = -0.3 against limits -4..1.
    const float lower = -1.0f - static_cast<float>(i % 7);
    const float upper = 1.0f + static_cast<float>(i % 5);
    sets.add(lower, upper, INCL, INCL, 1.0f);
    // Parents within, at and beyond the limits, and equal ones.
    m.push_back(lower + 0.37f * static_cast<float>(i % 11));
    d.push_back(i % 13 == 0 ? m.back()
                            : upper - 0.21f * static_cast<float>(i % 9));
  }
  const auto mom = part(sets, m);
  const auto dad = part(sets, d);
  struct Children {
    Genes sis;
    Genes bro;
    // The unit drawn right after the crossover; it tells how many draws the crossover used.
    double nextDraw;
  };
  // Each call reseeds and starts from zeroed children. With one child, bro is not passed and keeps
  // its zeros, and the call must return 1.
  const auto cross = [&](int trace, bool two) {
    MLIO::PrintTrace(trace);
    randomReset();
    randomSeed(kSeed);
    auto sis = part(sets, Genes(n, 0.0f));
    auto bro = part(sets, Genes(n, 0.0f));
    EXPECT_EQ(
        GARealBlendCrossover(*mom, *dad, sis.get(), two ? bro.get() : nullptr),
        two ? 2 : 1);
    return Children{genesOf(*sis), genesOf(*bro), randomUnit()};
  };
  for (const bool two : {true, false}) {
    SCOPED_TRACE(two ? "two children" : "one child");
    const Children byGene = cross(3, two);
    // One draw per gene per child: 1400 for two children, 700 for one.
    const unsigned draws = two ? 2 * n : n;
    // replayUnits from a fresh seed: its last element is the unit after exactly that many draws,
    // so a match proves the trace-3 call drew no more and no fewer.
    EXPECT_EQ(byGene.nextDraw, replayUnits(kSeed, draws + 1).back());
    // Lower trace levels must give identical children and leave the stream at the same point.
    for (const int trace : {2, 1, 0}) {
      const Children c = cross(trace, two);
      EXPECT_EQ(c.sis, byGene.sis) << "T=" << trace;
      EXPECT_EQ(c.bro, byGene.bro) << "T=" << trace;
      EXPECT_EQ(c.nextDraw, byGene.nextDraw) << "T=" << trace;
    }
  }
}

// dep_dist = |m-d| + deploy. Then lo = trunc(min+0.5-dep_dist) and hi = trunc(max+0.5+dep_dist),
// each held within the limits. Example: 7 and 3 with deploy 0.99 give 3.5-4.99 = -1.49 → -1 and
// 7.5+4.99 = 12.49 → 12, both inside -5..20.
TEST_F(BlendCrossoverTest, IntLimitsFollowDeployAndAlleleBounds) {
  struct Case {
    float m, d, lower, upper;
    double deploy;
    const char *dist, *depDist;
    int lo, hi;
  };
  const Case cases[] = {
      // trunc(3.5 - 4.99) = -1, then raised to the lower limit
      {3.0f, 7.0f, 0.0f, 10.0f, 0.99, "4", "4.99", 0, 10},
      {7.0f, 3.0f, -5.0f, 20.0f, 0.99, "4", "4.99", -1, 12},
      {3.0f, 3.0f, 0.0f, 10.0f, 0.99, "0", "0.99", 2, 4},
      // trunc(-0.5) is 0: truncation toward zero, not rounding down
      {3.0f, 7.0f, -5.0f, 20.0f, 0.0, "4", "4", 0, 11},
      {0.0f, 1.0f, 0.0f, 1.0f, 0.99, "1", "1.99", 0, 1},
  };
  // Trace 2 suffices here: the integer crossover's gene lines show above level 1.
  MLIO::PrintTrace(2);
  for (const Case &c : cases) {
    SCOPED_TRACE(std::string("m=") + str(c.m) + " d=" + str(c.d) + " limits " +
                 str(c.lower) + ".." + str(c.upper) +
                 " deploy=" + str(static_cast<float>(c.deploy)));
    // The integer deploy is set apart from the real one and is not printed in this crossover's
    // Start line.
    MLIO::BCO_Idep(c.deploy);
    const Sets sets = discretized(c.lower, c.upper);
    auto mom = part(sets, {c.m});
    auto dad = part(sets, {c.d});
    auto sis = part(sets, {-9.0f});
    auto bro = part(sets, {-9.0f});
    const Genes expected = replay([&] {
      return Genes{static_cast<float>(randomInt(c.lo, c.hi)),
                   static_cast<float>(randomInt(c.lo, c.hi))};
    });

    // With both children given, the call reports 2.
    EXPECT_EQ(GAIntBlendCrossover(*mom, *dad, sis.get(), bro.get()), 2);

    EXPECT_EQ(sis->gene(0), expected[0]);
    EXPECT_EQ(bro->gene(0), expected[1]);
    const std::string lines =
        "\n==* n=2 *== i=0  dist=" + std::string(c.dist) +
        "  dep_dist=" + c.depDist + "  mom.gene(0)=" + str(c.m) +
        "  dad.gene(0)=" + str(c.d) + "\n=== n=2 === (dep_dist)=" + c.depDist +
        " === lo=" + std::to_string(c.lo) + "    hi=" + std::to_string(c.hi) +
        "\n";
    const std::string log = readFile(kIntLog);
    EXPECT_NE(log.find(lines), std::string::npos) << log;
  }
}

// A single child passed as bro is built as the only child and logged under the name sis.
TEST_F(BlendCrossoverTest, IntOneChildLogGivenAsBro) {
  const Sets sets = discretized(0.0f, 10.0f, 2);
  auto mom = part(sets, {3.0f, 5.0f});
  auto dad = part(sets, {7.0f, 5.0f});
  auto child = part(sets, {0.0f, 0.0f});
  // Gene 0 of 3 and 7 gives 3.5-4.99 → -1 raised to 0 and 7.5+4.99 → 12 lowered to 10. Gene 1 of 5
  // and 5 gives 5.5-0.99 → 4 and 5.5+0.99 → 6.
  const Genes draws = replay([] {
    return Genes{static_cast<float>(randomInt(0, 10)),
                 static_cast<float>(randomInt(4, 6))};
  });

  // Unlike the real crossover, the integer Start block also prints each parent's first allele set.
  const LogPieces pieces{
      "\n====  Start(GAIntBlendCrossover)"
      "\n=  mom.write(Stream_File_MG_Int) 3 5 0"
      "\n==== mom.alleleset(0).size()=3  mom.alleleset(0).lower()=0  "
      "mom.alleleset(0).upper()=10"
      "\n=  dad.write(Stream_File_MG_Int) 7 5 0"
      "\n==== dad.alleleset(0).size()=3  dad.alleleset(0).lower()=0  "
      "dad.alleleset(0).upper()=10",
      "\n==* n=2 *== i=0  dist=4  dep_dist=4.99  mom.gene(0)=3  dad.gene(0)=7"
      "\n=== n=2 === dep_dist=4.99 === lo=0    hi=10"
      "\n==* n=2 *== i=1  dist=0  dep_dist=0.99  mom.gene(1)=5  dad.gene(1)=5"
      "\n=== n=2 === dep_dist=0.99 === lo=4    hi=6",
      "\n=  sis->write(Stream_File_MG_Int) " + str(draws[0]) + " " +
          str(draws[1]) + " 0",
      1};
  expectLogAtEveryLevel(kIntLog, pieces, [&] {
    // Genes the draws cannot give, written around gene(i, value) so that the
    // flag stays set until the crossover changes a gene.
    child->gene(0) = -1.0f;
    child->gene(1) = -1.0f;
    // Marks the child evaluated before every call, so the final check shows the crossover cleared
    // it.
    child->evaluated(1);
    EXPECT_EQ(GAIntBlendCrossover(*mom, *dad, nullptr, child.get()), 1);
  });
  EXPECT_EQ(genesOf(*child), draws);
  // Rebuilding the child's genes reset its evaluated flag.
  EXPECT_EQ(child->evaluated(), 0);
}

// Parents that agree pass their bit on; a draw at or below fmut flips it. fmut 0 keeps it with
// this seed, and fmut 1 always flips it. In the table, 0.4 and 0.3 agree as 0, 1.4 and 0.6 agree
// as 1, and 2 and 2 act as agreeing on 1.
TEST_F(BlendCrossoverTest, BinPassesAgreedBitsAndFlipsThemAtFmut) {
  struct Case {
    float m, d;
    double fmut;
    float child;
  };
  const Case cases[] = {
      {1.0f, 1.0f, 0.0, 1.0f}, {1.0f, 1.0f, 1.0, 0.0f}, {0.0f, 0.0f, 0.0, 0.0f},
      {0.0f, 0.0f, 1.0, 1.0f}, {0.4f, 0.3f, 1.0, 1.0f}, {1.4f, 0.6f, 0.0, 1.0f},
      {2.0f, 2.0f, 0.0, 1.0f}, {2.0f, 2.0f, 1.0, 0.0f},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(std::string("m=") + str(c.m) + " d=" + str(c.d) +
                 " fmut=" + str(static_cast<float>(c.fmut)));
    MLIO::BCO_Bmut(c.fmut);
    auto mom = bits(1, c.m);
    auto dad = bits(1, c.d);
    auto sis = bits(1, -1.0f);
    auto bro = bits(1, -1.0f);
    randomReset();
    randomSeed(kSeed);
    // Each case reseeds, so sis and bro get the same first draws in every case.
    EXPECT_EQ(GABinBlendCrossover(*mom, *dad, sis.get(), bro.get()), 2);
    EXPECT_EQ(sis->gene(0), c.child);
    EXPECT_EQ(bro->gene(0), c.child);
  }
}

TEST_F(BlendCrossoverTest, BinLogAndDrawOrder) {
  // fmut 0.5: each agreed bit flips when its uniform draw is at or below 0.5.
  MLIO::BCO_Bmut(0.5);
  const Sets sets = discretized(0.0f, 1.0f, 3);
  auto mom = part(sets, {1.0f, 0.0f, 0.0f});
  auto dad = part(sets, {1.0f, 1.0f, 0.4f});
  auto sis = part(sets, {0.0f, 0.0f, 0.0f});
  auto bro = part(sets, {0.0f, 0.0f, 0.0f});
  // Draw order: an agreed gene takes a float for sis then bro, and a disagreeing gene takes an
  // integer 0..1 for sis then bro. Gene 2 of 0 and 0.4 counts as agreeing on 0.
  struct Draws {
    float fsis0, fbro0;
    int sis1, bro1;
    float fsis2, fbro2;
  };
  const Draws r = replay([] {
    Draws d{};
    d.fsis0 = randomFloat(0.0f, 1.0f);
    d.fbro0 = randomFloat(0.0f, 1.0f);
    d.sis1 = randomInt(0, 1);
    d.bro1 = randomInt(0, 1);
    d.fsis2 = randomFloat(0.0f, 1.0f);
    d.fbro2 = randomFloat(0.0f, 1.0f);
    return d;
  });
  // Gene 0 agrees on 1, gene 2 on 0: a draw at or below fmut flips the bit.
  const int sis0 = r.fsis0 <= 0.5f ? 0 : 1;
  const int bro0 = r.fbro0 <= 0.5f ? 0 : 1;
  const int sis2 = r.fsis2 <= 0.5f ? 1 : 0;
  const int bro2 = r.fbro2 <= 0.5f ? 1 : 0;

  // geneLevel 1: the binary crossover's gene lines show from trace 2.
  const LogPieces pieces{
      "\n====  Start(GABinBlendCrossover)   with fmut = MLIO::BCO_Bmut() = 0.5"
      "\n=  mom.write(Stream_File_MG_Bin) 1 0 0 0"
      "\n==== mom.alleleset(1).size()=3  mom.alleleset(0).lower()=0  "
      "mom.alleleset(0).upper()=1"
      "\n=  dad.write(Stream_File_MG_Bin) 1 1 0.4 0"
      "\n==== dad.alleleset(1).size()=3  dad.alleleset(0).lower()=0  "
      "dad.alleleset(0).upper()=1",
      "\n==* n=2 *== i=0  imomgene=1  idadgene=1"
      "\n==* n=2 *== i=0  isis=" +
          std::to_string(sis0) + "  ibro=" + std::to_string(bro0) +
          "  fsis=" + str(r.fsis0) + "  fbro=" + str(r.fbro0) +
          "  fmut=0.5"
          "\n==* n=2 *== i=1  imomgene=0  idadgene=1"
          "\n==* n=2 *== i=2  imomgene=0  idadgene=0"
          "\n==* n=2 *== i=2  isis=" +
          std::to_string(sis2) + "  ibro=" + std::to_string(bro2) +
          "  fsis=" + str(r.fsis2) + "  fbro=" + str(r.fbro2) + "  fmut=0.5",
      "\n=  sis->write(Stream_File_MG_Bin) " + std::to_string(sis0) + " " +
          std::to_string(r.sis1) + " " + std::to_string(sis2) +
          " 0\n=  bro->write(Stream_File_MG_Bin) " + std::to_string(bro0) +
          " " + std::to_string(r.bro1) + " " + std::to_string(bro2) + " 0",
      1};
  expectLogAtEveryLevel(kBinLog, pieces, [&] {
    EXPECT_EQ(GABinBlendCrossover(*mom, *dad, sis.get(), bro.get()), 2);
  });
}

TEST_F(BlendCrossoverTest, BinOneChildLog) {
  // fmut is not set in this test; the log shows 0.09, and the expected first bit uses that value.
  MLIO::PrintTrace(2);
  auto mom = bits(2, 0.0f);
  auto dad = bits(2, 0.0f);
  dad->gene(1, 1.0f);
  auto child = bits(2, 1.0f);
  // One child: gene 0 (both 0) takes one float, gene 1 (0 against 1) takes one integer.
  const auto draws = replay([] {
    const float fsis = randomFloat(0.0f, 1.0f);
    return std::make_pair(fsis, randomInt(0, 1));
  });
  const int bit0 = draws.first <= 0.09f ? 1 : 0;

  // With only sis given, the call returns 1 and logs n=1.
  EXPECT_EQ(GABinBlendCrossover(*mom, *dad, child.get(), nullptr), 1);

  EXPECT_EQ(genesOf(*child), (Genes{static_cast<float>(bit0),
                                    static_cast<float>(draws.second)}));
  EXPECT_EQ(readFile(kBinLog),
            "\n====  Start(GABinBlendCrossover)   with fmut = "
            "MLIO::BCO_Bmut() = 0.09"
            "\n=  mom.write(Stream_File_MG_Bin) 0 0 0"
            "\n==== mom.alleleset(1).size()=2  mom.alleleset(0).lower()=0  "
            "mom.alleleset(0).upper()=1"
            "\n=  dad.write(Stream_File_MG_Bin) 0 1 0"
            "\n==== dad.alleleset(1).size()=2  dad.alleleset(0).lower()=0  "
            "dad.alleleset(0).upper()=1"
            "\n==* n=1 *== i=0  imomgene=0  idadgene=0"
            "\n==* n=1 *== i=0  isis=" +
                std::to_string(bit0) + "  fsis=" + str(draws.first) +
                "  fmut=0.09"
                "\n==* n=1 *== i=1  imomgene=0  idadgene=1"
                "\n=  sis->write(Stream_File_MG_Bin) " +
                std::to_string(bit0) + " " + std::to_string(draws.second) +
                " 0" + kEnd);
}

TEST_F(BlendCrossoverTest, ListLogWritesBroFirst) {
  const Genes list = {10.0f, 20.0f, 30.0f, 40.0f, 50.0f, 60.0f};
  const Sets sets = enumerated(list);
  auto mom = part(sets, {20.0f});
  auto dad = part(sets, {50.0f});
  auto sis = part(sets, {10.0f});
  auto bro = part(sets, {10.0f});
  // Positions 1 and 4: dist 3 halved to 1, lo 0, hi 2.
  const Genes draws = replay([&] {
    return Genes{list[randomInt(0, 2)], list[randomInt(0, 2)]};
  });

  const LogPieces pieces{
      "\n====  Start(GAListBlendCrossover)"
      "\n=  mom.write(Stream_File_MG_List) 20 0"
      "\n=  dad.write(Stream_File_MG_List) 50 0",
      "\n==* n=2 *== j=1  mom.alleleset(0).size()=6  "
      "mom.alleleset(i).allele(j)=20"
      "\n==* n=2 *== j=4  dad.alleleset(0).size()=6  "
      "dad.alleleset(i).allele(j)=50"
      "\n==* n=2 *==  len=1,dadindx=4,momindx=1,dist=1,lo=0,hi=2",
      "\n=  bro->write(Stream_File_MG_List) " + str(draws[1]) +
          " 0\n=  sis->write(Stream_File_MG_List) " + str(draws[0]) + " 0",
      1};
  // geneLevel 1: the position and range lines show from trace 2.
  expectLogAtEveryLevel(kListLog, pieces, [&] {
    EXPECT_EQ(GAListBlendCrossover(*mom, *dad, sis.get(), bro.get()), 2);
  });
  EXPECT_EQ(sis->gene(0), draws[0]);
  EXPECT_EQ(bro->gene(0), draws[1]);
}

// Rule traced from the cases below. A parent gene's position is its index in the list, and a value
// not found keeps the previous gene's position (0 for the first gene). The position difference is
// halved, except that 1 stays 1. lo = lower position - dist, raised to 0, and hi = lower position
// + dist. Example: positions 0 and 5 give dist 2, lo 0, hi 2.
TEST_F(BlendCrossoverTest, ListPositionsAndRanges) {
  struct Range {
    int lo, hi;
  };
  struct Case {
    const char *what;
    Genes list, mom, dad;
    std::vector<std::string> rangeLines;
    std::vector<Range> ranges;
  };
  const Genes six = {10.0f, 20.0f, 30.0f, 40.0f, 50.0f, 60.0f};
  const std::vector<Case> cases = {
      {"mother's first gene missing: position 0",
       six,
       {25.0f, 35.0f},
       {60.0f, 40.0f},
       {"==* n=1 *==  len=2,dadindx=5,momindx=0,dist=2,lo=0,hi=2",
        "==* n=1 *==  len=2,dadindx=3,momindx=0,dist=1,lo=0,hi=1"},
       {{0, 2}, {0, 1}}},
      {"a missing gene keeps the previous gene's position",
       six,
       {40.0f, 35.0f},
       {10.0f, 60.0f},
       {"==* n=1 *==  len=2,dadindx=0,momindx=3,dist=1,lo=0,hi=1",
        "==* n=1 *==  len=2,dadindx=5,momindx=3,dist=1,lo=2,hi=4"},
       {{0, 1}, {2, 4}}},
      {"neighbours and equal genes are not halved",
       six,
       {30.0f, 60.0f},
       {40.0f, 60.0f},
       {"==* n=1 *==  len=2,dadindx=3,momindx=2,dist=1,lo=1,hi=3",
        "==* n=1 *==  len=2,dadindx=5,momindx=5,dist=0,lo=5,hi=5"},
       {{1, 3}, {5, 5}}},
      {"a value listed twice ends the search on its second match",
       {10.0f, 20.0f, 10.0f, 30.0f},
       {10.0f, 30.0f},
       {99.0f, 30.0f},
       {"==* n=1 *==  len=2,dadindx=0,momindx=2,dist=1,lo=0,hi=1",
        "==* n=1 *==  len=2,dadindx=3,momindx=3,dist=0,lo=3,hi=3"},
       {{0, 1}, {3, 3}}},
  };
  MLIO::PrintTrace(2);
  for (const Case &c : cases) {
    SCOPED_TRACE(c.what);
    // Two genes, each from the same list, so the second gene can show a position carried over from
    // the first.
    const Sets sets = enumerated(c.list, 2);
    auto mom = part(sets, c.mom);
    auto dad = part(sets, c.dad);
    auto child = part(sets, {0.0f, 0.0f});
    const Genes expected = replay([&] {
      Genes g;
      for (const Range &r : c.ranges)
        g.push_back(c.list[static_cast<unsigned>(randomInt(r.lo, r.hi))]);
      return g;
    });

    EXPECT_EQ(GAListBlendCrossover(*mom, *dad, child.get(), nullptr), 1);

    EXPECT_EQ(genesOf(*child), expected);
    // Only the range lines are compared, so each case checks positions, dist, lo and hi without
    // the rest of the log.
    EXPECT_EQ(linesStartingWith(readFile(kListLog), "==* n=1 *==  len="),
              c.rangeLines);
  }
}

// Pairs each crossover with its name and log file, so the table tests below run all four in the
// same way.
struct Kind {
  const char *name;
  Cross cross;
  const char *log;
};
const Kind kKinds[] = {{"Real", GARealBlendCrossover, kRealLog},
                       {"Int", GAIntBlendCrossover, kIntLog},
                       {"Bin", GABinBlendCrossover, kBinLog},
                       {"List", GAListBlendCrossover, kListLog}};

TEST_F(BlendCrossoverTest, NoChildBuildsNothingButTracesTheCall) {
  auto mom = bits(2, 0.0f);
  auto dad = bits(2, 1.0f);
  for (const Kind &k : kKinds) {
    SCOPED_TRACE(k.name);
    // replayUnits leaves the stream at its seeded start, so the next unit equals units[0] only if
    // the crossover drew nothing.
    const std::vector<double> units = replayUnits(kSeed, 1);

    // With neither child given, each crossover returns 0 yet still writes its Start block and the
    // end line.
    EXPECT_EQ(k.cross(*mom, *dad, nullptr, nullptr), 0);

    EXPECT_EQ(randomUnit(), units[0]) << "no draw is made";
    const std::string log = readFile(k.log);
    const std::string start =
        std::string("\n====  Start(GA") + k.name + "BlendCrossover)";
    EXPECT_EQ(log.rfind(start, 0), 0u) << log;
    // No gene lines and no child write lines: the trace holds just the start and end.
    EXPECT_EQ(log.find("==*"), std::string::npos) << log;
    EXPECT_EQ(log.find("->write"), std::string::npos) << log;
    ASSERT_GE(log.size(), std::string(kEnd).size());
    EXPECT_EQ(log.substr(log.size() - std::string(kEnd).size()), kEnd);
  }
}

// A mixed genome without integer variables has an empty integer part; the
// Bin and Int start blocks then show an empty set with limits 0.
TEST_F(BlendCrossoverTest, EmptyPartsAreCrossedWithoutDraws) {
  // An empty set array gives genomes of length 0 for every part.
  const Sets none;
  auto mom = part(none, {});
  auto dad = part(none, {});
  auto sis = part(none, {});
  auto bro = part(none, {});
  for (const Kind &k : kKinds) {
    SCOPED_TRACE(k.name);
    const std::vector<double> units = replayUnits(kSeed, 1);
    // Each crossover still counts both children when there are no genes to cross.
    EXPECT_EQ(k.cross(*mom, *dad, sis.get(), bro.get()), 2);
    EXPECT_EQ(randomUnit(), units[0]) << "no draw is made";
  }
  // The binary Start block reports a set of size 0 with both limits at 0.
  EXPECT_EQ(readFile(kBinLog),
            "\n====  Start(GABinBlendCrossover)   with fmut = "
            "MLIO::BCO_Bmut() = 0.09"
            "\n=  mom.write(Stream_File_MG_Bin) 0"
            "\n==== mom.alleleset(1).size()=0  mom.alleleset(0).lower()=0  "
            "mom.alleleset(0).upper()=0"
            "\n=  dad.write(Stream_File_MG_Bin) 0"
            "\n==== dad.alleleset(1).size()=0  dad.alleleset(0).lower()=0  "
            "dad.alleleset(0).upper()=0"
            "\n=  sis->write(Stream_File_MG_Bin) 0"
            "\n=  bro->write(Stream_File_MG_Bin) 0"
            "\n====  End\n");
  EXPECT_EQ(readFile(kIntLog),
            "\n====  Start(GAIntBlendCrossover)"
            "\n=  mom.write(Stream_File_MG_Int) 0"
            "\n==== mom.alleleset(0).size()=0  mom.alleleset(0).lower()=0  "
            "mom.alleleset(0).upper()=0"
            "\n=  dad.write(Stream_File_MG_Int) 0"
            "\n==== dad.alleleset(0).size()=0  dad.alleleset(0).lower()=0  "
            "dad.alleleset(0).upper()=0"
            "\n=  sis->write(Stream_File_MG_Int) 0"
            "\n=  bro->write(Stream_File_MG_Int) 0"
            "\n====  End\n");
}

// Lengths should agree; when they do not, only the positions every genome
// has are crossed, and nothing is read or written past a genome's end.
TEST_F(BlendCrossoverTest, ShorterGenomesLimitTheGenesCrossed) {
  struct Shape {
    unsigned mom, dad, sis, bro;
  };
  // Each shape makes a different genome the shortest at length 1, so only gene 0 is crossed.
  const Shape shapes[] = {
      {3, 3, 1, 3}, {3, 3, 3, 1}, {3, 1, 3, 3}, {1, 3, 3, 3}};
  for (const Kind &k : kKinds) {
    for (const Shape &s : shapes) {
      SCOPED_TRACE(std::string(k.name) + " lengths " + std::to_string(s.mom) +
                   " " + std::to_string(s.dad) + " " + std::to_string(s.sis) +
                   " " + std::to_string(s.bro));
      // Parents 0 and 1 disagree at every gene, and the marker 7 lies outside every draw's range.
      auto mom = bits(s.mom, 0.0f);
      auto dad = bits(s.dad, 1.0f);
      auto sis = bits(s.sis, 7.0f);
      auto bro = bits(s.bro, 7.0f);
      const std::vector<double> units = replayUnits(kSeed, 3);

      EXPECT_EQ(k.cross(*mom, *dad, sis.get(), bro.get()), 2);

      // Two children crossed on one gene take two draws, so the next unit is the third.
      EXPECT_EQ(randomUnit(), units[2]) << "one draw per child";
      EXPECT_NE(sis->gene(0), 7.0f);
      EXPECT_NE(bro->gene(0), 7.0f);
      for (unsigned i = 1; i < s.sis; ++i)
        EXPECT_EQ(sis->gene(i), 7.0f);
      for (unsigned i = 1; i < s.bro; ++i)
        EXPECT_EQ(bro->gene(i), 7.0f);
    }
  }
}

TEST_F(BlendCrossoverTest, UnopenableLogStillBuildsChildren) {
  // A directory with the log's name keeps the file from being opened for writing.
  fs::create_directory(kRealLog);
  const Sets sets = bounded(0.0f, 10.0f);
  auto mom = part(sets, {2.0f});
  auto dad = part(sets, {4.0f});
  auto sis = part(sets, {0.0f});
  const Genes expected =
      replay([] { return Genes{randomFloat(1.02f, 4.98f)}; });

  // The child is still built from the expected draw, and the call returns 1.
  EXPECT_EQ(GARealBlendCrossover(*mom, *dad, sis.get(), nullptr), 1);
  EXPECT_EQ(sis->gene(0), expected[0]);

  // The next call where the file can be written logs again.
  fs::create_directory("writable");
  // In a fresh folder the log name is free again, and the next call writes its Start block there.
  fs::current_path("writable");
  GARealBlendCrossover(*mom, *dad, sis.get(), nullptr);
  EXPECT_EQ(readFile(kRealLog).rfind("\n====  Start(GARealBlendCrossover)", 0),
            0u);
}

} // namespace

namespace {

// The objective may change the current folder in the middle of a run: the
// log opened for the run is still the one cut to each call's trace, and a
// file of the same name in the new folder is left alone.
TEST_F(BlendCrossoverTest, AFolderChangeDuringARunLeavesOtherFilesAlone) {
  const Sets sets = bounded(0.0f, 10.0f);
  auto mom = part(sets, {2.0f});
  auto dad = part(sets, {4.0f});
  auto sis = part(sets, {0.0f});
  MLIO::PrintTrace(3);
  // Trace 3 leaves a non-empty log in the test's folder, which opens the log for this run.
  GARealBlendCrossover(*mom, *dad, sis.get(), nullptr);
  ASSERT_FALSE(readFile(kRealLog).empty());

  const std::string stranger = "a file of the user's own\n";
  fs::create_directory("moved");
  fs::current_path("moved");
  // A file of the same name that the crossover did not write, placed in the new current folder.
  std::ofstream(kRealLog) << stranger;
  MLIO::PrintTrace(0);
  // At trace 0 the call writes nothing to the stranger file, and the run's own log in the parent
  // folder is cut to empty.
  GARealBlendCrossover(*mom, *dad, sis.get(), nullptr);

  EXPECT_EQ(readFile(kRealLog), stranger);
  EXPECT_EQ(readFile((fs::path("..") / kRealLog).c_str()), "");
}

TEST_F(BlendCrossoverTest, LogsFollowTheFolderOfEachRun) {
  const Sets sets = bounded(0.0f, 10.0f);
  auto mom = part(sets, {2.0f});
  auto dad = part(sets, {4.0f});
  auto sis = part(sets, {0.0f});
  MLIO::PrintTrace(1);
  GARealBlendCrossover(*mom, *dad, sis.get(), nullptr);
  const std::string first = readFile(kRealLog);
  ASSERT_FALSE(first.empty());

  // A later run in another folder writes its logs there, and the first
  // folder keeps the last trace written into it.
  fs::create_directory("next-run");
  fs::current_path("next-run");
  // Closing the logs ends the run, so the next call opens its log in the new current folder.
  closeBlendCrossoverLogs();
  MLIO::PrintTrace(0);
  // At trace 0 the new log exists but stays empty, while the first folder keeps the trace-1 log.
  GARealBlendCrossover(*mom, *dad, sis.get(), nullptr);
  EXPECT_TRUE(fs::exists(kRealLog));
  EXPECT_EQ(readFile(kRealLog), "");
  EXPECT_EQ(readFile((fs::path("..") / kRealLog).c_str()), first);
}

} // namespace
