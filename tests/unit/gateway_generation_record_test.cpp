/*
 * Drives GenerationRecord directly: start() with a set of StopSettings, expect() with a generation
 * count, then add() once per generation with its index, best, mean and violation. add() returns
 * true once a stop rule fires, and exitflag() tells which rule it was. The tests cover the stall,
 * tolerance, fitness and time rules on a fixed table, generations recorded once each, no stop on
 * the generation given to expect(), and the struct toStruct() builds.
 */
#include "GenerationRecord.h"
#include "MexHost.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace {

// One table row: best and violation for each generation, and the exit flag expected after the
// last.
struct RuleCase {
  std::vector<double> best;
  std::vector<double> violation;
  int exitflag;
};

// The rules as the front end's own stop rule has them, on the same table:
// the module applies them when the front end does not watch the
// generations itself, and both must stop the same searches.
TEST(GenerationRecordTest, RulesHoldAsTheFrontEndsOwn) {
  // Two stall generations, tolerance 0.01 and fitness limit 1 apply to every row.
  StopSettings stop;
  stop.maxStallGenerations = 2;
  stop.functionTolerance = 0.01;
  stop.fitnessLimit = 1;
  const double nan = std::nan("");
  // Rows {2, 2, 0.5} with a final violation of 0 stop on the fitness limit, while {0, 0, 0} with
  // violation 0.5 never qualifies and stalls instead.
  const std::vector<RuleCase> cases = {
      {{5, 5, 5}, {0, 0, 0}, GenerationRecord::kStalled},
      {{5, 5, 5}, {3, 2, 1}, GenerationRecord::kGoingOn},
      {{5, 5, 5}, {1, 1, 1}, GenerationRecord::kStalled},
      {{5, 5, 5}, {1, 0.999, 0.998}, GenerationRecord::kStalled},
      {{5, 5, 5}, {1, 1, 0}, GenerationRecord::kGoingOn},
      {{5, 9, 9}, {0.5, 0, 0}, GenerationRecord::kGoingOn},
      {{9, 9, 2}, {0.5, 0.5, 0}, GenerationRecord::kGoingOn},
      {{0, 0, 0}, {0.5, 0.5, 0.5}, GenerationRecord::kStalled},
      {{2, 2, 0.5}, {0.5, 0.5, 0}, GenerationRecord::kFitnessLimit},
      {{5, 5, 5}, {nan, nan, nan}, GenerationRecord::kStalled},
      {{5, 5, 5}, {nan, nan, 1}, GenerationRecord::kGoingOn},
      {{5, 5, 5}, {1, 1, nan}, GenerationRecord::kStalled},
      {{5, 4, 3}, {0, 0, 0}, GenerationRecord::kGoingOn},
      {{5, 5, 4.99}, {0, 0, 0}, GenerationRecord::kStalled},
  };
  for (std::size_t k = 0; k < cases.size(); ++k) {
    const RuleCase &c = cases[k];
    // A fresh record for each row, so no state carries between rows.
    GenerationRecord record;
    record.start(stop);
    record.expect(100);
    bool stopped = false;
    for (std::size_t g = 0; g < c.best.size(); ++g) {
      // A stop may come only on the row's last generation.
      ASSERT_FALSE(stopped) << "case " << k;
      stopped = record.add(static_cast<int>(g), c.best[g], 0.0, c.violation[g]);
    }
    EXPECT_EQ(record.exitflag(), c.exitflag) << "case " << k;
    EXPECT_EQ(stopped, c.exitflag != GenerationRecord::kGoingOn)
        << "case " << k;
  }
}

// The final report after a stop repeats the last generation, which is
// recorded once; the last generation of the run is recorded and stops
// nothing, as the run ends there anyway; without rules nothing stops.
TEST(GenerationRecordTest, RecordsEachGenerationOnce) {
  StopSettings stop;
  stop.fitnessLimit = 1;
  GenerationRecord record;
  record.start(stop);
  record.expect(3);
  EXPECT_FALSE(record.add(0, 4, 6, 0));
  // Generation 0 again, as in the final report after a stop; it is counted once, so the size ends
  // at 3.
  EXPECT_FALSE(record.add(0, 4, 6, 0));
  EXPECT_FALSE(record.add(1, 3, 5, 0));
  // Generation 3 equals the count given to expect(3): best 0.5 is under the limit of 1, yet
  // nothing stops.
  EXPECT_FALSE(record.add(3, 0.5, 2, 0));
  EXPECT_EQ(record.size(), 3u);
  EXPECT_EQ(record.exitflag(), GenerationRecord::kGoingOn);

  // start() again with default settings: no rules, so 500 identical generations never stop.
  record.start(StopSettings());
  record.expect(1000);
  for (int g = 0; g < 500; ++g)
    ASSERT_FALSE(record.add(g, 7, 7, 0));
}

TEST(GenerationRecordTest, TimeLimitCountsFromTheStart) {
  StopSettings stop;
  // A limit of 0; the busy wait below makes sure some time has passed before the first add.
  stop.maxTime = 0;
  GenerationRecord record;
  record.start(stop);
  record.expect(10);
  const auto until =
      std::chrono::steady_clock::now() + std::chrono::milliseconds(2);
  while (std::chrono::steady_clock::now() < until) {
  }
  EXPECT_TRUE(record.add(0, 1, 1, 0));
  EXPECT_EQ(record.exitflag(), GenerationRecord::kTimeLimit);
}

TEST(GenerationRecordTest, StructureHoldsColumnsAndExitFlag) {
  StopSettings stop;
  // A stall of one generation: the second identical best stops the record with kStalled.
  stop.maxStallGenerations = 1;
  GenerationRecord record;
  record.start(stop);
  record.expect(10);
  record.add(0, 3, 4, 0.5);
  record.add(1, 3, 4, 0.5);
  const mexhost::ArrayHandle out(record.toStruct());
  ASSERT_TRUE(mxIsStruct(out.get()));
  // Each column is a 2 x 1 vector, one row per generation added.
  const char *columns[] = {"generation", "best", "mean", "violation"};
  const std::vector<std::vector<double>> expected = {
      {0, 1}, {3, 3}, {4, 4}, {0.5, 0.5}};
  for (int k = 0; k < 4; ++k) {
    const mxArray *column = mxGetField(out.get(), 0, columns[k]);
    ASSERT_NE(column, nullptr) << columns[k];
    EXPECT_EQ(mxGetM(column), 2u);
    EXPECT_EQ(mxGetN(column), 1u);
    EXPECT_EQ(std::vector<double>(mxGetPr(column), mxGetPr(column) + 2),
              expected[k])
        << columns[k];
  }
  EXPECT_EQ(mxGetScalar(mxGetField(out.get(), 0, "exitflag")),
            GenerationRecord::kStalled);
}

} // namespace
