#include "population/GAPopulation.h"

#include "core/GAError.h"
#include "core/GARandom.h"
#include "population/GAScaling.h"
#include "population/GAScoreRanking.h"
#include "population/GASelector.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <functional>
#include <ostream>

namespace {

// Sum, maximum and minimum of a run of values; a value equal to the current
// maximum or minimum takes its place.
struct Extremes {
  double sum;
  float max;
  float min;
};

template <class Value> Extremes extremesOf(unsigned n, Value value) {
  const float first = value(0);
  Extremes e{first, first, first};
  for (unsigned i = 1; i < n; ++i) {
    const float v = value(i);
    e.sum += v;
    if (v >= e.max)
      e.max = v;
    if (v <= e.min)
      e.min = v;
  }
  return e;
}

// Sample variance around the (float) average.
template <class Value>
double varianceOf(unsigned n, float average, Value value) {
  if (n < 2)
    return 0.0;
  double squares = 0.0;
  for (unsigned i = 0; i < n; ++i) {
    const double d = static_cast<double>(value(i)) - average;
    squares += d * d;
  }
  return squares / (n - 1);
}

// The scaled view's standing of g: its fitness, and its violation where the
// fitness ranks designs.
GAStanding scaledStanding(const GAGenome &g, bool ranksDesigns) {
  return {g.fitness(), ranksDesigns ? g.violation() : 0.0};
}

// Raw variances above this read as kRawVarianceCap, and so do their
// deviations, to keep them printable in the statistics.
constexpr double kRawVarianceLimit = 1e25;
constexpr float kRawVarianceCap = 1e19f;

} // namespace

void GAPopulation::defaultInitializer(GAPopulation &p) {
  for (unsigned i = 0; i < p.size(); ++i)
    p.individual(i).initialize();
}

void GAPopulation::defaultEvaluator(GAPopulation &p) {
  for (unsigned i = 0; i < p.size(); ++i)
    p.individual(i).evaluate(0);
}

GAPopulation::GAPopulation() { installDefaultSchemes(); }

GAPopulation::GAPopulation(const GAGenome &genome, unsigned size) {
  const unsigned n = size == 0 ? 1 : size;
  capacity(n);
  reserveRoom();
  for (unsigned i = 0; i < n; ++i)
    appendRaw(std::unique_ptr<GAGenome>(genome.clone(1)));
  copyRawToScaled();
  installDefaultSchemes();
}

GAPopulation::GAPopulation(const GAPopulation &orig) : capacity_(0) {
  GAPopulation::copy(orig);
}

GAPopulation::~GAPopulation() = default;

void GAPopulation::installDefaultSchemes() {
  selector_ = std::make_unique<GARouletteWheelSelector>();
  selector_->attach(*this);
  // The constructor sets the multiplier through its checking setter.
  scaling_ =
      std::make_unique<GALinearScaling>(GALinearScaling::kDefaultMultiplier);
}

void GAPopulation::copy(const GAPopulation &orig) {
  if (&orig == this)
    return;
  rview_.clear();
  rawIndex_.clear();
  indDiv_.clear();
  scaling_.reset();
  selector_.reset();
  evalData_.reset();

  growthStep_ = orig.growthStep_;
  capacity_ = orig.capacity_;
  reserveRoom();
  for (const auto &g : orig.rview_)
    appendRaw(std::unique_ptr<GAGenome>(g->clone(0)));
  copyRawToScaled();
  indDiv_ = orig.indDiv_;

  // The figures and flags come over before the schemes run again, so that
  // the copied schemes see this population's new figures, not stale ones.
  rawSum_ = orig.rawSum_;
  rawAve_ = orig.rawAve_;
  rawMax_ = orig.rawMax_;
  rawMin_ = orig.rawMin_;
  rawVar_ = orig.rawVar_;
  rawDev_ = orig.rawDev_;
  popDiv_ = orig.popDiv_;
  fit_ = orig.pendingFitnessFigures();
  fitnessFiguresPending_ = false;
  order_ = orig.order_;
  flags_ = orig.flags_ &
           (cacheRawSorted | cacheStatistics | cacheEvaluated | cacheDiversity);
  neval_ = 0;
  initializer_ = orig.initializer_;
  evaluator_ = orig.evaluator_;
  userData_ = orig.userData_;
  ga_ = orig.ga_;
  if (orig.evalData_)
    evalData_.reset(orig.evalData_->clone());

  if (orig.scaling_)
    scaling_.reset(orig.scaling_->clone());
  if (orig.current(cacheScaled))
    scale(false);
  if (orig.selector_) {
    selector_.reset(orig.selector_->clone());
    selector_->attach(*this);
  }
  if (orig.current(cacheSelectionReady))
    prepareSelection(false);
  // A copy starts with its scaled view unsorted, even where preparing the
  // selection happened to sort it.
  invalidate(cacheScaledSorted);
}

int GAPopulation::write(std::ostream &os, GAScoreBasis basis) const {
  return write(os, basis, genomeText);
}

int GAPopulation::genomeText(const GAGenome &g, std::ostream &os) {
  return g.write(os);
}

int GAPopulation::write(std::ostream &os, GAScoreBasis basis,
                        GenomeWriter writer) const {
  for (unsigned i = 0; i < size(); ++i) {
    writer(individual(i, basis), os);
    os << "\n";
  }
  os << "\n";
  return os.fail() ? 1 : 0;
}

unsigned GAPopulation::size(unsigned n) {
  const unsigned old = size();
  if (n == old)
    return old;
  if (old == 0) {
    GAReportError(__FILE__, __LINE__, "GAPopuluation", "size",
                  errNothingToClone);
    return old;
  }
  settleFitnessFigures();
  if (n > old) {
    capacity(n);
    // New individuals copy old ones only, never one added here.
    for (unsigned i = old; i < n; ++i) {
      const auto k = static_cast<unsigned>(randomUnit() * old);
      appendRaw(std::unique_ptr<GAGenome>(rview_[k]->clone(0)));
    }
    invalidate(cacheRawSorted);
  } else {
    for (unsigned i = n; i < old; ++i)
      rawIndex_.erase(rview_[i].get());
    rview_.resize(n);
  }
  copyRawToScaled();
  invalidate(cacheSelectionReady | cacheDiversity | cacheStatistics |
             cacheScaled | cacheScaledSorted);
  if (current(cacheEvaluated))
    evaluate(true);
  return size();
}

unsigned GAPopulation::capacity(unsigned n) {
  if (capacity_ >= n)
    return capacity_;
  const unsigned old = capacity_;
  while (capacity_ < n)
    capacity_ += growthStep_;
  reserveRoom();
  growDiversityMatrix(old);
  return capacity_;
}

void GAPopulation::reserveRoom() {
  rview_.reserve(capacity_);
  sview_.reserve(capacity_);
  rawIndex_.reserve(capacity_);
}

// Keeps each old row at the start of the same row of the larger matrix.
void GAPopulation::growDiversityMatrix(unsigned oldCapacity) {
  if (indDiv_.empty())
    return;
  std::vector<float> grown(static_cast<std::size_t>(capacity_) * capacity_);
  for (std::size_t row = 0; row < oldCapacity; ++row)
    std::copy_n(indDiv_.begin() + row * oldCapacity, oldCapacity,
                grown.begin() + row * capacity_);
  indDiv_.swap(grown);
}

GAScoreOrder GAPopulation::order(GAScoreOrder o) {
  if (o == order_)
    return order_;
  order_ = o;
  invalidate(cacheRawSorted | cacheScaledSorted);
  return order_;
}

void GAPopulation::sort(bool force, GAScoreBasis basis) {
  if (basis == scaledScores) {
    if (!current(cacheScaledSorted) || force) {
      settleFitnessFigures();
      const GAScoreOrder o = order_;
      const bool designs = scaledViewRanksDesigns();
      std::sort(sview_.begin(), sview_.end(),
                [o, designs](const GAGenome *a, const GAGenome *b) {
                  return ranksBefore(scaledStanding(*a, designs),
                                     scaledStanding(*b, designs), o);
                });
      invalidate(cacheSelectionReady);
    }
    setFlags(cacheScaledSorted);
    return;
  }
  if (!current(cacheRawSorted) || force) {
    // Stale scores are brought up to date in view order, not in whatever
    // order the sort happens to compare them; the sort then reads them as
    // they stand.
    for (auto &g : rview_)
      g->score();
    const GAScoreOrder o = order_;
    std::sort(rview_.begin(), rview_.end(),
              [o](const std::unique_ptr<GAGenome> &a,
                  const std::unique_ptr<GAGenome> &b) {
                return ranksBefore(storedStandingOf(*a), storedStandingOf(*b),
                                   o);
              });
    refreshRawIndex();
    invalidate(cacheSelectionReady);
  }
  setFlags(cacheRawSorted);
}

GAStanding GAPopulation::standing(GAGenome &g, GAScoreBasis basis) const {
  if (basis == rawScores)
    return standingOf(g);
  return scaledStanding(g, scaledViewRanksDesigns());
}

bool GAPopulation::scaledViewRanksDesigns() const {
  return !scaling_ || scaling_->ranksDesigns();
}

GAGenome &GAPopulation::best(unsigned i, GAScoreBasis basis) {
  if (basis == scaledScores)
    scale(false);
  sort(false, basis);
  return individual(i, basis);
}

GAGenome &GAPopulation::worst(unsigned i, GAScoreBasis basis) {
  if (basis == scaledScores)
    scale(false);
  sort(false, basis);
  return individual(size() - 1 - i, basis);
}

int GAPopulation::rawPosition(const GAGenome *g) const {
  return rawIndex_.find(g);
}

GAGenome &GAPopulation::select() {
  if (!current(cacheSelectionReady))
    prepareSelection(false);
  return selector_->select();
}

void GAPopulation::updateStatistics(bool force) {
  if (current(cacheStatistics) && !force)
    return;
  setFlags(cacheStatistics);
  const unsigned n = size();
  if (n == 0) {
    rawSum_ = rawMax_ = rawMin_ = rawVar_ = rawDev_ = 0.0f;
    return;
  }
  const auto score = [this](unsigned i) { return rview_[i]->score(); };
  const Extremes e = extremesOf(n, score);
  rawSum_ = static_cast<float>(e.sum);
  rawAve_ = static_cast<float>(e.sum / n);
  rawMax_ = e.max;
  rawMin_ = e.min;
  const double var = varianceOf(n, rawAve_, score);
  if (var > kRawVarianceLimit) {
    rawVar_ = rawDev_ = kRawVarianceCap;
    return;
  }
  rawVar_ = static_cast<float>(var);
  rawDev_ = std::sqrt(rawVar_);
}

void GAPopulation::scale(bool force) {
  if (current(cacheScaled) && !force)
    return;
  // Set first: a scheme that reads the fitness figures must not recurse.
  setFlags(cacheScaled);
  const unsigned n = size();
  if (n == 0) {
    const float ave = fit_.ave;
    fit_ = FitnessFigures();
    fit_.ave = ave;
    fitnessFiguresPending_ = false;
    invalidate(cacheScaledSorted);
    return;
  }
  // Pending figures of an earlier scaling are dropped: the scheme is about
  // to overwrite the values they describe.
  fitnessFiguresPending_ = false;
  if (scaling_)
    scaling_->evaluate(*this);
  fitnessFiguresPending_ = true;
  // New fitness values invalidate the scaled order.
  invalidate(cacheScaledSorted);
}

GAPopulation::FitnessFigures GAPopulation::pendingFitnessFigures() const {
  const unsigned n = size();
  if (!fitnessFiguresPending_ || n == 0)
    return fit_;
  const auto fitness = [this](unsigned i) { return sview_[i]->fitness(); };
  const Extremes e = extremesOf(n, fitness);
  FitnessFigures f;
  f.sum = static_cast<float>(e.sum);
  f.ave = static_cast<float>(e.sum / n);
  f.max = e.max;
  f.min = e.min;
  f.var = static_cast<float>(varianceOf(n, f.ave, fitness));
  f.dev = std::sqrt(f.var);
  return f;
}

void GAPopulation::updateDiversity(bool force) {
  if (current(cacheDiversity) && !force)
    return;
  setFlags(cacheDiversity);
  const std::size_t n = size();
  if (n < 2) {
    popDiv_ = 0.0f;
    return;
  }
  // Individuals added one at a time may outnumber the capacity.
  const std::size_t side = std::max<std::size_t>(capacity_, n);
  if (indDiv_.size() < n * n)
    indDiv_.assign(side * side, 0.0f);
  double sum = 0.0;
  for (std::size_t i = 0; i < n; ++i) {
    indDiv_[i * n + i] = 0.0f;
    for (std::size_t j = i + 1; j < n; ++j) {
      const float d = rview_[i]->compare(*rview_[j]);
      indDiv_[i * n + j] = d;
      indDiv_[j * n + i] = d;
      sum += d;
    }
  }
  const double pairs = static_cast<double>(n) * (n - 1) / 2.0;
  popDiv_ = static_cast<float>(sum / pairs);
}

void GAPopulation::prepareSelection(bool force) {
  if (current(cacheSelectionReady) && !force)
    return;
  if (selector_)
    selector_->update();
  setFlags(cacheSelectionReady);
}

void GAPopulation::evaluate(bool force) {
  if (!current(cacheEvaluated) || force) {
    evaluator_(*this);
    ++neval_;
    invalidate(cacheScaledSorted | cacheRawSorted | cacheDiversity |
               cacheStatistics | cacheScaled);
  }
  setFlags(cacheEvaluated);
}

void GAPopulation::initialize() {
  neval_ = 0;
  initializer_(*this);
  invalidate(cacheAll);
}

GAScalingScheme &GAPopulation::scaling(const GAScalingScheme &s) {
  // Clone first: s may be the scheme held now.
  scaling_.reset(s.clone());
  invalidate(cacheScaled);
  return *scaling_;
}

GASelectionScheme &GAPopulation::selector(const GASelectionScheme &s) {
  selector_.reset(s.clone());
  selector_->attach(*this);
  invalidate(cacheSelectionReady);
  return *selector_;
}

GABaseGA *GAPopulation::ownerGA(GABaseGA *ga) {
  for (auto &g : rview_)
    g->ownerGA(ga);
  return ga_ = ga;
}

GAEvalData *GAPopulation::evalData(const GAEvalData &d) {
  evalData_.reset(d.clone());
  return evalData_.get();
}

void GAPopulation::appendRaw(std::unique_ptr<GAGenome> g) {
  const GAGenome *key = g.get();
  rview_.push_back(std::move(g));
  rawIndex_.set(key, static_cast<unsigned>(rview_.size() - 1));
}

// The index is kept in step with every change of the raw view; only a sort
// moves individuals without telling it, so the sort refreshes the positions
// in place (the set of individuals is unchanged, so nothing is allocated).
void GAPopulation::refreshRawIndex() { rawIndex_.setAll(rview_); }

// Addresses of unrelated objects are ordered through std::less, which gives
// pointers a total order where the built-in < does not. The search halves
// the range without branching on the comparisons, whose outcomes no
// predictor can guess: every raw sort looks up each individual.
std::size_t GAPopulation::RawIndex::slotOf(const GAGenome *g) const {
  const std::less<const GAGenome *> before;
  std::size_t first = 0;
  std::size_t count = entries_.size();
  while (count > 1) {
    const std::size_t half = count / 2;
    first = before(entries_[first + half - 1].first, g) ? first + half : first;
    count -= half;
  }
  if (count == 1 && before(entries_[first].first, g))
    ++first;
  return first;
}

void GAPopulation::RawIndex::renew() {
  // One sequence for every population, so that two never share a number.
  static std::atomic<std::uint64_t> last{0};
  revision_ = last.fetch_add(1, std::memory_order_relaxed) + 1;
}

void GAPopulation::RawIndex::set(const GAGenome *g, unsigned pos) {
  renew();
  place(g, pos);
}

// Once per raw sort, every generation: one new revision, not one per
// individual.
void GAPopulation::RawIndex::setAll(
    const std::vector<std::unique_ptr<GAGenome>> &view) {
  renew();
  for (std::size_t i = 0; i < view.size(); ++i)
    place(view[i].get(), static_cast<unsigned>(i));
}

void GAPopulation::RawIndex::place(const GAGenome *g, unsigned pos) {
  const std::size_t slot = slotOf(g);
  if (holds(slot, g)) {
    entries_[slot].second = pos;
    return;
  }
  entries_.insert(entries_.begin() + static_cast<std::ptrdiff_t>(slot),
                  Entry(g, pos));
}

void GAPopulation::RawIndex::erase(const GAGenome *g) {
  renew();
  const std::size_t slot = slotOf(g);
  if (holds(slot, g))
    entries_.erase(entries_.begin() + static_cast<std::ptrdiff_t>(slot));
}

int GAPopulation::RawIndex::find(const GAGenome *g) const {
  const std::size_t slot = slotOf(g);
  return holds(slot, g) ? static_cast<int>(entries_[slot].second) : -1;
}

void GAPopulation::copyRawToScaled() {
  sview_.resize(rview_.size());
  for (std::size_t i = 0; i < rview_.size(); ++i)
    sview_[i] = rview_[i].get();
}
