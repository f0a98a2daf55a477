/*
 * Tests the host that stands in for the mx and mex API. It covers creating and querying arrays,
 * strings, structures and cells with their ownership rules, tracked memory blocks, console output
 * and errors, calls to registered functions through mexCallMATLAB, and running a gateway function
 * through callMex. The host keeps one shared set of live arrays, live blocks, registered
 * functions, call counts and printed text. MexHostTest resets what it can around each test and
 * measures arrays and blocks as differences from the start. The fixture aliases only group the
 * tests by area and all share that setup.
 */
#include "MexHost.h"
#include "mex.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

using mexhost::ArrayHandle;
using mexhost::MexError;

namespace {

// callMex takes a plain function pointer; tests plug their body in here.
std::function<void(int, mxArray *[], int, const mxArray *[])> mexBody;

// Forwards to whatever body the current test installed; resetHost empties mexBody between tests,
// and calling an empty std::function throws std::bad_function_call.
void mexTrampoline(int nlhs, mxArray *plhs[], int nrhs, const mxArray *prhs[]) {
  mexBody(nlhs, plhs, nrhs, prhs);
}

// Resets the host's test-side state and counts arrays and blocks relative to
// the start of the test, since other suites share the one host.
class MexHostTest : public ::testing::Test {
protected:
  void SetUp() override {
    resetHost();
    arraysAtStart_ = mexhost::liveArrays();
    blocksAtStart_ = mexhost::liveBlocks();
  }
  void TearDown() override { resetHost(); }

  // Signed, because a test may release arrays or blocks that existed before it started, which
  // drives the difference below zero.
  long newArrays() const {
    return static_cast<long>(mexhost::liveArrays()) -
           static_cast<long>(arraysAtStart_);
  }
  long newBlocks() const {
    return static_cast<long>(mexhost::liveBlocks()) -
           static_cast<long>(blocksAtStart_);
  }

private:
  static void resetHost() {
    mexhost::clearFunctions();
    mexhost::resetCallCounts();
    mexhost::clearPrinted();
    mexhost::setEcho(false);
    // Test bodies capture locals by reference; clearing the body keeps a later test from calling
    // into one that has finished.
    mexBody = nullptr;
  }

  std::size_t arraysAtStart_ = 0;
  std::size_t blocksAtStart_ = 0;
};

using MexHostArrays = MexHostTest;
using MexHostStrings = MexHostTest;
using MexHostStructs = MexHostTest;
using MexHostMemory = MexHostTest;
using MexHostOutput = MexHostTest;
using MexHostCallMATLAB = MexHostTest;
using MexHostCallMex = MexHostTest;

std::string errorText(const std::function<void()> &action) {
  try {
    action();
  } catch (const MexError &e) {
    return e.what();
  }
  return "<no MexError>";
}

bool allZeroBytes(const void *data, std::size_t bytes) {
  const auto *p = static_cast<const unsigned char *>(data);
  for (std::size_t k = 0; k < bytes; ++k)
    if (p[k] != 0)
      return false;
  return true;
}

const char *kTwoFields[] = {"alpha", "beta"};

TEST_F(MexHostArrays, CreatorsGiveClassShapeAndZeroedData) {
  struct Case {
    const char *what;
    std::function<mxArray *()> create;
    mxClassID classID;
    const char *className;
    std::size_t m, n, elementBytes;
    bool complex;
  };
  // elementBytes is 0 where the data is not plain numbers (text, cells, structures), so the
  // zero-data check below skips those cases.
  const std::vector<Case> cases = {
      {"double", [] { return mxCreateDoubleMatrix(2, 3, mxREAL); },
       mxDOUBLE_CLASS, "double", 2, 3, 8, false},
      {"complex double", [] { return mxCreateDoubleMatrix(3, 1, mxCOMPLEX); },
       mxDOUBLE_CLASS, "double", 3, 1, 8, true},
      {"empty double", [] { return mxCreateDoubleMatrix(0, 4, mxREAL); },
       mxDOUBLE_CLASS, "double", 0, 4, 8, false},
      {"logical", [] { return mxCreateLogicalMatrix(2, 2); }, mxLOGICAL_CLASS,
       "logical", 2, 2, sizeof(mxLogical), false},
      {"int32",
       [] { return mxCreateNumericMatrix(3, 1, mxINT32_CLASS, mxREAL); },
       mxINT32_CLASS, "int32", 3, 1, 4, false},
      {"uint16",
       [] { return mxCreateNumericMatrix(1, 5, mxUINT16_CLASS, mxREAL); },
       mxUINT16_CLASS, "uint16", 1, 5, 2, false},
      {"single",
       [] { return mxCreateNumericMatrix(1, 0, mxSINGLE_CLASS, mxREAL); },
       mxSINGLE_CLASS, "single", 1, 0, 4, false},
      {"string", [] { return mxCreateString("ab c"); }, mxCHAR_CLASS, "char", 1,
       4, 0, false},
      {"empty string", [] { return mxCreateString(""); }, mxCHAR_CLASS, "char",
       1, 0, 0, false},
      {"cell", [] { return mxCreateCellMatrix(2, 2); }, mxCELL_CLASS, "cell", 2,
       2, 0, false},
      {"struct", [] { return mxCreateStructMatrix(1, 2, 2, kTwoFields); },
       mxSTRUCT_CLASS, "struct", 1, 2, 0, false},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.what);
    ArrayHandle a(c.create());
    EXPECT_EQ(mxGetClassID(a.get()), c.classID);
    EXPECT_STREQ(mxGetClassName(a.get()), c.className);
    EXPECT_EQ(mxGetM(a.get()), c.m);
    EXPECT_EQ(mxGetN(a.get()), c.n);
    EXPECT_EQ(mxGetNumberOfElements(a.get()), c.m * c.n);
    EXPECT_EQ(mxIsEmpty(a.get()), c.m * c.n == 0);
    ASSERT_EQ(mxGetNumberOfDimensions(a.get()), 2u);
    EXPECT_EQ(mxGetDimensions(a.get())[0], c.m);
    EXPECT_EQ(mxGetDimensions(a.get())[1], c.n);
    EXPECT_EQ(mxIsDouble(a.get()), c.classID == mxDOUBLE_CLASS);
    EXPECT_EQ(mxIsChar(a.get()), c.classID == mxCHAR_CLASS);
    EXPECT_EQ(mxIsLogical(a.get()), c.classID == mxLOGICAL_CLASS);
    EXPECT_EQ(mxIsStruct(a.get()), c.classID == mxSTRUCT_CLASS);
    EXPECT_EQ(mxIsCell(a.get()), c.classID == mxCELL_CLASS);
    EXPECT_EQ(mxIsComplex(a.get()), c.complex);
    EXPECT_FALSE(mxIsSparse(a.get()));
    // Only double arrays expose real data through mxGetPr, and mxGetPi exists only for complex
    // ones.
    EXPECT_EQ(mxGetPr(a.get()) != nullptr, c.classID == mxDOUBLE_CLASS);
    EXPECT_EQ(mxGetPi(a.get()) != nullptr, c.complex);
    if (c.elementBytes != 0 && c.classID != mxCHAR_CLASS) {
      ASSERT_NE(mxGetData(a.get()), nullptr);
      EXPECT_TRUE(allZeroBytes(mxGetData(a.get()), c.m * c.n * c.elementBytes));
    }
    if (c.complex) {
      // The imaginary part starts zeroed as well as the real part.
      EXPECT_TRUE(allZeroBytes(mxGetPi(a.get()), c.m * c.n * c.elementBytes));
    }
  }
  // Each handle released its array at the end of its iteration.
  EXPECT_EQ(newArrays(), 0);
}

TEST_F(MexHostArrays, DimensionListsAreNormalised) {
  struct Case {
    std::vector<mwSize> dims;
    std::vector<mwSize> expected;
    std::size_t n;
  };
  // Trailing 1s after the second dimension are dropped, and a single dimension gains a trailing 1.
  // mxGetN is the product of all dimensions after the first, so {2, 3, 4} gives 12 and {2, 1, 3}
  // gives 3.
  const std::vector<Case> cases = {
      {{2, 3, 4}, {2, 3, 4}, 12}, {{2, 3, 1, 1}, {2, 3}, 3}, {{4}, {4, 1}, 1},
      {{1, 1, 1}, {1, 1}, 1},     {{2, 1, 3}, {2, 1, 3}, 3},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(::testing::PrintToString(c.dims));
    ArrayHandle s(
        mxCreateStructArray(c.dims.size(), c.dims.data(), 2, kTwoFields));
    const mwSize ndim = mxGetNumberOfDimensions(s.get());
    const mwSize *dims = mxGetDimensions(s.get());
    EXPECT_EQ(std::vector<mwSize>(dims, dims + ndim), c.expected);
    EXPECT_EQ(mxGetM(s.get()), c.expected[0]);
    EXPECT_EQ(mxGetN(s.get()), c.n);
  }
}

TEST_F(MexHostArrays, DoubleDataIsColumnMajorAndWritableInPlace) {
  // Values fill column by column: column 0 holds 1 and 2, and column 1 holds 3 and 4.
  ArrayHandle a(mexhost::makeMatrix(2, 3, {1, 2, 3, 4, 5, 6}));
  double *pr = mxGetPr(a.get());
  EXPECT_EQ(pr[1], 2.0); // row 1, column 0
  EXPECT_EQ(pr[2], 3.0); // row 0, column 1
  pr[5] = -1.5;
  EXPECT_EQ(mxGetPr(a.get())[5], -1.5);
  // mxGetScalar reads element 0, which the write to element 5 leaves unchanged.
  EXPECT_EQ(mxGetScalar(a.get()), 1.0);

  ArrayHandle row(mexhost::makeRow({7, 8}));
  EXPECT_EQ(mxGetM(row.get()), 1u);
  EXPECT_EQ(mxGetN(row.get()), 2u);
  // The temporary handle destroys its scalar at the end of the statement.
  EXPECT_EQ(mxGetScalar(mexhost::ArrayHandle(mexhost::makeScalar(4.25)).get()),
            4.25);
  EXPECT_THROW(mexhost::makeMatrix(2, 2, {1, 2, 3}), MexError);
  // Only a and row remain; the throwing makeMatrix, with 3 values for 4 slots, left no array
  // behind.
  EXPECT_EQ(newArrays(), 2);
}

TEST_F(MexHostArrays, ScalarIsTheFirstElementOfAnyClass) {
  // Copies the bytes of one value into element 0 of a fresh 1×2 numeric array; element 1 stays
  // zero.
  auto numeric = [](mxClassID classID, const void *bytes, std::size_t size) {
    mxArray *a = mxCreateNumericMatrix(1, 2, classID, mxREAL);
    std::memcpy(mxGetData(a), bytes, size);
    return a;
  };
  const std::int32_t i32 = -7;
  const std::uint8_t u8 = 200;
  const float f = 1.5f;
  const std::int64_t i64 = -123456789012LL;
  struct Case {
    const char *what;
    mxArray *array;
    double expected;
  };
  mxArray *logical = mxCreateLogicalMatrix(1, 1);
  mxGetLogicals(logical)[0] = true;
  // A byte above 127 in a text reads as 163, not as a negative number, so chars are taken
  // unsigned; empty arrays and structures read as 0.
  const std::vector<Case> cases = {
      {"double", mexhost::makeRow({2.5, 9}), 2.5},
      {"int32", numeric(mxINT32_CLASS, &i32, sizeof i32), -7},
      {"uint8", numeric(mxUINT8_CLASS, &u8, sizeof u8), 200},
      {"single", numeric(mxSINGLE_CLASS, &f, sizeof f), 1.5},
      {"int64", numeric(mxINT64_CLASS, &i64, sizeof i64), -123456789012.0},
      {"logical", logical, 1},
      {"char", mxCreateString("A"), 65},
      {"char above 127", mxCreateString("\xA3"), 163},
      {"empty double", mxCreateDoubleMatrix(0, 0, mxREAL), 0},
      {"struct", mxCreateStructMatrix(1, 1, 2, kTwoFields), 0},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(mxGetScalar(c.array), c.expected);
    // Each array is destroyed right after its check, so the count ends back where it started.
    mxDestroyArray(c.array);
  }
  EXPECT_EQ(newArrays(), 0);
}

TEST_F(MexHostArrays, NullArrayGivesEmptyAnswers) {
  // None of these calls throws: a null array answers as empty, unknown and zero, and destroying or
  // duplicating null does nothing.
  EXPECT_EQ(mxGetClassID(nullptr), mxUNKNOWN_CLASS);
  EXPECT_STREQ(mxGetClassName(nullptr), "unknown");
  EXPECT_FALSE(mxIsStruct(nullptr));
  EXPECT_FALSE(mxIsDouble(nullptr));
  EXPECT_TRUE(mxIsEmpty(nullptr));
  EXPECT_EQ(mxGetM(nullptr), 0u);
  EXPECT_EQ(mxGetN(nullptr), 0u);
  EXPECT_EQ(mxGetPr(nullptr), nullptr);
  EXPECT_EQ(mxGetScalar(nullptr), 0.0);
  EXPECT_EQ(mxGetField(nullptr, 0, "alpha"), nullptr);
  EXPECT_EQ(mxGetNumberOfFields(nullptr), 0);
  EXPECT_EQ(mxDuplicateArray(nullptr), nullptr);
  mxDestroyArray(nullptr);
  EXPECT_TRUE(mexhost::equalArrays(nullptr, nullptr));
}

TEST_F(MexHostArrays, DataAccessorsRefuseOtherClasses) {
  ArrayHandle text(mxCreateString("abc"));
  ArrayHandle logical(mxCreateLogicalMatrix(1, 1));
  ArrayHandle s(mxCreateStructMatrix(1, 1, 2, kTwoFields));
  EXPECT_EQ(mxGetPr(text.get()), nullptr);
  EXPECT_EQ(mxGetPr(logical.get()), nullptr);
  EXPECT_EQ(mxGetLogicals(text.get()), nullptr);
  EXPECT_EQ(mxGetData(s.get()), nullptr);
  // Creating numeric data of a non-numeric class, or text from a null pointer, is a host error
  // rather than a null result.
  EXPECT_THROW(mxCreateNumericMatrix(1, 1, mxSTRUCT_CLASS, mxREAL), MexError);
  EXPECT_THROW(mxCreateString(nullptr), MexError);
}

TEST_F(MexHostStrings, GetStringCopiesWholeTextOrReportsTruncation) {
  struct Case {
    std::string text;
    mwSize buflen;
    int result;
    std::string copied;
  };
  // buflen counts the terminator, so 'abc' needs 4; into 3 it copies 'ab', adds the terminator and
  // returns 1. An embedded NUL is copied like any other byte, and a byte above 127 passes through
  // unchanged.
  const std::vector<Case> cases = {
      {"abc", 4, 0, "abc"},
      {"abc", 10, 0, "abc"},
      {"abc", 3, 1, "ab"},
      {"abc", 1, 1, ""},
      {"", 1, 0, ""},
      {"\xA3 x", 4, 0, "\xA3 x"},
      {std::string("a\0b", 3), 4, 0, std::string("a\0b", 3)},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.text + " into " + std::to_string(c.buflen));
    ArrayHandle a(mexhost::makeString(c.text));
    EXPECT_EQ(mxGetN(a.get()), c.text.size());
    // One guard byte past buflen, filled with '#', catches any write beyond the given length.
    std::vector<char> buf(c.buflen + 1, '#');
    EXPECT_EQ(mxGetString(a.get(), buf.data(), c.buflen), c.result);
    EXPECT_EQ(std::string(buf.data(), c.copied.size()), c.copied);
    EXPECT_EQ(buf[c.copied.size()], '\0');
    EXPECT_EQ(buf[c.buflen], '#') << "wrote past the buffer";
  }
}

TEST_F(MexHostStrings, GetStringRefusesWhatIsNotText) {
  ArrayHandle number(mexhost::makeScalar(3));
  char buf[8] = "unread";
  // Non-text gives 1 and leaves an empty string in the buffer.
  EXPECT_EQ(mxGetString(number.get(), buf, sizeof buf), 1);
  EXPECT_STREQ(buf, "");
  char untouched[4] = "xyz";
  ArrayHandle text(mxCreateString("ab"));
  // With length 0 not even the terminator fits, so nothing is written.
  EXPECT_EQ(mxGetString(text.get(), untouched, 0), 1);
  EXPECT_STREQ(untouched, "xyz");
}

TEST_F(MexHostStrings, ArrayToStringGivesHostMemory) {
  ArrayHandle text(mxCreateString("Real"));
  // The copy is a tracked block that the caller must free with mxFree.
  char *copy = mxArrayToString(text.get());
  ASSERT_NE(copy, nullptr);
  EXPECT_STREQ(copy, "Real");
  EXPECT_EQ(newBlocks(), 1);
  mxFree(copy);
  EXPECT_EQ(newBlocks(), 0);
  ArrayHandle number(mexhost::makeScalar(1));
  EXPECT_EQ(mxArrayToString(number.get()), nullptr);
}

TEST_F(MexHostStructs, FieldsAreFoundByNameNumberAndElement) {
  // A 1×2 structure: each field exists once per element, and the elements are numbered 0 and 1.
  ArrayHandle s(mxCreateStructMatrix(1, 2, 2, kTwoFields));
  EXPECT_EQ(mxGetNumberOfFields(s.get()), 2);
  EXPECT_STREQ(mxGetFieldNameByNumber(s.get(), 0), "alpha");
  EXPECT_STREQ(mxGetFieldNameByNumber(s.get(), 1), "beta");
  // Field numbers outside 0 to 1 give null rather than an error.
  EXPECT_EQ(mxGetFieldNameByNumber(s.get(), 2), nullptr);
  EXPECT_EQ(mxGetFieldNameByNumber(s.get(), -1), nullptr);
  EXPECT_EQ(mxGetFieldNumber(s.get(), "beta"), 1);
  EXPECT_EQ(mxGetFieldNumber(s.get(), "gamma"), -1);

  mxArray *value = mexhost::makeScalar(5);
  // The structure takes ownership of value, which is why it is not wrapped in a handle.
  mxSetField(s.get(), 1, "beta", value);
  EXPECT_EQ(mxGetField(s.get(), 1, "beta"), value);
  EXPECT_EQ(mxGetField(s.get(), 0, "beta"), nullptr) << "other element";
  EXPECT_EQ(mxGetField(s.get(), 1, "alpha"), nullptr) << "other field";
  EXPECT_EQ(mxGetField(s.get(), 2, "beta"), nullptr) << "past the end";
  EXPECT_EQ(mxGetField(s.get(), 1, "gamma"), nullptr) << "no such field";
  ArrayHandle number(mexhost::makeScalar(1));
  EXPECT_EQ(mxGetField(number.get(), 0, "alpha"), nullptr) << "no structure";

  s.reset();
  // Only number is left, because destroying s also destroyed value, its field.
  EXPECT_EQ(newArrays(), 1) << "the field value went with its structure";
}

TEST_F(MexHostStructs, SetFieldHandsTheOldValueBackToTheCaller) {
  ArrayHandle s(mexhost::makeStruct({{"alpha", mexhost::makeScalar(1)}}));
  mxArray *first = mxGetField(s.get(), 0, "alpha");
  // Replacing a field detaches the old value and leaves it to the caller instead of destroying it.
  mxSetField(s.get(), 0, "alpha", mexhost::makeScalar(2));
  EXPECT_EQ(mxGetScalar(mxGetField(s.get(), 0, "alpha")), 2.0);
  // The three are s, its new value and the detached first.
  EXPECT_EQ(newArrays(), 3);
  // Detached: it can join another structure and is destroyed with that one.
  ArrayHandle other(mexhost::makeStruct({{"x", first}}));
  // first already sits in x after makeStruct, so this is the same-value case, and it is accepted.
  mxSetField(other.get(), 0, "x", first);
  EXPECT_EQ(mxGetField(other.get(), 0, "x"), first);
  other.reset();
  s.reset();
  // first went with other, and the new value went with s.
  EXPECT_EQ(newArrays(), 0);
}

TEST_F(MexHostStructs, SetFieldIgnoresSlotsThatDoNotExist) {
  ArrayHandle s(mxCreateStructMatrix(1, 1, 2, kTwoFields));
  ArrayHandle number(mexhost::makeScalar(1));
  ArrayHandle cell(mxCreateCellMatrix(1, 1));
  mxArray *loose = mexhost::makeScalar(2);
  // Each of these targets a slot that is not there: an unknown field, element 1 of a 1×1
  // structure, a null name, a non-structure, a null array, cell index 1 of a 1×1 cell, and
  // mxSetCell on a structure. Each one is ignored without an error, and loose stays unowned.
  mxSetField(s.get(), 0, "gamma", loose);
  mxSetField(s.get(), 1, "alpha", loose);
  mxSetField(s.get(), 0, nullptr, loose);
  mxSetField(number.get(), 0, "alpha", loose);
  mxSetField(nullptr, 0, "alpha", loose);
  mxSetCell(cell.get(), 1, loose);
  mxSetCell(s.get(), 0, loose);
  EXPECT_EQ(mxGetField(s.get(), 0, "alpha"), nullptr);
  EXPECT_EQ(mxGetField(s.get(), 0, "beta"), nullptr);
  EXPECT_EQ(mxGetCell(cell.get(), 0), nullptr);
  // Still the caller's: it can join a structure, and must be destroyed.
  EXPECT_EQ(newArrays(), 4);
  mxSetField(s.get(), 0, "beta", loose);
  // loose is now owned by s, so the handle on s destroys it.
  EXPECT_EQ(mxGetField(s.get(), 0, "beta"), loose);
}

TEST_F(MexHostStructs, SetFieldRefusesWhatWouldCorruptOwnership) {
  ArrayHandle s(mxCreateStructMatrix(1, 1, 2, kTwoFields));
  ArrayHandle owner(mexhost::makeStruct({{"child", mexhost::makeScalar(1)}}));
  // owned belongs to owner's child field and may not be placed anywhere else.
  mxArray *owned = mxGetField(owner.get(), 0, "child");
  ArrayHandle inner(mxCreateStructMatrix(1, 1, 2, kTwoFields));
  mxArray *innerRaw = inner.get();
  // inner passes to s; release keeps the handle from destroying it, and innerRaw now sits inside
  // s.
  mxSetField(s.get(), 0, "alpha", inner.release());
  ArrayHandle cell(mxCreateCellMatrix(1, 1));
  mxArray *gone = mexhost::makeScalar(1);
  // gone now points to an array the host no longer has.
  mxDestroyArray(gone);

  struct Case {
    const char *what;
    std::function<void()> action;
    std::string message;
  };
  // Putting s into innerRaw, which already sits in s, would make a cycle; that and putting s into
  // its own field are both refused.
  const std::vector<Case> cases = {
      {"value owned by another structure",
       [&] { mxSetField(s.get(), 0, "beta", owned); },
       "mxSetField: the value already belongs to another structure or cell"},
      {"value owned by a structure, into a cell",
       [&] { mxSetCell(cell.get(), 0, owned); },
       "mxSetCell: the value already belongs to another structure or cell"},
      {"destroyed value", [&] { mxSetField(s.get(), 0, "beta", gone); },
       "mxSetField: the value was already destroyed or never created"},
      {"destroyed structure", [&] { mxSetField(gone, 0, "beta", nullptr); },
       "mxSetField: the array was already destroyed or never created"},
      {"structure into its own field",
       [&] { mxSetField(innerRaw, 0, "alpha", s.get()); },
       "mxSetField: an array cannot contain itself"},
      {"structure into itself",
       [&] { mxSetField(s.get(), 0, "beta", s.get()); },
       "mxSetField: an array cannot contain itself"},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(errorText(c.action), c.message);
  }
  // None of the refused calls changed anything.
  EXPECT_EQ(mxGetField(s.get(), 0, "beta"), nullptr);
  EXPECT_EQ(mxGetCell(cell.get(), 0), nullptr);
  EXPECT_EQ(mxGetField(owner.get(), 0, "child"), owned);
  // Setting a field to the value it already holds changes nothing.
  mxSetField(owner.get(), 0, "child", owned);
  EXPECT_EQ(mxGetField(owner.get(), 0, "child"), owned);
}

TEST_F(MexHostStructs, DestroyingANestedArrayDetachesIt) {
  ArrayHandle s(mexhost::makeStruct(
      {{"alpha", mexhost::makeRow({1, 2})}, {"beta", mxCreateString("x")}}));
  EXPECT_EQ(newArrays(), 3);
  // Destroying a field's array clears the field, so the structure keeps no pointer to the
  // destroyed array.
  mxDestroyArray(mxGetField(s.get(), 0, "alpha"));
  EXPECT_EQ(mxGetField(s.get(), 0, "alpha"), nullptr);
  EXPECT_NE(mxGetField(s.get(), 0, "beta"), nullptr);
  EXPECT_EQ(newArrays(), 2);
  s.reset();
  EXPECT_EQ(newArrays(), 0);
}

TEST_F(MexHostStructs, DestroyingTwiceIsAHostError) {
  mxArray *a = mexhost::makeScalar(1);
  mxDestroyArray(a);
  // The host catches a second destroy instead of freeing twice.
  EXPECT_EQ(errorText([&] { mxDestroyArray(a); }),
            "mxDestroyArray: the array was already destroyed or never created");
}

TEST_F(MexHostStructs, LiveCountIncludesNestedArrays) {
  mxArray *cell = mxCreateCellMatrix(1, 2);
  mxSetCell(cell, 0, mexhost::makeScalar(1));
  mxSetCell(cell, 1, mxCreateString("two"));
  // A null entry makes a field that exists but holds nothing.
  mxArray *s = mexhost::makeStruct({{"cells", cell}, {"empty", nullptr}});
  // The four are the cell, its two values and s.
  EXPECT_EQ(newArrays(), 4);
  EXPECT_EQ(mxGetField(s, 0, "empty"), nullptr);
  mxDestroyArray(s);
  EXPECT_EQ(newArrays(), 0);
}

TEST_F(MexHostStructs, CellsHoldArraysByIndex) {
  ArrayHandle cell(mxCreateCellMatrix(2, 1));
  mxArray *value = mxCreateString("v");
  mxSetCell(cell.get(), 1, value);
  EXPECT_EQ(mxGetCell(cell.get(), 1), value);
  EXPECT_EQ(mxGetCell(cell.get(), 0), nullptr);
  EXPECT_EQ(mxGetCell(cell.get(), 2), nullptr);
  // Setting null empties the slot and hands value back, so it stays alive until the caller
  // destroys it.
  mxSetCell(cell.get(), 1, nullptr);
  EXPECT_EQ(mxGetCell(cell.get(), 1), nullptr);
  EXPECT_EQ(newArrays(), 2) << "emptying a cell hands its array back";
  mxDestroyArray(value);
}

TEST_F(MexHostStructs, MakeStructTakesNothingWhenItFails) {
  ArrayHandle owner(mexhost::makeStruct({{"child", mexhost::makeScalar(1)}}));
  mxArray *owned = mxGetField(owner.get(), 0, "child");
  ArrayHandle loose(mexhost::makeScalar(2));
  // Fails because owned already belongs to owner, and loose must still be free afterwards.
  EXPECT_THROW(mexhost::makeStruct({{"a", loose.get()}, {"b", owned}}),
               MexError);
  // A repeated name and an empty name are refused too.
  EXPECT_THROW(mexhost::makeStruct({{"a", loose.get()}, {"a", nullptr}}),
               MexError);
  EXPECT_THROW(mexhost::makeStruct({{"", loose.get()}}), MexError);
  // The three are owner, its child and loose.
  EXPECT_EQ(newArrays(), 3) << "no structure was left behind";
  // The loose value is still free to join a structure.
  ArrayHandle s(mexhost::makeStruct({{"a", loose.release()}}));
  EXPECT_EQ(mxGetScalar(mxGetField(s.get(), 0, "a")), 2.0);
}

// Six arrays in all: the outer structure, the inXval row, the name text, the nested structure, its
// cell and the row in that cell; 'unset' holds nothing.
mxArray *sampleStructure() {
  mxArray *cell = mxCreateCellMatrix(1, 1);
  mxSetCell(cell, 0, mexhost::makeRow({4, 5}));
  return mexhost::makeStruct({{"inXval", mexhost::makeRow({1, 2, 3})},
                              {"name", mxCreateString("Bin")},
                              {"nested", mexhost::makeStruct({{"c", cell}})},
                              {"unset", nullptr}});
}

TEST_F(MexHostStructs, DuplicateIsDeepAndIndependent) {
  ArrayHandle original(sampleStructure());
  const long originalArrays = newArrays();
  ArrayHandle copy(mxDuplicateArray(original.get()));
  // A deep copy, so each of the original's arrays gets its own duplicate.
  EXPECT_EQ(newArrays(), 2 * originalArrays);
  EXPECT_TRUE(mexhost::equalArrays(original.get(), copy.get()));
  // The copy holds different arrays with equal content.
  EXPECT_NE(mxGetField(copy.get(), 0, "inXval"),
            mxGetField(original.get(), 0, "inXval"));
  EXPECT_EQ(mxGetField(copy.get(), 0, "unset"), nullptr);

  mxGetPr(mxGetField(copy.get(), 0, "inXval"))[2] = 9;
  EXPECT_EQ(mxGetPr(mxGetField(original.get(), 0, "inXval"))[2], 3.0);
  EXPECT_FALSE(mexhost::equalArrays(original.get(), copy.get()));
  // The copy's parts belong to the copy: destroying it leaves the original.
  copy.reset();
  EXPECT_EQ(newArrays(), originalArrays);
  ArrayHandle complexArray(mxCreateDoubleMatrix(1, 1, mxCOMPLEX));
  mxGetPi(complexArray.get())[0] = 2;
  ArrayHandle complexCopy(mxDuplicateArray(complexArray.get()));
  // The imaginary part is copied too.
  EXPECT_EQ(mxGetPi(complexCopy.get())[0], 2.0);
}

TEST_F(MexHostStructs, EqualArraysTellsEveryDifference) {
  using Maker = std::function<mxArray *()>;
  // Each structure gets its own duplicate of value, so the two structures in a case never share an
  // array; with nullptr the duplicate is null and the field stays unset.
  auto withField = [](const char *name, mxArray *value) {
    return [=] {
      return mexhost::makeStruct({{name, mxDuplicateArray(value)}});
    };
  };
  ArrayHandle one(mexhost::makeScalar(1));
  ArrayHandle two(mexhost::makeScalar(2));
  struct Case {
    const char *what;
    Maker a, b;
    bool equal;
  };
  // Each case is checked in both directions and against null.
  const std::vector<Case> cases = {
      {"same structure", sampleStructure, sampleStructure, true},
      {"same row",
       [] {
         return mexhost::makeRow({1, 2});
       },
       [] {
         return mexhost::makeRow({1, 2});
       },
       true},
      {"value",
       [] {
         return mexhost::makeRow({1, 2});
       },
       [] {
         return mexhost::makeRow({1, 3});
       },
       false},
      {"shape",
       [] {
         return mexhost::makeRow({1, 2});
       },
       [] {
         return mexhost::makeMatrix(2, 1, {1, 2});
       },
       false},
      {"class",
       [] { return mxCreateNumericMatrix(1, 1, mxINT64_CLASS, mxREAL); },
       [] { return mxCreateDoubleMatrix(1, 1, mxREAL); }, false},
      {"complexity", [] { return mxCreateDoubleMatrix(1, 1, mxCOMPLEX); },
       [] { return mxCreateDoubleMatrix(1, 1, mxREAL); }, false},
      {"text", [] { return mxCreateString("Bin"); },
       [] { return mxCreateString("Int"); }, false},
      {"field name", withField("a", one.get()), withField("b", one.get()),
       false},
      {"field value", withField("a", one.get()), withField("a", two.get()),
       false},
      {"field order",
       [] {
         return mexhost::makeStruct({{"a", nullptr}, {"b", nullptr}});
       },
       [] {
         return mexhost::makeStruct({{"b", nullptr}, {"a", nullptr}});
       },
       false},
      {"unset against set field", withField("a", nullptr),
       withField("a", one.get()), false},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.what);
    ArrayHandle a(c.a());
    ArrayHandle b(c.b());
    EXPECT_EQ(mexhost::equalArrays(a.get(), b.get()), c.equal);
    EXPECT_EQ(mexhost::equalArrays(b.get(), a.get()), c.equal);
    EXPECT_FALSE(mexhost::equalArrays(a.get(), nullptr));
  }
  // Only one and two remain, because the case arrays were released in each round.
  EXPECT_EQ(newArrays(), 2);
}

TEST_F(MexHostMemory, CallocIsZeroedAndTracked) {
  auto *block = static_cast<double *>(mxCalloc(10, sizeof(double)));
  ASSERT_NE(block, nullptr);
  EXPECT_TRUE(allZeroBytes(block, 10 * sizeof(double)));
  // A zero-sized request still returns a distinct tracked block.
  void *empty = mxCalloc(0, 4);
  EXPECT_NE(empty, nullptr);
  void *raw = mxMalloc(3);
  // block, empty and raw are each counted once.
  EXPECT_EQ(newBlocks(), 3);
  mxFree(block);
  mxFree(empty);
  mxFree(raw);
  // Freeing null does nothing.
  mxFree(nullptr);
  EXPECT_EQ(newBlocks(), 0);
}

TEST_F(MexHostMemory, FreeingForeignOrFreedMemoryIsAHostError) {
  const std::string expected = "mxFree: the memory was not allocated by "
                               "mxCalloc or mxMalloc, or was already released";
  void *block = mxCalloc(1, 8);
  mxFree(block);
  EXPECT_EQ(errorText([&] { mxFree(block); }), expected);
  int local = 0;
  // Stack memory was never allocated by the host, so it gets the same error.
  EXPECT_EQ(errorText([&] { mxFree(&local); }), expected);
}

TEST_F(MexHostMemory, CallMexReleasesEveryBlockWhenItEnds) {
  // Allocated before the call and never freed by the test.
  mxCalloc(4, 1);
  mexBody = [&](int, mxArray *[], int, const mxArray *[]) {
    mxCalloc(16, 1);
    EXPECT_EQ(newBlocks(), 2);
  };
  mexhost::callMex(mexTrampoline, 0, nullptr, 0, nullptr);
  // Nothing is left, not even the block allocated before the call.
  EXPECT_EQ(mexhost::liveBlocks(), 0u);

  mexBody = [&](int, mxArray *[], int, const mxArray *[]) {
    mxCalloc(16, 1);
    mxMalloc(8);
    mexErrMsgTxt("stop");
  };
  EXPECT_THROW(mexhost::callMex(mexTrampoline, 0, nullptr, 0, nullptr),
               MexError);
  EXPECT_EQ(mexhost::liveBlocks(), 0u) << "released on the error path too";
}

void allocateTwoBlocks(int, mxArray *[], int, const mxArray *[]) {
  mxCalloc(32, 1);
  mxCalloc(32, 1);
}

TEST_F(MexHostMemory, NestedCallReleasesOnlyItsOwnBlocks) {
  // Starts from zero live blocks, so the absolute counts below cover only this test's blocks.
  mexhost::releaseBlocks();
  char *outer = nullptr;
  mexBody = [&](int, mxArray *[], int, const mxArray *[]) {
    outer = static_cast<char *>(mxCalloc(8, 1));
    // The inner call frees its own two blocks when it returns.
    mexhost::callMex(allocateTwoBlocks, 0, nullptr, 0, nullptr);
    EXPECT_EQ(mexhost::liveBlocks(), 1u);
    outer[7] = 'x'; // still usable: the inner call left it alone
  };
  mexhost::callMex(mexTrampoline, 0, nullptr, 0, nullptr);
  // The end of the outer call frees outer.
  EXPECT_EQ(mexhost::liveBlocks(), 0u);
}

TEST_F(MexHostMemory, ReleaseBlocksFreesEverythingStillAlive) {
  mxCalloc(4, 1);
  mxMalloc(4);
  // Frees every tracked block, whichever call allocated it, and allocation works again afterwards.
  mexhost::releaseBlocks();
  EXPECT_EQ(mexhost::liveBlocks(), 0u);
  void *later = mxCalloc(1, 1);
  EXPECT_EQ(mexhost::liveBlocks(), 1u);
  mxFree(later);
}

TEST_F(MexHostOutput, PrintfFormatsAndAccumulates) {
  // mexPrintf returns the number of characters written, 3 for '3-x'.
  EXPECT_EQ(mexPrintf("%d-%s", 3, "x"), 3);
  EXPECT_EQ(mexPrintf(" %5.3f|%i\n", 0.5, -2), 10);
  mexPrintf("\n \xA3\xA3\xA3  banner");
  EXPECT_EQ(mexhost::printed(), "3-x 0.500|-2\n\n \xA3\xA3\xA3  banner");
  const std::string wide(5000, 'w');
  mexhost::clearPrinted();
  // All 5000 characters plus the '%' are written, 5001 in all, with no cut at a fixed buffer size.
  EXPECT_EQ(mexPrintf("%s%%", wide.c_str()), 5001);
  EXPECT_EQ(mexhost::printed(), wide + "%");
  mexhost::clearPrinted();
  // An empty result prints nothing and returns 0.
  EXPECT_EQ(mexPrintf("%s", ""), 0);
  EXPECT_EQ(mexhost::printed(), "");
}

TEST_F(MexHostOutput, EchoCopiesToStandardOutput) {
  ::testing::internal::CaptureStdout();
  // printed() collects all text whether or not echo is on; only echoed text reaches standard
  // output.
  mexPrintf("quiet ");
  mexhost::setEcho(true);
  mexPrintf("shown %d\n", 1);
  mexhost::setEcho(false);
  mexPrintf("quiet again");
  EXPECT_EQ(::testing::internal::GetCapturedStdout(), "shown 1\n");
  EXPECT_EQ(mexhost::printed(), "quiet shown 1\nquiet again");
}

TEST_F(MexHostOutput, ErrorsAndWarningsCarryTheirText) {
  EXPECT_EQ(errorText([] {
              mexErrMsgTxt("Output must be Genome, Result, FOpt(Result)\n");
            }),
            "Output must be Genome, Result, FOpt(Result)\n");
  // The Id form formats its text printf-style and keeps the identifier apart from the message.
  EXPECT_EQ(errorText([] { mexErrMsgIdAndTxt("zorvex:test", "bad %d", 5); }),
            "bad 5");
  try {
    mexErrMsgIdAndTxt("zorvex:test", "bad");
  } catch (const MexError &e) {
    EXPECT_EQ(e.identifier(), "zorvex:test");
  }
  try {
    mexErrMsgTxt("plain");
  } catch (const MexError &e) {
    // mexErrMsgTxt leaves the identifier empty.
    EXPECT_EQ(e.identifier(), "");
  }
  mexWarnMsgTxt("careful");
  // A warning is printed rather than thrown, with a prefix and a closing newline.
  EXPECT_EQ(mexhost::printed(), "Warning: careful\n");
}

TEST_F(MexHostCallMATLAB, FunctionGetsTheArgumentsAndCallerOwnsResults) {
  mexhost::registerFunction(
      "ROFm", [](int nlhs, mxArray *plhs[], int nrhs, mxArray *prhs[]) {
        ASSERT_EQ(nlhs, 3);
        ASSERT_EQ(nrhs, 3);
        char text[64];
        EXPECT_EQ(mxGetString(prhs[0], text, sizeof text), 0);
        EXPECT_STREQ(text, "Genome from simul_OF_ !");
        const double *x = mxGetPr(prhs[1]);
        const double n = mxGetScalar(prhs[2]);
        // Result 0 carries x[0] + x[1] = 1.5 + 2 = 3.5 at index 3.
        plhs[0] = mexhost::makeRow({0, 0, 0, x[0] + x[1], 0, 0});
        plhs[1] = mexhost::makeRow({x[1]});
        plhs[2] = mexhost::makeScalar(n - 1);
      });
  mxArray *in[3] = {mxCreateString("Genome from simul_OF_ !"),
                    mexhost::makeRow({1.5, 2}), mexhost::makeScalar(2)};
  mxArray *out[3] = {nullptr, nullptr, nullptr};
  // mexCallMATLAB returns 0 on success, and the caller owns all three results.
  EXPECT_EQ(mexCallMATLAB(3, out, 3, in, "ROFm"), 0);
  ASSERT_NE(out[0], nullptr);
  EXPECT_EQ(mxGetN(out[0]), 6u);
  EXPECT_EQ(mxGetPr(out[0])[3], 3.5);
  EXPECT_EQ(mxGetScalar(out[1]), 2.0);
  EXPECT_EQ(mxGetScalar(out[2]), 1.0);
  EXPECT_EQ(mexhost::callCount("ROFm"), 1u);
  // Three inputs and three outputs, all of them the caller's to destroy.
  EXPECT_EQ(newArrays(), 6);
  for (mxArray *a : out)
    mxDestroyArray(a);
  for (mxArray *a : in)
    mxDestroyArray(a);
  EXPECT_EQ(newArrays(), 0);
}

TEST_F(MexHostCallMATLAB, CallsAreCountedPerNameUntilReset) {
  mexhost::registerFunction("RAve", [](int, mxArray *plhs[], int, mxArray *[]) {
    plhs[0] = mexhost::makeScalar(988);
  });
  mxArray *out[1];
  for (int k = 0; k < 3; ++k) {
    mexCallMATLAB(1, out, 0, nullptr, "RAve");
    mxDestroyArray(out[0]);
  }
  // ROFm is not registered here because SetUp cleared the functions; the call throws but is still
  // counted.
  EXPECT_THROW(mexCallMATLAB(1, out, 0, nullptr, "ROFm"), MexError);
  EXPECT_EQ(mexhost::callCount("RAve"), 3u);
  EXPECT_EQ(mexhost::callCount("ROFm"), 1u) << "failed calls count too";
  EXPECT_EQ(mexhost::callCount("other"), 0u);
  mexhost::resetCallCounts();
  EXPECT_EQ(mexhost::callCount("RAve"), 0u);
  // Once unregistered, the name is undefined again.
  mexhost::unregisterFunction("RAve");
  EXPECT_EQ(errorText([&] { mexCallMATLAB(1, out, 0, nullptr, "RAve"); }),
            "Undefined function 'RAve'");
}

TEST_F(MexHostCallMATLAB, FailedCallLeavesNoResults) {
  ArrayHandle input(mexhost::makeScalar(1));
  // nested belongs to holder, so it is not an array of its own.
  mxArray *nested = nullptr;
  ArrayHandle holder(mexhost::makeStruct({{"f", mexhost::makeScalar(2)}}));
  nested = mxGetField(holder.get(), 0, "f");
  using Body = mexhost::HostFunction;
  struct Case {
    const char *what;
    Body body;
    std::string message;
  };
  // Each failure must leave both output slots null and destroy any result the function made.
  const std::vector<Case> cases = {
      {"second result unassigned",
       [](int, mxArray *plhs[], int, mxArray *[]) {
         plhs[0] = mexhost::makeScalar(1);
       },
       "One or more output arguments not assigned during call to 'f'."},
      {"error after the first result",
       [](int, mxArray *plhs[], int, mxArray *[]) {
         plhs[0] = mexhost::makeScalar(1);
         mexErrMsgTxt("inside f");
       },
       "inside f"},
      {"one array in two slots",
       [](int, mxArray *plhs[], int, mxArray *[]) {
         plhs[0] = plhs[1] = mexhost::makeScalar(1);
       },
       "Output argument 2 of 'f' is not an array of its own"},
      {"an input handed back",
       [](int, mxArray *plhs[], int, mxArray *prhs[]) {
         plhs[0] = mexhost::makeScalar(1);
         plhs[1] = prhs[0];
       },
       "Output argument 2 of 'f' is not an array of its own"},
      {"a nested array handed back",
       [&](int, mxArray *plhs[], int, mxArray *[]) {
         plhs[0] = nested;
         plhs[1] = mexhost::makeScalar(1);
       },
       "Output argument 1 of 'f' is not an array of its own"},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.what);
    mexhost::registerFunction("f", c.body);
    const long before = newArrays();
    mxArray *in[1] = {input.get()};
    // The slots start filled with the input, so the test can see that a failed call resets them to
    // null without destroying the input.
    mxArray *out[2] = {input.get(), input.get()};
    EXPECT_EQ(errorText([&] { mexCallMATLAB(2, out, 1, in, "f"); }), c.message);
    EXPECT_EQ(out[0], nullptr);
    EXPECT_EQ(out[1], nullptr);
    EXPECT_EQ(newArrays(), before) << "results made before the failure leak";
  }
  EXPECT_EQ(mxGetScalar(input.get()), 1.0) << "the input survives";
  EXPECT_EQ(mxGetField(holder.get(), 0, "f"), nested);
}

TEST_F(MexHostCallMATLAB, ArgumentsMustBeLiveArrays) {
  mexhost::registerFunction("g", [](int, mxArray *[], int, mxArray *[]) {
    ADD_FAILURE() << "called with a bad argument";
  });
  mxArray *gone = mexhost::makeScalar(1);
  mxDestroyArray(gone);
  // The index in the message is 1-based and counts from the array passed: in begins with the null,
  // and in + 1 begins with the destroyed array.
  mxArray *in[2] = {nullptr, gone};
  EXPECT_EQ(errorText([&] { mexCallMATLAB(0, nullptr, 1, in, "g"); }),
            "mexCallMATLAB: input argument 1 is not a live array");
  EXPECT_EQ(errorText([&] { mexCallMATLAB(0, nullptr, 1, in + 1, "g"); }),
            "mexCallMATLAB: input argument 1 is not a live array");
}

TEST_F(MexHostCallMATLAB, ResultOfACallAskingForNoneIsDropped) {
  mexhost::registerFunction("h",
                            [](int nlhs, mxArray *plhs[], int, mxArray *[]) {
                              EXPECT_EQ(nlhs, 0);
                              // nlhs is 0 but slot 0 still exists, and whatever is put there is
                              // destroyed after the call.
                              plhs[0] = mexhost::makeScalar(1);
                            });
  EXPECT_EQ(mexCallMATLAB(0, nullptr, 0, nullptr, "h"), 0);
  EXPECT_EQ(newArrays(), 0);
}

TEST_F(MexHostCallMATLAB, FunctionMayUnregisterItselfWhileRunning) {
  std::string captured = "kept alive by the call";
  mexhost::registerFunction("once",
                            [captured](int, mxArray *plhs[], int, mxArray *[]) {
                              // The function removes its own registration mid-call; the running
                              // call still completes with its captured text.
                              mexhost::unregisterFunction("once");
                              plhs[0] = mxCreateString(captured.c_str());
                            });
  mxArray *out[1];
  mexCallMATLAB(1, out, 0, nullptr, "once");
  ArrayHandle result(out[0]);
  char text[32];
  mxGetString(result.get(), text, sizeof text);
  EXPECT_STREQ(text, "kept alive by the call");
  // Later calls no longer find the function.
  EXPECT_THROW(mexCallMATLAB(1, out, 0, nullptr, "once"), MexError);
}

TEST_F(MexHostCallMex, SlotsStartNullAndResultsComeBack) {
  mexBody = [](int nlhs, mxArray *plhs[], int nrhs, const mxArray *prhs[]) {
    ASSERT_EQ(nlhs, 2);
    ASSERT_EQ(nrhs, 1);
    EXPECT_EQ(plhs[0], nullptr);
    EXPECT_EQ(plhs[1], nullptr);
    plhs[0] = mxDuplicateArray(prhs[0]);
    plhs[1] = mexhost::makeScalar(mxGetScalar(prhs[0]) * 2);
  };
  ArrayHandle input(mexhost::makeScalar(21));
  const mxArray *in[1] = {input.get()};
  // Slots the caller passed with values are cleared to null before the body runs.
  mxArray *out[2] = {input.get(), input.get()};
  mexhost::callMex(mexTrampoline, 2, out, 1, in);
  // The results belong to the caller.
  ArrayHandle first(out[0]);
  ArrayHandle second(out[1]);
  EXPECT_TRUE(mexhost::equalArrays(first.get(), input.get()));
  EXPECT_EQ(mxGetScalar(second.get()), 42.0);
}

TEST_F(MexHostCallMex, ErrorEndsTheCallWithNoOutputs) {
  mexBody = [](int, mxArray *plhs[], int, const mxArray *[]) {
    // The outputs made before the error and the allocated block are all released, and every slot
    // comes back null.
    plhs[0] = mexhost::makeScalar(1);
    plhs[1] = mxCreateString("partial");
    mxCalloc(8, 1);
    mexErrMsgTxt(" ERROR in callto MATLAB RAve.m ! Check ! ");
  };
  mxArray *out[3] = {nullptr, nullptr, nullptr};
  EXPECT_EQ(
      errorText([&] { mexhost::callMex(mexTrampoline, 3, out, 0, nullptr); }),
      " ERROR in callto MATLAB RAve.m ! Check ! ");
  for (mxArray *a : out)
    EXPECT_EQ(a, nullptr);
  EXPECT_EQ(newArrays(), 0);
  EXPECT_EQ(newBlocks(), 0);
}

TEST_F(MexHostCallMex, UnassignedOutputIsAnError) {
  mexBody = [](int, mxArray *plhs[], int, const mxArray *[]) {
    plhs[0] = mexhost::makeScalar(1);
    // Slot 1 is left unset, so callMex reports an error and destroys the other two.
    plhs[2] = mexhost::makeScalar(3);
  };
  mxArray *out[3];
  EXPECT_EQ(
      errorText([&] { mexhost::callMex(mexTrampoline, 3, out, 0, nullptr); }),
      "One or more output arguments not assigned during call to the "
      "MEX function.");
  EXPECT_EQ(out[0], nullptr);
  EXPECT_EQ(newArrays(), 0);
}

TEST_F(MexHostCallMex, CallWithNoOutputsStillHasOneSlot) {
  mexBody = [](int nlhs, mxArray *plhs[], int, const mxArray *[]) {
    EXPECT_EQ(nlhs, 0);
    EXPECT_EQ(plhs[0], nullptr);
    // Even with no outputs asked for, one slot exists, and its result is destroyed.
    plhs[0] = mexhost::makeScalar(1);
  };
  mexhost::callMex(mexTrampoline, 0, nullptr, 0, nullptr);
  EXPECT_EQ(newArrays(), 0);
}

TEST_F(MexHostCallMex, ArraysLeftBehindStayVisible) {
  mxArray *leaked = nullptr;
  mexBody = [&](int, mxArray *[], int, const mxArray *[]) {
    // Unlike memory blocks, arrays the body makes but does not return are not cleaned up by
    // callMex, so the test destroys this one itself.
    leaked = mexhost::makeRow({1, 2});
  };
  mexhost::callMex(mexTrampoline, 0, nullptr, 0, nullptr);
  EXPECT_EQ(newArrays(), 1);
  mxDestroyArray(leaked);
}

// A gateway-style walk: copy element 0 of a structure field by field, with
// the field names collected in host memory, and return the copy.
void copyStructure(int, mxArray *plhs[], int, const mxArray *prhs[]) {
  const mxArray *source = prhs[0];
  const int nfields = mxGetNumberOfFields(source);
  // The names live in host memory, which is released when callMex returns.
  auto **names =
      static_cast<const char **>(mxCalloc(nfields, sizeof(const char *)));
  for (int k = 0; k < nfields; ++k)
    names[k] = mxGetFieldNameByNumber(source, k);
  // The copy has the same dimensions as the source, but only element 0 is filled.
  mxArray *copy = mxCreateStructArray(mxGetNumberOfDimensions(source),
                                      mxGetDimensions(source), nfields, names);
  for (int k = 0; k < nfields; ++k) {
    const mxArray *value = mxGetField(source, 0, names[k]);
    // Doubles are copied value by value and keep their shape; every other value is read as text.
    if (mxIsDouble(value)) {
      mxArray *m = mxCreateDoubleMatrix(mxGetM(value), mxGetN(value), mxREAL);
      std::memcpy(mxGetPr(m), mxGetPr(value),
                  mxGetM(value) * mxGetN(value) * sizeof(double));
      mxSetField(copy, 0, names[k], m);
      continue;
    }
    // One more than the character count leaves room for the terminator, so mxGetString copies the
    // whole text.
    const mwSize length = mxGetM(value) * mxGetN(value) + 1;
    char *text = static_cast<char *>(mxCalloc(length, 1));
    mxGetString(value, text, length);
    mxSetField(copy, 0, names[k], mxCreateString(text));
  }
  plhs[0] = copy;
}

TEST_F(MexHostCallMex, StructureCopyRoundTrip) {
  ArrayHandle userData(
      mexhost::makeStruct({{"inXsize", mexhost::makeScalar(3)},
                           {"inXval", mexhost::makeMatrix(1, 3, {5, 0, 2.5})},
                           {"inDwei", mexhost::makeMatrix(2, 2, {1, 2, 3, 4})},
                           {"label", mexhost::makeString("run \xA3 1")}}));
  // A copy of the input taken before the call, used afterwards to show that the call left the
  // input alone.
  ArrayHandle before(mxDuplicateArray(userData.get()));
  const mxArray *in[1] = {userData.get()};
  mxArray *out[1];
  mexhost::callMex(copyStructure, 1, out, 1, in);
  ArrayHandle genome(out[0]);
  // The comparison includes the 2×2 shape of inDwei and the label's byte above 127.
  EXPECT_TRUE(mexhost::equalArrays(genome.get(), userData.get()));
  EXPECT_EQ(newBlocks(), 0) << "names and text buffers released";

  // Writing into the output must not show in the input, which proves the doubles were copied
  // rather than shared.
  mxGetPr(mxGetField(genome.get(), 0, "inXval"))[1] = 7;
  EXPECT_TRUE(mexhost::equalArrays(userData.get(), before.get()))
      << "writing into the output leaves the input as it was";
}

TEST_F(MexHostCallMex, BadCallsAreRefused) {
  mexBody = [](int, mxArray *[], int, const mxArray *[]) {
    ADD_FAILURE() << "called despite bad arguments";
  };
  mxArray *out[1];
  // A null function, null outputs with one asked for, a negative count and a null input are each
  // refused before the body runs.
  EXPECT_THROW(mexhost::callMex(nullptr, 1, out, 0, nullptr), MexError);
  EXPECT_THROW(mexhost::callMex(mexTrampoline, 1, nullptr, 0, nullptr),
               MexError);
  EXPECT_THROW(mexhost::callMex(mexTrampoline, -1, out, 0, nullptr), MexError);
  const mxArray *in[1] = {nullptr};
  EXPECT_THROW(mexhost::callMex(mexTrampoline, 1, out, 1, in), MexError);
}

} // namespace
