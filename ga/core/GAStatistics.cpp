/*
 * Gathers the figures of a population over a GA run. reset takes the starting figures and fills
 * the store of best individuals; update advances the generation, folds new extremes and running
 * means into the totals and adds the best score to a circular convergence history. Figures become
 * Records only while a flush frequency is set, and flushScores writes them to the score file and
 * clears them; a record of generation 0 starts the file anew. The best individuals live in store_,
 * an owned GAPopulation whose members are overwritten by copy, after which its caches are
 * invalidated. reset must come before update.
 */
#include "core/GAStatistics.h"

#include "core/GAError.h"
#include "core/GAFileFolder.h"
#include "population/GAScoreRanking.h"

#include <algorithm>
#include <cmath>
#include <fstream>
#include <iostream>

namespace {

const char kClassName[] = "GAStatistics";

// Where the score file cannot be opened, a probe shows whether any file can
// be created in the current directory at all.
const char kProbeFilename[] = "t.tmp\n";

// Everything the store caches about its individuals once one of them has
// been overwritten behind its back.
constexpr unsigned kStoreChanged =
    GAPopulation::cacheRawSorted | GAPopulation::cacheScaledSorted |
    GAPopulation::cacheScaled | GAPopulation::cacheStatistics |
    GAPopulation::cacheDiversity | GAPopulation::cacheSelectionReady;

// The score of the population's best member by the ranking, found by one
// pass so that the raw view keeps its order. Among equals the last one
// counts, as the maximum and minimum take the last of equal scores; a NaN
// counts only when every member ranks last.
float bestScoreOf(GAPopulation &pop) {
  // An empty population gives 0.
  const unsigned n = pop.size();
  if (n == 0)
    return 0.0f;
  const GAScoreOrder order = pop.order();
  GAStanding best = standingOf(pop.individual(0));
  for (unsigned i = 1; i < n; ++i) {
    const GAStanding s = standingOf(pop.individual(i));
    if (atLeastAsGood(s, best, order))
      best = s;
  }
  return best.score;
}

// The running mean of a figure over generations 1 to g.
float runningMean(float value, float mean, unsigned g) {
  // With g = 3, mean 4 and value 7 the result is (7 + 2 * 4) / 3 = 5; with g = 1 it is the value
  // itself, whatever the mean.
  return (value + static_cast<float>(g - 1) * mean) / static_cast<float>(g);
}

} // namespace

GAStatistics::GAStatistics() = default;

// The members start from their defaults, and copy then overwrites every one of them.
GAStatistics::GAStatistics(const GAStatistics &orig) { copy(orig); }

GAStatistics &GAStatistics::operator=(const GAStatistics &orig) {
  copy(orig);
  return *this;
}

GAStatistics::~GAStatistics() = default;

void GAStatistics::copy(const GAStatistics &orig) {
  if (&orig == this)
    return;
  selections = orig.selections;
  crossovers = orig.crossovers;
  mutations = orig.mutations;
  replacements = orig.replacements;
  genomeEvaluations_ = orig.genomeEvaluations_;
  populationEvaluations_ = orig.populationEvaluations_;
  generation_ = orig.generation_;
  scoreFrequency_ = orig.scoreFrequency_;
  recordDiversity_ = orig.recordDiversity_;
  maxEver_ = orig.maxEver_;
  minEver_ = orig.minEver_;
  online_ = orig.online_;
  offlineMax_ = orig.offlineMax_;
  offlineMin_ = orig.offlineMin_;
  initial_ = orig.initial_;
  current_ = orig.current_;
  convergenceCount_ = orig.convergenceCount_;
  history_ = orig.history_;
  flushFrequency_ = orig.flushFrequency_;
  records_ = orig.records_;
  scoreFilename_ = orig.scoreFilename_;
  selectScores_ = orig.selectScores_;
  // Each copy gets its own store from clone(), or none when the original has none.
  store_.reset(orig.store_ ? orig.store_->clone() : nullptr);
}

// Takes one kind at a time; a combined mask or any other value gives 0.
float GAStatistics::figureOf(const Figures &f, int kind) {
  switch (kind) {
  case Mean:
    return f.mean;
  case Maximum:
    return f.maximum;
  case Minimum:
    return f.minimum;
  case Deviation:
    return f.deviation;
  case Diversity:
    return f.diversity;
  default:
    return 0.0f;
  }
}

GAStatistics::Figures GAStatistics::figuresOf(GAPopulation &pop) const {
  Figures f;
  f.mean = pop.ave();
  f.maximum = pop.max();
  f.minimum = pop.min();
  f.deviation = pop.deviation();
  // Diversity costs a comparison per pair, so it is computed only on demand.
  f.diversity = recordDiversity_ == 1 ? pop.diversity() : -1.0f;
  return f;
}

void GAStatistics::recordScores(GAPopulation &pop) {
  // current_ is refreshed on every call, even when no record is kept.
  current_ = figuresOf(pop);
  // With flush frequency 0 no records are kept, so nothing reaches the score file.
  if (flushFrequency_ == 0)
    return;
  records_.push_back(Record{static_cast<int>(generation_), current_});
}

void GAStatistics::reset(GAPopulation &pop) {
  generation_ = 0;
  selections = crossovers = mutations = replacements = 0;
  genomeEvaluations_ = populationEvaluations_ = 0;
  records_.clear();

  // The generation-0 record comes first and, with flushing on, is written at once; because its
  // generation is 0, the score file is truncated.
  recordScores(pop);
  if (flushFrequency_ != 0)
    flushScores();

  // Slot 0 takes the first best score, matching convergenceCount_ 0 modulo the window.
  std::fill(history_.begin(), history_.end(), 0.0f);
  convergenceCount_ = 0;
  history_[0] = bestScoreOf(pop);

  // fill is true, so the population's top ranks are copied over the whole store.
  updateBestIndividual(pop, true);

  // At generation 1 runningMean gives these start values weight 0, so online_ and the offline
  // means cover generations 1 to g only.
  initial_ = current_ = figuresOf(pop);
  maxEver_ = initial_.maximum;
  minEver_ = initial_.minimum;
  online_ = initial_.mean;
  offlineMax_ = initial_.maximum;
  offlineMin_ = initial_.minimum;

  // Population evaluations come from the population's own count, while genome evaluations add up
  // each current member's nevals() on top of the 0 set above.
  populationEvaluations_ = pop.evaluationCount();
  for (unsigned i = 0; i < pop.size(); ++i)
    genomeEvaluations_ += pop.individual(i).nevals();
}

void GAStatistics::update(GAPopulation &pop) {
  // The counter moves first, so records made by update start at generation 1.
  const unsigned g = ++generation_;
  // With score frequency 10, records are made at generations 10, 20 and so on.
  if (scoreFrequency_ != 0 && g % scoreFrequency_ == 0)
    recordScores(pop);
  // With score frequency 1 and flush frequency 5, the scores are written every fifth generation.
  if (flushFrequency_ != 0 && records_.size() >= flushFrequency_)
    flushScores();

  const float maximum = pop.max();
  const float minimum = pop.min();
  // The extremes are taken by value, whatever the score order of the population.
  maxEver_ = std::max(maxEver_, maximum);
  minEver_ = std::min(minEver_, minimum);
  online_ = runningMean(pop.ave(), online_, g);
  offlineMax_ = runningMean(maximum, offlineMax_, g);
  offlineMin_ = runningMean(minimum, offlineMin_, g);

  setConvergence(bestScoreOf(pop));
  updateBestIndividual(pop, false);
  populationEvaluations_ = pop.evaluationCount();
}

void GAStatistics::setConvergence(float best) {
  // The count moves first, so the newest entry sits at convergenceCount_ modulo the window.
  ++convergenceCount_;
  history_[convergenceCount_ % history_.size()] = best;
}

float GAStatistics::convergence() const {
  const std::size_t window = history_.size();
  // With a window of 20 the result stays 0 until the count reaches 19, that is, until every slot
  // has been filled.
  if (convergenceCount_ + 1 < window)
    return 0.0f;
  const std::size_t newest = convergenceCount_ % window;
  // Guards the division below against a newest best score of 0.
  if (history_[newest] == 0.0f)
    return 0.0f;
  const std::size_t oldest = (newest + 1) % window;
  // With window 3 and bests 4, 5, 8 the count is 2, newest is slot 2 and oldest slot 0, giving 4 /
  // 8 = 0.5.
  return history_[oldest] / history_[newest];
}

unsigned GAStatistics::generationsToConvergence(unsigned n) {
  // A window of 0 is taken as 1.
  const unsigned window = n == 0 ? 1 : n;
  const auto old = static_cast<unsigned>(history_.size());
  // Entries stay at their count modulo the window, so that convergence()
  // finds the newest and the oldest where it looks for them.
  unsigned kept = std::min(window, old);
  // Fewer entries exist than the window while the count is small: with count 2, old window 20 and
  // new window 5, kept drops from 5 to 3 and counts 2, 1 and 0 are carried over.
  if (convergenceCount_ < kept - 1)
    kept = convergenceCount_ + 1;
  std::vector<float> resized(window, 0.0f);
  for (unsigned k = 0; k < kept; ++k) {
    // k never exceeds convergenceCount_, so at cannot wrap around.
    const unsigned at = convergenceCount_ - k;
    resized[at % window] = history_[at % old];
  }
  history_.swap(resized);
  return window;
}

unsigned GAStatistics::flushFrequency(unsigned n) {
  // Turning flushing off, or setting it below the number of records held, writes the held records
  // first.
  if (n == 0 || records_.size() > n)
    flushScores();
  flushFrequency_ = n;
  return n;
}

const char *GAStatistics::scoreFilename(const char *name) {
  // A null name becomes the empty name, with which writeScores writes nothing.
  scoreFilename_ = name != nullptr ? name : "";
  return scoreFilename();
}

unsigned GAStatistics::numberOfBest(const GAGenome &prototype, unsigned n) {
  // 0 drops the store and with it every kept individual.
  if (n == 0) {
    store_.reset();
    return 0;
  }
  // An existing store is resized by its size(n) call, and the prototype is not used.
  if (store_)
    return store_->size(n);
  store_ = std::make_unique<GAPopulation>(prototype, n);
  return store_->size();
}

GAGenome &GAStatistics::bestIndividual(unsigned i) const {
  if (!store_ || store_->size() == 0) {
    // The index is reported, and a blank genome is returned.
    GAReportError(__FILE__, __LINE__, kClassName, "bestIndividual",
                  errIndividualIndex);
    // Handed out afresh each time, so nothing a caller did to it shows.
    static GAGenome blank;
    blank.copy(GAGenome());
    return blank;
  }
  if (i >= store_->size()) {
    GAReportError(__FILE__, __LINE__, kClassName, "bestIndividual",
                  errIndividualIndex);
    // An index past the end is reported and answered with the best kept individual.
    return store_->best(0);
  }
  return store_->best(i);
}

void GAStatistics::updateBestIndividual(GAPopulation &pop, bool fill) {
  if (!store_ || store_->size() == 0 || pop.size() == 0)
    return;
  // The store follows the population's score order, so "better" means the same in both.
  if (store_->order() != pop.order())
    store_->order(pop.order());
  if (fill) {
    fillBest(pop);
    return;
  }
  // A store of one needs a single comparison rather than the ranked walk of admitBetter.
  if (store_->size() > 1) {
    admitBetter(pop);
    return;
  }
  GAGenome &candidate = pop.best(0);
  GAGenome &kept = store_->individual(0);
  // Only a strictly better candidate replaces the kept one; an equal score leaves it.
  if (ranksBefore(standingOf(candidate), standingOf(kept), pop.order())) {
    kept.copy(candidate);
    store_->invalidate(kStoreChanged);
  }
}

// Store rank j copies population rank j; a store larger than the
// population repeats the population's last rank.
void GAStatistics::fillBest(GAPopulation &pop) {
  // The caller has checked that the population is not empty. With 3 members and a store of 5,
  // store ranks 3 and 4 both copy population rank 2.
  const unsigned last = pop.size() - 1;
  for (unsigned j = 0; j < store_->size(); ++j)
    store_->individual(j).copy(pop.best(std::min(j, last)));
  store_->invalidate(kStoreChanged);
}

// The population's individuals in rank order, each replacing the store's
// last rank when it beats a stored individual and is not stored already.
void GAStatistics::admitBetter(GAPopulation &pop) {
  const GAScoreOrder order = pop.order();
  const unsigned storeSize = store_->size();
  for (unsigned i = 0; i < pop.size(); ++i) {
    GAGenome &candidate = pop.best(i);
    const GAStanding standing = standingOf(candidate);
    // Candidates come best first, so once one does not beat the store's worst, no later one can,
    // and the walk ends.
    if (!ranksBefore(standing, standingOf(store_->worst(0)), order))
      return;
    unsigned j = 0;
    // Skips stored members that rank strictly before the candidate. Past them, an equal stored
    // genome keeps the candidate out, and otherwise the first member it ranks before lets it in.
    while (j < storeSize &&
           ranksBefore(standingOf(store_->individual(j)), standing, order))
      ++j;
    for (; j < storeSize; ++j) {
      GAGenome &member = store_->individual(j);
      if (member.equal(candidate))
        break;
      if (ranksBefore(standing, standingOf(member), order)) {
        // The worst kept individual is overwritten, and the store is sorted again so the next
        // candidate meets it in rank order.
        store_->worst(0).copy(candidate);
        store_->invalidate(kStoreChanged);
        store_->sort(true, rawScores);
        break;
      }
    }
  }
}

void GAStatistics::flushScores() {
  // With nothing held, the score file is left untouched.
  if (records_.empty())
    return;
  writeScores();
  records_.clear();
}

void GAStatistics::writeScores() {
  // Without a file name nothing is written, and flushScores still clears the records.
  if (scoreFilename_.empty() || records_.empty())
    return;
  // A run's records start at generation 0, which starts a new file.
  const std::ios::openmode mode = records_.front().generation == 0
                                      ? std::ios::out | std::ios::trunc
                                      : std::ios::out | std::ios::app;
  std::ofstream file(gaFilePath(scoreFilename_), mode);
  if (!file) {
    reportUnwritableScoreFile();
    return;
  }
  // The records are written with the mask chosen by selectScores_.
  scores(file, selectScores_);
}

void GAStatistics::reportUnwritableScoreFile() const {
  std::ofstream probe(gaFilePath(kProbeFilename));
  if (probe) {
    std::cerr << "Opened t.tmp OK\n";
    probe.close();
  } else {
    std::cerr << "Cant open any file...\n";
  }
  GAReportError(__FILE__, __LINE__, kClassName, "writeScores", errFileWrite,
                scoreFilename_.c_str());
}

void GAStatistics::writeLine(std::ostream &os, const Record &r,
                             int mask) const {
  // With a mask of Mean and Maximum a line reads the generation, a tab, the mean, a tab and the
  // maximum, always in that fixed order of kinds.
  os << r.generation;
  for (const int kind : {Mean, Maximum, Minimum, Deviation, Diversity})
    if ((mask & kind) != 0)
      os << "\t" << figureOf(r.figures, kind);
  os << "\n";
}

int GAStatistics::scores(std::ostream &os, int mask) const {
  // A mask of 0 falls back to the stored selection.
  const int selected = mask == 0 ? selectScores_ : mask;
  for (const Record &r : records_)
    writeLine(os, r, selected);
  return 0;
}

int GAStatistics::scores(const char *filename, int mask) const {
  std::ofstream file;
  // A null file name is reported like a file that cannot be opened.
  if (filename != nullptr)
    file.open(filename, std::ios::out | std::ios::trunc);
  if (!file.is_open()) {
    GAReportError(__FILE__, __LINE__, kClassName, "scores", errFileWrite,
                  filename);
    return 1;
  }
  return scores(file, mask);
}

int GAStatistics::write(std::ostream &os) const {
  // Each line holds a value, a tab and a '#' remark naming the value.
  os << generation_ << "\t# current generation\n";
  os << convergence() << "\t# current convergence\n";
  os << selections << "\t# number of selections since initialization\n";
  os << crossovers << "\t# number of crossovers since initialization\n";
  os << mutations << "\t# number of mutations since initialization\n";
  os << replacements << "\t# number of replacements since initialization\n";
  os << genomeEvaluations_
     << "\t# number of genome evaluations since initialization\n";
  os << populationEvaluations_
     << "\t# number of population evaluations since initialization\n";
  os << maxEver_ << "\t# maximum score since initialization\n";
  os << minEver_ << "\t# minimum score since initialization\n";
  os << online_ << "\t# average of all scores ('on-line' performance)\n";
  os << offlineMax_
     << "\t# average of maximum scores ('off-line' performance)\n";
  os << offlineMin_
     << "\t# average of minimum scores ('off-line' performance)\n";
  os << "\n";
  os << initial_.mean << "\t# mean score in initial population\n";
  os << initial_.maximum << "\t# maximum score in initial population\n";
  os << initial_.minimum << "\t# minimum score in initial population\n";
  os << initial_.deviation << "\t# standard deviation of initial population\n";
  os << initial_.diversity
     << "\t# diversity of initial population (0=identical,-1=unset)\n";
  os << "\n";
  os << current_.mean << "\t# mean score in current population\n";
  os << current_.maximum << "\t# maximum score in current population\n";
  os << current_.minimum << "\t# minimum score in current population\n";
  os << current_.deviation << "\t# standard deviation of current population\n";
  os << current_.diversity
     << "\t# diversity of current population (0=identical,-1=unset)\n";
  os << "\n";
  os << history_.size() << "\t# how far back to look for convergence\n";
  os << scoreFrequency_ << "\t# how often to record scores\n";
  os << flushFrequency_ << "\t# how often to write scores to file\n";
  // Without a score file the value is left empty.
  os << scoreFilename_ << "\t# name of file to which scores are written\n";
  return 0;
}

int GAStatistics::write(const char *filename) const {
  std::ofstream file;
  if (filename != nullptr)
    file.open(filename, std::ios::out | std::ios::trunc);
  if (!file.is_open()) {
    GAReportError(__FILE__, __LINE__, kClassName, "write", errFileWrite,
                  filename);
    return 1;
  }
  return write(file);
}
