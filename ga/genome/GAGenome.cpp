/*
 * Implements the genome base: default operators that report an undefined operation, attribute
 * copying, and cached scoring that calls the evaluator only when the score is stale. The evaluated
 * flag ties the calls together: score(s) sets it, evaluator(f) and initialize clear it, and
 * evaluate reads it to decide whether the objective runs. The base read, write, equal and clone
 * report an error and return a fixed answer.
 */
#include "genome/GAGenome.h"

#include "core/GAError.h"

void GAGenome::noInitializer(GAGenome &g) {
  GAReportError(__FILE__, __LINE__, g.className(), "initializer",
                errNotDefined);
}

int GAGenome::noMutator(GAGenome &g, float) {
  GAReportError(__FILE__, __LINE__, g.className(), "mutator", errNotDefined);
  return 0;
}

float GAGenome::noComparator(const GAGenome &a, const GAGenome &) {
  GAReportError(__FILE__, __LINE__, a.className(), "comparator", errNotDefined);
  return -1.0f;
}

GAGenome::GAGenome(Initializer i, Mutator m, Comparator c)
    : mutator_(m != nullptr ? m : noMutator),
      initializer_(i != nullptr ? i : noInitializer),
      comparator_(c != nullptr ? c : noComparator) {}

// The qualified call copies the base attributes only, whatever the genome's class.
GAGenome::GAGenome(const GAGenome &orig) { GAGenome::copy(orig); }

GAGenome::~GAGenome() = default;

GAGenome *GAGenome::clone(int) const {
  GAReportError(__FILE__, __LINE__, className(), "clone", errNotDefined);
  return new GAGenome(*this);
}

void GAGenome::copy(const GAGenome &orig) {
  if (&orig == this)
    return;
  score_ = orig.score_;
  fitness_ = orig.fitness_;
  violation_ = orig.violation_;
  evaluated_ = orig.evaluated_;
  // The evaluation count restarts, so it counts only the objective calls made on this genome since
  // the copy.
  nevals_ = 0;
  ownerGA_ = orig.ownerGA_;
  userData_ = orig.userData_;
  evaluator_ = orig.evaluator_;
  mutator_ = orig.mutator_;
  initializer_ = orig.initializer_;
  comparator_ = orig.comparator_;
  sexual_ = orig.sexual_;
  asexual_ = orig.asexual_;
  // When the source has no record, the target keeps whatever record it already held.
  if (!orig.evalData_)
    return;
  // Reuse the record we already hold: copying values is cheaper than a new
  // object, and populations copy genomes into each other all the time.
  if (evalData_)
    evalData_->copy(*orig.evalData_);
  else
    evalData_.reset(orig.evalData_->clone());
}

int GAGenome::read(std::istream &) {
  GAReportError(__FILE__, __LINE__, className(), "read", errNotDefined);
  return 0;
}

int GAGenome::write(std::ostream &) const {
  GAReportError(__FILE__, __LINE__, className(), "write", errNotDefined);
  return 0;
}

int GAGenome::equal(const GAGenome &) const {
  GAReportError(__FILE__, __LINE__, className(), "equal", errNotDefined);
  return 1;
}

float GAGenome::evaluate(int flag) {
  // Only a flag of exactly 1 forces a call: with a current score, flags 0 and 2 both return the
  // stored score.
  if (evaluated_ != 0 && flag != 1)
    return score_;
  // Without an evaluator, the stored score stands but is marked current, and nevals is not
  // incremented.
  if (evaluator_ != nullptr) {
    ++nevals_;
    score_ = evaluator_(*this);
  }
  evaluated_ = 1;
  return score_;
}

void GAGenome::initialize() {
  // These are cleared before the initializer runs, so an initializer that sets a score through
  // score(s) leaves that score marked current.
  evaluated_ = 0;
  nevals_ = 0;
  initializer_(*this);
}

float GAGenome::score(float s) {
  evaluated_ = 1;
  return score_ = s;
}

GAGenome::Evaluator GAGenome::evaluator(Evaluator f) {
  evaluated_ = 0;
  return evaluator_ = f;
}

GAEvalData *GAGenome::evalData(const GAEvalData &d) {
  // Clone before letting go of the old record: d may be that very record.
  evalData_.reset(d.clone());
  return evalData_.get();
}

GAGenome::Initializer GAGenome::initializer(Initializer f) {
  return initializer_ = f != nullptr ? f : noInitializer;
}

GAGenome::Mutator GAGenome::mutator(Mutator f) {
  return mutator_ = f != nullptr ? f : noMutator;
}

GAGenome::Comparator GAGenome::comparator(Comparator f) {
  return comparator_ = f != nullptr ? f : noComparator;
}
