/*
 * Implements the allele-set handle over a reference-counted core: sharing, copying and releasing
 * cores, random and indexed allele draws, editing enumerated lists, comparison, and text output
 * and input. The core's count_ counts the handles that share it. release deletes the core when the
 * last handle lets go, and every handle operation first checks for a missing core. Range draws
 * switch to double arithmetic when the width or the step count would overflow T. read parses a
 * type word and hands off to the enumerated or the range reader. The range reader stores lower,
 * upper and step in slots 0, 1 and 2, in the order write emits them.
 */
#include "genome/GAAlleleSet.h"

#include "core/GAError.h"
#include "core/GARandom.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <iomanip>
#include <istream>
#include <limits>
#include <ostream>
#include <string>
#include <type_traits>
#include <utility>

namespace {

// Longest type or bound word the reader takes in one piece.
constexpr int kMaxWordLength = 31;

bool inputEnded(const std::istream &is) { return is.fail() || is.eof(); }

// Any bound value other than INCLUSIVE is written as EXCL.
const char *boundWord(int boundType) {
  return boundType == GAAllele::INCLUSIVE ? "INCL" : "EXCL";
}

// The set type a type word names, 0 for any other word.
int typeOfWord(const std::string &word) {
  if (word == "ENUMERATED")
    return GAAllele::ENUMERATED;
  if (word == "BOUNDED")
    return GAAllele::BOUNDED;
  if (word == "DISCRETIZED")
    return GAAllele::DISCRETIZED;
  return 0;
}

// Whether value lies within the range of T.
template <class T> bool fitsIn(double value) {
  return value >= static_cast<double>(std::numeric_limits<T>::lowest()) &&
         value <= static_cast<double>(std::numeric_limits<T>::max());
}

// A range draw in double, for ranges whose width or count of steps would
// overflow T; integer alleles keep whole steps.
template <class T> T wideDraw(double u, T lower, T upper, double step) {
  // For example, int limits -2000000000..2000000000 are 4e9 wide, which does not fit int. Here u =
  // 0.5 gives 2e9 steps of 1 and the result 0.
  double steps = u * ((static_cast<double>(upper) - lower) / step);
  if (std::is_integral<T>::value)
    steps = std::trunc(steps);
  return static_cast<T>(lower + step * steps);
}

int readBoundType(std::istream &is) {
  std::string word;
  is >> std::setw(kMaxWordLength) >> word;
  // Any other word, including the empty one left by failed input, reads as EXCLUSIVE.
  return word == "INCL" ? GAAllele::INCLUSIVE : GAAllele::EXCLUSIVE;
}

} // namespace

template <class T>
GAAlleleSet<T>::GAAlleleSet(unsigned n, const T values[], float weight)
    : core_(new Core(n, values, weight)) {}

template <class T>
GAAlleleSet<T>::GAAlleleSet(const T &lower, const T &upper, int lowerBound,
                            int upperBound, float weight)
    : core_(new Core(lower, upper, lowerBound, upperBound, weight)) {}

template <class T>
GAAlleleSet<T>::GAAlleleSet(const T &lower, const T &upper, const T &step,
                            int lowerBound, int upperBound, float weight)
    : core_(new Core(lower, upper, step, lowerBound, upperBound, weight)) {}

template <class T>
GAAlleleSet<T>::GAAlleleSet(const GAAlleleSet &orig)
    : core_(orig.core_ != nullptr ? new Core(*orig.core_) : nullptr) {}

template <class T>
GAAlleleSet<T>::GAAlleleSet(GAAlleleSet &&orig) noexcept
    : core_(std::exchange(orig.core_, nullptr)) {}

template <class T>
GAAlleleSet<T> &GAAlleleSet<T>::operator=(GAAlleleSet &&orig) noexcept {
  if (&orig != this) {
    // The core held before the move loses this handle's count, and is deleted if it was the last.
    release();
    core_ = std::exchange(orig.core_, nullptr);
  }
  return *this;
}

template <class T> GAAlleleSet<T>::~GAAlleleSet() { release(); }

template <class T> void GAAlleleSet<T>::release() {
  if (core_ == nullptr)
    return;
  // Whether or not the core is deleted, this handle is left without one.
  if (--core_->count_ == 0)
    delete core_;
  core_ = nullptr;
}

template <class T> void GAAlleleSet<T>::link(const GAAlleleSet &other) {
  // Linking to the core already held leaves the count unchanged. Linking to a handle without a
  // core leaves this one without a core.
  if (&other == this || other.core_ == core_)
    return;
  release();
  core_ = other.core_;
  if (core_ != nullptr)
    ++core_->count_;
}

template <class T> void GAAlleleSet<T>::assign(const GAAlleleSet &other) {
  if (other.core_ == nullptr)
    return;
  // Copying into an existing core in place means every handle linked to it sees the new
  // description. A source without a core changes nothing.
  if (core_ != nullptr)
    core_->copy(*other.core_);
  else
    core_ = new Core(*other.core_);
}

template <class T> void GAAlleleSet<T>::unlink() {
  // A core that is not shared is already private and is kept.
  if (core_ == nullptr || core_->count_ <= 1)
    return;
  // The shared core loses this handle before the handle moves to its own copy.
  --core_->count_;
  core_ = new Core(*core_);
}

template <class T> int GAAlleleSet<T>::type() const {
  // A handle without a core reports ENUMERATED.
  return core_ != nullptr ? core_->type_ : GAAllele::ENUMERATED;
}

template <class T> float GAAlleleSet<T>::weight() const {
  return core_ != nullptr ? core_->weight_ : 0.0f;
}

template <class T> T GAAlleleSet<T>::allele() const {
  if (core_ == nullptr)
    return T();
  const double u = randomUnit();
  switch (core_->type_) {
  case GAAllele::ENUMERATED: {
    if (core_->size_ == 0)
      return T();
    // For example, size 4 and u = 0.6 pick index 2.
    const auto i = static_cast<unsigned>(u * static_cast<float>(core_->size_));
    return core_->values_[i];
  }
  case GAAllele::DISCRETIZED:
    return steppedAllele(u, lower(), upper(), core_->value(2));
  default:
    // BOUNDED sets and any other type take the plain range draw.
    return rangeAllele(u, lower(), upper());
  }
}

template <class T> T GAAlleleSet<T>::rangeAllele(double u, T lower, T upper) {
  if (!fitsIn<T>(static_cast<double>(upper) - lower))
    return wideDraw(u, lower, upper, 1.0);
  const auto width = static_cast<T>(upper - lower);
  // For int the product truncates: limits 0..10 and u = 0.95 give 9.
  return lower + static_cast<T>(u * width);
}

template <class T>
T GAAlleleSet<T>::steppedAllele(double u, T lower, T upper, T step) {
  // A zero step never leaves the lower limit (and would divide by zero).
  if (step == T(0))
    return lower;
  const double wide = static_cast<double>(upper) - lower;
  if (!fitsIn<T>(wide) || !fitsIn<T>(wide / step))
    return wideDraw(u, lower, upper, static_cast<double>(step));
  // For int the step count is an integer division: 0..10 with step 3 gives 3 steps, and u = 0.7
  // gives 2 steps, so 6.
  const auto steps = static_cast<T>((upper - lower) / step);
  return lower + step * static_cast<T>(u * steps);
}

template <class T> T GAAlleleSet<T>::allele(unsigned i) const {
  if (core_ == nullptr)
    return T();
  if (core_->type_ == GAAllele::ENUMERATED)
    return core_->size_ != 0 ? core_->values_[i % core_->size_] : T();
  GAReportError(__FILE__, __LINE__, "GAAlleleSet", "allele(unsigned int)",
                core_->type_ == GAAllele::DISCRETIZED
                    ? errNotDefined
                    : errContinuousAlleleIndex);
  // A range set reports the request and answers its lower limit.
  return lower();
}

template <class T> int GAAlleleSet<T>::add(const T &value) {
  // A handle without a core gets an empty one to add to.
  if (core_ == nullptr)
    core_ = new Core();
  if (core_->type_ != GAAllele::ENUMERATED)
    return 1;
  // A full list grows by chunk_ slots and keeps its values.
  if (core_->size_ == core_->capacity_)
    growStorage(core_->capacity_ + core_->chunk_);
  core_->values_[core_->size_++] = value;
  return 0;
}

template <class T> int GAAlleleSet<T>::remove(const T &value) {
  if (core_ == nullptr || core_->type_ != GAAllele::ENUMERATED)
    return 1;
  T *first = core_->values_.get();
  T *last = first + core_->size_;
  T *found = std::find(first, last, value);
  // Only the first equal value is removed. A value that is absent still returns 0.
  if (found != last)
    remove(static_cast<unsigned>(found - first));
  return 0;
}

template <class T> int GAAlleleSet<T>::remove(unsigned i) {
  if (core_ == nullptr || core_->type_ != GAAllele::ENUMERATED ||
      i >= core_->size_)
    return 1;
  T *values = core_->values_.get();
  // Later values shift down one place to close the gap.
  std::copy(values + i + 1, values + core_->size_, values + i);
  --core_->size_;
  return 0;
}

template <class T>
bool GAAlleleSet<T>::operator==(const GAAlleleSet &other) const {
  // Two handles on the same core, or both without one, are equal.
  if (core_ == other.core_)
    return true;
  if (core_ == nullptr || other.core_ == nullptr)
    return false;
  // Only the count and the stored values are compared. Type, bounds and weight are not.
  if (core_->size_ != other.core_->size_)
    return false;
  return std::equal(core_->values_.get(), core_->values_.get() + core_->size_,
                    other.core_->values_.get());
}

template <class T> int GAAlleleSet<T>::write(std::ostream &os) const {
  // A handle without a core writes nothing.
  if (core_ == nullptr)
    return 0;
  os << "Weight " << core_->weight_ << " \t";
  switch (core_->type_) {
  case GAAllele::ENUMERATED:
    os << "ENUMERATED " << core_->size_ << "\n";
    for (unsigned i = 0; i < core_->size_; ++i)
      os << core_->values_[i] << " ";
    os << "\n";
    break;
  case GAAllele::BOUNDED:
    os << "BOUNDED " << boundWord(core_->lowerBound_) << " "
       << boundWord(core_->upperBound_) << "\n"
       << lower() << " " << upper() << "\n";
    break;
  case GAAllele::DISCRETIZED:
    os << "DISCRETIZED " << boundWord(core_->lowerBound_) << " "
       << boundWord(core_->upperBound_) << "\n"
       << lower() << " " << upper() << " " << core_->value(2) << "\n";
    break;
  default:
    break;
  }
  return 0;
}

template <class T> int GAAlleleSet<T>::read(std::istream &is) {
  // A failed or finished stream returns 1 without touching the set.
  if (inputEnded(is))
    return 1;
  std::string word;
  is >> std::setw(kMaxWordLength) >> word;
  const int type = typeOfWord(word);
  if (type == 0) {
    is.setstate(std::ios::failbit);
    GAReportError(__FILE__, __LINE__, "GAAlleleSet", "read",
                  "unrecognized allele set type.",
                  "Expected ENUMERATED, BOUNDED, or DISCRETIZED");
    return 1;
  }
  // Only a recognised text touches the set: one without core gets a core
  // to read into.
  if (core_ == nullptr)
    core_ = new Core();
  if (type == GAAllele::ENUMERATED)
    return readEnumerated(is);
  return readRange(is, type, type == GAAllele::BOUNDED ? 2 : 3);
}

template <class T> int GAAlleleSet<T>::readEnumerated(std::istream &is) {
  core_->type_ = GAAllele::ENUMERATED;
  unsigned n = 0;
  is >> n;
  if (inputEnded(is))
    return 1;
  // The strict test keeps read below capacity_ throughout the loop when the storage fits, so the
  // loop never grows it.
  const bool fits = core_->capacity_ > n;
  const unsigned capacity =
      fits ? core_->capacity_ : Core::grownCapacity(core_->capacity_, n, true);
  // Storage that already fits keeps its old values behind the ones read, and
  // the set takes the announced size. New storage instead grows with the
  // values actually read, so that a bogus count cannot demand memory that the
  // text never fills; the set then holds only the values read.
  if (!fits)
    core_->replaceStorage(std::min(capacity, core_->chunk_));
  unsigned read = 0;
  while (read < n) {
    T value;
    is >> value;
    if (is.fail())
      break;
    // Full storage doubles, capped at the target capacity. With chunk_ 10 it goes to 20, then 40,
    // and so on.
    if (read == core_->capacity_)
      growStorage(static_cast<unsigned>(
          std::min<unsigned long long>(capacity, 2ull * read)));
    core_->values_[read++] = value;
    if (is.eof())
      break;
  }
  // Once every announced value is in, the storage is grown to the full target capacity; this is a
  // no-op when it already fits.
  if (read == n)
    growStorage(capacity);
  core_->size_ = fits ? n : read;
  // End of input reached right after the last value still returns 1.
  return read < n || is.eof() ? 1 : 0;
}

template <class T> void GAAlleleSet<T>::growStorage(unsigned capacity) {
  if (capacity <= core_->capacity_)
    return;
  // Every slot up to the old capacity is carried over, used or not. A smaller capacity never
  // shrinks the storage.
  std::unique_ptr<T[]> kept = std::move(core_->values_);
  const unsigned keep = core_->capacity_;
  core_->replaceStorage(capacity);
  std::copy(kept.get(), kept.get() + keep, core_->values_.get());
}

template <class T>
int GAAlleleSet<T>::readRange(std::istream &is, int type, unsigned slots) {
  // The old storage is replaced by two slots for BOUNDED or three for DISCRETIZED, and the size
  // becomes that slot count even before any value is read.
  core_->type_ = type;
  core_->replaceStorage(slots);
  core_->size_ = slots;
  core_->lowerBound_ = readBoundType(is);
  core_->upperBound_ = readBoundType(is);
  for (unsigned i = 0; i < slots; ++i)
    is >> core_->values_[i];
  // As with readEnumerated, end of input right after the last value still gives 1.
  return inputEnded(is) ? 1 : 0;
}

// Explicit instantiations for float and int, matching the extern declarations in the header.
template class GAAlleleSet<float>;
template class GAAlleleSet<int>;
