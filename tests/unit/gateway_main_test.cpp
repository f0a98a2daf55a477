#include "MLIO.h"
#include "MexHost.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using mexhost::ArrayHandle;

const std::string kBanner = "\n \xA3\xA3\xA3  Start MEX interface zorvex.dll "
                            "v4.42 (MATLAB <-> VC++) - 10.01.2000 "
                            "\xA3\xA3\xA3 \n";

// The three input structures of a call and a way to make it.
class GatewayTest : public ::testing::Test {
protected:
  void SetUp() override {
    MLIO::ResetToLoadDefaults();
    userData_.reset(mexhost::makeStruct({
        {"inXsize", mexhost::makeScalar(2)},
        {"inXopt", mexhost::makeRow({0.9, 1.0})},
        {"inXval", mexhost::makeRow({0.5, 3.0})},
        {"inDsize", mexhost::makeScalar(1)},
        {"inDwei", mexhost::makeScalar(1)},
        {"flags", mxCreateLogicalMatrix(1, 3)},
    }));
    parameters_.reset(mexhost::makeStruct({
        {"BCOname", mexhost::makeString("Bin")},
        {"BCOBmut", mexhost::makeScalar(0.25)},
    }));
    controlData_.reset(
        mexhost::makeStruct({{"PTrace", mexhost::makeScalar(0)}}));
    mexhost::clearPrinted();
  }
  void TearDown() override {
    releaseOutputs();
    MLIO::ResetToLoadDefaults();
  }

  void releaseOutputs() {
    for (mxArray *&out : outputs_) {
      if (out)
        mxDestroyArray(out);
      out = nullptr;
    }
  }

  void call(int nlhs, int nrhs) {
    const mxArray *inputs[] = {userData_.get(), parameters_.get(),
                               controlData_.get()};
    mexhost::callMex(&mexFunction, nlhs, outputs_, nrhs, inputs);
  }

  std::string callError(int nlhs, int nrhs) {
    try {
      call(nlhs, nrhs);
    } catch (const mexhost::MexError &e) {
      return e.what();
    }
    return "no error";
  }

  ArrayHandle userData_;
  ArrayHandle parameters_;
  ArrayHandle controlData_;
  mxArray *outputs_[3] = {nullptr, nullptr, nullptr};
};

TEST_F(GatewayTest, ArgumentCountsAreCheckedAfterTheBanner) {
  const std::size_t arrays = mexhost::liveArrays();
  EXPECT_EQ(callError(2, 3), "Output must be Genome, Result, FOpt(Result)\n");
  EXPECT_EQ(mexhost::printed(), kBanner);
  mexhost::clearPrinted();
  EXPECT_EQ(callError(3, 2),
            "Input must be UserData, Parameters, ControlData\n");
  EXPECT_EQ(mexhost::printed(), kBanner);
  EXPECT_EQ(mexhost::liveArrays(), arrays);
}

TEST_F(GatewayTest, NonStructureInputsLeaveNothingBehind) {
  const std::size_t arrays = mexhost::liveArrays();
  for (ArrayHandle *input : {&userData_, &parameters_, &controlData_}) {
    ArrayHandle saved(input->release());
    input->reset(mexhost::makeRow({1.0, 2.0}));
    EXPECT_EQ(callError(3, 3), "Not a structure");
    input->reset(saved.release());
    EXPECT_EQ(mexhost::liveArrays(), arrays);
    EXPECT_EQ(mexhost::liveBlocks(), 0u);
  }
}

TEST_F(GatewayTest, OutputsAreTheCopyAnEmptyResultAndItsLength) {
  const std::size_t arrays = mexhost::liveArrays();
  call(3, 3);
  ASSERT_NE(outputs_[0], nullptr);
  EXPECT_TRUE(mexhost::equalArrays(outputs_[0], userData_.get()));
  EXPECT_NE(outputs_[0], userData_.get());
  EXPECT_EQ(mxGetM(outputs_[1]), 1u);
  EXPECT_EQ(mxGetN(outputs_[1]), 0u);
  EXPECT_EQ(mxGetScalar(outputs_[2]), 0.0);
  // Only the outputs remain: the Genome copy (7 arrays) and two matrices.
  EXPECT_EQ(mexhost::liveArrays(), arrays + 7 + 2);
  EXPECT_EQ(mexhost::liveBlocks(), 0u);

  const std::string out = mexhost::printed();
  EXPECT_EQ(out.rfind(kBanner, 0), 0u);
  const std::string tail =
      " MLGAMain::Calculate ----> MLIO::PrintTrace = 0\n"
      " MLGAMain::Calculate ----> MLIO::BCO_name   = Bin\n"
      " MLGAMain::Calculate ----> MLIO::BCOBmut    = 0.250000\n"
      "Un clone ? False\nArgument BCOIdep does not exist in structure \n"
      " MLGAMain::Calculate ----> MLIO::BCOIdep    = 0.990000\n"
      "Un clone ? False\nArgument BCORdep does not exist in structure \n"
      " MLGAMain::Calculate ----> MLIO::BCORdep    = 0.490000\n"
      "******* Just after Calculate *********************************\n"
      " PRI  **  INT !   SideFunNum =  0\n"
      " Returning from Calculate, at the end of Main MEX start program !\n"
      "ERROR ! No allocation of array P_SideFun in Main "
      "**********************";
  ASSERT_GE(out.size(), tail.size());
  EXPECT_EQ(out.substr(out.size() - tail.size()), tail);
}

TEST_F(GatewayTest, SettingsReadInOneCallAreInForceInTheNext) {
  controlData_.reset(mexhost::makeStruct({{"PTrace", mexhost::makeScalar(3)}}));
  call(3, 3);
  EXPECT_NE(
      mexhost::printed().find("MLGAMain::Main ----> Trace = 2 by default"),
      std::string::npos);
  releaseOutputs();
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
  EXPECT_STREQ(MLIO::BCO_name(), "Bin");
}

TEST_F(GatewayTest, SizeWarnings) {
  userData_.reset(mexhost::makeStruct({
      {"inXsize", mexhost::makeScalar(6)},
      {"inXopt", mexhost::makeRow({0.9, 0.9, 0.9, 0.9, 0.9})},
      {"inDsize", mexhost::makeScalar(1)},
      {"inDwei", mexhost::makeRow({1, 1})},
  }));
  call(3, 3);
  EXPECT_NE(mexhost::printed().find(
                " WARNING ! wrong size for Xval : Xm*Xn!=inXsize 1 5 6"
                " WARNING ! wrong size for Dwei : Dm*Dn!=inDsize 1 2 1****"),
            std::string::npos);
}

} // namespace
