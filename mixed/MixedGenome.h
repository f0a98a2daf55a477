// The genome of a run: one candidate setting of all searched design
// variables, held as two array genomes of float genes, a real part and an
// integer part, each built from its own allele sets. Initialisation, mutation
// and crossover are delegated to the parts; the integer part's blend
// crossover is chosen once, at construction, by MLIO::BCO_name(), and travels
// to every clone through the part's operator pointer.
#ifndef ZORVEX_MIXED_MIXEDGENOME_H
#define ZORVEX_MIXED_MIXEDGENOME_H

#include "genome/GA1DArrayAlleleGenome.h"
#include "genome/GAAlleleSetArray.h"
#include "genome/GAGenome.h"

#include <iosfwd>
#include <memory>
#include <typeinfo>

class MixedGenome : public GAGenome {
public:
  using Part = GA1DArrayAlleleGenome<float>;

  // Prints the choice of the integer part's crossover to the command window.
  MixedGenome(const GAAlleleSetArray<float> &realSets,
              const GAAlleleSetArray<float> &intSets,
              GAGenome::Evaluator f = nullptr, void *u = nullptr);
  // Parts share their allele-set cores with orig's.
  MixedGenome(const MixedGenome &orig);
  MixedGenome &operator=(const MixedGenome &) = delete;
  ~MixedGenome() override;

  const char *className() const override { return "MixedGenome"; }
  int classID() const override { return 245; }
  // Always a full copy, whatever the flag.
  GAGenome *clone(int flag = 0) const override;
  // Ignores orig (without a report) when it is not a mixed genome.
  void copy(const GAGenome &orig) override;
  // The real part, the integer part (each with its score), then the score.
  int read(std::istream &is) override;
  // Four lines: a stream token, the real part, the integer part, the score.
  int write(std::ostream &os) const override;
  // The text of write with the integer genes as the objective receives them
  // (integerDesignValue): what the logs show. Unlike write, not read back.
  int writeAsEvaluated(std::ostream &os) const;
  // writeAsEvaluated for a mixed genome, the genome's own text otherwise.
  static int evaluatedText(const GAGenome &g, std::ostream &os);
  int equal(const GAGenome &g) const override;

  Part *real_genome() const { return &greal_; }
  Part *int_genome() const { return &gint_; }

private:
  int writeText(std::ostream &os, bool integersAsEvaluated) const;
  void writeIntegerPartAsEvaluated(std::ostream &os) const;

  // Held in the genome itself, not behind pointers: the distance to every
  // member, measured for each child, reaches the genes in one step less. The
  // accessors hand out the parts of a const genome, as they always have.
  mutable Part greal_;
  mutable Part gint_;
};

// Initialises the real part, writes "OK\n" to standard error, then
// initialises the integer part.
void MixedInitializer(GAGenome &g);
// Mutates the real part, then the integer part; returns the total count. The
// mixed genome's own evaluated flag is left as it was.
int MixedMutator(GAGenome &g, float p);
// Placeholder comparator: reports on standard error that it is not written
// and answers -1.0 (cannot be compared). Runs install the genome distance.
float MixedComparator(const GAGenome &a, const GAGenome &b);
// Crosses the real parts, then the integer parts, each with the crossover of
// mom's part; clears the evaluated flag of every child given.
int MixedCrossover(const GAGenome &mom, const GAGenome &dad, GAGenome *sis,
                   GAGenome *bro);

// genome as a mixed genome, or null. An exact type test first: it runs at
// every evaluation.
inline const MixedGenome *mixedGenomeOf(const GAGenome &genome) {
  if (typeid(genome) == typeid(MixedGenome))
    return static_cast<const MixedGenome *>(&genome);
  return dynamic_cast<const MixedGenome *>(&genome);
}

#endif
