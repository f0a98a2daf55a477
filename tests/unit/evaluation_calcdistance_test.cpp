/*
 * Checks CalcDistance on its own: the weighted Euclidean distance over the first inDsize values of
 * two genomes' MLEvalData, where each weight from inDwei multiplies a difference and missing
 * weights count as 1. It also checks that float max comes back for missing data, too few values or
 * a NaN, and what is printed at each trace level. Other tests cover how CalcDistanceIloop counts
 * every call and whose reader supplies the fields. The fixture binds an MLInterface to a struct of
 * fields. evaluated builds a genome holding values, and withoutData builds one with none.
 */
#include "CalcDistance.h"
#include "MLEvalData.h"
#include "MLIO.h"
#include "MLInterface.h"
#include "MexHost.h"
#include "genome/GAEvalData.h"
#include "genome/GAGenome.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <limits>
#include <memory>
#include <new>
#include <string>
#include <utility>
#include <vector>

namespace {

using mexhost::ArrayHandle;
using Fields = std::vector<std::pair<std::string, mxArray *>>;

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
// The result when a pair cannot be measured.
constexpr float kFar = std::numeric_limits<float>::max();

// The exact messages CalcDistance prints, compared byte for byte.
const char kBanner[] = "**************************** Calculate distance "
                       "*******************************\n";
const char kNoDataA[] = " ((MLEvalData *) (a.evalData())) == NULL   $$\n";
const char kNoDataB[] = " ((MLEvalData *) (b.evalData())) == NULL   $$\n";

// Evaluation data of another kind: no design-dependent values to compare.
class OtherEvalData : public GAEvalData {
public:
  GAEvalData *clone() const override { return new OtherEvalData; }
  void copy(const GAEvalData &) override {}
};

// Rebuilds the trace line with the same format, so that 73.0 prints as " 73.00000", padded to
// width 9.
std::string sumLine(int iloop, double sum) {
  char line[160];
  std::snprintf(line, sizeof line,
                "  Iloop = %d * Distance using Super Temperature Array : "
                "sum = %9.5lf\n",
                iloop, sum);
  return line;
}

Fields distanceFields(double size, std::vector<double> weights) {
  return {{"inDsize", mexhost::makeScalar(size)},
          {"inDwei", mexhost::makeRow(weights)}};
}

// Genomes bound to a UserData reader that carries inDsize and inDwei, with
// evaluation data holding the values the objective would have returned.
class CalcDistanceTest : public ::testing::Test {
protected:
  void SetUp() override {
    MLIO::ResetToLoadDefaults();
    MLIO::PrintTrace(0);
    bind(distanceFields(2, {1, 2}));
  }
  void TearDown() override {
    MLIO::ResetToLoadDefaults();
    mexhost::clearPrinted();
  }

  void bind(const Fields &fields) { bind(reader_, userData_, fields); }
  // The static form lets a test bind a second reader and structure besides the fixture's.
  static void bind(MLInterface &reader, ArrayHandle &userData,
                   const Fields &fields) {
    userData.reset(mexhost::makeStruct(fields));
    reader.setArg(userData.get());
    // Each binding starts with empty output, so later checks see only what CalcDistance prints.
    mexhost::clearPrinted();
  }

  std::unique_ptr<GAGenome> evaluated(const std::vector<double> &values) {
    auto g = withoutData();
    MLEvalData data;
    data.SetGenomeValues(static_cast<int>(values.size()), values.data());
    g->evalData(data);
    return g;
  }
  std::unique_ptr<GAGenome> withoutData() {
    // Each genome is bound to reader_ and has CalcDistance as its comparator, with no evaluation
    // data yet.
    auto g = std::make_unique<GAGenome>(nullptr, nullptr, CalcDistance);
    g->userData(&reader_);
    return g;
  }

  // Fresh genomes on every call, so no state is kept between the two operands.
  float distance(const std::vector<double> &a, const std::vector<double> &b) {
    return CalcDistance(*evaluated(a), *evaluated(b));
  }

  ArrayHandle userData_;
  MLInterface reader_;
};

TEST_F(CalcDistanceTest, WeightedEuclideanDistanceOfTheFirstInDsizeValues) {
  struct Case {
    const char *name;
    double size;
    std::vector<double> weights;
    std::vector<double> a, b;
    float expected;
  };
  // A weight multiplies the difference before squaring, so weight -3 on difference -1 gives 3. A
  // negative or NaN inDsize lets no index pass, so nothing is compared and the result is 0.
  const Case cases[] = {
      // 3 x 1 and 4 x 2: 9 + 64; the side results past inDsize differ.
      {"weighted pair", 2, {1, 2}, {3, 5, 7, 100}, {0, 1, -4, -9}, 8.5440037f},
      {"inDsize 0", 0, {1, 2}, {3, 5}, {0, 1}, 0.0f},
      {"equal values", 3, {1, 2, 3}, {3, 5, 8, 1}, {3, 5, 8, 2}, 0.0f},
      {"zero weight", 2, {0, 1}, {9, 1}, {0, 1}, 0.0f},
      {"negative weight", 1, {-3}, {1}, {2}, 3.0f},
      // i < 1.5 holds for i = 0 and 1.
      {"fractional inDsize", 1.5, {1, 1, 1}, {3, 4, 9}, {0, 0, 0}, 5.0f},
      // In float 1e10 + 1 and 1e10 are the same number.
      {"difference in double", 1, {1}, {1e10 + 1}, {1e10}, 1.0f},
      // (1 x 2)^2 + 1^2 + (-2)^2: missing weights count 1.
      {"short inDwei", 3, {2}, {1, 1, 1}, {0, 0, 3}, 3.0f},
      {"empty inDwei", 2, {}, {3, 4}, {0, 0}, 5.0f},
      {"negative inDsize", -9999, {1}, {1}, {2}, 0.0f},
      {"inDsize NaN", kNaN, {1}, {1}, {2}, 0.0f},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    bind(distanceFields(c.size, c.weights));
    EXPECT_FLOAT_EQ(distance(c.a, c.b), c.expected);
    // Both orders must agree, as both genomes share one reader.
    EXPECT_FLOAT_EQ(distance(c.b, c.a), c.expected);
  }
}

// At trace level 0 the first call after a binding reads the fields and later
// calls take them as kept, by different ways to what must be the same answer.
TEST_F(CalcDistanceTest, KeptFieldsGiveTheAnswerOfAFreshRead) {
  struct Case {
    const char *name;
    double size;
    std::vector<double> weights;
    std::vector<double> a, b;
  };
  const Case cases[] = {
      {"weighted pair", 2, {1, 2}, {3, 5, 7}, {0, 1, -4}},
      {"short inDwei", 3, {2}, {1, 1, 1}, {0, 0, 3}},
      {"fractional inDsize", 1.5, {1, 1, 1}, {3, 4, 9}, {0, 0, 0}},
      {"rounded sum", 3, {1, 1, 1}, {1e4, 1, 1}, {0, 0, 0}},
      {"a short", 2, {1, 1}, {3}, {0, 1}},
      {"NaN value", 2, {1, 1}, {kNaN, 1}, {0, 1}},
      {"NaN weight", 2, {1, kNaN}, {0, 1}, {0, 2}},
      {"inDsize 0", 0, {1}, {1}, {2}},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    bind(distanceFields(c.size, c.weights));
    const auto a = evaluated(c.a);
    const auto b = evaluated(c.b);
    // Three calls, one fresh read and two with kept fields, must count three and print nothing.
    const int before = CalcDistanceIloop();
    const float fresh = CalcDistance(*a, *b);
    EXPECT_EQ(CalcDistance(*a, *b), fresh);
    EXPECT_EQ(CalcDistance(*b, *a), fresh);
    EXPECT_EQ(CalcDistanceIloop(), before + 3);
    EXPECT_EQ(mexhost::printed(), "");
  }
}

TEST_F(CalcDistanceTest, GenomeAgainstItselfIsZeroAndNothingIsAllocated) {
  auto g = evaluated({1.5, -2.25, 40});
  g->comparator(CalcDistance);
  const std::size_t arrays = mexhost::liveArrays();
  const std::size_t blocks = mexhost::liveBlocks();
  EXPECT_EQ(g->compare(*g), 0.0f);
  // With inDsize 2 the differing third values are never compared.
  EXPECT_EQ(CalcDistance(*g, *evaluated({1.5, -2.25, -7})), 0.0f);
  EXPECT_EQ(mexhost::liveArrays(), arrays);
  EXPECT_EQ(mexhost::liveBlocks(), blocks);
  EXPECT_EQ(mexhost::printed(), "");
}

TEST_F(CalcDistanceTest, SumIsRoundedToFloatAfterEveryAddition) {
  // 1e8 + 1 is 1e8 in float, so the six ones vanish one by one; summed in
  // double they would make 100000006, which rounds to 100000008.
  bind(distanceFields(7, {1, 1, 1, 1, 1, 1, 1}));
  MLIO::PrintTrace(1);
  const int before = CalcDistanceIloop();
  EXPECT_EQ(distance({1e4, 1, 1, 1, 1, 1, 1}, {0, 0, 0, 0, 0, 0, 0}), 1e4f);
  // The printed sum is the float sum 1e8, not a sum kept in double.
  EXPECT_EQ(mexhost::printed(), sumLine(before + 1, 1e8));
}

TEST_F(CalcDistanceTest, IloopCountsEveryCallAndNeverResets) {
  auto a = evaluated({3, 5});
  auto b = evaluated({0, 1});
  auto bare = withoutData();
  const int before = CalcDistanceIloop();
  CalcDistance(*a, *b);
  CalcDistance(*b, *a);
  // A call that cannot measure still counts.
  CalcDistance(*a, *bare);
  EXPECT_EQ(CalcDistanceIloop(), before + 3);
  // Resetting to load defaults and rebinding leave the count running on.
  MLIO::ResetToLoadDefaults();
  bind(distanceFields(1, {1}));
  CalcDistance(*a, *a);
  EXPECT_EQ(CalcDistanceIloop(), before + 4);
}

TEST_F(CalcDistanceTest, TraceLinesByLevel) {
  auto a = evaluated({3, 5, 7});
  auto b = evaluated({0, 1, 8});
  const std::string reads =
      "////////////////  Argument inDsize is a double and Value=2.000000  "
      "////////////////\n"
      "////////////////  Argument inDwei is a array  ////////////////\n"
      " [0]=1.000000 [1]=2.000000\n";
  for (int level : {0, 1, 2, 3, 4}) {
    SCOPED_TRACE(level);
    MLIO::PrintTrace(level);
    for (int call = 0; call < 2; ++call) {
      mexhost::clearPrinted();
      EXPECT_FLOAT_EQ(CalcDistance(*a, *b), std::sqrt(73.0f));
      const std::string sum = sumLine(CalcDistanceIloop(), 73.0);
      // Levels 1 and 2 print only the sum line; from level 3 on, each call also prints the field
      // reads and the banner, on the second call as well.
      const std::string expected = level == 0  ? ""
                                   : level < 3 ? sum
                                               : reads + kBanner + sum;
      EXPECT_EQ(mexhost::printed(), expected) << "call " << call;
    }
  }
  EXPECT_EQ(sumLine(12, 73.0), "  Iloop = 12 * Distance using Super "
                               "Temperature Array : sum =  73.00000\n");
}

TEST_F(CalcDistanceTest, GenomesWithoutEvaluationDataAreFarFromEverything) {
  auto data = evaluated({3, 5});
  auto bare = withoutData();
  auto other = withoutData();
  auto foreign = withoutData();
  foreign->evalData(OtherEvalData());
  struct Case {
    const char *name;
    const GAGenome &a;
    const GAGenome &b;
    std::string messages;
  };
  const Case cases[] = {
      {"a without", *bare, *data, kNoDataA},
      {"b without", *data, *bare, kNoDataB},
      {"both without", *bare, *other, std::string(kNoDataA) + kNoDataB},
      {"itself without", *bare, *bare, std::string(kNoDataA) + kNoDataB},
      {"other kind of data", *data, *foreign, kNoDataB},
  };
  for (int level : {0, 1}) {
    MLIO::PrintTrace(level);
    for (const Case &c : cases) {
      SCOPED_TRACE(std::string(c.name) + ", level " + std::to_string(level));
      mexhost::clearPrinted();
      // Float max is returned, while the sum line above level 0 shows an infinite sum.
      EXPECT_EQ(CalcDistance(c.a, c.b), kFar);
      const std::string sum =
          level > 0 ? sumLine(CalcDistanceIloop(), INFINITY) : "";
      // The no-data messages print at level 0 as well; a genome compared with itself prints both.
      EXPECT_EQ(mexhost::printed(), c.messages + sum);
    }
  }
}

TEST_F(CalcDistanceTest, FewerValuesThanInDsizeAreFarFromEverything) {
  struct Case {
    const char *name;
    double size;
    std::vector<double> a, b;
  };
  const Case cases[] = {
      {"a short", 2, {3}, {0, 1}},
      {"b short", 2, {3, 5}, {0}},
      {"both empty", 1, {}, {}},
      {"fraction past the end", 2.5, {1, 2}, {1, 2}},
      {"huge inDsize", 1e300, {1, 2}, {1, 2}},
      {"infinite inDsize", INFINITY, {1, 2}, {1, 2}},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    bind(distanceFields(c.size, {1, 1, 1}));
    EXPECT_EQ(distance(c.a, c.b), kFar);
    // Too few values give float max without any message.
    EXPECT_EQ(mexhost::printed(), "");
  }
}

TEST_F(CalcDistanceTest, NaNAmongComparedValuesIsFarFromEverything) {
  struct Case {
    const char *name;
    std::vector<double> weights;
    std::vector<double> a, b;
    float expected;
  };
  const Case cases[] = {
      {"NaN in a", {1, 1}, {kNaN, 1}, {0, 1}, kFar},
      {"NaN in b", {1, 1}, {0, 1}, {0, kNaN}, kFar},
      {"NaN on both sides", {1, 1}, {kNaN, 1}, {kNaN, 1}, kFar},
      {"NaN weight", {1, kNaN}, {0, 1}, {0, 2}, kFar},
      {"NaN past inDsize", {1, 1}, {3, 4, kNaN}, {0, 0, 1}, 5.0f},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    bind(distanceFields(2, c.weights));
    EXPECT_EQ(distance(c.a, c.b), c.expected);
  }
  // Not even identical to itself.
  bind(distanceFields(2, {1, 1}));
  auto g = evaluated({kNaN, 1});
  // A NaN value is far even from its own genome.
  EXPECT_EQ(CalcDistance(*g, *g), kFar);
}

TEST_F(CalcDistanceTest, FieldsComeFromTheFirstGenomesReaderAsBoundNow) {
  MLInterface otherReader;
  ArrayHandle otherData;
  bind(otherReader, otherData, distanceFields(1, {10}));
  auto a = evaluated({3, 5});
  auto b = evaluated({0, 1});
  b->userData(&otherReader);
  EXPECT_FLOAT_EQ(CalcDistance(*a, *b), std::sqrt(73.0f));
  // The fields come from the first genome's reader: with b first, inDsize 1 and weight 10 give 10
  // times 3, which is 30.
  EXPECT_FLOAT_EQ(CalcDistance(*b, *a), 30.0f);
  EXPECT_FLOAT_EQ(CalcDistance(*a, *b), std::sqrt(73.0f));

  // Binding the reader anew, as every call of the module does, brings in
  // the new structure's fields.
  bind(distanceFields(2, {0, 1}));
  // Weights 0 and 1: 0 times 3, plus 1 times 4, gives 4.
  EXPECT_FLOAT_EQ(CalcDistance(*a, *b), 4.0f);
  bind(otherReader, otherData, distanceFields(2, {1, 1}));
  EXPECT_FLOAT_EQ(CalcDistance(*b, *a), 5.0f);

  // A reader built where an earlier one lived is a new binding too.
  reader_.~MLInterface();
  // Destroying the reader and building a new one at the same address must count as a new binding:
  // inDsize 1 and weight 2 then give 6.
  new (&reader_) MLInterface;
  bind(distanceFields(1, {2}));
  EXPECT_FLOAT_EQ(CalcDistance(*a, *b), 6.0f);
}

TEST_F(CalcDistanceTest, BadFieldsPrintTheirMessageAtEveryCall) {
  const std::string missingWeights =
      "C'est un clone ? 0\nArgument inDwei does not exist in structure \n";
  const std::string missingSize =
      "Un clone ? False\nArgument inDsize does not exist in structure \n";
  struct Case {
    const char *name;
    Fields fields;
    std::string messages;
    float expected;
  };
  // A missing inDwei gives weight 1, so 3 and 4 give 5; a missing inDsize compares nothing, giving
  // 0.
  const Case cases[] = {
      {"inDwei missing: weights 1",
       {{"inDsize", mexhost::makeScalar(2)}},
       missingWeights,
       5.0f},
      {"inDsize missing: nothing compared",
       {{"inDwei", mexhost::makeRow({1, 1})}},
       missingSize,
       0.0f},
      {"inDwei a text: weights 1",
       {{"inDsize", mexhost::makeScalar(2)},
        {"inDwei", mexhost::makeString("1 1")}},
       "Argument inDwei is not a double\n",
       5.0f},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    bind(c.fields);
    for (int call = 0; call < 3; ++call) {
      mexhost::clearPrinted();
      EXPECT_FLOAT_EQ(distance({3, 4}, {0, 0}), c.expected);
      // Bad fields are read again and reported on every call, not just the first.
      EXPECT_EQ(mexhost::printed(), c.messages) << "call " << call;
    }
  }
}

TEST_F(CalcDistanceTest, GenomeWithoutReaderComparesNothing) {
  auto a = evaluated({3, 5});
  auto b = evaluated({0, 1});
  a->userData(nullptr);
  // With no reader on the first genome nothing is compared, so the result is 0; with b first, b's
  // reader supplies the fields.
  EXPECT_EQ(CalcDistance(*a, *b), 0.0f);
  EXPECT_FLOAT_EQ(CalcDistance(*b, *a), std::sqrt(73.0f));
}

} // namespace
