// Adding, removing and replacing individuals one at a time, and reading them
// from text.
#include "population/GAPopulation.h"

#include "core/GAError.h"
#include "core/GARandom.h"
#include "population/GAScaling.h"
#include "population/GASelector.h"

#include <algorithm>
#include <fstream>
#include <iostream>

namespace {

// The individuals of a population read from a file come from the file.
void keepIndividualsAsRead(GAPopulation &) {}

// Every change of the set of individuals makes each cached result stale,
// except that a removal leaves the others evaluated.
constexpr unsigned kStaleAfterRemoval =
    GAPopulation::cacheRawSorted | GAPopulation::cacheScaledSorted |
    GAPopulation::cacheScaled | GAPopulation::cacheStatistics |
    GAPopulation::cacheDiversity | GAPopulation::cacheSelectionReady;

bool isBasis(GAScoreBasis basis) {
  return basis == rawScores || basis == scaledScores;
}

} // namespace

GAPopulation::GAPopulation(const GAGenome &genome, const char *fileName) {
  initializer_ = keepIndividualsAsRead;
  reserveRoom();
  installDefaultSchemes();
  const std::unique_ptr<GAGenome> work(genome.clone(1));
  std::ifstream file(fileName);
  if (!file) {
    std::cerr << "Could Not open file in GAPopulation('" << fileName << "'n";
    GAReportError(__FILE__, __LINE__, "GAPopulation", "GAPopulation",
                  errFileRead, fileName);
    return;
  }
  read(file, *work);
}

// An individual counts only when its read completed before the end of the
// input: the genome reported success, the stream neither failed nor reached
// its end (the individual being read when the input ended is dropped, even
// when complete). A read that consumed nothing would find the same input
// again, so it ends the loop as well; each individual therefore takes at
// least one byte of the input.
void GAPopulation::read(std::istream &is, const GAGenome &genome) {
  if (!is.good())
    return;
  const std::unique_ptr<GAGenome> work(genome.clone(0));
  while (is.good()) {
    const std::istream::pos_type before = is.tellg();
    const int status = work->read(is);
    if (!is.good() || status != 0)
      return;
    // A stream that cannot tell its position is taken to have moved.
    const bool consumed =
        before == std::istream::pos_type(-1) || is.tellg() != before;
    if (!consumed)
      return;
    add(work->clone(0));
  }
}

GAGenome *GAPopulation::add(const GAGenome &g) { return add(g.clone(0)); }

GAGenome *GAPopulation::add(GAGenome *g) {
  // An individual held twice would be deleted twice.
  if (g == nullptr || rawIndex_.find(g) >= 0)
    return nullptr;
  settleFitnessFigures();
  if (ga_ != nullptr)
    g->ownerGA(ga_);
  appendRaw(std::unique_ptr<GAGenome>(g));
  sview_.push_back(g);
  invalidate(cacheAll);
  return g;
}

int GAPopulation::resolvePick(int which, GAScoreBasis basis) {
  const int n = static_cast<int>(size());
  switch (which) {
  case pickRandom:
    which = static_cast<int>(randomUnit() * static_cast<float>(n));
    break;
  case pickWorst:
    sort(false, basis);
    which = n - 1;
    break;
  case pickBest:
    sort(false, basis);
    which = 0;
    break;
  default:
    break;
  }
  return which >= 0 && which < n ? which : -1;
}

GAGenome *GAPopulation::remove(int which, GAScoreBasis basis) {
  if (!isBasis(basis))
    return nullptr;
  const int at = resolvePick(which, basis);
  if (at < 0)
    return nullptr;
  return remove(&individual(static_cast<unsigned>(at), basis));
}

// The last entry of each view fills the gap, so a removal moves one
// individual per view instead of shifting the tail.
GAGenome *GAPopulation::remove(GAGenome *g) {
  if (g == nullptr)
    return nullptr;
  const int at = rawIndex_.find(g);
  if (at < 0) {
    std::cerr << "Called remove with unknown pointer - size is " << size()
              << "\n";
    return nullptr;
  }
  settleFitnessFigures();
  const auto pos = static_cast<std::size_t>(at);
  GAGenome *removed = rview_[pos].release();
  rview_[pos] = std::move(rview_.back());
  rview_.pop_back();
  if (pos < rview_.size())
    rawIndex_.set(rview_[pos].get(), static_cast<unsigned>(pos));
  rawIndex_.erase(removed);
  const auto slot = std::find(sview_.begin(), sview_.end(), removed);
  *slot = sview_.back();
  sview_.pop_back();
  invalidate(kStaleAfterRemoval);
  return removed;
}

GAGenome *GAPopulation::replace(GAGenome *g, int which, GAScoreBasis basis) {
  if (g == nullptr || !isBasis(basis) || rawIndex_.find(g) >= 0)
    return nullptr;
  const int at = resolvePick(which, basis);
  if (at < 0)
    return nullptr;
  settleFitnessFigures();
  const auto pos = static_cast<std::size_t>(at);
  GAGenome *old = nullptr;
  if (basis == rawScores) {
    old = rview_[pos].release();
    rview_[pos].reset(g);
    copyRawToScaled();
  } else {
    old = sview_[pos];
    sview_[pos] = g;
    copyScaledToRaw();
  }
  rawIndex_.erase(old);
  refreshRawIndex();
  invalidate(cacheAll);
  if (ga_ != nullptr)
    g->ownerGA(ga_);
  return old;
}

GAGenome *GAPopulation::replace(GAGenome *newG, GAGenome *oldG) {
  if (newG == nullptr || oldG == nullptr)
    return nullptr;
  if (newG == oldG)
    return newG;
  const int at = rawIndex_.find(oldG);
  if (at < 0)
    return nullptr;
  return replace(newG, at, rawScores);
}

// The raw view owns the individuals: it lets go of all of them (the replaced
// one included, which now belongs to the caller) and takes the scaled view's
// individuals in the scaled view's order.
void GAPopulation::copyScaledToRaw() {
  for (std::size_t i = 0; i < sview_.size(); ++i) {
    (void)rview_[i].release();
    rview_[i].reset(sview_[i]);
  }
}
