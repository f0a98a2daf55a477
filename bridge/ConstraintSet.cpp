/*
 * Reads ControlData.Constraints once, at construction, and then scores designs by how far they
 * break those constraints. The structure may hold linear inequality rows (A, b), linear equality
 * rows (Aeq, beq), a Nonlcon function handle and a Tolerance. Every rule that is broken is refused
 * through raiseModuleError. Under a host whose error exit returns, a refused structure leaves the
 * set with no constraints. violation() scores one design with one Nonlcon call. violations()
 * scores a batch with one Nonlcon call for all its designs. The design size n_, the reused input
 * row row_ and the two scratch vectors persist from call to call.
 */
#include "ConstraintSet.h"

#include "ModuleError.h"
#include "MxValue.h"
#include "TruncateToInt.h"

#include <cmath>
#include <string>

namespace {

const char kField[] = "ControlData.Constraints";
// checkFieldNames refuses any field name not in this list.
const char *const kKnownFields[] = {"A",   "b",       "Aeq",
                                    "beq", "Nonlcon", "Tolerance"};

std::string fieldName(const char *name) {
  return std::string(kField) + "." + name;
}

// Ends the call; returns false for a host whose error exit returns, so that
// the reading stops there.
bool refuse(const std::string &text) {
  raiseModuleError(zorvexError::kBadControlData, text);
  return false;
}

// Octave hands a structure over as a wrapper that would leak its dimensions
// if asked for them before its first field access (see MLInterface.cpp).
void convertBeforeDimensions(const mxArray *s) {
  if (mxGetNumberOfFields(s) > 0)
    mxGetFieldNameByNumber(s, 0);
}

// Nothing in it: the field counts as absent.
bool isEmptyValue(const mxArray *value) {
  return !value || mxGetNumberOfElements(value) == 0;
}

const mxArray *fieldOf(const mxArray *constraints, const char *name) {
  const mxArray *value = mxGetField(constraints, 0, name);
  // Callers test one pointer: a field missing from the structure (null from mxGetField) and an
  // empty one both come back null.
  return isEmptyValue(value) ? nullptr : value;
}

bool isKnownField(const std::string &name) {
  for (const char *known : kKnownFields)
    if (name == known)
      return true;
  return false;
}

// Stops at the first unknown name, so the message names only that one.
bool checkFieldNames(const mxArray *constraints) {
  const int count = mxGetNumberOfFields(constraints);
  for (int k = 0; k < count; ++k) {
    const std::string name = mxGetFieldNameByNumber(constraints, k);
    if (!isKnownField(name))
      return refuse(std::string(kField) + " has no field '" + name +
                    "': its fields are A, b, Aeq, beq, Nonlcon and "
                    "Tolerance");
  }
  return true;
}

bool isRealDouble(const mxArray *value) {
  return mxIsDouble(value) && !mxIsComplex(value) && !mxIsSparse(value);
}

// The values of a real double matrix, or null. The data before the
// dimensions: Octave may convert an array when its data is first asked for,
// and would leak dimensions asked for before that.
const double *matrixValues(const mxArray *value) {
  if (!value || !isRealDouble(value))
    return nullptr;
  const double *data = mxGetPr(value);
  // An array with more than two dimensions gives null, so the caller refuses it as not a real
  // double matrix.
  return mxGetNumberOfDimensions(value) == 2 ? data : nullptr;
}

bool allFinite(const double *data, std::size_t count) {
  for (std::size_t i = 0; i < count; ++i)
    if (!std::isfinite(data[i]))
      return false;
  return true;
}

bool anyNaN(const double *data, std::size_t count) {
  for (std::size_t i = 0; i < count; ++i)
    if (std::isnan(data[i]))
      return true;
  return false;
}

// What a residual adds to the violation: its excess over the tolerance, or
// NaN for a NaN residual.
double excess(double residual, double tolerance) {
  // A NaN residual is passed through, so the whole sum becomes NaN. With tolerance 0.1: residual
  // 0.3 adds 0.2, residual 0.05 adds 0, and residual -2 adds 0.
  if (std::isnan(residual))
    return residual;
  return residual > tolerance ? residual - tolerance : 0.0;
}

// Releases the answers of one Nonlcon call on every path, errors included.
class Answers {
public:
  Answers() = default;
  Answers(const Answers &) = delete;
  Answers &operator=(const Answers &) = delete;
  ~Answers() {
    for (mxArray *a : arrays)
      if (a)
        mxDestroyArray(a);
  }
  mxArray *arrays[2] = {nullptr, nullptr};
};

} // namespace

ConstraintSet::ConstraintSet(const MLInterface &controlData,
                             MLInterface &userData) {
  // An absent or empty Constraints field returns here and reads nothing.
  const mxArray *constraints = controlData.FindField("Constraints");
  if (isEmptyValue(constraints))
    return;
  if (!read(constraints, userData)) {
    // Only under a host whose error exit returns: the run goes on without.
    inequalities_ = LinearRows();
    equalities_ = LinearRows();
    nonlcon_.reset();
    return;
  }
  // One 1 x n host row is made here and refilled by every nonlinearViolation call. It also fixes
  // n_ before the first call.
  if (nonlcon_)
    row_.reset(mxCreateDoubleMatrix(
        1, static_cast<mwSize>(designSize(userData)), mxREAL));
}

bool ConstraintSet::read(const mxArray *constraints, MLInterface &userData) {
  if (!mxIsStruct(constraints))
    return refuse(std::string(kField) + " must be a structure (read " +
                  describeValue(constraints) + ")");
  // Must run before mxGetNumberOfElements, the first question about dimensions.
  convertBeforeDimensions(constraints);
  if (mxGetNumberOfElements(constraints) != 1)
    return refuse(std::string(kField) + " must be one structure (read " +
                  describeValue(constraints) + ")");
  // The checks are short-circuited in this order, so the first refusal stops the reading: names
  // first, then A/b, Aeq/beq, Nonlcon and Tolerance.
  return checkFieldNames(constraints) &&
         readLinear(inequalities_, "A", "b", constraints, userData) &&
         readLinear(equalities_, "Aeq", "beq", constraints, userData) &&
         readNonlcon(fieldOf(constraints, "Nonlcon")) &&
         readTolerance(fieldOf(constraints, "Tolerance"));
}

int ConstraintSet::designSize(MLInterface &userData) {
  // inXsize is read only while n_ is negative. A zero or negative size is kept as 0, so any
  // non-empty A must then have 0 columns.
  if (n_ < 0) {
    const int size = truncateToInt(userData.ReadDouble("inXsize"));
    n_ = size > 0 ? size : 0;
  }
  return n_;
}

bool ConstraintSet::readLinear(LinearRows &rows, const char *matrixName,
                               const char *rhsName, const mxArray *constraints,
                               MLInterface &userData) {
  const mxArray *matrix = fieldOf(constraints, matrixName);
  const mxArray *rhs = fieldOf(constraints, rhsName);
  // b without A is refused here. A without b reaches the rhs check below, where matrixValues(null)
  // gives null and the same refusal follows.
  if (!matrix && rhs)
    return refuse(fieldName(rhsName) + " is given without " + matrixName);
  if (!matrix)
    return true;
  const double *coefficients = matrixValues(matrix);
  if (!coefficients)
    return refuse(fieldName(matrixName) +
                  " must be a real double matrix (read " +
                  describeValue(matrix) + ")");
  const std::size_t count = mxGetM(matrix);
  const std::size_t columns = mxGetN(matrix);
  const int n = designSize(userData);
  if (columns != static_cast<std::size_t>(n))
    return refuse(fieldName(matrixName) + " must have " + std::to_string(n) +
                  " columns, one per variable of UserData.inXsize (read " +
                  describeValue(matrix) + ")");
  // Only the coefficients must be finite; b may hold Inf. An inequality row whose b is Inf can
  // then never add anything, while an equality row with beq Inf always adds Inf.
  if (!allFinite(coefficients, count * columns))
    return refuse(fieldName(matrixName) + " must hold finite numbers only");
  const double *values = matrixValues(rhs);
  // Only the element count must match the number of rows, so b may be a row or a column.
  if (!values || mxGetNumberOfElements(rhs) != count)
    return refuse(fieldName(rhsName) + " must be a real double vector of " +
                  std::to_string(count) + " values, one per row of " +
                  matrixName + " (read " + describeValue(rhs) + ")");
  if (anyNaN(values, count))
    return refuse(fieldName(rhsName) + " must not hold NaN");

  // Row by row, so that a design's residual reads its row in one sweep.
  rows.count = count;
  // The host matrix is column-major, with A(i,j) at j * count + i. With count 2 and 3 columns,
  // source entry 1 (i 1, j 0) goes to 1 * 3 + 0 = 3.
  rows.coefficients.resize(count * columns);
  for (std::size_t i = 0; i < count; ++i)
    for (std::size_t j = 0; j < columns; ++j)
      rows.coefficients[i * columns + j] = coefficients[j * count + i];
  rows.rhs.assign(values, values + count);
  return true;
}

bool ConstraintSet::readNonlcon(const mxArray *value) {
  if (!value)
    return true;
  if (mxGetClassID(value) != mxFUNCTION_CLASS)
    return refuse(fieldName("Nonlcon") + " must be a function handle (read " +
                  describeValue(value) + ")");
  nonlcon_ = std::make_unique<MLCallback>("Nonlcon", value);
  return true;
}

bool ConstraintSet::readTolerance(const mxArray *value) {
  if (!value)
    return true;
  const double tolerance =
      isRealNumericScalar(value) ? mxGetScalar(value) : -1.0;
  // The negated test also refuses NaN. A value that is not a real numeric scalar becomes -1 so
  // that it fails the same test.
  if (!(tolerance >= 0.0))
    return refuse(fieldName("Tolerance") +
                  " must be a real number, 0 or more (read " +
                  describeValue(value) + ")");
  tolerance_ = tolerance;
  return true;
}

double ConstraintSet::violation(const double *x) {
  // The terms are summed in this order: inequalities, equalities, then Nonlcon.
  // addNonlinearViolations keeps the same order for batches.
  double sum = linearViolation(inequalities_, x, false);
  sum += linearViolation(equalities_, x, true);
  if (nonlcon_)
    sum += nonlinearViolation(x);
  return sum;
}

// designs is the host matrix handed to Nonlcon. rows holds the same m designs as C rows, stride
// doubles apart. The linear parts are written first, and the batch's one Nonlcon call then adds to
// out.
void ConstraintSet::violations(mxArray *designs, const double *rows,
                               std::size_t stride, std::size_t m, double *out) {
  for (std::size_t i = 0; i < m; ++i) {
    const double *x = rows + i * stride;
    out[i] = linearViolation(inequalities_, x, false) +
             linearViolation(equalities_, x, true);
  }
  if (nonlcon_)
    addNonlinearViolations(designs, m, out);
}

double ConstraintSet::linearViolation(const LinearRows &rows, const double *x,
                                      bool absolute) const {
  if (rows.count == 0)
    return 0.0;
  // This recovers the column count stored by readLinear, which equals the design size.
  const std::size_t n = rows.coefficients.size() / rows.count;
  const double *row = rows.coefficients.data();
  double sum = 0.0;
  for (std::size_t i = 0; i < rows.count; ++i, row += n) {
    double product = 0.0;
    for (std::size_t j = 0; j < n; ++j)
      product += row[j] * x[j];
    const double residual = product - rows.rhs[i];
    // An equality counts a miss on either side through the absolute value. An inequality counts
    // only a positive residual, where A x exceeds b.
    sum += excess(absolute ? std::fabs(residual) : residual, tolerance_);
  }
  return sum;
}

double ConstraintSet::nonlinearViolation(const double *x) {
  // Copies the n_ values of the design into the host row that the constructor allocated.
  double *row = mxGetPr(row_.get());
  for (int j = 0; j < n_; ++j)
    row[j] = x[j];
  // The destructor frees both answers even when Call or answerValues raises.
  Answers answers;
  mxArray *inputs[1] = {row_.get()};
  nonlcon_->Call(2, answers.arrays, 1, inputs);

  std::size_t count = 0;
  // count is shared: the ceq call below overwrites it, so c must be summed before that call.
  const double *c = answerValues(answers.arrays[0], "c", cScratch_, count);
  double sum = 0.0;
  for (std::size_t k = 0; k < count; ++k)
    sum += excess(c[k], tolerance_);
  const double *ceq =
      answerValues(answers.arrays[1], "ceq", ceqScratch_, count);
  for (std::size_t k = 0; k < count; ++k)
    sum += excess(std::fabs(ceq[k]), tolerance_);
  return sum;
}

void ConstraintSet::addNonlinearViolations(mxArray *designs, std::size_t m,
                                           double *out) {
  Answers answers;
  mxArray *inputs[1] = {designs};
  nonlcon_->Call(2, answers.arrays, 1, inputs);

  std::size_t cCount = 0;
  // A batch needs one row per design in each answer. For example, with m = 5 a 5 x 2 c gives 10
  // values, and design 2 reads entries 2 and 7.
  const double *c =
      batchAnswerValues(answers.arrays[0], "c", cScratch_, m, cCount);
  std::size_t ceqCount = 0;
  const double *ceq =
      batchAnswerValues(answers.arrays[1], "ceq", ceqScratch_, m, ceqCount);
  // Column-major: design i's residuals are entries i, i + m, i + 2m, ...
  // Each design's sum runs as violation() runs it: c first, then ceq.
  for (std::size_t i = 0; i < m; ++i) {
    double sum = 0.0;
    for (std::size_t k = i; k < cCount; k += m)
      sum += excess(c[k], tolerance_);
    for (std::size_t k = i; k < ceqCount; k += m)
      sum += excess(std::fabs(ceq[k]), tolerance_);
    out[i] += sum;
  }
}

const double *ConstraintSet::batchAnswerValues(const mxArray *answer,
                                               const char *name,
                                               std::vector<double> &scratch,
                                               std::size_t m,
                                               std::size_t &count) const {
  const double *values = answerValues(answer, name, scratch, count);
  // An empty answer is accepted whatever its shape, and it then adds nothing.
  if (count == 0 ||
      (mxGetNumberOfDimensions(answer) == 2 && mxGetM(answer) == m))
    return values;
  raiseModuleError(zorvexError::kBadConstraintAnswer,
                   "the constraint function " + nonlcon_->Describe() +
                       " answered " + name + " as " + describeValue(answer) +
                       " for a batch of " + std::to_string(m) +
                       " designs: it must have one row per design");
  // If the error exit returns, a count of 0 makes the caller's loops add nothing for this answer.
  count = 0;
  return nullptr;
}

const double *ConstraintSet::answerValues(const mxArray *answer,
                                          const char *name,
                                          std::vector<double> &scratch,
                                          std::size_t &count) const {
  // Starts at 0 so that a refused answer leaves nothing to sum.
  count = 0;
  if (answer && isRealDouble(answer)) {
    // The data before the count: Octave converts the answer when its data
    // is first asked for.
    const double *data = mxGetPr(answer);
    count = mxGetNumberOfElements(answer);
    return data;
  }
  // The scratch is kept from call to call; it grows to the largest answer.
  if (convertRealNumbers(answer, scratch)) {
    count = scratch.size();
    return scratch.data();
  }
  raiseModuleError(zorvexError::kBadConstraintAnswer,
                   "the constraint function " + nonlcon_->Describe() +
                       " must answer real numbers as c and ceq; it answered " +
                       name + " as " + describeValue(answer));
  // This is reached only when the error exit returns. count is still 0 here.
  return nullptr;
}
