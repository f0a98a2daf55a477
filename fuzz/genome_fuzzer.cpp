// Feeds arbitrary bytes to the genome readers: an array genome of float
// genes, allele array genomes over bounded and over discretized sets, and a
// mixed genome. The first byte chooses the shapes (bits 0-1: 0 to 3 genes of
// the array genomes; bits 2-5: 0 to 2 real and 0 to 2 integer genes of the
// mixed genome); the rest is the genome text, read by each genome in turn.
// Besides the sanitizers, the target checks what must hold for any input:
// reading ends, the result agrees with the stream's state, the genome keeps
// its length and resize limits, and a genome read without failure writes a
// text that reads back as the same genome.
#include "core/GAError.h"
#include "genome/GA1DArrayAlleleGenome.h"
#include "genome/GA1DArrayGenome.h"
#include "genome/GAAlleleSetArray.h"

#include "FuzzSupport.h"
#include "GenomeTemplates.h"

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

using ArrayGenome = GA1DArrayGenome<float>;
using AlleleGenome = GA1DArrayAlleleGenome<float>;

std::string textOf(const GAGenome &genome) {
  std::ostringstream out;
  require(genome.write(out) == 0);
  return out.str();
}

void requireResultMatchesStream(int result, const std::istream &in) {
  require(result == 0 || result == 1);
  if (result == 1)
    require(in.fail());
}

// Reads text into a fresh clone of the template genome, which must keep its
// shape; answers the clone when the read succeeded, else null.
std::unique_ptr<ArrayGenome> readArray(const ArrayGenome &templ,
                                       const std::string &text) {
  std::unique_ptr<ArrayGenome> genome(
      static_cast<ArrayGenome *>(templ.clone(0)));
  std::istringstream in(text);
  const int result = genome->read(in);
  requireResultMatchesStream(result, in);
  require(genome->length() == templ.length());
  require(genome->resizeBehaviour() == templ.resizeBehaviour());
  if (result != 0)
    return nullptr;
  return genome;
}

void fuzzArray(const ArrayGenome &templ, const std::string &text) {
  const auto genome = readArray(templ, text);
  if (genome == nullptr)
    return;
  const std::string written = textOf(*genome);
  const auto back = readArray(templ, written);
  require(back != nullptr);
  require(textOf(*back) == written);
}

// The mixed genome writes labels around its numbers and a stream token that
// its reader does not take: the readable text is the numbers alone.
std::string numbersOf(const std::string &written) {
  std::string text = written.substr(written.find('\n') + 1);
  for (const char *label : {"*_greal = ", "*_gint = ", "_score = "}) {
    const std::size_t at = text.find(label);
    require(at != std::string::npos);
    text.erase(at, std::string(label).size());
  }
  return text;
}

std::unique_ptr<MixedGenome> readMixed(const MixedGenome &templ,
                                       const std::string &text) {
  std::unique_ptr<MixedGenome> genome(
      static_cast<MixedGenome *>(templ.clone(0)));
  std::istringstream in(text);
  const int result = genome->read(in);
  requireResultMatchesStream(result, in);
  require(result == (in.fail() ? 1 : 0));
  require(genome->real_genome()->length() == templ.real_genome()->length());
  require(genome->int_genome()->length() == templ.int_genome()->length());
  if (result != 0)
    return nullptr;
  return genome;
}

void fuzzMixed(const MixedGenome &templ, const std::string &text) {
  const auto genome = readMixed(templ, text);
  if (genome == nullptr)
    return;
  const std::string written = numbersOf(textOf(*genome));
  const auto back = readMixed(templ, written);
  require(back != nullptr);
  require(numbersOf(textOf(*back)) == written);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data,
                                      std::size_t size) {
  fuzz::discardReports();
  if (size == 0)
    return 0;

  const unsigned shape = data[0];
  const unsigned genes = shape % 4;
  const std::string text(reinterpret_cast<const char *>(data) + 1, size - 1);

  fuzzArray(ArrayGenome(genes), text);
  fuzzArray(AlleleGenome(boundedSets(genes)), text);
  fuzzArray(AlleleGenome(discreteSets(genes)), text);
  fuzzMixed(mixedTemplate(shape >> 2), text);
  return 0;
}
