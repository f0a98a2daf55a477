/*
 * Keeps the numbers of a genome's last evaluation in one vector of doubles, and tells at most one
 * watcher, once, before that vector changes or the object dies. Each constructor adds one to a
 * static count of live objects and the destructor removes one, through IncrNbEval, which only
 * computes the new count for the caller to store.
 */
#include "MLEvalData.h"

#include "ModulePrint.h"
#include "mex.h"

#include <algorithm>
#include <string>

int MLEvalData::m_NbEval = 0;

NegativeGenomeIndex::NegativeGenomeIndex(int index)
    : std::out_of_range("negative index " + std::to_string(index) +
                        " into the evaluation data (is inDsize set and "
                        "non-negative?)"),
      index_(index) {}

MLEvalData::MLEvalData() { m_NbEval = IncrNbEval(+1); }

MLEvalData::MLEvalData(const MLEvalData &other) : GAEvalData(other) {
  m_NbEval = IncrNbEval(+1);
  copy(other);
}

// The watcher hears of it before the values go away.
MLEvalData::~MLEvalData() {
  changed();
  m_NbEval = IncrNbEval(-1);
}

void MLEvalData::watch(Watcher *watcher, int slot) const {
  // A different watcher or slot ends the old watch as a change would; watching again with the same
  // pair stays silent.
  if (watcher_ && (watcher_ != watcher || slot_ != slot))
    watcher_->valuesChanged(slot_);
  watcher_ = watcher;
  slot_ = slot;
}

void MLEvalData::changed() {
  if (!watcher_)
    return;
  Watcher *watcher = watcher_;
  // Cleared before the call, so a watcher that calls watch again from valuesChanged starts a new
  // watch and is not told a second time.
  watcher_ = nullptr;
  watcher->valuesChanged(slot_);
}

GAEvalData *MLEvalData::clone() const { return new MLEvalData(*this); }

void MLEvalData::copy(const GAEvalData &other) {
  const auto *data = dynamic_cast<const MLEvalData *>(&other);
  // Copying from itself returns here, so the watcher hears of no change.
  if (!data || data == this)
    return;
  changed();
  values_ = data->values_;
}

double MLEvalData::GetGenomeValue(int index) const {
  if (index < 0 || index >= size())
    return 0.0;
  return values_[static_cast<std::size_t>(index)];
}

void MLEvalData::SetGenomeValue(int index, double value) {
  if (index < 0)
    throw NegativeGenomeIndex(index);
  changed();
  const auto slot = static_cast<std::size_t>(index);
  if (slot >= values_.size())
    values_.resize(slot + 1, 0.0);
  values_[slot] = value;
}

void MLEvalData::SetGenomeValues(int n, const double *source) {
  changed();
  if (n <= 0 || !source) {
    values_.clear();
    return;
  }
  values_.assign(source, source + n);
}

void MLEvalData::SetEvaluation(int n, const double *designValues, int k,
                               const double *sides) {
  if (n < 0)
    throw NegativeGenomeIndex(n);
  changed();
  const int count = k > 0 ? k : 0;
  // Room for all of it at once: growing by the side results would double
  // the room of a large design's thousands of values.
  values_.clear();
  values_.reserve(static_cast<std::size_t>(n) + 1 + count);
  if (designValues)
    values_.insert(values_.end(), designValues, designValues + n);
  else
    values_.resize(static_cast<std::size_t>(n), 0.0);
  // Example: n 3 and k 6 give 10 values: 3 design values, 6.0, then 6 side results. A negative k
  // is stored as it is, with no side results after it.
  values_.push_back(static_cast<double>(k));
  values_.insert(values_.end(), sides, sides + count);
}

int MLEvalData::GetNbClone() { return IncrNbEval(0); }

int MLEvalData::IncrNbEval(int increment) {
  if (increment < -1 || increment > 1) {
    modulePrintf(" ERROR : incr out of bound in m_NbEval ");
    return -9999;
  }
  return m_NbEval + increment;
}
