#include "CalcObjective.h"
#include "MLCallback.h"
#include "MLEvalData.h"
#include "MLIO.h"
#include "MLInterface.h"
#include "MexHost.h"
#include "MixedGenome.h"
#include "ObjectiveInputs.h"
#include "genome/GAAlleleSetArray.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <memory>
#include <string>
#include <vector>

namespace {

using mexhost::ArrayHandle;

constexpr double kInf = std::numeric_limits<double>::infinity();

// A real variable in [-10, 10] and an integer one in [0, 9] among two fixed
// values, evaluated by a score-only "ROFm" that answers what answer_ makes.
class ScoreOnlyTest : public ::testing::Test {
protected:
  void SetUp() override {
    MLIO::ResetToLoadDefaults();
    MLIO::PrintTrace(0);
    setUserData(1, 4);
    GAAlleleSetArray<float> real;
    real.add(-10.0f, 10.0f, GAAllele::INCLUSIVE, GAAllele::INCLUSIVE, 1.0f);
    GAAlleleSetArray<float> integer;
    integer.add(0.0f, 9.0f, 1.0f, GAAllele::INCLUSIVE, GAAllele::INCLUSIVE,
                1.0f);
    genome_ =
        std::make_unique<MixedGenome>(real, integer, CalcObjective, &reader_);
    genome_->evalData(MLEvalData());
    genome_->real_genome()->gene(0, 1.25f);
    genome_->int_genome()->gene(0, 6.75f);
    answer_ = [] { return mexhost::makeScalar(4.5); };
    mexhost::registerFunction(
        "ROFm", [this](int nlhs, mxArray *plhs[], int nrhs, mxArray *prhs[]) {
          ASSERT_EQ(nlhs, 1);
          ASSERT_EQ(nrhs, 1);
          rows_ = mxGetM(prhs[0]);
          columns_ = mxGetN(prhs[0]);
          x_.assign(mxGetPr(prhs[0]),
                    mxGetPr(prhs[0]) + mxGetNumberOfElements(prhs[0]));
          plhs[0] = answer_();
        });
    SetScoreOnlyObjective(true);
    mexhost::clearPrinted();
  }

  void TearDown() override {
    SetScoreOnlyObjective(false);
    SetObjectiveCallback(nullptr);
    mexhost::unregisterFunction("ROFm");
    MLIO::ResetToLoadDefaults();
  }

  // inXval as a rows x columns matrix of four values.
  void setUserData(std::size_t rows, std::size_t columns) {
    userData_.reset(mexhost::makeStruct({
        {"inXsize", mexhost::makeScalar(4)},
        {"inXopt", mexhost::makeRow({0.0, 0.9, 1.0, 0.1})},
        {"inXval", mexhost::makeMatrix(rows, columns, {5.0, 0.0, 0.0, 2.5})},
        {"inXmin", mexhost::makeRow({0, -10, 0, 0})},
        {"inXmax", mexhost::makeRow({0, 10, 9, 0})},
    }));
    reader_.setArg(userData_.get());
  }

  std::vector<double> evalValues() const {
    const auto *d = static_cast<const MLEvalData *>(genome_->evalData());
    return std::vector<double>(d->values(), d->values() + d->size());
  }

  // The identifier and text of the error that ended the evaluation.
  std::pair<std::string, std::string> failure() {
    try {
      CalcObjective(*genome_);
    } catch (const mexhost::MexError &e) {
      return {e.identifier(), e.what()};
    }
    return {"<none>", "<none>"};
  }

  ArrayHandle userData_;
  MLInterface reader_;
  std::unique_ptr<MixedGenome> genome_;
  std::function<mxArray *()> answer_;
  std::size_t rows_ = 0;
  std::size_t columns_ = 0;
  std::vector<double> x_;
};

// The design alone goes out, with the integer gene whole; the searched
// variables come back scaled to their limits beside the score, 4th of six
// side results: what the three-output form would have stored.
TEST_F(ScoreOnlyTest, BuildsTheThreeOutputAnswerFromTheScore) {
  const std::size_t arrays = mexhost::liveArrays();
  EXPECT_EQ(CalcObjective(*genome_), 4.5f);
  EXPECT_EQ(x_, (std::vector<double>{5.0, 1.25, 7.0, 2.5}));
  EXPECT_EQ(rows_, 1u);
  EXPECT_EQ(columns_, 4u);
  const double real = (1.25 - -10.0) / (10.0 - -10.0);
  const double integer = (7.0 - 0.0) / (9.0 - 0.0);
  EXPECT_EQ(evalValues(),
            (std::vector<double>{real, integer, 6, 0, 0, 0, 4.5, 0, 0}));
  EXPECT_EQ(mexhost::liveArrays(), arrays);
  EXPECT_EQ(mexhost::printed(), "");
}

// While a run keeps the inputs, the evaluations refill one array: each call
// sees its own design, nothing is left behind per evaluation, and the
// array goes with the object. A change of shape makes a new one.
TEST_F(ScoreOnlyTest, KeptInputsAreRefilledForEachEvaluation) {
  const std::size_t arrays = mexhost::liveArrays();
  std::vector<const mxArray *> seen;
  mexhost::registerFunction(
      "ROFm", [&](int, mxArray *plhs[], int, mxArray *prhs[]) {
        seen.push_back(prhs[0]);
        x_.assign(mxGetPr(prhs[0]),
                  mxGetPr(prhs[0]) + mxGetNumberOfElements(prhs[0]));
        columns_ = mxGetN(prhs[0]);
        plhs[0] = mexhost::makeScalar(1.0);
      });
  {
    ObjectiveInputs kept;
    CalcObjective(*genome_);
    EXPECT_EQ(x_, (std::vector<double>{5.0, 1.25, 7.0, 2.5}));
    genome_->real_genome()->gene(0, -3.5f);
    CalcObjective(*genome_);
    EXPECT_EQ(x_, (std::vector<double>{5.0, -3.5, 7.0, 2.5}));
    ASSERT_EQ(seen.size(), 2u);
    EXPECT_EQ(seen[0], seen[1]);
    EXPECT_EQ(mexhost::liveArrays(), arrays + 1);

    setUserData(2, 2);
    CalcObjective(*genome_);
    EXPECT_EQ(columns_, 2u);
    EXPECT_EQ(x_, (std::vector<double>{5.0, -3.5, 7.0, 2.5}));
    EXPECT_EQ(mexhost::liveArrays(), arrays + 1);
  }
  EXPECT_EQ(mexhost::liveArrays(), arrays);
  CalcObjective(*genome_);
  EXPECT_EQ(mexhost::liveArrays(), arrays);
}

TEST_F(ScoreOnlyTest, TheDesignTakesTheShapeOfInXval) {
  const struct {
    std::size_t rows, columns;
  } shapes[] = {{4, 1}, {2, 2}, {1, 4}};
  for (const auto &s : shapes) {
    setUserData(s.rows, s.columns);
    CalcObjective(*genome_);
    EXPECT_EQ(rows_, s.rows);
    EXPECT_EQ(columns_, s.columns);
  }
}

// Equal limits leave nothing to scale: the value is 0, never a NaN that
// would make the genome far from everything.
TEST_F(ScoreOnlyTest, EqualLimitsScaleToZero) {
  userData_.reset(mexhost::makeStruct({
      {"inXsize", mexhost::makeScalar(4)},
      {"inXopt", mexhost::makeRow({0.0, 0.9, 1.0, 0.1})},
      {"inXval", mexhost::makeRow({5.0, 0.0, 0.0, 2.5})},
      {"inXmin", mexhost::makeRow({0, 3, 0, 0})},
      {"inXmax", mexhost::makeRow({0, 3, 9, 0})},
  }));
  reader_.setArg(userData_.get());
  CalcObjective(*genome_);
  EXPECT_EQ(evalValues()[0], 0.0);
}

TEST_F(ScoreOnlyTest, NonFiniteScoresCountAsInfinity) {
  for (double score : {std::nan(""), kInf, -kInf}) {
    SCOPED_TRACE(score);
    answer_ = [score] { return mexhost::makeScalar(score); };
    EXPECT_EQ(CalcObjective(*genome_), static_cast<float>(kInf));
    EXPECT_EQ(evalValues()[2 + 1 + 3], kInf);
  }
}

TEST_F(ScoreOnlyTest, AnswersOfOtherNumericClassesAreNumbers) {
  answer_ = [] {
    mxArray *a = mxCreateNumericMatrix(1, 1, mxINT32_CLASS, mxREAL);
    static_cast<int *>(mxGetData(a))[0] = -3;
    return a;
  };
  EXPECT_EQ(CalcObjective(*genome_), -3.0f);
}

// Anything but one real number ends the call, naming the objective and the
// answer, and leaves no array behind.
TEST_F(ScoreOnlyTest, AnswersThatAreNotOneRealNumberEndTheCall) {
  const struct {
    const char *answered;
    std::function<mxArray *()> make;
  } cases[] = {
      {"a 1x2 double",
       [] {
         return mexhost::makeRow({1, 2});
       }},
      {"a 0x0 double", [] { return mxCreateDoubleMatrix(0, 0, mxREAL); }},
      {"a 1x3 char", [] { return mexhost::makeString("abc"); }},
      {"a 1x1 complex double",
       [] { return mxCreateDoubleMatrix(1, 1, mxCOMPLEX); }},
      {"a 1x1 cell", [] { return mxCreateCellMatrix(1, 1); }},
      {"a 1x1 logical", [] { return mxCreateLogicalMatrix(1, 1); }},
  };
  const std::vector<double> kept = (CalcObjective(*genome_), evalValues());
  for (const auto &c : cases) {
    SCOPED_TRACE(c.answered);
    answer_ = c.make;
    const std::size_t arrays = mexhost::liveArrays();
    const auto [identifier, text] = failure();
    EXPECT_EQ(identifier, "zorvex:badObjectiveAnswer");
    EXPECT_EQ(text, std::string("the objective ROFm must answer one real "
                                "number; it answered ") +
                        c.answered);
    EXPECT_EQ(mexhost::liveArrays(), arrays);
    EXPECT_EQ(evalValues(), kept);
  }
}

// An objective given in ControlData is named as the host writes it.
TEST_F(ScoreOnlyTest, TheErrorNamesAHandleByItsText) {
  mexhost::registerFunction("func2str",
                            [](int, mxArray *plhs[], int, mxArray *[]) {
                              plhs[0] = mexhost::makeString("@(x) broken (x)");
                            });
  ArrayHandle control(mexhost::makeStruct(
      {{"Objective", mexhost::makeFunctionHandle("ROFm")}}));
  MLInterface controlReader;
  controlReader.setArg(control.get());
  MLCallback objective("ROFm", controlReader, "Objective");
  SetObjectiveCallback(&objective);
  answer_ = [] { return mexhost::makeRow({1, 2, 3}); };
  EXPECT_EQ(failure().second, "the objective @(x) broken (x) must answer one "
                              "real number; it answered a 1x3 double");
  mexhost::unregisterFunction("func2str");
}

} // namespace
