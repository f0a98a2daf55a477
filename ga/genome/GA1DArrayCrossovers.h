// The position-based crossovers of the array genomes, beside the default
// one-point crossover that the genomes install themselves
// (GA1DArrayGenome::onePointCrossover). No constructor installs these: a
// caller selects one with crossover(), e.g. crossover(orderCrossover<float>).
//
// Each has the sexual crossover signature: with both children given it builds
// both and returns 2, with one (sis, or else bro) it builds that one and
// returns 1, with none it draws nothing and returns 0. A refused call reports
// under mom's class name, returns 0 and leaves the children untouched.
#ifndef ZORVEX_GA_GA1DARRAYCROSSOVERS_H
#define ZORVEX_GA_GA1DARRAYCROSSOVERS_H

#include "genome/GA1DArrayGenome.h"

// Each child keeps its own parent's genes outside a window and takes the
// other parent's genes inside it (sis: mom outside, dad inside). Fixed-size
// children share one window and must match the parents' length; resizable
// children get a window per parent and are resized to fit. A single child
// takes mom's outer segments when a random bit is 1, dad's when it is 0.
template <class T>
int twoPointCrossover(const GAGenome &mom, const GAGenome &dad, GAGenome *sis,
                      GAGenome *bro);

// One random bit per position: sis takes mom's gene on 1 and dad's on 0, bro
// the opposite. Genes go through gene(i, value), so an unchanged gene keeps
// the child's score current.
template <class T>
int uniformCrossover(const GAGenome &mom, const GAGenome &dad, GAGenome *sis,
                     GAGenome *bro);

// Alternating positions, no random draw. With all lengths equal sis takes
// mom's gene at the last position and every second one before it; otherwise
// mom's genes at the even positions. bro takes the opposite parents.
template <class T>
int evenOddCrossover(const GAGenome &mom, const GAGenome &dad, GAGenome *sis,
                     GAGenome *bro);

// For permutations: sis starts as mom and, for every position of a window,
// swaps in dad's gene there from wherever it sits in sis; bro likewise from
// dad with mom's genes. A single child is built from mom when a random bit is
// 1, from dad when it is 0. The window is drawn before the parents' lengths
// are checked.
template <class T>
int partialMatchCrossover(const GAGenome &mom, const GAGenome &dad,
                          GAGenome *sis, GAGenome *bro);

// For permutations: sis holds dad's genes inside a window and mom's remaining
// genes outside it, in mom's order, read and placed from the window's end on
// and wrapping round; bro likewise from dad with mom's window. A single child
// starts from mom when a random bit is 1, from dad when it is 0. The window
// is drawn before the parents' lengths are checked.
template <class T>
int orderCrossover(const GAGenome &mom, const GAGenome &dad, GAGenome *sis,
                   GAGenome *bro);

extern template int twoPointCrossover<float>(const GAGenome &, const GAGenome &,
                                             GAGenome *, GAGenome *);
extern template int uniformCrossover<float>(const GAGenome &, const GAGenome &,
                                            GAGenome *, GAGenome *);
extern template int evenOddCrossover<float>(const GAGenome &, const GAGenome &,
                                            GAGenome *, GAGenome *);
extern template int partialMatchCrossover<float>(const GAGenome &,
                                                 const GAGenome &, GAGenome *,
                                                 GAGenome *);
extern template int orderCrossover<float>(const GAGenome &, const GAGenome &,
                                          GAGenome *, GAGenome *);

#endif
