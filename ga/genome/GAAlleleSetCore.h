// The shared description of the values one gene may take. Handles
// (GAAlleleSet) share a core by reference count, so a whole population of
// clones holds one core per gene position.
#ifndef ZORVEX_GA_GAALLELESETCORE_H
#define ZORVEX_GA_GAALLELESETCORE_H

#include <memory>

struct GAAllele {
  enum Type { ENUMERATED = 1, BOUNDED = 2, DISCRETIZED = 3 };
  enum BoundType { NONE = 0, INCLUSIVE = 1, EXCLUSIVE = 2 };
};

template <class T> class GAAlleleSet;

template <class T> class GAAlleleSetCore {
public:
  static constexpr unsigned kChunkSize = 10;

  GAAlleleSetCore();
  GAAlleleSetCore(unsigned n, const T values[], float weight);
  GAAlleleSetCore(const T &lower, const T &upper, int lowerBound,
                  int upperBound, float weight);
  GAAlleleSetCore(const T &lower, const T &upper, const T &step, int lowerBound,
                  int upperBound, float weight);
  GAAlleleSetCore(const GAAlleleSetCore &orig);
  GAAlleleSetCore &operator=(const GAAlleleSetCore &) = delete;
  virtual ~GAAlleleSetCore();

  // Takes over the description of another core; the count is left alone.
  void copy(const GAAlleleSetCore &orig);

  int type() const { return type_; }
  int lowerBoundType() const { return lowerBound_; }
  int upperBoundType() const { return upperBound_; }
  int referenceCount() const { return count_; }
  unsigned chunkSize() const { return chunk_; }
  unsigned size() const { return size_; }
  unsigned capacity() const { return capacity_; }
  float weight() const { return weight_; }
  // Value i, or T() past the values in use.
  T value(unsigned i) const { return i < size_ ? values_[i] : T(); }

private:
  friend class GAAlleleSet<T>;

  // Storage for at least n values, from the current capacity in steps of
  // one chunk; while above is set the capacity must exceed n.
  static unsigned grownCapacity(unsigned capacity, unsigned n, bool above);
  void replaceStorage(unsigned capacity);

  int type_ = GAAllele::ENUMERATED;
  int lowerBound_ = GAAllele::NONE;
  int upperBound_ = GAAllele::NONE;
  int count_ = 1;
  unsigned chunk_ = kChunkSize;
  unsigned size_ = 0;
  unsigned capacity_ = 0;
  std::unique_ptr<T[]> values_;
  float weight_ = 0.0f;
};

extern template class GAAlleleSetCore<float>;
// Runs use float genes only; int is built so that the reader is also
// exercised on integer text.
extern template class GAAlleleSetCore<int>;

#endif
