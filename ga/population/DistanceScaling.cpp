/*
 * Measures every member's distance to the reference, through the batch when it answers and member
 * by member otherwise. It then either stores the distances as fitness at once or, while deferring,
 * keeps them pending until storeFitness.
 */
#include "population/DistanceScaling.h"

#include "population/GAPopulation.h"

#include <algorithm>

GAScalingScheme *DistanceScaling::clone() const {
  auto *scheme = new DistanceScaling;
  if (batch_)
    scheme->batch_ = batch_->clone();
  return scheme;
}

void DistanceScaling::evaluate(GAPopulation &p) {
  // Cleared first so that a call without a reference reports nothing measured.
  measured_ = 0;
  if (reference_ == nullptr)
    return;
  const GAGenome &reference = *reference_;
  const unsigned n = p.size();
  if (distances_.size() < n)
    distances_.resize(n);
  if (!batch_ || !batch_->measure(p, reference, distances_.data()))
    for (unsigned i = 0; i < n; ++i)
      distances_[i] = p.individual(i).compare(reference);
  measured_ = n;
  if (deferring_) {
    pending_ = n;
    return;
  }
  for (unsigned i = 0; i < n; ++i)
    p.individual(i).fitness(distances_[i]);
}

void DistanceScaling::deferFitness(const GAPopulation &p) {
  const unsigned n = p.size();
  rawOfView_.resize(n);
  viewOfRaw_.resize(n);
  for (unsigned i = 0; i < n; ++i) {
    const int raw = p.rawPosition(&p.individual(i, scaledScores));
    // A member missing from the raw index leaves deferring off.
    if (raw < 0)
      return;
    rawOfView_[i] = static_cast<unsigned>(raw);
    viewOfRaw_[rawOfView_[i]] = i;
  }
  deferring_ = true;
  pending_ = 0;
}

void DistanceScaling::storeFitness(GAPopulation &p) {
  if (deferring_) {
    // Bounded by the size, so a population that shrank since the scaling takes only the values for
    // the positions it still has.
    const unsigned n = std::min(p.size(), pending_);
    for (unsigned i = 0; i < n; ++i)
      p.individual(i).fitness(distances_[i]);
  }
  deferring_ = false;
  pending_ = 0;
}
