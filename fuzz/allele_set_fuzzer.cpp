// Feeds arbitrary bytes to the allele-set reader, for float and for int
// alleles. The first byte chooses the set read into (bits 0-1: no core, an
// enumerated, a bounded or a discretized set; bit 2: a second handle shares
// its core); the rest is the set's text. Besides the sanitizers, the target
// checks what must hold for any input: reading ends, the result agrees with
// the stream's state, the weight is kept, an unrecognised type word leaves
// the set as it was, a shared core stays shared, a set read without failure is
// consistent and draws its random alleles inside itself, and what it writes
// reads back as the same text.
#include "FuzzSupport.h"
#include "core/GAError.h"
#include "core/GARandom.h"
#include "genome/GAAlleleSet.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <limits>
#include <ostream>
#include <sstream>
#include <string>
#include <type_traits>
#include <vector>

namespace {

using fuzz::require;

constexpr int INCL = GAAllele::INCLUSIVE;
constexpr int EXCL = GAAllele::EXCLUSIVE;
constexpr unsigned kDraws = 8;

// What a set describes: everything the reader may change.
template <class T> struct Description {
  bool hasCore = false;
  int type = 0;
  int lowerBound = 0;
  int upperBound = 0;
  std::vector<T> values;

  bool operator==(const Description &other) const {
    return hasCore == other.hasCore && type == other.type &&
           lowerBound == other.lowerBound && upperBound == other.upperBound &&
           sameValues(other.values);
  }

private:
  bool sameValues(const std::vector<T> &other) const {
    // Bitwise, so that a NaN compares equal to itself.
    return values.size() == other.size() &&
           std::equal(values.begin(), values.end(), other.begin(),
                      [](T a, T b) { return a == b || (a != a && b != b); });
  }
};

template <class T> Description<T> describe(const GAAlleleSet<T> &set) {
  Description<T> d;
  const GAAlleleSetCore<T> *core = set.core();
  if (core == nullptr)
    return d;
  d.hasCore = true;
  d.type = core->type();
  d.lowerBound = core->lowerBoundType();
  d.upperBound = core->upperBoundType();
  for (unsigned i = 0; i < core->size(); ++i)
    d.values.push_back(core->value(i));
  return d;
}

template <class T> GAAlleleSet<T> startingSet(unsigned choice) {
  const T values[] = {T(1), T(2), T(3)};
  switch (choice % 4) {
  case 1:
    return GAAlleleSet<T>(3, values, 0.5f);
  case 2:
    return GAAlleleSet<T>(T(-10), T(10), INCL, EXCL, 1.0f);
  case 3:
    return GAAlleleSet<T>(T(0), T(9), T(1), INCL, INCL, 2.0f);
  default:
    return GAAlleleSet<T>();
  }
}

// The word the reader takes first: at most 31 characters after whitespace.
std::string firstWord(const std::string &text) {
  std::size_t start = 0;
  while (start < text.size() &&
         std::isspace(static_cast<unsigned char>(text[start])))
    ++start;
  std::size_t end = start;
  while (end < text.size() && end - start < 31 &&
         !std::isspace(static_cast<unsigned char>(text[end])))
    ++end;
  return text.substr(start, end - start);
}

bool isTypeWord(const std::string &word) {
  return word == "ENUMERATED" || word == "BOUNDED" || word == "DISCRETIZED";
}

template <class T> void requireConsistent(const GAAlleleSet<T> &set) {
  const GAAlleleSetCore<T> *core = set.core();
  require(core != nullptr);
  require(core->referenceCount() >= 1);
  require(core->size() <= core->capacity());
  require(set.size() == core->size());
  switch (core->type()) {
  case GAAllele::ENUMERATED:
    break;
  case GAAllele::BOUNDED:
    require(core->size() == 2);
    break;
  case GAAllele::DISCRETIZED:
    require(core->size() == 3);
    break;
  default:
    require(false);
  }
  if (core->type() != GAAllele::ENUMERATED) {
    require(core->lowerBoundType() == INCL || core->lowerBoundType() == EXCL);
    require(core->upperBoundType() == INCL || core->upperBoundType() == EXCL);
  }
}

// Inside [min(lower, upper), max(lower, upper)], give or take the rounding of
// the draw's arithmetic.
template <class T> bool insideRange(T value, T lower, T upper) {
  const double low = std::min<double>(lower, upper);
  const double high = std::max<double>(lower, upper);
  double slack = 0.0;
  if (std::is_floating_point<T>::value)
    slack = 4.0 * std::numeric_limits<T>::epsilon() *
            std::max(std::fabs(low), std::fabs(high));
  return value >= low - slack && value <= high + slack;
}

template <class T> void requireDrawsInside(const GAAlleleSet<T> &set) {
  const GAAlleleSetCore<T> *core = set.core();
  randomReset();
  randomSeed(4711);
  for (unsigned k = 0; k < kDraws; ++k) {
    const T value = set.allele();
    if (core->type() == GAAllele::ENUMERATED) {
      if (core->size() == 0)
        continue;
      bool found = false;
      for (unsigned i = 0; i < core->size(); ++i)
        found = found || core->value(i) == value;
      require(found);
      require(set.allele(k + core->size()) == core->value(k % core->size()));
    } else {
      require(insideRange(value, set.lower(), set.upper()));
    }
  }
}

template <class T> std::string textOf(const GAAlleleSet<T> &set) {
  std::ostringstream out;
  require(set.write(out) == 0);
  return out.str();
}

// The written text without its leading "Weight <w>", which the reader does
// not take.
std::string withoutWeight(const std::string &text) {
  std::istringstream in(text);
  std::string word, weight;
  in >> word >> weight;
  require(word == "Weight");
  return text.substr(static_cast<std::size_t>(in.tellg()));
}

template <class T> void requireReadsBack(const GAAlleleSet<T> &set) {
  const std::string written = withoutWeight(textOf(set));
  GAAlleleSet<T> back;
  std::istringstream in(written);
  require(back.read(in) == 0);
  require(withoutWeight(textOf(back)) == written);
}

template <class T> void fuzzRead(unsigned choice, const std::string &text) {
  GAAlleleSet<T> set = startingSet<T>(choice);
  GAAlleleSet<T> sharer;
  const bool shared = (choice & 4) != 0 && set.core() != nullptr;
  if (shared)
    sharer.link(set);
  const Description<T> before = describe(set);
  const float weight = set.weight();

  std::istringstream in(text);
  const int result = set.read(in);
  require(result == 0 || result == 1);
  if (result == 0)
    require(in.good());
  else
    require(in.fail() || in.eof());
  if (shared)
    require(sharer.core() == set.core());
  // The text carries no weight: the reader keeps the one the set had.
  require(set.weight() == weight);

  if (!isTypeWord(firstWord(text))) {
    require(result == 1);
    require(describe(set) == before);
    return;
  }
  requireConsistent(set);
  if (result != 0)
    return;
  requireDrawsInside(set);
  requireReadsBack(set);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data,
                                      std::size_t size) {
  fuzz::discardReports();
  if (size == 0)
    return 0;

  const unsigned choice = data[0];
  const std::string text(reinterpret_cast<const char *>(data) + 1, size - 1);
  fuzzRead<float>(choice, text);
  fuzzRead<int>(choice, text);
  return 0;
}
