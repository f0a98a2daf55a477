// An array genome whose gene i takes its values from allele set i (cycling
// through the sets when the genome is longer). Copies and clones share the
// sets' cores with their source, so a population holds one core per gene
// position however many individuals it has. Final: the mixed genome's
// operators read and write its genes one at a time, and a known type turns
// those virtual calls into plain ones.
#ifndef ZORVEX_GA_GA1DARRAYALLELEGENOME_H
#define ZORVEX_GA_GA1DARRAYALLELEGENOME_H

#include "genome/GA1DArrayGenome.h"
#include "genome/GAAlleleSetArray.h"

#include <memory>
#include <vector>

template <class T>
class GA1DArrayAlleleGenome final : public GA1DArrayGenome<T> {
public:
  static void randomAlleleInitializer(GAGenome &g);
  static int randomAlleleMutator(GAGenome &g, float p);

  // One gene per set of the array; each set is copied into a core of its own.
  explicit GA1DArrayAlleleGenome(const GAAlleleSetArray<T> &sets,
                                 GAGenome::Evaluator f = nullptr,
                                 void *u = nullptr);
  // length genes drawing from one copy of set.
  GA1DArrayAlleleGenome(unsigned length, const GAAlleleSet<T> &set,
                        GAGenome::Evaluator f = nullptr, void *u = nullptr);
  GA1DArrayAlleleGenome(const GA1DArrayAlleleGenome &orig);
  GA1DArrayAlleleGenome &operator=(const GA1DArrayAlleleGenome &) = delete;
  ~GA1DArrayAlleleGenome() override;

  const char *className() const override { return "GA1DArrayAlleleGenome"; }
  int classID() const override { return 60; }
  // Always a full copy, whatever the flag.
  GAGenome *clone(int flag = 0) const override;
  void copy(const GAGenome &orig) override;
  // New positions draw a random allele from their sets.
  int resize(int length) override;

  // The set of gene i. A genome without sets answers with a set without
  // core, whose values all read as T(). Operators ask once per gene, nearly
  // always within the sets: that case is inline and divides nothing.
  const GAAlleleSet<T> &alleleset(unsigned i) const {
    const std::vector<GAAlleleSet<T>> &sets = sets_->sets;
    return i < sets.size() ? sets[i] : cycledSet(i);
  }
  unsigned alleleSetCount() const {
    return static_cast<unsigned>(sets_->sets.size());
  }
  // What the operators read of a set, copied out of its core: its type (0
  // for a set without core), lower(), upper() and step (the third value).
  struct Range {
    int type;
    T lower;
    T upper;
    T step;
  };
  // The ranges of the alleleSetCount() sets, side by side: an operator that
  // walks every gene, or draws at random positions of a long genome, reads
  // them there instead of through each set's handle and core.
  const Range *ranges() const { return sets_->ranges.data(); }
  // alleleset(i).allele(): the same draw, read from the ranges where the
  // set is a range.
  T randomAllele(unsigned i) const;

private:
  // The sets and their ranges. Shared by a genome and its copies, which
  // never change them: a copy of a genome of n genes copies no n set
  // handles, and the ranges stay those of the sets.
  struct Sets {
    explicit Sets(std::vector<GAAlleleSet<T>> own);
    std::vector<GAAlleleSet<T>> sets;
    std::vector<Range> ranges;
  };

  void installOperators();
  const GAAlleleSet<T> &cycledSet(unsigned i) const;

  std::shared_ptr<const Sets> sets_;
};

extern template class GA1DArrayAlleleGenome<float>;

#endif
