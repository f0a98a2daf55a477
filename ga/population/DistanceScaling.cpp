#include "population/DistanceScaling.h"

#include "population/GAPopulation.h"

GAScalingScheme *DistanceScaling::clone() const {
  auto *scheme = new DistanceScaling;
  if (batch_)
    scheme->batch_ = batch_->clone();
  return scheme;
}

void DistanceScaling::evaluate(GAPopulation &p) {
  measured_ = 0;
  if (reference_ == nullptr)
    return;
  const GAGenome &reference = *reference_;
  const unsigned n = p.size();
  if (distances_.size() < n)
    distances_.resize(n);
  if (batch_ && batch_->measure(p, reference, distances_.data())) {
    for (unsigned i = 0; i < n; ++i)
      p.individual(i).fitness(distances_[i]);
  } else {
    for (unsigned i = 0; i < n; ++i) {
      GAGenome &member = p.individual(i);
      distances_[i] = member.fitness(member.compare(reference));
    }
  }
  measured_ = n;
}
