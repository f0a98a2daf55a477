/*
 * Unit tests for GAStatistics. It keeps the current figures of a population, the running maximum
 * and minimum with on-line and off-line averages, a convergence window of best scores, a buffer of
 * score records written in batches to a file, and a store of best-ever genome copies. Each test
 * fills a population of KeyedGenome through populationOf, calls reset for generation 0 and update
 * for each later one, usually through runGenerations, and then reads the results back through
 * write, scores, storeOf and the accessors. Files are made in the working directory and removed by
 * ScratchPaths; reports and console output are caught by the fixture and by CerrCapture.
 */
#include "core/GAStatistics.h"
#include "ga_population_fixture.h"
#include "ga_test_support.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <iterator>
#include <limits>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

using namespace popfix;
namespace fs = std::filesystem;

namespace {

// A test genome that knows which genomes are equal: the same value and the
// same id.
class KeyedGenome : public TestGenome {
public:
  using TestGenome::TestGenome;
  // Records the clone flag in madeBy, so a test can tell how the store made the genome at a given
  // rank.
  GAGenome *clone(int flag) const override {
    auto *g = new KeyedGenome(*this);
    g->madeBy = flag;
    return g;
  }
  // Equal means the same value and the same id, so two genomes with one score but different ids
  // differ. This decides which candidates the best-ever store rejects as already held. The cast
  // assumes g is a TestGenome.
  int equal(const GAGenome &g) const override {
    const auto &other = static_cast<const TestGenome &>(g);
    return other.value == value && other.id == id;
  }
};

// Snapshot of one stored genome. The violation defaults to 0, which makes the design feasible.
struct Member {
  float value;
  int id;
  double violation = 0.0;
};

// Exact equality on all three fields, so a member with a NaN value never equals another member.
bool operator==(const Member &a, const Member &b) {
  return a.value == b.value && a.id == b.id && a.violation == b.violation;
}

std::ostream &operator<<(std::ostream &os, const Member &m) {
  return os << "(" << m.value << ", id " << m.id << ", violation "
            << m.violation << ")";
}

// Evaluated as the GA leaves its population before the statistics read it.
std::unique_ptr<GAPopulation>
populationOf(const std::vector<Member> &members,
             GAScoreOrder order = higherIsBetter) {
  // Each member's value, violation and id go to the individual at the same raw position. The order
  // is set before the forced evaluation, so the ranking follows it.
  KeyedGenome proto;
  auto pop = std::make_unique<GAPopulation>(
      proto, static_cast<unsigned>(members.size()));
  for (unsigned i = 0; i < members.size(); ++i) {
    TestGenome &g = as(pop->individual(i));
    g.set(members[i].value, members[i].violation);
    g.id = members[i].id;
  }
  pop->order(order);
  pop->evaluate(true);
  return pop;
}

// Ids run on from firstId; for example, numbered({4, 6}, 10) gives ids 10 and 11.
std::vector<Member> numbered(const std::vector<float> &values,
                             int firstId = 0) {
  std::vector<Member> members;
  for (float v : values)
    members.push_back({v, firstId++});
  return members;
}

// New scores for the same individuals, then the GA's end-of-step evaluation.
void rescore(GAPopulation &pop, const std::vector<float> &values) {
  // Values are matched by raw position and must have at least pop.size() entries. Ids are left
  // alone, so the same individuals get new scores.
  for (unsigned i = 0; i < pop.size(); ++i)
    as(pop.individual(i)).set(values[i]);
  pop.evaluate(true);
}

// Generation g of a scripted run: scores g + 1 and g + 3, so the mean is
// g + 2, the maximum g + 3 and the minimum g + 1.
std::vector<float> generationScores(unsigned g) {
  // Only two scores, so only a population of size 2 can be rescored with them.
  return {static_cast<float>(g) + 1.0f, static_cast<float>(g) + 3.0f};
}

// Resets on generation 0 and updates through generations 1 to last.
void runGenerations(GAStatistics &stats, GAPopulation &pop, unsigned last) {
  // Generation 0 goes through reset, so with last set to 0 nothing is updated. With last set to 3,
  // the updates see scores 2 and 4, then 3 and 5, then 4 and 6.
  rescore(pop, generationScores(0));
  stats.reset(pop);
  for (unsigned g = 1; g <= last; ++g) {
    rescore(pop, generationScores(g));
    stats.update(pop);
  }
}

// Reads ranks 0 up to numberOfBest, best first, into Members so the whole store can be compared at
// once.
std::vector<Member> storeOf(const GAStatistics &stats) {
  std::vector<Member> store;
  for (unsigned i = 0; i < stats.numberOfBest(); ++i) {
    TestGenome &g = as(stats.bestIndividual(i));
    store.push_back({g.score(), g.id, g.violation()});
  }
  return store;
}

// A missing file reads as an empty string.
std::string slurp(const std::string &path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in),
                     std::istreambuf_iterator<char>());
}

std::string blockOf(const GAStatistics &stats) {
  std::ostringstream os;
  // write returns 0 on success, so this check runs in every test that reads the block.
  EXPECT_EQ(stats.write(os), 0);
  return os.str();
}

std::vector<std::string> linesOf(const std::string &text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);)
    lines.push_back(line);
  return lines;
}

std::string waiting(const GAStatistics &stats, int mask = 0) {
  std::ostringstream os;
  // scores prints the waiting records without consuming them. With mask 0 it prints the figures
  // chosen by selectScores; any other mask prints its own figures instead.
  EXPECT_EQ(stats.scores(os, mask), 0);
  return os.str();
}

// Removes the paths before and after a test, files or directories alike.
class ScratchPaths {
public:
  // Removing at construction clears leftovers from an earlier interrupted run. The error_code
  // overload keeps a missing path from throwing.
  explicit ScratchPaths(std::vector<std::string> paths)
      : paths_(std::move(paths)) {
    removeAll();
  }
  ~ScratchPaths() { removeAll(); }

private:
  void removeAll() {
    std::error_code ignored;
    for (const std::string &p : paths_)
      fs::remove_all(p, ignored);
  }
  std::vector<std::string> paths_;
};

// Collects what is written to std::cerr while it lives.
class CerrCapture {
public:
  // out_ is declared before saved_, so it is constructed before its buffer is handed to std::cerr.
  // The destructor puts the old buffer back before out_ is destroyed.
  CerrCapture() : saved_(std::cerr.rdbuf(out_.rdbuf())) {}
  ~CerrCapture() { std::cerr.rdbuf(saved_); }
  std::string text() const { return out_.str(); }

private:
  std::ostringstream out_;
  std::streambuf *saved_;
};

// Path of the probe file that the failure test watches; the tests remove it before and after.
const char kProbe[] = "t.tmp\n";

class StatisticsTest : public gatest::EngineTest {
protected:
  // Engine setup runs first, then the genome counters are zeroed, so comparisons counted in one
  // test do not leak into the next.
  void SetUp() override {
    EngineTest::SetUp();
    TestGenome::resetCounters();
  }
};

TEST_F(StatisticsTest, StartsWithTheEngineDefaults) {
  const GAStatistics stats;
  EXPECT_EQ(stats.generation(), 0u);
  EXPECT_EQ(stats.scoreFrequency(), 1u);
  EXPECT_EQ(stats.flushFrequency(), 0u);
  EXPECT_EQ(stats.recordDiversity(), 0);
  EXPECT_EQ(stats.selectScores(), GAStatistics::Maximum);
  EXPECT_STREQ(stats.scoreFilename(), "generations.dat");
  EXPECT_EQ(stats.generationsToConvergence(), 10u);
  EXPECT_EQ(stats.numberOfBest(), 0u);
  EXPECT_EQ(stats.recordCount(), 0u);
  EXPECT_EQ(stats.convergence(), 0.0f);
  for (int kind : {GAStatistics::Mean, GAStatistics::Maximum,
                   GAStatistics::Minimum, GAStatistics::Deviation})
    EXPECT_EQ(stats.current(kind), 0.0f) << kind;
  // Diversity starts at -1, meaning unset, unlike the other figures, which start at 0.
  EXPECT_EQ(stats.current(GAStatistics::Diversity), -1.0f);
  EXPECT_EQ(stats.initial(GAStatistics::Diversity), -1.0f);
}

TEST_F(StatisticsTest, CurrentReadsOneFigurePerScoreKind) {
  GAStatistics stats;
  stats.recordDiversity(1);
  auto pop = populationOf(numbered({1, 3, 8}));
  stats.reset(*pop);
  EXPECT_FLOAT_EQ(stats.current(GAStatistics::Mean), 4.0f);
  EXPECT_FLOAT_EQ(stats.current(GAStatistics::Maximum), 8.0f);
  EXPECT_FLOAT_EQ(stats.current(GAStatistics::Minimum), 1.0f);
  // For scores 1, 3 and 8 the sample variance is (9 + 1 + 16) / 2 = 13. The diversity, 14/3,
  // equals the mean of the pairwise gaps 2, 7 and 5.
  EXPECT_FLOAT_EQ(stats.current(GAStatistics::Deviation), std::sqrt(13.0f));
  EXPECT_FLOAT_EQ(stats.current(GAStatistics::Diversity), 14.0f / 3.0f);
  // Values that are not the flag of a single figure read as 0.
  for (int other : {0, 3, 31, 32, -1})
    EXPECT_EQ(stats.current(other), 0.0f) << other;
}

// Two generations after the reset, every line checked against figures
// worked out by hand.
TEST_F(StatisticsTest, WritesTheCommentedBlock) {
  GAStatistics stats;
  stats.recordDiversity(1);
  stats.generationsToConvergence(3);
  stats.numberOfBest(KeyedGenome(), 1);
  auto pop = populationOf(numbered({2, 4, 6}));
  stats.reset(*pop);
  // The operator counters are public fields that callers add to; the block prints them as they
  // stand.
  stats.selections += 12;
  stats.crossovers += 6;
  stats.mutations += 3;
  stats.replacements += 2;
  rescore(*pop, {3, 5, 10});
  stats.update(*pop);
  rescore(*pop, {1, 5, 9});
  stats.update(*pop);

  EXPECT_EQ(blockOf(stats),
            "2\t# current generation\n"
            "0.666667\t# current convergence\n"
            "12\t# number of selections since initialization\n"
            "6\t# number of crossovers since initialization\n"
            "3\t# number of mutations since initialization\n"
            "2\t# number of replacements since initialization\n"
            "3\t# number of genome evaluations since initialization\n"
            "3\t# number of population evaluations since initialization\n"
            "10\t# maximum score since initialization\n"
            "1\t# minimum score since initialization\n"
            "5.5\t# average of all scores ('on-line' performance)\n"
            "9.5\t# average of maximum scores ('off-line' performance)\n"
            "2\t# average of minimum scores ('off-line' performance)\n"
            "\n"
            "4\t# mean score in initial population\n"
            "6\t# maximum score in initial population\n"
            "2\t# minimum score in initial population\n"
            "2\t# standard deviation of initial population\n"
            "2.66667\t# diversity of initial population "
            "(0=identical,-1=unset)\n"
            "\n"
            "5\t# mean score in current population\n"
            "9\t# maximum score in current population\n"
            "1\t# minimum score in current population\n"
            "4\t# standard deviation of current population\n"
            "5.33333\t# diversity of current population "
            "(0=identical,-1=unset)\n"
            "\n"
            "3\t# how far back to look for convergence\n"
            "1\t# how often to record scores\n"
            "0\t# how often to write scores to file\n"
            "generations.dat\t# name of file to which scores are written\n");
  EXPECT_TRUE(reports().empty());
}

TEST_F(StatisticsTest, WithoutRecordDiversityBothDiversityLinesShowMinusOne) {
  GAStatistics stats;
  auto pop = populationOf(numbered({2, 4, 6}));
  stats.reset(*pop);
  rescore(*pop, {3, 5, 10});
  stats.update(*pop);
  // The block has 30 lines; the diversity lines sit at indices 18 and 24.
  const std::vector<std::string> lines = linesOf(blockOf(stats));
  ASSERT_EQ(lines.size(), 30u);
  EXPECT_EQ(lines[18],
            "-1\t# diversity of initial population (0=identical,-1=unset)");
  EXPECT_EQ(lines[24],
            "-1\t# diversity of current population (0=identical,-1=unset)");
  // Diversity costs a comparison per pair: none is made unless asked for.
  EXPECT_EQ(TestGenome::comparisons, 0);
}

TEST_F(StatisticsTest, ResetStartsANewRun) {
  ScratchPaths files({"reset.dat"});
  GAStatistics stats;
  stats.scoreFilename("reset.dat");
  stats.flushFrequency(10);
  auto pop = populationOf(numbered({0, 0}));
  // Four updates with a flush frequency of 10 leave generations 1 to 4 waiting, while the reset
  // has already written generation 0 to the file.
  runGenerations(stats, *pop, 4);
  stats.selections = 5;
  stats.crossovers = 4;
  stats.mutations = 3;
  stats.replacements = 2;
  ASSERT_EQ(stats.recordCount(), 4u);

  rescore(*pop, {20, 30});
  // A reset clears the generation, the operator counters and the waiting records. It takes the
  // running maximum, minimum and on-line figure from this population alone: scores 20 and 30 give
  // 30, 20 and 25.
  stats.reset(*pop);
  EXPECT_EQ(stats.generation(), 0u);
  EXPECT_EQ(stats.selections + stats.crossovers + stats.mutations +
                stats.replacements,
            0);
  EXPECT_FLOAT_EQ(stats.maxEver(), 30.0f);
  EXPECT_FLOAT_EQ(stats.minEver(), 20.0f);
  EXPECT_FLOAT_EQ(stats.online(), 25.0f);
  // The old run's waiting records are dropped; the new run's generation 0
  // starts the file anew.
  EXPECT_EQ(stats.recordCount(), 0u);
  EXPECT_EQ(slurp("reset.dat"), "0\t30\n");
}

TEST_F(StatisticsTest, ScoreFrequencyPicksTheRecordedGenerations) {
  struct Case {
    unsigned frequency;
    std::string records;
    float currentMean; // after generation 5
  };
  // The recorded generations are the multiples of the frequency: 2 records generations 2 and 4, 3
  // records only generation 3, and 0 records none. The current mean is that of the last recorded
  // generation, g + 2, or the reset's 2 when no generation was recorded.
  const std::vector<Case> cases = {
      {1, "1\t4\n2\t5\n3\t6\n4\t7\n5\t8\n", 7.0f},
      {2, "2\t5\n4\t7\n", 6.0f},
      {3, "3\t6\n", 5.0f},
      {0, "", 2.0f},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.frequency);
    GAStatistics stats;
    // No file and room for 100 records, so everything recorded stays waiting for the check.
    stats.scoreFilename(nullptr);
    stats.flushFrequency(100);
    stats.scoreFrequency(c.frequency);
    auto pop = populationOf(numbered({0, 0}));
    runGenerations(stats, *pop, 5);
    EXPECT_EQ(waiting(stats), c.records);
    EXPECT_FLOAT_EQ(stats.current(GAStatistics::Mean), c.currentMean);
  }
}

TEST_F(StatisticsTest, CurrentFiguresChangeOnlyAtRecordedGenerations) {
  GAStatistics stats;
  stats.scoreFrequency(2);
  auto pop = populationOf(numbered({0, 0}));
  // With frequency 2, generation 2 (scores 3 and 5) is recorded, so the current maximum stays 5
  // until generation 4 brings 7.
  runGenerations(stats, *pop, 2);
  EXPECT_FLOAT_EQ(stats.current(GAStatistics::Maximum), 5.0f);
  rescore(*pop, generationScores(3));
  stats.update(*pop);
  EXPECT_FLOAT_EQ(stats.current(GAStatistics::Maximum), 5.0f);
  // The running figures follow every generation all the same.
  EXPECT_FLOAT_EQ(stats.maxEver(), 6.0f);
  rescore(*pop, generationScores(4));
  stats.update(*pop);
  EXPECT_FLOAT_EQ(stats.current(GAStatistics::Maximum), 7.0f);
}

TEST_F(StatisticsTest, FlushFrequencyThreeWritesInBatches) {
  ScratchPaths files({"batches.dat"});
  {
    // The reset truncates the file, so this text must not survive it.
    std::ofstream old("batches.dat");
    old << "left over from an earlier run\n";
  }
  GAStatistics stats;
  stats.scoreFilename("batches.dat");
  stats.flushFrequency(3);
  auto pop = populationOf(numbered({0, 0}));

  runGenerations(stats, *pop, 0);
  // Generation 0 is written at once by the reset.
  EXPECT_EQ(slurp("batches.dat"), "0\t3\n");
  // runGenerations resets again and rewrites generation 0. With room for three, the records go out
  // each time three are waiting, after generations 3 and 6, which leaves 7 and 8 waiting.
  runGenerations(stats, *pop, 8);
  EXPECT_EQ(slurp("batches.dat"), "0\t3\n"
                                  "1\t4\n2\t5\n3\t6\n"
                                  "4\t7\n5\t8\n6\t9\n");
  EXPECT_EQ(stats.recordCount(), 2u);
  EXPECT_EQ(waiting(stats), "7\t10\n8\t11\n");
}

TEST_F(StatisticsTest, FlushFrequencyResizesTheBuffer) {
  ScratchPaths files({"resize.dat"});
  GAStatistics stats;
  stats.scoreFilename("resize.dat");
  stats.flushFrequency(10);
  auto pop = populationOf(numbered({0, 0}));
  runGenerations(stats, *pop, 5);
  ASSERT_EQ(stats.recordCount(), 5u);
  ASSERT_EQ(slurp("resize.dat"), "0\t3\n");

  const auto generation = [&](unsigned g) {
    rescore(*pop, generationScores(g));
    stats.update(*pop);
  };
  // Fewer places than waiting records: they are written out first.
  EXPECT_EQ(stats.flushFrequency(3), 3u);
  EXPECT_EQ(stats.recordCount(), 0u);
  EXPECT_EQ(slurp("resize.dat"), "0\t3\n1\t4\n2\t5\n3\t6\n4\t7\n5\t8\n");

  generation(6);
  generation(7);
  // Growing the buffer keeps the two waiting records where they are.
  stats.flushFrequency(20);
  EXPECT_EQ(stats.recordCount(), 2u);
  // Exactly as many places as records: they stay.
  stats.flushFrequency(2);
  EXPECT_EQ(waiting(stats), "6\t9\n7\t10\n");
  generation(8);
  // Generation 8 adds a third record to a buffer with room for two, and all three go out together.
  EXPECT_EQ(stats.recordCount(), 0u);
  EXPECT_EQ(slurp("resize.dat"),
            "0\t3\n1\t4\n2\t5\n3\t6\n4\t7\n5\t8\n6\t9\n7\t10\n8\t11\n");

  generation(9);
  // Setting 0 writes out what is waiting, and from then on no buffer is kept.
  stats.flushFrequency(0);
  const std::string all = "0\t3\n1\t4\n2\t5\n3\t6\n4\t7\n5\t8\n6\t9\n7\t10\n"
                          "8\t11\n9\t12\n";
  EXPECT_EQ(stats.recordCount(), 0u);
  EXPECT_EQ(slurp("resize.dat"), all);
  // Without a buffer nothing waits, but the current figures still follow.
  generation(10);
  EXPECT_EQ(stats.recordCount(), 0u);
  EXPECT_FLOAT_EQ(stats.current(GAStatistics::Maximum), 13.0f);
  EXPECT_EQ(slurp("resize.dat"), all);
}

// A negative flush frequency from the parameters arrives as a huge one: the
// records simply wait, nothing is reserved for them.
TEST_F(StatisticsTest, AHugeFlushFrequencyOnlyKeepsTheRecordsWaiting) {
  GAStatistics stats;
  stats.scoreFilename(nullptr);
  // The value returned is the one just set. The records keep waiting because the buffer never
  // fills.
  EXPECT_EQ(stats.flushFrequency(static_cast<unsigned>(-1)), 4294967295u);
  auto pop = populationOf(numbered({0, 0}));
  runGenerations(stats, *pop, 3);
  EXPECT_EQ(waiting(stats), "1\t4\n2\t5\n3\t6\n");
}

TEST_F(StatisticsTest, ScoreLinesShowTheMaskedFigures) {
  struct Case {
    int selected;
    int mask;
    const char *line;
  };
  // The figures print as generation, mean, maximum, minimum, deviation and diversity, in that
  // order; for scores 1, 3 and 8 they are 4, 8, 1, sqrt(13) and 14/3. A nonzero mask overrides the
  // selection, and 31 asks for every figure.
  const std::vector<Case> cases = {
      {0, 0, "1\n"},
      {31, 0, "1\t4\t8\t1\t3.60555\t4.66667\n"},
      {2, 0, "1\t8\n"},
      {2, 31, "1\t4\t8\t1\t3.60555\t4.66667\n"},
      {0, GAStatistics::Minimum | GAStatistics::Diversity, "1\t1\t4.66667\n"},
      {0, GAStatistics::Deviation | GAStatistics::Mean, "1\t4\t3.60555\n"},
  };
  GAStatistics stats;
  stats.scoreFilename(nullptr);
  stats.flushFrequency(5);
  stats.recordDiversity(1);
  auto pop = populationOf(numbered({0, 0, 0}));
  stats.reset(*pop);
  rescore(*pop, {1, 3, 8});
  stats.update(*pop);
  for (const Case &c : cases) {
    SCOPED_TRACE(c.line);
    stats.selectScores(c.selected);
    EXPECT_EQ(waiting(stats, c.mask), c.line);
  }
}

TEST_F(StatisticsTest, TheScoreFileUsesTheSelectedScores) {
  ScratchPaths files({"selected.dat"});
  GAStatistics stats;
  stats.scoreFilename("selected.dat");
  stats.flushFrequency(1);
  stats.selectScores(GAStatistics::AllScores);
  auto pop = populationOf(numbered({0, 0}));
  runGenerations(stats, *pop, 1);
  // Generation 0 scores 1 and 3, giving mean 2 and deviation sqrt(2). Diversity stays unset, -1,
  // because recordDiversity is off.
  EXPECT_EQ(slurp("selected.dat"), "0\t2\t3\t1\t1.41421\t-1\n"
                                   "1\t3\t4\t2\t1.41421\t-1\n");
}

TEST_F(StatisticsTest, DefaultSettingsWriteNoScoreFile) {
  ScratchPaths files({"generations.dat"});
  GAStatistics stats;
  auto pop = populationOf(numbered({0, 0}));
  // flushFrequency defaults to 0, so no records are kept and even an explicit flush makes no file.
  runGenerations(stats, *pop, 5);
  stats.flushScores();
  EXPECT_FALSE(fs::exists("generations.dat"));
  const std::vector<std::string> lines = linesOf(blockOf(stats));
  ASSERT_EQ(lines.size(), 30u);
  EXPECT_EQ(lines[28], "0\t# how often to write scores to file");
  EXPECT_EQ(lines[29],
            "generations.dat\t# name of file to which scores are written");
}

TEST_F(StatisticsTest, AScoreFileThatCannotBeOpenedIsReported) {
  struct Case {
    bool probeBlocked;
    const char *console;
  };
  // With the probe path free, the failure leaves a regular probe file and prints the opened
  // message. With a directory in its place, the other message is printed.
  const std::vector<Case> cases = {
      {false, "Opened t.tmp OK\n"},
      {true, "Cant open any file...\n"},
  };
  const std::string report = "GAStatistics::writeScores:\n"
                             "  error writing to file: \n"
                             "  no-such-dir/scores.dat\n";
  for (const Case &c : cases) {
    SCOPED_TRACE(c.console);
    ScratchPaths files({kProbe, "no-such-dir"});
    // A directory of the probe's name cannot be opened for writing.
    if (c.probeBlocked)
      fs::create_directory(kProbe);
    clearReports();
    CerrCapture console;
    GAStatistics stats;
    stats.scoreFilename("no-such-dir/scores.dat");
    stats.flushFrequency(1);
    auto pop = populationOf(numbered({0, 0}));
    runGenerations(stats, *pop, 0);

    EXPECT_EQ(console.text(), c.console);
    EXPECT_EQ(fs::is_regular_file(kProbe), !c.probeBlocked);
    // The failed write is reported once, and the records are dropped rather than kept for a later
    // try.
    EXPECT_EQ(reports(), std::vector<std::string>{report});
    EXPECT_EQ(stats.recordCount(), 0u);
    // The run goes on, and so do the attempts.
    rescore(*pop, generationScores(1));
    stats.update(*pop);
    EXPECT_EQ(stats.generation(), 1u);
    EXPECT_EQ(reports(), std::vector<std::string>(2, report));
    EXPECT_EQ(stats.recordCount(), 0u);
  }
}

TEST_F(StatisticsTest, AnEmptyScoreFileNameMeansNoScoreFile) {
  for (const char *name : {static_cast<const char *>(nullptr), ""}) {
    SCOPED_TRACE(name == nullptr ? "null" : "empty");
    ScratchPaths files({kProbe});
    CerrCapture console;
    GAStatistics stats;
    // Null and empty both mean no score file: the name reads back as null, no records wait,
    // nothing is written or reported, and the block prints an empty name.
    EXPECT_EQ(stats.scoreFilename(name), nullptr);
    EXPECT_EQ(stats.scoreFilename(), nullptr);
    stats.flushFrequency(1);
    auto pop = populationOf(numbered({0, 0}));
    runGenerations(stats, *pop, 2);
    EXPECT_EQ(stats.recordCount(), 0u);
    EXPECT_TRUE(console.text().empty());
    EXPECT_TRUE(reports().empty());
    EXPECT_FALSE(fs::exists(kProbe));
    const std::vector<std::string> lines = linesOf(blockOf(stats));
    ASSERT_EQ(lines.size(), 30u);
    EXPECT_EQ(lines[29], "\t# name of file to which scores are written");
  }
}

TEST_F(StatisticsTest, ALongScoreFileNameIsKeptWhole) {
  const std::string name = std::string(100, 'n') + ".dat";
  ScratchPaths files({name});
  GAStatistics stats;
  // The stored name is returned and compared here by content, all 104 characters of it.
  EXPECT_EQ(stats.scoreFilename(name.c_str()), name);
  stats.flushFrequency(1);
  auto pop = populationOf(numbered({0, 0}));
  runGenerations(stats, *pop, 1);
  EXPECT_EQ(slurp(name), "0\t3\n1\t4\n");
  EXPECT_TRUE(reports().empty());
}

TEST_F(StatisticsTest, WritesToNamedFiles) {
  ScratchPaths files({"block.txt", "scores.txt"});
  GAStatistics stats;
  stats.scoreFilename(nullptr);
  stats.flushFrequency(10);
  auto pop = populationOf(numbered({0, 0}));
  runGenerations(stats, *pop, 3);

  EXPECT_EQ(stats.write("block.txt"), 0);
  // write and scores given a path open the file themselves and print the same text as the stream
  // versions.
  EXPECT_EQ(slurp("block.txt"), blockOf(stats));
  EXPECT_EQ(stats.scores("scores.txt", GAStatistics::AllScores), 0);
  EXPECT_EQ(slurp("scores.txt"), waiting(stats, GAStatistics::AllScores));
  // scores() leaves the records waiting.
  EXPECT_EQ(stats.recordCount(), 3u);
  EXPECT_TRUE(reports().empty());

  // A path that cannot be opened makes each method return 1 and report under its own name.
  EXPECT_EQ(stats.write("no-such-dir/block.txt"), 1);
  EXPECT_EQ(stats.scores("no-such-dir/scores.txt"), 1);
  EXPECT_EQ(reports(),
            (std::vector<std::string>{"GAStatistics::write:\n"
                                      "  error writing to file: \n"
                                      "  no-such-dir/block.txt\n",
                                      "GAStatistics::scores:\n"
                                      "  error writing to file: \n"
                                      "  no-such-dir/scores.txt\n"}));
}

TEST_F(StatisticsTest, ConvergenceComparesTheOldestAndNewestBestScores) {
  GAStatistics stats;
  EXPECT_EQ(stats.generationsToConvergence(4), 4u);
  // In the lower order each generation's best is its lower score, the first of each pair. The
  // window of four includes the reset's best.
  auto pop = populationOf(numbered({8, 18}), lowerIsBetter);
  stats.reset(*pop);
  EXPECT_EQ(stats.convergence(), 0.0f);
  struct Step {
    float best;
    float convergence;
  };
  const std::vector<Step> steps = {
      {6, 0.0f},        // history not full yet
      {4, 0.0f},        // still not full
      {2, 8.0f / 2.0f}, // full: oldest (the reset's 8) over newest
      {0, 0.0f},        // the newest is 0
      {5, 4.0f / 5.0f}, // the window has moved on past 8 and 6
  };
  for (const Step &s : steps) {
    SCOPED_TRACE(s.best);
    rescore(*pop, {s.best, s.best + 10});
    stats.update(*pop);
    EXPECT_FLOAT_EQ(stats.convergence(), s.convergence);
  }
}

TEST_F(StatisticsTest, ConvergenceOfTheGAsWindowNeedsNineteenUpdates) {
  GAStatistics stats;
  stats.generationsToConvergence(20);
  auto pop = populationOf(numbered({2, 1}));
  stats.reset(*pop);
  // The population is left unchanged, so its best is 2 every time. The reset plus eighteen updates
  // fill nineteen of the twenty places, so convergence stays 0.
  for (int g = 1; g <= 18; ++g) {
    stats.update(*pop);
    ASSERT_EQ(stats.convergence(), 0.0f) << g;
  }
  rescore(*pop, {4, 1});
  // The twentieth entry, 4, completes the window, giving the oldest 2 over the newest 4.
  stats.update(*pop);
  EXPECT_FLOAT_EQ(stats.convergence(), 0.5f);
}

TEST_F(StatisticsTest, ResizingTheWindowKeepsTheMostRecentBestScores) {
  GAStatistics stats;
  stats.generationsToConvergence(5);
  // setConvergence pushes one best score, as an update does; a window of five keeps 3 through 7.
  for (float v : {2, 3, 4, 5, 6, 7})
    stats.setConvergence(v);
  // Down to 3: 7, 6 and 5 stay.
  EXPECT_EQ(stats.generationsToConvergence(3), 3u);
  EXPECT_FLOAT_EQ(stats.convergence(), 5.0f / 7.0f);
  // Up to 6: the three kept keep their places, the rest is empty, until the
  // newer scores have pushed the empty slots out of the window.
  EXPECT_EQ(stats.generationsToConvergence(6), 6u);
  EXPECT_EQ(stats.convergence(), 0.0f);
  for (float v : {8, 9, 10})
    stats.setConvergence(v);
  EXPECT_FLOAT_EQ(stats.convergence(), 5.0f / 10.0f);
  // 0 counts as 1: the newest over itself.
  EXPECT_EQ(stats.generationsToConvergence(0), 1u);
  EXPECT_FLOAT_EQ(stats.convergence(), 1.0f);
}

TEST_F(StatisticsTest, AStoreOfOneKeepsTheBestScoreEverSeen) {
  struct Case {
    GAScoreOrder order;
    Member afterReset;
    // After each of the three generations below.
    std::vector<Member> kept;
  };
  const std::vector<Case> cases = {
      {higherIsBetter, {8, 2}, {{8, 2}, {8, 2}, {9, 30}}},
      {lowerIsBetter, {3, 1}, {{3, 1}, {3, 1}, {2, 31}}},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.order);
    GAStatistics stats;
    EXPECT_EQ(stats.numberOfBest(KeyedGenome(), 1), 1u);
    // After the reset on 5, 3, 8 the store holds 8 (id 2) in the higher order and 3 (id 1) in the
    // lower order.
    stats.reset(*populationOf(numbered({5, 3, 8}), c.order));
    EXPECT_EQ(storeOf(stats), std::vector<Member>{c.afterReset});

    const std::vector<std::vector<Member>> generations = {
        numbered({4, 6}, 10),       // neither beats the kept one
        {{c.afterReset.value, 20}}, // the same score does not replace it
        {{9, 30}, {2, 31}},         // the better end of these does
    };
    for (std::size_t g = 0; g < generations.size(); ++g) {
      SCOPED_TRACE(g);
      auto pop = populationOf(generations[g], c.order);
      stats.update(*pop);
      EXPECT_EQ(storeOf(stats), std::vector<Member>{c.kept[g]});
      // A copy: changing the population leaves the store alone.
      rescore(*pop, std::vector<float>(pop->size(), 100.0f));
      EXPECT_EQ(storeOf(stats), std::vector<Member>{c.kept[g]});
    }
  }
}

// NaN ranks last in the population, and so it does in the store.
TEST_F(StatisticsTest, ANaNScoreNeverStaysTheBestEver) {
  const float nan = std::numeric_limits<float>::quiet_NaN();
  for (GAScoreOrder order : {higherIsBetter, lowerIsBetter}) {
    SCOPED_TRACE(order);
    GAStatistics stats;
    stats.numberOfBest(KeyedGenome(), 1);
    // A population holding only a NaN still fills the store on reset. The update's 5 ranks before
    // the NaN and replaces it, and a later NaN never ranks before the 5.
    stats.reset(*populationOf({{nan, 0}}, order));
    stats.update(*populationOf({{5, 1}}, order));
    EXPECT_EQ(storeOf(stats), (std::vector<Member>{{5, 1}}));
    stats.update(*populationOf({{nan, 2}}, order));
    EXPECT_EQ(storeOf(stats), (std::vector<Member>{{5, 1}}));
  }
}

// The best score of the convergence history is that of the best design by
// the ranking: a feasible one, however well an infeasible one scores. With
// a window of two, convergence() is the reset's best over the update's.
TEST_F(StatisticsTest, TheHistoryKeepsTheScoreOfTheBestFeasibleDesign) {
  struct Case {
    GAScoreOrder order;
    std::vector<Member> first;
    std::vector<Member> second;
    float convergence;
  };
  // First case: the first population's best is 8, its only feasible design, and the second's is 2,
  // giving 8/2. Second case: the feasible 3, then the feasible 1, giving 3/1. Third case: the
  // least violation picks 6 and then 3.
  const Case cases[] = {
      {lowerIsBetter,
       {{2, 0, 0.5}, {8, 1}, {1, 2, 0.25}},
       {{8, 3, 0.5}, {2, 4}},
       8.0f / 2.0f},
      {higherIsBetter,
       {{9, 0, 0.5}, {3, 1}, {6, 2, 0.25}},
       {{1, 3}, {9, 4, 1e-9}},
       3.0f / 1.0f},
      // Without a feasible design, the least violation counts.
      {lowerIsBetter,
       {{2, 0, 0.5}, {6, 1, 0.25}},
       {{3, 2, 0.125}, {1, 3, 0.5}},
       6.0f / 3.0f},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.order);
    GAStatistics stats;
    stats.generationsToConvergence(2);
    auto first = populationOf(c.first, c.order);
    stats.reset(*first);
    stats.update(*populationOf(c.second, c.order));
    EXPECT_FLOAT_EQ(stats.convergence(), c.convergence);
    // The maximum and minimum stay those of the scores.
    float lowest = c.second.front().value;
    for (const Member &m : c.second)
      lowest = std::min(lowest, m.value);
    EXPECT_EQ(stats.current(GAStatistics::Minimum), lowest);
  }
}

// The best-ever store ranks as the population does: a feasible design is
// kept against infeasible ones that score better, and among infeasible ones
// the least violation wins.
TEST_F(StatisticsTest, TheBestEverStoreRanksFeasibilityFirst) {
  for (const unsigned storeSize : {1u, 2u}) {
    SCOPED_TRACE(storeSize);
    GAStatistics stats;
    stats.numberOfBest(KeyedGenome(), storeSize);
    // At reset both designs are infeasible, so 9 with violation 0.25 ranks before 1 with violation
    // 0.5, despite the lower order.
    stats.reset(*populationOf({{1, 0, 0.5}, {9, 1, 0.25}}, lowerIsBetter));
    const std::vector<Member> afterReset = {{9, 1, 0.25}, {1, 0, 0.5}};
    EXPECT_EQ(storeOf(stats),
              std::vector<Member>(afterReset.begin(),
                                  afterReset.begin() + storeSize));

    // The feasible 50 takes rank 0. The infeasible 0, with violation 0.75, ranks after both
    // designs already stored.
    stats.update(*populationOf({{0, 2, 0.75}, {50, 3}}, lowerIsBetter));
    const std::vector<Member> afterFeasible = {{50, 3}, {9, 1, 0.25}};
    EXPECT_EQ(storeOf(stats),
              std::vector<Member>(afterFeasible.begin(),
                                  afterFeasible.begin() + storeSize));

    // 40 ranks before 50. The -5 carries a violation, however small, so it stays out of a store of
    // feasible designs.
    stats.update(*populationOf({{-5, 4, 1e-12}, {40, 5}}, lowerIsBetter));
    const std::vector<Member> afterBetter = {{40, 5}, {50, 3}};
    EXPECT_EQ(storeOf(stats),
              std::vector<Member>(afterBetter.begin(),
                                  afterBetter.begin() + storeSize));
  }
}

TEST_F(StatisticsTest, FillingCopiesTheBestRanksAndRepeatsTheLast) {
  struct Case {
    GAScoreOrder order;
    unsigned storeSize;
    std::vector<Member> store;
  };
  // Two individuals fill a store of four by copying ranks 0 and 1 and repeating the last rank; a
  // store of one takes only the best.
  const std::vector<Case> cases = {
      {higherIsBetter, 4, {{8, 1}, {5, 0}, {5, 0}, {5, 0}}},
      {lowerIsBetter, 3, {{5, 0}, {8, 1}, {8, 1}}},
      {higherIsBetter, 1, {{8, 1}}},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.storeSize);
    GAStatistics stats;
    stats.numberOfBest(KeyedGenome(), c.storeSize);
    // The store is built for the higher end and takes the population's order.
    stats.reset(*populationOf(numbered({5, 8}), c.order));
    EXPECT_EQ(storeOf(stats), c.store);
  }
}

TEST_F(StatisticsTest, ALargerStoreAdmitsOnlyNewStrictlyBetterGenomes) {
  struct Case {
    const char *name;
    GAScoreOrder order;
    std::vector<Member> candidates;
    std::vector<Member> store;
  };
  const std::vector<Case> cases = {
      {"a genome already stored is rejected",
       higherIsBetter,
       {{7, 1}},
       {{9, 0}, {7, 1}, {5, 2}}},
      {"the same score in another genome passes on to a worse member",
       higherIsBetter,
       {{7, 40}},
       {{9, 0}, {7, 1}, {7, 40}}},
      {"a strictly worse member admits",
       higherIsBetter,
       {{6, 40}},
       {{9, 0}, {7, 1}, {6, 40}}},
      {"no better than the last rank stops the walk",
       higherIsBetter,
       {{5, 40}, {1, 41}},
       {{9, 0}, {7, 1}, {5, 2}}},
      {"candidates come in rank order",
       higherIsBetter,
       {{1, 42}, {8, 41}, {10, 40}},
       {{10, 40}, {9, 0}, {8, 41}}},
      {"a rejected duplicate does not stop the walk",
       higherIsBetter,
       {{9, 0}, {6, 41}},
       {{9, 0}, {7, 1}, {6, 41}}},
      {"lower is better", lowerIsBetter, {{2, 40}}, {{1, 0}, {2, 40}, {3, 1}}},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    GAStatistics stats;
    stats.numberOfBest(KeyedGenome(), 3);
    // The reset fills the store of three with the best three of four: 9, 7, 5 (ids 0, 1, 2) in the
    // higher order, or 1, 3, 5 in the lower.
    const std::vector<float> first = c.order == higherIsBetter
                                         ? std::vector<float>{9, 7, 5, 3}
                                         : std::vector<float>{1, 3, 5, 7};
    stats.reset(*populationOf(numbered(first), c.order));
    // The test cases show these rules: a candidate equal to a stored genome is skipped; one that
    // beats a stored rank goes in and the last rank drops; and one no better than the last rank
    // ends the walk over the candidates.
    stats.update(*populationOf(c.candidates, c.order));
    const std::vector<Member> store = storeOf(stats);
    ASSERT_EQ(store.size(), c.store.size());
    // Members of equal score may sit in either order.
    for (std::size_t i = 0; i < store.size(); ++i)
      EXPECT_EQ(store[i].value, c.store[i].value) << i;
    // Sorts a copy by id, so members of equal score match whichever order they sit in.
    const auto byId = [](std::vector<Member> m) {
      std::sort(m.begin(), m.end(),
                [](const Member &a, const Member &b) { return a.id < b.id; });
      return m;
    };
    EXPECT_EQ(byId(store), byId(c.store));
  }
}

TEST_F(StatisticsTest, NumberOfBestCreatesResizesAndDestroysTheStore) {
  GAStatistics stats;
  // The prototype's value 4 and id 77 go to every member of a new store; rank 1 is a clone made
  // with flag 1.
  KeyedGenome proto(4.0f, 77);
  EXPECT_EQ(stats.numberOfBest(proto, 2), 2u);
  EXPECT_EQ(idOf(stats.bestIndividual(0)), 77);
  EXPECT_EQ(as(stats.bestIndividual(1)).madeBy, 1);

  // An existing store grows with copies of its own members (the draw picks
  // which); the prototype is not used.
  stats.reset(*populationOf(numbered({3, 9})));
  const double draw = replayUnits(11, 1)[0];
  const int copiedId = draw * 2 < 1 ? 1 : 0; // rank 0 holds id 1
  // A store already exists, so the prototype given here, with id 5, does not enter the store.
  EXPECT_EQ(stats.numberOfBest(KeyedGenome(0.0f, 5), 3), 3u);
  std::vector<int> ids;
  for (unsigned i = 0; i < 3; ++i)
    ids.push_back(idOf(stats.bestIndividual(i)));
  std::sort(ids.begin(), ids.end());
  std::vector<int> expected = {0, 1, copiedId};
  std::sort(expected.begin(), expected.end());
  EXPECT_EQ(ids, expected);
  // Shrinking to 1 keeps one member; a size of 0 removes the store.
  EXPECT_EQ(stats.numberOfBest(proto, 1), 1u);

  EXPECT_EQ(stats.numberOfBest(proto, 0), 0u);
  EXPECT_EQ(stats.numberOfBest(), 0u);
  // Without a store, the updates go on without one.
  auto pop = populationOf(numbered({1, 2}));
  stats.reset(*pop);
  stats.update(*pop);
  EXPECT_EQ(stats.numberOfBest(), 0u);
  EXPECT_TRUE(reports().empty());
}

TEST_F(StatisticsTest, BestIndividualOutOfRangeReportsAndGivesRankZero) {
  GAStatistics stats;
  stats.numberOfBest(KeyedGenome(), 2);
  stats.reset(*populationOf(numbered({3, 9, 6})));
  GAGenome &top = stats.bestIndividual(0);
  EXPECT_EQ(idOf(top), 1);
  // Index 2 is past the end of a store of two, so it is reported and rank 0 is returned.
  EXPECT_EQ(&stats.bestIndividual(2), &top);
  EXPECT_EQ(reports(), std::vector<std::string>{
                           report("GAStatistics::bestIndividual",
                                  "index of individual is out-of-bounds")});
}

TEST_F(StatisticsTest, BestIndividualWithoutAStoreGivesABlankGenome) {
  GAStatistics stats;
  GAGenome &blank = stats.bestIndividual(0);
  EXPECT_EQ(blank.score(), 0.0f);
  // The score set here is gone on the next call, and every out-of-range call makes its own report.
  blank.score(5.0f);
  // Nothing a caller did to it carries over to the next call.
  EXPECT_EQ(stats.bestIndividual(3).score(), 0.0f);
  EXPECT_EQ(reports(), std::vector<std::string>(
                           2, report("GAStatistics::bestIndividual",
                                     "index of individual is out-of-bounds")));
}

TEST_F(StatisticsTest, CopiesAreCompleteAndIndependent) {
  ScratchPaths files({"copy.dat", "other.dat"});
  GAStatistics stats;
  stats.generationsToConvergence(3);
  stats.recordDiversity(1);
  stats.selectScores(GAStatistics::AllScores);
  stats.numberOfBest(KeyedGenome(), 2);
  stats.scoreFilename(nullptr);
  stats.flushFrequency(10);
  auto pop = populationOf(numbered({0, 0}));
  runGenerations(stats, *pop, 3);
  stats.scoreFilename("copy.dat");
  stats.selections = 7;
  stats.replacements = 1;

  const std::string block = blockOf(stats);
  const std::string records = waiting(stats);
  ASSERT_EQ(stats.recordCount(), 3u);
  // Copy construction and assignment each take a full snapshot. The original is then changed in
  // every respect the copies are checked for.
  const GAStatistics copied(stats);
  GAStatistics assigned;
  assigned = stats;

  rescore(*pop, generationScores(10));
  stats.update(*pop);
  stats.selections = 100;
  stats.scoreFilename("other.dat");
  stats.generationsToConvergence(7);
  stats.numberOfBest(KeyedGenome(), 0);

  const std::vector<const GAStatistics *> copies = {&copied, &assigned};
  for (const GAStatistics *s : copies) {
    EXPECT_EQ(blockOf(*s), block);
    EXPECT_EQ(waiting(*s), records);
    EXPECT_STREQ(s->scoreFilename(), "copy.dat");
    EXPECT_EQ(s->selectScores(), GAStatistics::AllScores);
    EXPECT_EQ(s->recordDiversity(), 1);
    ASSERT_EQ(s->numberOfBest(), 2u);
    // Rescoring by raw position moves the scores between the two
    // individuals: id 0 ends with 6, id 1 with 5.
    EXPECT_EQ(storeOf(*s), (std::vector<Member>{{6, 0}, {5, 1}}));
  }
  // Each copy holds its own genomes, so the two copies return different objects.
  EXPECT_NE(&copied.bestIndividual(0), &assigned.bestIndividual(0));

  // Self-assignment must leave the block unchanged.
  assigned = assigned;
  EXPECT_EQ(blockOf(assigned), block);
  // Copies do not write what is waiting when they go.
  EXPECT_FALSE(fs::exists("copy.dat"));
}

} // namespace
