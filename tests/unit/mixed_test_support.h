// A fixture for tests of code that writes the blend-crossover logs: each test
// works in a fresh folder of its own, with the logs closed as at the start of
// a run, the run settings at their load values and the captured host output
// empty.
#ifndef ZORVEX_TESTS_UNIT_MIXED_TEST_SUPPORT_H
#define ZORVEX_TESTS_UNIT_MIXED_TEST_SUPPORT_H

#include "GABlendCrossover.h"
#include "MLIO.h"
#include "MexHost.h"

#include "ga_test_support.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

namespace gatest {

class LogFolderTest : public EngineTest {
protected:
  explicit LogFolderTest(const char *folder) : folder_(folder) {}

  void SetUp() override {
    EngineTest::SetUp();
    MLIO::ResetToLoadDefaults();
    mexhost::clearPrinted();
    const auto *info = ::testing::UnitTest::GetInstance()->current_test_info();
    saved_ = std::filesystem::current_path();
    const std::filesystem::path dir =
        saved_ / folder_ /
        (std::string(info->test_suite_name()) + "." + info->name());
    // Logs left by an earlier run must not stand in for this run's.
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    std::filesystem::current_path(dir);
    closeBlendCrossoverLogs();
  }
  void TearDown() override {
    closeBlendCrossoverLogs();
    std::filesystem::current_path(saved_);
    MLIO::ResetToLoadDefaults();
    mexhost::clearPrinted();
    EngineTest::TearDown();
  }

private:
  const char *folder_;
  std::filesystem::path saved_;
};

} // namespace gatest

#endif
