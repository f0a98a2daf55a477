/*
 * Holds a growable list of allele sets, one per gene position, each owned through its own heap
 * copy. Every add builds or copies a set and hands it to append, which first widens the recorded
 * capacity in whole chunks and then reserves that much vector room. Copy construction and
 * assignment deep-copy each set, so two arrays never share a set object, and remove leaves the
 * capacity figure as it is.
 */
#include "genome/GAAlleleSetArray.h"

#include <ostream>

template <class T>
GAAlleleSetArray<T>::GAAlleleSetArray(const GAAlleleSet<T> &set) {
  add(set);
}

template <class T>
GAAlleleSetArray<T>::GAAlleleSetArray(const GAAlleleSetArray &orig)
    : chunk_(orig.chunk_), capacity_(orig.capacity_) {
  // A copy keeps the source's chunk and capacity, so its vector gets the same room up front.
  sets_.reserve(capacity_);
  for (const auto &set : orig.sets_)
    sets_.push_back(std::make_unique<GAAlleleSet<T>>(*set));
}

template <class T>
GAAlleleSetArray<T> &
GAAlleleSetArray<T>::operator=(const GAAlleleSetArray &orig) {
  if (&orig == this)
    return *this;
  // The old sets are destroyed before the copies are made; this array keeps its own chunk and
  // capacity and grows them only if the source holds more sets than they cover.
  sets_.clear();
  reserveFor(orig.size());
  for (const auto &set : orig.sets_)
    sets_.push_back(std::make_unique<GAAlleleSet<T>>(*set));
  return *this;
}

template <class T> GAAlleleSetArray<T>::~GAAlleleSetArray() = default;

template <class T> int GAAlleleSetArray<T>::add(const GAAlleleSet<T> &set) {
  return append(std::make_unique<GAAlleleSet<T>>(set));
}

template <class T>
int GAAlleleSetArray<T>::add(unsigned n, const T values[], float weight) {
  return append(std::make_unique<GAAlleleSet<T>>(n, values, weight));
}

template <class T>
int GAAlleleSetArray<T>::add(const T &lower, const T &upper, int lowerBound,
                             int upperBound, float weight) {
  return append(std::make_unique<GAAlleleSet<T>>(lower, upper, lowerBound,
                                                 upperBound, weight));
}

template <class T>
int GAAlleleSetArray<T>::add(const T &lower, const T &upper, const T &step,
                             int lowerBound, int upperBound, float weight) {
  return append(std::make_unique<GAAlleleSet<T>>(lower, upper, step, lowerBound,
                                                 upperBound, weight));
}

template <class T> int GAAlleleSetArray<T>::remove(unsigned i) {
  if (i >= size())
    return 1;
  sets_.erase(sets_.begin() + i);
  return 0;
}

template <class T> int GAAlleleSetArray<T>::write(std::ostream &os) const {
  for (unsigned i = 0; i < size(); ++i) {
    os << "aset[" << i << "]:\n";
    sets_[i]->write(os);
    os << "\n";
  }
  return 0;
}

template <class T>
int GAAlleleSetArray<T>::append(std::unique_ptr<GAAlleleSet<T>> set) {
  reserveFor(size() + 1);
  sets_.push_back(std::move(set));
  return 0;
}

template <class T> void GAAlleleSetArray<T>::reserveFor(unsigned n) {
  // With a chunk of 10: capacity 0 and n 1 gives 10; capacity 10 and n 11 gives 20.
  while (capacity_ < n)
    capacity_ += chunk_;
  sets_.reserve(capacity_);
}

template class GAAlleleSetArray<float>;
