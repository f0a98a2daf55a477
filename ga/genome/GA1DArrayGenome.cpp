/*
 * Implements the one-row array genome for float: construction and copying, text input and output,
 * equality, length control between a minimum and a maximum, a gene-swap mutator, a
 * mismatch-fraction comparator and the default one-point crossover. Every step that changes genes
 * or length clears evaluated_. The crossover chooses its cut sites with sharedSite when the
 * children are fixed-size and with separateSites when they are resizable. It resizes resizable
 * children to fit, then fills each child with crossInto: one parent's head, then the other
 * parent's tail.
 */
#include "genome/GA1DArrayGenome.h"

#include "core/GAError.h"
#include "core/GANumberText.h"
#include "core/GARandom.h"
#include "core/GARandomChoice.h"

#include <algorithm>
#include <istream>
#include <ostream>
#include <type_traits>

namespace {

// trunc(u * n) with n converted to float first: an index in [0, n).
unsigned randomIndex(unsigned n) {
  // With u = 0.75 and n = 4 this gives 3; n = 0 always gives 0.
  return static_cast<unsigned>(randomUnit() * static_cast<float>(n));
}

} // namespace

// Minimum and maximum both equal the length, so a new genome is fixed-size (resizeBehaviour()
// answers -1) until resizeBehaviour(min, max) widens the limits.
template <class T>
GA1DArrayGenome<T>::GA1DArrayGenome(unsigned length, Evaluator f, void *u)
    : GAArray<T>(length), GAGenome(nullptr, geneSwapMutator, elementComparator),
      length_(length), minLength_(length), maxLength_(length) {
  evaluator(f);
  userData(u);
  crossover(onePointCrossover);
}

template <class T>
GA1DArrayGenome<T>::GA1DArrayGenome(const GA1DArrayGenome &orig)
    : GAArray<T>(orig.size()), GAGenome(), length_(orig.size()),
      minLength_(orig.size()), maxLength_(orig.size()) {
  // The qualified call binds to this class's copy, which then takes orig's genes, length and
  // limits over the ones set above.
  GA1DArrayGenome<T>::copy(orig);
}

template <class T> GA1DArrayGenome<T>::~GA1DArrayGenome() = default;

// Flag 0 gives a full copy. Any other flag copies only the base genome state and the length
// limits, so the genes are whatever the length constructor leaves.
template <class T> GAGenome *GA1DArrayGenome<T>::clone(int flag) const {
  auto *g = new GA1DArrayGenome<T>(length_);
  if (flag == 0) {
    g->copy(*this);
    return g;
  }
  g->GAGenome::copy(*this);
  g->minLength_ = minLength_;
  g->maxLength_ = maxLength_;
  return g;
}

template <class T> void GA1DArrayGenome<T>::copy(const GAGenome &orig) {
  // Copying onto itself changes nothing.
  if (&orig == this)
    return;
  // A genome of another class is reported and left uncopied; this genome stays as it was.
  if (orig.classID() != classID()) {
    GAReportError(__FILE__, __LINE__, className(), "copy", errDifferentTypes);
    return;
  }
  GAGenome::copy(orig);
  const auto &c = static_cast<const GA1DArrayGenome<T> &>(orig);
  this->copyFrom(c);
  length_ = c.length_;
  minLength_ = c.minLength_;
  maxLength_ = c.maxLength_;
}

template <class T> int GA1DArrayGenome<T>::read(std::istream &is) {
  unsigned i = 0;
  // A token that fails to parse ends the loop and leaves the remaining genes unchanged. Because
  // each gene goes through gene(i, value), genes that read the same as before keep the evaluated
  // flag.
  while (i < length_ && !is.fail() && !is.eof()) {
    T value;
    is >> value;
    if (!is.fail())
      gene(i++, value);
  }
  // The trailing score that write emits is read here and dropped.
  T score;
  is >> score;
  // Only running out of input with genes still unread is reported. End of input after the last
  // gene, or a bad token that is not at the end, returns 0.
  if (is.eof() && i < length_) {
    GAReportError(__FILE__, __LINE__, className(), "read", errEofDuringRead);
    is.setstate(std::ios::failbit);
    return 1;
  }
  return 0;
}

template <class T> int GA1DArrayGenome<T>::write(std::ostream &os) const {
  for (unsigned i = 0; i < length_; ++i) {
    if constexpr (std::is_floating_point_v<T>)
      os << plainNumber(gene(i)) << " ";
    else
      os << gene(i) << " ";
  }
  // The format is the genes, each followed by a space, then the score.
  os << plainNumber(score_);
  return 0;
}

template <class T> int GA1DArrayGenome<T>::equal(const GAGenome &g) const {
  if (&g == this)
    return 1;
  const auto *c = dynamic_cast<const GA1DArrayGenome<T> *>(&g);
  if (c == nullptr || c->length_ != length_)
    return 0;
  for (unsigned i = 0; i < length_; ++i)
    if (!(gene(i) == c->gene(i)))
      return 0;
  return 1;
}

// Asking for the current length returns at once, without clearing the evaluated flag.
template <class T> int GA1DArrayGenome<T>::resize(int length) {
  if (length == static_cast<int>(length_))
    return static_cast<int>(length_);
  if (length == kAnyLength) {
    // A draw in [min, max]. For example, limits 5..8 give span 4, and u = 0.6 gives 5 + 2 = 7.
    const auto span = static_cast<float>(maxLength_ - minLength_ + 1);
    length = static_cast<int>(minLength_ +
                              static_cast<unsigned>(randomUnit() * span));
  } else if (length < 0) {
    return static_cast<int>(length_);
  }
  auto n = static_cast<unsigned>(length);
  // A fixed-size genome moves both limits to n, so it stays fixed at the new length. A resizable
  // one is clamped: limits 5..8 and a request of 12 give 8.
  if (minLength_ == maxLength_)
    minLength_ = maxLength_ = n;
  else
    n = std::min(std::max(n, minLength_), maxLength_);
  if (n != this->size())
    this->sizeTo(n);
  length_ = n;
  evaluated_ = 0;
  return static_cast<int>(this->size());
}

template <class T> int GA1DArrayGenome<T>::resizeBehaviour() const {
  // -1 marks a fixed-size genome; otherwise the answer is the maximum length.
  return minLength_ == maxLength_ ? -1 : static_cast<int>(maxLength_);
}

template <class T>
int GA1DArrayGenome<T>::resizeBehaviour(unsigned minimum, unsigned maximum) {
  // Limits given out of order are reported, and the genome keeps its old limits and length.
  if (maximum < minimum) {
    GAReportError(__FILE__, __LINE__, className(), "resizeBehaviour",
                  errLimitOrder);
    return resizeBehaviour();
  }
  minLength_ = minimum;
  maxLength_ = maximum;
  // The length is pulled into the new limits. The second check handles a length that is below the
  // new minimum.
  if (length_ > maxLength_)
    resize(static_cast<int>(maxLength_));
  if (length_ < minLength_)
    resize(static_cast<int>(minLength_));
  return resizeBehaviour();
}

template <class T>
int GA1DArrayGenome<T>::geneSwapMutator(GAGenome &c, float p) {
  auto &g = static_cast<GA1DArrayGenome<T> &>(c);
  // A NaN probability mutates nothing, like p <= 0.
  if (!(p > 0.0f))
    return 0;
  const unsigned n = g.length_;
  // m is the expected number of swaps.
  const float m = static_cast<float>(n) * p;
  // For a low rate, each position is visited from last to first. With probability p it is swapped
  // with a random position, which may be itself. The answer is the number of swaps made.
  if (m < 1.0f) {
    int count = 0;
    for (int i = static_cast<int>(n) - 1; i >= 0; --i) {
      if (!randomChoice(p))
        continue;
      g.swapElements(static_cast<unsigned>(i), randomIndex(n));
      g.evaluated_ = 0;
      ++count;
    }
    return count;
  }
  // Rounds run while round < m, so m = 2.5 makes 3 swaps but reports roundsResult(2.5) = 2.
  // Reaching this branch needs m ≥ 1, so n is never 0 here.
  for (int round = 0; moreRounds(round, m); ++round) {
    const unsigned a = randomIndex(n);
    const unsigned b = randomIndex(n);
    g.swapElements(a, b);
    g.evaluated_ = 0;
  }
  return roundsResult(m);
}

template <class T>
float GA1DArrayGenome<T>::elementComparator(const GAGenome &a,
                                            const GAGenome &b) {
  const auto &ga = static_cast<const GA1DArrayGenome<T> &>(a);
  const auto &gb = static_cast<const GA1DArrayGenome<T> &>(b);
  // Genomes of different lengths are not compared gene by gene and give -1.
  if (ga.length_ != gb.length_)
    return -1.0f;
  if (ga.length_ == 0)
    return 0.0f;
  unsigned differing = 0;
  for (unsigned i = 0; i < ga.length_; ++i)
    if (ga.gene(i) != gb.gene(i))
      ++differing;
  // The fraction of positions that differ; one differing gene out of four gives 0.25.
  return static_cast<float>(differing) / static_cast<float>(ga.length_);
}

namespace {

// Crossing sites and the lengths of the parents' tails behind them.
struct CrossSites {
  // Where each parent is cut, and how many genes each parent has behind its cut.
  unsigned momsite, dadsite, momlen, dadlen;
};

template <class T> CrossSites sharedSite(const GA1DArrayGenome<T> &mom) {
  const unsigned length = static_cast<unsigned>(mom.length());
  // The site lies in [0, length]. Both tails are equal, e.g. length 6 and site 2 leave tails of 4.
  const unsigned site = randomIndex(length + 1);
  return {site, site, length - site, length - site};
}

template <class T>
CrossSites separateSites(const GA1DArrayGenome<T> &mom,
                         const GA1DArrayGenome<T> &dad) {
  const unsigned momLength = static_cast<unsigned>(mom.length());
  const unsigned dadLength = static_cast<unsigned>(dad.length());
  // Each parent is cut at its own site in [0, its length].
  const unsigned momsite = randomIndex(momLength + 1);
  const unsigned dadsite = randomIndex(dadLength + 1);
  return {momsite, dadsite, momLength - momsite, dadLength - dadsite};
}

// Fills a child with head's genes before headSite, then tailLength genes of
// tail from tailSite on; every copy is cut to the parent's and the child's
// length.
template <class T>
void crossInto(GA1DArrayGenome<T> &child, const GA1DArrayGenome<T> &head,
               unsigned headSite, const GA1DArrayGenome<T> &tail,
               unsigned tailSite, unsigned tailLength) {
  child.copyElements(head, 0, 0, headSite);
  child.copyElements(tail, headSite, tailSite, tailLength);
  child.evaluated(0);
}

} // namespace

template <class T>
int GA1DArrayGenome<T>::onePointCrossover(const GAGenome &p1,
                                          const GAGenome &p2, GAGenome *c1,
                                          GAGenome *c2) {
  const auto &mom = static_cast<const GA1DArrayGenome<T> &>(p1);
  const auto &dad = static_cast<const GA1DArrayGenome<T> &>(p2);
  const char *op = "one-point cross";

  // Two children that are both fixed-size need all four lengths to be equal. A fixed-size child
  // paired with a resizable one is refused. Two resizable children get separate sites.
  if (c1 != nullptr && c2 != nullptr) {
    auto &sis = static_cast<GA1DArrayGenome<T> &>(*c1);
    auto &bro = static_cast<GA1DArrayGenome<T> &>(*c2);
    const bool sisFixed = sis.resizeBehaviour() == -1;
    const bool broFixed = bro.resizeBehaviour() == -1;
    CrossSites s{};
    if (sisFixed && broFixed) {
      if (mom.length_ != dad.length_ || sis.length_ != bro.length_ ||
          sis.length_ != mom.length_) {
        GAReportError(__FILE__, __LINE__, mom.className(), op,
                      errParentChildShape);
        return 0;
      }
      s = sharedSite(mom);
    } else if (sisFixed || broFixed) {
      GAReportError(__FILE__, __LINE__, mom.className(), op, errChildResize);
      return 0;
    } else {
      s = separateSites(mom, dad);
      // For example, mom of 5 cut at 2 and dad of 7 cut at 3 give dadlen 4, so sis asks for 6 and
      // bro for 3 + 3 = 6. resize clamps each request to that child's limits.
      sis.resize(static_cast<int>(s.momsite + s.dadlen));
      bro.resize(static_cast<int>(s.dadsite + s.momlen));
    }
    crossInto(sis, mom, s.momsite, dad, s.dadsite, s.dadlen);
    crossInto(bro, dad, s.dadsite, mom, s.momsite, s.momlen);
    return 2;
  }

  GAGenome *one = c1 != nullptr ? c1 : c2;
  if (one == nullptr)
    return 0;
  auto &child = static_cast<GA1DArrayGenome<T> &>(*one);
  CrossSites s{};
  if (child.resizeBehaviour() == -1) {
    if (mom.length_ != dad.length_ || child.length_ != mom.length_) {
      GAReportError(__FILE__, __LINE__, mom.className(), op,
                    errParentChildShape);
      return 0;
    }
    s = sharedSite(mom);
  } else {
    s = separateSites(mom, dad);
    child.resize(static_cast<int>(s.momsite + s.dadlen));
  }
  // A 1 bit gives the child mom's head and dad's tail; a 0 bit gives dad's head and mom's tail.
  if (randomBit() != 0)
    crossInto(child, mom, s.momsite, dad, s.dadsite, s.dadlen);
  else
    crossInto(child, dad, s.dadsite, mom, s.momsite, s.momlen);
  return 1;
}

// Explicit instantiation for float, matching the extern declaration in the header.
template class GA1DArrayGenome<float>;
