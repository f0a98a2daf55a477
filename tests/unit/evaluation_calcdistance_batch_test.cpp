/*
 * Checks that CalcDistanceBatch::measure gives, for every member of a population, the same float
 * bits CalcDistance gives against one reference genome. It must also decline, returning false and
 * leaving CalcDistanceIloop alone, wherever CalcDistance would print or the members differ in data
 * kind, comparator or reader. The fixture binds an MLInterface to a struct holding inDsize and
 * inDwei and makes one CalcDistance call so the fields are read. It then builds genomes whose
 * MLEvalData hold the values to compare. Further tests check every weightedDistances kernel
 * against the portable one, every way a population can change, either order of destruction, and
 * DistanceScaling with and without a batch.
 */
#include "CalcDistance.h"
#include "CalcDistanceBatch.h"
#include "MLEvalData.h"
#include "MLIO.h"
#include "MLInterface.h"
#include "MexHost.h"
#include "WeightedDistances.h"
#include "genome/GAEvalData.h"
#include "genome/GAGenome.h"
#include "population/DistanceScaling.h"
#include "population/GAPopulation.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <memory>
#include <random>
#include <string>
#include <utility>
#include <vector>

namespace {

using mexhost::ArrayHandle;
using Values = std::vector<double>;

// NaN and infinity feed the edge cases; results are compared by bits, so a NaN result can still
// match a NaN expectation.
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double kInf = std::numeric_limits<double>::infinity();

// The distance looks at evaluation data only; this genome just clones.
class PlainGenome : public GAGenome {
public:
  // Passing CalcDistance as the comparator matters: the decline test shows a member with any other
  // comparator makes the batch decline.
  PlainGenome() : GAGenome(nullptr, nullptr, CalcDistance) {}
  PlainGenome(const PlainGenome &) = default;
  // GAPopulation fills its members by cloning the prototype, so the clone keeps the reader,
  // comparator and data of the original.
  GAGenome *clone(int) const override { return new PlainGenome(*this); }
};

// Evaluation data that is not MLEvalData: CalcDistance treats it as no data, and the batch
// declines for it.
class OtherEvalData : public GAEvalData {
public:
  GAEvalData *clone() const override { return new OtherEvalData; }
  void copy(const GAEvalData &) override {}
};

// Used only to give one member a comparator other than CalcDistance.
float otherComparator(const GAGenome &, const GAGenome &) { return 1.0f; }

// Copying the float's bytes lets 0.0 and -0.0 differ and lets two NaNs with equal bits compare
// equal, which == on floats would not.
std::uint32_t bitsOf(float f) {
  std::uint32_t bits = 0;
  std::memcpy(&bits, &f, sizeof bits);
  return bits;
}

// An empty vector gives data holding zero values, used for probes and prototypes.
MLEvalData dataOf(const Values &values) {
  MLEvalData data;
  data.SetGenomeValues(static_cast<int>(values.size()), values.data());
  return data;
}

// The static_cast holds only for genomes whose data came from dataOf, as every caller's does.
MLEvalData &valuesOf(GAGenome &g) {
  return static_cast<MLEvalData &>(*g.evalData());
}

// A population of genomes bound to one UserData reader (inDsize, inDwei),
// each holding the values the objective would have returned, and a
// reference genome to measure them against.
class CalcDistanceBatchTest : public ::testing::Test {
protected:
  void SetUp() override {
    // Each test starts from load defaults at trace level 0, since at level 1 the batch declines.
    MLIO::ResetToLoadDefaults();
    MLIO::PrintTrace(0);
    bind(4, {1.0, 0.5, 2.0, 0.25});
  }
  void TearDown() override {
    MLIO::ResetToLoadDefaults();
    mexhost::clearPrinted();
  }

  // A new binding; the first CalcDistance call reads its fields.
  void bind(double size, const Values &weights, bool readFields = true) {
    userData_.reset(
        mexhost::makeStruct({{"inDsize", mexhost::makeScalar(size)},
                             {"inDwei", mexhost::makeRow(weights)}}));
    // setArg makes a new binding, which both CalcDistance and the batch must notice before they
    // trust kept fields.
    reader_.setArg(userData_.get());
    if (readFields) {
      // Comparing the probe with itself is what makes CalcDistance read inDsize and inDwei for
      // this binding; passing false leaves them unread, which the decline test needs.
      PlainGenome probe = genome({});
      CalcDistance(probe, probe);
    }
    // Output from the read is dropped so that later checks for silence cover only the measured
    // calls.
    mexhost::clearPrinted();
  }

  PlainGenome genome(const Values &values) {
    PlainGenome g;
    g.userData(&reader_);
    g.evalData(dataOf(values));
    return g;
  }

  // Every member is a clone of one prototype and so shares reader_ and CalcDistance; only its
  // evaluation data is then replaced by its row.
  std::unique_ptr<GAPopulation> population(const std::vector<Values> &rows) {
    PlainGenome prototype = genome({});
    auto pop = std::make_unique<GAPopulation>(
        prototype, static_cast<unsigned>(rows.size()));
    for (std::size_t i = 0; i < rows.size(); ++i)
      pop->individual(static_cast<unsigned>(i)).evalData(dataOf(rows[i]));
    return pop;
  }

  // The batch's answer, or an empty vector when it declines; Iloop must
  // move by one per member when it answers and not at all otherwise.
  std::vector<float> batched(const GAPopulation &pop, const GAGenome &ref) {
    // The -1 fill makes any slot the batch failed to write show up as a mismatch.
    std::vector<float> out(pop.size(), -1.0f);
    // The test requires the batch to count exactly as many CalcDistance calls as it stands in for:
    // one per member when it answers, none when it declines.
    const int before = CalcDistanceIloop();
    if (!batch_.measure(pop, ref, out.data())) {
      EXPECT_EQ(CalcDistanceIloop(), before) << "counted while declining";
      return {};
    }
    EXPECT_EQ(CalcDistanceIloop(), before + static_cast<int>(pop.size()));
    return out;
  }

  // Every member measured by the batch and by CalcDistance, bit for bit.
  void expectSameAsCalcDistance(const GAPopulation &pop, const GAGenome &ref,
                                const std::string &what) {
    const std::vector<float> got = batched(pop, ref);
    // Asserting here stops the loop before it indexes an empty vector when the batch declined.
    ASSERT_EQ(got.size(), pop.size()) << what << ": the batch declined";
    for (unsigned i = 0; i < pop.size(); ++i) {
      // CalcDistance runs after the batch, with the same binding and trace level, so both answers
      // come from the same kept fields.
      const float expected = CalcDistance(pop.individual(i), ref);
      EXPECT_EQ(bitsOf(got[i]), bitsOf(expected))
          << what << ", member " << i << ": " << got[i] << " against "
          << expected;
    }
    // Neither the batch nor these CalcDistance calls may print, since trace is 0 and the fields
    // were read in bind.
    EXPECT_EQ(mexhost::printed(), "") << what;
  }

  ArrayHandle userData_;
  MLInterface reader_;
  CalcDistanceBatch batch_;
};

TEST_F(CalcDistanceBatchTest, GivesCalcDistancesBitsOverATableOfCases) {
  // Squaring 1e200 overflows a double to infinity, and squaring the denormal 1e-310 underflows to
  // zero.
  const double huge = 1e200;
  const double tiny = 1e-310; // a denormal
  struct Case {
    const char *name;
    double size;
    Values weights;
    Values reference;
    std::vector<Values> members;
  };
  // Each case rebinds, so every row also checks that the batch picks up a new binding; members
  // shorter than inDsize, NaN weights and a short reference must all come out as CalcDistance
  // gives them.
  const Case cases[] = {
      {"inDsize 0", 0, {1}, {1, 2}, {{3, 4}, {}, {kNaN}}},
      {"inDsize 1", 1, {3}, {1.5}, {{2.5}, {-1e3}, {1.5, 9}}},
      {"odd inDsize",
       3,
       {1, 2, 3},
       {0.1, 0.2, 0.3},
       {{1, 2, 3}, {0.1, 0.2, 0.3}, {-4, 5, -6, 7}, {1e-3, 1e3, 7}, {9, 9, 9}}},
      {"even inDsize",
       4,
       {1, 0.5, 2, 0.25},
       {1, 2, 3, 4},
       {{4, 3, 2, 1},
        {1, 2, 3, 4},
        {0, 0, 0, 0},
        {1e10 + 1, 2, 3, 4},
        {-7, 8.5, 3, 4},
        {2, 2, 2, 2},
        {1, 1, 1, 1},
        {5, 6, 7, 8}}},
      {"fractional inDsize", 1.5, {1, 1}, {0, 0}, {{3, 4}, {1, 1}}},
      {"missing weights", 3, {2}, {0, 0, 0}, {{1, 1, 1}, {3, 4, 5}}},
      {"no weights", 2, {}, {0, 0}, {{3, 4}, {1, 2}}},
      {"NaN values",
       2,
       {1, 1},
       {0, 0},
       {{kNaN, 1}, {1, kNaN}, {1, 2}, {kNaN, kNaN}, {3, 4}}},
      {"NaN weight", 2, {kNaN, 1}, {0, 0}, {{1, 1}, {0, 0}, {2, 3}}},
      {"zero weight against infinity", 2, {0, 1}, {0, 0}, {{kInf, 1}}},
      {"NaN in the reference", 2, {1, 1}, {kNaN, 0}, {{1, 1}, {2, 2}}},
      {"huge values",
       2,
       {1, 1},
       {0, 0},
       {{huge, 0}, {-huge, huge}, {1e20, 0}, {3e19, 0}, {kInf, 0}, {1, 2}}},
      {"infinity against infinity", 1, {1}, {kInf}, {{kInf}, {-kInf}, {0}}},
      {"denormal differences",
       2,
       {1, 1},
       {0, 0},
       {{tiny, tiny}, {1e-160, 1e-160}, {1e-20, 0}}},
      {"members with fewer values",
       3,
       {1, 1, 1},
       {0, 0, 0},
       {{1, 2, 3}, {1, 2}, {}, {1, 2, 3, 4}, {5}}},
      {"reference with fewer values",
       3,
       {1, 1, 1},
       {0, 0},
       {{1, 2, 3}, {4, 5, 6}}},
  };
  for (const Case &c : cases) {
    bind(c.size, c.weights);
    const auto pop = population(c.members);
    const PlainGenome ref = genome(c.reference);
    expectSameAsCalcDistance(*pop, ref, c.name);
  }
}

// Random values of every magnitude over population sizes around the
// block width, so that every lane of full and partial blocks is checked.
TEST_F(CalcDistanceBatchTest, GivesCalcDistancesBitsForRandomPopulations) {
  // A fixed seed makes any failure repeat exactly.
  std::mt19937 random(20261213);
  std::uniform_real_distribution<double> mantissa(-1.0, 1.0);
  // Exponents from -40 to 40 give magnitudes from about 1e-12 to 1e12.
  std::uniform_int_distribution<int> exponent(-40, 40);
  const auto value = [&] {
    return std::ldexp(mantissa(random), exponent(random));
  };
  for (const int size : {1, 2, 5, 6, 7, 16}) {
    Values weights;
    // With size 1 this gives no weights at all.
    for (int r = 0; r < size - 1; ++r) // the last weight missing
      weights.push_back(value());
    bind(size, weights);
    for (const unsigned n : {1u, 3u, 4u, 5u, 9u, 50u, 203u}) {
      std::vector<Values> members(n);
      // Each member carries two values past inDsize, which neither side may use.
      for (Values &m : members)
        for (int r = 0; r < size + 2; ++r)
          m.push_back(value());
      Values reference;
      for (int r = 0; r < size; ++r)
        reference.push_back(value());
      const auto pop = population(members);
      expectSameAsCalcDistance(*pop, genome(reference),
                               "inDsize " + std::to_string(size) + ", " +
                                   std::to_string(n) + " members");
    }
  }
}

// The batch runs the best kernel of the machine; every other one the
// machine offers must give the same bits, which the portable one shows.
TEST(WeightedDistancesTest, EveryKernelGivesThePortableBits) {
  const std::vector<DistanceKernel> &kernels = availableDistanceKernels();
  ASSERT_FALSE(kernels.empty());
  // The portable kernel comes first and is always available, so it serves as the reference for the
  // rest.
  EXPECT_EQ(kernels.front(), DistanceKernel::portable);
  std::mt19937 random(7);
  std::uniform_real_distribution<double> mantissa(-1.0, 1.0);
  // After the division by 4 the exponent runs from -257 to 130, so squares and sums can leave
  // float's range at both ends.
  std::uniform_int_distribution<int> exponent(-1030, 520);
  const double specials[] = {kNaN, kInf, -kInf, 0.0, -0.0, 1e-310, 1e300};
  std::uniform_int_distribution<int> pick(0, 40);
  const auto value = [&] {
    const int k = pick(random);
    // About 7 draws in 41 give a special value, so NaN, infinities, signed zeros and denormals
    // occur in most blocks.
    if (k < 7)
      return specials[k];
    return std::ldexp(mantissa(random), exponent(random) / 4);
  };
  // The same far value goes to the portable kernel and to every other one, so only their
  // arithmetic can differ.
  constexpr float kFarApart = 3.25e38f;
  // Every size of a group of blocks, alone and split into groups.
  for (const std::size_t blocks : {1, 2, 3, 4, 5, 6, 7, 8, 9, 17, 50})
    for (const int rows : {0, 1, 2, 3, 4, 7, 300}) {
      // Holds rows values for each lane of each block; with 0 rows it is empty and every lane's
      // sum has nothing added.
      Values values(blocks * static_cast<std::size_t>(rows) * kSumLanes);
      for (double &v : values)
        v = value();
      Values reference(static_cast<std::size_t>(rows));
      Values weights(static_cast<std::size_t>(rows));
      for (int r = 0; r < rows; ++r) {
        reference[static_cast<std::size_t>(r)] = value();
        weights[static_cast<std::size_t>(r)] = value();
      }
      std::vector<float> expected(blocks * kSumLanes);
      weightedDistances(DistanceKernel::portable, values.data(), rows, blocks,
                        reference.data(), weights.data(), kFarApart,
                        expected.data());
      for (const DistanceKernel kernel : kernels) {
        // The -1 fill exposes any lane a kernel leaves unwritten.
        std::vector<float> got(blocks * kSumLanes, -1.0f);
        weightedDistances(kernel, values.data(), rows, blocks, reference.data(),
                          weights.data(), kFarApart, got.data());
        for (std::size_t i = 0; i < got.size(); ++i)
          EXPECT_EQ(bitsOf(got[i]), bitsOf(expected[i]))
              << "kernel " << static_cast<int>(kernel) << ", " << blocks
              << " blocks, " << rows << " rows, lane " << i;
      }
    }
}

TEST_F(CalcDistanceBatchTest, DeclinesWhereCalcDistanceWouldNotBeQuiet) {
  const std::vector<Values> rows = {{1, 2, 3, 4}, {5, 6, 7, 8}, {0, 0, 0, 0}};
  const PlainGenome ref = genome({1, 1, 1, 1});

  {
    SCOPED_TRACE("trace level 1");
    const auto pop = population(rows);
    // At trace level 1 CalcDistance prints a sum line on each call, which the batch cannot
    // reproduce, so it must decline.
    MLIO::PrintTrace(1);
    EXPECT_TRUE(batched(*pop, ref).empty());
    MLIO::PrintTrace(0);
    // A decline must leave nothing behind that keeps the same population from being answered
    // later.
    expectSameAsCalcDistance(*pop, ref, "back at trace level 0");
  }
  {
    SCOPED_TRACE("fields not read yet for this binding");
    bind(4, {1, 1, 1, 1}, false);
    const auto pop = population(rows);
    EXPECT_TRUE(batched(*pop, ref).empty());
    // One CalcDistance call with a member reads the fields, after which the batch may answer.
    CalcDistance(pop->individual(0), ref);
    expectSameAsCalcDistance(*pop, ref, "after the first read");
  }
  {
    SCOPED_TRACE("reference without this module's evaluation data");
    const auto pop = population(rows);
    PlainGenome bare;
    bare.userData(&reader_);
    EXPECT_TRUE(batched(*pop, bare).empty());
    bare.evalData(OtherEvalData());
    EXPECT_TRUE(batched(*pop, bare).empty());
  }
  // The batch is first shown to answer for the untouched population, so the decline afterwards can
  // only come from the spoiled member.
  const auto declinesFor = [&](const char *what, void (*spoil)(GAGenome &)) {
    SCOPED_TRACE(what);
    const auto pop = population(rows);
    expectSameAsCalcDistance(*pop, ref, std::string(what) + ", before");
    spoil(pop->individual(1));
    EXPECT_TRUE(batched(*pop, ref).empty());
  };
  declinesFor("member with evaluation data of another kind",
              [](GAGenome &g) { g.evalData(OtherEvalData()); });
  declinesFor("member with another comparator", [](GAGenome &g) {
    g.comparator(otherComparator);
    g.evalData(dataOf({1, 2, 3, 4})); // the change is heard through the data
  });
  declinesFor("member with another reader", [](GAGenome &g) {
    // Static, so the reader outlives the member that points to it after this lambda returns.
    static MLInterface other;
    g.userData(&other);
    g.evalData(dataOf({1, 2, 3, 4}));
  });
}

// Large designs compare thousands of values: the batch measures them all,
// with weights on some, bit for bit as CalcDistance does.
TEST_F(CalcDistanceBatchTest, MeasuresAnyNumberOfValues) {
  for (const int size : {257, 1000, 4099}) {
    SCOPED_TRACE(size);
    // Weights cover only the first third of the values; the rest count as weight 1.
    Values weights(static_cast<std::size_t>(size) / 3);
    for (std::size_t j = 0; j < weights.size(); ++j)
      weights[j] = 0.5 + 0.01 * static_cast<double>(j % 7);
    bind(static_cast<double>(size), weights);
    // Full blocks and a partial one, measured together.
    std::vector<Values> rows;
    // Nineteen members give full blocks and a partial one.
    for (int i = 0; i < 19; ++i) {
      Values v(static_cast<std::size_t>(size));
      for (int j = 0; j < size; ++j)
        v[static_cast<std::size_t>(j)] = std::sin(0.7 * i + 0.013 * j) * 40.0;
      rows.push_back(v);
    }
    const auto pop = population(rows);
    // The reference holds size values, all 0.25.
    expectSameAsCalcDistance(*pop, genome(Values(rows[0].size(), 0.25)),
                             "many values");
  }
}

TEST_F(CalcDistanceBatchTest, AMemberPutRightIsMeasuredInTheBatchAgain) {
  const auto pop = population({{1, 2, 3, 4}, {5, 6, 7, 8}});
  const PlainGenome ref = genome({1, 1, 1, 1});
  // One member with foreign data makes the whole population decline.
  pop->individual(0).evalData(OtherEvalData());
  EXPECT_TRUE(batched(*pop, ref).empty());
  pop->individual(0).evalData(dataOf({2, 2, 2, 2}));
  expectSameAsCalcDistance(*pop, ref, "after new evaluation data");
}

// The batch keeps copies of the members' values: every way a member's
// values can change must reach them.
TEST_F(CalcDistanceBatchTest, FollowsEveryChangeOfTheMembers) {
  std::vector<Values> rows;
  for (int i = 0; i < 9; ++i)
    rows.push_back({1.0 * i, 2.0 - i, 0.5 * i * i, 3.0});
  auto pop = population(rows);
  const PlainGenome ref = genome({1, 2, 3, 4});
  for (unsigned i = 0; i < pop->size(); ++i)
    pop->individual(i).score(static_cast<float>((i * 7) % 9));
  expectSameAsCalcDistance(*pop, ref, "at first");

  struct Change {
    const char *name;
    void (*apply)(GAPopulation &, const PlainGenome &);
  };
  // The changes apply in turn to the same population, each followed by a full comparison, so every
  // change starts from the state the earlier ones left.
  const Change changes[] = {
      {"new evaluation",
       [](GAPopulation &p, const PlainGenome &) {
         const double design[] = {9, 8, 7, 6};
         const double sides[] = {1, 2};
         valuesOf(p.individual(3)).SetEvaluation(4, design, 2, sides);
       }},
      {"one value set",
       [](GAPopulation &p, const PlainGenome &) {
         valuesOf(p.individual(5)).SetGenomeValue(1, -40.0);
       }},
      {"values cut short",
       [](GAPopulation &p, const PlainGenome &) {
         const double two[] = {1, 2};
         // Two values are fewer than inDsize 4, so this member becomes far from the reference.
         valuesOf(p.individual(6)).SetGenomeValues(2, two);
       }},
      {"values grown back",
       [](GAPopulation &p, const PlainGenome &) {
         // The test requires only that the batch agree with CalcDistance on whatever values the
         // member holds after this call.
         valuesOf(p.individual(6)).SetGenomeValue(3, 5.0);
       }},
      {"genome copied in",
       [](GAPopulation &p, const PlainGenome &ref) {
         p.individual(0).copy(ref);
       }},
      {"evaluation data copied in",
       [](GAPopulation &p, const PlainGenome &) {
         valuesOf(p.individual(1)).copy(*p.individual(2).evalData());
       }},
      {"evaluation data replaced",
       [](GAPopulation &p, const PlainGenome &) {
         p.individual(2).evalData(dataOf({-1, -1, -1, -1}));
       }},
      {"raw view sorted",
       [](GAPopulation &p, const PlainGenome &) { p.sort(true, rawScores); }},
      {"member replaced",
       [](GAPopulation &p, const PlainGenome &ref) {
         std::unique_ptr<GAGenome> fresh(ref.clone(0));
         valuesOf(*fresh).SetGenomeValue(0, 77.0);
         // replace hands back the displaced genome, which the caller deletes; the population keeps
         // the fresh one.
         delete p.replace(fresh.release(), 4);
       }},
      {"member removed",
       [](GAPopulation &p, const PlainGenome &) { delete p.remove(2); }},
      {"member added",
       [](GAPopulation &p, const PlainGenome &ref) {
         GAGenome *added = p.add(ref);
         valuesOf(*added).SetGenomeValue(2, 0.125);
       }},
      {"population grown",
       [](GAPopulation &p, const PlainGenome &) { p.size(14); }},
      {"population cut",
       [](GAPopulation &p, const PlainGenome &) { p.size(3); }},
  };
  for (const Change &change : changes) {
    change.apply(*pop, ref);
    expectSameAsCalcDistance(*pop, ref, change.name);
  }

  // The members keep four values but the new binding compares only the first two, with weights 3
  // and 1.
  bind(2, {3, 1});
  expectSameAsCalcDistance(*pop, ref, "a new binding with fewer values");
}

TEST_F(CalcDistanceBatchTest, EitherMayGoFirst) {
  const PlainGenome ref = genome({0, 0, 0, 0});
  {
    auto pop = population({{1, 2, 3, 4}, {5, 6, 7, 8}});
    auto batch = std::make_unique<CalcDistanceBatch>();
    std::vector<float> out(2);
    ASSERT_TRUE(batch->measure(*pop, ref, out.data()));
    // The batch dies first, so the later change to a member's data must not reach the destroyed
    // batch.
    batch.reset();
    // The members' data no longer tell the batch anything.
    valuesOf(pop->individual(0)).SetGenomeValue(0, 3.0);
  }
  {
    auto batch = std::make_unique<CalcDistanceBatch>();
    auto pop = population({{1, 2, 3, 4}, {5, 6, 7, 8}});
    std::vector<float> out(2);
    ASSERT_TRUE(batch->measure(*pop, ref, out.data()));
    // The population dies first, and the new one may reuse its addresses, so the batch must not
    // answer from copies it kept.
    pop.reset();
    // A new population at perhaps the same addresses is measured afresh.
    pop = population({{4, 3, 2, 1}, {0, 0, 0, 1}});
    ASSERT_TRUE(batch->measure(*pop, ref, out.data()));
    EXPECT_EQ(out[0], CalcDistance(pop->individual(0), ref));
    EXPECT_EQ(out[1], CalcDistance(pop->individual(1), ref));
  }
}

// What the struggle reads: the members' fitness after a scaling.
TEST_F(CalcDistanceBatchTest, DistanceScalingWithABatchWritesTheSameFitness) {
  std::vector<Values> rows;
  for (int i = 0; i < 11; ++i)
    rows.push_back({0.5 * i, i % 3 == 0 ? kNaN : 1.0, -2.0 * i, 1e30 * i});
  const PlainGenome ref = genome({1, 1, 1, 1});
  std::vector<std::uint32_t> fitness[2];
  for (const bool withBatch : {false, true}) {
    auto pop = population(rows);
    // The population holds its own scaling object, so the scheme is reached again through
    // pop->scaling().
    pop->scaling(DistanceScaling());
    auto &scheme = static_cast<DistanceScaling &>(pop->scaling());
    if (withBatch)
      scheme.batch(std::make_unique<CalcDistanceBatch>());
    scheme.reference(&ref);
    // Fitness is computed here from the distances to the reference, with or without the batch.
    pop->scale(true);
    for (unsigned i = 0; i < pop->size(); ++i)
      fitness[withBatch].push_back(bitsOf(pop->individual(i).fitness()));

    // A copy of the population measures with a batch of its own.
    GAPopulation copy(*pop);
    auto &copied = static_cast<DistanceScaling &>(copy.scaling());
    EXPECT_EQ(copied.batch() != nullptr, withBatch);
    if (withBatch) {
      EXPECT_NE(copied.batch(), scheme.batch());
    }
  }
  // The whole vectors of fitness bits must match, member by member.
  EXPECT_EQ(fitness[1], fitness[0]);
}

} // namespace
