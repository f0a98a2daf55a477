#include "GABlendCrossover.h"

#include "MLIO.h"
#include "TruncateToInt.h"
#include "core/GAFileFolder.h"
#include "core/GARandom.h"
#include "genome/GA1DArrayAlleleGenome.h"

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <ostream>
#include <sstream>
#include <string>
#include <system_error>

namespace {

using Part = GA1DArrayAlleleGenome<float>;
using Set = GAAlleleSet<float>;

// One crossover's log file. After every call the file holds that call's
// trace only (and exists, empty, at trace level 0).
//
// The trace of a call is composed in memory and the file is rewritten from
// its start, then cut to the length written. The file stays open until
// closeBlendCrossoverLogs(), which the run calls at its start and end, so a
// call at trace level 0 on an already empty log costs no system call at all:
// reopening and truncating the file twice per mating would cost about as
// much as the host call of the evaluation. A file that cannot be opened
// drops the trace; the next call tries again.
// Whether any crossover log is written: a run without logs writes none.
bool logsWanted = true;

class CrossoverLog {
public:
  explicit CrossoverLog(const char *path) : path_(path) {}

  std::ostream &start() {
    trace_.str(std::string());
    trace_.clear();
    return trace_;
  }

  void finish() {
    if (!logsWanted)
      return;
    const auto written = static_cast<std::uintmax_t>(trace_.tellp());
    if (!file_.is_open() && !openTruncated())
      return;
    if (written > 0) {
      file_.seekp(0);
      file_ << trace_.str();
      file_.flush();
    }
    if (written < length_) {
      std::error_code ignored;
      std::filesystem::resize_file(openedPath_, written, ignored);
    }
    length_ = written;
  }

  // The end of a call that traced nothing, as finish() would end it after
  // an empty trace, without touching the trace stream: at trace level 0
  // every call ends here, twice per mating.
  void finishUntraced() {
    if (!logsWanted)
      return;
    if (!file_.is_open() && !openTruncated())
      return;
    if (length_ > 0) {
      std::error_code ignored;
      std::filesystem::resize_file(openedPath_, 0, ignored);
    }
    length_ = 0;
  }

  // The stream of the call being traced.
  std::ostream &stream() { return trace_; }

  void close() {
    file_.close();
    file_.clear();
    length_ = 0;
  }

private:
  bool openTruncated() {
    file_.clear();
    file_.open(gaFilePath(path_), std::ios::out | std::ios::trunc);
    length_ = 0;
    if (!file_.is_open()) {
      file_.clear();
      return false;
    }
    // The objective may change the current folder during a run: cutting the
    // file by its relative name would then cut a stranger's file.
    std::error_code ignored;
    openedPath_ = std::filesystem::absolute(gaFilePath(path_), ignored);
    return true;
  }

  const char *path_;
  std::filesystem::path openedPath_;
  std::ofstream file_;
  std::uintmax_t length_ = 0;
  std::ostringstream trace_;
};

CrossoverLog &realLog() {
  static CrossoverLog log("MG_GABlendCrossover_Real.log");
  return log;
}
CrossoverLog &intLog() {
  static CrossoverLog log("MG_GABlendCrossover_Int.log");
  return log;
}
CrossoverLog &binLog() {
  static CrossoverLog log("MG_GABlendCrossover_Bin.log");
  return log;
}
CrossoverLog &listLog() {
  static CrossoverLog log("MG_GABlendCrossover_List.log");
  return log;
}

// Writes the call's trace to the file however the call ends. Below trace
// level 1 a call writes nothing to its trace.
class LogSession {
public:
  LogSession(CrossoverLog &log, int trace)
      : log_(log), traced_(trace > 0),
        os_(traced_ ? log.start() : log.stream()) {}
  ~LogSession() {
    if (traced_)
      log_.finish();
    else
      log_.finishUntraced();
  }
  LogSession(const LogSession &) = delete;
  LogSession &operator=(const LogSession &) = delete;
  std::ostream &stream() const { return os_; }

private:
  CrossoverLog &log_;
  bool traced_;
  std::ostream &os_;
};

// The children of a call; with one child it is held as sis.
struct Children {
  Part *sis = nullptr;
  Part *bro = nullptr;

  int count() const {
    if (sis == nullptr)
      return 0;
    return bro == nullptr ? 1 : 2;
  }
  bool two() const { return bro != nullptr; }
};

Part *asPart(GAGenome *g) { return static_cast<Part *>(g); }

Children childrenOf(GAGenome *c1, GAGenome *c2) {
  if (c1 != nullptr && c2 != nullptr)
    return {asPart(c1), asPart(c2)};
  GAGenome *one = c1 != nullptr ? c1 : c2;
  return {one != nullptr ? asPart(one) : nullptr, nullptr};
}

// Everything a gene rule needs to know about the call.
struct Call {
  const Part &mom;
  const Part &dad;
  Children kids;
  int trace;
  std::ostream &os;
};

// Positions present in every genome of the call: the parents should have
// equal lengths and the children theirs, but a shorter genome must not be
// read or written past its end.
unsigned sharedLength(const Call &call) {
  int n = std::min(call.mom.length(), call.dad.length());
  if (call.kids.sis != nullptr)
    n = std::min(n, call.kids.sis->length());
  if (call.kids.bro != nullptr)
    n = std::min(n, call.kids.bro->length());
  return n > 0 ? static_cast<unsigned>(n) : 0u;
}

struct Labels {
  const char *sis;
  const char *bro;
  bool broFirst;
};

void writeChild(std::ostream &os, const char *label, const Part &child) {
  os << label;
  child.write(os);
}

void writeChildren(const Call &call, const Labels &labels) {
  const Children &kids = call.kids;
  if (kids.count() == 0)
    return;
  if (!kids.two()) {
    writeChild(call.os, labels.sis, *kids.sis);
    return;
  }
  if (labels.broFirst) {
    writeChild(call.os, labels.bro, *kids.bro);
    writeChild(call.os, labels.sis, *kids.sis);
    return;
  }
  writeChild(call.os, labels.sis, *kids.sis);
  writeChild(call.os, labels.bro, *kids.bro);
}

// The frame shared by the four crossovers: open the log, start block, gene
// loop (genes(call, n) builds genes 0 .. n - 1), children, end line, close.
template <class StartBlock, class GeneLoop>
int blend(CrossoverLog &log, const Labels &labels, const GAGenome &p1,
          const GAGenome &p2, GAGenome *c1, GAGenome *c2, StartBlock start,
          GeneLoop genes) {
  const int trace = MLIO::PrintTrace();
  LogSession session(log, trace);
  const Call call{static_cast<const Part &>(p1), static_cast<const Part &>(p2),
                  childrenOf(c1, c2), trace, session.stream()};
  if (call.trace > 0)
    start(call);
  if (call.kids.count() > 0)
    genes(call, sharedLength(call));
  if (call.trace > 1)
    writeChildren(call, labels);
  if (call.trace > 0)
    call.os << "\n====  End\n";
  return call.kids.count();
}

int absDifference(int a, int b) { return a > b ? a - b : b - a; }

float distance(float m, float d) { return m > d ? m - d : d - m; }

// Real

const Labels kRealLabels{"\n=  sis->write(Stream_File_MG_Real) ",
                         "\n=  bro->write(Stream_File_MG_Real) ", false};

void realStart(const Call &call, float deploy) {
  call.os << "\n====  Start(GARealBlendCrossover)   with deploy = "
             "MLIO::BCO_Rdep() = "
          << deploy;
  call.os << "\n=  mom.write(Stream_File_MG_Real) ";
  call.mom.write(call.os);
  call.os << "\n=  dad.write(Stream_File_MG_Real) ";
  call.dad.write(call.os);
}

// Where a child's real gene is drawn: the parents' interval widened on each
// side by deploy times their distance, cut to the mother's limits.
struct RealInterval {
  float dist;
  float spread;
  float lo;
  float hi;
};

RealInterval realInterval(float m, float d, float deploy, float lower,
                          float upper) {
  const float dist = distance(m, d);
  const float spread = deploy * dist;
  const float loCandidate = std::min(m, d) - spread;
  const float hiCandidate = std::max(m, d) + spread;
  return {dist, spread, lower < loCandidate ? loCandidate : lower,
          upper <= hiCandidate ? upper : hiCandidate};
}

void realGene(const Call &call, float deploy, unsigned i) {
  const float m = call.mom.gene(i);
  const float d = call.dad.gene(i);
  const Set &set = call.mom.alleleset(i);
  const RealInterval r = realInterval(m, d, deploy, set.lower(), set.upper());
  if (call.trace > 2) {
    call.os << "\n==* n=2 *== i=" << i << "  dist=" << r.dist << "  mom.gene("
            << i << ")=" << m << "  dad.gene(" << i << ")=" << d;
    call.os << "\n=== n=2 === (deploy*dist)=" << r.spread << " === lo=" << r.lo
            << "    hi=" << r.hi;
  }
  call.kids.sis->gene(i, randomFloat(r.lo, r.hi));
  if (call.kids.two())
    call.kids.bro->gene(i, randomFloat(r.lo, r.hi));
}

// A child's genes, written side by side. Like gene(i, value), a write
// that changes a gene clears the child's evaluated flag.
class GeneWriter {
public:
  explicit GeneWriter(Part *child)
      : child_(child), genes_(child ? child->writableData() : nullptr) {}
  GeneWriter(const GeneWriter &) = delete;
  GeneWriter &operator=(const GeneWriter &) = delete;
  ~GeneWriter() {
    if (changed_)
      child_->evaluated(0);
  }
  void set(unsigned i, float value) {
    if (genes_[i] == value)
      return;
    genes_[i] = value;
    changed_ = true;
  }

private:
  Part *child_;
  float *genes_;
  bool changed_ = false;
};

// realGene for genes 0 .. n - 1 of a call that traces no gene, all of them
// within the mother's sets: her limits read side by side and the draws
// taken a block at a time, in realGene's order (sis's before bro's at
// every gene).
void realGenesUntraced(const Call &call, float deploy, unsigned n) {
  const float *mom = call.mom.data();
  const float *dad = call.dad.data();
  const Part::Range *limits = call.mom.ranges();
  const bool two = call.kids.two();
  const unsigned draws = two ? 2 : 1;
  GeneWriter sis(call.kids.sis);
  GeneWriter bro(two ? call.kids.bro : nullptr);
  constexpr unsigned kBlock = 256;
  double units[2 * kBlock];
  for (unsigned first = 0; first < n; first += kBlock) {
    const unsigned count = std::min(kBlock, n - first);
    randomUnits(units, count * draws);
    for (unsigned k = 0; k < count; ++k) {
      const unsigned i = first + k;
      const RealInterval r = realInterval(mom[i], dad[i], deploy,
                                          limits[i].lower, limits[i].upper);
      sis.set(i, floatBetween(r.lo, r.hi, units[draws * k]));
      if (two)
        bro.set(i, floatBetween(r.lo, r.hi, units[draws * k + 1]));
    }
  }
}

void realGenes(const Call &call, float deploy, unsigned n) {
  if (call.trace <= 2 && n <= call.mom.alleleSetCount()) {
    realGenesUntraced(call, deploy, n);
    return;
  }
  for (unsigned i = 0; i < n; ++i)
    realGene(call, deploy, i);
}

// Int

const Labels kIntLabels{"\n=  sis->write(Stream_File_MG_Int) ",
                        "\n=  bro->write(Stream_File_MG_Int) ", false};

void intParentBlock(const Call &call, const char *who, const Part &parent) {
  const Set &set = parent.alleleset(0);
  call.os << "\n=  " << who << ".write(Stream_File_MG_Int) ";
  parent.write(call.os);
  call.os << "\n==== " << who << ".alleleset(0).size()=" << set.size() << "  "
          << who << ".alleleset(0).lower()=" << set.lower() << "  " << who
          << ".alleleset(0).upper()=" << set.upper();
}

void intStart(const Call &call) {
  call.os << "\n====  Start(GAIntBlendCrossover)";
  intParentBlock(call, "mom", call.mom);
  intParentBlock(call, "dad", call.dad);
}

void intGene(const Call &call, float deploy, unsigned i) {
  const float m = call.mom.gene(i);
  const float d = call.dad.gene(i);
  const float dist = distance(m, d);
  const float depDist = dist + deploy;
  if (call.trace > 1)
    call.os << "\n==* n=2 *== i=" << i << "  dist=" << dist
            << "  dep_dist=" << depDist << "  mom.gene(" << i << ")=" << m
            << "  dad.gene(" << i << ")=" << d;
  const Set &set = call.mom.alleleset(i);
  const int lo = std::max(truncateToInt(std::min(m, d) + 0.5 - depDist),
                          truncateToInt(set.lower() + 0.5));
  const int hi = std::min(truncateToInt(std::max(m, d) + 0.5 + depDist),
                          truncateToInt(set.upper() + 0.5));
  if (call.trace > 1)
    call.os << (call.kids.two() ? "\n=== n=2 === (dep_dist)="
                                : "\n=== n=2 === dep_dist=")
            << depDist << " === lo=" << lo << "    hi=" << hi;
  call.kids.sis->gene(i, static_cast<float>(randomInt(lo, hi)));
  if (call.kids.two())
    call.kids.bro->gene(i, static_cast<float>(randomInt(lo, hi)));
}

// Bin

const Labels kBinLabels{"\n=  sis->write(Stream_File_MG_Bin) ",
                        "\n=  bro->write(Stream_File_MG_Bin) ", false};

void binParentBlock(const Call &call, const char *who, const Part &parent) {
  const Set &set = parent.alleleset(0);
  call.os << "\n=  " << who << ".write(Stream_File_MG_Bin) ";
  parent.write(call.os);
  // The label names set 1 while the figures are those of set 0: the label is
  // fixed text of the log format.
  call.os << "\n==== " << who << ".alleleset(" << 1 << ").size()=" << set.size()
          << "  " << who << ".alleleset(0).lower()=" << set.lower() << "  "
          << who << ".alleleset(0).upper()=" << set.upper();
}

void binStart(const Call &call, float fmut) {
  call.os << "\n====  Start(GABinBlendCrossover)   with fmut = "
             "MLIO::BCO_Bmut() = "
          << fmut;
  binParentBlock(call, "mom", call.mom);
  binParentBlock(call, "dad", call.dad);
}

// The parents' common bit, flipped when the draw falls at or below fmut.
int inheritedBit(int bit, float draw, float fmut) {
  const bool flip = draw <= fmut;
  if (bit == 0)
    return flip ? 1 : 0;
  return flip ? 0 : 1;
}

void binGene(const Call &call, float fmut, unsigned i) {
  const bool two = call.kids.two();
  const char *head = two ? "\n==* n=2 *== i=" : "\n==* n=1 *== i=";
  const int im = truncateToInt(call.mom.gene(i) + 0.5);
  const int id = truncateToInt(call.dad.gene(i) + 0.5);
  if (call.trace > 1)
    call.os << head << i << "  imomgene=" << im << "  idadgene=" << id;
  if (im != id) {
    call.kids.sis->gene(i, static_cast<float>(randomInt(0, 1)));
    if (two)
      call.kids.bro->gene(i, static_cast<float>(randomInt(0, 1)));
    return;
  }
  const float fsis = randomFloat(0.0f, 1.0f);
  const int isis = inheritedBit(im, fsis, fmut);
  call.kids.sis->gene(i, static_cast<float>(isis));
  if (!two) {
    if (call.trace > 1)
      call.os << head << i << "  isis=" << isis << "  fsis=" << fsis
              << "  fmut=" << fmut;
    return;
  }
  const float fbro = randomFloat(0.0f, 1.0f);
  const int ibro = inheritedBit(im, fbro, fmut);
  call.kids.bro->gene(i, static_cast<float>(ibro));
  if (call.trace > 1)
    call.os << head << i << "  isis=" << isis << "  ibro=" << ibro
            << "  fsis=" << fsis << "  fbro=" << fbro << "  fmut=" << fmut;
}

// List

const Labels kListLabels{"\n=  sis->write(Stream_File_MG_List) ",
                         "\n=  bro->write(Stream_File_MG_List) ", true};

void listStart(const Call &call) {
  call.os << "\n====  Start(GAListBlendCrossover)";
  call.os << "\n=  mom.write(Stream_File_MG_List) ";
  call.mom.write(call.os);
  call.os << "\n=  dad.write(Stream_File_MG_List) ";
  call.dad.write(call.os);
}

// Positions of the parents' genes in their lists. A gene that is not found
// keeps the position found for the previous gene; before any, position 0.
struct ListPositions {
  int mom = 0;
  int dad = 0;
};

// The value is asked of the set again, as the comparison did: for sets that
// cannot be indexed each ask is reported, and the reports must match.
void listFoundLine(const Call &call, int j, const char *who, unsigned i,
                   const Set &set) {
  if (call.trace <= 1)
    return;
  call.os << (call.kids.two() ? "\n==* n=2 *== j=" : "\n==* n=1 *== j=") << j
          << "  " << who << ".alleleset(" << i << ").size()=" << set.size()
          << "  " << who
          << ".alleleset(i).allele(j)=" << set.allele(static_cast<unsigned>(j));
}

// Searches both lists in one pass, the mother first in every round; the
// search ends once two matches have been counted.
void findPositions(const Call &call, unsigned i, ListPositions &at) {
  const Set &momSet = call.mom.alleleset(i);
  const Set &dadSet = call.dad.alleleset(i);
  const float m = call.mom.gene(i);
  const float d = call.dad.gene(i);
  const int size = static_cast<int>(momSet.size());
  int found = 0;
  for (int j = 0; j < size; ++j) {
    const float momValue = momSet.allele(static_cast<unsigned>(j));
    if (momValue == m) {
      listFoundLine(call, j, "mom", i, momSet);
      at.mom = j;
      if (++found == 2)
        return;
    }
    const float dadValue = dadSet.allele(static_cast<unsigned>(j));
    if (dadValue == d) {
      listFoundLine(call, j, "dad", i, dadSet);
      at.dad = j;
      if (++found == 2)
        return;
    }
  }
}

void listGene(const Call &call, unsigned i, ListPositions &at) {
  findPositions(call, i, at);
  const Set &momSet = call.mom.alleleset(i);
  const int last = static_cast<int>(momSet.size()) - 1;
  int dist = absDifference(at.dad, at.mom);
  if (dist > 1)
    dist /= 2;
  const int nearer = std::min(at.dad, at.mom);
  const int lo = std::max(nearer - dist, 0);
  const int hi = std::min(nearer + dist, last);
  if (call.trace > 1)
    call.os << (call.kids.two() ? "\n==* n=2 *==  len=" : "\n==* n=1 *==  len=")
            << call.mom.length() << ",dadindx=" << at.dad
            << ",momindx=" << at.mom << ",dist=" << dist << ",lo=" << lo
            << ",hi=" << hi;
  call.kids.sis->gene(i,
                      momSet.allele(static_cast<unsigned>(randomInt(lo, hi))));
  if (call.kids.two())
    call.kids.bro->gene(
        i, momSet.allele(static_cast<unsigned>(randomInt(lo, hi))));
}

} // namespace

int GARealBlendCrossover(const GAGenome &mom, const GAGenome &dad,
                         GAGenome *sis, GAGenome *bro) {
  const float deploy = MLIO::BCO_Rdep();
  return blend(
      realLog(), kRealLabels, mom, dad, sis, bro,
      [deploy](const Call &call) { realStart(call, deploy); },
      [deploy](const Call &call, unsigned n) { realGenes(call, deploy, n); });
}

int GAIntBlendCrossover(const GAGenome &mom, const GAGenome &dad, GAGenome *sis,
                        GAGenome *bro) {
  const float deploy = MLIO::BCO_Idep();
  return blend(intLog(), kIntLabels, mom, dad, sis, bro, intStart,
               [deploy](const Call &call, unsigned n) {
                 for (unsigned i = 0; i < n; ++i)
                   intGene(call, deploy, i);
               });
}

int GABinBlendCrossover(const GAGenome &mom, const GAGenome &dad, GAGenome *sis,
                        GAGenome *bro) {
  const float fmut = MLIO::BCO_Bmut();
  return blend(
      binLog(), kBinLabels, mom, dad, sis, bro,
      [fmut](const Call &call) { binStart(call, fmut); },
      [fmut](const Call &call, unsigned n) {
        for (unsigned i = 0; i < n; ++i)
          binGene(call, fmut, i);
      });
}

int GAListBlendCrossover(const GAGenome &mom, const GAGenome &dad,
                         GAGenome *sis, GAGenome *bro) {
  ListPositions at;
  return blend(listLog(), kListLabels, mom, dad, sis, bro, listStart,
               [&at](const Call &call, unsigned n) {
                 for (unsigned i = 0; i < n; ++i)
                   listGene(call, i, at);
               });
}

void writeBlendCrossoverLogs(bool on) { logsWanted = on; }

void closeBlendCrossoverLogs() {
  realLog().close();
  intLog().close();
  binLog().close();
  listLog().close();
}
