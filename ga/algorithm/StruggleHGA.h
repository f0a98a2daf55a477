// The steady-state GA of every search. A generation makes as many children
// as the population has members, one at a time: a first parent drawn
// uniformly, a second one drawn uniformly or, with a set probability, the
// nearest member that differs from the first, one child by crossover and
// mutation, one objective call, and a struggle: the child takes the place of
// the member most similar to it when it is at least as good. Similarity is
// the genomes' comparator distance, which the population's DistanceScaling
// writes into the members' fitness.
//
// With a batch evaluator the generation goes in three stages instead: all N
// children are made first, then scored in one batch, then let in one after
// the other by the same struggle. Each child is made by the same draws, in
// the same order, as in the serial generation; only the population its
// parents come from differs, since no child is let in before the last one
// is made: every parent is a member of the population as the generation
// found it. The initial population is scored as one batch too.
#ifndef ZORVEX_GA_STRUGGLEHGA_H
#define ZORVEX_GA_STRUGGLEHGA_H

#include "algorithm/GABaseGA.h"

#include <memory>
#include <vector>

class DistanceScaling;
class GABatchEvaluator;

class StruggleHGA : public GABaseGA {
public:
  // Called at the end of every step.
  using StepHook = int (*)(GAPopulation &);
  static int noStepHook(GAPopulation &) { return 0; }

  static constexpr float kDefaultSimilarMateProbability = 0.2f;
  // mateMode value that chooses the second parent by distance roulette.
  static constexpr int kDistanceRoulette = 2;

  explicit StruggleHGA(const GAGenome &prototype);
  explicit StruggleHGA(const GAPopulation &population);
  ~StruggleHGA() override;

  const char *className() const override { return "StruggleHGA"; }
  int classID() const override { return 237; }
  // Seeds the random source, initialises the population, writes it to
  // "popinit.dat", evaluates it and resets the statistics.
  void initialize(unsigned seed = 0) override;
  // One generation. Without a sexual crossover no mating can take place:
  // the generation then only re-evaluates and counts.
  void step() override;
  // The working child is kept in step with the population.
  void objectiveFunction(GAGenome::Evaluator f) override;
  void objectiveData(const GAEvalData &d) override;

  int mateMode() const { return mateMode_; }
  int mateMode(int mode) { return mateMode_ = mode; }
  float similarMateProbability() const { return similarProbability_; }
  float similarMateProbability(float p) { return similarProbability_ = p; }
  StepHook endOfStepHook() const { return hook_; }
  // Null installs noStepHook.
  StepHook endOfStepHook(StepHook f) {
    return hook_ = f != nullptr ? f : noStepHook;
  }
  // How each individual is shown in "popinit.dat": its own text unless the
  // caller shows it otherwise. Null restores the genome's own text.
  GAPopulation::GenomeWriter initialPopulationWriter() const { return writer_; }
  GAPopulation::GenomeWriter
  initialPopulationWriter(GAPopulation::GenomeWriter f) {
    return writer_ = f != nullptr ? f : GAPopulation::genomeText;
  }
  // Whether initialize writes "popinit.dat" (true by default).
  bool writesInitialPopulation() const { return writesInitial_; }
  bool writesInitialPopulation(bool on) { return writesInitial_ = on; }
  const GAGenome &child() const { return *child_; }
  // Not owned: the caller keeps it alive while the GA runs. Null (the
  // default) scores every genome by its own evaluator, one at a time. Set
  // before initialize, which then also prepares the batch's children.
  GABatchEvaluator *batchEvaluator() const { return batch_; }
  GABatchEvaluator *batchEvaluator(GABatchEvaluator *e) { return batch_ = e; }

  // The member that an ascending sort of the scaled view by the fitness of
  // its last scaling (distances, a NaN last) puts first: among equally near
  // members, the first in view order.
  static GAGenome &nearestMember(GAPopulation &pop);
  // The second parent: with probability p (no draw decides when p is 0 or
  // 1) the member nearest to mom that is not at distance 0 from her,
  // otherwise a uniform choice of the population's selector.
  static GAGenome &mateBySimilarity(GAPopulation &pop, const GAGenome &mom,
                                    float p, int direction);
  // The second parent drawn with weights 1 / (1 + distance to mom); members
  // at distance 0 are never chosen unless all are.
  static GAGenome &mateByDistanceRoulette(GAPopulation &pop,
                                          const GAGenome &mom, int direction);

private:
  void setUp();
  // One serial mating: a child made, scored and let in.
  void mate();
  // The generation's children made from the population as it stands, scored
  // in one batch and let in in the order they were made.
  void mateInBatch();
  // Parents, crossover and mutation into child; the child is not scored.
  void makeChild(GAGenome &child);
  // The struggle of a scored child with its nearest member.
  void admit(GAGenome &child);
  // False, with nothing scored, when there are no children to lend their
  // places.
  bool evaluateInitialPopulation();
  // One child per member, made only when the population size changed.
  void prepareBatchChildren();
  void writeInitialPopulation() const;

  std::unique_ptr<GAGenome> child_;
  GABatchEvaluator *batch_ = nullptr;
  std::vector<std::unique_ptr<GAGenome>> batchChildren_;
  // The same children as batchChildren_, as the batch evaluator takes them.
  std::vector<GAGenome *> batchGenomes_;
  int mateMode_ = 0;
  float similarProbability_ = kDefaultSimilarMateProbability;
  StepHook hook_ = noStepHook;
  GAPopulation::GenomeWriter writer_ = GAPopulation::genomeText;
  bool writesInitial_ = true;
};

#endif
