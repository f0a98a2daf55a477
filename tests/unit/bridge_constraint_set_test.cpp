/*
 * Tests ConstraintSet, which reads ControlData.Constraints against a UserData of three variables
 * and then adds up how far a design exceeds the tolerance on each constraint. Each test builds the
 * control structure through readConstraints or readFields, which discard the previous set and
 * construct a new one, so refusals come out as MexError from the constructor. The host function
 * "nonlcon" stands in for the user's nonlinear constraints: it records each design row in inputs_,
 * raises failure_ when that is set, and otherwise answers whatever answer_ builds at that moment.
 * Live-array counts taken before and after a call check that no answer is left behind.
 */
#include "ConstraintSet.h"
#include "MLIO.h"
#include "MLInterface.h"
#include "MexHost.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <functional>
#include <limits>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace {

using mexhost::ArrayHandle;
using Fields = std::vector<std::pair<std::string, mxArray *>>;

// NaN and infinity, for designs, answers and fields whose non-finite values must either carry into
// the violation or be refused.
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double kInf = std::numeric_limits<double>::infinity();

// An n x 1 column of the values; makeMatrix fills column by column, so a single column just lists
// them in order.
mxArray *column(const std::vector<double> &values) {
  return mexhost::makeMatrix(values.size(), 1, values);
}

// A 1x3 complex double whose real parts stay zero and whose second imaginary part is 2, so the
// array is complex in its values as well as in its type.
mxArray *complexRow() {
  mxArray *a = mxCreateDoubleMatrix(1, 3, mxCOMPLEX);
  mxGetPi(a)[1] = 2.0;
  return a;
}

// A 1 x n array of the given numeric class; T must be the element type of id, since the data is
// written through a T pointer.
template <class T>
mxArray *numericRow(mxClassID id, const std::vector<T> &values) {
  mxArray *a = mxCreateNumericMatrix(1, values.size(), id, mxREAL);
  T *data = static_cast<T *>(mxGetData(a));
  for (std::size_t i = 0; i < values.size(); ++i)
    data[i] = values[i];
  return a;
}

// What the registered "nonlcon" answers as c and ceq, built at every call.
struct NonlconAnswer {
  std::function<mxArray *()> c;
  std::function<mxArray *()> ceq;
};

// Captures the vectors by value so each call of c or ceq makes a fresh row, which the constraint
// set may release after reading it; an empty vector gives an empty row.
NonlconAnswer rows(std::vector<double> c, std::vector<double> ceq) {
  return {[c] { return mexhost::makeRow(c); },
          [ceq] { return mexhost::makeRow(ceq); }};
}

// Designs of three variables; ControlData.Constraints built from the fields
// a test gives, and a host function "nonlcon" that records its inputs.
class ConstraintSetTest : public ::testing::Test {
protected:
  void SetUp() override {
    MLIO::ResetToLoadDefaults();
    MLIO::PrintTrace(0);
    // inXsize = 3 is what the constraint set checks the column counts of A and Aeq against.
    userData_.reset(mexhost::makeStruct({{"inXsize", mexhost::makeScalar(3)}}));
    userReader_.setArg(userData_.get());
    // By default nonlcon answers empty c and ceq, which add nothing to the violation.
    answer_ = rows({}, {});
    // The lambda reads answer_ and failure_ only when called, so a test can change them between
    // calls of violation without registering again; it insists on two outputs, one input and a
    // single-row design.
    mexhost::registerFunction("nonlcon", [this](int nlhs, mxArray *plhs[],
                                                int nrhs, mxArray *prhs[]) {
      ASSERT_EQ(nlhs, 2);
      ASSERT_EQ(nrhs, 1);
      EXPECT_EQ(mxGetM(prhs[0]), 1u);
      inputs_.emplace_back(mxGetPr(prhs[0]),
                           mxGetPr(prhs[0]) + mxGetN(prhs[0]));
      // Raising here skips both answers, so the failing call hands back no arrays.
      if (!failure_.empty())
        mexErrMsgTxt(failure_.c_str());
      plhs[0] = answer_.c();
      plhs[1] = answer_.ceq();
    });
    // The constraint set names nonlcon in its messages by what func2str returns, so this text is
    // what the refusal test looks for.
    mexhost::registerFunction(
        "func2str", [](int, mxArray *plhs[], int, mxArray *[]) {
          plhs[0] = mexhost::makeString("@(x) limits (x)");
        });
    mexhost::clearPrinted();
  }
  void TearDown() override {
    // The set goes first, while the control structure and the host functions it was read from
    // still exist.
    set_.reset();
    control_.reset();
    mexhost::unregisterFunction("nonlcon");
    mexhost::unregisterFunction("func2str");
    MLIO::ResetToLoadDefaults();
  }

  // ControlData with Constraints = value (none for null), read anew.
  ConstraintSet &readConstraints(mxArray *value) {
    set_.reset();
    // Without a value the structure gets only a PTrace field, so Constraints is absent rather than
    // empty.
    control_.reset(value ? mexhost::makeStruct({{"Constraints", value}})
                         : mexhost::makeStruct({{"PTrace", nullptr}}));
    controlReader_.setArg(control_.get());
    // Cleared just before reading, so printed() shows only what constructing the set wrote.
    mexhost::clearPrinted();
    // Construction reads and checks every field and throws MexError on a bad one, leaving set_
    // null.
    set_ = std::make_unique<ConstraintSet>(controlReader_, userReader_);
    return *set_;
  }
  ConstraintSet &readFields(const Fields &fields) {
    return readConstraints(mexhost::makeStruct(fields));
  }

  // The identifier and message of the error that reading value ends with.
  std::pair<std::string, std::string> refusalOf(mxArray *value) {
    try {
      readConstraints(value);
    } catch (const mexhost::MexError &e) {
      return {e.identifier(), e.what()};
    }
    // A read that succeeds gives a pair that no expected identifier matches, so the comparison
    // fails with "no error" in view.
    return {"", "no error"};
  }

  // UserData and ControlData, each with the reader that is pointed at it before a set is built.
  ArrayHandle userData_;
  MLInterface userReader_;
  ArrayHandle control_;
  MLInterface controlReader_;
  std::unique_ptr<ConstraintSet> set_;
  // answer_ builds nonlcon's c and ceq, a non-empty failure_ makes nonlcon raise it, and inputs_
  // collects every design row nonlcon received.
  NonlconAnswer answer_;
  std::string failure_;
  std::vector<std::vector<double>> inputs_;
};

// Absent, empty or holding nothing to meet: no constraints, and nothing read
// or printed for them.
TEST_F(ConstraintSetTest, NothingToMeetMeansNoConstraints) {
  struct Case {
    const char *name;
    std::function<mxArray *()> value;
  };
  const Case cases[] = {
      {"absent", [] { return nullptr; }},
      {"[]", [] { return mxCreateDoubleMatrix(0, 0, mxREAL); }},
      {"struct()", [] { return mexhost::makeStruct({}); }},
      {"an empty structure array",
       [] { return mxCreateStructMatrix(0, 0, 0, nullptr); }},
      {"empty fields and a tolerance",
       [] {
         // Zero-row A and Aeq, an empty Nonlcon and a Tolerance on its own still leave nothing to
         // meet; an empty matrix of the right width, like this 0x3 Aeq, is accepted too.
         return mexhost::makeStruct(
             {{"A", mxCreateDoubleMatrix(0, 0, mxREAL)},
              {"b", mxCreateDoubleMatrix(0, 0, mxREAL)},
              {"Aeq", mxCreateDoubleMatrix(0, 3, mxREAL)},
              {"Nonlcon", mxCreateDoubleMatrix(0, 0, mxREAL)},
              {"Tolerance", mexhost::makeScalar(0.5)}});
       }},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    const ConstraintSet &set = readConstraints(c.value());
    EXPECT_FALSE(set.active());
    EXPECT_EQ(mexhost::printed(), "");
  }
  // A default-constructed set is inactive as well.
  EXPECT_FALSE(ConstraintSet().active());
}

// A = [1 1 0; 0 0 1], b = [1; 2], Aeq = [1 -1 0], beq = 0.5: every residual
// adds what it exceeds the tolerance by, an equality's by its size.
TEST_F(ConstraintSetTest, LinearResidualsAddTheirExcessOverTheTolerance) {
  struct Case {
    const char *name;
    std::vector<double> x;
    double violation;
  };
  // With tolerance 0.1, {0.2, 0.3, 1} gives A*x = [0.5; 1], within b, and Aeq*x - beq = -0.1 - 0.5
  // = -0.6, whose size exceeds 0.1 by 0.5; in {1, 0.5, 2.05} the second row of A is only 0.05 over
  // b, so it adds nothing.
  const Case cases[] = {
      {"feasible", {0.75, 0.25, 0}, 0.0},
      {"an equality missed below", {0.2, 0.3, 1}, 0.6 - 0.1},
      {"an inequality missed, another within the tolerance",
       {1, 0.5, 2.05},
       0.5 - 0.1},
      {"all missed", {2, 0, 3}, (2 - 1 - 0.1) + (3 - 2 - 0.1) + (1.5 - 0.1)},
      {"a NaN design", {kNaN, 0, 0}, kNaN},
      // 0 x Inf is NaN, as it is in A*x' on the host.
      {"an infinite value against a 0 coefficient", {kInf, 0, 0}, kNaN},
  };
  // A is given column by column: {1, 0, 1, 0, 0, 1} fills [1 1 0; 0 0 1].
  ConstraintSet &set =
      readFields({{"A", mexhost::makeMatrix(2, 3, {1, 0, 1, 0, 0, 1})},
                  {"b", column({1, 2})},
                  {"Aeq", mexhost::makeRow({1, -1, 0})},
                  {"beq", mexhost::makeScalar(0.5)},
                  {"Tolerance", mexhost::makeScalar(0.1)}});
  ASSERT_TRUE(set.active());
  EXPECT_EQ(set.tolerance(), 0.1);
  // Counted after reading, so the loop shows that linear violations create no host arrays.
  const std::size_t arrays = mexhost::liveArrays();
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    const double v = set.violation(c.x.data());
    // NaN never equals itself, so NaN expectations are checked with isnan.
    if (std::isnan(c.violation))
      EXPECT_TRUE(std::isnan(v)) << v;
    else
      EXPECT_DOUBLE_EQ(v, c.violation);
  }
  // With no Nonlcon, violation never calls the host.
  EXPECT_TRUE(inputs_.empty());
  EXPECT_EQ(mexhost::liveArrays(), arrays);
}

TEST_F(ConstraintSetTest, TheToleranceIsAThousandthByDefault) {
  ConstraintSet &set = readFields(
      {{"A", mexhost::makeRow({1, 0, 0})}, {"b", mexhost::makeScalar(0)}});
  EXPECT_EQ(set.tolerance(), ConstraintSet::kDefaultTolerance);
  // A = [1 0 0] and b = 0 make the residual x1: 0.001 equals the default tolerance and adds
  // nothing, so the comparison is not strict, while 0.0015 adds 0.0005.
  const double within[] = {0.001, 5, 5};
  const double beyond[] = {0.0015, 5, 5};
  EXPECT_EQ(set.violation(within), 0.0);
  EXPECT_DOUBLE_EQ(set.violation(beyond), 0.0005);
  // With Tolerance 0 the whole residual of 0.001 counts.
  ConstraintSet &exact = readFields({{"A", mexhost::makeRow({1, 0, 0})},
                                     {"b", mexhost::makeScalar(0)},
                                     {"Tolerance", mexhost::makeScalar(0)}});
  EXPECT_DOUBLE_EQ(exact.violation(within), 0.001);
}

// Nonlcon sees the design as one row; c and ceq may come in any shape and
// numeric class, or empty, and add to the linear part.
TEST_F(ConstraintSetTest, NonlconAnswersAddTheirExcess) {
  struct Case {
    const char *name;
    NonlconAnswer answer;
    double violation;
  };
  // The default tolerance 0.001 applies here: c = 0.001 and ceq = -0.001 sit exactly on it and add
  // nothing, c = -5 is met, each ceq adds its size over 0.001, and the int32 -3 adds 3 - 0.001.
  const Case cases[] = {
      {"c and ceq met", rows({-1, 0.001}, {-0.001}), 0.0},
      {"c missed", rows({2, -5}, {}), 2 - 0.001},
      {"ceq missed on either side", rows({}, {-0.5, 0.25}),
       (0.5 - 0.001) + (0.25 - 0.001)},
      {"columns",
       {[] {
          return column({1, 3});
        },
        [] { return column({-2}); }},
       (1 - 0.001) + (3 - 0.001) + (2 - 0.001)},
      {"empty arrays of any shape",
       {[] { return mxCreateDoubleMatrix(0, 3, mxREAL); },
        [] { return mxCreateDoubleMatrix(1, 0, mxREAL); }},
       0.0},
      {"single and int32",
       {[] { return numericRow<float>(mxSINGLE_CLASS, {0.5f}); },
        [] { return numericRow<std::int32_t>(mxINT32_CLASS, {-3}); }},
       (0.5 - 0.001) + (3 - 0.001)},
      {"a NaN in c", rows({kNaN}, {}), kNaN},
  };
  ConstraintSet &set =
      readFields({{"Nonlcon", mexhost::makeFunctionHandle("nonlcon")}});
  ASSERT_TRUE(set.active());
  const double x[] = {0.5, -1, 4};
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    // answer_ is swapped before each call, and inputs_ is cleared so the check below sees exactly
    // this call.
    answer_ = c.answer;
    inputs_.clear();
    const std::size_t before = mexhost::liveArrays();
    const double v = set.violation(x);
    if (std::isnan(c.violation))
      EXPECT_TRUE(std::isnan(v)) << v;
    else
      EXPECT_DOUBLE_EQ(v, c.violation);
    // Each violation call passes the design once, as a single row of its three values.
    EXPECT_EQ(inputs_, (std::vector<std::vector<double>>{{0.5, -1, 4}}));
    EXPECT_EQ(mexhost::liveArrays(), before) << "the answers are released";
  }

  // c = 1 with A = [1 1 1] and b = 0: A*x = 0.5 - 1 + 4 = 3.5, so the linear part adds 3.5 - 0.001
  // and c adds 1 - 0.001.
  answer_ = rows({1}, {});
  ConstraintSet &both =
      readFields({{"A", mexhost::makeRow({1, 1, 1})},
                  {"b", mexhost::makeScalar(0)},
                  {"Nonlcon", mexhost::makeFunctionHandle("nonlcon")}});
  EXPECT_DOUBLE_EQ(both.violation(x), (3.5 - 0.001) + (1 - 0.001));
}

TEST_F(ConstraintSetTest, NonlconAnswersThatAreNotRealNumbersEndTheCall) {
  struct Case {
    const char *name;
    NonlconAnswer answer;
    const char *message;
  };
  // none gives an empty row, which is accepted, so each case leaves only one of c or ceq wrong.
  const auto text = [] { return mexhost::makeString("abc"); };
  const auto none = [] { return mexhost::makeRow({}); };
  // Text, complex, cell and logical are all refused, although the logical array holds numbers and
  // the complex one is of class double.
  const Case cases[] = {
      {"text", {text, none}, "it answered c as a 1x3 char"},
      {"complex",
       {none, complexRow},
       "it answered ceq as a 1x3 complex double"},
      {"a cell",
       {[] { return mxCreateCellMatrix(1, 2); }, none},
       "it answered c as a 1x2 cell"},
      {"logical",
       {none, [] { return mxCreateLogicalMatrix(2, 1); }},
       "it answered ceq as a 2x1 logical"},
  };
  ConstraintSet &set =
      readFields({{"Nonlcon", mexhost::makeFunctionHandle("nonlcon")}});
  const double x[] = {0, 0, 0};
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    answer_ = c.answer;
    const std::size_t before = mexhost::liveArrays();
    try {
      set.violation(x);
      // Reached only when violation returns instead of throwing.
      ADD_FAILURE() << "no error";
    } catch (const mexhost::MexError &e) {
      EXPECT_EQ(e.identifier(), "zorvex:badConstraintAnswer");
      const std::string message = e.what();
      // rfind from 0 matches only at the start, so this checks that the message begins with the
      // fixed text naming func2str's answer; the description of the array may follow anywhere
      // after it.
      EXPECT_EQ(message.rfind("the constraint function @(x) limits (x) must "
                              "answer real numbers as c and ceq; ",
                              0),
                0u)
          << message;
      EXPECT_NE(message.find(c.message), std::string::npos) << message;
    }
    // A refused answer is still released.
    EXPECT_EQ(mexhost::liveArrays(), before);
  }
}

TEST_F(ConstraintSetTest, AnErrorOfNonlconEndsTheCallWithItsMessage) {
  ConstraintSet &set =
      readFields({{"Nonlcon", mexhost::makeFunctionHandle("nonlcon")}});
  // Makes nonlcon raise before answering; violation must pass the message on.
  failure_ = "the design broke the model";
  const double x[] = {0, 0, 0};
  const std::size_t before = mexhost::liveArrays();
  try {
    set.violation(x);
    ADD_FAILURE() << "no error";
  } catch (const mexhost::MexError &e) {
    EXPECT_NE(std::string(e.what()).find("the design broke the model"),
              std::string::npos)
        << e.what();
  }
  // Nothing is left alive after the host error.
  EXPECT_EQ(mexhost::liveArrays(), before);
}

// Every refusal names the field, with the module's identifier for a bad
// ControlData.
TEST_F(ConstraintSetTest, BadFieldsAreRefusedNamingThem) {
  struct Case {
    std::function<mxArray *()> value;
    const char *message;
  };
  // A 2x3 A, so b must hold 2 values.
  const auto a23 = [] { return mexhost::makeMatrix(2, 3, {1, 2, 3, 4, 5, 6}); };
  const Case cases[] = {
      {[] { return mexhost::makeString("A"); },
       "ControlData.Constraints must be a structure (read a 1x1 char)"},
      {[] { return mxCreateStructMatrix(1, 2, 0, nullptr); },
       "ControlData.Constraints must be one structure (read a 1x2 struct)"},
      {[] {
         // Field names are checked, and Aineq is not one the set knows.
         return mexhost::makeStruct({{"Aineq", mexhost::makeScalar(1)}});
       },
       "ControlData.Constraints has no field 'Aineq'"},
      {[] {
         return mexhost::makeStruct(
             {{"A", mexhost::makeMatrix(2, 2, {1, 2, 3, 4})},
              {"b", column({1, 2})}});
       },
       "ControlData.Constraints.A must have 3 columns, one per variable of "
       "UserData.inXsize (read a 2x2 double)"},
      {[] {
         return mexhost::makeStruct(
             {{"A", complexRow()}, {"b", mexhost::makeScalar(1)}});
       },
       "ControlData.Constraints.A must be a real double matrix (read a 1x3 "
       "complex double)"},
      {[] {
         return mexhost::makeStruct({{"A", mexhost::makeString("abc")},
                                     {"b", mexhost::makeScalar(1)}});
       },
       "ControlData.Constraints.A must be a real double matrix (read a 1x3 "
       "char)"},
      {[] {
         return mexhost::makeStruct({{"A", mexhost::makeRow({1, kNaN, 0})},
                                     {"b", mexhost::makeScalar(1)}});
       },
       "ControlData.Constraints.A must hold finite numbers only"},
      {[] {
         return mexhost::makeStruct({{"A", mexhost::makeRow({1, kInf, 0})},
                                     {"b", mexhost::makeScalar(1)}});
       },
       "ControlData.Constraints.A must hold finite numbers only"},
      {[a23] {
         // A without b is refused, and the message says nothing was read.
         return mexhost::makeStruct({{"A", a23()}});
       },
       "ControlData.Constraints.b must be a real double vector of 2 values, "
       "one per row of A (read nothing)"},
      {[a23] {
         return mexhost::makeStruct(
             {{"A", a23()}, {"b", mexhost::makeRow({1, 2, 3})}});
       },
       "ControlData.Constraints.b must be a real double vector of 2 values, "
       "one per row of A (read a 1x3 double)"},
      {[a23] {
         // The class of b counts as well as its length: "ab" has the right two elements and is
         // still refused.
         return mexhost::makeStruct(
             {{"A", a23()}, {"b", mexhost::makeString("ab")}});
       },
       "ControlData.Constraints.b must be a real double vector of 2 values"},
      {[a23] {
         // The message for b names only NaN, where the one for A names any non-finite value.
         return mexhost::makeStruct({{"A", a23()}, {"b", column({1, kNaN})}});
       },
       "ControlData.Constraints.b must not hold NaN"},
      {[] {
         // b and beq given without their matrices are refused rather than ignored.
         return mexhost::makeStruct({{"b", mexhost::makeScalar(1)}});
       },
       "ControlData.Constraints.b is given without A"},
      {[] {
         return mexhost::makeStruct({{"beq", mexhost::makeScalar(1)}});
       },
       "ControlData.Constraints.beq is given without Aeq"},
      {[] {
         // The width of Aeq is checked against inXsize just as that of A is.
         return mexhost::makeStruct({{"Aeq", mexhost::makeRow({1, 2})},
                                     {"beq", mexhost::makeScalar(1)}});
       },
       "ControlData.Constraints.Aeq must have 3 columns"},
      {[] {
         return mexhost::makeStruct({{"Aeq", mexhost::makeRow({1, 2, 3})},
                                     {"beq", mexhost::makeRow({1, 2})}});
       },
       "ControlData.Constraints.beq must be a real double vector of 1 values, "
       "one per row of Aeq (read a 1x2 double)"},
      {[] {
         return mexhost::makeStruct({{"Nonlcon", mexhost::makeString("f")}});
       },
       "ControlData.Constraints.Nonlcon must be a function handle (read a 1x1 "
       "char)"},
      {[] {
         return mexhost::makeStruct({{"Nonlcon", mexhost::makeScalar(3)}});
       },
       "ControlData.Constraints.Nonlcon must be a function handle (read a 1x1 "
       "double)"},
      {[] {
         // Tolerance must be a single real number of 0 or more; a negative value, a NaN and a
         // two-element row are each refused.
         return mexhost::makeStruct({{"Tolerance", mexhost::makeScalar(-1)}});
       },
       "ControlData.Constraints.Tolerance must be a real number, 0 or more "
       "(read a 1x1 double)"},
      {[] {
         return mexhost::makeStruct({{"Tolerance", mexhost::makeScalar(kNaN)}});
       },
       "ControlData.Constraints.Tolerance must be a real number, 0 or more"},
      {[] {
         return mexhost::makeStruct(
             {{"Tolerance", mexhost::makeRow({0.1, 0.2})}});
       },
       "ControlData.Constraints.Tolerance must be a real number, 0 or more "
       "(read a 1x2 double)"},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.message);
    // Every refusal carries the same identifier, and each expected text is matched only as a
    // prefix, so some cases leave out the "(read ...)" part that follows.
    const auto [identifier, message] = refusalOf(c.value());
    EXPECT_EQ(identifier, "zorvex:badControlData");
    EXPECT_EQ(message.rfind(c.message, 0), 0u) << message;
  }
}

} // namespace
