/*
 * Drives the MEX entry point mexFunction through the mexhost simulator, which records printed
 * text, counts calls to registered MATLAB functions and tracks live arrays and memory blocks. The
 * fixture builds the three input structures and registers ROFm and RAve, the two functions the
 * gateway calls back. Each test makes one or two calls through call or callError, then checks the
 * outputs, the printed trace, the call counts and that nothing leaks. MLIO settings are reset in
 * both SetUp and TearDown because settings read in one call stay in force for the next.
 */
#include "MLIO.h"
#include "MexHost.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using mexhost::ArrayHandle;

// Printed first by every call, even one that then fails its argument checks.
const std::string kBanner = "\n \xA3\xA3\xA3  Start MEX interface zorvex.dll "
                            "v4.42 (MATLAB <-> VC++) - 10.01.2000 "
                            "\xA3\xA3\xA3 \n";

// The three input structures of a call and a way to make it.
class GatewayTest : public ::testing::Test {
protected:
  void SetUp() override {
    // Settings read by a previous call stay in force, so each test starts from the load defaults.
    MLIO::ResetToLoadDefaults();
    // Two design variables: the outputs test expects the entry with option code 0.9 to stay within
    // its inXmin and inXmax bounds of -5 and 5, and the entry with code 1.0 to come back a whole
    // number.
    userData_.reset(mexhost::makeStruct({
        {"inXsize", mexhost::makeScalar(2)},
        {"inXopt", mexhost::makeRow({0.9, 1.0})},
        {"inXval", mexhost::makeRow({0.5, 3.0})},
        {"inXmin", mexhost::makeRow({-5.0, 0.0})},
        {"inXmax", mexhost::makeRow({5.0, 6.0})},
        {"inXwei", mexhost::makeRow({1.0, 1.0})},
        {"inDsize", mexhost::makeScalar(2)},
        {"inDwei", mexhost::makeRow({1.0, 1.0})},
        {"flags", mxCreateLogicalMatrix(1, 3)},
    }));
    // A population of 4 over 2 generations; with these, the outputs test expects 4 + 2*4 = 12
    // calls to ROFm.
    parameters_.reset(mexhost::makeStruct({
        {"BCOname", mexhost::makeString("Int")},
        {"BCOBmut", mexhost::makeScalar(0.25)},
        {"inN_POP", mexhost::makeScalar(4)},
        {"inN_GEN", mexhost::makeScalar(2)},
    }));
    controlData_.reset(
        mexhost::makeStruct({{"PTrace", mexhost::makeScalar(0)}}));
    // A bowl with its lowest point at (1, 2): side results [N x0 x1 score 0
    // 7], design-dependent values [x0 x1].
    mexhost::registerFunction(
        "ROFm", [](int, mxArray *plhs[], int, mxArray *prhs[]) {
          // prhs[1] carries the design vector being evaluated.
          const double *x = mxGetPr(prhs[1]);
          const double score =
              (x[0] - 1.0) * (x[0] - 1.0) + (x[1] - 2.0) * (x[1] - 2.0);
          // The score sits at index 3; index 0 gives the count 2 and index 5 the marker 7 that the
          // tests look for in Result.
          plhs[0] = mexhost::makeRow({2.0, x[0], x[1], score, 0.0, 7.0});
          plhs[1] = mexhost::makeRow({x[0], x[1]});
          plhs[2] = mexhost::makeScalar(2.0);
        });
    mexhost::registerFunction("RAve",
                              [](int, mxArray *plhs[], int, mxArray *[]) {
                                // Only its call count is checked.
                                plhs[0] = mexhost::makeScalar(989.0);
                              });
    // Clears the counts and the output so only the test's own calls show.
    mexhost::resetCallCounts();
    mexhost::clearPrinted();
  }
  void TearDown() override {
    releaseOutputs();
    mexhost::unregisterFunction("ROFm");
    mexhost::unregisterFunction("RAve");
    MLIO::ResetToLoadDefaults();
  }

  // Destroys each held output and nulls its slot, so calling it again, as TearDown does after a
  // test that released early, frees nothing twice.
  void releaseOutputs() {
    for (mxArray *&out : outputs_) {
      if (out)
        mxDestroyArray(out);
      out = nullptr;
    }
  }

  void call(int nlhs, int nrhs) {
    // All three inputs are always passed; nrhs says how many of them the gateway is told about.
    const mxArray *inputs[] = {userData_.get(), parameters_.get(),
                               controlData_.get()};
    mexhost::callMex(&mexFunction, nlhs, outputs_, nrhs, inputs);
  }

  // The text of the error that ended the call; its identifier goes to
  // errorIdentifier_.
  std::string callError(int nlhs, int nrhs) {
    // Cleared first so a call that succeeds keeps no identifier from an earlier one.
    errorIdentifier_.clear();
    try {
      call(nlhs, nrhs);
    } catch (const mexhost::MexError &e) {
      errorIdentifier_ = e.identifier();
      return e.what();
    }
    return "no error";
  }

  ArrayHandle userData_;
  ArrayHandle parameters_;
  ArrayHandle controlData_;
  // One slot per output, so nlhs must not exceed 3.
  mxArray *outputs_[3] = {nullptr, nullptr, nullptr};
  std::string errorIdentifier_;
};

TEST_F(GatewayTest, ArgumentCountsAreCheckedAfterTheBanner) {
  // Taken before the calls so the last check proves neither failed call left an array behind.
  const std::size_t arrays = mexhost::liveArrays();
  EXPECT_EQ(callError(2, 3), "Output must be Genome, Result, FOpt(Result)\n");
  EXPECT_EQ(errorIdentifier_, "zorvex:outputCount");
  EXPECT_EQ(mexhost::printed(), kBanner);
  mexhost::clearPrinted();
  EXPECT_EQ(callError(3, 2),
            "Input must be UserData, Parameters, ControlData\n");
  EXPECT_EQ(errorIdentifier_, "zorvex:inputCount");
  EXPECT_EQ(mexhost::printed(), kBanner);
  EXPECT_EQ(mexhost::liveArrays(), arrays);
}

TEST_F(GatewayTest, NonStructureInputsLeaveNothingBehind) {
  const std::size_t arrays = mexhost::liveArrays();
  for (ArrayHandle *input : {&userData_, &parameters_, &controlData_}) {
    // saved keeps the original alive while the slot holds a numeric row, then hands it back.
    ArrayHandle saved(input->release());
    input->reset(mexhost::makeRow({1.0, 2.0}));
    EXPECT_EQ(callError(3, 3), "Not a structure");
    EXPECT_EQ(errorIdentifier_, "zorvex:notStructure");
    input->reset(saved.release());
    EXPECT_EQ(mexhost::liveArrays(), arrays);
    // Zero means no memory block the simulator tracks is still allocated after the error.
    EXPECT_EQ(mexhost::liveBlocks(), 0u);
  }
}

TEST_F(GatewayTest, OutputsAreTheGenomeTheBestSideResultsAndTheirCount) {
  const std::size_t arrays = mexhost::liveArrays();
  call(3, 3);
  ASSERT_NE(outputs_[0], nullptr);
  // Genome is a new structure, not the input handed back.
  EXPECT_NE(outputs_[0], userData_.get());
  // Genome is UserData but for the searched entries of inXval.
  double *x = mxGetPr(mxGetField(outputs_[0], 0, "inXval"));
  EXPECT_GE(x[0], -5.0);
  EXPECT_LE(x[0], 5.0);
  EXPECT_EQ(x[1], static_cast<double>(static_cast<int>(x[1])));
  // Putting the input values back lets equalArrays show that every other field was copied
  // unchanged.
  x[0] = 0.5;
  x[1] = 3.0;
  EXPECT_TRUE(mexhost::equalArrays(outputs_[0], userData_.get()));
  // Result: the best genome's side results, the 5th being the population's
  // average score; FOpt its length.
  ASSERT_EQ(mxGetN(outputs_[1]), 6u);
  const double *result = mxGetPr(outputs_[1]);
  EXPECT_EQ(result[0], 2.0);
  EXPECT_EQ(result[5], 7.0);
  // Lower scores are better here, so the population's average at index 4 can't fall below the best
  // genome's score at index 3.
  EXPECT_GE(result[4], result[3]);
  EXPECT_EQ(mxGetScalar(outputs_[2]), 6.0);
  // Only the outputs remain: the Genome copy (10 arrays) and two matrices.
  EXPECT_EQ(mexhost::liveArrays(), arrays + 10 + 2);
  EXPECT_EQ(mexhost::liveBlocks(), 0u);
  EXPECT_EQ(mexhost::callCount("ROFm"), 4u + 2u * 4u);
  // Three calls to RAve for two generations.
  EXPECT_EQ(mexhost::callCount("RAve"), 3u);

  const std::string out = mexhost::printed();
  // rfind at position 0 succeeds only if the output starts with the banner.
  EXPECT_EQ(out.rfind(kBanner, 0), 0u);
  const std::string tail =
      "*hga* After  while(!hga->done()) : After  best_genome !*!\n"
      "MaxCount = 2\n"
      "******* Just after Calculate *********************************\n"
      " PRI  **  INT !   SideFunNum =  6\n";
  EXPECT_NE(out.find(tail), std::string::npos);
  EXPECT_NE(out.find("$$$  P_SideFun[5] = 7.000000\n"
                     " Returning from Calculate, at the end of Main MEX start "
                     "program !\n"),
            std::string::npos);
  // This line appears only when Result was never allocated, as in the next test.
  EXPECT_EQ(out.find("ERROR ! No allocation"), std::string::npos);
}

TEST_F(GatewayTest, AWrongOptionCodeStopsBeforeAnyEvaluation) {
  const std::size_t arrays = mexhost::liveArrays();
  // inXopt[1] = 0.5 is not a valid option code, so the call stops while the options are checked.
  userData_.reset(mexhost::makeStruct({
      {"inXsize", mexhost::makeScalar(2)},
      {"inXopt", mexhost::makeRow({0.9, 0.5})},
      {"inXval", mexhost::makeRow({0.5, 3.0})},
      {"inDsize", mexhost::makeScalar(1)},
      {"inDwei", mexhost::makeScalar(1)},
  }));
  const std::size_t withInput = mexhost::liveArrays();
  call(3, 3);
  EXPECT_EQ(mexhost::callCount("ROFm"), 0u);
  EXPECT_EQ(mexhost::callCount("RAve"), 0u);
  // Genome is then a plain copy of UserData, Result is empty and FOpt is 0.
  EXPECT_TRUE(mexhost::equalArrays(outputs_[0], userData_.get()));
  EXPECT_EQ(mxGetN(outputs_[1]), 0u);
  EXPECT_EQ(mxGetScalar(outputs_[2]), 0.0);
  // Six arrays for the structure and its five fields, plus the two output matrices.
  EXPECT_EQ(mexhost::liveArrays(), withInput + 6 + 2);
  (void)arrays;

  const std::string out = mexhost::printed();
  const std::string tail =
      "Wrong value for Xopt (should be 0.0, 0.1, 0.9 or 1.0)\tinXopt[1]="
      "0.500000\n\n\n ***STOP ! ***\n\n"
      "******* Just after Calculate *********************************\n"
      " PRI  **  INT !   SideFunNum =  0\n"
      " Returning from Calculate, at the end of Main MEX start program !\n"
      "ERROR ! No allocation of array P_SideFun in Main "
      "**********************";
  ASSERT_GE(out.size(), tail.size());
  // The stop message, the summary with SideFunNum 0 and the no-allocation line must close the
  // output.
  EXPECT_EQ(out.substr(out.size() - tail.size()), tail);
}

TEST_F(GatewayTest, SettingsReadInOneCallAreInForceInTheNext) {
  // Level 3 is read during the first call; that call's message still reports 2, the level in force
  // before the read.
  controlData_.reset(mexhost::makeStruct({{"PTrace", mexhost::makeScalar(3)}}));
  call(3, 3);
  EXPECT_NE(
      mexhost::printed().find("MLGAMain::Main ----> Trace = 2 by default"),
      std::string::npos);
  releaseOutputs();
  // -1 is rejected, so the level 3 from the first call is still used, as the trace message and the
  // level-3 value line show.
  controlData_.reset(
      mexhost::makeStruct({{"PTrace", mexhost::makeScalar(-1)}}));
  mexhost::clearPrinted();
  call(3, 3);
  const std::string out = mexhost::printed();
  EXPECT_NE(out.find("MLGAMain::Main ----> Trace = 3 by default"),
            std::string::npos);
  EXPECT_NE(out.find(" Argument inXsize is a double and Value=2.000000 "),
            std::string::npos);
  EXPECT_NE(out.find("MLIO::PrintTrace = 3\n"), std::string::npos);
  // The name read from Parameters also outlives the call.
  EXPECT_STREQ(MLIO::BCO_name(), "Int");
}

TEST_F(GatewayTest, SizeWarnings) {
  // inXsize 6 is set against five inXopt entries, and inDsize 1 against two inDwei entries; each
  // warning gives the rows and columns found and the declared size.
  userData_.reset(mexhost::makeStruct({
      {"inXsize", mexhost::makeScalar(6)},
      {"inXopt", mexhost::makeRow({0.9, 0.9, 0.9, 0.9, 0.9})},
      {"inDsize", mexhost::makeScalar(1)},
      {"inDwei", mexhost::makeRow({1, 1})},
  }));
  // A one-value design for this call, with four side results.
  mexhost::registerFunction(
      "ROFm", [](int, mxArray *plhs[], int, mxArray *prhs[]) {
        plhs[0] = mexhost::makeRow({1.0, 0.0, 0.0, mxGetPr(prhs[1])[0]});
        plhs[1] = mexhost::makeRow({mxGetPr(prhs[1])[0]});
        plhs[2] = mexhost::makeScalar(1.0);
      });
  call(3, 3);
  EXPECT_NE(mexhost::printed().find(
                " WARNING ! wrong size for Xval : Xm*Xn!=inXsize 1 5 6"
                " WARNING ! wrong size for Dwei : Dm*Dn!=inDsize 1 2 1****"),
            std::string::npos);
}

} // namespace
