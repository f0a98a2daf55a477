// The objective of a run. Every evaluation of a mixed genome assembles the
// full vector x of design values (fixed values from UserData, searched ones
// from the genome's genes) and calls the host function "ROFm" with it. What
// "ROFm" returns is checked and stored in the genome's evaluation data; its
// 4th side result is the score. Malformed answers give penalty scores that
// rank last, since the run minimises:
#ifndef ZORVEX_EVALUATION_CALCOBJECTIVE_H
#define ZORVEX_EVALUATION_CALCOBJECTIVE_H

#include <cmath>
#include <limits>

class ConstraintSet;
class GAGenome;
class MLCallback;

// First output not a 1 x K row of at least 4 doubles.
constexpr double kPenaltyFirstOutput = 999997.0;
// Second output not a row of doubles.
constexpr double kPenaltySecondOutput = 999998.0;
// Second output's length differs from the third output.
constexpr double kPenaltyLengthMismatch = 999999.0;
// An option code other than 0, 1, 9 or 10: "ROFm" is not called.
constexpr double kPenaltyWrongOption = 990099.0;

// The objective function installed in the mixed genome: its user data is the
// reader of the UserData structure.
float CalcObjective(GAGenome &genome);

// Calls "ROFm" with x[0 .. N - 1], stores its answer in the genome's
// evaluation data and returns the objective value or a penalty.
double simul_OF_(const double *x, int N, GAGenome &genome);

// The function that evaluations call in place of "ROFm", with the same
// inputs and outputs; null (the state at load) calls "ROFm" itself. A run
// installs its own for its length and must not leave it behind.
void SetObjectiveCallback(MLCallback *callback);

// The constraints whose violation every evaluation stores in the genome,
// measured right after the objective on the design it was called with; null
// (the state at load) leaves every violation at 0. A run installs its own for
// its length and must not leave it behind.
void SetConstraintSet(ConstraintSet *constraints);

// With scoreOnly, evaluations call the objective as score = f(x), x shaped
// like UserData.inXval, instead of the three-output protocol, and store what
// that protocol would have returned: side results [0 0 0 score 0 0] and, as
// design-dependent values, the searched variables scaled to their limits,
// (x - inXmin) / (inXmax - inXmin). A NaN or infinite score is stored as
// +Inf, worse than every finite score. An answer that is not one real
// number ends the call with the error zorvex:badObjectiveAnswer. Off at
// load; a run that turns it on must turn it off again.
void SetScoreOnlyObjective(bool scoreOnly);

// A non-finite score ranks below every finite one, and two of them tie, as
// +Inf does: never NaN, which the engine ranks last too but which would turn
// every average and report into NaN.
inline double rankableScore(double score) {
  return std::isfinite(score) ? score : std::numeric_limits<double>::infinity();
}

#endif
