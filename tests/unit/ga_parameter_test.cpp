/*
 * Tests GAParameter and the free text-conversion helpers. GAParameter holds a copied full name, an
 * optional short name, a type code and a value. Numeric types keep their value in an 8-byte slot
 * that the helpers below read raw. String values are copied text, and Pointer values are the
 * caller's address. The text tests pin exactly where isNumeric, gaTextToInt, gaTextToDouble and
 * gaToFloat accept, stop, clamp or round. Each test builds its own parameters, so no state is
 * shared between tests.
 */
#include "core/GAParameter.h"
#include "core/GAParameterList.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <climits>
#include <cmath>
#include <cstring>
#include <limits>
#include <string>

namespace {

// The 8 value bytes a parameter holds.
std::string slotBytes(const GAParameter &p) {
  // Always reads 8 bytes at valueAddress, so use it only on the numeric types; for String and
  // Pointer the address can be null or point at fewer bytes.
  return std::string(static_cast<const char *>(p.valueAddress()), 8);
}

template <typename T> T valueOf(const GAParameter &p) {
  T value{};
  // memcpy instead of dereferencing a cast pointer makes no assumption about how the slot is
  // aligned.
  std::memcpy(&value, p.valueAddress(), sizeof value);
  return value;
}

TEST(GAParameterTest, TypeCodes) {
  // Pins every enumerator to its integer, so reordering or inserting a type fails here first.
  EXPECT_EQ(static_cast<int>(GAParameterType::Boolean), 0);
  EXPECT_EQ(static_cast<int>(GAParameterType::Char), 1);
  EXPECT_EQ(static_cast<int>(GAParameterType::String), 2);
  EXPECT_EQ(static_cast<int>(GAParameterType::Int), 3);
  EXPECT_EQ(static_cast<int>(GAParameterType::Float), 4);
  EXPECT_EQ(static_cast<int>(GAParameterType::Double), 5);
  EXPECT_EQ(static_cast<int>(GAParameterType::Pointer), 6);
}

TEST(GAParameterTest, NamesAreCopiedAndNullStaysNull) {
  char full[] = "population_size";
  const int value = 30;
  GAParameter p(full, nullptr, GAParameterType::Int, &value);
  // Overwriting the caller's buffer after construction shows the full name was copied; a null
  // short name stays null rather than becoming an empty string.
  full[0] = 'X';
  EXPECT_STREQ(p.fullName(), "population_size");
  EXPECT_EQ(p.shortName(), nullptr);
  EXPECT_EQ(p.type(), GAParameterType::Int);

  // An empty full name is still copied to a non-null empty string, unlike a String value, where
  // empty text becomes null.
  GAParameter empty("", nullptr, GAParameterType::Int, &value);
  ASSERT_NE(empty.fullName(), nullptr);
  EXPECT_STREQ(empty.fullName(), "");
}

// Each type takes exactly its own number of bytes from the source; the rest
// of the value stays cleared.
TEST(GAParameterTest, ValueTakesTheBytesOfItsType) {
  const struct {
    GAParameterType type;
    std::size_t taken;
  } cases[] = {
      {GAParameterType::Boolean, 4}, {GAParameterType::Char, 1},
      {GAParameterType::Int, 4},     {GAParameterType::Float, 4},
      {GAParameterType::Double, 8},
  };
  // Every source byte is 0xAB, so the slot shows how many were taken: Char leaves one 0xAB and
  // seven zeros, Boolean, Int and Float four of each, Double all eight.
  const std::string source(8, '\xAB');
  for (const auto &c : cases) {
    GAParameter p("name", "n", c.type, source.data());
    const std::string expected =
        std::string(c.taken, '\xAB') + std::string(8 - c.taken, '\0');
    EXPECT_EQ(slotBytes(p), expected) << static_cast<int>(c.type);

    const std::string other(8, '\x11');
    // setValue copies the same byte count as the constructor, and the bytes past it stay zero
    // rather than picking up the new source's 0x11s.
    p.setValue(other.data());
    EXPECT_EQ(slotBytes(p),
              std::string(c.taken, '\x11') + std::string(8 - c.taken, '\0'))
        << static_cast<int>(c.type);
  }
}

TEST(GAParameterTest, NullInitialValueLeavesTheValueCleared) {
  const std::string sevens(8, '\x07');
  for (auto type :
       {GAParameterType::Boolean, GAParameterType::Char, GAParameterType::Int,
        GAParameterType::Float, GAParameterType::Double}) {
    // With no initial value, every numeric type starts as eight zero bytes.
    GAParameter p("name", "n", type, nullptr);
    EXPECT_EQ(slotBytes(p), std::string(8, '\0'));
    p.setValue(sevens.data());
    const std::string held = slotBytes(p);
    // For numeric types, a null source leaves the previous value untouched, which is why the slot
    // is compared with the bytes held just before.
    p.setValue(nullptr);
    EXPECT_EQ(slotBytes(p), held) << static_cast<int>(type);
  }
  // String and Pointer have no slot of their own: a null value gives a null valueAddress.
  EXPECT_EQ(
      GAParameter("s", "s", GAParameterType::String, nullptr).valueAddress(),
      nullptr);
  EXPECT_EQ(
      GAParameter("p", "p", GAParameterType::Pointer, nullptr).valueAddress(),
      nullptr);
}

TEST(GAParameterTest, StringHoldsItsOwnCopyAndEmptyTextAsNull) {
  char text[] = "generations.dat";
  // The value address differs from the caller's array, and the edit to it does not show, so the
  // text is a private copy.
  GAParameter p("score_filename", "sfile", GAParameterType::String, text);
  text[0] = 'X';
  ASSERT_NE(p.valueAddress(), nullptr);
  EXPECT_NE(p.valueAddress(), static_cast<const void *>(text));
  EXPECT_STREQ(static_cast<const char *>(p.valueAddress()), "generations.dat");

  p.setValue("other.dat");
  EXPECT_STREQ(static_cast<const char *>(p.valueAddress()), "other.dat");
  // Empty text releases the value to null, exactly as a null source does, so readers must check
  // for null before using it as a C string.
  p.setValue("");
  EXPECT_EQ(p.valueAddress(), nullptr);
  p.setValue("back.dat");
  p.setValue(nullptr);
  EXPECT_EQ(p.valueAddress(), nullptr);
}

TEST(GAParameterTest, PointerIsKeptNotCopied) {
  int target = 5;
  GAParameter p("data", "d", GAParameterType::Pointer, &target);
  // The stored address is the target itself, so the parameter reflects the target and does not own
  // it.
  EXPECT_EQ(p.valueAddress(), static_cast<const void *>(&target));
}

// A GA re-applies each parameter with the parameter's own value address.
TEST(GAParameterTest, SettingFromItsOwnValueKeepsTheValue) {
  GAParameter text("sfile", "s", GAParameterType::String, "generations.dat");
  // Source and destination are the same buffer here, so the text must still read correctly after
  // setValue has replaced its own copy.
  text.setValue(text.valueAddress());
  EXPECT_STREQ(static_cast<const char *>(text.valueAddress()),
               "generations.dat");

  const double pi = 3.25;
  GAParameter number("x", "x", GAParameterType::Double, &pi);
  number.setValue(number.valueAddress());
  EXPECT_EQ(valueOf<double>(number), 3.25);
}

TEST(GAParameterTest, CopyDuplicatesStringsAndSharesPointers) {
  int target = 1;
  const GAParameter text("score_filename", nullptr, GAParameterType::String,
                         "generations.dat");
  const GAParameter pointer("data", "d", GAParameterType::Pointer, &target);

  // Copy construction gives fresh buffers for the name and the text (different addresses), keeps
  // the null short name null and keeps the type.
  const GAParameter textCopy(text);
  EXPECT_STREQ(textCopy.fullName(), "score_filename");
  EXPECT_NE(textCopy.fullName(), text.fullName());
  EXPECT_EQ(textCopy.shortName(), nullptr);
  EXPECT_EQ(textCopy.type(), GAParameterType::String);
  EXPECT_NE(textCopy.valueAddress(), text.valueAddress());
  EXPECT_STREQ(static_cast<const char *>(textCopy.valueAddress()),
               "generations.dat");

  // A copied Pointer parameter holds the same target address, not a copy of the target.
  EXPECT_EQ(GAParameter(pointer).valueAddress(), &target);

  const float half = 0.5f;
  GAParameter assigned("pmut", "pm", GAParameterType::Float, &half);
  // Assigning across types replaces everything: name, short name (now null), type and value, and
  // drops the old float.
  assigned = text;
  EXPECT_STREQ(assigned.fullName(), "score_filename");
  EXPECT_EQ(assigned.shortName(), nullptr);
  EXPECT_EQ(assigned.type(), GAParameterType::String);
  EXPECT_STREQ(static_cast<const char *>(assigned.valueAddress()),
               "generations.dat");

  // A text left over from before must not survive an assignment.
  GAParameter emptied("s", "s", GAParameterType::String, "old");
  // The source's value is null because its text was empty, and the target must end up null too,
  // not keep "old".
  emptied = GAParameter("s", "s", GAParameterType::String, "");
  EXPECT_EQ(emptied.valueAddress(), nullptr);
}

TEST(GAParameterTextTest, IsNumeric) {
  const struct {
    const char *text;
    bool numeric;
  } cases[] = {
      {"123", true},  {"1.5", true},  {"", true},     {".", true},
      {"1..2", true}, {"-1", false},  {"1e5", false}, {" 1", false},
      {"abc", false}, {"12a", false}, {"+3", false},
  };
  // Only digits and dots pass, with any number of dots ("1..2", "."); a sign, exponent, space or
  // letter fails, while empty text and null both count as numeric.
  for (const auto &c : cases)
    EXPECT_EQ(isNumeric(c.text), c.numeric) << '"' << c.text << '"';
  EXPECT_TRUE(isNumeric(nullptr));
}

TEST(GAParameterTextTest, IntegerConversion) {
  const struct {
    const char *text;
    int value;
  } cases[] = {
      {"42", 42},
      {"  -17xyz", -17},
      {"+8", 8},
      {"\t\n\v\f\r 5", 5},
      {"1.5", 1},
      {"true", 0},
      {"", 0},
      {"-", 0},
      {"- 5", 0},
      {"0x10", 0},
      {"007", 7},
      {"2147483647", INT_MAX},
      {"2147483648", INT_MAX},
      {"99999999999999999999999", INT_MAX},
      {"-2147483648", INT_MIN},
      {"-99999999999999999999999", INT_MIN},
  };
  // Skips leading whitespace, takes one optional sign and then decimal digits, stopping at the
  // first other character ("1.5" gives 1, "0x10" gives 0). No digit after the sign gives 0 ("-
  // 5"), and overflow clamps to INT_MAX or INT_MIN.
  for (const auto &c : cases)
    EXPECT_EQ(gaTextToInt(c.text), c.value) << '"' << c.text << '"';
  EXPECT_EQ(gaTextToInt(nullptr), 0);
}

TEST(GAParameterTextTest, FloatingConversion) {
  const double inf = std::numeric_limits<double>::infinity();
  const struct {
    const char *text;
    double value;
  } cases[] = {
      {"0.05", 0.05},
      {" -1.5e3abc", -1500.0},
      {"+3", 3.0},
      {".5", 0.5},
      {"5.", 5.0},
      {"2E-2", 0.02},
      {"1e", 1.0},
      {"1e+", 1.0},
      {"7e2.5", 700.0},
      {"1.2.3", 1.2},
      {".", 0.0},
      {"e5", 0.0},
      {"-", 0.0},
      {"", 0.0},
      {"inf", 0.0},
      {"nan", 0.0},
      {"0x1p3", 0.0},
      {"1e400", inf},
      {"-1e400", -inf},
      {"1e-400", 0.0},
      {"0.1000000000000000055511151231257827", 0.1},
  };
  // Accepts a decimal with optional fraction and exponent. An exponent without digits is dropped
  // ("1e+" gives 1), and parsing stops at a second dot ("1.2.3" gives 1.2). inf, nan and hex give
  // 0. Overflow gives plus or minus infinity, underflow 0, and the long 0.1 case needs correct
  // rounding to the nearest double.
  for (const auto &c : cases)
    EXPECT_EQ(gaTextToDouble(c.text), c.value) << '"' << c.text << '"';
  EXPECT_EQ(gaTextToDouble(nullptr), 0.0);
}

TEST(GAParameterTextTest, SinglePrecisionRounding) {
  const float inf = std::numeric_limits<float>::infinity();
  EXPECT_EQ(gaToFloat(0.05), 0.05f);
  EXPECT_EQ(gaToFloat(FLT_MAX), FLT_MAX);
  // The float step at FLT_MAX is 2^104, so adding 2^102 stays below the half-way point 2^103 and
  // rounds back to FLT_MAX instead of overflowing.
  EXPECT_EQ(gaToFloat(static_cast<double>(FLT_MAX) + 0x1p102), FLT_MAX);
  // Only values past that half-way point, such as 1e300, become infinity; infinity and NaN pass
  // through unchanged.
  EXPECT_EQ(gaToFloat(1e300), inf);
  EXPECT_EQ(gaToFloat(-1e300), -inf);
  EXPECT_EQ(gaToFloat(std::numeric_limits<double>::infinity()), inf);
  EXPECT_TRUE(std::isnan(gaToFloat(std::nan(""))));
}

} // namespace
