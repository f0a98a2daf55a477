// The figures of one GA run: operation counters, best and worst scores ever
// seen, on-line and off-line performance, the score figures of the initial
// and the current population, a short history of best scores for the
// convergence figure, a buffer of per-generation score records that is
// written to a scores file in batches, and a store of the best individuals
// seen so far. The GA resets it when it initialises its population, updates
// it once per generation and adds to the counters from its step.
#ifndef ZORVEX_GA_GASTATISTICS_H
#define ZORVEX_GA_GASTATISTICS_H

#include "genome/GAGenome.h"
#include "population/GAPopulation.h"

#include <iosfwd>
#include <memory>
#include <string>
#include <vector>

class GAStatistics {
public:
  // The five figures of a population, one bit each; a selected-scores mask
  // is a sum of these.
  enum ScoreKind {
    NoScores = 0,
    Mean = 1,
    Maximum = 2,
    Minimum = 4,
    Deviation = 8,
    Diversity = 16,
    AllScores = 31
  };

  static constexpr unsigned kDefaultScoreFrequency = 1;
  static constexpr unsigned kDefaultFlushFrequency = 0;
  static constexpr unsigned kDefaultConvergenceWindow = 10;
  static constexpr int kDefaultSelectScores = Maximum;
  static constexpr const char *kDefaultScoreFilename = "generations.dat";

  GAStatistics();
  // Complete copies: history, waiting records, name and a clone of the
  // best-ever store.
  GAStatistics(const GAStatistics &orig);
  GAStatistics &operator=(const GAStatistics &orig);
  ~GAStatistics();
  void copy(const GAStatistics &orig);

  // Added to by the GA's step; cleared by reset.
  int selections = 0;
  int crossovers = 0;
  int mutations = 0;
  int replacements = 0;

  // Starts a run on the freshly evaluated population: clears the counters
  // and waiting records, records and flushes generation 0 (which starts a
  // new scores file), and fills the best-ever store.
  void reset(GAPopulation &pop);
  // One generation done: records scores at the score frequency, flushes a
  // full buffer, and updates the running figures, the convergence history
  // and the best-ever store.
  void update(GAPopulation &pop);
  // Takes the current figures from the population and, when there is a
  // buffer, appends them as a record of the current generation.
  void recordScores(GAPopulation &pop);
  // Pushes a best score into the convergence history.
  void setConvergence(float best);
  // With fill, the store copies the population's best ranks; otherwise only
  // strictly better individuals that are not already stored get in.
  void updateBestIndividual(GAPopulation &pop, bool fill = false);

  unsigned generation() const { return generation_; }
  // The figure of one ScoreKind bit; any other value gives 0.
  float current(int kind) const { return figureOf(current_, kind); }
  float initial(int kind) const { return figureOf(initial_, kind); }
  // The oldest best score of the full history over the newest; 0 until the
  // history is full and whenever the newest is 0.
  float convergence() const;
  float maxEver() const { return maxEver_; }
  float minEver() const { return minEver_; }
  float online() const { return online_; }
  float offlineMax() const { return offlineMax_; }
  float offlineMin() const { return offlineMin_; }
  int genomeEvaluations() const { return genomeEvaluations_; }
  // For GAs that count evaluations of their own, such as the deme GA's sums.
  int genomeEvaluations(int n) { return genomeEvaluations_ = n; }
  int populationEvaluations() const { return populationEvaluations_; }

  unsigned generationsToConvergence() const {
    return static_cast<unsigned>(history_.size());
  }
  // Resizes the history (0 counts as 1), keeping the most recent entries
  // that fit; returns the new window.
  unsigned generationsToConvergence(unsigned n);
  unsigned flushFrequency() const { return flushFrequency_; }
  // The buffer capacity: the waiting records are written out first when 0
  // or fewer than are waiting. Returns n.
  unsigned flushFrequency(unsigned n);
  unsigned scoreFrequency() const { return scoreFrequency_; }
  unsigned scoreFrequency(unsigned n) { return scoreFrequency_ = n; }
  int recordDiversity() const { return recordDiversity_; }
  // Any non-zero flag means 1.
  int recordDiversity(int flag) { return recordDiversity_ = flag != 0; }
  int selectScores() const { return selectScores_; }
  int selectScores(int mask) { return selectScores_ = mask; }
  // Null when there is no score file.
  const char *scoreFilename() const {
    return scoreFilename_.empty() ? nullptr : scoreFilename_.c_str();
  }
  // Keeps its own copy of the name, whatever its length; null or empty
  // means no score file.
  const char *scoreFilename(const char *name);

  // Size of the best-ever store, 0 when there is none.
  unsigned numberOfBest() const { return store_ ? store_->size() : 0; }
  // 0 destroys the store; an existing store is resized to n, otherwise a
  // new one of n clones of the prototype is made. Returns the store size.
  unsigned numberOfBest(const GAGenome &prototype, unsigned n);
  // Rank i of the store by the ranking of its raw view (score and
  // violation). Out of range: a report and rank 0.
  // Without a store: a report and a blank genome with score 0.
  GAGenome &bestIndividual(unsigned i = 0) const;

  unsigned recordCount() const {
    return static_cast<unsigned>(records_.size());
  }
  // Writes the waiting records, then drops them even when writing failed.
  void flushScores();
  // Appends the waiting records to the score file, or starts it anew when
  // they begin at generation 0. Does nothing without a file name or records.
  void writeScores();
  // The waiting records, one line each; mask 0 means the selected scores.
  int scores(std::ostream &os, int mask = 0) const;
  // The same into a new or truncated file; 1 when it cannot be opened.
  int scores(const char *filename, int mask = 0) const;
  // The commented block of every figure and setting.
  int write(std::ostream &os) const;
  // The same into a new or truncated file; 1 when it cannot be opened.
  int write(const char *filename) const;

private:
  struct Figures {
    float mean = 0.0f;
    float maximum = 0.0f;
    float minimum = 0.0f;
    float deviation = 0.0f;
    float diversity = -1.0f;
  };
  struct Record {
    int generation;
    Figures figures;
  };

  static float figureOf(const Figures &f, int kind);
  Figures figuresOf(GAPopulation &pop) const;
  void fillBest(GAPopulation &pop);
  void admitBetter(GAPopulation &pop);
  void writeLine(std::ostream &os, const Record &r, int mask) const;
  void reportUnwritableScoreFile() const;

  int genomeEvaluations_ = 0;
  int populationEvaluations_ = 0;
  unsigned generation_ = 0;
  unsigned scoreFrequency_ = kDefaultScoreFrequency;
  int recordDiversity_ = 0;
  float maxEver_ = 0.0f;
  float minEver_ = 0.0f;
  float online_ = 0.0f;
  float offlineMax_ = 0.0f;
  float offlineMin_ = 0.0f;
  Figures initial_;
  Figures current_;
  unsigned convergenceCount_ = 0;
  std::vector<float> history_ =
      std::vector<float>(kDefaultConvergenceWindow, 0.0f);
  // Grows as records come in: the flush frequency is the capacity in
  // records, never an allocation, so a huge frequency costs nothing.
  unsigned flushFrequency_ = kDefaultFlushFrequency;
  std::vector<Record> records_;
  std::string scoreFilename_ = kDefaultScoreFilename;
  int selectScores_ = kDefaultSelectScores;
  std::unique_ptr<GAPopulation> store_;
};

#endif
