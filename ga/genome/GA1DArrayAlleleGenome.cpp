/*
 * Builds and operates array genomes whose genes draw their values from per-position allele sets.
 * Each constructor gathers the sets into one Sets block, which stores a Range (type, bounds and
 * step) for each set, and then installs the random initializer and mutator. randomAllele reads
 * those ranges for discretized and bounded sets and otherwise asks the set itself to draw. resize,
 * the initializer and the mutator all draw new genes through it. Copies share the Sets block
 * instead of duplicating it.
 */
#include "genome/GA1DArrayAlleleGenome.h"

#include "core/GARandom.h"
#include "core/GARandomChoice.h"

template <class T>
GA1DArrayAlleleGenome<T>::Sets::Sets(std::vector<GAAlleleSet<T>> own)
    : sets(std::move(own)) {
  ranges.reserve(sets.size());
  for (const GAAlleleSet<T> &set : sets) {
    const auto *core = set.core();
    // A set without a core is recorded with type 0 and step T(), but its bounds still come from
    // lower() and upper().
    ranges.push_back({core ? core->type() : 0, set.lower(), set.upper(),
                      core ? core->value(2) : T()});
  }
}

template <class T>
GA1DArrayAlleleGenome<T>::GA1DArrayAlleleGenome(const GAAlleleSetArray<T> &sets,
                                                GAGenome::Evaluator f, void *u)
    : GA1DArrayGenome<T>(sets.size(), f, u) {
  std::vector<GAAlleleSet<T>> own;
  own.reserve(sets.size());
  for (unsigned i = 0; i < sets.size(); ++i)
    own.emplace_back(sets.set(i));
  sets_ = std::make_shared<const Sets>(std::move(own));
  installOperators();
}

template <class T>
GA1DArrayAlleleGenome<T>::GA1DArrayAlleleGenome(unsigned length,
                                                const GAAlleleSet<T> &set,
                                                GAGenome::Evaluator f, void *u)
    : GA1DArrayGenome<T>(length, f, u),
      sets_(std::make_shared<const Sets>(std::vector<GAAlleleSet<T>>(1, set))) {
  installOperators();
}

template <class T>
GA1DArrayAlleleGenome<T>::GA1DArrayAlleleGenome(
    const GA1DArrayAlleleGenome &orig)
    : GA1DArrayGenome<T>(orig.size()), sets_(orig.sets_) {
  // The call is qualified so it stays on this class's copy, which copies the base array and then
  // shares orig's Sets again.
  GA1DArrayAlleleGenome<T>::copy(orig);
}

template <class T> GA1DArrayAlleleGenome<T>::~GA1DArrayAlleleGenome() = default;

template <class T> void GA1DArrayAlleleGenome<T>::installOperators() {
  this->initializer(randomAlleleInitializer);
  this->mutator(randomAlleleMutator);
}

template <class T> GAGenome *GA1DArrayAlleleGenome<T>::clone(int) const {
  return new GA1DArrayAlleleGenome<T>(*this);
}

template <class T> void GA1DArrayAlleleGenome<T>::copy(const GAGenome &orig) {
  if (&orig == this)
    return;
  GA1DArrayGenome<T>::copy(orig);
  // A genome of another class has no Sets to share, so only its array part is taken and this
  // genome keeps its own sets.
  if (orig.classID() != classID())
    return;
  const auto &c = static_cast<const GA1DArrayAlleleGenome<T> &>(orig);
  sets_ = c.sets_;
}

template <class T> int GA1DArrayAlleleGenome<T>::resize(int length) {
  const unsigned old = this->length_;
  const int result = GA1DArrayGenome<T>::resize(length);
  // Only positions past the old length are filled: growing from 5 to 8 genes draws genes 5, 6 and
  // 7 and leaves genes 0 to 4 as they were.
  for (unsigned i = old; i < this->length_; ++i)
    (*this)[i] = randomAllele(i);
  return result;
}

template <class T>
const GAAlleleSet<T> &GA1DArrayAlleleGenome<T>::cycledSet(unsigned i) const {
  const std::vector<GAAlleleSet<T>> &sets = sets_->sets;
  if (sets.empty()) {
    static const GAAlleleSet<T> none;
    return none;
  }
  // With 3 sets, gene 7 takes set 7 % 3 = 1.
  return sets[i % sets.size()];
}

template <class T> T GA1DArrayAlleleGenome<T>::randomAllele(unsigned i) const {
  const std::vector<Range> &all = sets_->ranges;
  // Genes past the last range, in a genome longer than its sets, draw through their cycled set.
  if (i >= all.size())
    return alleleset(i).allele();
  const Range &range = all[i];
  switch (range.type) {
  case GAAllele::DISCRETIZED:
    return GAAlleleSet<T>::steppedAllele(randomUnit(), range.lower, range.upper,
                                         range.step);
  case GAAllele::BOUNDED:
    return GAAlleleSet<T>::rangeAllele(randomUnit(), range.lower, range.upper);
  default:
    return sets_->sets[i].allele();
  }
}

template <class T>
void GA1DArrayAlleleGenome<T>::randomAlleleInitializer(GAGenome &c) {
  auto &g = static_cast<GA1DArrayAlleleGenome<T> &>(c);
  g.resize(GA1DArrayGenome<T>::kAnyLength);
  for (int i = g.length() - 1; i >= 0; --i) {
    const auto u = static_cast<unsigned>(i);
    g.gene(u, g.randomAllele(u));
  }
}

template <class T>
int GA1DArrayAlleleGenome<T>::randomAlleleMutator(GAGenome &c, float p) {
  auto &g = static_cast<GA1DArrayAlleleGenome<T> &>(c);
  // A NaN probability mutates nothing, like p <= 0.
  if (!(p > 0.0f))
    return 0;
  const auto n = static_cast<unsigned>(g.length());
  const float m = static_cast<float>(n) * p;
  // With 20 genes at p = 0.02, m = 0.4, so each gene is tested on its own. With 200 genes at p =
  // 0.02, m = 4, so genes are replaced at randomly drawn positions, and the same position can be
  // drawn more than once.
  if (m < 1.0f) {
    int count = 0;
    for (int i = static_cast<int>(n) - 1; i >= 0; --i) {
      if (!randomChoice(p))
        continue;
      const auto u = static_cast<unsigned>(i);
      g.gene(u, g.randomAllele(u));
      ++count;
    }
    return count;
  }
  for (int round = 0; GA1DArrayAlleleGenome::moreRounds(round, m); ++round) {
    const auto j = static_cast<unsigned>(randomUnit() * static_cast<float>(n));
    g.gene(j, g.randomAllele(j));
  }
  return GA1DArrayAlleleGenome::roundsResult(m);
}

template class GA1DArrayAlleleGenome<float>;
