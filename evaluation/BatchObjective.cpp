#include "BatchObjective.h"

#include "CalcObjective.h"
#include "ConstraintSet.h"
#include "DesignValues.h"
#include "FieldEntry.h"
#include "MLCallback.h"
#include "MLEvalData.h"
#include "MLIO.h"
#include "MLInterface.h"
#include "MixedGenome.h"
#include "ModuleError.h"
#include "ModulePrint.h"
#include "MxValue.h"
#include "ObjectiveInputs.h"
#include "TruncateToInt.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <limits>
#include <string>
#include <typeinfo>

namespace {

// The side results of a score-only evaluation: the score in 4th place.
constexpr int kScoreOnlySides = 6;
constexpr int kScoreOnlyScoreIndex = 3;

// Releases the answer of one objective call on every path, errors included.
class Answer {
public:
  Answer() = default;
  Answer(const Answer &) = delete;
  Answer &operator=(const Answer &) = delete;
  ~Answer() {
    if (array)
      mxDestroyArray(array);
  }
  mxArray *array = nullptr;
};

// A field of UserData as a flat list, with its length.
struct Field {
  Field(MLInterface &reader, const char *name) {
    int rows = 0;
    int columns = 0;
    data = reader.ReadArray(name, rows, columns);
    count = data ? fieldLength(rows, columns) : 0;
  }
  double operator[](int i) const { return fieldEntry(data, count, i); }
  const double *data = nullptr;
  int count = 0;
};

bool isVector(const mxArray *a) {
  return mxGetNumberOfDimensions(a) == 2 && (mxGetM(a) == 1 || mxGetN(a) == 1);
}

} // namespace

BatchObjective::BatchObjective(MLCallback &objective, MLInterface &userData,
                               ConstraintSet *constraints)
    : objective_(objective), constraints_(constraints) {
  readVariables(userData);
}

void BatchObjective::readVariables(MLInterface &userData) {
  const int size = truncateToInt(userData.ReadDouble("inXsize"));
  const Field inXopt(userData, "inXopt");
  const Field inXval(userData, "inXval");
  const Field inXmin(userData, "inXmin");
  const Field inXmax(userData, "inXmax");
  for (int k = 0; k < size; ++k) {
    const double low = inXmin[k];
    // An unknown code never gets this far: the run refuses it first.
    variables_.push_back(
        {variableKind(inXopt[k]), inXval[k], low, inXmax[k] - low});
  }
}

void BatchObjective::evaluate(GAGenome *const *genomes, unsigned count) {
  if (count == 0)
    return;
  if (MLIO::PrintTrace() > 0)
    modulePrintf("\nStart BatchObjective : Call objective function : %u "
                 "designs of size %d\n",
                 count, designSize());
  fillDesigns(genomes, count);

  Answer answer;
  mxArray *inputs[1] = {matrix_.get()};
  objective_.Call(1, &answer.array, 1, inputs);
  const double *scores = scoresOf(answer.array, count);
  if (!scores)
    return;

  const std::size_t n = variables_.size();
  if (constraints_) {
    violations_.resize(count);
    constraints_->violations(matrix_.get(), rows_.data(), n, count,
                             violations_.data());
  }
  for (unsigned i = 0; i < count; ++i) {
    GAGenome &genome = *genomes[i];
    store(genome, rows_.data() + i * n, rankableScore(scores[i]));
    if (constraints_)
      genome.violation(violations_[i]);
  }
  if (MLIO::PrintTrace() > 0)
    modulePrintf("End  BatchObjective\n");
}

void BatchObjective::fillDesigns(GAGenome *const *genomes, unsigned count) {
  const std::size_t n = variables_.size();
  prepareMatrix(count);
  rows_.resize(count * n);
  for (unsigned i = 0; i < count; ++i)
    fillRow(*genomes[i], rows_.data() + i * n);
  // The matrix is column-major: design i's value j at i + j * count.
  double *matrix = mxGetPr(matrix_.get());
  for (unsigned i = 0; i < count; ++i)
    for (std::size_t j = 0; j < n; ++j)
      matrix[i + j * count] = rows_[i * n + j];
}

void BatchObjective::fillRow(const GAGenome &genome, double *row) const {
  const MixedGenome *mixed = mixedGenomeOf(genome);
  const RealDesignValues real(mixed);
  int j = 0;
  int i = 0;
  for (std::size_t k = 0; k < variables_.size(); ++k) {
    const Variable &v = variables_[k];
    switch (v.kind) {
    case VariableKind::searchedReal:
      row[k] = real[j++];
      break;
    case VariableKind::searchedInteger:
      row[k] = integerDesignValue(mixed, i++);
      break;
    default:
      row[k] = v.fixed;
      break;
    }
  }
}

void BatchObjective::prepareMatrix(unsigned count) {
  // A host that may let the callee keep the matrix's data gets a new one
  // for every batch.
  if (matrix_ && matrixRows_ == count && ObjectiveInputs::hostCopiesInputs())
    return;
  matrix_.reset(mxCreateDoubleMatrix(count, variables_.size(), mxREAL));
  matrixRows_ = count;
}

const double *BatchObjective::scoresOf(const mxArray *answer, unsigned count) {
  const double *values = nullptr;
  // The data before the sizes: Octave converts an answer when its data is
  // first asked for, and would leak sizes asked for before that.
  if (answer && mxIsDouble(answer) && !mxIsComplex(answer) &&
      !mxIsSparse(answer))
    values = mxGetPr(answer);
  else if (convertRealNumbers(answer, scratch_))
    values = scratch_.data();
  // An empty answer has no data to point to: it is shown by its sizes.
  const bool numbers = values != nullptr;
  if (numbers && isVector(answer) && mxGetNumberOfElements(answer) == count)
    return values;

  const std::string answered =
      numbers && isVector(answer)
          ? std::to_string(mxGetNumberOfElements(answer)) + " scores"
          : describeValue(answer);
  raiseModuleError(zorvexError::kBadBatchAnswer,
                   "the objective " + objective_.Describe() + " returned " +
                       answered + " for a batch of " + std::to_string(count) +
                       " designs: it must return one real score per design, "
                       "a column of " +
                       std::to_string(count));
  return nullptr;
}

void BatchObjective::store(GAGenome &genome, const double *design,
                           double score) {
  scaled_.clear();
  for (std::size_t k = 0; k < variables_.size(); ++k) {
    const Variable &v = variables_[k];
    if (isSearched(v.kind))
      scaled_.push_back(v.span != 0.0 ? (design[k] - v.low) / v.span : 0.0);
  }
  double sides[kScoreOnlySides] = {};
  sides[kScoreOnlyScoreIndex] = score;
  if (MLEvalData *data = evalDataOf(genome))
    data->SetEvaluation(static_cast<int>(scaled_.size()), scaled_.data(),
                        kScoreOnlySides, sides);
  else
    modulePrintf(" (MLEvalData *) (g.evalData()) == NULL   $$\n");
  genome.score(static_cast<float>(score));
}
