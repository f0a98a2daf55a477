// Shared fixture pieces for the genome tests: capture of the engine's error
// reports and replay of the random stream.
#ifndef ZORVEX_TESTS_UNIT_GA_TEST_SUPPORT_H
#define ZORVEX_TESTS_UNIT_GA_TEST_SUPPORT_H

#include "core/GAError.h"
#include "core/GARandom.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <iostream>
#include <sstream>
#include <string>
#include <vector>

namespace gatest {

// Redirects error reports into a buffer; restores the reporter and the random
// stream as the test found them.
class EngineTest : public ::testing::Test {
protected:
  void SetUp() override {
    savedRandom_ = randomState();
    randomReset();
    errorReportSwitch(1);
    errorReportStream(reports_);
  }
  void TearDown() override {
    errorReportStream(std::cerr);
    errorReportSwitch(1);
    randomSetState(savedRandom_);
  }

  // Each report written so far, without its location line (file and line
  // numbers follow the sources).
  std::vector<std::string> reports() const {
    std::vector<std::string> result;
    std::istringstream lines(reports_.str());
    std::string line;
    while (std::getline(lines, line)) {
      if (line.rfind("  ", 0) != 0) {
        result.push_back(line + "\n");
        continue;
      }
      if (!isLocation(line) && !result.empty())
        result.back() += line + "\n";
    }
    return result;
  }
  void clearReports() { reports_.str(""); }

  static std::string report(const char *heading, const char *message) {
    return std::string(heading) + ":\n  " + message + "\n";
  }

  // Seeds the stream and returns the next n unit draws, leaving the stream
  // freshly seeded again so that the code under test makes the same draws.
  static std::vector<double> replayUnits(std::uint32_t seed, int n) {
    randomReset();
    randomSeed(seed);
    std::vector<double> draws;
    for (int i = 0; i < n; ++i)
      draws.push_back(randomUnit());
    randomReset();
    randomSeed(seed);
    return draws;
  }
  static std::vector<int> replayBits(std::uint32_t seed, int n) {
    randomReset();
    randomSeed(seed);
    std::vector<int> bits;
    for (int i = 0; i < n; ++i)
      bits.push_back(randomBit());
    randomReset();
    randomSeed(seed);
    return bits;
  }

private:
  // "  <file> : <line>", the last line of every report.
  static bool isLocation(const std::string &line) {
    const auto colon = line.rfind(" : ");
    if (colon == std::string::npos || colon + 3 >= line.size())
      return false;
    return line.find_first_not_of("0123456789", colon + 3) == std::string::npos;
  }

  std::ostringstream reports_;
  GARandomState savedRandom_{};
};

} // namespace gatest

#endif
