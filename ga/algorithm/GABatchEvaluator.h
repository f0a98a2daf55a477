// Scores many genomes in one go, for objectives that work faster on a whole
// set of designs than on one at a time: a vectorized function, or one that
// spreads the designs over workers. The GA hands over the genomes; the
// evaluator stands in for each genome's own evaluator.
#ifndef ZORVEX_GA_GABATCHEVALUATOR_H
#define ZORVEX_GA_GABATCHEVALUATOR_H

class GAGenome;

class GABatchEvaluator {
public:
  GABatchEvaluator() = default;
  GABatchEvaluator(const GABatchEvaluator &) = delete;
  GABatchEvaluator &operator=(const GABatchEvaluator &) = delete;
  virtual ~GABatchEvaluator() = default;

  // Gives each of genomes[0 .. count - 1] its score (which marks it
  // evaluated) and its violation, as its own evaluator would have.
  virtual void evaluate(GAGenome *const *genomes, unsigned count) = 0;
};

#endif
