// The genomes the population and genome targets read into: allele sets of
// float genes, bounded or discretized, and mixed genomes built once.
#ifndef ZORVEX_FUZZ_GENOMETEMPLATES_H
#define ZORVEX_FUZZ_GENOMETEMPLATES_H

#include "genome/GAAlleleSetArray.h"

#include "MixedGenome.h"

#include <memory>
#include <vector>

namespace fuzz {

using Sets = GAAlleleSetArray<float>;

inline Sets boundedSets(unsigned n) {
  Sets sets;
  for (unsigned i = 0; i < n; ++i)
    sets.add(-10.0f, 10.0f, GAAllele::INCLUSIVE, GAAllele::INCLUSIVE, 1.0f);
  return sets;
}

inline Sets discreteSets(unsigned n) {
  Sets sets;
  for (unsigned i = 0; i < n; ++i)
    sets.add(0.0f, 9.0f, 1.0f, GAAllele::INCLUSIVE, GAAllele::INCLUSIVE, 1.0f);
  return sets;
}

// Mixed genomes of 0 to 2 real and 0 to 2 integer genes, chosen by shape
// modulo 9; built once, since the mixed genome's constructor prints.
inline const MixedGenome &mixedTemplate(unsigned shape) {
  static const std::vector<std::unique_ptr<MixedGenome>> templates = [] {
    std::vector<std::unique_ptr<MixedGenome>> all;
    for (unsigned real = 0; real < 3; ++real)
      for (unsigned integer = 0; integer < 3; ++integer)
        all.push_back(std::make_unique<MixedGenome>(boundedSets(real),
                                                    discreteSets(integer)));
    return all;
  }();
  return *templates[shape % templates.size()];
}

} // namespace fuzz

#endif
