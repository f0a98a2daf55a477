// Owned contiguous storage of the array genomes. Reallocates only when the
// size really changes, so copying genomes of equal shape into each other
// allocates nothing.
#ifndef ZORVEX_GA_GAARRAY_H
#define ZORVEX_GA_GAARRAY_H

#include <algorithm>
#include <utility>
#include <vector>

template <class T> class GAArray {
public:
  explicit GAArray(unsigned n = 0) : a_(n) {}
  GAArray(const GAArray &) = default;
  GAArray &operator=(const GAArray &) = default;
  virtual ~GAArray() = default;

  unsigned size() const { return static_cast<unsigned>(a_.size()); }
  T &operator[](unsigned i) { return a_[i]; }
  const T &operator[](unsigned i) const { return a_[i]; }

  // Keeps the first min(n, size) elements; new elements are T().
  void sizeTo(unsigned n) { a_.resize(n); }

  void copyFrom(const GAArray &orig) {
    if (&orig == this)
      return;
    a_.resize(orig.a_.size());
    std::copy(orig.a_.begin(), orig.a_.end(), a_.begin());
  }

  // Copies up to len elements of src, from position from, to position dest.
  // The range is cut to what lies inside both arrays.
  void copyElements(const GAArray &src, unsigned dest, unsigned from,
                    unsigned len) {
    if (from >= src.size() || dest >= size())
      return;
    len = std::min({len, src.size() - from, size() - dest});
    const auto first = src.a_.begin() + from;
    const auto out = a_.begin() + dest;
    if (&src == this && dest > from)
      std::copy_backward(first, first + len, out + len);
    else
      std::copy(first, first + len, out);
  }

  void swapElements(unsigned i, unsigned j) { std::swap(a_[i], a_[j]); }

private:
  std::vector<T> a_;
};

#endif
