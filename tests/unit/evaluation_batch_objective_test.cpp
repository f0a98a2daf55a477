/*
 * Tests BatchObjective, which scores a whole batch of MixedGenome designs with one call of the
 * objective and one call of the constraint function, and must leave each genome as the one-design
 * score-only path would. The fixture's UserData has four variables, fixed 5, a searched real, a
 * searched integer and fixed 2.5, so each design row is [5, real gene, integer gene, 2.5]. "batch"
 * receives a rows-by-4 matrix, records its shape and values in matrices_, and answers what answer_
 * computes, or raises failure_ under my:objective. Live-array counts show that the batch matrix is
 * kept between batches while answers are released.
 */
#include "BatchObjective.h"
#include "CalcObjective.h"
#include "ConstraintSet.h"
#include "MLCallback.h"
#include "MLEvalData.h"
#include "MLIO.h"
#include "MLInterface.h"
#include "MexHost.h"
#include "MixedGenome.h"
#include "genome/GAAlleleSetArray.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace {

using mexhost::ArrayHandle;

constexpr double kInf = std::numeric_limits<double>::infinity();

// A real variable in [-10, 10] and an integer one in [0, 9] among two fixed
// values; three genomes scored by "batch", which records its matrix and
// answers what answer_ makes of it, and "nonlcon", which answers c = x2 - 1
// and ceq = x3 - 4 row by row. The same designs one at a time go to
// "ROFm", the score-only objective, with the same constraints.
class BatchObjectiveTest : public ::testing::Test {
protected:
  void SetUp() override {
    MLIO::ResetToLoadDefaults();
    MLIO::PrintTrace(0);
    // inXopt 0.0, 0.9, 1.0 and 0.1 make the variables fixed integer, searched real, searched
    // integer and fixed real; inXval supplies the fixed values 5 and 2.5, and the searched ranges
    // match the allele sets below.
    userData_.reset(mexhost::makeStruct({
        {"inXsize", mexhost::makeScalar(4)},
        {"inXopt", mexhost::makeRow({0.0, 0.9, 1.0, 0.1})},
        {"inXval", mexhost::makeRow({5.0, 0.0, 0.0, 2.5})},
        {"inXmin", mexhost::makeRow({0, -10, 0, 0})},
        {"inXmax", mexhost::makeRow({0, 10, 9, 0})},
    }));
    reader_.setArg(userData_.get());
    // One allele set per genome part: the real gene over [-10, 10] and the integer gene over 0 to
    // 9 in steps of 1.
    GAAlleleSetArray<float> real;
    real.add(-10.0f, 10.0f, GAAllele::INCLUSIVE, GAAllele::INCLUSIVE, 1.0f);
    GAAlleleSetArray<float> integer;
    integer.add(0.0f, 9.0f, 1.0f, GAAllele::INCLUSIVE, GAAllele::INCLUSIVE,
                1.0f);
    // Genes per genome as {real, integer}; the integer genes 6.75, 0.2 and 4.0 appear in the batch
    // matrix as 7, 0 and 4.
    const float genes[3][2] = {{1.25f, 6.75f}, {-3.5f, 0.2f}, {9.0f, 4.0f}};
    for (const auto &g : genes) {
      auto m =
          std::make_unique<MixedGenome>(real, integer, CalcObjective, &reader_);
      // An MLEvalData is attached so evaluation has somewhere to store the values that evalValues
      // later reads.
      m->evalData(MLEvalData());
      m->real_genome()->gene(0, g[0]);
      m->int_genome()->gene(0, g[1]);
      genomes_.push_back(std::move(m));
      pointers_.push_back(genomes_.back().get());
    }
    // X is column-major, so column k of row i sits at i + k * m; this reads x2 and x3 and gives
    // 71.25, -3.5 and 49 for the three designs.
    answer_ = [](const mxArray *X) {
      // f = x2 + 10 * x3, a column.
      const std::size_t m = mxGetM(X);
      mxArray *f = mxCreateDoubleMatrix(m, 1, mxREAL);
      for (std::size_t i = 0; i < m; ++i)
        mxGetPr(f)[i] = mxGetPr(X)[i + m] + 10 * mxGetPr(X)[i + 2 * m];
      return f;
    };
    // Insists on one output and one input, records the matrix before answering, and raises instead
    // of answering when failure_ is set.
    mexhost::registerFunction(
        "batch", [this](int nlhs, mxArray *plhs[], int nrhs, mxArray *prhs[]) {
          ASSERT_EQ(nlhs, 1);
          ASSERT_EQ(nrhs, 1);
          const mxArray *X = prhs[0];
          matrices_.push_back(
              {mxGetM(X), mxGetN(X),
               std::vector<double>(mxGetPr(X),
                                   mxGetPr(X) + mxGetNumberOfElements(X))});
          if (!failure_.empty())
            mexErrMsgIdAndTxt("my:objective", failure_.c_str());
          plhs[0] = answer_(prhs[0]);
        });
    // ROFm scores one design with the same formula, so the score-only evaluation must agree with
    // the batch.
    mexhost::registerFunction("ROFm",
                              [](int, mxArray *plhs[], int, mxArray *prhs[]) {
                                const double *x = mxGetPr(prhs[0]);
                                plhs[0] = mexhost::makeScalar(x[1] + 10 * x[2]);
                              });
    // nonlcon answers every row at once as two columns, so one call covers the whole batch.
    mexhost::registerFunction(
        "nonlcon", [this](int, mxArray *plhs[], int, mxArray *prhs[]) {
          ++nonlconCalls_;
          const std::size_t m = mxGetM(prhs[0]);
          const double *x = mxGetPr(prhs[0]);
          plhs[0] = mxCreateDoubleMatrix(m, 1, mxREAL);
          plhs[1] = mxCreateDoubleMatrix(m, 1, mxREAL);
          for (std::size_t i = 0; i < m; ++i) {
            mxGetPr(plhs[0])[i] = x[i + m] - 1;
            mxGetPr(plhs[1])[i] = x[i + 2 * m] - 4;
          }
        });
    // The name that batch error messages use for the objective.
    mexhost::registerFunction(
        "func2str", [](int, mxArray *plhs[], int, mxArray *[]) {
          plhs[0] = mexhost::makeString("@(X) scores (X)");
        });
    objective_ = std::make_unique<MLCallback>("batch");
    mexhost::clearPrinted();
  }

  void TearDown() override {
    // The constraint set and score-only mode are global settings; undoing them keeps them from
    // reaching other tests.
    SetConstraintSet(nullptr);
    SetScoreOnlyObjective(false);
    for (const char *name : {"batch", "ROFm", "nonlcon", "func2str"})
      mexhost::unregisterFunction(name);
    MLIO::ResetToLoadDefaults();
  }

  // Constraints x2 - 1 <= 0 (Nonlcon), x3 - 4 = 0 (Nonlcon) and
  // x2 + x3 <= 8 (linear).
  std::unique_ptr<ConstraintSet> constraints() {
    controlData_.reset(mexhost::makeStruct({
        {"Constraints", mexhost::makeStruct({
                            {"A", mexhost::makeRow({0, 1, 1, 0})},
                            {"b", mexhost::makeScalar(8)},
                            {"Nonlcon", mexhost::makeFunctionHandle("nonlcon")},
                        })},
    }));
    controlReader_.setArg(controlData_.get());
    // The set reads its fields through controlReader_ and checks them against the UserData of
    // reader_.
    return std::make_unique<ConstraintSet>(controlReader_, reader_);
  }

  static std::vector<double> evalValues(const GAGenome &g) {
    const auto *d = static_cast<const MLEvalData *>(g.evalData());
    return std::vector<double>(d->values(), d->values() + d->size());
  }

  // The identifier and text of the error that ended the batch.
  std::pair<std::string, std::string> failure(BatchObjective &batch) {
    try {
      batch.evaluate(pointers_.data(), 3);
    } catch (const mexhost::MexError &e) {
      return {e.identifier(), e.what()};
    }
    return {"<none>", "<none>"};
  }

  ArrayHandle userData_;
  ArrayHandle controlData_;
  MLInterface reader_;
  MLInterface controlReader_;
  std::vector<std::unique_ptr<MixedGenome>> genomes_;
  std::vector<GAGenome *> pointers_;
  std::unique_ptr<MLCallback> objective_;
  std::function<mxArray *(const mxArray *)> answer_;
  struct Matrix {
    std::size_t rows, columns;
    std::vector<double> values;
  };
  // One entry per call of batch, in call order.
  std::vector<Matrix> matrices_;
  std::string failure_;
  int nonlconCalls_ = 0;
};

// Each row is the design the score-only objective receives, and each genome
// ends as a score-only evaluation leaves it: score, side results, scaled
// searched variables and, with constraints, violation.
TEST_F(BatchObjectiveTest, EachGenomeEndsAsOneScoredAloneWould) {
  std::unique_ptr<ConstraintSet> set = constraints();
  BatchObjective batch(*objective_, reader_, set.get());
  mexhost::clearPrinted();
  // designSize counts all four variables, fixed ones included.
  EXPECT_EQ(batch.designSize(), 4);
  const std::size_t arrays = mexhost::liveArrays();
  batch.evaluate(pointers_.data(), 3);
  ASSERT_EQ(matrices_.size(), 1u);
  EXPECT_EQ(nonlconCalls_, 1);
  const Matrix &X = matrices_[0];
  ASSERT_EQ(X.rows, 3u);
  ASSERT_EQ(X.columns, 4u);
  // Column-major 3x4: the fixed 5, the real genes, the integer genes, then the fixed 2.5.
  const std::vector<double> expected = {5, 5, 5, 1.25, -3.5, 9,
                                        7, 0, 4, 2.5,  2.5,  2.5};
  EXPECT_EQ(X.values, expected);

  // Switches to the one-design path with the same constraints so CalcObjective can recompute each
  // genome for comparison.
  SetScoreOnlyObjective(true);
  SetConstraintSet(set.get());
  for (std::size_t i = 0; i < 3; ++i) {
    SCOPED_TRACE(i);
    GAGenome &g = *genomes_[i];
    EXPECT_EQ(g.evaluated(), 1);
    const float score = g.score();
    const double violation = g.violation();
    const std::vector<double> values = evalValues(g);
    // Genome 0 scores 1.25 + 10 * 7 = 71.25.
    EXPECT_EQ(score,
              static_cast<float>(expected[3 + i] + 10 * expected[6 + i]));
    // Every design misses something: genome 0 has c = 0.25, ceq = 3 and x2 + x3 = 8.25 > 8; genome
    // 1 has ceq = -4; genome 2 has c = 8 and x2 + x3 = 13.
    EXPECT_GT(violation, 0.0);
    // Recomputed alone, the score, the violation and the stored values must all match what the
    // batch left.
    EXPECT_EQ(CalcObjective(g), score);
    EXPECT_EQ(g.violation(), violation);
    EXPECT_EQ(evalValues(g), values);
  }
  // Only the batch matrix outlives the call.
  EXPECT_EQ(mexhost::liveArrays(), arrays + 1) << "the matrix, kept";
  EXPECT_EQ(mexhost::printed(), "");
}

TEST_F(BatchObjectiveTest, ARowOfScoresAndOtherNumericClassesAreTaken) {
  BatchObjective batch(*objective_, reader_, nullptr);
  const std::vector<std::function<mxArray *(const mxArray *)>> answers = {
      [](const mxArray *) {
        return mexhost::makeRow({1, 2, 3});
      },
      [](const mxArray *) {
        mxArray *a = mxCreateNumericMatrix(3, 1, mxINT32_CLASS, mxREAL);
        for (int i = 0; i < 3; ++i)
          static_cast<int *>(mxGetData(a))[i] = i + 1;
        return a;
      },
  };
  // A 1x3 row and an int32 column are both accepted; row i scores genome i, so each genome gets i
  // + 1.
  for (const auto &answer : answers) {
    answer_ = answer;
    batch.evaluate(pointers_.data(), 3);
    for (std::size_t i = 0; i < 3; ++i)
      EXPECT_EQ(genomes_[i]->score(), static_cast<float>(i + 1));
  }
}

TEST_F(BatchObjectiveTest, NonFiniteScoresCountAsInfinity) {
  answer_ = [](const mxArray *) {
    return mexhost::makeRow({std::nan(""), kInf, -kInf});
  };
  BatchObjective batch(*objective_, reader_, nullptr);
  batch.evaluate(pointers_.data(), 3);
  for (std::size_t i = 0; i < 3; ++i) {
    // NaN, +Inf and -Inf all become +Inf, so -Inf cannot pass for the best score, and the stored
    // evaluation data holds the same +Inf.
    EXPECT_EQ(genomes_[i]->score(), static_cast<float>(kInf));
    EXPECT_EQ(evalValues(*genomes_[i])[2 + 1 + 3], kInf);
  }
}

// The matrix is made once and kept while the batches keep their size.
TEST_F(BatchObjectiveTest, TheMatrixIsMadeOncePerSize) {
  BatchObjective batch(*objective_, reader_, nullptr);
  batch.evaluate(pointers_.data(), 3);
  // Counted after the first batch made the matrix: neither a repeat of the same size nor the
  // smaller batch of 2 changes the count.
  const std::size_t arrays = mexhost::liveArrays();
  batch.evaluate(pointers_.data(), 3);
  EXPECT_EQ(mexhost::liveArrays(), arrays);
  batch.evaluate(pointers_.data(), 2);
  EXPECT_EQ(mexhost::liveArrays(), arrays);
  ASSERT_EQ(matrices_.size(), 3u);
  EXPECT_EQ(matrices_[2].rows, 2u);
  // In the 2x4 matrix, index 2 is row 0 of the second column, which is genome 0's real gene 1.25.
  EXPECT_EQ(matrices_[2].values[2], 1.25);
}

// Anything but one real score per design ends the call, naming the
// objective and the sizes, leaving no answer behind and no genome changed.
TEST_F(BatchObjectiveTest, OtherAnswersEndTheCallNamingTheSizes) {
  const struct {
    const char *answered;
    std::function<mxArray *(const mxArray *)> make;
  } cases[] = {
      {"2 scores",
       [](const mxArray *) {
         return mexhost::makeRow({1, 2});
       }},
      {"4 scores",
       [](const mxArray *) {
         return mexhost::makeMatrix(4, 1, {1, 2, 3, 4});
       }},
      {"a 0x0 double",
       [](const mxArray *) { return mxCreateDoubleMatrix(0, 0, mxREAL); }},
      {"a 1x3 char",
       [](const mxArray *) { return mexhost::makeString("abc"); }},
      {"a 3x1 complex double",
       [](const mxArray *) { return mxCreateDoubleMatrix(3, 1, mxCOMPLEX); }},
      {"a 3x3 double",
       [](const mxArray *) { return mxCreateDoubleMatrix(3, 3, mxREAL); }},
      {"a 3x1 cell", [](const mxArray *) { return mxCreateCellMatrix(3, 1); }},
      {"a 3x1 logical",
       [](const mxArray *) { return mxCreateLogicalMatrix(3, 1); }},
  };
  // Named as the host writes a handle.
  const ArrayHandle handle(mexhost::makeFunctionHandle("batch"));
  // Built with a handle so func2str supplies the name shown in the messages.
  objective_ = std::make_unique<MLCallback>("batch", handle.get());
  BatchObjective batch(*objective_, reader_, nullptr);
  // The matrix is made by the first batch.
  batch.evaluate(pointers_.data(), 3);
  // Marked unevaluated so the loop can show that a refused answer sets no genome.
  for (const auto &g : genomes_)
    g->evaluated(0);
  for (const auto &c : cases) {
    SCOPED_TRACE(c.answered);
    answer_ = c.make;
    const std::size_t arrays = mexhost::liveArrays();
    const auto [identifier, text] = failure(batch);
    EXPECT_EQ(identifier, "zorvex:badBatchAnswer");
    // The text gives what was answered and the batch size; a 3x3 double holds nine numbers and is
    // still refused.
    EXPECT_EQ(text, std::string("the objective @(X) scores (X) returned ") +
                        c.answered +
                        " for a batch of 3 designs: it must return one real "
                        "score per design, a column of 3");
    EXPECT_EQ(mexhost::liveArrays(), arrays);
    for (const auto &g : genomes_)
      EXPECT_EQ(g->evaluated(), 0);
  }
}

TEST_F(BatchObjectiveTest, AnErrorOfTheObjectiveEndsTheCallWithIt) {
  BatchObjective batch(*objective_, reader_, nullptr);
  batch.evaluate(pointers_.data(), 3);
  failure_ = "broke";
  const std::size_t arrays = mexhost::liveArrays();
  const auto [identifier, text] = failure(batch);
  // The objective's own identifier passes through, and its message stays in the text.
  EXPECT_EQ(identifier, "my:objective");
  EXPECT_NE(text.find("broke"), std::string::npos) << text;
  // Nothing is left alive after the host error.
  EXPECT_EQ(mexhost::liveArrays(), arrays);
}

} // namespace
