/*
 * Writes the run's reports and reads back its final population. PrintPopulation lists each member
 * in raw order with its score, an evaluation-data entry and its genes. PrintBestGenome rebuilds
 * one genome's complete design vector from inXopt's option codes, inXval's fixed values and the
 * genome's real and integer parts. ReadFinalPopulation builds the same vector for every member,
 * best first, into a FinalPopulation, which WriteFinalPopulation prints at full precision. Genes
 * are taken in order, with separate counters for real and integer parts, each advancing at every
 * searched variable of its kind.
 */
#include "MLGAMain.h"

#include "DesignValues.h"
#include "FieldEntry.h"
#include "MLEvalData.h"
#include "MixedGenome.h"
#include "ModulePrint.h"
#include "TruncateToInt.h"
#include "VariableCode.h"
#include "algorithm/GABaseGA.h"
#include "core/GANumberText.h"
#include "core/GAStatistics.h"
#include "population/GAPopulation.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstddef>
#include <ostream>
#include <vector>

namespace {

using Part = GA1DArrayAlleleGenome<float>;

// The design vector of the best-genome report. It lives while the module is
// loaded and only grows, so that a report allocates nothing once it is large
// enough, and an entry it cannot fill keeps what the last report put there.
std::vector<double> &bestGenomeVector() {
  static std::vector<double> x;
  return x;
}

// The number of indices 0, 1, ... below size, compared as doubles.
int indicesBelow(double size) {
  // NaN fails > 0 and counts no indices, as do 0 and negatives; 3.0 gives 3, and 3.2 gives 4,
  // covering indices 0 to 3.
  if (!(size > 0.0))
    return 0;
  if (size >= static_cast<double>(INT_MAX))
    return INT_MAX;
  return static_cast<int>(std::ceil(size));
}

double evalValue(const GAGenome &g, int DvarSize, int offset) {
  const auto *data = dynamic_cast<const MLEvalData *>(g.evalData());
  // Returns 0 when the genome carries no MLEvalData or when DvarSize + offset would overflow int.
  if (!data || DvarSize > INT_MAX - offset)
    return 0.0;
  return data->GetGenomeValue(DvarSize + offset);
}

void writeRealGenes(std::ostream &os, const MixedGenome *genome) {
  const Part *part = genome ? genome->real_genome() : nullptr;
  if (!part)
    return;
  for (int i = 0; i < part->length(); ++i)
    os << "  \t" << plainNumber(realDesignValue(genome, i));
}

// As the objective receives them, so that each line shows a design that was
// scored.
void writeIntegerGenes(std::ostream &os, const MixedGenome *genome) {
  const Part *part = genome ? genome->int_genome() : nullptr;
  if (!part)
    return;
  for (int i = 0; i < part->length(); ++i)
    os << "  \t" << plainNumber(integerDesignValue(genome, i));
}

} // namespace

void MLGAMain::PrintPopulation(std::ostream &os, GABaseGA &ga, int DvarSize) {
  GAPopulation &pop = ga.population();
  const unsigned size = pop.size();
  os << " Generation = " << ga.generation() << "\t"
     << "next line : chrom.score, then chrom.real_genome() & "
        "chrom.int_genome()[count](j=1,"
     << size << ")\n";
  // A failed stream (a log that is off) writes nothing, so every gene of
  // every member would be formatted for nothing.
  for (unsigned i = 0; i < size && os; ++i) {
    // individual(i, ...) takes the member at position i, unlike best(m, ...), which
    // ReadFinalPopulation uses to get rank order.
    GAGenome &g = pop.individual(i, rawScores);
    const auto *mixed = dynamic_cast<const MixedGenome *>(&g);
    // Members are numbered from 1. HR_of_OF is entry DvarSize + 5 of the evaluation data;
    // GenerationLoop sets that entry to the population average for the best genome.
    os << " Ind=" << i + 1 << "\tOF=" << plainNumber(g.score())
       << "    \tHR_of_OF=" << plainNumber(evalValue(g, DvarSize, 5))
       << "    \t   with variables : ";
    os << "\n*real=";
    writeRealGenes(os, mixed);
    os << "\n* int=";
    writeIntegerGenes(os, mixed);
    os << "\n";
  }
  os << " Current Objective function in current population = "
     << plainNumber(ga.statistics().current(GAStatistics::Maximum)) << "\n";
  os << " Average Objective function in current population = "
     << plainNumber(pop.ave()) << "\n";
  os << " Best    Objective function in current population = "
     << plainNumber(size > 0 ? pop.best(0, rawScores).score() : 0.0f) << "\n\n";
}

void MLGAMain::PrintBestGenome(std::ostream &os, GAGenome &genome,
                               MLInterface &userData) {
  const double size = userData.ReadDouble("inXsize");
  int optRows = 0;
  int optColumns = 0;
  const double *inXopt = userData.ReadArray("inXopt", optRows, optColumns);
  int valRows = 0;
  int valColumns = 0;
  const double *inXval = userData.ReadArray("inXval", valRows, valColumns);
  // inXopt and inXval are counted separately, so their lengths may differ from each other and from
  // inXsize; each read passes its own count to fieldEntry.
  const int optCount = optRows * optColumns;
  const int valCount = valRows * valColumns;

  // A fractional inXsize counts one index more than its truncation; the
  // vector covers every index the report visits.
  const int count = indicesBelow(size);
  std::vector<double> &x = bestGenomeVector();
  if (x.size() < static_cast<std::size_t>(count))
    x.resize(static_cast<std::size_t>(count), 0.0);

  // The message shows inXsize truncated, while the loop covers indicesBelow: for 3.5 it names x[3]
  // and visits indices 0 to 3.
  if (MLIO::PrintTrace() > 0)
    modulePrintf(" Print complete genome x[1] to x[%d]\n", truncateToInt(size));

  const auto *mixed = dynamic_cast<const MixedGenome *>(&genome);
  int j = 0;
  int k = 0;
  // For example, codes for searched real, fixed, searched integer and searched real give real gene
  // 0, inXval[1], integer gene 0 and real gene 1.
  for (int i = 0; i < count; ++i) {
    const double option = fieldEntry(inXopt, optCount, i);
    double &value = x[static_cast<std::size_t>(i)];
    switch (variableKind(option)) {
    case VariableKind::fixedInteger:
    case VariableKind::fixedReal:
      value = fieldEntry(inXval, valCount, i);
      break;
    case VariableKind::searchedReal:
      value = realDesignValue(mixed, j++);
      break;
    case VariableKind::searchedInteger:
      value = integerDesignValue(mixed, k++);
      break;
    case VariableKind::unknown:
      modulePrintf("Wrong value for Xopt (should be 0.0, 0.1, 0.9 or "
                   "1.0)\tinXopt[%d]=%lf\n\n\n ***STOP ! ***\n\n",
                   i, option);
      break;
    }
    if (MLIO::PrintTrace() > 0) {
      modulePrintf(" %2i=%8.5f", i, value);
      if ((i + 1) % 10 == 0)
        modulePrintf("\n");
    }
  }

  // Stops at the first failed write, as PrintPopulation does, so a log that is off formats
  // nothing.
  for (int i = 0; i < count && os; ++i)
    os << "GENOME :x[" << i
       << "]=" << plainNumber(x[static_cast<std::size_t>(i)]) << "\n";
  os << " The Objective function for this one best genome  = "
     << plainNumber(genome.score()) << "\n";
}

namespace {

// A number as Octave and MATLAB read it back with %f.
void writeReadable(std::ostream &os, double value) {
  // NaN and infinities are written by name; every other value goes through the stream.
  if (std::isnan(value)) {
    os << "NaN";
    return;
  }
  if (std::isinf(value)) {
    os << (value > 0 ? "Inf" : "-Inf");
    return;
  }
  os << value;
}

} // namespace

FinalPopulation MLGAMain::ReadFinalPopulation(GABaseGA &ga, int DvarSize,
                                              MLInterface &userData) {
  // A negative or missing inXsize is clamped to 0, which gives members with no design columns but
  // still a score and a violation.
  const int N = std::max(truncateToInt(userData.ReadDouble("inXsize")), 0);
  int rows = 0;
  int columns = 0;
  const double *inXopt = userData.ReadArray("inXopt", rows, columns);
  const int optCount = fieldLength(rows, columns);
  const double *inXval = userData.ReadArray("inXval", rows, columns);
  const int valCount = fieldLength(rows, columns);
  GAPopulation &pop = ga.population();
  FinalPopulation out(pop.size(), static_cast<std::size_t>(N));
  out.scores.reserve(out.members());
  out.violations.reserve(out.members());
  for (unsigned m = 0; m < pop.size(); ++m) {
    // best(m, rawScores) takes members in rank order, so row m of the output is the m-th best.
    GAGenome &g = pop.best(m, rawScores);
    const auto *mixed = dynamic_cast<const MixedGenome *>(&g);
    int j = 0;
    int i = 0;
    for (int k = 0; k < N; ++k) {
      // The fixed value is the default, so fixed and unknown codes keep inXval's entry, while
      // searched codes overwrite it with the next gene.
      double value = fieldEntry(inXval, valCount, k);
      switch (variableKind(fieldEntry(inXopt, optCount, k))) {
      case VariableKind::searchedReal:
        value = realDesignValue(mixed, j++);
        break;
      case VariableKind::searchedInteger:
        value = integerDesignValue(mixed, i++);
        break;
      case VariableKind::fixedInteger:
      case VariableKind::fixedReal:
      case VariableKind::unknown:
        break;
      }
      out.design(m, static_cast<std::size_t>(k), value);
    }
    // Entry DvarSize + 4 is the 4th side result, since side results start at DvarSize + 1.
    out.scores.push_back(evalValue(g, DvarSize, 4));
    out.violations.push_back(g.violation());
  }
  return out;
}

void MLGAMain::WriteFinalPopulation(std::ostream &os, GABaseGA &ga,
                                    int DvarSize, MLInterface &userData,
                                    bool withViolation) {
  const FinalPopulation population =
      ReadFinalPopulation(ga, DvarSize, userData);
  // 17 significant digits let any double be read back exactly; the stream's previous precision is
  // restored after the last line.
  const auto precision = os.precision(17);
  const std::size_t n = population.variables();
  for (std::size_t m = 0; m < population.members(); ++m) {
    for (std::size_t k = 0; k < n; ++k) {
      writeReadable(os, population.design(m, k));
      os << "\t";
    }
    writeReadable(os, population.scores[m]);
    // Calculate asks for this column when the run has active constraints.
    if (withViolation) {
      os << "\t";
      writeReadable(os, population.violations[m]);
    }
    os << "\n";
  }
  os.precision(precision);
}
