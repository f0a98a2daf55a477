#include "population/DistanceScaling.h"

#include "population/GAPopulation.h"

void DistanceScaling::evaluate(GAPopulation &p) {
  if (reference_ == nullptr)
    return;
  const GAGenome &reference = *reference_;
  const unsigned n = p.size();
  for (unsigned i = 0; i < n; ++i) {
    GAGenome &member = p.individual(i);
    member.fitness(member.compare(reference));
  }
}
