// The objective of a run in batches (ControlData.Batch, with ScoreOnly): one
// call scores a whole set of designs, scores = f(X), X holding one design a
// row, each row the values that the score-only objective receives for that
// design (see CalcObjective.h), in the same order. f answers one real score
// per design, a column or a row; any other answer ends the call with
// zorvex:badBatchAnswer, naming the sizes. Each genome then holds what a
// score-only evaluation would have left: its score (a NaN or infinite one
// stored as +Inf), the side results [0 0 0 score 0 0] and the searched
// variables scaled to their limits; with constraints, its violation, for
// which Nonlcon is called once per batch with the same X. An error of the
// objective ends the call with that error, as it does one design at a time.
// The matrix is made at the first batch and kept while the batches keep
// their size, so that a run allocates it once.
#ifndef ZORVEX_EVALUATION_BATCHOBJECTIVE_H
#define ZORVEX_EVALUATION_BATCHOBJECTIVE_H

#include "VariableCode.h"
#include "algorithm/GABatchEvaluator.h"
#include "mex.h"

#include <memory>
#include <vector>

class ConstraintSet;
class MLCallback;
class MLInterface;

class BatchObjective : public GABatchEvaluator {
public:
  // The objective, the UserData reader and the constraints (null for none)
  // of the run, which outlive this object. The variables are read from
  // UserData here, once.
  BatchObjective(MLCallback &objective, MLInterface &userData,
                 ConstraintSet *constraints);

  void evaluate(GAGenome *const *genomes, unsigned count) override;

  // The number of values of a design.
  int designSize() const { return static_cast<int>(variables_.size()); }

private:
  struct Variable {
    VariableKind kind;
    // The value of a fixed variable.
    double fixed;
    // The limits of a searched one, as its lower limit and their distance.
    double low;
    double span;
  };
  struct ArrayRelease {
    void operator()(mxArray *a) const { mxDestroyArray(a); }
  };

  void readVariables(MLInterface &userData);
  // The designs into rows_ (design after design) and into the matrix.
  void fillDesigns(GAGenome *const *genomes, unsigned count);
  void fillRow(const GAGenome &genome, double *row) const;
  void prepareMatrix(unsigned count);
  // The count scores of the answer, or an error naming its sizes.
  const double *scoresOf(const mxArray *answer, unsigned count);
  void store(GAGenome &genome, const double *design, double score);

  MLCallback &objective_;
  ConstraintSet *constraints_;
  std::vector<Variable> variables_;
  std::unique_ptr<mxArray, ArrayRelease> matrix_;
  unsigned matrixRows_ = 0;
  std::vector<double> rows_;
  std::vector<double> scaled_;
  std::vector<double> violations_;
  std::vector<double> scratch_;
};

#endif
