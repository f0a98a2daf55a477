// The genome distance of a run: how different two genomes are, measured not
// by their genes but by what the objective returned for them. It is the
// weighted Euclidean distance between the first inDsize design-dependent
// values of the two genomes' evaluation data, with the weights inDwei, both
// read from the UserData reader that is the first genome's user data.
#ifndef ZORVEX_EVALUATION_CALCDISTANCE_H
#define ZORVEX_EVALUATION_CALCDISTANCE_H

#include <limits>

class GAGenome;
class MLInterface;

// The distance of a pair that cannot be compared.
constexpr float kDistanceFarApart = std::numeric_limits<float>::max();

// The comparator installed in the mixed genome. Returns 0 or more; a pair
// that cannot be compared (a genome without evaluation data, with fewer than
// inDsize values, or with a NaN among them) is as far apart as a float can
// say: std::numeric_limits<float>::max().
//
// inDsize at or below 0, or not a number, compares no values (distance 0);
// weights missing from inDwei count as 1.
float CalcDistance(const GAGenome &a, const GAGenome &b);

// The number of distances computed since the module was loaded.
int CalcDistanceIloop();

// What the distance takes from UserData.
struct DistanceFields {
  double size = 0.0;
  const double *weights = nullptr;
  int weightCount = 0;
  // The number of values compared: every index below inDsize, none when
  // inDsize is not above 0 (or not a number); past any vector's length
  // when inDsize is beyond the int range.
  long long wanted = 0;
};

// For those who measure many genomes at once and must match CalcDistance
// bit for bit: the fields that CalcDistance(a, b) uses for a genome a whose
// user data is reader when it takes its quiet way (trace level 0, fields
// read before for this binding of the reader), or null where it would not.
const DistanceFields *quietDistanceFields(const MLInterface *reader);
// Counts n distances measured elsewhere, as if CalcDistance had.
void countDistances(int n);

#endif
