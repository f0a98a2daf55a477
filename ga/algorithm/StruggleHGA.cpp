#include "algorithm/StruggleHGA.h"

#include "algorithm/GABatchEvaluator.h"
#include "core/GAError.h"
#include "core/GAFileFolder.h"
#include "core/GARandom.h"
#include "population/DistanceScaling.h"
#include "population/GAScoreRanking.h"
#include "population/GASelector.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <fstream>
#include <iostream>
#include <limits>
#include <typeinfo>
#include <vector>

namespace {

// Asked once or twice per mating: the exact type test spares the usual case
// a dynamic_cast, and asking the population each time stays right when its
// scheme is replaced.
DistanceScaling *distanceScalingOf(GAPopulation &pop) {
  GAScalingScheme &scheme = pop.scaling();
  if (typeid(scheme) == typeid(DistanceScaling))
    return static_cast<DistanceScaling *>(&scheme);
  return dynamic_cast<DistanceScaling *>(&scheme);
}

float distanceAt(const GAPopulation &pop, unsigned i) {
  return pop.individual(i, scaledScores).fitness();
}

// The distances of the last scaling by position in the scaled view, for the
// walks below: the members' fitness, or the scheme's values side by side
// while it defers storing them.
class DistancesInView {
public:
  DistancesInView(const GAPopulation &pop, const DistanceScaling *scheme)
      : pop_(pop), byRaw_(scheme ? scheme->deferredFitness() : nullptr),
        rawOfView_(byRaw_ ? scheme->rawOfView() : nullptr) {}
  float operator()(unsigned i) const {
    return byRaw_ ? byRaw_[rawOfView_[i]] : distanceAt(pop_, i);
  }
  // Read from the scheme's values, which the members do not hold yet.
  bool deferred() const { return byRaw_ != nullptr; }

private:
  const GAPopulation &pop_;
  const float *byRaw_;
  const unsigned *rawOfView_;
};

// Every member's fitness becomes its distance to reference. Returns the
// scheme that measured, if it is the struggle's own.
DistanceScaling *measureFrom(GAPopulation &pop, const GAGenome &reference) {
  DistanceScaling *scheme = distanceScalingOf(pop);
  if (scheme)
    scheme->reference(&reference);
  pop.scale(true);
  return scheme;
}

// What sorting the scaled view would leave behind, for the places that find
// a member by one pass instead: the view stays unsorted (and flagged so) and
// the selection scheme must be prepared again, as after a sort.
void passedInsteadOfSorting(GAPopulation &pop) {
  pop.invalidate(GAPopulation::cacheSelectionReady);
}

// The copy of a winning child also copies its fitness into the member, while
// the population's fitness figures, computed only when first asked for, are
// still to describe the distances just measured: a selection scheme that
// weighs by them may ask before the next scaling. The uniform selector never
// asks.
void settleFitnessFiguresForSelection(GAPopulation &pop) {
  const GASelectionScheme &selector = pop.selector();
  if (typeid(selector) != typeid(GAUniformSelector))
    pop.fitnessAve();
}

// The least of n distances side by side, leaving NaNs out; infinity when
// there is none. Four running minimums, for a pass at the speed of memory:
// the order in which they meet does not matter to the least value (a -0 and
// a +0 may come out either way, and both are the same distance).
float leastOf(const float *d, std::size_t n) {
  constexpr float kNone = std::numeric_limits<float>::infinity();
  float m[4] = {kNone, kNone, kNone, kNone};
  std::size_t i = 0;
  for (; i + 4 <= n; i += 4)
    for (std::size_t k = 0; k < 4; ++k)
      m[k] = d[i + k] < m[k] ? d[i + k] : m[k];
  for (; i < n; ++i)
    m[0] = d[i] < m[0] ? d[i] : m[0];
  const float a = m[0] < m[1] ? m[0] : m[1];
  const float b = m[2] < m[3] ? m[2] : m[3];
  return a < b ? a : b;
}

// The least view positions of the members at distance a (two of them) and
// at distance b (one), n where there are fewer, by a scan of the distances
// side by side in raw order. Blocks that hold neither value, nearly all of
// them, cost a comparison a member, which the compiler makes several at a
// time: far less than a walk of the view that reads them one by one.
struct FirstPositions {
  unsigned ofA[2];
  unsigned ofB;
};

// Below this many members a walk of the view, which stops at the first
// member it looks for, costs less than a scan of all of them in raw order
// with its hard-to-predict branches at the hit.
constexpr unsigned kScanFrom = 128;

// Where the distances side by side are the members' and the population is
// large enough, the first view positions at a distance are found by a scan
// of them in raw order.
bool scansRawOrder(const DistancesInView &at, unsigned n) {
  return at.deferred() && n >= kScanFrom;
}

constexpr unsigned kScanBlock = 32;
constexpr unsigned kScanSubBlock = 8;

// Whether any of n distances is a or b: comparisons without a branch,
// which the compiler makes several at a time.
bool holdsEither(const float *d, unsigned n, float a, float b) {
  unsigned hits = 0;
  for (unsigned k = 0; k < n; ++k)
    hits |= static_cast<unsigned>(d[k] == a) | static_cast<unsigned>(d[k] == b);
  return hits != 0;
}

FirstPositions firstPositionsAt(const float *d, unsigned n,
                                const unsigned *viewOfRaw, float a, float b) {
  FirstPositions first{{n, n}, n};
  const auto take = [&](unsigned raw) {
    const unsigned view = viewOfRaw[raw];
    if (d[raw] == a) {
      if (view < first.ofA[0]) {
        first.ofA[1] = first.ofA[0];
        first.ofA[0] = view;
      } else if (view < first.ofA[1]) {
        first.ofA[1] = view;
      }
    }
    if (d[raw] == b && view < first.ofB)
      first.ofB = view;
  };
  // A block that holds one is looked at again in smaller ones: a hit costs
  // the comparisons and branches of a few members only.
  for (unsigned i = 0; i < n; i += kScanBlock) {
    const unsigned end = std::min(n, i + kScanBlock);
    if (!holdsEither(d + i, end - i, a, b))
      continue;
    for (unsigned j = i; j < end; j += kScanSubBlock) {
      const unsigned subEnd = std::min(end, j + kScanSubBlock);
      if (!holdsEither(d + j, subEnd - j, a, b))
        continue;
      for (unsigned k = j; k < subEnd; ++k)
        take(k);
    }
  }
  return first;
}

// The first member of the view at distance value, which one of the
// distances side by side holds.
int firstInView(const float *d, unsigned n, const unsigned *viewOfRaw,
                float value) {
  return static_cast<int>(
      firstPositionsAt(d, n, viewOfRaw, value, value).ofA[0]);
}

// The first member of the view at distance d, or -1.
int firstAt(unsigned n, const DistancesInView &at, float d) {
  for (unsigned i = 0; i < n; ++i)
    if (at(i) == d)
      return static_cast<int>(i);
  return -1;
}

// The nearest member by one pass over the view, in view order.
int nearestByView(unsigned n, const DistancesInView &at) {
  int nearest = 0;
  float nearestDistance = at(0);
  for (unsigned i = 1; i < n; ++i) {
    const float d = at(i);
    if (nearer(d, nearestDistance)) {
      nearest = static_cast<int>(i);
      nearestDistance = d;
    }
  }
  return nearest;
}

// The member that an ascending sort of the scaled view by distance puts at
// rank 0: among equally near members, the first in view order. With the
// scheme's distances side by side, the least distance comes from them and
// a walk of the view stops at the first member that near. Returns its
// position in the view.
unsigned nearestInView(GAPopulation &pop, const DistanceScaling *scheme) {
  const unsigned n = pop.size();
  const DistancesInView at(pop, scheme);
  int nearest = -1;
  if (scheme && scheme->measured() == n) {
    const float *d = scheme->distances();
    const float least = leastOf(d, n);
    if (least < std::numeric_limits<float>::infinity())
      nearest = scansRawOrder(at, n)
                    ? firstInView(d, n, scheme->viewOfRaw(), least)
                    : firstAt(n, at, least);
  }
  // No finite distance, or a member's fitness changed since the scaling.
  if (nearest < 0)
    nearest = nearestByView(n, at);
  passedInsteadOfSorting(pop);
  return static_cast<unsigned>(nearest);
}

// The first two members of a stable ascending sort of the scaled view by
// distance among those whose distance is not 0, and whether any is at 0.
struct NearestTwo {
  int first = -1;
  int second = -1;
  float firstDistance = 0.0f;
  bool someAtZero = false;
};

NearestTwo nearestTwoByView(unsigned n, const DistancesInView &at) {
  NearestTwo two;
  float secondDistance = 0.0f;
  for (unsigned i = 0; i < n; ++i) {
    const float d = at(i);
    if (d == 0.0f) {
      two.someAtZero = true;
    } else if (two.first < 0 || nearer(d, two.firstDistance)) {
      two.second = two.first;
      secondDistance = two.firstDistance;
      two.first = static_cast<int>(i);
      two.firstDistance = d;
    } else if (two.second < 0 || nearer(d, secondDistance)) {
      two.second = static_cast<int>(i);
      secondDistance = d;
    }
  }
  return two;
}

// The same from the distances side by side: the two least that are not 0
// (the same value twice when two members share it) from a pass over them,
// then a walk of the view to the members that hold them. Only finite
// distances take part, so a result that rests on a NaN or an infinity is
// left to the walk above (false).
bool nearestTwoByValue(unsigned n, const DistancesInView &at, const float *d,
                       const unsigned *viewOfRaw, NearestTwo &two) {
  constexpr float kNone = std::numeric_limits<float>::infinity();
  float least = kNone;
  float next = kNone;
  bool someAtZero = false;
  for (unsigned i = 0; i < n; ++i) {
    const float v = d[i];
    if (v == 0.0f) {
      someAtZero = true;
    } else if (v < least) {
      next = least;
      least = v;
    } else if (v < next) {
      next = v;
    }
  }
  if (!(next < kNone))
    return false;
  two.someAtZero = someAtZero;
  two.firstDistance = least;
  if (viewOfRaw) {
    const FirstPositions first = firstPositionsAt(d, n, viewOfRaw, least, next);
    two.first = static_cast<int>(first.ofA[0]);
    two.second = static_cast<int>(least == next ? first.ofA[1] : first.ofB);
    return true;
  }
  for (unsigned i = 0; i < n && (two.first < 0 || two.second < 0); ++i) {
    const float v = at(i);
    if (two.first < 0 && v == least)
      two.first = static_cast<int>(i);
    else if (two.second < 0 && v == next)
      two.second = static_cast<int>(i);
  }
  // Not found only when a member's fitness changed since the scaling.
  return two.first >= 0 && two.second >= 0;
}

// The walk over ranks 1, 2, ... of an ascending sort of the scaled view by
// distance, taking the first member whose distance is not 0, in one pass:
// that member is the nearest of those not at distance 0, unless the one the
// sort puts at rank 0 is such a member itself (no member at distance 0, or
// one nearer than 0), in which case it is the next nearest. When everybody
// after rank 0 is at distance 0, the far end of the walk is taken.
GAGenome &nearestNonIdentical(GAPopulation &pop,
                              const DistanceScaling *scheme) {
  const unsigned n = pop.size();
  const DistancesInView at(pop, scheme);
  NearestTwo two;
  if (!scheme || scheme->measured() != n ||
      !nearestTwoByValue(n, at, scheme->distances(),
                         scansRawOrder(at, n) ? scheme->viewOfRaw() : nullptr,
                         two))
    two = nearestTwoByView(n, at);
  passedInsteadOfSorting(pop);
  const int first = two.first;
  const bool firstIsRankZero =
      first >= 0 && (!two.someAtZero || nearer(two.firstDistance, 0.0f));
  const int mate = firstIsRankZero ? two.second : first;
  if (mate >= 0)
    return pop.individual(static_cast<unsigned>(mate), scaledScores);
  unsigned farEnd = n - 1;
  if (firstIsRankZero && farEnd == static_cast<unsigned>(first) && n > 1)
    farEnd = n - 2;
  return pop.individual(farEnd, scaledScores);
}

// Across a generation's matings the scaling stores no fitness into the
// members: the matings read the distances side by side, and the members get
// the fitness they would hold once the matings end, or are cut short. Only
// where nothing else reads the members' fitness meanwhile: not the
// distance roulette, which sorts the view by it, nor a selector that weighs
// by it, nor a scheme derived from the GA's own, which may.
class FitnessDeferral {
public:
  FitnessDeferral(GAPopulation &pop, bool roulette)
      : pop_(pop), scheme_(deferrable(pop, roulette)) {
    if (scheme_)
      scheme_->deferFitness(pop);
  }
  FitnessDeferral(const FitnessDeferral &) = delete;
  FitnessDeferral &operator=(const FitnessDeferral &) = delete;
  ~FitnessDeferral() {
    if (scheme_)
      scheme_->storeFitness(pop_);
  }

private:
  static DistanceScaling *deferrable(GAPopulation &pop, bool roulette) {
    const GASelectionScheme &selector = pop.selector();
    GAScalingScheme &scheme = pop.scaling();
    if (roulette || typeid(selector) != typeid(GAUniformSelector) ||
        typeid(scheme) != typeid(DistanceScaling))
      return nullptr;
    return static_cast<DistanceScaling *>(&scheme);
  }

  GAPopulation &pop_;
  DistanceScaling *scheme_;
};

// Cumulative roulette weights; kept from call to call and only grown.
std::vector<float> &rouletteSums() {
  static std::vector<float> sums;
  return sums;
}

// Scaled rank of the k-th member of the walk (k = 0 is the skipped rank):
// nearest first in either order.
unsigned walkRank(unsigned k, unsigned n, int direction) {
  return direction == -1 ? k : n - 1 - k;
}

float rouletteWeight(float d) {
  // Members at distance 0 (or that cannot be measured) get no share.
  return d > 0.0f ? 1.0f / (1.0f + d) : 0.0f;
}

} // namespace

StruggleHGA::StruggleHGA(const GAGenome &prototype)
    : GABaseGA(prototype), child_(prototype.clone(0)) {
  setUp();
}

StruggleHGA::StruggleHGA(const GAPopulation &population)
    : GABaseGA(population),
      child_(pop_->size() > 0 ? pop_->individual(0).clone(0) : nullptr) {
  setUp();
}

StruggleHGA::~StruggleHGA() = default;

void StruggleHGA::setUp() {
  pop_->scaling(DistanceScaling());
  if (child_)
    child_->ownerGA(this);
  pop_->invalidate(GAPopulation::cacheScaled);
  if (DistanceScaling *scheme = distanceScalingOf(*pop_))
    scheme->reference(child_.get());
  pop_->selector(GAUniformSelector());
}

void StruggleHGA::initialize(unsigned seed) {
  randomSeed(seed);
  pop_->initialize();
  writeInitialPopulation();
  const bool inBatch = batch_ && evaluateInitialPopulation();
  pop_->evaluate(true);
  stats_.reset(*pop_);
  // The batch's scores count as the evaluations the members would have
  // made themselves.
  if (inBatch)
    stats_.genomeEvaluations(stats_.genomeEvaluations() +
                             static_cast<int>(pop_->size()));
  if (scross_ == nullptr)
    GAReportError(__FILE__, __LINE__, className(), "initialize",
                  errNoSexualCrossover);
}

void StruggleHGA::writeInitialPopulation() const {
  if (!writesInitial_)
    return;
  std::ofstream file(gaFilePath("popinit.dat"));
  if (!file)
    return;
  file << "Initial population\n";
  pop_->write(file, rawScores, writer_);
  file << "\n";
}

bool StruggleHGA::evaluateInitialPopulation() {
  prepareBatchChildren();
  GAPopulation &pop = *pop_;
  const unsigned n = pop.size();
  // Without a child to clone there are no places to borrow: the members
  // are then scored one by one, as the population evaluates them.
  if (batchGenomes_.size() != n)
    return false;
  // The members' own places are borrowed for the call, then the children's
  // given back: nothing is allocated.
  for (unsigned i = 0; i < n; ++i)
    batchGenomes_[i] = &pop.individual(i);
  batch_->evaluate(batchGenomes_.data(), n);
  for (unsigned i = 0; i < n; ++i)
    batchGenomes_[i] = batchChildren_[i].get();
  return true;
}

void StruggleHGA::prepareBatchChildren() {
  const unsigned n = pop_->size();
  if (batchChildren_.size() == n || !child_)
    return;
  // The scaling may still measure from a child about to go.
  if (DistanceScaling *scheme = distanceScalingOf(*pop_))
    scheme->reference(child_.get());
  batchChildren_.clear();
  batchGenomes_.clear();
  for (unsigned i = 0; i < n; ++i) {
    batchChildren_.emplace_back(child_->clone(0));
    batchChildren_.back()->ownerGA(this);
    batchGenomes_.push_back(batchChildren_.back().get());
  }
}

void StruggleHGA::step() {
  // Nothing can be crossed without a crossover (initialize has reported
  // it): the generation still ends as usual, so that a run comes to its end.
  if (scross_ != nullptr && child_) {
    const FitnessDeferral deferral(*pop_, mateMode_ == kDistanceRoulette);
    if (batch_) {
      mateInBatch();
    } else {
      const unsigned n = pop_->size();
      for (unsigned i = 0; i < n; ++i)
        mate();
    }
  }
  pop_->evaluate(true);
  stats_.update(*pop_);
  hook_(*pop_);
  std::cout.flush();
}

void StruggleHGA::mate() {
  makeChild(*child_);
  child_->evaluate(1);
  admit(*child_);
}

void StruggleHGA::mateInBatch() {
  prepareBatchChildren();
  const auto n = static_cast<unsigned>(batchChildren_.size());
  for (unsigned i = 0; i < n; ++i)
    makeChild(*batchChildren_[i]);
  batch_->evaluate(batchGenomes_.data(), n);
  for (unsigned i = 0; i < n; ++i)
    admit(*batchChildren_[i]);
  // Between generations the scaling measures from the serial child, as it
  // does without batches.
  if (DistanceScaling *scheme = distanceScalingOf(*pop_))
    scheme->reference(child_.get());
}

void StruggleHGA::makeChild(GAGenome &child) {
  GAPopulation &pop = *pop_;
  GAGenome &mom = pop.select();
  GAGenome &dad =
      mateMode_ == kDistanceRoulette
          ? mateByDistanceRoulette(pop, mom, minmax_)
          : mateBySimilarity(pop, mom, similarProbability_, minmax_);
  stats_.selections += 2;
  stats_.crossovers += scross_(mom, dad, &child, nullptr);
  stats_.mutations += child.mutate(pmut_);
}

void StruggleHGA::admit(GAGenome &child) {
  GAPopulation &pop = *pop_;
  DistanceScaling *scheme = measureFrom(pop, child);
  const unsigned nearest = nearestInView(pop, scheme);
  GAGenome &candidate = pop.individual(nearest, scaledScores);
  // Ties favour the child.
  if (atLeastAsGood(standingOf(child), standingOf(candidate),
                    scoreOrderOf(minmax_))) {
    settleFitnessFiguresForSelection(pop);
    candidate.copy(child);
    if (scheme)
      scheme->fitnessTaken(nearest, candidate.fitness());
    ++stats_.replacements;
  }
}

GAGenome &StruggleHGA::nearestMember(GAPopulation &pop) {
  return pop.individual(nearestInView(pop, distanceScalingOf(pop)),
                        scaledScores);
}

// Both directions walk nearest first: an ascending sort from rank 1 when
// minimising, a descending one from rank n - 2 down when maximising.
GAGenome &StruggleHGA::mateBySimilarity(GAPopulation &pop, const GAGenome &mom,
                                        float p, int) {
  pop.invalidate(GAPopulation::cacheScaled);
  const bool bySimilarity =
      p == 1.0f || (p != 0.0f && randomUnit() <= static_cast<double>(p));
  if (!bySimilarity)
    return pop.select();

  DistanceScaling *scheme = distanceScalingOf(pop);
  const GAGenome *reference = scheme ? scheme->reference() : nullptr;
  GAGenome &mate = nearestNonIdentical(pop, measureFrom(pop, mom));
  if (scheme)
    scheme->reference(reference);
  pop.invalidate(GAPopulation::cacheScaled);
  return mate;
}

GAGenome &StruggleHGA::mateByDistanceRoulette(GAPopulation &pop,
                                              const GAGenome &mom,
                                              int direction) {
  DistanceScaling *scheme = distanceScalingOf(pop);
  const GAGenome *reference = scheme ? scheme->reference() : nullptr;
  measureFrom(pop, mom);
  pop.sort(false, scaledScores);

  const unsigned n = pop.size();
  std::vector<float> &sums = rouletteSums();
  if (sums.size() < n)
    sums.resize(n);
  sums[0] = 0.0f;
  for (unsigned k = 1; k < n; ++k)
    sums[k] = sums[k - 1] +
              rouletteWeight(distanceAt(pop, walkRank(k, n, direction)));
  const float total = n > 1 ? sums[n - 1] : 0.0f;
  if (total > 0.0f)
    for (unsigned k = 1; k < n; ++k)
      sums[k] /= total;

  const auto u = static_cast<float>(randomUnit());
  // When every weight is 0, or rounding leaves every sum below u, the last
  // member of the walk is taken.
  unsigned chosen = n - 1;
  for (unsigned k = 1; total > 0.0f && k < n; ++k) {
    if (u <= sums[k]) {
      chosen = k;
      break;
    }
  }
  GAGenome &mate = pop.individual(walkRank(chosen, n, direction), scaledScores);

  if (scheme)
    scheme->reference(reference);
  pop.invalidate(GAPopulation::cacheScaled);
  return mate;
}

void StruggleHGA::objectiveFunction(GAGenome::Evaluator f) {
  GABaseGA::objectiveFunction(f);
  if (child_)
    child_->evaluator(f);
  for (auto &c : batchChildren_)
    c->evaluator(f);
}

void StruggleHGA::objectiveData(const GAEvalData &d) {
  GABaseGA::objectiveData(d);
  if (child_)
    child_->evalData(d);
  for (auto &c : batchChildren_)
    c->evalData(d);
}
