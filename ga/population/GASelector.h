// Selection schemes: each picks one individual of its population per call.
// The population calls update() whenever something changed since the last
// update, so a scheme precomputes its tables there and keeps select() down
// to a random draw and a lookup, with no allocation.
#ifndef ZORVEX_GA_GASELECTOR_H
#define ZORVEX_GA_GASELECTOR_H

#include "population/GAPopulation.h"

#include <vector>

class GAGenome;

class GASelectionScheme {
public:
  explicit GASelectionScheme(GAScoreBasis basis = scaledScores)
      : basis_(basis) {}
  virtual ~GASelectionScheme() = default;

  virtual const char *className() const { return "GASelectionScheme"; }
  virtual int classID() const { return 40; }
  // A new scheme owned by the caller.
  virtual GASelectionScheme *clone() const = 0;
  virtual void copy(const GASelectionScheme &orig);
  virtual void attach(GAPopulation &p) { pop_ = &p; }
  virtual void update() {}
  // An individual of the population (not a copy). Requires a non-empty
  // population that was current when update() last ran.
  virtual GAGenome &select() = 0;

  GAScoreBasis basis() const { return basis_; }
  GAPopulation *population() const { return pop_; }

protected:
  GASelectionScheme(const GASelectionScheme &) = default;
  GASelectionScheme &operator=(const GASelectionScheme &) = default;

  // The weighing value of an individual under this scheme's basis: its raw
  // score (evaluating it when stale) or its fitness.
  float value(GAGenome &g) const;

  GAPopulation *pop_ = nullptr;
  GAScoreBasis basis_;
};

// Uniform over the individuals; the basis plays no part.
class GAUniformSelector : public GASelectionScheme {
public:
  explicit GAUniformSelector(GAScoreBasis basis = scaledScores)
      : GASelectionScheme(basis) {}
  const char *className() const override { return "GAUniformSelector"; }
  int classID() const override { return 44; }
  GASelectionScheme *clone() const override { return new GAUniformSelector; }
  GAGenome &select() override;
};

// Chance proportional to the value (or to its mirror max + min - value when
// lower is better), drawn by a binary search in a cumulative table.
class GARouletteWheelSelector : public GASelectionScheme {
public:
  explicit GARouletteWheelSelector(GAScoreBasis basis = scaledScores)
      : GASelectionScheme(basis) {}
  const char *className() const override { return "GARouletteWheelSelector"; }
  int classID() const override { return 42; }
  GASelectionScheme *clone() const override {
    return new GARouletteWheelSelector;
  }
  void copy(const GASelectionScheme &orig) override;
  void update() override;
  GAGenome &select() override;

  const std::vector<float> &table() const { return psum_; }

protected:
  // A position drawn from the table.
  int spin() const;

  std::vector<float> psum_;

private:
  void fillUniform();
};

// Uniform among the individuals that stand where the best one does (the
// same value and violation).
class GABestTieSelector : public GASelectionScheme {
public:
  explicit GABestTieSelector(GAScoreBasis basis = scaledScores)
      : GASelectionScheme(basis) {}
  GASelectionScheme *clone() const override { return new GABestTieSelector; }
  GAGenome &select() override;
};

// Two roulette draws; the one that ranks better by raw score and violation
// wins, the first on a tie.
class GABinaryContestSelector : public GARouletteWheelSelector {
public:
  explicit GABinaryContestSelector(GAScoreBasis basis = scaledScores)
      : GARouletteWheelSelector(basis) {}
  GASelectionScheme *clone() const override {
    return new GABinaryContestSelector;
  }
  GAGenome &select() override;
};

// Common part of the remainder schemes: every individual gets the integer
// part of its expected count of copies in a table of n choices; the
// derived schemes share out the places left by the fractional parts.
class GARemainderSelector : public GASelectionScheme {
public:
  GAGenome &select() override;
  void update() override;

  const std::vector<int> &choices() const { return choices_; }

protected:
  explicit GARemainderSelector(GAScoreBasis basis) : GASelectionScheme(basis) {}
  // Fills choices_ from filled_ up to its end, from fraction_.
  virtual void fillRemainders() = 0;
  void append(int position) { choices_[filled_++] = position; }
  bool full() const { return filled_ >= choices_.size(); }

  std::vector<float> fraction_;
  std::vector<int> choices_;
  std::size_t filled_ = 0;

  // Fills the rest of the choices with uniformly drawn positions.
  void fillRandom();

private:
  void fillIdentity();
};

// Places left over go to fractional parts drawn as probabilities.
class GARemainderStochasticSelector : public GARemainderSelector {
public:
  explicit GARemainderStochasticSelector(GAScoreBasis basis = scaledScores)
      : GARemainderSelector(basis) {}
  GASelectionScheme *clone() const override {
    return new GARemainderStochasticSelector;
  }

protected:
  void fillRemainders() override;
};

// Places left over go to the largest fractional parts.
class GARemainderDeterministicSelector : public GARemainderSelector {
public:
  explicit GARemainderDeterministicSelector(GAScoreBasis basis = scaledScores)
      : GARemainderSelector(basis) {}
  GASelectionScheme *clone() const override {
    return new GARemainderDeterministicSelector;
  }

protected:
  void fillRemainders() override;

private:
  std::vector<int> byRemainder_;
};

#endif
