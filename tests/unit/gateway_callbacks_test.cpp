/*
 * Runs the whole gateway through mexhost::callMex with a two-variable design and a six-member,
 * four-generation search, then compares its outputs and three log files between calls. Fake
 * functions stand in for the fixed-name callbacks "ROFm" and "RAve", and the host counts every
 * call, including those routed through "feval". Each test works in a fresh folder of its own, so
 * the logs read back belong to that test alone. The tests check that the ControlData fields
 * Objective, Progress and Seed redirect callbacks and restart the random stream without changing
 * the run, and that bad values end the call before any evaluation.
 */
#include "MLIO.h"
#include "MexHost.h"
#include "core/GARandom.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <functional>
#include <regex>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

namespace {

using mexhost::ArrayHandle;

// A bowl with its lowest point at (1, 2): side results [N x0 x1 score 0 7],
// design-dependent values [x0 x1].
void bowl(int, mxArray *plhs[], int, mxArray *prhs[]) {
  // prhs[1] holds the design values; the score is the squared distance to (1, 2), so (0.5, 3)
  // scores 0.25 + 1 = 1.25.
  const double *x = mxGetPr(prhs[1]);
  const double score =
      (x[0] - 1.0) * (x[0] - 1.0) + (x[1] - 2.0) * (x[1] - 2.0);
  plhs[0] = mexhost::makeRow({2.0, x[0], x[1], score, 0.0, 7.0});
  plhs[1] = mexhost::makeRow({x[0], x[1]});
  plhs[2] = mexhost::makeScalar(2.0);
}

void done(int, mxArray *plhs[], int, mxArray *[]) {
  // The module accepts 989; a progress callback answering 988 ends the call with the RAve error,
  // as a test below shows.
  plhs[0] = mexhost::makeScalar(989.0);
}

// What one whole call gave: its outputs and its three logs.
struct CallRecord {
  ArrayHandle genome;
  ArrayHandle result;
  std::string bestLog;
  std::string populationLog;
  std::string initialPopulation;
};

// Reads the whole file in binary mode, so logs compare byte for byte, line endings included; a
// file the run never wrote reads as an empty string.
std::string fileText(const char *path) {
  std::ifstream file(path, std::ios::binary);
  std::ostringstream text;
  text << file.rdbuf();
  return text.str();
}

// The genome texts of popinit.dat show the address of the stream they are
// written to, which says nothing about the run.
std::string withoutStreamAddresses(const std::string &text) {
  // Keeps the captured prefix through "= " and replaces the rest of that line with "<stream>", so
  // two runs' initial-population files compare equal when only the stream differs.
  static const std::regex address("(MixedGenome::write\\(ostream & os\\) = )"
                                  "[^\n]*");
  return std::regex_replace(text, address, "$1<stream>");
}

// Whole calls of the module in a folder of their own, with the fixed-name
// callbacks "ROFm" and "RAve" registered and recorded.
class GatewayCallbacksTest : public ::testing::Test {
protected:
  void SetUp() override {
    // Module settings go back to their load-time defaults at both ends, so nothing one test sets
    // reaches the next.
    MLIO::ResetToLoadDefaults();
    const auto *info = ::testing::UnitTest::GetInstance()->current_test_info();
    saved_ = std::filesystem::current_path();
    // One folder per test, named suite.test, wiped and recreated so logs from an earlier run of
    // the same test cannot be read back as this run's.
    const std::filesystem::path dir =
        saved_ / "gateway_callbacks" /
        (std::string(info->test_suite_name()) + "." + info->name());
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    // call() reads the logs by bare file name, so they are looked for in this folder.
    std::filesystem::current_path(dir);

    // inXsize and inDsize of 2 match the two design values bowl reads and the two values it
    // returns in its second output.
    userData_.reset(mexhost::makeStruct({
        {"inXsize", mexhost::makeScalar(2)},
        {"inXopt", mexhost::makeRow({0.9, 1.0})},
        {"inXval", mexhost::makeRow({0.5, 3.0})},
        {"inXmin", mexhost::makeRow({-5.0, 0.0})},
        {"inXmax", mexhost::makeRow({5.0, 6.0})},
        {"inXwei", mexhost::makeRow({1.0, 1.0})},
        {"inDsize", mexhost::makeScalar(2)},
        {"inDwei", mexhost::makeRow({1.0, 1.0})},
    }));
    // The population of 6 and the 4 generations are what the tests' expected counts, 30
    // evaluations and 5 reports, follow from.
    parameters_.reset(mexhost::makeStruct({
        {"BCOname", mexhost::makeString("Real")},
        {"BCOBmut", mexhost::makeScalar(0.09)},
        {"BCOIdep", mexhost::makeScalar(0.99)},
        {"BCORdep", mexhost::makeScalar(0.49)},
        {"inN_POP", mexhost::makeScalar(6)},
        {"inN_GEN", mexhost::makeScalar(4)},
        {"inP_MUT", mexhost::makeScalar(0.1)},
        {"inP_CRO", mexhost::makeScalar(0.9)},
    }));
    mexhost::registerFunction("ROFm", bowl);
    mexhost::registerFunction("RAve", done);
    // Counts and printed output start at zero after registration, so the tests see only the
    // module's own calls.
    mexhost::resetCallCounts();
    mexhost::clearPrinted();
  }
  void TearDown() override {
    mexhost::unregisterFunction("ROFm");
    mexhost::unregisterFunction("RAve");
    // Also drops the replacements that some tests register under these two names.
    mexhost::unregisterFunction("objective");
    mexhost::unregisterFunction("progress");
    std::filesystem::current_path(saved_);
    MLIO::ResetToLoadDefaults();
  }

  // ControlData: trace level 0, a report every generation, and the extra
  // fields given (which it takes over).
  static mxArray *
  controlData(std::vector<std::pair<std::string, mxArray *>> extra = {}) {
    std::vector<std::pair<std::string, mxArray *>> fields = {
        {"PTrace", mexhost::makeScalar(0)}, {"PnPlot", mexhost::makeScalar(1)}};
    // Extras go after the two defaults, and the struct made from the list takes over every array
    // in it.
    fields.insert(fields.end(), extra.begin(), extra.end());
    return mexhost::makeStruct(fields);
  }

  CallRecord call(mxArray *control) {
    // Owns the control struct so it is freed even when callMex throws, which callError relies on.
    ArrayHandle controlOwner(control);
    const mxArray *inputs[] = {userData_.get(), parameters_.get(), control};
    mxArray *outputs[3] = {nullptr, nullptr, nullptr};
    mexhost::callMex(&mexFunction, 3, outputs, 3, inputs);
    // The third output is never compared between runs, so it is freed at once.
    mxDestroyArray(outputs[2]);
    CallRecord run;
    run.genome.reset(outputs[0]);
    run.result.reset(outputs[1]);
    run.bestLog = fileText("BestIndOfGen.log");
    run.populationLog = fileText("population.txt");
    run.initialPopulation = withoutStreamAddresses(fileText("popinit.dat"));
    return run;
  }

  std::string callError(mxArray *control) {
    try {
      call(control);
    } catch (const mexhost::MexError &e) {
      // The MexError message is the text the module reports; any other exception passes through
      // and fails the test.
      return e.what();
    }
    // No expected message equals this text, so a call that unexpectedly succeeds fails the
    // comparison.
    return "no error";
  }

  static void expectSameRun(const CallRecord &a, const CallRecord &b,
                            const char *what) {
    // Equal genome and result arrays plus identical logs are what counts as the same run.
    EXPECT_TRUE(mexhost::equalArrays(a.genome.get(), b.genome.get())) << what;
    EXPECT_TRUE(mexhost::equalArrays(a.result.get(), b.result.get())) << what;
    EXPECT_EQ(a.bestLog, b.bestLog) << what;
    EXPECT_EQ(a.populationLog, b.populationLog) << what;
    EXPECT_EQ(a.initialPopulation, b.initialPopulation) << what;
  }

  ArrayHandle userData_;
  ArrayHandle parameters_;

private:
  std::filesystem::path saved_;
};

TEST_F(GatewayCallbacksTest, WithoutTheFieldsTheFixedNamesAreCalledSilently) {
  call(controlData());
  // 6 initial evaluations and 6 per generation; "RAve" per generation and at
  // the end.
  EXPECT_EQ(mexhost::callCount("ROFm"), 6u + 4u * 6u);
  EXPECT_EQ(mexhost::callCount("RAve"), 5u);
  // feval stays at zero: the fixed names are called directly, not through feval.
  EXPECT_EQ(mexhost::callCount("feval"), 0u);
  const std::string &out = mexhost::printed();
  // None of these words may appear in the printed output, so the defaults produce no notice or
  // warning.
  for (const char *word : {"Objective", "Progress", "Seed", "does not exist"})
    EXPECT_EQ(out.find(word), std::string::npos) << word;
}

TEST_F(GatewayCallbacksTest, GivenCallbacksReplaceTheFixedNames) {
  // The replacements record what they are handed and answer as the fixed
  // ones do, so that with one seed every combination gives the same run.
  std::vector<std::string> labels;
  std::vector<double> generations;
  mexhost::registerFunction(
      "objective", [&](int nlhs, mxArray *plhs[], int nrhs, mxArray *prhs[]) {
        // The module asks for three outputs and hands over a label, the design row of 2 columns
        // and the scalar 2.
        EXPECT_EQ(nlhs, 3);
        ASSERT_EQ(nrhs, 3);
        char label[64] = {0};
        mxGetString(prhs[0], label, sizeof label);
        labels.push_back(label);
        EXPECT_EQ(mxGetN(prhs[1]), 2u);
        EXPECT_EQ(mxGetScalar(prhs[2]), 2.0);
        bowl(nlhs, plhs, nrhs, prhs);
      });
  mexhost::registerFunction(
      "progress", [&](int nlhs, mxArray *plhs[], int nrhs, mxArray *prhs[]) {
        EXPECT_EQ(nlhs, 1);
        ASSERT_EQ(nrhs, 4);
        // The fourth input is the generation number, 0 through 4 in this run.
        generations.push_back(mxGetScalar(prhs[3]));
        done(nlhs, plhs, nrhs, prhs);
      });

  enum Kind { absent, handle, name };
  // A handle to the target or its name as a string; both forms must be accepted.
  auto callback = [](Kind kind, const char *target) -> mxArray * {
    if (kind == handle)
      return mexhost::makeFunctionHandle(target);
    return mexhost::makeString(target);
  };
  // Seed 5 restarts the stream, so every combination below, which also passes seed 5, must match
  // this run exactly.
  const CallRecord reference =
      call(controlData({{"Seed", mexhost::makeScalar(5)}}));
  const Kind kinds[] = {absent, handle, name};
  for (Kind objective : kinds) {
    for (Kind progress : kinds) {
      // The label shows the enum values: 0 absent, 1 handle, 2 name.
      const std::string what = "objective " + std::to_string(objective) +
                               ", progress " + std::to_string(progress);
      std::vector<std::pair<std::string, mxArray *>> extra = {
          {"Seed", mexhost::makeScalar(5)}};
      if (objective != absent)
        extra.emplace_back("Objective", callback(objective, "objective"));
      if (progress != absent)
        extra.emplace_back("Progress", callback(progress, "progress"));
      labels.clear();
      generations.clear();
      // Counts are reset for each combination so every expectation covers one call.
      mexhost::resetCallCounts();

      const CallRecord run = call(controlData(extra));

      const std::size_t evaluations = 6 + 4 * 6;
      const std::size_t reports = 5;
      const bool byObjective = objective != absent;
      const bool byProgress = progress != absent;
      EXPECT_EQ(mexhost::callCount("ROFm"), byObjective ? 0 : evaluations)
          << what;
      EXPECT_EQ(mexhost::callCount("objective"), byObjective ? evaluations : 0)
          << what;
      EXPECT_EQ(mexhost::callCount("RAve"), byProgress ? 0 : reports) << what;
      EXPECT_EQ(mexhost::callCount("progress"), byProgress ? reports : 0)
          << what;
      // Each replacement call goes through feval: with both given, 30 + 5 = 35.
      EXPECT_EQ(mexhost::callCount("feval"),
                (byObjective ? evaluations : 0) + (byProgress ? reports : 0))
          << what;
      if (byObjective) {
        // Every evaluation hands the objective the same label text as its first input.
        EXPECT_EQ(labels, std::vector<std::string>(evaluations,
                                                   "Genome from simul_OF_ !"))
            << what;
      }
      if (byProgress) {
        EXPECT_EQ(generations, (std::vector<double>{0, 1, 2, 3, 4})) << what;
      }
      expectSameRun(reference, run, what.c_str());
    }
  }
}

TEST_F(GatewayCallbacksTest, AGivenProgressAnswerIsCheckedAsTheFixedOnes) {
  mexhost::registerFunction("progress",
                            [](int, mxArray *plhs[], int, mxArray *[]) {
                              // Answers 988 instead of the accepted 989.
                              plhs[0] = mexhost::makeScalar(988.0);
                            });
  // The error still names RAve.m although the replacement was called; RAve itself never runs.
  EXPECT_EQ(callError(controlData(
                {{"Progress", mexhost::makeFunctionHandle("progress")}})),
            " ERROR in callto MATLAB RAve.m ! Check ! ");
  EXPECT_EQ(mexhost::callCount("RAve"), 0u);
  // The run's objective does not outlive it: the next call without the
  // field goes to "ROFm".
  mexhost::resetCallCounts();
  call(controlData());
  EXPECT_EQ(mexhost::callCount("ROFm"), 6u + 4u * 6u);
  EXPECT_EQ(mexhost::callCount("feval"), 0u);
}

TEST_F(GatewayCallbacksTest, BadFieldsEndTheCallBeforeTheRun) {
  const std::string objectiveMessage = "ControlData.Objective must be "
                                       "a function handle or the name of a "
                                       "function";
  const std::string progressMessage = "ControlData.Progress must be "
                                      "a function handle or the name of a "
                                      "function";
  const std::string seedMessage = "ControlData.Seed must be a whole "
                                  "number from 1 to 2147483646";
  // message refers to one of the three strings above, which outlive the case vector.
  struct Case {
    const char *field;
    // A factory, so each attempt gets a fresh array that the control struct takes over.
    std::function<mxArray *()> value;
    const std::string &message;
  };
  const std::vector<Case> cases = {
      {"Objective", [] { return mexhost::makeScalar(3.0); }, objectiveMessage},
      {"Objective", [] { return mexhost::makeString(""); }, objectiveMessage},
      {"Objective", [] { return mxCreateCellMatrix(1, 1); }, objectiveMessage},
      // false means no progress callback at all; true names none.
      {"Progress",
       [] {
         // A true scalar names no function, so it is rejected like the other non-function values.
         mxArray *on = mxCreateLogicalMatrix(1, 1);
         mxGetLogicals(on)[0] = true;
         return on;
       },
       progressMessage},
      {"Progress", [] { return mxCreateLogicalMatrix(1, 2); }, progressMessage},
      {"Progress", [] { return mexhost::makeStruct({}); }, progressMessage},
      {"Seed", [] { return mexhost::makeScalar(0.0); }, seedMessage},
      {"Seed", [] { return mexhost::makeScalar(-3.0); }, seedMessage},
      {"Seed", [] { return mexhost::makeScalar(2.5); }, seedMessage},
      {"Seed", [] { return mexhost::makeScalar(std::nan("")); }, seedMessage},
      {"Seed", [] { return mexhost::makeScalar(HUGE_VAL); }, seedMessage},
      {"Seed", [] { return mexhost::makeScalar(2147483647.0); }, seedMessage},
      {"Seed",
       [] {
         // A seed must be a single value; a row of two is rejected, as is the empty row below.
         return mexhost::makeRow({1.0, 2.0});
       },
       seedMessage},
      {"Seed", [] { return mexhost::makeRow({}); }, seedMessage},
      {"Seed", [] { return mexhost::makeString("7"); }, seedMessage},
      {"Seed", [] { return mxCreateLogicalMatrix(1, 1); }, seedMessage},
      {"Seed", [] { return mexhost::makeFunctionHandle("objective"); },
       seedMessage},
      {"Seed", [] { return mxCreateDoubleMatrix(1, 1, mxCOMPLEX); },
       seedMessage},
  };
  // Array count before the cases; each rejected call must give back every array it made.
  const std::size_t arrays = mexhost::liveArrays();
  for (const Case &c : cases) {
    // Removed first, so its absence afterwards shows the run never began.
    std::filesystem::remove("BestIndOfGen.log");
    mexhost::resetCallCounts();
    const std::string message = callError(controlData({{c.field, c.value()}}));
    EXPECT_EQ(message, c.message) << c.field;
    EXPECT_EQ(mexhost::callCount("ROFm"), 0u) << c.field;
    EXPECT_FALSE(std::filesystem::exists("BestIndOfGen.log")) << c.field;
    // Back at the baseline with no live blocks: the control struct and anything made while
    // checking it are freed on the error path.
    EXPECT_EQ(mexhost::liveArrays(), arrays) << c.field;
    EXPECT_EQ(mexhost::liveBlocks(), 0u) << c.field;
  }
  // Whole seeds of other numeric classes are seeds all the same.
  mxArray *seed = mxCreateNumericMatrix(1, 1, mxINT32_CLASS, mxREAL);
  *static_cast<int *>(mxGetData(seed)) = 5;
  // Compared with the double seed 5 below, arrays and logs alike.
  const CallRecord int32Seed = call(controlData({{"Seed", seed}}));
  const CallRecord doubleSeed =
      call(controlData({{"Seed", mexhost::makeScalar(5)}}));
  expectSameRun(int32Seed, doubleSeed, "int32 seed");
}

TEST_F(GatewayCallbacksTest, AGivenSeedRestartsTheStreamAtEveryCall) {
  // Whatever state the stream is in, and whether the seed is the one in
  // force or not, a seeded call gives the same run.
  randomReset();
  const CallRecord first =
      call(controlData({{"Seed", mexhost::makeScalar(11)}}));
  const CallRecord again =
      call(controlData({{"Seed", mexhost::makeScalar(11)}}));
  const CallRecord other =
      call(controlData({{"Seed", mexhost::makeScalar(12)}}));
  // Runs between the seeded calls, so afterOthers checks that seed 11 undoes the draws made since.
  const CallRecord unseeded = call(controlData());
  const CallRecord afterOthers =
      call(controlData({{"Seed", mexhost::makeScalar(11)}}));
  expectSameRun(first, again, "seed in force");
  expectSameRun(first, afterOthers, "after other runs");
  // Seeds 11 and 12 must give different initial populations and logs, so the seed really reaches
  // the draws.
  EXPECT_NE(first.initialPopulation, other.initialPopulation);
  EXPECT_NE(first.bestLog, other.bestLog);
  // Without a seed the stream goes on from where the last run left it.
  EXPECT_NE(unseeded.initialPopulation, other.initialPopulation);
  // The file starts with its heading, so the matches above are not between two empty files.
  EXPECT_EQ(first.initialPopulation.rfind("Initial population\n", 0), 0u);
}

} // namespace
