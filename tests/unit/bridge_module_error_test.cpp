#include "ModuleError.h"

#include "MexHost.h"

#include <gtest/gtest.h>

#include <string>

namespace {

struct Raised {
  std::string identifier;
  std::string text;
};

Raised raised(const char *name, const std::string &text) {
  try {
    raiseModuleError(name, text);
  } catch (const mexhost::MexError &e) {
    return {e.identifier(), e.what()};
  }
  return {"<none>", "<none>"};
}

// The text reaches the host as it is: never read as a format, and with its
// final line break.
TEST(ModuleErrorTest, TheTextArrivesWholeUnderTheModulesIdentifier) {
  const struct {
    const char *name;
    std::string text;
  } cases[] = {
      {zorvexError::kBadSeed, "ControlData.Seed must be a whole number"},
      {zorvexError::kInputCount, "Input must be three\n"},
      {zorvexError::kBadUserData, "100% wrong %s %d %n"},
      {zorvexError::kLogFile, ""},
      {zorvexError::kOutOfMemory, "\n"},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.text);
    const Raised r = raised(c.name, c.text);
    EXPECT_EQ(r.identifier, std::string("zorvex:") + c.name);
    EXPECT_EQ(r.text, c.text);
  }
}

} // namespace
