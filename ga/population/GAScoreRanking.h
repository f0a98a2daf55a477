// How scores and distances rank against each other. A NaN ranks last in
// either order: sorts need a strict weak ordering, which plain < and > lose
// once a NaN is among the keys, and the one-pass searches that stand in for
// a sort (the struggle's nearest member, its replacement test, the best-ever
// store) are only right while they rank exactly as the sort does.
#ifndef ZORVEX_GA_GASCORERANKING_H
#define ZORVEX_GA_GASCORERANKING_H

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
