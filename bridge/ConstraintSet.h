// The constraints of a run, from ControlData.Constraints: linear
// inequalities A*x' <= b, linear equalities Aeq*x' = beq, and a host function
// [c, ceq] = Nonlcon(x) that asks c <= 0 and ceq = 0, for the row x of all n
// design values as the objective receives them. A design's violation is the
// sum over its residuals r (A*x' - b, |Aeq*x' - beq|, c, |ceq|) of
// max(0, r - Tolerance): 0 for a feasible design, NaN when a residual is NaN.
// The matrices are checked and laid out once per run, so that measuring a
// design allocates nothing beyond the Nonlcon call itself.
#ifndef ZORVEX_BRIDGE_CONSTRAINTSET_H
#define ZORVEX_BRIDGE_CONSTRAINTSET_H

#include "MLCallback.h"
#include "MLInterface.h"
#include "mex.h"

#include <cstddef>
#include <memory>
#include <vector>

class ConstraintSet {
public:
  static constexpr double kDefaultTolerance = 1e-3;

  // No constraints.
  ConstraintSet() = default;
  // Reads and checks ControlData.Constraints, a structure whose fields A, b,
  // Aeq, beq, Nonlcon and Tolerance are all optional (an empty value counts
  // as absent). Designs have UserData.inXsize values, read only when there
  // is a matrix to check. A bad field, or one of another name, ends the call
  // with zorvex:badControlData naming it.
  ConstraintSet(const MLInterface &controlData, MLInterface &userData);
  ConstraintSet(const ConstraintSet &) = delete;
  ConstraintSet &operator=(const ConstraintSet &) = delete;

  // True when there is something to meet: a row of A or Aeq, or a Nonlcon.
  // Without (the field absent, [], a structure without fields or with empty
  // ones only) the run is what it is without the field.
  bool active() const {
    return inequalities_.count > 0 || equalities_.count > 0 || nonlcon_;
  }
  double tolerance() const { return tolerance_; }

  // The violation of the design x[0 .. n - 1]. Calls Nonlcon when there is
  // one: an error of it ends the call as an error of the objective does,
  // and an answer that is not two arrays of real numbers ends it with
  // zorvex:badConstraintAnswer.
  double violation(const double *x);
  // The violations of m designs at once, out[i] for design i: designs is
  // the m x n matrix of them, one a row, that Nonlcon receives in a single
  // call; rows holds the same values design after design, stride apart.
  // Nonlcon answers C (m x p) and CEQ (m x q), either possibly empty, row i
  // for design i; another number of rows ends the call with
  // zorvex:badConstraintAnswer. Each out[i] is what violation() gives for
  // design i with the same answers.
  void violations(mxArray *designs, const double *rows, std::size_t stride,
                  std::size_t m, double *out);

private:
  // Rows of coefficients, one after the other, and their right-hand sides.
  struct LinearRows {
    std::vector<double> coefficients;
    std::vector<double> rhs;
    std::size_t count = 0;
  };
  struct ArrayRelease {
    void operator()(mxArray *a) const { mxDestroyArray(a); }
  };

  // Each false after a refusal under a host whose error exit returns.
  bool read(const mxArray *constraints, MLInterface &userData);
  bool readLinear(LinearRows &rows, const char *matrixName, const char *rhsName,
                  const mxArray *constraints, MLInterface &userData);
  bool readNonlcon(const mxArray *value);
  bool readTolerance(const mxArray *value);
  // UserData.inXsize, read once; 0 for a missing or negative size.
  int designSize(MLInterface &userData);

  double linearViolation(const LinearRows &rows, const double *x,
                         bool absolute) const;
  double nonlinearViolation(const double *x);
  void addNonlinearViolations(mxArray *designs, std::size_t m, double *out);
  // answerValues for a batch of m designs, which also checks the rows.
  const double *batchAnswerValues(const mxArray *answer, const char *name,
                                  std::vector<double> &scratch, std::size_t m,
                                  std::size_t &count) const;
  // The values of one answer of Nonlcon, converted into scratch when they
  // are not doubles.
  const double *answerValues(const mxArray *answer, const char *name,
                             std::vector<double> &scratch,
                             std::size_t &count) const;

  int n_ = -1;
  LinearRows inequalities_;
  LinearRows equalities_;
  double tolerance_ = kDefaultTolerance;
  std::unique_ptr<MLCallback> nonlcon_;
  // Nonlcon's input, made once per run and refilled for every design.
  std::unique_ptr<mxArray, ArrayRelease> row_;
  std::vector<double> cScratch_;
  std::vector<double> ceqScratch_;
};

#endif
