// The individuals of a GA, with two ordered views of them (by raw score and
// by fitness), cached score statistics, a diversity figure, and the scaling
// and selection schemes that turn scores into fitness and pick parents.
// Every cached result carries a flag: the operations that change the
// population clear the flags they invalidate, and each result is recomputed
// only when it is asked for while its flag is clear, or when forced.
#ifndef ZORVEX_GA_GAPOPULATION_H
#define ZORVEX_GA_GAPOPULATION_H

#include "genome/GAEvalData.h"
#include "genome/GAGenome.h"
#include "population/GAScoreRanking.h"

#include <cstddef>
#include <cstdint>
#include <iosfwd>
#include <memory>
#include <utility>
#include <vector>

class GABaseGA;
class GAScalingScheme;
class GASelectionScheme;

class GAPopulation {
public:
  using Initializer = void (*)(GAPopulation &);
  using Evaluator = void (*)(GAPopulation &);

  // The cached results, one flag each; a result is current while its flag is
  // set.
  enum Cache : unsigned {
    cacheRawSorted = 1u << 0,
    cacheScaledSorted = 1u << 1,
    cacheScaled = 1u << 2,
    cacheStatistics = 1u << 3,
    cacheEvaluated = 1u << 4,
    cacheDiversity = 1u << 5,
    cacheSelectionReady = 1u << 6,
    cacheAll = (1u << 7) - 1
  };

  // Special positions for remove and replace.
  enum Pick : int { pickBest = -1, pickWorst = -2, pickRandom = -3 };

  // initialize() on every individual.
  static void defaultInitializer(GAPopulation &p);
  // evaluate(0) on every individual: only stale scores are recomputed.
  static void defaultEvaluator(GAPopulation &p);

  GAPopulation();
  // size individuals cloned (attributes only) from the genome; 0 gives 1.
  GAPopulation(const GAGenome &genome, unsigned size);
  GAPopulation(const GAPopulation &orig);
  // The individuals that read(stream, genome) finds in the file. A file
  // that cannot be opened is reported and gives an empty population.
  GAPopulation(const GAGenome &genome, const char *fileName);
  GAPopulation &operator=(const GAPopulation &) = delete;
  virtual ~GAPopulation();

  virtual const char *className() const { return "GAPopulation"; }
  virtual int classID() const { return 10; }
  virtual GAPopulation *clone() const { return new GAPopulation(*this); }
  // Overwrites this population with a deep copy of orig.
  virtual void copy(const GAPopulation &orig);
  // Each individual of the view's text, a line break after each, then one
  // more line break. Returns 0, or 1 when the stream has failed.
  virtual int write(std::ostream &os, GAScoreBasis basis = rawScores) const;
  // Writes one individual's text; returns 0, or 1 when the stream has failed.
  using GenomeWriter = int (*)(const GAGenome &, std::ostream &);
  // The genome's own text.
  static int genomeText(const GAGenome &g, std::ostream &os);
  // The layout of write, with each individual's text given by writer.
  int write(std::ostream &os, GAScoreBasis basis, GenomeWriter writer) const;
  // Lets the genome read itself from the stream again and again, adding a
  // clone of it after each complete read that leaves input behind, until
  // the input ends or a read fails or consumes nothing. The individual
  // being read when the input ends is not added.
  virtual void read(std::istream &is, const GAGenome &genome);

  // Takes ownership of g and appends it. Returns g (null for null).
  GAGenome *add(GAGenome *g);
  // Appends a clone of g.
  GAGenome *add(const GAGenome &g);
  // Takes the individual at position which of the view (or a Pick) out of
  // the population; the caller owns it. Null for a position out of range.
  GAGenome *remove(int which, GAScoreBasis basis = rawScores);
  // Null, with a message on the error stream, when g is not an individual.
  GAGenome *remove(GAGenome *g);
  // Puts g in place of the individual at position which of the view (or a
  // Pick) and returns that individual, which the caller owns; the other view
  // takes the order of the changed one. Null for a position out of range.
  GAGenome *replace(GAGenome *g, int which = pickRandom,
                    GAScoreBasis basis = rawScores);
  // Puts newG in place of oldG; returns oldG, or null when it is not here.
  GAGenome *replace(GAGenome *newG, GAGenome *oldG);

  unsigned size() const { return static_cast<unsigned>(rview_.size()); }
  // Grows with random clones of the present individuals, or cuts the tail of
  // the raw view. Returns the new size.
  unsigned size(unsigned n);
  unsigned capacity() const { return capacity_; }
  // Makes room for n individuals; returns the capacity.
  unsigned capacity(unsigned n);
  GAScoreOrder order() const { return order_; }
  GAScoreOrder order(GAScoreOrder o);

  // Best first by the ranking of GAScoreRanking.h: the raw view by score and
  // violation, the scaled view by fitness, and by violation too while the
  // scaling ranks designs.
  void sort(bool force = false, GAScoreBasis basis = rawScores);
  // Where g stands in the view that sort gives: its score (evaluating it
  // when stale) or its fitness, with its violation where the view ranks by
  // it (0 otherwise).
  GAStanding standing(GAGenome &g, GAScoreBasis basis = rawScores) const;
  GAGenome &best(unsigned i = 0, GAScoreBasis basis = rawScores);
  GAGenome &worst(unsigned i = 0, GAScoreBasis basis = rawScores);
  // Entry i of the view as it stands: no sorting, no scaling, no bound test.
  GAGenome &individual(unsigned i, GAScoreBasis basis = rawScores) const {
    return basis == scaledScores ? *sview_[i] : *rview_[i];
  }
  // Position of g in the raw view, or -1 when g is not an individual here.
  int rawPosition(const GAGenome *g) const;
  // Changes whenever an individual enters, leaves or moves in the raw view,
  // to a number no population has had before: whoever keeps something per
  // raw position can tell by it that nothing moved.
  std::uint64_t rawRevision() const { return rawIndex_.revision(); }
  // Requires at least one individual.
  GAGenome &select();

  void updateStatistics(bool force = false);
  void scale(bool force = false);
  void updateDiversity(bool force = false);
  void prepareSelection(bool force = false);
  void evaluate(bool force = false);
  // Fresh genes for every individual; every cached result becomes stale.
  void initialize();

  float sum() {
    updateStatistics();
    return rawSum_;
  }
  float ave() {
    updateStatistics();
    return rawAve_;
  }
  float max() {
    updateStatistics();
    return rawMax_;
  }
  float min() {
    updateStatistics();
    return rawMin_;
  }
  float variance() {
    updateStatistics();
    return rawVar_;
  }
  float deviation() {
    updateStatistics();
    return rawDev_;
  }
  // The fitness figures are computed at the first ask after a scaling, over
  // the scaled view in the order the scaling left it.
  float fitnessSum() { return fitnessFigures().sum; }
  float fitnessAve() { return fitnessFigures().ave; }
  float fitnessMax() { return fitnessFigures().max; }
  float fitnessMin() { return fitnessFigures().min; }
  float fitnessVariance() { return fitnessFigures().var; }
  float fitnessDeviation() { return fitnessFigures().dev; }
  // Mean distance over all pairs of individuals; -1 until first computed.
  float diversity() {
    updateDiversity();
    return popDiv_;
  }
  int evaluationCount() {
    evaluate();
    return neval_;
  }

  bool current(Cache c) const { return (flags_ & c) != 0; }
  // Marks results stale, for owners that change individuals or what the
  // scaling measures behind the population's back (a bit mask of Cache).
  void invalidate(unsigned caches) { flags_ &= ~caches; }

  // The population keeps its own clone of each scheme it is given.
  GAScalingScheme &scaling() const { return *scaling_; }
  GAScalingScheme &scaling(const GAScalingScheme &s);
  GASelectionScheme &selector() const { return *selector_; }
  GASelectionScheme &selector(const GASelectionScheme &s);

  Initializer initializer() const { return initializer_; }
  // A null hook installs the default, so there is always one to call.
  Initializer initializer(Initializer f) {
    return initializer_ = f != nullptr ? f : defaultInitializer;
  }
  Evaluator evaluator() const { return evaluator_; }
  Evaluator evaluator(Evaluator f) {
    return evaluator_ = f != nullptr ? f : defaultEvaluator;
  }

  GABaseGA *ownerGA() const { return ga_; }
  // Also stored into every individual.
  GABaseGA *ownerGA(GABaseGA *ga);
  void *userData() const { return userData_; }
  void *userData(void *u) { return userData_ = u; }
  GAEvalData *evalData() const { return evalData_.get(); }
  // Keeps a clone of d in place of the data held so far.
  GAEvalData *evalData(const GAEvalData &d);

private:
  // Raw position of each individual, keyed by its address: a vector kept in
  // address order, so a lookup is a binary search over contiguous memory and
  // nothing is allocated once room for the population is reserved.
  class RawIndex {
  public:
    void reserve(std::size_t n) { entries_.reserve(n); }
    void clear() {
      entries_.clear();
      renew();
    }
    // Records g at pos, or moves it there when it is already recorded.
    void set(const GAGenome *g, unsigned pos);
    // set for every individual of the view at its position, as one change.
    void setAll(const std::vector<std::unique_ptr<GAGenome>> &view);
    void erase(const GAGenome *g);
    // -1 when g is not recorded.
    int find(const GAGenome *g) const;
    // Renewed by every change.
    std::uint64_t revision() const { return revision_; }

  private:
    using Entry = std::pair<const GAGenome *, unsigned>;
    // The first entry whose address is not below g.
    std::size_t slotOf(const GAGenome *g) const;
    bool holds(std::size_t slot, const GAGenome *g) const {
      return slot < entries_.size() && entries_[slot].first == g;
    }
    void renew();
    void place(const GAGenome *g, unsigned pos);
    std::vector<Entry> entries_;
    std::uint64_t revision_ = 0;
  };

  void installDefaultSchemes();
  bool scaledViewRanksDesigns() const;
  // Room for capacity_ individuals in both views and the index.
  void reserveRoom();
  // Appends an individual to the raw view and records its position.
  void appendRaw(std::unique_ptr<GAGenome> g);
  void refreshRawIndex();
  void copyRawToScaled();
  void copyScaledToRaw();
  // The position that which stands for in the view, or -1.
  int resolvePick(int which, GAScoreBasis basis);
  void growDiversityMatrix(unsigned oldCapacity);
  void setFlags(unsigned caches) { flags_ |= caches; }

  struct FitnessFigures {
    float sum = 0.0f, ave = 0.0f, max = 0.0f, min = 0.0f;
    float var = 0.0f, dev = 0.0f;
  };
  const FitnessFigures &fitnessFigures() {
    scale();
    settleFitnessFigures();
    return fit_;
  }
  // Computes the figures that the last scaling left pending. Called before
  // the scaled view is reordered or changed, so that they always describe
  // the order the scaling saw.
  void settleFitnessFigures() {
    if (!fitnessFiguresPending_)
      return;
    fit_ = pendingFitnessFigures();
    fitnessFiguresPending_ = false;
  }
  // The pending figures, or the stored ones when none are pending.
  FitnessFigures pendingFitnessFigures() const;

  int neval_ = 0;
  unsigned growthStep_ = 10;
  unsigned capacity_ = 10;
  GAScoreOrder order_ = higherIsBetter;
  unsigned flags_ = 0;
  float rawSum_ = 0.0f, rawAve_ = 0.0f, rawMax_ = 0.0f, rawMin_ = 0.0f;
  float rawVar_ = 0.0f, rawDev_ = 0.0f;
  float popDiv_ = -1.0f;
  // capacity x capacity entries, read with row length count; empty until
  // the diversity is first computed.
  std::vector<float> indDiv_;
  std::vector<std::unique_ptr<GAGenome>> rview_;
  // Reordering or changing it settles pending fitness figures first.
  std::vector<GAGenome *> sview_;
  RawIndex rawIndex_;
  FitnessFigures fit_;
  // Set by a scaling, cleared once fit_ holds the figures of its values. The
  // struggle GA scales for every child and never reads the figures.
  bool fitnessFiguresPending_ = false;
  std::unique_ptr<GAScalingScheme> scaling_;
  std::unique_ptr<GASelectionScheme> selector_;
  Initializer initializer_ = defaultInitializer;
  Evaluator evaluator_ = defaultEvaluator;
  void *userData_ = nullptr;
  GABaseGA *ga_ = nullptr;
  std::unique_ptr<GAEvalData> evalData_;
};

#endif
