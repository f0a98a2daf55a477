// The scaling scheme of the struggle GA: each member's fitness becomes its
// distance from one reference genome, measured by the member's comparator.
// Sorting the scaled view then orders the members by similarity to the
// reference, which is how the GA finds the member nearest to a new child.
#ifndef ZORVEX_GA_DISTANCESCALING_H
#define ZORVEX_GA_DISTANCESCALING_H

#include "population/GADistanceBatch.h"
#include "population/GAScaling.h"

#include <memory>
#include <vector>

class DistanceScaling : public GAScalingScheme {
public:
  DistanceScaling() = default;

  const char *className() const override { return "DistanceScaling"; }
  int classID() const override { return 252; }
  // A new scheme without a reference (its owner sets one), with a fresh
  // batch of the same kind as this one's.
  GAScalingScheme *clone() const override;
  // Takes nothing over, the reference least of all: each scheme measures to
  // the genome its own owner gives it.
  void copy(const GAScalingScheme &) override {}
  // fitness = member.compare(reference) for every member, in raw order,
  // through the batch where it answers for the comparator; while deferring,
  // the distances only. Without a reference the fitness values stay as they
  // are.
  void evaluate(GAPopulation &p) override;
  // Distances rank members by nearness alone, feasible or not.
  bool ranksDesigns() const override { return false; }

  // Not owned: the owner keeps the genome alive while the scheme uses it.
  const GAGenome *reference() const { return reference_; }
  const GAGenome *reference(const GAGenome *g) { return reference_ = g; }

  // Null measures member by member.
  const GADistanceBatch *batch() const { return batch_.get(); }
  void batch(std::unique_ptr<GADistanceBatch> b) { batch_ = std::move(b); }

  // The fitness values the last evaluate wrote, by raw position, side by
  // side: measured() of them, 0 before the first evaluate with a reference.
  // They describe the members as they were measured.
  const float *distances() const { return distances_.data(); }
  unsigned measured() const { return measured_; }

  // A member's fitness is stored into it at every scaling, n scattered
  // stores that the struggle's matings never read back: they read the
  // distances side by side. Between deferFitness and storeFitness the
  // scaling leaves the members' fitness alone, and storeFitness gives every
  // member the fitness it would hold by now. Deferring requires a
  // population whose views keep their order until storeFitness, and nobody
  // but the owner reading the members' fitness meanwhile.
  void deferFitness(const GAPopulation &p);
  void storeFitness(GAPopulation &p);
  bool deferring() const { return deferring_; }
  // While deferring, the fitness each member would hold, by raw position:
  // null until the first scaling after deferFitness, when the members still
  // hold it themselves.
  const float *deferredFitness() const {
    return deferring_ && pending_ > 0 ? distances_.data() : nullptr;
  }
  // The raw position of the member at position i of the scaled view, as
  // deferFitness found it, and the other way round.
  const unsigned *rawOfView() const { return rawOfView_.data(); }
  const unsigned *viewOfRaw() const { return viewOfRaw_.data(); }
  // The member at position i of the scaled view has taken fitness f (a copy
  // of another genome) since the last scaling: what storeFitness gives it.
  void fitnessTaken(unsigned i, float f) {
    if (deferring_ && rawOfView_[i] < pending_)
      distances_[rawOfView_[i]] = f;
  }

private:
  const GAGenome *reference_ = nullptr;
  std::unique_ptr<GADistanceBatch> batch_;
  // Kept from call to call and only grown.
  std::vector<float> distances_;
  unsigned measured_ = 0;
  bool deferring_ = false;
  // The first pending_ values of distances_ are fitness values not yet
  // stored into the members.
  unsigned pending_ = 0;
  std::vector<unsigned> rawOfView_;
  std::vector<unsigned> viewOfRaw_;
};

#endif
