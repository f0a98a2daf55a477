/*
 * Builds and copies the value store behind an allele set: an enumerated list, or lower and upper
 * values (plus a step when discretized) with bound types and a weight. Storage is replaced
 * wholesale by replaceStorage at a capacity from grownCapacity, so values are always written after
 * the storage is set. Every constructor leaves the reference count at 1, and the destructor
 * reports an error unless the handles have brought it to 0.
 */
#include "genome/GAAlleleSetCore.h"

#include "core/GAError.h"

#include <algorithm>

template <class T> GAAlleleSetCore<T>::GAAlleleSetCore() = default;

template <class T>
GAAlleleSetCore<T>::GAAlleleSetCore(unsigned n, const T values[], float weight)
    : size_(n), weight_(weight) {
  // The capacity starts at one chunk and grows to cover n: an n of 0 or 7 gives 10, and an n of 23
  // gives 30.
  replaceStorage(grownCapacity(kChunkSize, n, false));
  std::copy(values, values + n, values_.get());
}

template <class T>
GAAlleleSetCore<T>::GAAlleleSetCore(const T &lower, const T &upper,
                                    int lowerBound, int upperBound,
                                    float weight)
    : type_(GAAllele::BOUNDED), lowerBound_(lowerBound),
      upperBound_(upperBound), size_(2), weight_(weight) {
  replaceStorage(2);
  values_[0] = lower;
  values_[1] = upper;
}

template <class T>
GAAlleleSetCore<T>::GAAlleleSetCore(const T &lower, const T &upper,
                                    const T &step, int lowerBound,
                                    int upperBound, float weight)
    : type_(GAAllele::DISCRETIZED), lowerBound_(lowerBound),
      upperBound_(upperBound), size_(3), weight_(weight) {
  replaceStorage(3);
  values_[0] = lower;
  values_[1] = upper;
  values_[2] = step;
}

template <class T>
GAAlleleSetCore<T>::GAAlleleSetCore(const GAAlleleSetCore &orig)
    : type_(orig.type_), lowerBound_(orig.lowerBound_),
      upperBound_(orig.upperBound_), chunk_(orig.chunk_), size_(orig.size_),
      weight_(orig.weight_) {
  replaceStorage(orig.capacity_);
  std::copy(orig.values_.get(), orig.values_.get() + orig.size_, values_.get());
}

template <class T> GAAlleleSetCore<T>::~GAAlleleSetCore() {
  if (count_ != 0)
    GAReportError(__FILE__, __LINE__, "GAAlleleSetCore", "destructor",
                  errCoreStillReferenced);
}

template <class T> void GAAlleleSetCore<T>::copy(const GAAlleleSetCore &orig) {
  if (&orig == this)
    return;
  // Storage is kept when it is large enough, so slots past the new size may still hold earlier
  // values; value() hides them by returning T() past the size.
  if (capacity_ < orig.size_)
    replaceStorage(grownCapacity(capacity_, orig.size_, false));
  std::copy(orig.values_.get(), orig.values_.get() + orig.size_, values_.get());
  size_ = orig.size_;
  type_ = orig.type_;
  lowerBound_ = orig.lowerBound_;
  upperBound_ = orig.upperBound_;
  weight_ = orig.weight_;
}

template <class T>
unsigned GAAlleleSetCore<T>::grownCapacity(unsigned capacity, unsigned n,
                                           bool above) {
  // Computed in 64 bits so that a huge n cannot wrap the capacity around.
  const unsigned long long needed = above ? n + 1ull : n;
  if (capacity >= needed)
    return capacity;
  // Rounds the shortfall up to whole chunks: capacity 10 and n 23 give (13 + 9) / 10 = 2 chunks,
  // so 30; with above set, n 30 needs 31 and gives 40.
  const unsigned long long chunks =
      (needed - capacity + kChunkSize - 1) / kChunkSize;
  const unsigned long long grown = capacity + chunks * kChunkSize;
  return static_cast<unsigned>(std::min<unsigned long long>(grown, ~0u));
}

template <class T> void GAAlleleSetCore<T>::replaceStorage(unsigned capacity) {
  // The new array is value-initialised and the old values are discarded, so callers copy values in
  // only after this call.
  values_.reset(capacity != 0 ? new T[capacity]() : nullptr);
  capacity_ = capacity;
}

template class GAAlleleSetCore<float>;
template class GAAlleleSetCore<int>;
