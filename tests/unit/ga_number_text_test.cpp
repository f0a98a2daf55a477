/*
 * Checks that streaming plainNumber(value) writes the same characters as inserting the double
 * directly into the same stream. streamed and plain differ only in that last insertion, and each
 * first applies a setUp to a fresh ostringstream, so any format flag or locale affects both alike.
 * The first test compares random bit patterns and listed edge values under default settings. The
 * second repeats a few values under each of several non-default settings.
 */
#include "core/GANumberText.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <functional>
#include <iomanip>
#include <limits>
#include <locale>
#include <random>
#include <sstream>
#include <string>

namespace {

std::string streamed(double value,
                     const std::function<void(std::ostream &)> &setUp) {
  std::ostringstream os;
  setUp(os);
  os << value;
  return os.str();
}

std::string plain(double value,
                  const std::function<void(std::ostream &)> &setUp) {
  std::ostringstream os;
  setUp(os);
  os << plainNumber(value);
  return os.str();
}

void defaults(std::ostream &) {}

// A decimal comma: the stream's locale must be honoured.
struct CommaPoint : std::numpunct<char> {
  char do_decimal_point() const override { return ','; }
};

// The logs are read back and compared byte for byte: every float and double
// bit pattern (NaNs with their signs, infinities, zeros, denormals) must
// come out as the stream writes it.
TEST(NumberTextTest, WritesWhatTheStreamWritesForEveryBitPattern) {
  // A fixed seed repeats the same patterns on every run. Even iterations reinterpret the low 32
  // bits as a float, and odd iterations use all 64 bits as a double.
  std::mt19937_64 random(2026);
  for (int i = 0; i < 200000; ++i) {
    const std::uint64_t bits = random();
    double value = 0.0;
    if (i % 2 == 0) {
      float f = 0.0f;
      const auto low = static_cast<std::uint32_t>(bits);
      std::memcpy(&f, &low, sizeof f);
      // Widening float to double is exact, so the compared text is that of the float's own value.
      value = f;
    } else {
      std::memcpy(&value, &bits, sizeof value);
    }
    ASSERT_EQ(plain(value, defaults), streamed(value, defaults)) << i;
  }
  const double specials[] = {0.0,
                             -0.0,
                             1.0,
                             0.1f,
                             123456.5,
                             1234567.0,
                             1e-5,
                             0.0001,
                             std::numeric_limits<double>::infinity(),
                             -std::numeric_limits<double>::infinity(),
                             std::numeric_limits<double>::quiet_NaN(),
                             -std::numeric_limits<double>::quiet_NaN(),
                             std::numeric_limits<double>::denorm_min(),
                             std::numeric_limits<float>::max(),
                             std::numeric_limits<double>::max()};
  for (const double value : specials)
    EXPECT_EQ(plain(value, defaults), streamed(value, defaults)) << value;
}

TEST(NumberTextTest, AStreamSetOtherwiseIsObeyed) {
  const std::function<void(std::ostream &)> setUps[] = {
      [](std::ostream &os) { os.precision(17); },
      [](std::ostream &os) { os << std::fixed; },
      [](std::ostream &os) { os << std::scientific << std::setprecision(3); },
      [](std::ostream &os) { os << std::showpos; },
      [](std::ostream &os) { os << std::uppercase; },
      [](std::ostream &os) { os << std::setw(12) << std::left; },
      [](std::ostream &os) {
        // The locale takes ownership of the new facet and deletes it when the last locale using it
        // is destroyed.
        os.imbue(std::locale(std::locale::classic(), new CommaPoint));
      },
  };
  for (const auto &setUp : setUps)
    for (const double value : {0.5, -1234.5678, 1e-7, 3e21})
      EXPECT_EQ(plain(value, setUp), streamed(value, setUp)) << value;
}

} // namespace
