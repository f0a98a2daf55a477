/*
 * Checks the two reports the gateway driver writes after a run: PrintBestGenome, which lays the
 * best genome's genes out over the user's variable list, and PrintPopulation, which lists each
 * individual with its score and genes. The best-genome tests build a UserData structure of
 * inXsize, inXopt and inXval. They then read both the stream PrintBestGenome writes and any text
 * printed to the host console, which SetUp and TearDown clear along with the IO defaults. The
 * population tests build a small ReportGA whose genomes were scored by squareObjective, so each
 * score and evaluation entry can be worked out by hand.
 */
#include "MLEvalData.h"
#include "MLGAMain.h"
#include "MLIO.h"
#include "MLInterface.h"
#include "MexHost.h"
#include "MixedGenome.h"
#include "algorithm/GABaseGA.h"
#include "genome/GAAlleleSetArray.h"

#include "mixed_test_support.h"

#include <gtest/gtest.h>

#include <memory>
#include <sstream>
#include <string>
#include <vector>

namespace {

using mexhost::ArrayHandle;
using Sets = GAAlleleSetArray<float>;
constexpr int INCL = GAAllele::INCLUSIVE;

// One real allele set per gene, each spanning -5 to 5 with both ends included, which is wide
// enough for every real gene these tests set.
Sets realSets(unsigned n) {
  Sets sets;
  for (unsigned i = 0; i < n; ++i)
    sets.add(-5.0f, 5.0f, INCL, INCL, 1.0f);
  return sets;
}

// One integer allele set per gene over 0 to 9 with both ends included; the population tests rely
// on these limits when 9.5 shows as 9.
Sets intSets(unsigned n) {
  Sets sets;
  for (unsigned i = 0; i < n; ++i)
    sets.add(0.0f, 9.0f, 1.0f, INCL, INCL, 1.0f);
  return sets;
}

// A UserData reader over a structure the test owns.
class UserData {
public:
  UserData(double size, const std::vector<double> &opt,
           const std::vector<double> &val)
      : structure_(mexhost::makeStruct({{"inXsize", mexhost::makeScalar(size)},
                                        {"inXopt", mexhost::makeRow(opt)},
                                        {"inXval", mexhost::makeRow(val)}})) {
    // The reader is pointed at the structure only after structure_ has been built, which the
    // member order below guarantees.
    reader_.setArg(structure_.get());
    // Drops any console text from building the structure, so each test's printed() checks start
    // empty.
    mexhost::clearPrinted();
  }
  MLInterface &reader() { return reader_; }

private:
  // Declared before reader_, so it is built first and destroyed last: the reader never outlives
  // the structure it reads.
  ArrayHandle structure_;
  MLInterface reader_;
};

class BestGenomeReportTest : public ::testing::Test {
protected:
  void SetUp() override {
    MLIO::ResetToLoadDefaults();
    // Level 0 keeps the console listing off; the tests that check the listing raise the level to 1
    // themselves.
    MLIO::PrintTrace(0);
    mexhost::clearPrinted();
  }
  void TearDown() override {
    MLIO::ResetToLoadDefaults();
    mexhost::clearPrinted();
  }

  // A scored mixed genome with the given genes.
  static std::unique_ptr<MixedGenome> genome(const std::vector<float> &reals,
                                             const std::vector<float> &ints,
                                             float score) {
    auto g = std::make_unique<MixedGenome>(
        realSets(static_cast<unsigned>(reals.size())),
        intSets(static_cast<unsigned>(ints.size())));
    for (unsigned i = 0; i < reals.size(); ++i)
      g->real_genome()->gene(i, reals[i]);
    for (unsigned i = 0; i < ints.size(); ++i)
      g->int_genome()->gene(i, ints[i]);
    g->score(score);
    // Cleared so that anything printed while the genome was built does not reach the tests'
    // printed() checks.
    mexhost::clearPrinted();
    return g;
  }

  std::string report(GAGenome &g, UserData &data) {
    std::ostringstream os;
    // The genome lines go to os, while the console listing, when tracing is on, goes to the host's
    // printed text.
    driver_.PrintBestGenome(os, g, data.reader());
    return os.str();
  }

  MLGAMain driver_;
};

TEST_F(BestGenomeReportTest, FixedValuesAndGenesInVariableOrder) {
  auto g = genome({1.25f, -0.5f}, {7.0f}, 3.5f);
  // Codes per variable: 0.0 and 0.1 take the value from inXval, 0.9 takes the next real gene and
  // 1.0 the next integer gene. So x[1] and x[4] are real genes 0 and 1, and x[2] is integer gene
  // 0.
  UserData data(5, {0.0, 0.9, 1.0, 0.1, 0.9}, {5, 0, 0, 123456.789, 0});
  // 123456.789 shows as 123457 because the stream keeps its default six significant digits, while
  // the console listing below prints it in full.
  EXPECT_EQ(report(*g, data),
            "GENOME :x[0]=5\n"
            "GENOME :x[1]=1.25\n"
            "GENOME :x[2]=7\n"
            "GENOME :x[3]=123457\n"
            "GENOME :x[4]=-0.5\n"
            " The Objective function for this one best genome  = 3.5\n");
  // With tracing off, nothing reaches the console.
  EXPECT_EQ(mexhost::printed(), "");

  MLIO::PrintTrace(1);
  report(*g, data);
  // Fixed variables are listed too, as ' %2i=%8.5f' entries numbered from 0 even though the header
  // counts from x[1]; 123456.789 overflows the width and shows in full.
  EXPECT_EQ(mexhost::printed(), " Print complete genome x[1] to x[5]\n"
                                "  0= 5.00000  1= 1.25000  2= 7.00000"
                                "  3=123456.78900  4=-0.50000");
}

TEST_F(BestGenomeReportTest, ConsoleListBreaksAfterEveryTenthValue) {
  auto g = genome({}, {}, 0.0f);
  // Every variable is fixed (code 0.1) with a value equal to its index, so only the layout of the
  // console listing is under test.
  std::vector<double> opt(25, 0.1);
  std::vector<double> val;
  for (int i = 0; i < 25; ++i)
    val.push_back(i);
  UserData data(25, opt, val);
  MLIO::PrintTrace(1);
  report(*g, data);
  std::string expected = " Print complete genome x[1] to x[25]\n";
  for (int i = 0; i < 25; ++i) {
    char item[32];
    std::snprintf(item, sizeof item, " %2i=%8.5f", i, static_cast<double>(i));
    expected += item;
    // The breaks follow the tenth and twentieth entries; the last row of five ends without one.
    if (i == 9 || i == 19)
      expected += "\n";
  }
  EXPECT_EQ(mexhost::printed(), expected);
}

TEST_F(BestGenomeReportTest, WrongCodeIsReportedAndKeepsTheEarlierValue) {
  auto g = genome({2.5f}, {4.0f}, 1.0f);
  UserData good(3, {0.9, 0.0, 1.0}, {0, 8, 0});
  report(*g, good);
  mexhost::clearPrinted();

  // Code 0.5 is none of the accepted ones. The report still goes on, and x[1] keeps 8, the value
  // the earlier call with good data left, rather than this call's 9.
  UserData wrong(3, {0.9, 0.5, 1.0}, {0, 9, 0});
  EXPECT_EQ(report(*g, wrong),
            "GENOME :x[0]=2.5\n"
            "GENOME :x[1]=8\n"
            "GENOME :x[2]=4\n"
            " The Objective function for this one best genome  = 1\n");
  // The error text and the stop banner go to the console, and no exception leaves the report.
  EXPECT_EQ(mexhost::printed(),
            "Wrong value for Xopt (should be 0.0, 0.1, 0.9 or 1.0)\t"
            "inXopt[1]=0.500000\n\n\n ***STOP ! ***\n\n");
}

TEST_F(BestGenomeReportTest, LaterCallsWithMoreVariablesAreReportedWhole) {
  auto g = genome({0.5f}, {}, 2.0f);
  UserData small(2, {0.9, 0.1}, {0, 1});
  report(*g, small);

  // Far beyond anything an earlier test may have sized the vector to.
  const int n = 4000;
  std::vector<double> opt(n, 0.0);
  std::vector<double> val;
  // Only the last variable is searched, so it takes real gene 0 (0.5), while each of the 3999
  // variables before it is a fixed value equal to its index.
  opt[n - 1] = 0.9;
  for (int i = 0; i < n; ++i)
    val.push_back(i);
  UserData large(n, opt, val);
  const std::string text = report(*g, large);
  // Both ends of the list are checked, so all 4000 variables must be reported, not only as many as
  // the earlier two-variable call used.
  EXPECT_NE(text.find("GENOME :x[0]=0\nGENOME :x[1]=1\n"), std::string::npos);
  EXPECT_NE(text.find("GENOME :x[3998]=3998\nGENOME :x[3999]=0.5\n The "),
            std::string::npos);
}

TEST_F(BestGenomeReportTest, ShortOrOddUserDataStaysInBounds) {
  auto g = genome({1.5f}, {}, 0.0f);
  struct Case {
    const char *name;
    double size;
    std::vector<double> opt;
    std::vector<double> val;
    std::string genes;
  };
  const std::vector<Case> cases = {
      // Vectors shorter than inXsize: the missing entries read as 0.
      {"short vectors", 3, {0.9}, {7}, "x[0]=1.5\nx[1]=0\nx[2]=0\n"},
      // More searched variables than genes: the missing genes read as 0.
      {"more codes than genes", 2, {0.9, 0.9}, {0, 0}, "x[0]=1.5\nx[1]=0\n"},
      // A fractional size counts the index below it, as a double compare.
      {"fractional size", 1.5, {0.9, 0.1}, {0, 6}, "x[0]=1.5\nx[1]=6\n"},
      {"negative size", -2, {0.9}, {0}, ""},
  };
  // Every case reuses the one genome, which has a single real gene of 1.5 and no integer genes.
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    UserData data(c.size, c.opt, c.val);
    std::string expected;
    std::istringstream lines(c.genes);
    for (std::string line; std::getline(lines, line);)
      expected += "GENOME :" + line + "\n";
    expected += " The Objective function for this one best genome  = 0\n";
    // Every case still ends with the objective line, even the negative size that reports no
    // variables.
    EXPECT_EQ(report(*g, data), expected);
  }
}

// A GA that only holds its population: the report reads the population and
// the statistics as the driver leaves them between steps.
class ReportGA : public GABaseGA {
public:
  using GABaseGA::GABaseGA;
  // No-ops: makeGA builds, evaluates and sorts the population itself.
  void initialize(unsigned) override {}
  void step() override {}
};

// Score r * r + k; evaluation data [r, 6, side results] with the 5th side
// result (entry 1 + 5) 100 + k.
float squareObjective(GAGenome &g) {
  auto &mixed = static_cast<MixedGenome &>(g);
  // With no real genes, as in NoRealVariableLeavesTheRealLineEmpty, r counts as 0 and the score is
  // just k.
  const float r =
      mixed.real_genome()->length() > 0 ? mixed.real_genome()->gene(0) : 0.0f;
  const float k = mixed.int_genome()->gene(0);
  const float score = r * r + k;
  auto *data = static_cast<MLEvalData *>(g.evalData());
  // For r = 1.5 and k = 3 the values are {1.5, 6, 1, 2, 3, 5.25, 103, 0}; with DvarSize 1 the
  // report reads entry 6, which is 103.
  const double values[] = {r, 6, 1, 2, 3, score, 100 + k, 0};
  data->SetGenomeValues(8, values);
  return score;
}

class PopulationReportTest : public gatest::LogFolderTest {
protected:
  PopulationReportTest() : LogFolderTest("gateway-reports") {}

  // A population of two with the given real and integer genes, evaluated,
  // its statistics reset and one generation counted.
  std::unique_ptr<ReportGA> makeGA(unsigned nReal,
                                   const std::vector<std::vector<float>> &ind) {
    // Every genome has one integer gene and nReal real genes, scored by squareObjective.
    MixedGenome prototype(realSets(nReal), intSets(1), squareObjective);
    // squareObjective stores its values in the genome's MLEvalData, so the prototype the
    // population is made from must carry one.
    prototype.evalData(MLEvalData());
    auto ga = std::make_unique<ReportGA>(prototype);
    // Lower scores are better, so the sort below puts the smallest score first.
    ga->minimize();
    ga->populationSize(static_cast<int>(ind.size()));
    GAPopulation &pop = ga->population();
    for (unsigned i = 0; i < ind.size(); ++i) {
      auto &g = static_cast<MixedGenome &>(pop.individual(i));
      if (nReal > 0)
        g.real_genome()->gene(0, ind[i][0]);
      g.int_genome()->gene(0, ind[i][1]);
      g.evaluated(0);
    }
    pop.evaluate(true);
    ga->statistics().reset(pop);
    ga->statistics().update(pop);
    // Sorts the raw-score view, the one the report walks; when minimising, Ind=1 is the lowest
    // score.
    pop.sort(true, rawScores);
    mexhost::clearPrinted();
    return ga;
  }

  std::string report(GABaseGA &ga, int DvarSize) {
    std::ostringstream os;
    driver_.PrintPopulation(os, ga, DvarSize);
    return os.str();
  }

  MLGAMain driver_;
};

TEST_F(PopulationReportTest, HeaderThenThreeLinesPerIndividualThenFigures) {
  auto ga = makeGA(1, {{-2.25f, 7.0f}, {1.5f, 3.0f}});
  // Worked example: {1.5, 3} scores 1.5² + 3 = 5.25 with HR_of_OF 100 + 3, and {-2.25, 7} scores
  // 5.0625 + 7 = 12.0625. The average is (5.25 + 12.0625) / 2 = 8.65625, and the best is the lower
  // score, 5.25.
  EXPECT_EQ(report(*ga, 1),
            " Generation = 1\tnext line : chrom.score, then "
            "chrom.real_genome() & chrom.int_genome()[count](j=1,2)\n"
            " Ind=1\tOF=5.25    \tHR_of_OF=103    \t   with variables : "
            "\n*real=  \t1.5\n* int=  \t3\n"
            " Ind=2\tOF=12.0625    \tHR_of_OF=107    \t   with variables : "
            "\n*real=  \t-2.25\n* int=  \t7\n"
            " Current Objective function in current population = 12.0625\n"
            " Average Objective function in current population = 8.65625\n"
            " Best    Objective function in current population = 5.25\n\n");
}

TEST_F(PopulationReportTest, IndividualsInTheOrderTheyStand) {
  auto ga = makeGA(1, {{1.5f, 3.0f}, {-2.25f, 7.0f}, {0.5f, 1.0f}});
  // Worst first: sorted for maximising, then back to minimising, which
  // leaves the raw view as it is until something asks for a sorted one.
  GAPopulation &pop = ga->population();
  // The scores are 5.25, 12.0625 and 1.25; a higher-is-better sort lays them out as 12.0625, 5.25,
  // 1.25.
  pop.order(higherIsBetter);
  pop.sort(true, rawScores);
  pop.order(lowerIsBetter);

  const std::string text = report(*ga, 1);
  // The best figure still follows minimising, 1.25, although it stands last as Ind=3.
  for (const char *line :
       {" Ind=1\tOF=12.0625 ", " Ind=2\tOF=5.25 ", " Ind=3\tOF=1.25 ",
        " Best    Objective function in current population = 1.25\n"})
    EXPECT_NE(text.find(line), std::string::npos) << line;
}

TEST_F(PopulationReportTest, NoRealVariableLeavesTheRealLineEmpty) {
  // With no real genes the scores are just the integer genes, 4 and 2, so the sort puts 2 first.
  auto ga = makeGA(0, {{0.0f, 4.0f}, {0.0f, 2.0f}});
  const std::string text = report(*ga, 1);
  EXPECT_NE(text.find(" Ind=1\tOF=2    \tHR_of_OF=102    \t   with variables "
                      ": \n*real=\n* int=  \t2\n"),
            std::string::npos);
  EXPECT_NE(text.find("\n*real=\n* int=  \t4\n"), std::string::npos);
}

// Integer genes between whole steps show as the objective receives them,
// rounded within their limits (0 to 9); real genes as they are.
TEST_F(PopulationReportTest, IntegerGenesShowAsTheObjectiveReceivesThem) {
  auto ga = makeGA(1, {{0.25f, 2.6f}, {-1.5f, 9.5f}});
  const std::string text = report(*ga, 1);
  EXPECT_NE(text.find("\n*real=  \t0.25\n* int=  \t3\n"), std::string::npos)
      << text;
  EXPECT_NE(text.find("\n*real=  \t-1.5\n* int=  \t9\n"), std::string::npos)
      << text;
}

TEST_F(PopulationReportTest, EvaluationEntryFollowsDvarSize) {
  auto ga = makeGA(1, {{1.5f, 3.0f}, {-2.25f, 7.0f}});
  // Entry DvarSize + 5: with DvarSize 0 it is the 4th side result (the
  // score); far beyond the values it reads as 0.
  EXPECT_NE(report(*ga, 0).find("HR_of_OF=5.25 "), std::string::npos);
  // Entry 55 lies past the eight values that squareObjective stores.
  EXPECT_NE(report(*ga, 50).find("HR_of_OF=0 "), std::string::npos);
}

} // namespace
