// The limits on what a call may ask for. Beyond them a value is a typo that
// would exhaust the memory of the user's session or keep a run busy for
// ages, so the call ends with an error naming the value instead. They are
// checked where the values enter the module: the input structures and
// settings.txt.
#ifndef ZORVEX_GATEWAY_RUNLIMITS_H
#define ZORVEX_GATEWAY_RUNLIMITS_H

#include <climits>

class GAParameterList;

// Population members, best-ever genomes, slots of the convergence window,
// design variables and design-dependent values: each is allocated as soon as
// it is set, or costs memory in every member of the population.
constexpr int kLargestCount = 1000000;

// A mutation probability p above 1 means repeated rounds: mutating a genome
// part of n genes makes n x p rounds. With parts of at most kLargestCount
// genes this bound keeps the rounds of one mutation, and the count it
// returns, within an int.
constexpr double kLargestMutationProbability = 1000.0;
static_assert(kLargestCount * kLargestMutationProbability < INT_MAX,
              "a mutation's rounds must fit its int count");

// False for a NaN: what a NaN means is the caller's affair.
bool isBeyondCountLimit(double count);
// True for an infinity; false for a NaN, which mutates nothing.
bool isBeyondMutationProbabilityLimit(double probability);

// Ends the call when settings (the GA's list after reading settings.txt)
// hold a count or a mutation probability beyond its limit. The message names
// the parameter and the value read.
void checkSettingsLimits(const GAParameterList &settings);

#endif
