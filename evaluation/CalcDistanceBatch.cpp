/*
 * Measures the distances from one reference genome to every population member in one pass, over a
 * cache of the members' values laid out lane by lane in blocks of kSumLanes. measure first
 * reshapes the cache when the binding, row count or weight array changes, and resizes it when the
 * member count changes. It then marks slots stale (foreign slots, moved members, and members whose
 * evaluation data reported a change through valuesChanged) and refreshes them. It declines while
 * any slot is foreign. A refreshed slot watches its evaluation data until forget ends the watch.
 */
#include "CalcDistanceBatch.h"

#include "CalcDistance.h"
#include "MLInterface.h"
#include "WeightedDistances.h"
#include "population/GAPopulation.h"

#include <algorithm>
#include <limits>
#include <typeinfo>

namespace {

// CalcDistance's quiet way takes evaluation data of exactly this type.
const MLEvalData *exactEvalData(const GAGenome &g) {
  const GAEvalData *data = g.evalData();
  if (!data || typeid(*data) != typeid(MLEvalData))
    return nullptr;
  return static_cast<const MLEvalData *>(data);
}

// Members rounded up to whole blocks: kSumLanes + 1 members need 2 blocks.
std::size_t blocksFor(std::size_t members) {
  return (members + kSumLanes - 1) / kSumLanes;
}

} // namespace

// Ends every watch, so no evaluation data is left watching a destroyed batch.
CalcDistanceBatch::~CalcDistanceBatch() {
  for (std::size_t slot = 0; slot < watched_.size(); ++slot)
    forget(slot);
}

std::unique_ptr<GADistanceBatch> CalcDistanceBatch::clone() const {
  // The clone starts empty and builds its own cache at its first measure.
  return std::make_unique<CalcDistanceBatch>();
}

bool CalcDistanceBatch::measure(const GAPopulation &pop,
                                const GAGenome &reference, float *out) {
  const std::size_t n = pop.size();
  if (n == 0)
    return true;
  const auto *reader =
      static_cast<const MLInterface *>(pop.individual(0).userData());
  // Null unless CalcDistance would take its quiet way for member 0's reader; each other member's
  // user data is checked against reader_ in refresh.
  const DistanceFields *fields = quietDistanceFields(reader);
  const MLEvalData *referenceData = exactEvalData(reference);
  if (!fields || !referenceData)
    return false;

  const int rows = static_cast<int>(fields->wanted);
  // Any change rewrites the weights and values and marks every slot stale.
  if (reader != reader_ || reader->Binding() != binding_ || rows != rows_ ||
      fields->weights != fieldWeights_ ||
      fields->weightCount != fieldWeightCount_)
    reshape(reader, reader->Binding(), rows, fields->weights,
            fields->weightCount);
  // Resized before any slot is marked, so that states_ and the other per-slot vectors have n
  // entries.
  if (n != owners_.size())
    resize(n);
  // A member that could not be measured the quiet way last time, and one
  // that moved or was put in from outside (the raw view changed since the
  // last pass), are looked at again.
  if (foreignCount_ > 0)
    for (std::size_t i = 0; i < n; ++i)
      if (states_[i] == Column::foreign)
        markStale(i);
  if (&pop != population_ || pop.rawRevision() != rawRevision_) {
    for (std::size_t i = 0; i < n; ++i)
      if (&pop.individual(static_cast<unsigned>(i)) != owners_[i])
        markStale(i);
    population_ = &pop;
    rawRevision_ = pop.rawRevision();
  }
  // By index: a refresh may list another slot (never past the reserve).
  for (std::size_t k = 0; k < staleSlots_.size(); ++k) {
    const std::size_t slot = staleSlots_[k];
    refresh(slot, pop.individual(static_cast<unsigned>(slot)));
  }
  staleSlots_.clear();
  // Declines without counting: the caller then measures, and counts, member by member.
  if (foreignCount_ > 0)
    return false;

  // Counted on both paths below, as CalcDistance counts a pair it finds far apart.
  countDistances(static_cast<int>(n));
  // A reference shorter than rows makes every pair incomparable, as in CalcDistance's measure.
  if (referenceData->size() < rows) {
    std::fill(out, out + n, kDistanceFarApart);
    return true;
  }
  // A last, partial block goes with the others, into the batch's own room:
  // on its own, its sums would wait on each other as long as a whole pass.
  const std::size_t blocks = blocksFor(n);
  // weightedDistances fills whole blocks; for kSumLanes + 1 members it writes 2 * kSumLanes
  // distances, more than out holds, so only the first n are copied.
  const bool partial = n % kSumLanes != 0;
  float *distances = partial ? distances_.data() : out;
  weightedDistances(values_.data(), rows, blocks, referenceData->values(),
                    weights_.data(), kDistanceFarApart, distances);
  if (partial)
    std::copy(distances, distances + n, out);
  return true;
}

void CalcDistanceBatch::valuesChanged(int slot) {
  const auto s = static_cast<std::size_t>(slot);
  // The next measure refreshes the slot, and the refresh watches the data again.
  watched_[s] = nullptr;
  markStale(s);
}

void CalcDistanceBatch::markStale(std::size_t slot) {
  // Listing a slot at most once keeps staleSlots_ within the reserve made by resize.
  if (states_[slot] == Column::stale)
    return;
  setState(slot, Column::stale);
  // Never grows past its reserve: a slot is listed once until refreshed.
  staleSlots_.push_back(slot);
}

void CalcDistanceBatch::setState(std::size_t slot, Column state) {
  // Keeps foreignCount_ equal to the number of foreign slots.
  if (states_[slot] == Column::foreign)
    --foreignCount_;
  if (state == Column::foreign)
    ++foreignCount_;
  states_[slot] = state;
}

void CalcDistanceBatch::reshape(const MLInterface *reader,
                                unsigned long long binding, int rows,
                                const double *weights, int weightCount) {
  reader_ = reader;
  binding_ = binding;
  rows_ = rows;
  fieldWeights_ = weights;
  fieldWeightCount_ = weightCount;
  // With 5 rows and 3 weights, rows 3 and 4 keep weight 1.
  weights_.assign(static_cast<std::size_t>(rows), 1.0);
  std::copy(weights, weights + std::min(rows, weightCount), weights_.begin());
  values_.assign(blocksFor(owners_.size()) * static_cast<std::size_t>(rows) *
                     kSumLanes,
                 0.0);
  for (std::size_t slot = 0; slot < owners_.size(); ++slot) {
    forget(slot);
    markStale(slot);
  }
}

void CalcDistanceBatch::resize(std::size_t members) {
  // Going through setState lowers foreignCount_ for dropped foreign slots before states_ is cut.
  for (std::size_t slot = members; slot < owners_.size(); ++slot) {
    forget(slot);
    setState(slot, Column::stale);
  }
  staleSlots_.erase(
      std::remove_if(staleSlots_.begin(), staleSlots_.end(),
                     [members](std::size_t slot) { return slot >= members; }),
      staleSlots_.end());
  const std::size_t old = owners_.size();
  owners_.resize(members, nullptr);
  watched_.resize(members, nullptr);
  states_.resize(members, Column::stale);
  // Reserved so that pushes during the refresh loop in measure never reallocate.
  staleSlots_.reserve(members);
  for (std::size_t slot = old; slot < members; ++slot)
    staleSlots_.push_back(slot);
  // rows_ is -1 until the first reshape.
  values_.resize(blocksFor(members) *
                 static_cast<std::size_t>(std::max(rows_, 0)) * kSumLanes);
  distances_.resize(blocksFor(members) * kSumLanes);
}

void CalcDistanceBatch::refresh(std::size_t slot, const GAGenome &member) {
  owners_[slot] = &member;
  forget(slot);
  const MLEvalData *data = exactEvalData(member);
  // Anything CalcDistance would not measure the quiet way with this reader makes the slot foreign.
  if (!data || member.userData() != reader_ ||
      member.comparator() != CalcDistance) {
    setState(slot, Column::foreign);
    return;
  }
  // The watch starts before the copy, so later changes to the values reach valuesChanged.
  data->watch(this, static_cast<int>(slot));
  watched_[slot] = data;
  if (data->size() < rows_) {
    // A NaN sum stands for far apart.
    fillValues(slot, std::numeric_limits<double>::quiet_NaN());
    setState(slot, Column::tooShort);
    return;
  }
  copyValues(slot, data->values());
  setState(slot, Column::values);
}

void CalcDistanceBatch::forget(std::size_t slot) {
  if (const MLEvalData *data = watched_[slot])
    data->unwatch();
  watched_[slot] = nullptr;
}

double *CalcDistanceBatch::laneOf(std::size_t slot) {
  const auto rows = static_cast<std::size_t>(rows_);
  // If kSumLanes were 4 and rows_ 3, slot 5 would start at 1 * 3 * 4 + 1 = 13, its next row at 17.
  return values_.data() + (slot / kSumLanes) * rows * kSumLanes +
         slot % kSumLanes;
}

void CalcDistanceBatch::copyValues(std::size_t slot, const double *source) {
  double *lane = laneOf(slot);
  for (int r = 0; r < rows_; ++r)
    lane[static_cast<std::size_t>(r) * kSumLanes] = source[r];
}

void CalcDistanceBatch::fillValues(std::size_t slot, double value) {
  double *lane = laneOf(slot);
  for (int r = 0; r < rows_; ++r)
    lane[static_cast<std::size_t>(r) * kSumLanes] = value;
}
