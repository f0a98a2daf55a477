// The scaling scheme of the struggle GA: each member's fitness becomes its
// distance from one reference genome, measured by the member's comparator.
// Sorting the scaled view then orders the members by similarity to the
// reference, which is how the GA finds the member nearest to a new child.
#ifndef ZORVEX_GA_DISTANCESCALING_H
#define ZORVEX_GA_DISTANCESCALING_H

#include "population/GAScaling.h"

class DistanceScaling : public GAScalingScheme {
public:
  DistanceScaling() = default;

  const char *className() const override { return "DistanceScaling"; }
  int classID() const override { return 252; }
  // A new scheme without a reference: its owner sets one.
  GAScalingScheme *clone() const override { return new DistanceScaling; }
  // Takes nothing over, the reference least of all: each scheme measures to
  // the genome its own owner gives it.
  void copy(const GAScalingScheme &) override {}
  // fitness = member.compare(reference) for every member, in raw order.
  // Without a reference the fitness values stay as they are.
  void evaluate(GAPopulation &p) override;

  // Not owned: the owner keeps the genome alive while the scheme uses it.
  const GAGenome *reference() const { return reference_; }
  const GAGenome *reference(const GAGenome *g) { return reference_ = g; }

private:
  const GAGenome *reference_ = nullptr;
};

#endif
