/*
 * Unit tests drive CalcObjective on a MixedGenome whose one real and one integer gene fill the
 * searched slots of a design vector x, while the other slots come from UserData's inXval as its
 * inXopt codes direct. SetUp registers a host function "ROFm" that records the label, x and count
 * of each call and answers with the three arrays that answer_ builds. The tests then check the
 * returned score, what was stored in the genome's MLEvalData, the printed text and the count of
 * live host arrays. They also cover malformed answers, bad option codes, a failing ROFm, kept
 * ObjectiveInputs, trace levels, a part evaluated alone, missing evaluation data and constraint
 * violations measured after scoring.
 */
#include "CalcObjective.h"
#include "ConstraintSet.h"
#include "MLEvalData.h"
#include "MLIO.h"
#include "MLInterface.h"
#include "MexHost.h"
#include "MixedGenome.h"
#include "ObjectiveInputs.h"
#include "genome/GAAlleleSetArray.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace {

using mexhost::ArrayHandle;

// What "ROFm" answers: its three outputs, built afresh at every call.
struct Answer {
  // Held as factories so one Answer can serve several calls, each call getting new arrays; the
  // liveArrays checks show CalcObjective releases them before it returns.
  std::function<mxArray *()> sides;
  std::function<mxArray *()> dvalues;
  std::function<mxArray *()> size;
};

// The third output is the length of dvalues, so the answer is always self-consistent:
// rowAnswer({1, 2, 3, 4.5, 5, 6}, {10, 20}) gives a size of 2, and the score CalcObjective returns
// is the fourth side value, 4.5.
Answer rowAnswer(std::vector<double> sides, std::vector<double> dvalues) {
  // Taken before the lambdas are built, so the size output is a constant copied into its own
  // lambda.
  const double g = static_cast<double>(dvalues.size());
  return {[sides] { return mexhost::makeRow(sides); },
          [dvalues] { return mexhost::makeRow(dvalues); },
          [g] { return mexhost::makeScalar(g); }};
}

// A mixed genome with one real and one integer variable, bound to a
// UserData whose option codes place them among fixed values, and a "ROFm"
// that records what it receives.
class CalcObjectiveTest : public ::testing::Test {
protected:
  void SetUp() override {
    MLIO::ResetToLoadDefaults();
    MLIO::PrintTrace(0);
    // The codes place the searched slots: 0.0 takes a fixed integer from inXval (5), 0.9 the real
    // gene, 1.0 the integer gene, and 0.1 a fixed real from inXval (2.5), so x becomes {5, 1.25,
    // 7, 2.5}.
    setUserData({0.0, 0.9, 1.0, 0.1}, {5.0, 0.0, 0.0, 2.5});
    GAAlleleSetArray<float> real;
    // One real variable in [-10, 10], both ends included.
    real.add(-10.0f, 10.0f, GAAllele::INCLUSIVE, GAAllele::INCLUSIVE, 1.0f);
    GAAlleleSetArray<float> integer;
    // One integer variable from 0 to 9 in steps of 1.
    integer.add(0.0f, 9.0f, 1.0f, GAAllele::INCLUSIVE, GAAllele::INCLUSIVE,
                1.0f);
    genome_ =
        std::make_unique<MixedGenome>(real, integer, CalcObjective, &reader_);
    // Gives CalcObjective somewhere to store the answer; a genome without it only gets the NULL
    // message (see MissingEvaluationDataIsReported).
    genome_->evalData(MLEvalData());
    genome_->real_genome()->gene(0, 1.25f);
    genome_->int_genome()->gene(0, 7.0f);
    answer_ = rowAnswer({1, 2, 3, 4.5, 5, 6}, {10, 20});
    mexhost::registerFunction(
        "ROFm", [this](int nlhs, mxArray *plhs[], int nrhs, mxArray *prhs[]) {
          // ASSERT inside the lambda returns from the lambda only, so a wrong arity shows as a
          // test failure without any outputs being set.
          ASSERT_EQ(nlhs, 3);
          ASSERT_EQ(nrhs, 3);
          // The call is recorded before any failure, so a throwing call still counts in received_
          // and order_.
          received_.push_back({});
          Call &call = received_.back();
          // Zero-filled, so the label stays terminated even if mxGetString copies nothing.
          char text[64] = {0};
          mxGetString(prhs[0], text, sizeof text);
          call.label = text;
          call.x.assign(mxGetPr(prhs[1]),
                        mxGetPr(prhs[1]) + mxGetNumberOfElements(prhs[1]));
          call.n = mxGetScalar(prhs[2]);
          order_.push_back("ROFm");
          // Raises mexhost::MexError before any output is set, which is what
          // AFailingObjectiveLeavesNoArrayBehind relies on.
          if (throwInside_)
            mexErrMsgTxt("ROFm failed");
          plhs[0] = answer_.sides();
          plhs[1] = answer_.dvalues();
          plhs[2] = answer_.size();
        });
    // Drops anything printed while setting up, so each test sees only what its own evaluations
    // print.
    mexhost::clearPrinted();
  }

  void TearDown() override {
    mexhost::unregisterFunction("ROFm");
    MLIO::ResetToLoadDefaults();
  }

  // Builds UserData with inXsize equal to the number of codes and rebinds the reader; reset frees
  // the previous struct. Tests that need mismatched lengths build the struct by hand.
  void setUserData(std::vector<double> opt, std::vector<double> val) {
    userData_.reset(mexhost::makeStruct({
        {"inXsize", mexhost::makeScalar(static_cast<double>(opt.size()))},
        {"inXopt", mexhost::makeRow(opt)},
        {"inXval", mexhost::makeRow(val)},
    }));
    reader_.setArg(userData_.get());
    mexhost::clearPrinted();
  }

  std::vector<double> evalValues() const {
    const auto *d = static_cast<const MLEvalData *>(genome_->evalData());
    return std::vector<double>(d->values(), d->values() + d->size());
  }

  struct Call {
    std::string label;
    std::vector<double> x;
    double n = 0.0;
  };

  ArrayHandle userData_;
  MLInterface reader_;
  // Declared after reader_, so it is destroyed first and never outlives the reader it was given.
  std::unique_ptr<MixedGenome> genome_;
  Answer answer_;
  std::vector<Call> received_;
  // Shared with the nonlcon function in the constraint test to check the order of calls.
  std::vector<std::string> order_;
  bool throwInside_ = false;
};

TEST_F(CalcObjectiveTest, AssemblesXAndStoresTheAnswer) {
  const std::size_t arrays = mexhost::liveArrays();
  EXPECT_EQ(CalcObjective(*genome_), 4.5f);
  ASSERT_EQ(received_.size(), 1u);
  EXPECT_EQ(received_[0].label, "Genome from simul_OF_ !");
  EXPECT_EQ(received_[0].x, (std::vector<double>{5.0, 1.25, 7.0, 2.5}));
  EXPECT_EQ(received_[0].n, 4.0);
  // The stored layout is the second output (10, 20), then the number of first-output values (6),
  // then those six values.
  EXPECT_EQ(evalValues(), (std::vector<double>{10, 20, 6, 1, 2, 3, 4.5, 5, 6}));
  // No array created for the call is left alive.
  EXPECT_EQ(mexhost::liveArrays(), arrays);
  EXPECT_EQ(mexhost::printed(), "");
}

TEST_F(CalcObjectiveTest, MalformedAnswersGivePenaltiesAndKeepTheData) {
  // A good call first, so each failing case can be checked against data that is already stored.
  CalcObjective(*genome_);
  const std::vector<double> kept = evalValues();
  struct Case {
    const char *what;
    Answer answer;
    float score;
    const char *message;
  };
  // Only turns each lambda into a std::function, so the braced Answer initialisers compile.
  const auto constant = [](std::function<mxArray *()> f) { return f; };
  const Case cases[] = {
      {"2 x 4 first output",
       {constant(
            [] { return mexhost::makeMatrix(2, 4, std::vector<double>(8)); }),
        constant([] {
          return mexhost::makeRow({1, 2});
        }),
        constant([] { return mexhost::makeScalar(2); })},
       999997.0f,
       " ERROR : Return parameter nrow0 is not a vector = mxGetM(oa[0]) = 2\n"},
      {"first output too short", rowAnswer({1, 2, 3}, {1, 2}), 999997.0f,
       " ERROR : Return parameter oa[0] has fewer than 4 values = "
       "mxGetN(oa[0]) = 3\n"},
      {"first output not double",
       {constant([] { return mexhost::makeString("abcd"); }), constant([] {
          return mexhost::makeRow({1, 2});
        }),
        constant([] { return mexhost::makeScalar(2); })},
       999997.0f,
       " ERROR : Return parameter nrow0 is not a vector = mxGetM(oa[0]) = 1\n"},
      {"second output a column",
       {constant([] {
          return mexhost::makeRow({1, 2, 3, 4});
        }),
        constant([] {
          return mexhost::makeMatrix(2, 1, {1, 2});
        }),
        constant([] { return mexhost::makeScalar(2); })},
       999998.0f,
       " ERROR : Return parameter nrow1 is not a vector = mxGetM(oa[1]) = 2\n"},
      {"length mismatch",
       {constant([] {
          return mexhost::makeRow({1, 2, 3, 4});
        }),
        constant([] {
          return mexhost::makeRow({1, 2, 3});
        }),
        constant([] { return mexhost::makeScalar(4); })},
       999999.0f,
       " ERROR : Return parameter GTkGTsize=4 != mxGetM(oa[1])=3\n"},
  };
  const std::size_t arrays = mexhost::liveArrays();
  // Each bad answer returns its penalty, prints its one error line, leaves the stored values as
  // they were and releases every array.
  for (const Case &c : cases) {
    answer_ = c.answer;
    mexhost::clearPrinted();
    EXPECT_EQ(CalcObjective(*genome_), c.score) << c.what;
    EXPECT_EQ(mexhost::printed(), c.message) << c.what;
    EXPECT_EQ(evalValues(), kept) << c.what;
    EXPECT_EQ(mexhost::liveArrays(), arrays) << c.what;
  }
  // A good answer after the failures is stored again: {3.0, 4, 0, 0, 0, 8.0} is the single second
  // output, the count 4, then the four sides, and 8.0 is the fourth side.
  answer_ = rowAnswer({0, 0, 0, 8.0}, {3.0});
  EXPECT_EQ(CalcObjective(*genome_), 8.0f);
  EXPECT_EQ(evalValues(), (std::vector<double>{3.0, 4, 0, 0, 0, 8.0}));
}

TEST_F(CalcObjectiveTest, WrongOptionCodeStopsBeforeTheCall) {
  setUserData({0.0, 0.5}, {1.0, 2.0});
  // 0.5 is not one of the accepted codes, so evaluation stops with a penalty and ROFm is never
  // called.
  EXPECT_EQ(CalcObjective(*genome_), 990099.0f);
  EXPECT_TRUE(received_.empty());
  EXPECT_EQ(mexhost::printed(),
            "Wrong value for Xopt (should be 0.0, 0.1, 0.9 or "
            "1.0)\tinXopt[1]=0.500000\n\n ***STOP ! ***\n\n");
}

TEST_F(CalcObjectiveTest, OptionCodesAreTruncated) {
  // 0.95 counts as a searched real, -0.05 as a fixed integer.
  setUserData({0.95, -0.05}, {0.0, 3.0});
  CalcObjective(*genome_);
  ASSERT_EQ(received_.size(), 1u);
  // Only one slot is searched, so the integer gene goes unused.
  EXPECT_EQ(received_[0].x, (std::vector<double>{1.25, 3.0}));
}

TEST_F(CalcObjectiveTest, AFailingObjectiveLeavesNoArrayBehind) {
  throwInside_ = true;
  const std::size_t arrays = mexhost::liveArrays();
  // The error from inside ROFm leaves CalcObjective as a MexError, and the arrays made for the
  // call are still released.
  EXPECT_THROW(CalcObjective(*genome_), mexhost::MexError);
  EXPECT_EQ(mexhost::liveArrays(), arrays);
}

// The run's kept inputs serve every call, a failing one too, and go with
// the object that keeps them; the label and the count stay what they were.
TEST_F(CalcObjectiveTest, KeptInputsServeEveryCall) {
  const std::size_t arrays = mexhost::liveArrays();
  {
    ObjectiveInputs kept;
    CalcObjective(*genome_);
    genome_->real_genome()->gene(0, 2.0f);
    CalcObjective(*genome_);
    // Label, x and count make three arrays that live as long as kept, through the failing call
    // too; the second call's x shows the new gene 2.0.
    EXPECT_EQ(mexhost::liveArrays(), arrays + 3);
    throwInside_ = true;
    EXPECT_THROW(CalcObjective(*genome_), mexhost::MexError);
    EXPECT_EQ(mexhost::liveArrays(), arrays + 3);
  }
  EXPECT_EQ(mexhost::liveArrays(), arrays);
  ASSERT_EQ(received_.size(), 3u);
  for (const Call &call : received_) {
    EXPECT_EQ(call.label, "Genome from simul_OF_ !");
    EXPECT_EQ(call.n, 4.0);
  }
  EXPECT_EQ(received_[0].x, (std::vector<double>{5.0, 1.25, 7.0, 2.5}));
  EXPECT_EQ(received_[1].x, (std::vector<double>{5.0, 2.0, 7.0, 2.5}));
}

TEST_F(CalcObjectiveTest, ALongerDesignVectorInALaterCallIsServedWhole) {
  setUserData({0.1}, {4.0});
  CalcObjective(*genome_);
  setUserData({0.1, 0.1, 0.1, 0.1, 0.1, 0.1, 0.1, 0.9},
              {1, 2, 3, 4, 5, 6, 7, 0});
  CalcObjective(*genome_);
  ASSERT_EQ(received_.size(), 2u);
  EXPECT_EQ(received_[0].x, (std::vector<double>{4.0}));
  // The second design has eight slots; seven fixed reals come from inXval and the one 0.9 code
  // takes the real gene 1.25.
  EXPECT_EQ(received_[1].x, (std::vector<double>{1, 2, 3, 4, 5, 6, 7, 1.25}));
}

TEST_F(CalcObjectiveTest, ShortValueVectorsReadAsZero) {
  userData_.reset(mexhost::makeStruct({
      {"inXsize", mexhost::makeScalar(3)},
      {"inXopt", mexhost::makeRow({0.1, 0.1})},
      {"inXval", mexhost::makeRow({6.0})},
  }));
  reader_.setArg(userData_.get());
  CalcObjective(*genome_);
  ASSERT_EQ(received_.size(), 1u);
  // inXsize asks for three slots, but only two codes and one value are given: the missing entries
  // read as 0, so slot 2 is a fixed integer 0 and slot 1 a fixed real 0.
  EXPECT_EQ(received_[0].x, (std::vector<double>{6.0, 0.0, 0.0}));
}

TEST_F(CalcObjectiveTest, TraceLines) {
  setUserData({0.9, 1.0}, {0.0, 0.0});
  MLIO::PrintTrace(2);
  CalcObjective(*genome_);
  // At level 2 the fill lines, the x dump and the host-call lines appear between the start and end
  // lines; each fill line names where its value came from.
  EXPECT_EQ(mexhost::printed(),
            "\nStart CalcObjective(GAGenome& g) : Call objective function : "
            "size=2, val=0.000000, opt=1.000000\n"
            "0=* write for x[], init_OF_ XSize = 2\n"
            "2=* write in x[ 0] real from gene()   = 1.250000\n"
            "1=* write in x[ 1] int  from gene()   = 7.000000\n"
            "* Middle part of CalcObjective, before simul_of_  ! ******* "
            "???????????????? ******\n"
            " x[1:2] =  1.250 7.000"
            "\n\n simul_OF_ : Call of OFm : CurrentGenome[1] = 7.000000 - "
            "size genome = 2\n"
            " Just before mexCallMATLAB(n_out, oa, n_in, ia, ROFm )\n"
            " Just after  mexCallMATLAB(n_out, oa, n_in, ia, ROFm )\n\n"
            "End  CalcObjective(GAGenome& g)\n");
}

// Every trace line of one evaluation, level by level: the reads of UserData
// (inXsize, inXval, inXopt in that order) show at level 3, the filling of x
// and the host call at level 2, the start and end lines from level 1.
TEST_F(CalcObjectiveTest, TraceLinesByLevel) {
  const std::string start =
      "\nStart CalcObjective(GAGenome& g) : Call objective function : "
      "size=4, val=0.000000, opt=0.900000\n";
  const std::string reads =
      "////////////////  Argument inXsize is a double and Value=4.000000  "
      "////////////////\n"
      "////////////////  Argument inXval is a array  ////////////////\n"
      " [0]=5.000000 [1]=0.000000 [2]=0.000000 [3]=2.500000\n"
      "////////////////  Argument inXopt is a array  ////////////////\n"
      " [0]=0.000000 [1]=0.900000 [2]=1.000000 [3]=0.100000\n";
  const std::string filling =
      "0=* write for x[], init_OF_ XSize = 4\n"
      "4=* write in x[ 0] int  from inXval() = 5.000000\n"
      "2=* write in x[ 1] real from gene()   = 1.250000\n"
      "1=* write in x[ 2] int  from gene()   = 7.000000\n"
      "3=* write in x[ 3] real from inXval() = 2.500000\n"
      "* Middle part of CalcObjective, before simul_of_  ! ******* "
      "???????????????? ******\n"
      " x[1:4] =  5.000 1.250 7.000 2.500"
      "\n\n simul_OF_ : Call of OFm : CurrentGenome[1] = 1.250000 - "
      "size genome = 4\n"
      " Just before mexCallMATLAB(n_out, oa, n_in, ia, ROFm )\n"
      " Just after  mexCallMATLAB(n_out, oa, n_in, ia, ROFm )\n\n";
  const std::string end = "End  CalcObjective(GAGenome& g)\n";
  // Each level adds to the one below: nothing at level 0, start and end at 1, the filling at 2,
  // and the UserData reads in front at 3.
  const std::string expected[] = {"", start + end, start + filling + end,
                                  reads + start + filling + end};
  for (int level = 0; level <= 3; ++level) {
    MLIO::PrintTrace(level);
    mexhost::clearPrinted();
    EXPECT_EQ(CalcObjective(*genome_), 4.5f);
    EXPECT_EQ(mexhost::printed(), expected[level]) << "level " << level;
  }
}

TEST_F(CalcObjectiveTest, SingleVariableTracesReadNothingBeyondIt) {
  setUserData({0.9}, {0.0});
  MLIO::PrintTrace(2);
  CalcObjective(*genome_);
  const std::string out = mexhost::printed();
  // The start line and CurrentGenome[1] show 0 with a size of 1, not a value read beyond the
  // one-element vectors.
  EXPECT_NE(out.find("size=1, val=0.000000, opt=0.000000\n"),
            std::string::npos);
  EXPECT_NE(out.find("CurrentGenome[1] = 0.000000 - size genome = 1\n"),
            std::string::npos);
}

// The parts carry the objective as well; evaluating one on its own must not
// treat it as a mixed genome: it has no genes to give to searched variables.
TEST_F(CalcObjectiveTest, APartEvaluatedOnItsOwnGivesNoGenes) {
  GA1DArrayAlleleGenome<float> &part = *genome_->real_genome();
  ASSERT_EQ(part.evaluator(), &CalcObjective);
  EXPECT_EQ(part.evaluate(1), 4.5f);
  ASSERT_EQ(received_.size(), 1u);
  // The two searched slots get 0, while the fixed slots still come from inXval.
  EXPECT_EQ(received_[0].x, (std::vector<double>{5.0, 0.0, 0.0, 2.5}));
}

TEST_F(CalcObjectiveTest, MissingEvaluationDataIsReported) {
  // A genome built without evaluation data.
  GAAlleleSetArray<float> none;
  MixedGenome plain(none, none, CalcObjective, &reader_);
  setUserData({0.1}, {1.0});
  mexhost::clearPrinted();
  // Even without evaluation data and with empty allele sets, the call still returns the score from
  // ROFm and reports the NULL pointer.
  EXPECT_EQ(CalcObjective(plain), 4.5f);
  EXPECT_NE(
      mexhost::printed().find(" (MLEvalData *) (g.evalData()) == NULL   $$\n"),
      std::string::npos);
}

// With constraints installed, each evaluation measures the design it has
// just scored and stores its violation in the genome: Nonlcon comes after
// the objective, with the same values as one row.
TEST_F(CalcObjectiveTest, TheViolationOfTheScoredDesignIsStored) {
  std::vector<std::vector<double>> nonlconInputs;
  mexhost::registerFunction(
      "nonlcon", [&](int, mxArray *plhs[], int, mxArray *prhs[]) {
        order_.push_back("nonlcon");
        const double *x = mxGetPr(prhs[0]);
        nonlconInputs.emplace_back(x, x + mxGetNumberOfElements(prhs[0]));
        // c = x2 - 1 with an empty ceq, so x2 = 1.25 is 0.25 over.
        plhs[0] = mexhost::makeScalar(x[1] - 1.0); // x2 <= 1
        plhs[1] = mexhost::makeRow({});
      });
  // x1 + x3 <= 10, and Nonlcon's x2 <= 1, with no tolerance.
  ArrayHandle control(mexhost::makeStruct(
      {{"Constraints", mexhost::makeStruct({
                           {"A", mexhost::makeRow({1, 0, 1, 0})},
                           {"b", mexhost::makeScalar(10)},
                           {"Nonlcon", mexhost::makeFunctionHandle("nonlcon")},
                           {"Tolerance", mexhost::makeScalar(0)},
                       })}}));
  MLInterface controlReader;
  controlReader.setArg(control.get());
  ConstraintSet constraints(controlReader, reader_);
  SetConstraintSet(&constraints);
  mexhost::clearPrinted();

  // x = [5 1.25 7 2.5]: 12 - 10 and 1.25 - 1 over.
  EXPECT_EQ(genome_->evaluate(1), 4.5f);
  // A·x = 5 + 7 = 12 against b = 10 is 2 over, and nonlcon adds 0.25, giving 2.25.
  EXPECT_DOUBLE_EQ(genome_->violation(), 2.25);
  genome_->real_genome()->gene(0, 0.5f);
  genome_->int_genome()->gene(0, 3.0f);
  EXPECT_EQ(genome_->evaluate(1), 4.5f);
  // With x = {5, 0.5, 3, 2.5}, A·x is 8 and c is -0.5, so nothing is violated.
  EXPECT_EQ(genome_->violation(), 0.0);
  EXPECT_EQ(order_,
            (std::vector<std::string>{"ROFm", "nonlcon", "ROFm", "nonlcon"}));
  EXPECT_EQ(nonlconInputs, (std::vector<std::vector<double>>{
                               {5.0, 1.25, 7.0, 2.5}, {5.0, 0.5, 3.0, 2.5}}));
  EXPECT_EQ(mexhost::printed(), "");

  // Removed before constraints goes out of scope; after this only ROFm runs (order_ grows by one)
  // and violation stays 0.
  SetConstraintSet(nullptr);
  genome_->real_genome()->gene(0, 9.0f);
  EXPECT_EQ(genome_->evaluate(1), 4.5f);
  EXPECT_EQ(genome_->violation(), 0.0) << "measured no more";
  EXPECT_EQ(order_.size(), 5u);
  mexhost::unregisterFunction("nonlcon");
}

} // namespace
