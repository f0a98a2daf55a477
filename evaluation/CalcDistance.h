// The genome distance of a run: how different two genomes are, measured not
// by their genes but by what the objective returned for them. It is the
// weighted Euclidean distance between the first inDsize design-dependent
// values of the two genomes' evaluation data, with the weights inDwei, both
// read from the UserData reader that is the first genome's user data.
#ifndef ZORVEX_EVALUATION_CALCDISTANCE_H
#define ZORVEX_EVALUATION_CALCDISTANCE_H

class GAGenome;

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

#endif
