// The values one gene may take: a list (ENUMERATED), a range (BOUNDED) or a
// range with a step (DISCRETIZED). A set is a handle onto a reference-counted
// core: link shares a core, copying a set copies it, and handles that share a
// core see every change made through any of them.
#ifndef ZORVEX_GA_GAALLELESET_H
#define ZORVEX_GA_GAALLELESET_H

#include "genome/GAAlleleSetCore.h"

#include <iosfwd>

template <class T> class GAAlleleSet {
public:
  using Core = GAAlleleSetCore<T>;

  GAAlleleSet() = default;
  GAAlleleSet(unsigned n, const T values[], float weight);
  GAAlleleSet(const T &lower, const T &upper, int lowerBound, int upperBound,
              float weight);
  GAAlleleSet(const T &lower, const T &upper, const T &step, int lowerBound,
              int upperBound, float weight);
  // A private copy of the source's core (none when the source has none).
  GAAlleleSet(const GAAlleleSet &orig);
  // Moves the handle: the core changes owner, its count stays.
  GAAlleleSet(GAAlleleSet &&orig) noexcept;
  GAAlleleSet &operator=(GAAlleleSet &&orig) noexcept;
  // Deleted because sharing (link) and copying (assign) are both plausible
  // meanings; callers say which one they want.
  GAAlleleSet &operator=(const GAAlleleSet &) = delete;
  virtual ~GAAlleleSet();

  // Shares other's core.
  void link(const GAAlleleSet &other);
  // Copies other's description into this set's core (shared in place).
  void assign(const GAAlleleSet &other);
  // Takes a private copy of a shared core.
  void unlink();

  const Core *core() const { return core_; }
  int type() const;
  float weight() const;
  unsigned size() const { return core_ != nullptr ? core_->size_ : 0; }
  T lower() const { return valueAt(0); }
  T upper() const { return valueAt(1); }
  // A random allele: one randomUnit() draw.
  T allele() const;
  T allele(unsigned i) const;
  // What allele() makes of the draw u for a BOUNDED set of these limits
  // (and any set that is neither ENUMERATED nor DISCRETIZED), and for a
  // DISCRETIZED one with this step.
  static T rangeAllele(double u, T lower, T upper);
  static T steppedAllele(double u, T lower, T upper, T step);

  // Enumerated sets only; both return 1 for other types, 0 otherwise.
  int add(const T &value);
  int remove(const T &value);
  // Removes position i; 1 when the set is not enumerated or i is out of
  // range.
  int remove(unsigned i);

  bool operator==(const GAAlleleSet &other) const;
  bool operator!=(const GAAlleleSet &other) const { return !(*this == other); }

  int write(std::ostream &os) const;
  // Reads the description (type word first; the weight is kept) into the
  // core in place. 0 on success, 1 on failure or end of input.
  int read(std::istream &is);

private:
  T valueAt(unsigned i) const {
    return core_ != nullptr ? core_->value(i) : T();
  }
  void release();
  // Enlarges the core's storage, keeping its values.
  void growStorage(unsigned capacity);
  int readEnumerated(std::istream &is);
  int readRange(std::istream &is, int type, unsigned slots);

  Core *core_ = nullptr;
};

extern template class GAAlleleSet<float>;
// Runs use float genes only; int is built so that the reader is also
// exercised on integer text.
extern template class GAAlleleSet<int>;

#endif
