/*
 * Exercises GADemeGA, which runs several demes cloned from one main population. The tests cover
 * the construction defaults and parameter names, ring migration of each deme's raw-order head, and
 * per-deme sizes and replacement counts with their error reports. They also cover adding and
 * dropping demes, and how initialize and step gather each deme's best into the main population and
 * sum the deme statistics into the GA's. Each DemeGATest starts with the test genome's counters
 * reset and a fresh error capture. A host-run fixture registers an objective function with the
 * host layer and checks that a seeded whole run converges and repeats itself exactly.
 */
#include "CalcDistance.h"
#include "CalcObjective.h"
#include "MLEvalData.h"
#include "MLIO.h"
#include "MLInterface.h"
#include "MexHost.h"
#include "MixedGenome.h"
#include "algorithm/GADemeGA.h"
#include "core/GARandom.h"
#include "ga_population_fixture.h"
#include "genome/GA1DArrayAlleleGenome.h"
#include "mixed_test_support.h"
#include "population/GAScaling.h"
#include "population/GASelector.h"

#include <gtest/gtest.h>

#include <cmath>
#include <iostream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

using popfix::as;
using popfix::expectConsistentViews;
using popfix::idOf;
using popfix::TestGenome;

namespace {

// Shorthand for inclusive bounds on the allele ranges built in run().
constexpr int INCL = GAAllele::INCLUSIVE;

// Collects addresses, not values, so a test can tell whether the very same objects moved between
// demes; callers keep m within the population's size.
std::vector<const GAGenome *> rawHead(const GAPopulation &pop, unsigned m) {
  std::vector<const GAGenome *> head;
  for (unsigned j = 0; j < m; ++j)
    head.push_back(&pop.individual(j, rawScores));
  return head;
}

// Gives every individual of every deme its own id: 100 x deme + position.
void labelDemes(GADemeGA &ga) {
  // Ids stay unique only while demes hold fewer than 100 individuals; tests read id / 100 back as
  // the deme of origin, e.g. 203 came from deme 2, position 3.
  for (int d = 0; d < ga.nPopulations(); ++d) {
    const GAPopulation &deme = ga.population(d);
    for (unsigned i = 0; i < deme.size(); ++i)
      as(deme.individual(i)).id = 100 * d + static_cast<int>(i);
  }
}

// One entry per deme in deme order, ready to compare with an expected vector.
std::vector<unsigned> demeSizes(const GADemeGA &ga) {
  std::vector<unsigned> sizes;
  for (int d = 0; d < ga.nPopulations(); ++d)
    sizes.push_back(ga.population(d).size());
  return sizes;
}

// Same layout as demeSizes, holding each deme's replacement count.
std::vector<int> replacementCounts(const GADemeGA &ga) {
  std::vector<int> counts;
  for (int d = 0; d < ga.nPopulations(); ++d)
    counts.push_back(ga.nReplacement(d));
  return counts;
}

// Tear-down reverses set-up: the error capture is dropped before the base fixture tears down.
class DemeGATest : public gatest::LogFolderTest {
protected:
  DemeGATest() : LogFolderTest("ga-deme") {}
  void SetUp() override {
    LogFolderTest::SetUp();
    TestGenome::resetCounters();
    // Created after the base set-up, so only reports raised by the test itself land here and are
    // read through text(), head() and count().
    errors_ = std::make_unique<popfix::ErrorCapture>();
  }
  void TearDown() override {
    errors_.reset();
    LogFolderTest::TearDown();
  }

  // A deme GA of test genomes with n demes of size individuals each.
  static std::unique_ptr<GADemeGA> demeGA(int n, int size) {
    // Setting the size before the deme count means any demes nPopulations adds are copies of demes
    // that already have that size.
    auto ga = std::make_unique<GADemeGA>(TestGenome());
    ga->populationSize(size);
    ga->nPopulations(n);
    return ga;
  }

  std::unique_ptr<popfix::ErrorCapture> errors_;
};

// Defaults checked here are 10 demes of 50 with 25 replacements each and 5 migrants; the short
// names npop, nmig and popsize are accepted for both setting and getting.
TEST_F(DemeGATest, ConstructionGivesTenCopiesOfTheMainPopulation) {
  GADemeGA ga(TestGenome(1.0f));
  EXPECT_STREQ(ga.className(), "GADemeGA");
  EXPECT_EQ(ga.classID(), 4);
  EXPECT_EQ(ga.nPopulations(), 10);
  EXPECT_EQ(ga.nMigration(), 5);
  EXPECT_EQ(demeSizes(ga), std::vector<unsigned>(10, 50u));
  EXPECT_EQ(replacementCounts(ga), std::vector<int>(10, 25));

  // The two settings come after the base GA's thirteen.
  std::vector<std::string> names;
  for (const GAParameter &p : ga.parameters())
    names.emplace_back(p.fullName());
  ASSERT_EQ(names.size(), 15u);
  EXPECT_EQ(names[13], "number_of_populations");
  EXPECT_EQ(names[14], "migration_number");

  // Parameters are passed by pointer, and a return of 0 marks success.
  const int three = 3, seven = 7;
  EXPECT_EQ(ga.setParameter("npop", &three), 0);
  EXPECT_EQ(ga.setParameter("migration_number", &seven), 0);
  int npop = 0, nmig = 0, popsize = 0;
  EXPECT_EQ(ga.getParameter("number_of_populations", &npop), 0);
  EXPECT_EQ(ga.getParameter("nmig", &nmig), 0);
  EXPECT_EQ(ga.getParameter("popsize", &popsize), 0);
  EXPECT_EQ(npop, 3);
  EXPECT_EQ(nmig, 7);
  // The deme count changed, but the population size stays at its default of 50.
  EXPECT_EQ(popsize, 50);
  EXPECT_EQ(ga.nPopulations(), 3);
  EXPECT_EQ(errors_->text(), "");
}

TEST_F(DemeGATest, AnEmptyPopulationLeavesTheGAWithoutDemes) {
  // Braces keep this from being parsed as a function declaration, which GADemeGA
  // ga(GAPopulation()) would be.
  GADemeGA ga{GAPopulation()};
  EXPECT_EQ(ga.nPopulations(), 0);
  EXPECT_EQ(errors_->head(),
            "GADemeGA::GADemeGA(GAPopulation&):\n"
            "  population contains no individuals from which to clone new "
            "individuals\n");
}

// With nmig 2 and 3 demes, deme d receives the first two raw individuals of deme (d + 2) % 3, the
// deme before it, so deme 0 takes deme 2's head.
TEST_F(DemeGATest, MigrationPassesTheRawHeadsAroundTheRing) {
  auto ga = demeGA(3, 5);
  const int two = 2;
  ga->setParameter("nmig", &two);
  labelDemes(*ga);
  std::vector<std::vector<const GAGenome *>> before;
  for (int d = 0; d < 3; ++d)
    before.push_back(rawHead(ga->population(d), 2));

  ga->migrate();

  for (int d = 0; d < 3; ++d) {
    SCOPED_TRACE(d);
    const GAPopulation &deme = ga->population(d);
    // Pointers are compared, so the migrants are the same objects that left the other deme.
    EXPECT_EQ(rawHead(deme, 2), before[(d + 2) % 3]);
    EXPECT_EQ(deme.size(), 5u);
    // Positions 2 to 4 keep the deme's own individuals, labelled 100 x d + position.
    for (unsigned i = 2; i < 5; ++i)
      EXPECT_EQ(idOf(deme.individual(i)), 100 * d + static_cast<int>(i));
    expectConsistentViews(deme);
  }
}

// Demes of 4 and 1 with the default of 5 migrants: only one individual crosses each way, id 100
// into deme 0 and id 0 into deme 1, and the sizes stay unchanged.
TEST_F(DemeGATest, MigrationMovesNoMoreThanTheSmallestDemeHolds) {
  auto ga = demeGA(2, 4);
  ga->populationSize(1, 1);
  labelDemes(*ga);
  ga->migrate();
  EXPECT_EQ(idOf(ga->population(0).individual(0)), 100);
  EXPECT_EQ(idOf(ga->population(1).individual(0)), 0);
  EXPECT_EQ(idOf(ga->population(0).individual(1)), 1);
  EXPECT_EQ(demeSizes(*ga), (std::vector<unsigned>{4, 1}));
}

TEST_F(DemeGATest, ReplacementCountsAboveADemeSizeAreReportedPerDeme) {
  auto ga = demeGA(3, 6);
  // The counts stay as construction made them, half the default size.
  EXPECT_EQ(replacementCounts(*ga), (std::vector<int>{25, 25, 25}));
  // Index -1 applies the count to every deme; 3 fits within each deme of 6.
  ga->nReplacement(-1, 3);
  // Shrinking deme 1 to 2 leaves its count of 3 untouched and raises no report.
  ga->populationSize(1, 2);
  EXPECT_EQ(errors_->count(), 0);
  // Four is too many for deme 1 of size 2, so deme 1 keeps 3 while the other demes take 4, and
  // exactly one report is raised.
  ga->nReplacement(-1, 4);
  EXPECT_EQ(replacementCounts(*ga), (std::vector<int>{4, 3, 4}));
  EXPECT_EQ(errors_->count(), 1);
  EXPECT_EQ(errors_->head(),
            "GADemeGA::nReplacement:\n"
            "  number of indiv for replacement must be less than pop size\n");
  // A count equal to the deme's size of 6 is accepted without a report.
  ga->nReplacement(2, 6);
  EXPECT_EQ(replacementCounts(*ga), (std::vector<int>{4, 3, 6}));
  EXPECT_EQ(errors_->count(), 1);
}

// A size of 0 is reported and becomes 1 for every deme, and that value is also returned.
TEST_F(DemeGATest, PopulationSizeZeroIsReportedAndGivesOne) {
  auto ga = demeGA(3, 6);
  EXPECT_EQ(ga->populationSize(0), 1u);
  EXPECT_EQ(demeSizes(*ga), (std::vector<unsigned>{1, 1, 1}));
  EXPECT_EQ(ga->populationSize(), 1u);
  EXPECT_EQ(errors_->head(),
            "GADemeGA::populationSize:\n"
            "  there must be at least one individual in each population\n");
  // The form with an index resizes only its deme.
  ga->populationSize(2, 4);
  EXPECT_EQ(demeSizes(*ga), (std::vector<unsigned>{1, 1, 4}));
  // The size without an index still reads 1 after deme 2 has grown to 4.
  EXPECT_EQ(ga->populationSize(), 1u);
}

TEST_F(DemeGATest, MoreDemesCopyRandomlyChosenOnesFewerDropTheLast) {
  auto ga = demeGA(3, 4);
  for (int d = 0; d < 3; ++d) {
    // Giving deme d both size and count d + 1 lets each added deme's size reveal which deme it was
    // copied from.
    ga->populationSize(d, d + 1);
    ga->nReplacement(d, d + 1);
  }
  labelDemes(*ga);
  // Each of the next three draws picks a source deme as k = u x 3 truncated; for example u = 0.7
  // gives 2.1, so deme 2 is copied with size 3 and count 3.
  const std::vector<double> draws = popfix::RandomGuard::peek(3);
  EXPECT_EQ(ga->nPopulations(6), 6);
  std::vector<unsigned> sizes = {1, 2, 3};
  std::vector<int> counts = {1, 2, 3};
  for (double u : draws) {
    const auto k = static_cast<unsigned>(u * 3.0f);
    sizes.push_back(k + 1);
    counts.push_back(static_cast<int>(k) + 1);
  }
  EXPECT_EQ(demeSizes(*ga), sizes);
  EXPECT_EQ(replacementCounts(*ga), counts);
  for (int d = 3; d < 6; ++d) {
    const unsigned k = sizes[d] - 1;
    // The copy's first individual carries the source's id 100 x k.
    EXPECT_EQ(idOf(ga->population(d).individual(0)), 100 * static_cast<int>(k));
    // A copy, not the same individuals.
    EXPECT_NE(&ga->population(d).individual(0),
              &ga->population(static_cast<int>(k)).individual(0));
  }
  int npop = 0;
  ga->getParameter("npop", &npop);
  EXPECT_EQ(npop, 6);
  // Every deme has statistics of its own.
  ga->initialize(3);
  ga->step();
  for (int d = 0; d < 6; ++d)
    EXPECT_EQ(ga->statistics(d).generation(), 1u);

  // Shrinking to 2 keeps the first two demes with their sizes and counts.
  EXPECT_EQ(ga->nPopulations(2), 2);
  EXPECT_EQ(demeSizes(*ga), (std::vector<unsigned>{1, 2}));
  EXPECT_EQ(replacementCounts(*ga), (std::vector<int>{1, 2}));
  // A request for zero demes leaves the 2 there are.
  EXPECT_EQ(ga->nPopulations(0), 2);
}

// Minimizing sets every deme to lowerIsBetter order; entry d of the main population then carries
// the score of deme d's best individual.
TEST_F(DemeGATest, InitializeGathersTheBestOfEveryDeme) {
  auto ga = demeGA(4, 3);
  ga->minimize();
  ga->initialize(7);
  // No crossover on the test genome.
  EXPECT_EQ(errors_->head(), "GADemeGA::initialize:\n"
                             "  no sexual crossover has been defined.  no "
                             "mating can occur.\n");
  // The main population of 3 grows to show all 4 demes.
  ASSERT_EQ(ga->population().size(), 4u);
  for (int d = 0; d < 4; ++d) {
    const GAPopulation &deme = ga->population(d);
    EXPECT_EQ(deme.order(), lowerIsBetter);
    EXPECT_EQ(deme.individual(0).score(),
              ga->population().individual(static_cast<unsigned>(d)).score());
  }
  // Initialize alone leaves the GA at generation 0.
  EXPECT_EQ(ga->statistics().generation(), 0u);
}

// Without a crossover every child is a copy of a parent; a step keeps every
// deme's size and sums the demes' counters into the GA's.
TEST_F(DemeGATest, AStepKeepsTheDemeSizesAndSumsTheCounters) {
  auto ga = demeGA(3, 6);
  // Each deme of 6 makes 3 children per step.
  ga->nReplacement(-1, 3);
  ga->initialize(5);
  ga->step();
  ga->step();
  EXPECT_EQ(demeSizes(*ga), (std::vector<unsigned>{6, 6, 6}));
  int selections = 0, replacements = 0, evaluations = 0;
  for (int d = 0; d < 3; ++d) {
    const GAPopulation &deme = ga->population(d);
    expectConsistentViews(deme);
    selections += ga->statistics(d).selections;
    replacements += ga->statistics(d).replacements;
    evaluations += ga->statistics(d).genomeEvaluations();
  }
  // Two steps of 3 + 3 + 3 children, in pairs and an odd one each.
  EXPECT_EQ(selections, 2 * (4 + 4 + 4));
  // Every child replaces one individual: 9 per step over two steps.
  EXPECT_EQ(replacements, 2 * 9);
  EXPECT_EQ(ga->statistics().selections, selections);
  EXPECT_EQ(ga->statistics().replacements, replacements);
  EXPECT_EQ(ga->statistics().crossovers, 0);
  EXPECT_EQ(ga->statistics().genomeEvaluations(), evaluations);
  // 18 initial genomes, plus 9 children evaluated in each of the two steps.
  EXPECT_EQ(evaluations, 3 * 6 + 2 * 9);
  EXPECT_EQ(ga->statistics().generation(), 2u);
}

// The children and the deme's individuals compete: the worst of them make
// room, so the deme keeps its best and gets no worse.
TEST_F(DemeGATest, TheWorstMakeRoomForTheChildren) {
  // One deme of 4 with 2 replacements; plain scaling and uniform selection keep the scores as raw
  // values and pick parents at random.
  auto ga = demeGA(1, 4);
  ga->nReplacement(0, 2);
  ga->scaling(GAPlainScaling());
  ga->selector(GAUniformSelector());
  ga->initialize(1);
  GAPopulation &deme = ga->population(0);
  // Starting values 5, 1, 7, 3 sum to 16, and 7 is the best.
  const std::vector<float> values = {5, 1, 7, 3};
  for (unsigned i = 0; i < 4; ++i)
    as(deme.individual(i)).set(values[i]);
  deme.evaluate(true);
  ASSERT_EQ(deme.sum(), 16.0f);
  for (int generation = 0; generation < 3; ++generation) {
    const float sum = deme.sum();
    ga->step();
    EXPECT_EQ(deme.size(), 4u);
    // The best, 7, survives every step, and the sum never drops.
    EXPECT_EQ(deme.max(), 7.0f);
    EXPECT_GE(deme.sum(), sum);
  }
  // The main population's first entry gathers the deme's best, 7.
  EXPECT_EQ(ga->population().individual(0).score(), 7.0f);
}

// The deme ranks its designs feasibility first: an infeasible design that
// scores best is among the worst that make room, and the best the main
// population gathers is the best feasible one.
TEST_F(DemeGATest, InfeasibleDesignsMakeRoomFirst) {
  auto ga = demeGA(1, 4);
  ga->nReplacement(0, 2);
  ga->scaling(GAPlainScaling());
  ga->selector(GAUniformSelector());
  ga->initialize(1);
  GAPopulation &deme = ga->population(0);
  // Only the design scoring 7 violates a constraint (0.5).
  const std::vector<popfix::Design> designs = {
      {5, 0}, {1, 0}, {7, 0.5}, {3, 0}};
  for (unsigned i = 0; i < 4; ++i)
    as(deme.individual(i)).set(designs[i].score, designs[i].violation);
  deme.evaluate(true);
  for (int generation = 0; generation < 3; ++generation) {
    ga->step();
    int infeasible = 0;
    for (unsigned i = 0; i < deme.size(); ++i)
      infeasible += deme.individual(i).violation() > 0.0;
    // At most the deme's one and two copies of it competed; two went.
    EXPECT_LE(infeasible, 1);
    // The gathered best is the feasible 5, not the infeasible 7.
    EXPECT_EQ(ga->population().individual(0).score(), 5.0f);
    EXPECT_EQ(ga->population().individual(0).violation(), 0.0);
  }
}

// A whole run on the module's genome: mixed genomes, the objective and the
// distance through the substitute host.
class DemeGAHostRunTest : public DemeGATest {
protected:
  // The user data describes 4 variables with a fixed value of 2.5 in the second slot; the
  // registered ROFm returns f = sum of (x_i - 1)^2 in the fourth of six entries, echoes x and
  // returns 4.
  void SetUp() override {
    DemeGATest::SetUp();
    MLIO::PrintTrace(0);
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
          // The second right-hand argument holds the 4 design variables.
          const double *x = mxGetPr(prhs[1]);
          double f = 0.0;
          for (int i = 0; i < 4; ++i)
            f += (x[i] - 1.0) * (x[i] - 1.0);
          plhs[0] = mexhost::makeRow({0, 0, 0, f, 0, 0});
          plhs[1] = mexhost::makeRow({x[0], x[1], x[2], x[3]});
          plhs[2] = mexhost::makeScalar(4);
        });
  }
  void TearDown() override {
    // Unregistered before the base tear-down, so no later test finds ROFm.
    mexhost::unregisterFunction("ROFm");
    DemeGATest::TearDown();
  }

  // Genes hold two reals and one integer per individual, deme by deme; initialBest and best are
  // the initial and final minima.
  struct Outcome {
    std::vector<float> genes;
    float initialBest;
    float best;
  };

  Outcome run(std::uint32_t seed, int generations) {
    GAAlleleSetArray<float> real;
    // Two real genes on [-4, 4], bounds inclusive.
    real.add(-4.0f, 4.0f, INCL, INCL, 1.0f);
    real.add(-4.0f, 4.0f, INCL, INCL, 1.0f);
    GAAlleleSetArray<float> integer;
    // One integer-valued gene from 0 to 9 in steps of 1.
    integer.add(0.0f, 9.0f, 1.0f, INCL, INCL, 1.0f);
    MixedGenome proto(real, integer, CalcObjective, &reader_);
    proto.evalData(MLEvalData());
    proto.comparator(CalcDistance);
    GADemeGA ga(proto);
    // 3 demes of 8 trading 2 migrants, with mutation probability 0.1.
    const int npop = 3, popsize = 8, ngen = generations, nmig = 2;
    const float pmut = 0.1f;
    ga.setParameter("npop", &npop);
    ga.setParameter("nmig", &nmig);
    ga.setParameter("popsize", &popsize);
    ga.setParameter("ngen", &ngen);
    ga.setParameter("pmut", &pmut);
    ga.minimize();
    // Resetting the generator before evolve means only the seed decides the run.
    randomReset();
    std::ostringstream quiet;
    // The standard error buffer is swapped out during the run and restored right after.
    std::streambuf *cerr = std::cerr.rdbuf(quiet.rdbuf());
    ga.evolve(seed);
    std::cerr.rdbuf(cerr);
    Outcome o;
    for (int d = 0; d < ga.nPopulations(); ++d) {
      const GAPopulation &deme = ga.population(d);
      for (unsigned i = 0; i < deme.size(); ++i) {
        const auto &m = static_cast<const MixedGenome &>(deme.individual(i));
        o.genes.push_back(m.real_genome()->gene(0));
        o.genes.push_back(m.real_genome()->gene(1));
        o.genes.push_back(m.int_genome()->gene(0));
      }
    }
    o.initialBest = ga.statistics().initial(GAStatistics::Minimum);
    o.best = ga.population().min();
    return o;
  }

  mexhost::ArrayHandle userData_;
  MLInterface reader_;
};

// Seed 5 must beat its initial best, land within 0.5 above 2.25, reproduce its genes and best on a
// second run, and leave the generator in the same state; seed 6 must give other genes.
TEST_F(DemeGAHostRunTest, ASeededRunConvergesAndReproducesItself) {
  const Outcome first = run(5, 25);
  const GARandomState after = randomState();
  // The optimum is 2.25 (the fixed variable stands at 2.5).
  EXPECT_LT(first.best, first.initialBest);
  EXPECT_LT(first.best, 2.25f + 0.5f);
  EXPECT_GE(first.best, 2.25f);

  const Outcome again = run(5, 25);
  EXPECT_EQ(again.genes, first.genes);
  EXPECT_EQ(again.best, first.best);
  const GARandomState afterAgain = randomState();
  EXPECT_EQ(afterAgain.generator, after.generator);
  EXPECT_NE(run(6, 25).genes, first.genes);
}

} // namespace
