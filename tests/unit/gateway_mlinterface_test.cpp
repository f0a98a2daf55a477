/*
 * Tests MLInterface, a reader bound by setArg to one MATLAB structure whose ReadDouble, ReadArray
 * and ReadString fetch a named field and print a message when it is missing or of the wrong kind.
 * Failures come back as special return values (negative numbers or a null pointer); only PrintArg
 * on a non-structure throws. Passing true to setArg makes the reader deep-copy the structure, hand
 * the copy out through GetCopy and send later reads to it. The printed text depends on the MLIO
 * trace level, so each test sets that level explicitly.
 */
#include "MLIO.h"
#include "MLInterface.h"
#include "MexHost.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using mexhost::ArrayHandle;

// A structure with one field of each kind the readers meet, bound to a
// reader, with the trace level and the captured output reset.
class MLInterfaceTest : public ::testing::Test {
protected:
  void SetUp() override {
    // PrintTrace(0) then holds for the test unless the test changes it, which keeps level-3 lines
    // out of the checks.
    MLIO::ResetToLoadDefaults();
    MLIO::PrintTrace(0);
    structure_.reset(mexhost::makeStruct({
        {"scalar", mexhost::makeScalar(2.5)},
        {"row", mexhost::makeRow({1.0, 2.0, 3.0})},
        {"square", mexhost::makeMatrix(2, 2, {1.0, 2.0, 3.0, 4.0})},
        {"text", mexhost::makeString("Int")},
        {"flag", mxCreateLogicalMatrix(1, 1)},
    }));
    // Given one argument, setArg binds without a copy, so reads see structure_ itself.
    reader_.setArg(structure_.get());
    // Cleared so each test sees only what its own reads print.
    mexhost::clearPrinted();
  }
  void TearDown() override { MLIO::ResetToLoadDefaults(); }

  std::string printed() const { return mexhost::printed(); }

  ArrayHandle structure_;
  MLInterface reader_;
};

TEST_F(MLInterfaceTest, ReadDoubleFailureValuesAndMessages) {
  struct Case {
    const char *name;
    double value;
    const char *message;
  };
  // Each failure kind has its own value: -9999 for a missing field, -9998 for text or a logical,
  // -9997 for a non-scalar, whose 1-by-3 size is reported as (3,1); a readable scalar prints
  // nothing at level 0.
  const Case cases[] = {
      {"missing", -9999.0,
       "Un clone ? False\nArgument missing does not exist in structure \n"},
      {"text", -9998.0, "Argument text is not a double\n"},
      {"flag", -9998.0, "Argument flag is not a double\n"},
      {"row", -9997.0, "Argument row is an array(3,1) not a scalar\n"},
      {"scalar", 2.5, ""},
  };
  for (const Case &c : cases) {
    mexhost::clearPrinted();
    EXPECT_EQ(reader_.ReadDouble(c.name), c.value) << c.name;
    EXPECT_EQ(printed(), c.message) << c.name;
  }
}

TEST_F(MLInterfaceTest, ReadDoubleValueLineAtLevelThree) {
  // At level 3 a successful read also prints its value with six decimals.
  MLIO::PrintTrace(3);
  EXPECT_EQ(reader_.ReadDouble("scalar"), 2.5);
  EXPECT_EQ(printed(), "////////////////  Argument scalar is a double and "
                       "Value=2.500000  ////////////////\n");
}

TEST_F(MLInterfaceTest, ReadArrayGivesStorageAndCounts) {
  int rows = -1;
  int columns = -1;
  // The three-argument form writes the dimensions through the references.
  const double *data = reader_.ReadArray("square", rows, columns);
  ASSERT_NE(data, nullptr);
  EXPECT_EQ(rows, 2);
  EXPECT_EQ(columns, 2);
  // The pointer is the field's own storage, so writes through it change the structure.
  EXPECT_EQ(data, mxGetPr(mxGetField(structure_.get(), 0, "square")));
  EXPECT_EQ(printed(), "");
}

TEST_F(MLInterfaceTest, ReadArrayFailuresLeaveCountsAtZero) {
  int rows = 7;
  int columns = 7;
  // rows and columns start at 7 to show that a failure overwrites them with 0.
  EXPECT_EQ(reader_.ReadArray("missing", rows, columns), nullptr);
  EXPECT_EQ(rows, 0);
  EXPECT_EQ(columns, 0);
  // The missing-field message is worded differently from ReadDouble's.
  EXPECT_EQ(
      printed(),
      "C'est un clone ? 0\nArgument missing does not exist in structure \n");
  mexhost::clearPrinted();
  rows = columns = 7;
  EXPECT_EQ(reader_.ReadArray("text", rows, columns), nullptr);
  EXPECT_EQ(rows + columns, 0);
  EXPECT_EQ(printed(), "Argument text is not a double\n");
}

TEST_F(MLInterfaceTest, ReadArrayListingAtLevelThree) {
  MLIO::PrintTrace(3);
  // At level 3 the name-only form lists the entries in storage order, two to a line for this
  // 2-by-2 field.
  reader_.ReadArray("square");
  EXPECT_EQ(printed(), "////////////////  Argument square is a array  "
                       "////////////////\n"
                       " [0]=1.000000 [1]=2.000000\n"
                       " [2]=3.000000 [3]=4.000000\n");
}

TEST_F(MLInterfaceTest, ReadStringCases) {
  char *text = reader_.ReadString("text");
  ASSERT_NE(text, nullptr);
  EXPECT_STREQ(text, "Int");
  EXPECT_EQ(printed(), "");

  mexhost::clearPrinted();
  EXPECT_EQ(reader_.ReadString("missing"), nullptr);
  // Missing-field lines carry a ----> prefix here.
  EXPECT_EQ(printed(), "----> C'est un clone ? 0\n----> Argument missing does "
                       "not exist in structure \n");

  mexhost::clearPrinted();
  // A numeric field gives a null pointer.
  EXPECT_EQ(reader_.ReadString("scalar"), nullptr);
  EXPECT_EQ(printed(), "Argument scalar is not a string\n");

  // A logical is not text: reported unreadable, with an empty text.
  mexhost::clearPrinted();
  text = reader_.ReadString("flag");
  ASSERT_NE(text, nullptr);
  EXPECT_STREQ(text, "");
  EXPECT_EQ(printed(), "String variable flag unreadable\n");
}

TEST_F(MLInterfaceTest, ReadStringTraceLines) {
  // Level 3 adds an announcement line before the read and a value line after it.
  MLIO::PrintTrace(3);
  reader_.ReadString("text");
  EXPECT_EQ(printed(),
            "---->  **** *MLInterface::ReadString : String variable = text "
            "****\n"
            "////////////////  Argument text is a string and Value = 'Int'  "
            "////////////////\n");
  // At level 2 the value line still follows a failed read and shows the null text as '(null)'.
  MLIO::PrintTrace(2);
  mexhost::clearPrinted();
  reader_.ReadString("scalar");
  EXPECT_EQ(printed(), "Argument scalar is not a string\n"
                       "////////////////  Argument scalar is a string and "
                       "Value = '(null)'  ////////////////\n");
}

TEST_F(MLInterfaceTest, PrintArgLayout) {
  // Prints the dimension count and the field count, then each field in order: scalars with six
  // decimals, arrays as name(rows,columns) followed by their values, text as it is; the logical
  // field prints the unreadable line and an empty value.
  reader_.PrintArg();
  EXPECT_EQ(printed(), "# of dimensions = 2\n"
                       "# of fields = 5\n"
                       "scalar = 2.500000\n"
                       "row(1,3)\n = 1.000000 2.000000 3.000000\n"
                       "square(2,2)\n = 1.000000 2.000000 3.000000 4.000000\n"
                       "text = Int\n"
                       "String variable flag unreadable\n"
                       "flag = \n");
}

TEST_F(MLInterfaceTest, PrintArgRefusesANonStructure) {
  ArrayHandle number(mexhost::makeScalar(1.0));
  MLInterface reader;
  // With a copy requested, a non-structure gives no copy and IsClone stays false.
  reader.setArg(number.get(), true);
  EXPECT_EQ(reader.GetCopy(), nullptr);
  EXPECT_FALSE(reader.IsClone());
  try {
    // PrintArg throws MexError for a non-structure.
    reader.PrintArg();
    FAIL() << "PrintArg accepted a number";
  } catch (const mexhost::MexError &e) {
    EXPECT_STREQ(e.what(), "Not a structure");
  }
}

TEST(MLInterfaceCopyTest, CopyKeepsEveryFieldAndReadsGoToIt) {
  MLIO::PrintTrace(0);
  // Fields of many classes, including a cell array and a nested structure, show that the copy
  // reaches all of them.
  mxArray *cell = mxCreateCellMatrix(1, 2);
  mxSetCell(cell, 0, mexhost::makeScalar(1.0));
  mxSetCell(cell, 1, mexhost::makeString("x"));
  mxArray *ints = mxCreateNumericMatrix(1, 2, mxINT8_CLASS, mxREAL);
  static_cast<signed char *>(mxGetData(ints))[1] = -3;
  ArrayHandle source(mexhost::makeStruct({
      {"inXval", mexhost::makeRow({0.5, 3.0})},
      {"name", mexhost::makeString("two words")},
      {"flag", mxCreateLogicalMatrix(2, 1)},
      {"ints", ints},
      {"cells", cell},
      {"nested", mexhost::makeStruct({{"a", mexhost::makeScalar(1.0)}})},
  }));
  const std::size_t before = mexhost::liveArrays();
  mexhost::clearPrinted();

  MLInterface reader;
  reader.setArg(source.get(), true);
  // The ArrayHandle takes the copy so it is destroyed with the test.
  ArrayHandle copy(reader.GetCopy());
  ASSERT_NE(copy.get(), nullptr);
  EXPECT_TRUE(reader.IsClone());
  EXPECT_TRUE(mexhost::equalArrays(copy.get(), source.get()));
  // A doubled live count means every array of the source, nested ones included, got its own copy.
  EXPECT_EQ(mexhost::liveArrays(), 2 * before);
  // Only double fields print a size line, with columns first (2, 1 for the 1-by-2 row); every
  // other field prints the string line, with empty text unless it holds a string.
  EXPECT_EQ(mexhost::printed(), "setArg\nsetArg on clone\n"
                                "setArg on copie inXval\n"
                                "SetArgs c'est un tableau de 2, 1\n"
                                "setArg on copie name\n"
                                "setArg c'est une string : two words:\n"
                                "setArg on copie flag\n"
                                "setArg c'est une string : :\n"
                                "setArg on copie ints\n"
                                "setArg c'est une string : :\n"
                                "setArg on copie cells\n"
                                "setArg c'est une string : :\n"
                                "setArg on copie nested\n"
                                "setArg c'est une string : :\n");

  double *values = reader.ReadArray("inXval");
  // After a copying setArg, reads return the copy's storage, so the write shows in copy and not in
  // source.
  values[0] = 9.0;
  EXPECT_EQ(mxGetPr(mxGetField(copy.get(), 0, "inXval"))[0], 9.0);
  EXPECT_EQ(mxGetPr(mxGetField(source.get(), 0, "inXval"))[0], 0.5);
  // With no fixture, the defaults are restored by hand.
  MLIO::ResetToLoadDefaults();
}

// A complex double is a double field: its size line is printed like any
// other, and its imaginary part comes back in the copy.
TEST(MLInterfaceCopyTest, ComplexDoubleIsAnnouncedAndKeptWhole) {
  MLIO::PrintTrace(0);
  // A 2-by-3 field, announced as 3, 2.
  mxArray *z = mxCreateDoubleMatrix(2, 3, mxCOMPLEX);
  for (int i = 0; i < 6; ++i) {
    mxGetPr(z)[i] = i + 1.0;
    mxGetPi(z)[i] = -(i + 1.0);
  }
  ArrayHandle source(mexhost::makeStruct({{"z", z}}));
  mexhost::clearPrinted();

  MLInterface reader;
  reader.setArg(source.get(), true);
  ArrayHandle copy(reader.GetCopy());

  EXPECT_EQ(mexhost::printed(), "setArg\nsetArg on clone\n"
                                "setArg on copie z\n"
                                "SetArgs c'est un tableau de 3, 2\n");
  const mxArray *copied = mxGetField(copy.get(), 0, "z");
  ASSERT_NE(copied, nullptr);
  EXPECT_TRUE(mxIsComplex(copied));
  EXPECT_TRUE(mexhost::equalArrays(copied, z));
  MLIO::ResetToLoadDefaults();
}

TEST(MLInterfaceCopyTest, EmptyStructureArrayIsCopiedWithoutElements) {
  const char *names[] = {"a"};
  const mwSize dims[] = {0, 0};
  // A 0-by-0 structure array with one field name.
  ArrayHandle source(mxCreateStructArray(2, dims, 1, names));
  MLInterface reader;
  reader.setArg(source.get(), true);
  ArrayHandle copy(reader.GetCopy());
  ASSERT_NE(copy.get(), nullptr);
  EXPECT_EQ(mxGetNumberOfElements(copy.get()), 0u);
  mexhost::clearPrinted();
  // With no element, the field can't be read, so the missing-field value -9999 comes back.
  EXPECT_EQ(reader.ReadDouble("a"), -9999.0);
}

} // namespace
