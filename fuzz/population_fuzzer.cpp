// Feeds arbitrary bytes to the population reader, once with an allele array
// genome of float genes as template and once with a mixed genome. The first
// byte chooses the template's shape; the rest is the population text.
// Besides the sanitizers, the target checks what must hold for any input:
// reading ends, each individual takes at least one byte of the input, both
// views hold the same individuals, and what the array population writes
// reads back as the same number of individuals with the same text.
#include "core/GAError.h"
#include "genome/GA1DArrayAlleleGenome.h"
#include "genome/GAAlleleSetArray.h"
#include "population/GAPopulation.h"

#include "FuzzSupport.h"
#include "GenomeTemplates.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <ostream>
#include <sstream>
#include <string>
#include <vector>

namespace {

using fuzz::boundedSets;
using fuzz::discreteSets;
using fuzz::mixedTemplate;
using fuzz::require;

using AlleleGenome = GA1DArrayAlleleGenome<float>;

// Array templates of 0 to 3 genes, built once.
const AlleleGenome &arrayTemplate(unsigned genes) {
  static const std::vector<std::unique_ptr<AlleleGenome>> templates = [] {
    std::vector<std::unique_ptr<AlleleGenome>> all;
    for (unsigned n = 0; n < 4; ++n)
      all.push_back(std::make_unique<AlleleGenome>(boundedSets(n)));
    return all;
  }();
  return *templates[genes % templates.size()];
}

void requireConsistentViews(const GAPopulation &pop) {
  std::vector<const GAGenome *> raw, scaled;
  for (unsigned i = 0; i < pop.size(); ++i) {
    raw.push_back(&pop.individual(i, rawScores));
    scaled.push_back(&pop.individual(i, scaledScores));
    require(pop.rawPosition(raw.back()) == static_cast<int>(i));
  }
  std::sort(raw.begin(), raw.end());
  std::sort(scaled.begin(), scaled.end());
  require(raw == scaled);
  require(std::adjacent_find(raw.begin(), raw.end()) == raw.end());
}

std::unique_ptr<GAPopulation> readPopulation(const std::string &text,
                                             const GAGenome &genome) {
  auto pop = std::make_unique<GAPopulation>();
  std::istringstream in(text);
  pop->read(in, genome);
  require(pop->size() <= text.size());
  requireConsistentViews(*pop);
  return pop;
}

std::string textOf(const GAPopulation &pop) {
  std::ostringstream out;
  require(pop.write(out) == 0);
  return out.str();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data,
                                      std::size_t size) {
  fuzz::discardReports();
  if (size == 0)
    return 0;

  const unsigned shape = data[0];
  const std::string text(reinterpret_cast<const char *>(data) + 1, size - 1);

  const AlleleGenome &array = arrayTemplate(shape);
  const auto pop = readPopulation(text, array);
  const std::string written = textOf(*pop);
  const auto back = readPopulation(written, array);
  require(back->size() == pop->size());
  require(textOf(*back) == written);

  readPopulation(text, mixedTemplate(shape >> 2));
  return 0;
}
