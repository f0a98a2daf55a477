// Owned contiguous storage of the array genomes. Reallocates only when the
// size really changes, so copying genomes of equal shape into each other
// allocates nothing.
//
// An array may be watched by one party that keeps a copy of some elements
// elsewhere (the genes of a population's members side by side): every
// access that can change an element tells the watcher first, and the watch
// ends with that call, so that further changes cost a test each until the
// watcher looks again. A write through a reference counts when the
// reference is taken.
#ifndef ZORVEX_GA_GAARRAY_H
#define ZORVEX_GA_GAARRAY_H

#include <algorithm>
#include <utility>
#include <vector>

class GAArrayWatcher {
public:
  // The elements watched under slot may change, or their array is going
  // away.
  virtual void elementsChanged(int slot) = 0;

protected:
  ~GAArrayWatcher() = default;
};

template <class T> class GAArray {
public:
  explicit GAArray(unsigned n = 0) : a_(n) {}
  // A copy is not watched.
  GAArray(const GAArray &orig) : a_(orig.a_) {}
  GAArray &operator=(const GAArray &orig) {
    touch();
    a_ = orig.a_;
    return *this;
  }
  virtual ~GAArray() { touch(); }

  unsigned size() const { return static_cast<unsigned>(a_.size()); }
  T &operator[](unsigned i) {
    touch();
    return a_[i];
  }
  const T &operator[](unsigned i) const { return a_[i]; }
  // The elements side by side, for reading.
  const T *data() const { return a_.data(); }
  // The elements side by side, for writing: like a reference, the pointer
  // counts as a change when it is taken.
  T *writableData() {
    touch();
    return a_.data();
  }

  // Keeps the first min(n, size) elements; new elements are T().
  void sizeTo(unsigned n) {
    touch();
    a_.resize(n);
  }

  void copyFrom(const GAArray &orig) {
    if (&orig == this)
      return;
    touch();
    a_.resize(orig.a_.size());
    std::copy(orig.a_.begin(), orig.a_.end(), a_.begin());
  }

  // Copies up to len elements of src, from position from, to position dest.
  // The range is cut to what lies inside both arrays.
  void copyElements(const GAArray &src, unsigned dest, unsigned from,
                    unsigned len) {
    if (from >= src.size() || dest >= size())
      return;
    touch();
    len = std::min({len, src.size() - from, size() - dest});
    const auto first = src.a_.begin() + from;
    const auto out = a_.begin() + dest;
    if (&src == this && dest > from)
      std::copy_backward(first, first + len, out + len);
    else
      std::copy(first, first + len, out);
  }

  void swapElements(unsigned i, unsigned j) {
    touch();
    std::swap(a_[i], a_[j]);
  }

  // One watcher at a time: a new one takes the place of the last, which
  // hears of it as of a change.
  void watch(GAArrayWatcher *watcher, int slot) const {
    touch();
    watcher_ = watcher;
    watchSlot_ = slot;
  }
  // Ends watcher's watch, if it still watches.
  void unwatch(const GAArrayWatcher *watcher) const {
    if (watcher_ == watcher)
      watcher_ = nullptr;
  }

private:
  void touch() const {
    if (watcher_ == nullptr)
      return;
    GAArrayWatcher *watcher = watcher_;
    watcher_ = nullptr;
    watcher->elementsChanged(watchSlot_);
  }

  std::vector<T> a_;
  // Const arrays may be watched too.
  mutable GAArrayWatcher *watcher_ = nullptr;
  mutable int watchSlot_ = 0;
};

#endif
