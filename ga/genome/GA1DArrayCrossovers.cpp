#include "genome/GA1DArrayCrossovers.h"

#include "core/GAError.h"
#include "core/GARandom.h"

#include <algorithm>
#include <initializer_list>
#include <utility>
#include <vector>

namespace {

template <class T> using Array = GA1DArrayGenome<T>;
template <class T> using Genes = std::vector<T>;

// trunc(u * n) with n converted to float first: an index in [0, n).
unsigned randomIndex(unsigned n) {
  return static_cast<unsigned>(randomUnit() * static_cast<float>(n));
}

// The positions [begin, end) between two crossing sites.
struct Window {
  unsigned begin, end;
};

// Two one-point sites over a row of the given length, ordered so that the
// first is not larger.
Window randomWindow(unsigned length) {
  unsigned a = randomIndex(length + 1);
  unsigned b = randomIndex(length + 1);
  if (b < a)
    std::swap(a, b);
  return {a, b};
}

template <class T> unsigned lengthOf(const Array<T> &g) {
  return static_cast<unsigned>(g.length());
}

template <class T> bool fixedSize(const Array<T> &g) {
  return g.resizeBehaviour() == -1;
}

template <class T>
bool sameLength(std::initializer_list<const Array<T> *> genomes) {
  const unsigned length = lengthOf(**genomes.begin());
  return std::all_of(genomes.begin(), genomes.end(), [length](const auto *g) {
    return lengthOf(*g) == length;
  });
}

// The shortest of the lengths of the child and both parents: the positions
// where a gene can be taken from either parent and written into the child.
template <class T>
unsigned sharedLength(const Array<T> &child, const Array<T> &mom,
                      const Array<T> &dad) {
  return std::min({lengthOf(child), lengthOf(mom), lengthOf(dad)});
}

template <class T> Genes<T> genesOf(const Array<T> &g) {
  Genes<T> genes(lengthOf(g));
  for (unsigned i = 0; i < genes.size(); ++i)
    genes[i] = g.gene(i);
  return genes;
}

// Writes genes into the child's storage from position 0, cut to the child's
// length, and marks the child as not evaluated.
template <class T> void writeGenes(Array<T> &child, const Genes<T> &genes) {
  const auto n = std::min(static_cast<unsigned>(genes.size()), lengthOf(child));
  for (unsigned i = 0; i < n; ++i)
    child.gene(i) = genes[i];
  child.evaluated(0);
}

// Gives a child the length of its genes (within its limits; a fixed-size
// child takes the new length as its fixed one), then writes them.
template <class T> void placeGenes(Array<T> &child, const Genes<T> &genes) {
  child.resize(static_cast<int>(genes.size()));
  writeGenes(child, genes);
}

struct WindowPair {
  Window mom, dad;
};

// own's genes outside its window, other's genes of its window in between.
template <class T>
Genes<T> twoPointGenes(const Array<T> &own, Window ownWindow,
                       const Array<T> &other, Window otherWindow) {
  Genes<T> genes;
  genes.reserve(ownWindow.begin + (otherWindow.end - otherWindow.begin) +
                (lengthOf(own) - ownWindow.end));
  for (unsigned i = 0; i < ownWindow.begin; ++i)
    genes.push_back(own.gene(i));
  for (unsigned i = otherWindow.begin; i < otherWindow.end; ++i)
    genes.push_back(other.gene(i));
  for (unsigned i = ownWindow.end; i < lengthOf(own); ++i)
    genes.push_back(own.gene(i));
  return genes;
}

WindowPair sharedWindows(unsigned length) {
  const Window w = randomWindow(length);
  return {w, w};
}

WindowPair separateWindows(unsigned momLength, unsigned dadLength) {
  const Window mom = randomWindow(momLength);
  const Window dad = randomWindow(dadLength);
  return {mom, dad};
}

// Writes gene i of mom or dad into the child, through gene(i, value), at
// every position inside the child and both parents.
template <class T, class Choice>
void takeGenes(Array<T> &child, const Array<T> &mom, const Array<T> &dad,
               Choice takesMom) {
  const unsigned n = sharedLength(child, mom, dad);
  for (unsigned i = 0; i < n; ++i)
    child.gene(i, takesMom(i) ? mom.gene(i) : dad.gene(i));
}

std::vector<int> randomBits(unsigned n) {
  std::vector<int> bits(n);
  for (int &bit : bits)
    bit = randomBit();
  return bits;
}

// Whether sis takes mom's gene at position i. With all lengths equal the
// alternation is anchored at the last position, otherwise at the first.
bool evenOddTakesMom(unsigned i, bool equalLengths, unsigned length) {
  return equalLengths ? (length - 1 - i) % 2 == 0 : i % 2 == 0;
}

// base with the donor's gene of every window position swapped into that
// position from wherever it sits; the search falls back to the last position
// when no earlier one holds the gene.
template <class T>
Genes<T> partialMatchGenes(const Array<T> &base, const Array<T> &donor,
                           Window w) {
  Genes<T> genes = genesOf(base);
  for (unsigned j = w.begin; j < w.end; ++j) {
    const T wanted = donor.gene(j);
    const auto last = genes.end() - 1;
    const auto found = std::find(genes.begin(), last, wanted);
    std::iter_swap(found, genes.begin() + j);
  }
  return genes;
}

// The donor's genes inside the window; outside it, base's genes that remain
// once each window gene has claimed one equal gene of base, in base's order.
// Both the reading of base and the filling start at the window's end and
// wrap round. Genes of base left over (when the donor's window holds values
// that base lacks) are dropped.
template <class T>
Genes<T> orderGenes(const Array<T> &base, const Array<T> &donor, Window w) {
  const unsigned n = lengthOf(base);
  Genes<T> pool;
  pool.reserve(n);
  for (unsigned k = 0; k < n; ++k)
    pool.push_back(base.gene((w.end + k) % n));
  std::vector<bool> claimed(n, false);
  for (unsigned j = w.begin; j < w.end; ++j) {
    const T wanted = donor.gene(j);
    for (unsigned k = 0; k < n; ++k) {
      if (!claimed[k] && pool[k] == wanted) {
        claimed[k] = true;
        break;
      }
    }
  }
  Genes<T> genes(n);
  for (unsigned j = w.begin; j < w.end; ++j)
    genes[j] = donor.gene(j);
  const unsigned outside = n - (w.end - w.begin);
  unsigned next = 0;
  for (unsigned k = 0; k < n && next < outside; ++k) {
    if (claimed[k])
      continue;
    genes[(w.end + next) % n] = pool[k];
    ++next;
  }
  return genes;
}

template <class T>
using WindowGenes = Genes<T> (*)(const Array<T> &base, const Array<T> &donor,
                                 Window w);

// The shared frame of the partial match and order crossovers: the window is
// drawn from mom's length before the parents' lengths are checked.
template <class T>
int permutationCross(const GAGenome &p1, const GAGenome &p2, GAGenome *c1,
                     GAGenome *c2, const char *operation,
                     WindowGenes<T> childGenes) {
  const auto &mom = static_cast<const Array<T> &>(p1);
  const auto &dad = static_cast<const Array<T> &>(p2);
  if (c1 == nullptr && c2 == nullptr)
    return 0;
  const Window w = randomWindow(lengthOf(mom));
  if (lengthOf(mom) != lengthOf(dad)) {
    GAReportError(__FILE__, __LINE__, mom.className(), operation,
                  errParentLength);
    return 0;
  }
  if (c1 != nullptr && c2 != nullptr) {
    const Genes<T> sisGenes = childGenes(mom, dad, w);
    const Genes<T> broGenes = childGenes(dad, mom, w);
    placeGenes(static_cast<Array<T> &>(*c1), sisGenes);
    placeGenes(static_cast<Array<T> &>(*c2), broGenes);
    return 2;
  }
  auto &child = static_cast<Array<T> &>(c1 != nullptr ? *c1 : *c2);
  placeGenes(child, randomBit() != 0 ? childGenes(mom, dad, w)
                                     : childGenes(dad, mom, w));
  return 1;
}

} // namespace

template <class T>
int twoPointCrossover(const GAGenome &p1, const GAGenome &p2, GAGenome *c1,
                      GAGenome *c2) {
  const auto &mom = static_cast<const Array<T> &>(p1);
  const auto &dad = static_cast<const Array<T> &>(p2);
  const char *op = "two-point cross";

  if (c1 != nullptr && c2 != nullptr) {
    auto &sis = static_cast<Array<T> &>(*c1);
    auto &bro = static_cast<Array<T> &>(*c2);
    const bool fixed = fixedSize(sis);
    if (fixed != fixedSize(bro))
      return 0;
    WindowPair w{};
    if (fixed) {
      if (!sameLength<T>({&mom, &dad, &sis, &bro})) {
        GAReportError(__FILE__, __LINE__, mom.className(), op,
                      errParentChildShape);
        return 0;
      }
      w = sharedWindows(lengthOf(mom));
    } else {
      w = separateWindows(lengthOf(mom), lengthOf(dad));
    }
    const Genes<T> sisGenes = twoPointGenes(mom, w.mom, dad, w.dad);
    const Genes<T> broGenes = twoPointGenes(dad, w.dad, mom, w.mom);
    placeGenes(sis, sisGenes);
    placeGenes(bro, broGenes);
    return 2;
  }

  GAGenome *one = c1 != nullptr ? c1 : c2;
  if (one == nullptr)
    return 0;
  auto &child = static_cast<Array<T> &>(*one);
  WindowPair w{};
  if (fixedSize(child)) {
    if (!sameLength<T>({&mom, &dad, &child})) {
      GAReportError(__FILE__, __LINE__, mom.className(), op,
                    errParentChildShape);
      return 0;
    }
    w = sharedWindows(lengthOf(mom));
  } else {
    w = separateWindows(lengthOf(mom), lengthOf(dad));
  }
  placeGenes(child, randomBit() != 0 ? twoPointGenes(mom, w.mom, dad, w.dad)
                                     : twoPointGenes(dad, w.dad, mom, w.mom));
  return 1;
}

template <class T>
int uniformCrossover(const GAGenome &p1, const GAGenome &p2, GAGenome *c1,
                     GAGenome *c2) {
  const auto &mom = static_cast<const Array<T> &>(p1);
  const auto &dad = static_cast<const Array<T> &>(p2);

  if (c1 != nullptr && c2 != nullptr) {
    auto &sis = static_cast<Array<T> &>(*c1);
    auto &bro = static_cast<Array<T> &>(*c2);
    const std::vector<int> bits =
        randomBits(std::max(lengthOf(sis), lengthOf(bro)));
    takeGenes(sis, mom, dad, [&bits](unsigned i) { return bits[i] != 0; });
    takeGenes(bro, mom, dad, [&bits](unsigned i) { return bits[i] == 0; });
    return 2;
  }

  GAGenome *one = c1 != nullptr ? c1 : c2;
  if (one == nullptr)
    return 0;
  auto &child = static_cast<Array<T> &>(*one);
  const std::vector<int> bits = randomBits(lengthOf(child));
  takeGenes(child, mom, dad, [&bits](unsigned i) { return bits[i] != 0; });
  return 1;
}

template <class T>
int evenOddCrossover(const GAGenome &p1, const GAGenome &p2, GAGenome *c1,
                     GAGenome *c2) {
  const auto &mom = static_cast<const Array<T> &>(p1);
  const auto &dad = static_cast<const Array<T> &>(p2);
  const unsigned length = lengthOf(mom);

  if (c1 != nullptr && c2 != nullptr) {
    auto &sis = static_cast<Array<T> &>(*c1);
    auto &bro = static_cast<Array<T> &>(*c2);
    const bool equal = sameLength<T>({&mom, &dad, &sis, &bro});
    takeGenes(sis, mom, dad,
              [=](unsigned i) { return evenOddTakesMom(i, equal, length); });
    takeGenes(bro, mom, dad,
              [=](unsigned i) { return !evenOddTakesMom(i, equal, length); });
    return 2;
  }

  GAGenome *one = c1 != nullptr ? c1 : c2;
  if (one == nullptr)
    return 0;
  auto &child = static_cast<Array<T> &>(*one);
  const bool equal = sameLength<T>({&mom, &dad, &child});
  takeGenes(child, mom, dad,
            [=](unsigned i) { return evenOddTakesMom(i, equal, length); });
  return 1;
}

template <class T>
int partialMatchCrossover(const GAGenome &p1, const GAGenome &p2, GAGenome *c1,
                          GAGenome *c2) {
  // The operation name is spelled as the reports have always spelled it.
  return permutationCross<T>(p1, p2, c1, c2, "parial match cross",
                             partialMatchGenes<T>);
}

template <class T>
int orderCrossover(const GAGenome &p1, const GAGenome &p2, GAGenome *c1,
                   GAGenome *c2) {
  return permutationCross<T>(p1, p2, c1, c2, "order cross", orderGenes<T>);
}

template int twoPointCrossover<float>(const GAGenome &, const GAGenome &,
                                      GAGenome *, GAGenome *);
template int uniformCrossover<float>(const GAGenome &, const GAGenome &,
                                     GAGenome *, GAGenome *);
template int evenOddCrossover<float>(const GAGenome &, const GAGenome &,
                                     GAGenome *, GAGenome *);
template int partialMatchCrossover<float>(const GAGenome &, const GAGenome &,
                                          GAGenome *, GAGenome *);
template int orderCrossover<float>(const GAGenome &, const GAGenome &,
                                   GAGenome *, GAGenome *);
