/*
 * Tests the host's feval: feval takes its first input, a function handle or a function name as
 * text, and calls that registered function with the remaining inputs. SetUp registers 'sum', which
 * records how many inputs it saw. The feval helper passes 2 and 5 after the function, so a correct
 * call answers 7 with two inputs seen. Live array counts are compared with the start of each test
 * to show that nothing is left behind.
 */
#include "MexHost.h"
#include "mex.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using mexhost::ArrayHandle;
using mexhost::MexError;

namespace {

class HostFevalTest : public ::testing::Test {
protected:
  void SetUp() override {
    mexhost::clearFunctions();
    mexhost::resetCallCounts();
    // Counted relative to the start, because arrays from other tests may still be alive in the
    // shared host.
    arraysAtStart_ = mexhost::liveArrays();
    // Answers the sum of its inputs' first values and how many there were.
    mexhost::registerFunction(
        "sum", [this](int, mxArray *plhs[], int nrhs, mxArray *prhs[]) {
          double total = 0.0;
          for (int k = 0; k < nrhs; ++k)
            total += mxGetScalar(prhs[k]);
          seenInputs_ = nrhs;
          plhs[0] = mexhost::makeScalar(total);
        });
  }
  void TearDown() override {
    mexhost::clearFunctions();
    mexhost::resetCallCounts();
  }

  // feval with f first, then 2 and 5.
  double feval(mxArray *f) {
    ArrayHandle two(mexhost::makeScalar(2.0));
    ArrayHandle five(mexhost::makeScalar(5.0));
    mxArray *inputs[] = {f, two.get(), five.get()};
    mxArray *out[1] = {nullptr};
    mexCallMATLAB(1, out, 3, inputs, "feval");
    // The result belongs to the caller; wrapping it releases it when the helper returns.
    ArrayHandle result(out[0]);
    return mxGetScalar(result.get());
  }

  std::size_t arraysAtStart_ = 0;
  int seenInputs_ = -1;
};

TEST_F(HostFevalTest, AFunctionHandleIsOfItsOwnClass) {
  ArrayHandle handle(mexhost::makeFunctionHandle("sum"));
  ArrayHandle number(mexhost::makeScalar(1.0));
  EXPECT_EQ(mxGetClassID(handle.get()), mxFUNCTION_CLASS);
  EXPECT_TRUE(mxIsClass(handle.get(), "function_handle"));
  EXPECT_FALSE(mxIsClass(handle.get(), "double"));
  EXPECT_TRUE(mxIsClass(number.get(), "double"));
  EXPECT_FALSE(mxIsClass(number.get(), "function_handle"));
  EXPECT_FALSE(mxIsClass(nullptr, "double"));
  EXPECT_EQ(mxGetM(handle.get()), 1u);
  EXPECT_EQ(mxGetN(handle.get()), 1u);
  EXPECT_FALSE(mxIsChar(handle.get()));
  EXPECT_FALSE(mxIsDouble(handle.get()));

  // A copy calls the same function; a handle to another one differs.
  ArrayHandle copy(mxDuplicateArray(handle.get()));
  ArrayHandle other(mexhost::makeFunctionHandle("other"));
  EXPECT_TRUE(mexhost::equalArrays(handle.get(), copy.get()));
  EXPECT_FALSE(mexhost::equalArrays(handle.get(), other.get()));
}

TEST_F(HostFevalTest, FevalCallsTheFunctionThatItsFirstInputNames) {
  {
    ArrayHandle handle(mexhost::makeFunctionHandle("sum"));
    ArrayHandle name(mexhost::makeString("sum"));
    EXPECT_EQ(feval(handle.get()), 7.0);
    // feval strips its first input, so the function sees only 2 and 5.
    EXPECT_EQ(seenInputs_, 2);
    EXPECT_EQ(feval(name.get()), 7.0);
    EXPECT_EQ(seenInputs_, 2);
  }
  // Each call counts once under feval and once under the function it named.
  EXPECT_EQ(mexhost::callCount("feval"), 2u);
  EXPECT_EQ(mexhost::callCount("sum"), 2u);
  // The inner scope ends the handles first, so this shows that nothing else stayed alive.
  EXPECT_EQ(mexhost::liveArrays(), arraysAtStart_);
}

TEST_F(HostFevalTest, FevalRefusesWhatNamesNoFunction) {
  struct Case {
    const char *what;
    mxArray *first;
    std::string message;
  };
  // A number and an empty text are refused as kinds of input. A text or handle naming no
  // registered function is refused at lookup, with the same message either way.
  const std::vector<Case> cases = {
      {"a number", mexhost::makeScalar(3.0),
       "feval: FUNC must be a string or function handle"},
      {"an empty text", mexhost::makeString(""),
       "feval: FUNC must be a string or function handle"},
      {"an unknown name", mexhost::makeString("nowhere"),
       "Undefined function 'nowhere'"},
      {"a handle to an unknown function",
       mexhost::makeFunctionHandle("nowhere"), "Undefined function 'nowhere'"},
  };
  for (const Case &c : cases) {
    // The case's array is owned from here, so each one is released whether or not feval throws.
    ArrayHandle first(c.first);
    std::string message = "no error";
    try {
      feval(first.get());
    } catch (const MexError &e) {
      message = e.what();
    }
    EXPECT_EQ(message, c.message) << c.what;
  }
  mxArray *out[1] = {nullptr};
  // With no inputs at all there is no function to call.
  EXPECT_THROW(mexCallMATLAB(1, out, 0, nullptr, "feval"), MexError);
  // 'sum' never ran in any of the refused calls.
  EXPECT_EQ(mexhost::callCount("sum"), 0u);
  EXPECT_EQ(mexhost::liveArrays(), arraysAtStart_);
}

} // namespace
