/*
 * Tests MixedGenome, which pairs a real-valued part with an integer part. The constructor is
 * checked for picking the integer part's crossover from MLIO::BCO_name and for the message it
 * prints. Other tests cover the text that write, writeAsEvaluated and read use, and how clone,
 * copy and equal behave. The initializer, mutator and crossover must hand the work to the parts in
 * a fixed order. Each of these is checked by replaying the same seeded random stream on reference
 * genomes, then comparing the genes and the next random draw. Every test runs inside its own log
 * folder.
 */
#include "GABlendCrossover.h"
#include "MLIO.h"
#include "MexHost.h"
#include "MixedGenome.h"
#include "core/GARandom.h"
#include "genome/GA1DArrayAlleleGenome.h"

#include "mixed_test_support.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <iostream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

using Part = GA1DArrayAlleleGenome<float>;
using Sets = GAAlleleSetArray<float>;
using Genes = std::vector<float>;
using Cross = GAGenome::SexualCrossover;
constexpr int INCL = GAAllele::INCLUSIVE;
// A fixed seed makes each reseed() start the same random sequence.
constexpr std::uint32_t kSeed = 1234;

// The objective is only compared by address, so it simply returns zero.
float objective(GAGenome &) { return 0.0f; }

Sets realSets(unsigned n) {
  Sets sets;
  for (unsigned i = 0; i < n; ++i)
    sets.add(-5.0f, 5.0f, INCL, INCL, 1.0f);
  return sets;
}

// A step of 1.0 makes these integer alleles, with whole values from 0 to 9.
Sets intSets(unsigned n) {
  Sets sets;
  for (unsigned i = 0; i < n; ++i)
    sets.add(0.0f, 9.0f, 1.0f, INCL, INCL, 1.0f);
  return sets;
}

void setGenes(Part &g, const Genes &values) {
  for (unsigned i = 0; i < values.size(); ++i)
    g.gene(i, values[i]);
}

// Reads length() genes, so an empty part gives an empty vector.
Genes genesOf(const Part &g) {
  Genes v;
  for (int i = 0; i < g.length(); ++i)
    v.push_back(g.gene(static_cast<unsigned>(i)));
  return v;
}

// write's first line prints the stream's address, so the expected text formats the same pointer
// with operator<<.
std::string pointerText(const void *p) {
  std::ostringstream os;
  os << p;
  return os.str();
}

// Resets and then seeds, so the reference run and the tested run draw identical numbers.
void reseed() {
  randomReset();
  randomSeed(kSeed);
}

// Everything written to standard error while it lives.
class CerrCapture {
public:
  // Swaps std::cerr onto the buffer and puts the saved buffer back on destruction. Copying is
  // deleted so that only one object restores it.
  CerrCapture() : saved_(std::cerr.rdbuf(buffer_.rdbuf())) {}
  ~CerrCapture() { std::cerr.rdbuf(saved_); }
  CerrCapture(const CerrCapture &) = delete;
  CerrCapture &operator=(const CerrCapture &) = delete;
  std::string text() const { return buffer_.str(); }

private:
  std::ostringstream buffer_;
  std::streambuf *saved_;
};

// Evaluation data that can be told apart by value. Together with clone and copy, it lets the clone
// test prove the data is copied rather than shared. copy assumes the other object is also a
// Counter.
struct Counter : GAEvalData {
  explicit Counter(int v) : value(v) {}
  GAEvalData *clone() const override { return new Counter(*this); }
  void copy(const GAEvalData &other) override {
    value = static_cast<const Counter &>(other).value;
  }
  int value;
};

// A part crossover that must never be called.
int gStrayCalls = 0;
// Counts calls; it is installed on dad and on the children to prove that MixedCrossover uses only
// mom's part crossovers.
int strayCrossover(const GAGenome &, const GAGenome &, GAGenome *, GAGenome *) {
  ++gStrayCalls;
  return 0;
}

// The crossovers write their logs into the current folder: each test gets a
// folder of its own.
class MixedGenomeTest : public gatest::LogFolderTest {
protected:
  MixedGenomeTest() : LogFolderTest("mixed_genome") {}

  // Passes &userData_ so the tests can check that the genome and both parts carry the same user
  // data.
  std::unique_ptr<MixedGenome> genome(unsigned nReal, unsigned nInt) {
    return std::make_unique<MixedGenome>(realSets(nReal), intSets(nInt),
                                         objective, &userData_);
  }
  std::unique_ptr<MixedGenome> genomeOf(const Genes &real, const Genes &ints) {
    auto g = genome(static_cast<unsigned>(real.size()),
                    static_cast<unsigned>(ints.size()));
    setGenes(*g->real_genome(), real);
    setGenes(*g->int_genome(), ints);
    return g;
  }

  int userData_ = 0;

private:
};

TEST_F(MixedGenomeTest, ConstructorChoosesTheIntegerCrossoverByName) {
  // Template for the fallback message. The '%' is replaced with the rejected name.
  const std::string wrong =
      " +++++ MixedGenome::MixedGenome +++++\n +++++ Wrong BlendCrossover "
      "name value (Bin Int List Real)   MLIO::BCO_name()='%' +++++\n +++++ "
      "Switch to GAIntBlendCrossover !!!!! +++++\n";
  auto wrongLine = [&](const std::string &name) {
    std::string line = wrong;
    return line.replace(line.find('%'), 1, name);
  };
  struct Case {
    const char *name;
    Cross cross;
    std::string line;
  };
  // Names are matched exactly. "real", "Binary" and the empty string are all rejected and fall
  // back to GAIntBlendCrossover.
  const Case cases[] = {
      {"Bin", GABinBlendCrossover,
       "+++++ MixedGenome::MixedGenome ++ GABinBlendCrossover\n"},
      {"Int", GAIntBlendCrossover,
       "+++++ MixedGenome::MixedGenome ++ GAIntBlendCrossover\n"},
      {"List", GAListBlendCrossover,
       "+++++ MixedGenome::MixedGenome ++ GAListBlendCrossover\n"},
      {"Real", GARealBlendCrossover,
       "+++++ MixedGenome::MixedGenome ++ GARealBlendCrossover\n"},
      {"real", GAIntBlendCrossover, wrongLine("real")},
      {"Binary", GAIntBlendCrossover, wrongLine("Binary")},
      {"", GAIntBlendCrossover, wrongLine("")},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    MLIO::BCO_name(c.name);
    mexhost::clearPrinted();
    auto g = genome(2, 1);
    // The constructor's message is printed framed by newlines.
    EXPECT_EQ(mexhost::printed(), "\n" + c.line + "\n");
    EXPECT_EQ(g->int_genome()->sexual(), c.cross);
    // The real part always gets GARealBlendCrossover, whatever the name.
    EXPECT_EQ(g->real_genome()->sexual(), &GARealBlendCrossover);
  }
}

TEST_F(MixedGenomeTest, ConstructorInstallsOperatorsAndSharesObjective) {
  auto g = genome(2, 3);
  EXPECT_STREQ(g->className(), "MixedGenome");
  EXPECT_EQ(g->classID(), 245);
  EXPECT_EQ(g->initializer(), &MixedInitializer);
  EXPECT_EQ(g->mutator(), &MixedMutator);
  EXPECT_EQ(g->comparator(), &MixedComparator);
  EXPECT_EQ(g->sexual(), &MixedCrossover);
  // A new genome starts unevaluated.
  EXPECT_EQ(g->evaluated(), 0);
  EXPECT_EQ(g->real_genome()->length(), 2);
  EXPECT_EQ(g->int_genome()->length(), 3);
  for (const GAGenome *p : {static_cast<const GAGenome *>(g.get()),
                            static_cast<const GAGenome *>(g->real_genome()),
                            static_cast<const GAGenome *>(g->int_genome())}) {
    EXPECT_EQ(p->evaluator(), &objective);
    EXPECT_EQ(p->userData(), &userData_);
  }
}

TEST_F(MixedGenomeTest, WriteGivesFourLines) {
  auto g = genomeOf({1.5f, -2.25f}, {3.0f});
  g->real_genome()->score(0.5f);
  g->score(7.125f);
  std::ostringstream os;
  EXPECT_EQ(g->write(os), 0);
  // Each part prints its genes and then its own score. Here 0.5 is the real part's score and 0 is
  // the unset score of the integer part. The whole genome's score comes last.
  EXPECT_EQ(os.str(), "MixedGenome::write(ostream & os) = " + pointerText(&os) +
                          "\n*_greal = 1.5 -2.25 0.5\n*_gint = 3 0\n_score = "
                          "7.125\n");

  // An empty integer part prints only its score.
  auto noInts = genomeOf({4.0f}, {});
  std::ostringstream os2;
  noInts->write(os2);
  EXPECT_EQ(os2.str(),
            "MixedGenome::write(ostream & os) = " + pointerText(&os2) +
                "\n*_greal = 4 0\n*_gint = 0\n_score = 0\n");

  std::ostringstream failed;
  failed.setstate(std::ios::failbit);
  // A stream already in a failed state makes write return 1.
  EXPECT_EQ(g->write(failed), 1);
}

// The logs' text: write's, with the integer genes as the objective receives
// them (rounded within their limits, 0 to 9 here); the genes stay as they
// are, and write keeps showing them faithfully for reading back.
TEST_F(MixedGenomeTest, WriteAsEvaluatedRoundsOnlyTheIntegerGenes) {
  // With limits 0 to 9, writeAsEvaluated shows 3.27 as 3, 8.5 as 9, 9.4 as 9 and 0.4 as 0.
  auto g = genomeOf({1.5f, -2.25f}, {3.27f, 8.5f, 9.4f, 0.4f});
  g->real_genome()->score(0.5f);
  g->int_genome()->score(2.5f);
  g->score(7.125f);
  std::ostringstream os;
  EXPECT_EQ(g->writeAsEvaluated(os), 0);
  EXPECT_EQ(os.str(), "MixedGenome::write(ostream & os) = " + pointerText(&os) +
                          "\n*_greal = 1.5 -2.25 0.5\n*_gint = 3 9 9 0 "
                          "2.5\n_score = 7.125\n");
  EXPECT_EQ(genesOf(*g->int_genome()), (Genes{3.27f, 8.5f, 9.4f, 0.4f}));
  std::ostringstream raw;
  g->write(raw);
  EXPECT_EQ(raw.str(),
            "MixedGenome::write(ostream & os) = " + pointerText(&raw) +
                "\n*_greal = 1.5 -2.25 0.5\n*_gint = 3.27 8.5 9.4 "
                "0.4 2.5\n_score = 7.125\n");

  std::ostringstream viaBase;
  // The static evaluatedText accepts any GAGenome. For a MixedGenome it matches writeAsEvaluated.
  MixedGenome::evaluatedText(*g, viaBase);
  EXPECT_EQ(viaBase.str(),
            "MixedGenome::write(ostream & os) = " + pointerText(&viaBase) +
                "\n*_greal = 1.5 -2.25 0.5\n*_gint = 3 9 9 0 "
                "2.5\n_score = 7.125\n");
  // Any other genome shows its own text.
  std::ostringstream part, partOwn;
  EXPECT_EQ(MixedGenome::evaluatedText(*g->int_genome(), part), 0);
  g->int_genome()->write(partOwn);
  EXPECT_EQ(part.str(), partOwn.str());

  std::ostringstream failed;
  failed.setstate(std::ios::failbit);
  EXPECT_EQ(g->writeAsEvaluated(failed), 1);
}

TEST_F(MixedGenomeTest, ReadTakesPartsThenScore) {
  auto g = genome(2, 1);
  // Input follows write's layout: the real genes and that part's score, then the integer genes and
  // that part's score, then the overall score.
  std::istringstream in("1.5 2.25 0.5  3 9  7.125");
  EXPECT_EQ(g->read(in), 0);
  EXPECT_EQ(genesOf(*g->real_genome()), (Genes{1.5f, 2.25f}));
  EXPECT_EQ(genesOf(*g->int_genome()), (Genes{3.0f}));
  EXPECT_EQ(g->evaluated(), 1);
  EXPECT_EQ(g->score(), 7.125f);

  auto h = genome(2, 1);
  std::istringstream shortInput("1.5");
  // Input that is too short returns 1 and leaves the score at 0, yet still marks the genome as
  // evaluated.
  EXPECT_EQ(h->read(shortInput), 1);
  EXPECT_EQ(h->score(), 0.0f);
  EXPECT_EQ(h->evaluated(), 1);
}

TEST_F(MixedGenomeTest, CloneIsAFullCopySharingAlleleCores) {
  // Set before construction, so the clone can be checked for keeping the integer part's crossover.
  MLIO::BCO_name("Bin");
  auto g = genomeOf({1.0f, 2.0f}, {4.0f, 5.0f});
  g->score(3.5f);
  g->violation(1e-12);
  g->evalData(Counter(5));
  mexhost::clearPrinted();

  std::unique_ptr<GAGenome> copy(g->clone(1));
  auto &c = static_cast<MixedGenome &>(*copy);

  // Cloning does not repeat the constructor's message.
  EXPECT_EQ(mexhost::printed(), "") << "only construction prints";
  EXPECT_EQ(c.equal(*g), 1);
  EXPECT_EQ(genesOf(*c.real_genome()), (Genes{1.0f, 2.0f}));
  EXPECT_EQ(genesOf(*c.int_genome()), (Genes{4.0f, 5.0f}));
  EXPECT_EQ(c.score(), 3.5f);
  EXPECT_EQ(c.violation(), 1e-12);
  EXPECT_EQ(c.sexual(), &MixedCrossover);
  EXPECT_EQ(c.int_genome()->sexual(), &GABinBlendCrossover);
  EXPECT_NE(c.real_genome(), g->real_genome());
  // The parts are separate objects, but their allele sets share the same core.
  EXPECT_EQ(c.real_genome()->alleleset(1).core(),
            g->real_genome()->alleleset(1).core());
  EXPECT_EQ(c.int_genome()->alleleset(0).core(),
            g->int_genome()->alleleset(0).core());
  // The copy's evaluation data is its own.
  ASSERT_NE(c.evalData(), nullptr);
  EXPECT_NE(c.evalData(), g->evalData());
  // Changing the original's data leaves the copy's value of 5 untouched.
  static_cast<Counter *>(g->evalData())->value = 9;
  EXPECT_EQ(static_cast<Counter *>(c.evalData())->value, 5);
}

TEST_F(MixedGenomeTest, CopyTakesOnlyMixedGenomes) {
  auto g = genomeOf({1.0f}, {2.0f});
  auto other = genomeOf({-1.0f}, {7.0f});
  other->score(6.0f);
  g->copy(*other);
  EXPECT_EQ(genesOf(*g->real_genome()), (Genes{-1.0f}));
  EXPECT_EQ(genesOf(*g->int_genome()), (Genes{7.0f}));
  EXPECT_EQ(g->score(), 6.0f);

  Part plain(realSets(1));
  plain.gene(0, 3.0f);
  // Copying from a plain part, or from itself, is ignored and reports nothing.
  g->copy(plain);
  g->copy(*g);
  EXPECT_EQ(genesOf(*g->real_genome()), (Genes{-1.0f}));
  EXPECT_EQ(genesOf(*g->int_genome()), (Genes{7.0f}));
  EXPECT_TRUE(reports().empty()) << "ignored without a report";
}

TEST_F(MixedGenomeTest, EqualComparesBothParts) {
  auto g = genomeOf({1.0f, 2.0f}, {3.0f});
  auto same = genomeOf({1.0f, 2.0f}, {3.0f});
  // The scores differ, yet the genomes compare equal: equal looks only at genes.
  same->score(99.0f);
  auto realDiffers = genomeOf({1.0f, 2.5f}, {3.0f});
  auto intDiffers = genomeOf({1.0f, 2.0f}, {4.0f});
  Part plain(realSets(2));
  EXPECT_EQ(g->equal(*same), 1);
  EXPECT_EQ(g->equal(*realDiffers), 0);
  EXPECT_EQ(g->equal(*intDiffers), 0);
  EXPECT_EQ(g->equal(plain), 0);
  EXPECT_EQ(g->notEqual(*intDiffers), 1);
}

TEST_F(MixedGenomeTest, InitializerDoesRealPartThenIntegerPart) {
  // nInt of 0 checks that an empty integer part draws no random numbers.
  for (unsigned nInt : {2u, 0u}) {
    SCOPED_TRACE(nInt);
    auto g = genome(3, nInt);
    auto expected = genome(3, nInt);
    reseed();
    expected->real_genome()->initialize();
    expected->int_genome()->initialize();
    // If the tested genome consumed exactly as many random numbers as the reference, the next draw
    // matches.
    const double next = randomUnit();

    reseed();
    g->score(1.0f);
    CerrCapture err;
    g->initialize();

    // The initializer prints "OK" to standard error.
    EXPECT_EQ(err.text(), "OK\n");
    EXPECT_EQ(g->equal(*expected), 1);
    // Initializing clears the evaluated flag, even though a score had been set.
    EXPECT_EQ(g->evaluated(), 0);
    EXPECT_EQ(randomUnit(), next);
  }
}

TEST_F(MixedGenomeTest, MutatorAddsPartCountsAndKeepsTheFlag) {
  // Covers mutation probabilities that are certain, partial and zero.
  for (float p : {1.0f, 0.3f, 0.0f}) {
    SCOPED_TRACE(p);
    auto g = genomeOf({0.0f, 0.0f, 0.0f}, {0.0f, 0.0f});
    auto expected = genomeOf({0.0f, 0.0f, 0.0f}, {0.0f, 0.0f});
    reseed();
    const int realCount = expected->real_genome()->mutate(p);
    const int intCount = expected->int_genome()->mutate(p);

    reseed();
    g->score(2.0f);
    EXPECT_EQ(g->mutate(p), realCount + intCount);
    EXPECT_EQ(g->equal(*expected), 1);
    // Mutating does not clear the evaluated flag.
    EXPECT_EQ(g->evaluated(), 1) << "the caller forces the next evaluation";
  }
}

TEST_F(MixedGenomeTest, ComparatorReportsAndReturnsMinusOne) {
  auto a = genome(1, 1);
  auto b = genome(1, 1);
  CerrCapture err;
  // The comparator always gives -1 and prints a message to standard error.
  EXPECT_EQ(a->compare(*b), -1.0f);
  EXPECT_EQ(err.text(), "called MixedComparator - NOT WRITTEN YET !!!!\n");
}

TEST_F(MixedGenomeTest, CrossoverUsesMomsPartCrossovers) {
  MLIO::BCO_name("Bin");
  // Turns tracing off, so the crossover's trace output does not interfere.
  MLIO::PrintTrace(0);
  enum Given { kBoth, kSis, kBro, kNone };
  struct Case {
    const char *what;
    Given given;
    int built;
  };
  // The return value counts the children that were given.
  const Case cases[] = {{"both children", kBoth, 2},
                        {"sis only", kSis, 1},
                        {"bro only", kBro, 1},
                        {"no child", kNone, 0}};
  for (const Case &c : cases) {
    SCOPED_TRACE(c.what);
    auto mom = genomeOf({-4.0f, 1.0f}, {0.0f, 1.0f, 1.0f});
    auto dad = genomeOf({3.0f, 2.0f}, {0.0f, 0.0f, 1.0f});
    auto sis = genome(2, 3);
    auto bro = genome(2, 3);
    // Only mom's part crossovers count.
    for (MixedGenome *g : {dad.get(), sis.get(), bro.get()}) {
      g->real_genome()->crossover(strayCrossover);
      g->int_genome()->crossover(strayCrossover);
    }
    // Marked evaluated, so the test can see that the crossover clears the flag only on children it
    // builds.
    sis->evaluated(1);
    bro->evaluated(1);

    // The parts crossed directly, real part first.
    auto sisRef = genome(2, 3);
    auto broRef = genome(2, 3);
    // With only bro given, the single reference child is broRef. The second reference child is
    // used only when both children are given.
    MixedGenome *refA = c.given == kBro ? broRef.get() : sisRef.get();
    MixedGenome *refB = c.given == kBoth ? broRef.get() : nullptr;
    reseed();
    if (c.given != kNone) {
      GARealBlendCrossover(*mom->real_genome(), *dad->real_genome(),
                           refA->real_genome(),
                           refB ? refB->real_genome() : nullptr);
      GABinBlendCrossover(*mom->int_genome(), *dad->int_genome(),
                          refA->int_genome(),
                          refB ? refB->int_genome() : nullptr);
    }
    const double next = randomUnit();

    reseed();
    gStrayCalls = 0;
    GAGenome *s = c.given == kBoth || c.given == kSis ? sis.get() : nullptr;
    GAGenome *b = c.given == kBoth || c.given == kBro ? bro.get() : nullptr;
    EXPECT_EQ(MixedCrossover(*mom, *dad, s, b), c.built);

    EXPECT_EQ(gStrayCalls, 0);
    EXPECT_EQ(randomUnit(), next);
    EXPECT_EQ(sis->equal(*sisRef), 1);
    EXPECT_EQ(bro->equal(*broRef), 1);
    // A child that was not passed in keeps its flag of 1.
    EXPECT_EQ(sis->evaluated(), s != nullptr ? 0 : 1);
    EXPECT_EQ(bro->evaluated(), b != nullptr ? 0 : 1);
  }
}

TEST_F(MixedGenomeTest, GenomeWithoutIntegerVariablesWorks) {
  // "Int" is picked even though the integer part has no genes.
  MLIO::BCO_name("Int");
  auto mom = genome(2, 0);
  auto dad = genome(2, 0);
  reseed();
  {
    CerrCapture err;
    mom->initialize();
    dad->initialize();
  }
  std::unique_ptr<GAGenome> child(mom->clone());
  EXPECT_EQ(MixedCrossover(*mom, *dad, child.get(), nullptr), 1);
  // Mutating with probability 1 counts both real genes, and the empty integer part adds none.
  EXPECT_EQ(child->mutate(1.0f), 2);
  EXPECT_EQ(child->equal(*child), 1);
  EXPECT_EQ(static_cast<MixedGenome &>(*child).int_genome()->length(), 0);
  // No reports are logged along the way.
  EXPECT_TRUE(reports().empty());
}

} // namespace
