// An event of probability p drawn from the module's random source. The two
// sure cases draw nothing, which keeps the stream of draws unchanged when an
// operator runs with probability 0 or 1.
#ifndef ZORVEX_GA_GARANDOMCHOICE_H
#define ZORVEX_GA_GARANDOMCHOICE_H

#include "core/GARandom.h"

inline bool randomChoice(float p) {
  if (p == 1.0f)
    return true;
  if (p == 0.0f)
    return false;
  return randomUnit() <= p;
}

#endif
