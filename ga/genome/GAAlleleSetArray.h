// One allele set per gene position. Every set of the array has a core of its
// own; genomes built from the array copy the sets, and their clones share
// those copies' cores.
#ifndef ZORVEX_GA_GAALLELESETARRAY_H
#define ZORVEX_GA_GAALLELESETARRAY_H

#include "genome/GAAlleleSet.h"

#include <iosfwd>
#include <memory>
#include <vector>

template <class T> class GAAlleleSetArray {
public:
  static constexpr unsigned kChunkSize = 10;

  GAAlleleSetArray() = default;
  explicit GAAlleleSetArray(const GAAlleleSet<T> &set);
  GAAlleleSetArray(const GAAlleleSetArray &orig);
  GAAlleleSetArray &operator=(const GAAlleleSetArray &orig);
  virtual ~GAAlleleSetArray();

  // Each appends a new set (a copy of the given one, or one built from the
  // arguments) and returns 0.
  int add(const GAAlleleSet<T> &set);
  int add(unsigned n, const T values[], float weight);
  int add(const T &lower, const T &upper, int lowerBound, int upperBound,
          float weight);
  int add(const T &lower, const T &upper, const T &step, int lowerBound,
          int upperBound, float weight);
  // 1 when i is out of range, else 0.
  int remove(unsigned i);

  unsigned size() const { return static_cast<unsigned>(sets_.size()); }
  unsigned capacity() const { return capacity_; }
  unsigned chunkSize() const { return chunk_; }
  const GAAlleleSet<T> &set(unsigned i) const { return *sets_[i]; }
  GAAlleleSet<T> &set(unsigned i) { return *sets_[i]; }

  int write(std::ostream &os) const;

private:
  int append(std::unique_ptr<GAAlleleSet<T>> set);
  void reserveFor(unsigned n);

  unsigned chunk_ = kChunkSize;
  unsigned capacity_ = 0;
  std::vector<std::unique_ptr<GAAlleleSet<T>>> sets_;
};

extern template class GAAlleleSetArray<float>;

#endif
