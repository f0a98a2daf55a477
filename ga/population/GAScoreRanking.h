// How designs, scores and distances rank against each other. A NaN ranks
// last in either order: sorts need a strict weak ordering, which plain < and
// > lose once a NaN is among the keys, and the one-pass searches that stand
// in for a sort (the struggle's nearest member, its replacement test, the
// best-ever store, the statistics' best score) are only right while they
// rank exactly as the sort does. Designs rank feasibility first (see
// GAStanding); every comparison of designs asks the functions below.
#ifndef ZORVEX_GA_GASCORERANKING_H
#define ZORVEX_GA_GASCORERANKING_H

#include "genome/GAGenome.h"

#include <cmath>

// rawScores: the raw view, compared by objective score; scaledScores: the
// scaled view, compared by fitness. A fixed underlying type, so that an
// unknown value handed in by a caller can be told apart and refused.
enum GAScoreBasis : int { rawScores = 0, scaledScores = 1 };
enum GAScoreOrder : int { lowerIsBetter = 0, higherIsBetter = 1 };

// True when a is strictly better than b in the order.
inline bool ranksBefore(float a, float b, GAScoreOrder order) {
  if (std::isnan(a))
    return false;
  if (std::isnan(b))
    return true;
  return order == higherIsBetter ? a > b : a < b;
}

// True when a may take b's place: a ties or beats b. A NaN is never at least
// as good as anything, even another NaN.
inline bool atLeastAsGood(float a, float b, GAScoreOrder order) {
  return !std::isnan(a) && !ranksBefore(b, a, order);
}

// Where a design stands: its score and how far it misses its constraints.
struct GAStanding {
  float score;
  double violation;
};

// The standing of an evaluated genome, or of a stale one once evaluated.
inline GAStanding standingOf(GAGenome &g) {
  const float score = g.score();
  return {score, g.violation()};
}

// The standing as it was last evaluated, without evaluating.
inline GAStanding storedStandingOf(const GAGenome &g) {
  return {g.storedScore(), g.violation()};
}

// Feasibility first: a design whose score or violation is NaN ranks last of
// all; then a feasible design (violation 0) beats an infeasible one;
// feasible designs rank by score in the order, infeasible ones by
// violation, lower first, and equal violations by score. Where every
// violation is 0, as in a search without constraints, this is the order of
// the scores alone.
inline bool ranksBefore(const GAStanding &a, const GAStanding &b,
                        GAScoreOrder order) {
  // Equal violations, the usual case, leave it to the scores (NaN included).
  if (a.violation == b.violation)
    return ranksBefore(a.score, b.score, order);
  if (std::isnan(a.score) || std::isnan(a.violation))
    return false;
  if (std::isnan(b.score) || std::isnan(b.violation))
    return true;
  return a.violation < b.violation;
}

// True when design a may take design b's place: it ties or beats b, and is
// not one of those that rank last.
inline bool atLeastAsGood(const GAStanding &a, const GAStanding &b,
                          GAScoreOrder order) {
  return !std::isnan(a.score) && !std::isnan(a.violation) &&
         !ranksBefore(b, a, order);
}

// Equal score and equal violation; a NaN ties with nothing.
inline bool sameStanding(const GAStanding &a, const GAStanding &b) {
  return a.score == b.score && a.violation == b.violation;
}

// Distances: nearer first, as an ascending sort puts them.
inline bool nearer(float a, float b) {
  return ranksBefore(a, b, lowerIsBetter);
}

// The order of a GA's search direction (-1 minimises, anything else
// maximises).
inline GAScoreOrder scoreOrderOf(int minimaxi) {
  return minimaxi == -1 ? lowerIsBetter : higherIsBetter;
}

#endif
