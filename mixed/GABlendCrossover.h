// Blend crossovers for the array-genome parts of the mixed genome. Each builds
// every child gene from the pair of parent genes at the same position, within
// limits taken from the mother's allele set there, and traces its work into a
// log of its own ("MG_GABlendCrossover_<kind>.log" in the current directory).
// After every call a log holds the trace of that call only; the trace level
// and the rates are read from MLIO at every call.
//
// All four take parts of the same kind (GA1DArrayAlleleGenome<float>) and
// return the number of children built: 2 when sis and bro are given, 1 when
// only one is given (that one is filled, in the role of sis), 0 when neither
// is.
#ifndef ZORVEX_MIXED_GABLENDCROSSOVER_H
#define ZORVEX_MIXED_GABLENDCROSSOVER_H

#include "genome/GAGenome.h"

// Real genes: a uniform draw in the parents' interval widened on each side by
// MLIO::BCO_Rdep() times the parents' distance, cut to the allele limits.
int GARealBlendCrossover(const GAGenome &mom, const GAGenome &dad,
                         GAGenome *sis, GAGenome *bro);
// Integer genes: a uniform integer in the parents' interval widened on each
// side by their distance plus MLIO::BCO_Idep(), cut to the allele limits.
int GAIntBlendCrossover(const GAGenome &mom, const GAGenome &dad, GAGenome *sis,
                        GAGenome *bro);
// 0/1 genes: agreeing parents pass their bit on, flipped with probability
// MLIO::BCO_Bmut(); disagreeing parents give a fair coin.
int GABinBlendCrossover(const GAGenome &mom, const GAGenome &dad, GAGenome *sis,
                        GAGenome *bro);
// Enumerated genes: the allele list is taken as ordered, and the child gets a
// list entry near the parents' positions in it.
int GAListBlendCrossover(const GAGenome &mom, const GAGenome &dad,
                         GAGenome *sis, GAGenome *bro);

// Closes the four logs. A run calls it at its start and end, so that the
// logs are written in the folder current at the time and left closed between
// runs.
void closeBlendCrossoverLogs();

// Whether the crossovers write their logs at all (true until told
// otherwise); a run sets it at its start.
void writeBlendCrossoverLogs(bool on);

#endif
