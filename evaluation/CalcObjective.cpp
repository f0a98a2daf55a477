#include "CalcObjective.h"

#include "BindingCache.h"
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
#include "VariableCode.h"
#include "mex.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstddef>
#include <limits>
#include <string>
#include <typeinfo>
#include <vector>

namespace {

MLCallback *objectiveCallback = nullptr;
ConstraintSet *constraintSet = nullptr;
bool scoreOnlyObjective = false;

// The side results of a score-only evaluation: the score in 4th place.
constexpr int kScoreOnlySides = 6;
constexpr int kScoreOnlyScoreIndex = 3;

// The design vector handed to "ROFm". It lives while the module is loaded and
// only grows, so that evaluations do not allocate.
std::vector<double> &workingVector() {
  static std::vector<double> x;
  return x;
}

// The arrays of one "ROFm" call, released on every path, errors included:
// the outputs always, the inputs unless the run's ObjectiveInputs keeps
// them.
class CallArrays {
public:
  CallArrays() : kept_(ObjectiveInputs::inUse()) {}
  CallArrays(const CallArrays &) = delete;
  CallArrays &operator=(const CallArrays &) = delete;
  ~CallArrays() {
    if (!kept_)
      for (mxArray *a : inputs)
        if (a)
          mxDestroyArray(a);
    for (mxArray *a : outputs)
      if (a)
        mxDestroyArray(a);
  }

  // Input slot's array of rows x columns doubles, for the caller to fill.
  double *design(int slot, mwSize rows, mwSize columns) {
    inputs[slot] = kept_ ? kept_->design(rows, columns)
                         : mxCreateDoubleMatrix(rows, columns, mxREAL);
    return mxGetPr(inputs[slot]);
  }
  void label(int slot, const char *text) {
    inputs[slot] = kept_ ? kept_->label(text) : mxCreateString(text);
  }
  void count(int slot, double value) {
    inputs[slot] = kept_ ? kept_->count() : mxCreateDoubleMatrix(1, 1, mxREAL);
    mxGetPr(inputs[slot])[0] = value;
  }

  mxArray *inputs[3] = {nullptr, nullptr, nullptr};
  mxArray *outputs[3] = {nullptr, nullptr, nullptr};

private:
  ObjectiveInputs *kept_;
};

// One call of the objective ("ROFm" or ControlData's), between the trace
// lines that frame it.
void callObjective(int nlhs, int nrhs, CallArrays &call) {
  if (MLIO::PrintTrace() > 1)
    modulePrintf(" Just before mexCallMATLAB(n_out, oa, n_in, ia, ROFm )\n");
  if (objectiveCallback)
    objectiveCallback->Call(nlhs, call.outputs, nrhs, call.inputs);
  else
    mexCallMATLAB(nlhs, call.outputs, nrhs, call.inputs, "ROFm");
  if (MLIO::PrintTrace() > 1)
    modulePrintf(" Just after  mexCallMATLAB(n_out, oa, n_in, ia, ROFm )\n\n");
}

// Whether a is a double array of one row; if so, data is its (real) values.
bool isRowOfDoubles(const mxArray *a, const double *&data) {
  if (!a || !mxIsDouble(a) || mxIsSparse(a))
    return false;
  // The data before the sizes: Octave converts a complex answer when its
  // data is first asked for, and would leak sizes asked for before that.
  data = mxGetPr(a);
  return mxGetM(a) == 1;
}

// The length of an array of one row. Octave answers mxGetN by building a
// copy of the dimensions that lives until the array is destroyed; for one
// row the element count is the same number, at no cost, at every evaluation.
int rowLength(const mxArray *row) {
  const std::size_t n = mxGetNumberOfElements(row);
  return n < INT_MAX ? static_cast<int>(n) : INT_MAX;
}

// What an evaluation takes from UserData. The limits only for a score-only
// objective, whose design-dependent values are the searched variables scaled
// to them: the three-output objective reads no limits, and at trace level 3
// every read prints.
struct ObjectiveFields {
  int N = 0;
  const double *inXval = nullptr;
  int valRows = 0;
  int valCount = 0;
  const double *inXopt = nullptr;
  int optCount = 0;
  const double *inXmin = nullptr;
  int minCount = 0;
  const double *inXmax = nullptr;
  int maxCount = 0;
  // The kinds of the N variables, decoded once: an evaluation walks them
  // instead of decoding every option code again.
  std::vector<VariableKind> kinds;
};

// Kept only when the reads printed nothing: below trace level 3 (where every
// read prints its value lines) the fields are looked up once per binding.
BindingCache<ObjectiveFields> remembered;

// Whether every field was read: failed reads print their message at every
// evaluation, so their fields are not kept.
bool readFields(MLInterface &reader, ObjectiveFields &fields) {
  const double size = reader.ReadDouble("inXsize");
  fields.N = truncateToInt(size);
  int rows = 0;
  int columns = 0;
  fields.inXval = reader.ReadArray("inXval", rows, columns);
  fields.valRows = rows;
  fields.valCount = fieldLength(rows, columns);
  fields.inXopt = reader.ReadArray("inXopt", rows, columns);
  fields.optCount = fieldLength(rows, columns);
  fields.kinds.clear();
  for (int k = 0; k < fields.N; ++k)
    fields.kinds.push_back(
        variableKind(fieldEntry(fields.inXopt, fields.optCount, k)));
  if (scoreOnlyObjective) {
    fields.inXmin = reader.ReadArray("inXmin", rows, columns);
    fields.minCount = fieldLength(rows, columns);
    fields.inXmax = reader.ReadArray("inXmax", rows, columns);
    fields.maxCount = fieldLength(rows, columns);
  } else {
    fields.inXmin = nullptr;
    fields.minCount = 0;
    fields.inXmax = nullptr;
    fields.maxCount = 0;
  }
  const bool sizeRead = size != kFieldMissing && size != kFieldNotDouble &&
                        size != kFieldNotScalar;
  return sizeRead && fields.inXval && fields.inXopt &&
         (!scoreOnlyObjective || (fields.inXmin && fields.inXmax));
}

const ObjectiveFields &fieldsOf(MLInterface &reader) {
  const bool readsAreSilent = MLIO::PrintTrace() <= 2;
  if (readsAreSilent)
    if (const ObjectiveFields *kept = remembered.find(reader))
      return *kept;
  // Fields read anew, kept from evaluation to evaluation so that reading
  // them again does not allocate; handed over to the cache when they may
  // be kept, so that a large design's kinds are held once.
  static ObjectiveFields fields;
  if (readFields(reader, fields) && readsAreSilent)
    return remembered.remember(reader, std::move(fields));
  return fields;
}

void storeResults(GAGenome &genome, const double *side, int K,
                  const double *dvalues, int G) {
  MLEvalData *data = evalDataOf(genome);
  if (!data) {
    modulePrintf(" (MLEvalData *) (g.evalData()) == NULL   $$\n");
    return;
  }
  data->SetEvaluation(G, dvalues, K, side);
}

// The design-dependent values of a score-only objective: the searched
// variables, in the order of x, each scaled to its limits (0 where the two
// limits are equal). Kept from evaluation to evaluation, so that filling
// them does not allocate.
const std::vector<double> &scaledSearchedValues(const double *x, int N,
                                                const ObjectiveFields &f) {
  static std::vector<double> scaled;
  scaled.clear();
  for (int k = 0; k < N; ++k) {
    if (!isSearched(f.kinds[static_cast<std::size_t>(k)]))
      continue;
    const double low = fieldEntry(f.inXmin, f.minCount, k);
    const double span = fieldEntry(f.inXmax, f.maxCount, k) - low;
    scaled.push_back(span != 0.0 ? (x[k] - low) / span : 0.0);
  }
  return scaled;
}

// Calls the objective with the design alone, shaped like UserData.inXval, and
// builds what the three-output objective would have returned: the score as
// the 4th of six side results, the searched variables scaled to their
// limits as design-dependent values.
double scoreOnly_OF_(const double *x, int N, GAGenome &genome,
                     const ObjectiveFields &fields) {
  const bool shapedLikeInXval = fields.valCount == N && fields.valRows > 0;
  const mwSize rows = shapedLikeInXval ? fields.valRows : 1;
  const mwSize columns = shapedLikeInXval ? N / fields.valRows : N;
  CallArrays call;
  std::copy(x, x + N, call.design(0, rows, columns));

  callObjective(1, 1, call);

  const mxArray *answer = call.outputs[0];
  if (!isRealNumericScalar(answer)) {
    const std::string name =
        objectiveCallback ? objectiveCallback->Describe() : "ROFm";
    raiseModuleError(zorvexError::kBadObjectiveAnswer,
                     "the objective " + name +
                         " must answer one real number; it answered " +
                         describeValue(answer));
    return kPenaltyFirstOutput;
  }
  const double score = rankableScore(mxGetScalar(answer));
  double sides[kScoreOnlySides] = {};
  sides[kScoreOnlyScoreIndex] = score;
  const std::vector<double> &scaled = scaledSearchedValues(x, N, fields);
  storeResults(genome, sides, kScoreOnlySides, scaled.data(),
               static_cast<int>(scaled.size()));
  return score;
}

} // namespace

float CalcObjective(GAGenome &genome) {
  auto &userData = *static_cast<MLInterface *>(genome.userData());
  // The parts of a mixed genome carry this objective too; should one of them
  // ever be evaluated on its own, it has no parts to take genes from.
  const MixedGenome *mixed = mixedGenomeOf(genome);
  const ObjectiveFields &fields = fieldsOf(userData);
  const int N = fields.N;
  const double *inXval = fields.inXval;
  const double *inXopt = fields.inXopt;
  const int valCount = fields.valCount;
  const int optCount = fields.optCount;

  if (MLIO::PrintTrace() > 0)
    modulePrintf("\nStart CalcObjective(GAGenome& g) : Call objective function "
                 ": size=%li, val=%lf, opt=%lf\n",
                 static_cast<long>(N), fieldEntry(inXval, valCount, 1),
                 fieldEntry(inXopt, optCount, 1));

  std::vector<double> &x = workingVector();
  if (N > 0 && x.size() < static_cast<std::size_t>(N)) {
    const std::size_t first = x.size();
    x.resize(static_cast<std::size_t>(N));
    for (std::size_t k = first; k < x.size(); ++k)
      x[k] = fieldEntry(inXval, valCount, static_cast<int>(k));
  }
  const bool traced = MLIO::PrintTrace() > 1;
  if (traced)
    modulePrintf("0=* write for x[], init_OF_ XSize = %d\n", N);

  const RealDesignValues real(mixed);
  int j = 0;
  int i = 0;
  for (int k = 0; k < N; ++k) {
    const auto slot = static_cast<std::size_t>(k);
    switch (fields.kinds[slot]) {
    case VariableKind::fixedInteger:
      x[slot] = fieldEntry(inXval, valCount, k);
      if (traced)
        modulePrintf("4=* write in x[%2d] int  from inXval() = %lf\n", k,
                     x[slot]);
      break;
    case VariableKind::fixedReal:
      x[slot] = fieldEntry(inXval, valCount, k);
      if (traced)
        modulePrintf("3=* write in x[%2d] real from inXval() = %lf\n", k,
                     x[slot]);
      break;
    case VariableKind::searchedReal:
      x[slot] = real[j++];
      if (traced)
        modulePrintf("2=* write in x[%2d] real from gene()   = %lf\n", k,
                     x[slot]);
      break;
    case VariableKind::searchedInteger:
      x[slot] = integerDesignValue(mixed, i++);
      if (traced)
        modulePrintf("1=* write in x[%2d] int  from gene()   = %lf\n", k,
                     x[slot]);
      break;
    case VariableKind::unknown:
      modulePrintf("Wrong value for Xopt (should be 0.0, 0.1, 0.9 or "
                   "1.0)\tinXopt[%d]=%lf\n\n ***STOP ! ***\n\n",
                   k, fieldEntry(inXopt, optCount, k));
      return static_cast<float>(kPenaltyWrongOption);
    }
  }

  if (traced) {
    modulePrintf("* Middle part of CalcObjective, before simul_of_  ! ******* "
                 "???????????????? ******\n");
    modulePrintf(" x[1:%d] = ", N);
    for (int k = 0; k < N; ++k)
      modulePrintf(" %5.3f", x[static_cast<std::size_t>(k)]);
  }
  const double score =
      scoreOnlyObjective
          ? scoreOnly_OF_(x.data(), N > 0 ? N : 0, genome, fields)
          : simul_OF_(x.data(), N > 0 ? N : 0, genome);
  if (constraintSet)
    genome.violation(constraintSet->violation(x.data()));
  if (MLIO::PrintTrace() > 0)
    modulePrintf("End  CalcObjective(GAGenome& g)\n");
  return static_cast<float>(score);
}

double simul_OF_(const double *x, int N, GAGenome &genome) {
  if (MLIO::PrintTrace() > 1)
    modulePrintf("\n\n simul_OF_ : Call of OFm : CurrentGenome[1] = %f - size "
                 "genome = %d\n",
                 fieldEntry(x, N, 1), N);

  CallArrays call;
  call.label(0, "Genome from simul_OF_ !");
  std::copy(x, x + N, call.design(1, 1, static_cast<mwSize>(N)));
  call.count(2, static_cast<double>(N));

  callObjective(3, 3, call);

  const mxArray *sides = call.outputs[0];
  const mxArray *dvalues = call.outputs[1];
  const double *side = nullptr;
  const double *dvalue = nullptr;
  if (!isRowOfDoubles(sides, side)) {
    modulePrintf(" ERROR : Return parameter nrow0 is not a vector = "
                 "mxGetM(oa[0]) = %d\n",
                 sides ? static_cast<int>(mxGetM(sides)) : 0);
    return kPenaltyFirstOutput;
  }
  // The score is the 4th side result: a shorter row has none.
  const int K = rowLength(sides);
  if (K < 4) {
    modulePrintf(" ERROR : Return parameter oa[0] has fewer than 4 values = "
                 "mxGetN(oa[0]) = %d\n",
                 K);
    return kPenaltyFirstOutput;
  }
  if (!isRowOfDoubles(dvalues, dvalue)) {
    modulePrintf(" ERROR : Return parameter nrow1 is not a vector = "
                 "mxGetM(oa[1]) = %d\n",
                 dvalues ? static_cast<int>(mxGetM(dvalues)) : 0);
    return kPenaltySecondOutput;
  }
  const int G =
      call.outputs[2] ? truncateToInt(mxGetScalar(call.outputs[2])) : 0;
  const int columns = rowLength(dvalues);
  if (columns != G) {
    modulePrintf(" ERROR : Return parameter GTkGTsize=%d != mxGetM(oa[1])=%d\n",
                 G, columns);
    return kPenaltyLengthMismatch;
  }
  storeResults(genome, side, K, dvalue, G);
  return side[3];
}

void SetObjectiveCallback(MLCallback *callback) {
  objectiveCallback = callback;
}

void SetConstraintSet(ConstraintSet *constraints) {
  constraintSet = constraints;
}

void SetScoreOnlyObjective(bool scoreOnly) { scoreOnlyObjective = scoreOnly; }
