/*
 * Tests checkSettingsLimits and the two limit checks behind it. The count settings (population
 * size, number of best, generations to convergence) must be at most 1000000, and the mutation
 * probability at most 1000, with each bound included. verdictOn reads a settings text over the
 * engine's registered defaults and turns any host error into its message, so one table of cases
 * covers both passing and failing values.
 */
#include "RunLimits.h"

#include "MexHost.h"
#include "algorithm/GABaseGA.h"
#include "core/GAParameterList.h"

#include <gtest/gtest.h>

#include <limits>
#include <sstream>
#include <string>

namespace {

// What checkSettingsLimits makes of the engine defaults overwritten by a
// settings text: "" when the call goes on, else the host error's text.
std::string verdictOn(const std::string &settingsText) {
  // Defaults are registered first, so only the names the text mentions change and every case
  // starts from the same values.
  GAParameterList settings;
  GABaseGA::registerDefaultParameters(settings);
  std::istringstream in(settingsText);
  settings.read(in);
  try {
    checkSettingsLimits(settings);
  } catch (const mexhost::MexError &e) {
    return e.what();
  }
  return "";
}

TEST(RunLimitsTest, SettingsBeyondALimitEndTheCallNamingTheValue) {
  struct Case {
    const char *settings;
    const char *error;
  };
  // Only the upper bound is checked, so -3, 0 and -inf pass. The error shows the value as it was
  // read, with 1e999 overflowing to inf.
  const Case cases[] = {
      {"popsize 1000000\nnbest 1000000\nnconv 1000000\n", ""},
      {"popsize 1000001\n",
       "settings.txt: population_size must be at most 1000000 (read 1000001)"},
      {"nbest 2000000000\n",
       "settings.txt: number_of_best must be at most 1000000 (read "
       "2000000000)"},
      {"nconv 1000001\n", "settings.txt: generations_to_convergence must be "
                          "at most 1000000 (read 1000001)"},
      {"popsize -3\nnbest 0\n", ""},
      {"pmut 2\n", ""},
      {"pmut 1000\n", ""},
      {"pmut 1000.001\n", "settings.txt: mutation_probability must be at "
                          "most 1000 (read 1000.001)"},
      {"pmut 1e30\n",
       "settings.txt: mutation_probability must be at most 1000 (read 1e+30)"},
      {"pmut 1e999\n",
       "settings.txt: mutation_probability must be at most 1000 (read inf)"},
      {"pmut -1e999\n", ""},
      // The crossover probability is only kept and reported: any value will
      // do.
      {"pcross 1e999\n", ""},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.settings);
    EXPECT_EQ(verdictOn(c.settings), c.error);
  }
}

TEST(RunLimitsTest, LimitsIncludeTheirBoundAndLetANaNThrough) {
  const double nan = std::numeric_limits<double>::quiet_NaN();
  const double inf = std::numeric_limits<double>::infinity();
  EXPECT_FALSE(isBeyondCountLimit(1000000.0));
  // 1000000.5 counts as beyond the limit, so the check compares the double itself rather than a
  // rounded count.
  EXPECT_TRUE(isBeyondCountLimit(1000000.5));
  EXPECT_TRUE(isBeyondCountLimit(inf));
  EXPECT_FALSE(isBeyondCountLimit(nan));
  EXPECT_FALSE(isBeyondMutationProbabilityLimit(1000.0));
  EXPECT_TRUE(isBeyondMutationProbabilityLimit(1000.0000001));
  EXPECT_TRUE(isBeyondMutationProbabilityLimit(inf));
  EXPECT_FALSE(isBeyondMutationProbabilityLimit(nan));
  EXPECT_FALSE(isBeyondMutationProbabilityLimit(-inf));
}

} // namespace
