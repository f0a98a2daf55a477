/*
 * Picks individuals of a population for breeding: uniformly, by a roulette wheel over cumulative
 * shares, among those tied with the best, by a contest of two roulette draws, or from a table of n
 * choices built by remainder sampling. update() reads the population's max, min and average under
 * the scheme's basis, may sort the population, and fills psum_ or choices_. select() then draws a
 * random number and looks up a position. The tables name positions in the order update() left the
 * population. Values of mixed sign are reported through GAReportError and replaced by uniform
 * shares, so select() still returns someone.
 */
#include "population/GASelector.h"

#include "core/GAError.h"
#include "core/GARandom.h"
#include "genome/GAGenome.h"

#include <algorithm>
#include <cmath>
#include <numeric>

namespace {

const char kObjectiveSigns[] =
    "objective scores are not strictly negative or strictly positive";
const char kFitnessSigns[] =
    "fitness scores are not strictly negative or strictly positive";
const char kCannotUse[] = "this selection method cannot be used with these "
                          "scores";

// A position in [0, n) from one draw.
unsigned drawBelow(std::size_t n) {
  return static_cast<unsigned>(randomUnit() * static_cast<double>(n));
}

struct Range {
  float max;
  float min;
  float ave;
};

// Brings the figures of the basis up to date first.
Range rangeOf(GAPopulation &p, GAScoreBasis basis) {
  if (basis == rawScores)
    return {p.max(), p.min(), p.ave()};
  return {p.fitnessMax(), p.fitnessMin(), p.fitnessAve()};
}

} // namespace

void GASelectionScheme::copy(const GASelectionScheme &orig) {
  pop_ = orig.pop_;
  basis_ = orig.basis_;
}

float GASelectionScheme::value(GAGenome &g) const {
  return basis_ == rawScores ? g.score() : g.fitness();
}

GAGenome &GAUniformSelector::select() {
  return pop_->individual(drawBelow(pop_->size()), rawScores);
}

void GARouletteWheelSelector::copy(const GASelectionScheme &orig) {
  // Copies nothing unless orig reports the same class ID and is a roulette wheel; a binary contest
  // selector passes both, since it keeps ID 42.
  if (orig.classID() != classID())
    return;
  const auto *wheel = dynamic_cast<const GARouletteWheelSelector *>(&orig);
  if (wheel == nullptr)
    return;
  GASelectionScheme::copy(orig);
  psum_ = wheel->psum_;
}

void GARouletteWheelSelector::update() {
  const unsigned n = pop_->size();
  // Reallocates only when the size changed, so select() and later updates reuse the table.
  if (psum_.size() != n)
    psum_.assign(n, 0.0f);
  const Range r = rangeOf(*pop_, basis_);
  // Equal values give equal shares; this also covers values that are all 0, whose weights would
  // sum to 0.
  if (r.max == r.min) {
    fillUniform();
    return;
  }
  // Accepts values that are all 0 or more with a positive max, or all 0 or less with a negative
  // min; max 3 and min -1 is refused.
  if (!((r.max > 0 && r.min >= 0) || (r.max <= 0 && r.min < 0))) {
    const bool raw = basis_ == rawScores;
    GAReportError(__FILE__, __LINE__, className(),
                  raw ? "update - objective" : "update - fitness",
                  raw ? kObjectiveSigns : kFitnessSigns, kCannotUse);
    // The wheel still has to turn: every individual gets the same share.
    fillUniform();
    return;
  }
  // Sorting fixes the positions the table refers to and puts NaN values last.
  pop_->sort(false, basis_);
  const bool higher = pop_->order() == higherIsBetter;
  float running = 0.0f;
  for (unsigned i = 0; i < n; ++i) {
    const float v = value(pop_->individual(i, basis_));
    // The mirror swaps ends: with max 10 and min 2 under lowerIsBetter, value 2 weighs 10 and
    // value 10 weighs 2.
    float weight = higher ? v : r.max + r.min - v;
    // A NaN value (sorted last) gets no share instead of spoiling the sums.
    if (std::isnan(weight))
      weight = 0.0f;
    running = i == 0 ? weight : weight + running;
    psum_[i] = running;
  }
  const float total = psum_.empty() ? 0.0f : psum_.back();
  // A zero or infinite total would make every share 0 or NaN.
  if (total == 0.0f || !std::isfinite(total)) {
    fillUniform();
    return;
  }
  for (float &entry : psum_)
    entry /= total;
}

void GARouletteWheelSelector::fillUniform() {
  const std::size_t n = psum_.size();
  // With n = 4 the table is 0.25, 0.5, 0.75, 1.
  for (std::size_t i = 0; i < n; ++i)
    psum_[i] = static_cast<float>(i + 1) / static_cast<float>(n);
}

// The first position whose cumulative share is greater than the draw.
int GARouletteWheelSelector::spin() const {
  const auto r = static_cast<float>(randomUnit());
  const int n =
      static_cast<int>(std::min<std::size_t>(pop_->size(), psum_.size()));
  // Table 0.25, 0.5, 0.75, 1 and r = 0.6: mid 1 (0.5) moves lo to 2, mid 2 (0.75) moves hi to 1,
  // so position 2 is returned.
  int lo = 0;
  int hi = n - 1;
  while (hi >= lo) {
    const int mid = lo + (hi - lo) / 2;
    if (psum_[mid] > r)
      hi = mid - 1;
    else
      lo = mid + 1;
  }
  // A draw at or above the last entry leaves lo at n; it is clamped to the last position.
  return std::max(0, std::min(lo, n - 1));
}

GAGenome &GARouletteWheelSelector::select() {
  return pop_->individual(spin(), basis_);
}

GAGenome &GABestTieSelector::select() {
  // Fitness must be current before the population is sorted by it.
  if (basis_ == scaledScores)
    pop_->scale(false);
  pop_->sort(false, basis_);
  const unsigned n = pop_->size();
  const GAStanding best = pop_->standing(pop_->individual(0, basis_), basis_);
  unsigned ties = 1;
  // After the sort the best is at position 0 and its ties follow it: standings 5, 5, 3 give ties =
  // 2.
  while (ties < n &&
         sameStanding(pop_->standing(pop_->individual(ties, basis_), basis_),
                      best))
    ++ties;
  return pop_->individual(drawBelow(ties), basis_);
}

GAGenome &GABinaryContestSelector::select() {
  const int a = spin();
  const int b = spin();
  GAGenome &first = pop_->individual(a, basis_);
  GAGenome &second = pop_->individual(b, basis_);
  const GAStanding firstStanding = standingOf(first);
  // Both draws are judged by their raw standing whatever the basis; second wins only when strictly
  // better.
  return ranksBefore(standingOf(second), firstStanding, pop_->order()) ? second
                                                                       : first;
}

void GARemainderSelector::update() {
  const unsigned n = pop_->size();
  if (choices_.size() != n) {
    choices_.assign(n, 0);
    fraction_.assign(n, 0.0f);
  }
  filled_ = 0;
  const Range r = rangeOf(*pop_, basis_);
  // An average of 0 would divide by zero below.
  if (r.ave == 0 || r.max == r.min) {
    fillRandom();
    return;
  }
  // Unlike the roulette wheel, a max or min of 0 is allowed on either side.
  if (!((r.max >= 0 && r.min >= 0) || (r.max <= 0 && r.min <= 0))) {
    GAReportError(__FILE__, __LINE__, className(), "update",
                  basis_ == rawScores ? kObjectiveSigns : kFitnessSigns,
                  kCannotUse);
    // Each individual once: select() then picks uniformly.
    fillIdentity();
    return;
  }
  const bool higher = pop_->order() == higherIsBetter;
  for (unsigned j = 0; j < n; ++j) {
    const float v = value(pop_->individual(j, basis_));
    // Values 4, 2, 0 with average 2 expect 2, 1, 0 copies under higherIsBetter; mirrored under
    // lowerIsBetter they expect 0, 1, 2.
    float expected = (higher ? v : r.max + r.min - v) / r.ave;
    // NaN, negative or huge expectations would make the count below
    // undefined; no individual can hold more than all n places anyway.
    if (!(expected >= 0.0f))
      expected = 0.0f;
    expected = std::min(expected, static_cast<float>(n));
    const int count = static_cast<int>(expected);
    fraction_[j] = expected - static_cast<float>(count);
    // Under lowerIsBetter the counts may add up to more than n.
    for (int c = 0; c < count && !full(); ++c)
      append(static_cast<int>(j));
  }
  fillRemainders();
}

GAGenome &GARemainderSelector::select() {
  const unsigned k = drawBelow(pop_->size());
  // Clamps a draw of n to the last choice.
  return pop_->individual(
      choices_[std::min<std::size_t>(k, choices_.size() - 1)], basis_);
}

void GARemainderSelector::fillRandom() {
  const std::size_t n = choices_.size();
  while (!full())
    append(static_cast<int>(drawBelow(n)));
}

void GARemainderSelector::fillIdentity() {
  std::iota(choices_.begin(), choices_.end(), 0);
  filled_ = choices_.size();
}

void GARemainderStochasticSelector::fillRemainders() {
  const std::size_t n = fraction_.size();
  while (!full()) {
    bool appended = false;
    for (std::size_t j = 0; j < n && !full(); ++j) {
      const float f = fraction_[j];
      if (f <= 0.0f)
        continue;
      // A fraction of exactly 1 is taken without a draw; once taken, a fraction drops to 0 or
      // below and is skipped on later passes.
      if (f == 1.0f || randomUnit() <= f) {
        append(static_cast<int>(j));
        fraction_[j] -= 1.0f;
        appended = true;
      }
    }
    // A pass with no append ends the table with uniform positions, so the loop cannot spin once no
    // positive fraction is left.
    if (!appended) {
      fillRandom();
      return;
    }
  }
}

void GARemainderDeterministicSelector::fillRemainders() {
  const std::size_t n = fraction_.size();
  byRemainder_.resize(n);
  std::iota(byRemainder_.begin(), byRemainder_.end(), 0);
  // Ascending remainders; equal remainders put the lower position last, so
  // that the walk from the top takes it first.
  const std::vector<float> &f = fraction_;
  std::sort(byRemainder_.begin(), byRemainder_.end(),
            [&f](int a, int b) { return f[a] != f[b] ? f[a] < f[b] : a > b; });
  for (std::size_t k = n; k > 0 && !full(); --k)
    append(byRemainder_[k - 1]);
}
