/*
 * Runs several populations (demes) side by side, with one shared children's population and one
 * statistics record per deme. setUp registers the two parameters and builds `nrepl_`, `tmp_`,
 * `demes_` and `demeStats_`, keeping all the per-deme vectors the same length. `initialize` must
 * run before `step`. Each `step` breeds every deme in turn through `tmp_`, migrates around the
 * ring, sums the deme counters into `stats_`, and copies each deme's best into the main
 * population.
 */
#include "algorithm/GADemeGA.h"

#include "core/GAError.h"
#include "core/GARandom.h"
#include "population/GAScaling.h"
#include "population/GASelector.h"

#include <algorithm>
#include <cstring>

namespace {

const char kPopulationsName[] = "number_of_populations";
const char kPopulationsAbbreviation[] = "npop";
const char kMigrationName[] = "migration_number";
const char kMigrationAbbreviation[] = "nmig";

// A null name never matches, so it falls through to the base class.
bool named(const char *name, const char *full, const char *abbreviation) {
  return name != nullptr &&
         (std::strcmp(name, full) == 0 || std::strcmp(name, abbreviation) == 0);
}

// Reads an int from untyped parameter storage with memcpy, so `value` need not be aligned for int.
int intAt(const void *value) {
  int v;
  std::memcpy(&v, value, sizeof v);
  return v;
}

// Crossing needs a crossover; without one every child is a copy.
bool crossesNow(float p) {
  // A p of exactly 1 or 0 decides without drawing, so only other probabilities consume random
  // numbers; p = 0.6 crosses when the draw is at most 0.6.
  return p == 1.0f || (p != 0.0f && randomUnit() <= static_cast<double>(p));
}

} // namespace

GADemeGA::GADemeGA(const GAGenome &prototype) : GABaseGA(prototype) {
  setUp(prototype);
}

GADemeGA::GADemeGA(const GAPopulation &population) : GABaseGA(population) {
  // The parameters are still registered so that lookups by name work, but every deme vector and
  // `tmp_` stay empty, and `nPopulations()` is 0.
  if (population.size() == 0) {
    GAReportError(__FILE__, __LINE__, "GADemeGA", "GADemeGA(GAPopulation&)",
                  errNothingToClone);
    params_.add(kPopulationsName, kPopulationsAbbreviation,
                GAParameterType::Int, &kDefaultPopulations);
    params_.add(kMigrationName, kMigrationAbbreviation, GAParameterType::Int,
                &kDefaultMigration);
    return;
  }
  setUp(population.individual(0));
}

GADemeGA::~GADemeGA() = default;

void GADemeGA::setUp(const GAGenome &genome) {
  // The deme count here is always the default; other counts come later through `nPopulations(n)`.
  const int npop = kDefaultPopulations;
  params_.add(kPopulationsName, kPopulationsAbbreviation, GAParameterType::Int,
              &npop);
  params_.add(kMigrationName, kMigrationAbbreviation, GAParameterType::Int,
              &nmig_);
  // With a main population of 30, every deme replaces 15 per generation and `tmp_` starts with 15
  // places.
  const unsigned half = pop_->size() / 2;
  nrepl_.assign(npop, static_cast<int>(half));
  tmp_ = std::make_unique<GAPopulation>(genome, half);
  tmp_->ownerGA(this);
  for (int i = 0; i < npop; ++i)
    demes_.push_back(std::make_unique<GAPopulation>(*pop_));
  // `demeStats_` stays index-aligned with `demes_` and `nrepl_`; each resize below keeps the three
  // the same length.
  demeStats_.resize(npop);
}

void GADemeGA::copy(const GABaseGA &orig) {
  // Copying from itself or from another GA class is silently ignored.
  if (&orig == this || orig.classID() != classID())
    return;
  GABaseGA::copy(orig);
  const auto &other = static_cast<const GADemeGA &>(orig);
  nmig_ = other.nmig_;
  nrepl_ = other.nrepl_;
  demes_.resize(other.demes_.size());
  for (std::size_t i = 0; i < demes_.size(); ++i) {
    // Existing demes are copied in place and missing ones are cloned from the source; either way,
    // this GA then claims them.
    if (demes_[i])
      demes_[i]->copy(*other.demes_[i]);
    else
      demes_[i].reset(other.demes_[i]->clone());
    demes_[i]->ownerGA(this);
  }
  // `tmp_` follows the source: it is dropped when the source has none, otherwise it is copied or
  // cloned.
  if (!other.tmp_)
    tmp_.reset();
  else if (tmp_)
    tmp_->copy(*other.tmp_);
  else
    tmp_.reset(other.tmp_->clone());
  if (tmp_)
    tmp_->ownerGA(this);
  demeStats_ = other.demeStats_;
}

int GADemeGA::getParameter(const char *name, void *value) const {
  int v = 0;
  if (named(name, kPopulationsName, kPopulationsAbbreviation))
    v = nPopulations();
  else if (named(name, kMigrationName, kMigrationAbbreviation))
    v = nmig_;
  else
    return GABaseGA::getParameter(name, value);
  // `value` must point at room for an int.
  std::memcpy(value, &v, sizeof v);
  return 0;
}

int GADemeGA::setParameter(const char *name, const void *value) {
  const bool populations =
      named(name, kPopulationsName, kPopulationsAbbreviation);
  const bool migration = named(name, kMigrationName, kMigrationAbbreviation);
  if (!populations && !migration)
    return GABaseGA::setParameter(name, value);
  // The table is updated even for a null value, which then leaves the fields unchanged.
  params_.set(name, value);
  if (value == nullptr)
    return 0;
  if (populations)
    nPopulations(intAt(value));
  else
    nMigration(intAt(value));
  return 0;
}

int GADemeGA::minimaxi(int value) {
  // Only -1 selects `lowerIsBetter`; every other value means higher is better.
  const GAScoreOrder order = value == -1 ? lowerIsBetter : higherIsBetter;
  for (auto &deme : demes_)
    deme->order(order);
  if (tmp_)
    tmp_->order(order);
  return GABaseGA::minimaxi(value);
}

int GADemeGA::nPopulations(int n) {
  const int old = nPopulations();
  // With no demes (built from an empty population) there is nothing to copy, so growth is refused
  // too.
  if (n <= 0 || n == old || old == 0)
    return old;
  if (n < old) {
    demes_.resize(n);
    nrepl_.resize(n);
    demeStats_.resize(n);
  } else {
    // A new deme copies an old one, never one added here, and takes its
    // replacement count and statistics along.
    for (int i = old; i < n; ++i) {
      const auto k = static_cast<int>(randomUnit() * static_cast<float>(old));
      demes_.push_back(std::make_unique<GAPopulation>(*demes_[k]));
      demes_.back()->ownerGA(this);
      nrepl_.push_back(nrepl_[k]);
      demeStats_.push_back(demeStats_[k]);
    }
  }
  params_.set(kPopulationsName, &n);
  return nPopulations();
}

int GADemeGA::nMigration(int n) {
  // A negative number is stored as 0, which makes `migrate` move nobody.
  nmig_ = n < 0 ? 0 : n;
  params_.set(kMigrationName, &nmig_);
  return nmig_;
}

bool GADemeGA::isDeme(int index, const char *operation) const {
  // Valid indices run from 0 to `nPopulations() - 1`; others are reported under the caller's
  // operation name.
  if (index >= 0 && index < nPopulations())
    return true;
  GAReportError(__FILE__, __LINE__, className(), operation, errIndividualIndex);
  return false;
}

unsigned GADemeGA::populationSize(int n) {
  if (n < 1) {
    GAReportError(__FILE__, __LINE__, className(), "populationSize",
                  errEmptyPopulation);
    n = 1;
  }
  // Replacement counts are left unchanged; `stepDeme` grows `tmp_` when a count needs more room.
  GABaseGA::populationSize(n);
  for (auto &deme : demes_)
    deme->size(static_cast<unsigned>(n));
  return GABaseGA::populationSize();
}

unsigned GADemeGA::populationSize(int index, int n) {
  if (n < 1) {
    GAReportError(__FILE__, __LINE__, className(), "populationSize",
                  errEmptyPopulation);
    n = 1;
  }
  if (index == -1) {
    for (auto &deme : demes_)
      deme->size(static_cast<unsigned>(n));
    // For -1, the requested size is returned, not sizes read back from the demes.
    return static_cast<unsigned>(n);
  }
  if (!isDeme(index, "populationSize"))
    return 0;
  return demes_[index]->size(static_cast<unsigned>(n));
}

int GADemeGA::nReplacement(int index) const {
  // Out-of-range indices, -1 included, read as 0 without a report.
  return index >= 0 && index < nPopulations() ? nrepl_[index] : 0;
}

int GADemeGA::nReplacement(int index, int n) {
  const auto store = [this, n](int i) {
    // Each deme is checked against its own size, so with -1 some demes may take n while others
    // keep their count; n is returned regardless.
    if (n > static_cast<int>(demes_[i]->size())) {
      GAReportError(__FILE__, __LINE__, className(), "nReplacement",
                    errReplacementCount);
      return;
    }
    nrepl_[i] = n;
  };
  if (index == -1) {
    for (int i = 0; i < nPopulations(); ++i)
      store(i);
    return n;
  }
  if (!isDeme(index, "nReplacement"))
    return 0;
  store(index);
  return nrepl_[index];
}

GAScalingScheme &GADemeGA::scaling(const GAScalingScheme &s) {
  // The demes get the scheme first, then the main population through the base class, whose result
  // is returned.
  scaling(-1, s);
  return GABaseGA::scaling(s);
}

GASelectionScheme &GADemeGA::selector(const GASelectionScheme &s) {
  selector(-1, s);
  return GABaseGA::selector(s);
}

void GADemeGA::scaling(int index, const GAScalingScheme &s) {
  if (index == -1) {
    for (auto &deme : demes_)
      deme->scaling(s);
  } else if (isDeme(index, "scaling")) {
    demes_[index]->scaling(s);
  }
}

void GADemeGA::selector(int index, const GASelectionScheme &s) {
  if (index == -1) {
    for (auto &deme : demes_)
      deme->selector(s);
  } else if (isDeme(index, "selector")) {
    demes_[index]->selector(s);
  }
}

void GADemeGA::objectiveFunction(GAGenome::Evaluator f) {
  GABaseGA::objectiveFunction(f);
  const auto apply = [f](GAPopulation &p) {
    for (unsigned i = 0; i < p.size(); ++i)
      p.individual(i).evaluator(f);
    // Existing scores came from the old function, so every cached figure is dropped.
    p.invalidate(GAPopulation::cacheAll);
  };
  for (auto &deme : demes_)
    apply(*deme);
  // The children are bred in the temporary population and carry its
  // objective into the demes.
  if (tmp_)
    apply(*tmp_);
}

void GADemeGA::objectiveData(const GAEvalData &d) {
  GABaseGA::objectiveData(d);
  const auto apply = [&d](GAPopulation &p) {
    for (unsigned i = 0; i < p.size(); ++i)
      p.individual(i).evalData(d);
  };
  for (auto &deme : demes_)
    apply(*deme);
  if (tmp_)
    apply(*tmp_);
}

void GADemeGA::initialize(unsigned seed) {
  randomSeed(seed);
  for (std::size_t i = 0; i < demes_.size(); ++i) {
    GAPopulation &deme = *demes_[i];
    deme.initialize();
    // `true` forces every member to be scored, and the deme statistics start from these scores.
    deme.evaluate(true);
    demeStats_[i].reset(deme);
    deme.sort(false, rawScores);
  }
  gatherBest();
  stats_.reset(*pop_);
  // A missing crossover is only reported; `breed` then copies parents instead of crossing them.
  if (scross_ == nullptr)
    GAReportError(__FILE__, __LINE__, className(), "initialize",
                  errNoSexualCrossover);
}

// A main population smaller than the number of demes grows with copies of
// the extra demes' best, so that it always shows every deme.
void GADemeGA::gatherBest() {
  for (std::size_t i = 0; i < demes_.size(); ++i) {
    GAPopulation &deme = *demes_[i];
    if (deme.size() == 0)
      continue;
    // Sorting puts the best at raw position 0, and it reorders the raw view that the next
    // migration reads.
    deme.sort(false, rawScores);
    const GAGenome &best = deme.individual(0);
    // Deme i's best goes to main position i; main members beyond the deme count keep what they
    // held.
    if (i < pop_->size())
      pop_->individual(static_cast<unsigned>(i)).copy(best);
    else
      pop_->add(best);
  }
  pop_->invalidate(GAPopulation::cacheAll);
}

void GADemeGA::step() {
  for (std::size_t d = 0; d < demes_.size(); ++d)
    stepDeme(static_cast<unsigned>(d));
  // Migration follows all breeding, so migrants are taken from the demes after replacement.
  migrate();

  int selections = 0, crossovers = 0, mutations = 0, replacements = 0;
  int evaluations = 0;
  for (std::size_t d = 0; d < demes_.size(); ++d) {
    // Deme counters are cumulative, and `stats_` is overwritten with their sums, not added to.
    demes_[d]->evaluate(false);
    GAStatistics &s = demeStats_[d];
    s.update(*demes_[d]);
    selections += s.selections;
    crossovers += s.crossovers;
    mutations += s.mutations;
    replacements += s.replacements;
    evaluations += s.genomeEvaluations();
  }
  stats_.selections = selections;
  stats_.crossovers = crossovers;
  stats_.mutations = mutations;
  stats_.replacements = replacements;
  stats_.genomeEvaluations(evaluations);
  // The main population is refreshed before its update, so `stats_` describes the current bests.
  gatherBest();
  stats_.update(*pop_);
}

void GADemeGA::stepDeme(unsigned d) {
  GAPopulation &deme = *demes_[d];
  GAStatistics &stats = demeStats_[d];
  const int c = nrepl_[d];
  // A deme with a count of 0, an empty deme, or a GA without `tmp_` skips this generation's
  // breeding.
  if (c <= 0 || deme.size() == 0 || !tmp_)
    return;
  // A count raised after construction may need more room for children.
  while (tmp_->size() < static_cast<unsigned>(c))
    tmp_->add(tmp_->individual(0));

  // Children come in pairs, and an odd count ends with a single child: c = 5 breeds pairs at 0 and
  // 2, then one child at 4.
  for (int k = 0; k < c; k += 2)
    breed(deme, static_cast<unsigned>(k), std::min(2, c - k), stats);

  for (int k = 0; k < c; ++k)
    deme.add(tmp_->individual(static_cast<unsigned>(k)));
  deme.evaluate(false);
  deme.scale(false);

  // The deme's worst go to the children's population, which lets go of the
  // children it bred; those live on as copies in the deme.
  for (int k = 0; k < c; ++k) {
    // Each removed worst takes child k's place in `tmp_`, becoming next generation's place k, and
    // the displaced child is freed at once; the deme returns to its former size.
    GAGenome *worst = deme.remove(GAPopulation::pickWorst, scaledScores);
    std::unique_ptr<GAGenome> bred(tmp_->replace(worst, k, rawScores));
  }
  stats.replacements += c;
  // c children were scored, so the evaluation count grows by c.
  stats.genomeEvaluations(stats.genomeEvaluations() + c);
}

// One pair of children at positions at and at + 1, or one child at at.
void GADemeGA::breed(GAPopulation &deme, unsigned at, int count,
                     GAStatistics &stats) {
  GAGenome &mom = deme.select();
  GAGenome &dad = deme.select();
  stats.selections += 2;
  // Without a crossover, p is forced to 0 and parents are copied instead.
  const float p = scross_ != nullptr ? pcross_ : 0.0f;
  GAGenome &sis = tmp_->individual(at);
  GAGenome *bro = count == 2 ? &tmp_->individual(at + 1) : nullptr;
  if (crossesNow(p)) {
    scross_(mom, dad, &sis, bro);
    ++stats.crossovers;
  } else if (bro != nullptr) {
    sis.copy(mom);
    bro->copy(dad);
  } else {
    // A single uncrossed child copies one parent, chosen at random.
    sis.copy(randomBit() == 1 ? mom : dad);
  }
  stats.mutations += sis.mutate(pmut_);
  if (bro != nullptr)
    stats.mutations += bro->mutate(pmut_);
}

void GADemeGA::migrate() {
  if (demes_.empty())
    return;
  // A migration number of 5 with a smallest deme of 3 moves 3 individuals per deme.
  unsigned m = nmig_ < 0 ? 0u : static_cast<unsigned>(nmig_);
  for (const auto &deme : demes_)
    m = std::min(m, deme->size());

  // Each individual belongs to exactly one deme again once the ring is
  // closed: what deme i gives back is held for deme i + 1, and what deme 0
  // gives back at the end has already moved to deme 1.
  std::vector<GAGenome *> held;
  for (unsigned j = 0; j < m; ++j)
    held.push_back(&demes_[0]->individual(j, rawScores));
  for (std::size_t i = 1; i < demes_.size(); ++i)
    for (unsigned j = 0; j < m; ++j)
      held[j] = demes_[i]->replace(held[j], static_cast<int>(j), rawScores);
  for (unsigned j = 0; j < m; ++j)
    demes_[0]->replace(held[j], static_cast<int>(j), rawScores);
}
