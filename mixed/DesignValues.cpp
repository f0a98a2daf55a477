/*
 * Reads the genes of a mixed genome's real and integer parts as doubles, answering 0.0 whenever
 * the genome, the part or the position is missing. Integer genes are first rounded and then
 * clamped to the whole numbers inside their allele set's limits.
 */
#include "DesignValues.h"

#include "MixedGenome.h"

#include <cmath>

namespace {

using Part = GA1DArrayAlleleGenome<float>;

bool holds(const Part *part, int i) {
  return part && i >= 0 && i < part->length();
}

} // namespace

double realDesignValue(const MixedGenome *genome, int j) {
  const Part *part = genome ? genome->real_genome() : nullptr;
  if (!holds(part, j))
    return 0.0;
  return static_cast<double>(part->gene(static_cast<unsigned>(j)));
}

RealDesignValues::RealDesignValues(const MixedGenome *genome) {
  const Part *part = genome ? genome->real_genome() : nullptr;
  if (!part)
    return;
  // Keeps the part's own gene pointer and length rather than copying the genes, so operator[]
  // reads the current genes.
  genes_ = part->data();
  count_ = part->length();
}

double integerDesignValue(const MixedGenome *genome, int i) {
  const Part *part = genome ? genome->int_genome() : nullptr;
  if (!holds(part, i))
    return 0.0;
  const auto position = static_cast<unsigned>(i);
  const double gene = static_cast<double>(part->gene(position));
  double value = std::round(gene);
  // Without allele sets there are no limits to clamp to.
  if (part->alleleSetCount() == 0)
    return value;
  // Example: limits 0.5 and 3.7 give lowest 1 and highest 3, so a gene of 3.6 rounds to 4 and is
  // returned as 3.
  const double lowest =
      std::ceil(static_cast<double>(part->alleleset(position).lower()));
  const double highest =
      std::floor(static_cast<double>(part->alleleset(position).upper()));
  // Limits with no whole number between them leave the rounded gene.
  if (lowest > highest)
    return value;
  if (value < lowest)
    value = lowest;
  if (value > highest)
    value = highest;
  return value;
}
