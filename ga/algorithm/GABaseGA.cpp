/*
 * Implements the base GA's parameter handling and settings. Setting names map through a table
 * indexed by the Setting enum, so one name (full or short) reaches both the parameter list and the
 * field or statistic it controls. Reading from a file, stream or argument vector fills params_
 * first; applyParameters then copies that list and passes each entry to setParameter, which stores
 * the value in params_ again and applies it to the GA. The constructors register the own
 * parameters and statistics defaults before taking crossovers from the prototype or first
 * individual. A run calls initialize once, then step until the terminator reports done.
 */
#include "algorithm/GABaseGA.h"

#include "core/GAError.h"
#include "population/GAScaling.h"
#include "population/GASelector.h"

#include <cstring>
#include <istream>

namespace {

// The order of the enumerators must match the rows of kSettingNames, because nameOf uses the
// enumerator's value as a row index; unknown is last and has no row, and only settingNamed
// produces it.
enum class Setting {
  minimaxi,
  nGenerations,
  nConvergence,
  pConvergence,
  pCrossover,
  pMutation,
  populationSize,
  scoreFrequency,
  flushFrequency,
  recordDiversity,
  scoreFilename,
  selectScores,
  numberOfBest,
  unknown
};

struct SettingName {
  const char *full;
  const char *abbreviation;
  Setting setting;
};

// Rows follow the enum order: row 6 is population_size, and Setting::populationSize is 6.
constexpr SettingName kSettingNames[] = {
    {"minimaxi", "mm", Setting::minimaxi},
    {"number_of_generations", "ngen", Setting::nGenerations},
    {"generations_to_convergence", "nconv", Setting::nConvergence},
    {"convergence_percentage", "pconv", Setting::pConvergence},
    {"crossover_probability", "pcross", Setting::pCrossover},
    {"mutation_probability", "pmut", Setting::pMutation},
    {"population_size", "popsize", Setting::populationSize},
    {"score_frequency", "sfreq", Setting::scoreFrequency},
    {"flush_frequency", "ffreq", Setting::flushFrequency},
    {"record_diversity", "recdiv", Setting::recordDiversity},
    {"score_filename", "sfile", Setting::scoreFilename},
    {"select_scores", "sscores", Setting::selectScores},
    {"number_of_best", "nbest", Setting::numberOfBest},
};

const SettingName &nameOf(Setting s) {
  return kSettingNames[static_cast<int>(s)];
}

// A linear scan that accepts either the full name or the abbreviation; the first row that matches
// wins, so "popsize" and "population_size" both give Setting::populationSize.
Setting settingNamed(const char *name) {
  if (name == nullptr)
    return Setting::unknown;
  for (const SettingName &n : kSettingNames)
    if (std::strcmp(name, n.full) == 0 ||
        std::strcmp(name, n.abbreviation) == 0)
      return n.setting;
  return Setting::unknown;
}

// The list's add takes the value through an untyped pointer, so the int is passed by address under
// the setting's two names.
void addInt(GAParameterList &list, Setting s, int value) {
  list.add(nameOf(s).full, nameOf(s).abbreviation, GAParameterType::Int,
           &value);
}

void addFloat(GAParameterList &list, Setting s, float value) {
  list.add(nameOf(s).full, nameOf(s).abbreviation, GAParameterType::Float,
           &value);
}

void addText(GAParameterList &list, Setting s, const char *value) {
  list.add(nameOf(s).full, nameOf(s).abbreviation, GAParameterType::String,
           value);
}

// memcpy reads sizeof(int) bytes without any alignment requirement on value, so the caller must
// supply at least that many bytes.
int intAt(const void *value) {
  int v;
  std::memcpy(&v, value, sizeof v);
  return v;
}

float floatAt(const void *value) {
  float v;
  std::memcpy(&v, value, sizeof v);
  return v;
}

// The statistics take counts and sizes as unsigned: a negative setting
// would turn into a huge one.
unsigned notNegative(int v) { return v < 0 ? 0u : static_cast<unsigned>(v); }

} // namespace

// Registers the engine constants rather than any GA's current values, and returns the same list so
// calls can be chained.
GAParameterList &GABaseGA::registerDefaultParameters(GAParameterList &list) {
  addInt(list, Setting::minimaxi, kDefaultMinimaxi);
  addInt(list, Setting::nGenerations, kDefaultGenerations);
  addInt(list, Setting::nConvergence, kDefaultConvergenceWindow);
  addFloat(list, Setting::pConvergence, kDefaultConvergencePercentage);
  addFloat(list, Setting::pCrossover, kDefaultCrossoverProbability);
  addFloat(list, Setting::pMutation, kDefaultMutationProbability);
  addInt(list, Setting::populationSize, kDefaultPopulationSize);
  addInt(list, Setting::numberOfBest, kDefaultNumberOfBest);
  addInt(list, Setting::scoreFrequency, kDefaultScoreFrequency);
  addInt(list, Setting::flushFrequency, kDefaultFlushFrequency);
  addInt(list, Setting::recordDiversity, kDefaultRecordDiversity);
  addText(list, Setting::scoreFilename, kDefaultScoreFilename);
  addInt(list, Setting::selectScores, kDefaultSelectScores);
  return list;
}

// ownerGA is set before registerOwnParameters, so the statistics' best-ever store is built while
// the population already belongs to this GA; the crossovers are copied here and do not follow
// later changes to the prototype.
GABaseGA::GABaseGA(const GAGenome &prototype)
    : pop_(std::make_unique<GAPopulation>(prototype, kDefaultPopulationSize)),
      terminator_(terminateUponGeneration) {
  pop_->ownerGA(this);
  registerOwnParameters(&prototype);
  scross_ = prototype.sexual();
  across_ = prototype.asexual();
}

GABaseGA::GABaseGA(const GAPopulation &population)
    : pop_(std::make_unique<GAPopulation>(population)),
      terminator_(terminateUponGeneration) {
  pop_->ownerGA(this);
  // An empty population has no individual to take operators from and
  // nothing to clone a best-ever store from.
  const GAGenome *first = pop_->size() > 0 ? &pop_->individual(0) : nullptr;
  registerOwnParameters(first);
  if (first != nullptr) {
    scross_ = first->sexual();
    across_ = first->asexual();
  }
}

GABaseGA::~GABaseGA() = default;

// Each statistics setting is applied and then recorded in params_ with the same value, so the list
// and the GA start out agreeing. The one exception is number_of_best: without a prototype the
// store is not built, yet the list still says 1.
void GABaseGA::registerOwnParameters(const GAGenome *prototype) {
  addInt(params_, Setting::minimaxi, minmax_);
  addInt(params_, Setting::nGenerations, ngen_);
  stats_.generationsToConvergence(static_cast<unsigned>(nconv_));
  addInt(params_, Setting::nConvergence, nconv_);
  addFloat(params_, Setting::pConvergence, pconv_);
  addFloat(params_, Setting::pCrossover, pcross_);
  addFloat(params_, Setting::pMutation, pmut_);
  addInt(params_, Setting::populationSize, static_cast<int>(pop_->size()));
  stats_.scoreFrequency(kDefaultScoreFrequency);
  addInt(params_, Setting::scoreFrequency, kDefaultScoreFrequency);
  stats_.flushFrequency(kDefaultFlushFrequency);
  addInt(params_, Setting::flushFrequency, kDefaultFlushFrequency);
  stats_.recordDiversity(kDefaultRecordDiversity);
  addInt(params_, Setting::recordDiversity, kDefaultRecordDiversity);
  stats_.scoreFilename(kDefaultScoreFilename);
  addText(params_, Setting::scoreFilename, kDefaultScoreFilename);
  stats_.selectScores(kDefaultSelectScores);
  addInt(params_, Setting::selectScores, kDefaultSelectScores);
  if (prototype != nullptr)
    stats_.numberOfBest(*prototype, kDefaultNumberOfBest);
  addInt(params_, Setting::numberOfBest, kDefaultNumberOfBest);
}

// A self-copy, or a GA of another class, leaves everything unchanged. ownerGA is reset because a
// cloned population would otherwise point at orig.
void GABaseGA::copy(const GABaseGA &orig) {
  if (&orig == this || orig.classID() != classID())
    return;
  if (pop_)
    pop_->copy(*orig.pop_);
  else
    pop_.reset(orig.pop_->clone());
  pop_->ownerGA(this);
  stats_.copy(orig.stats_);
  params_ = orig.params_;
  terminator_ = orig.terminator_;
  userData_ = orig.userData_;
  ngen_ = orig.ngen_;
  nconv_ = orig.nconv_;
  pconv_ = orig.pconv_;
  pcross_ = orig.pcross_;
  pmut_ = orig.pmut_;
  minmax_ = orig.minmax_;
  scross_ = orig.scross_;
  across_ = orig.across_;
}

// Waiting score records are written only when a flush frequency is set; with 0 they stay in the
// statistics.
void GABaseGA::evolve(unsigned seed) {
  initialize(seed);
  while (!done())
    step();
  if (stats_.flushFrequency() > 0)
    stats_.flushScores();
}

// put copies sizeof the value's type, so the caller's buffer must fit an int, a float or, for
// score_filename, a pointer. For an unknown name nothing is written and 1 is returned.
int GABaseGA::getParameter(const char *name, void *value) const {
  const auto put = [value](auto v) {
    std::memcpy(value, &v, sizeof v);
    return 0;
  };
  switch (settingNamed(name)) {
  case Setting::numberOfBest:
    return put(static_cast<int>(stats_.numberOfBest()));
  case Setting::populationSize:
    return put(static_cast<int>(pop_->size()));
  case Setting::minimaxi:
    return put(minmax_);
  case Setting::nGenerations:
    return put(ngen_);
  case Setting::nConvergence:
    return put(nconv_);
  case Setting::pConvergence:
    return put(pconv_);
  case Setting::pCrossover:
    return put(pcross_);
  case Setting::pMutation:
    return put(pmut_);
  case Setting::scoreFrequency:
    return put(static_cast<int>(stats_.scoreFrequency()));
  case Setting::flushFrequency:
    return put(static_cast<int>(stats_.flushFrequency()));
  case Setting::recordDiversity:
    return put(stats_.recordDiversity());
  case Setting::selectScores:
    return put(stats_.selectScores());
  case Setting::scoreFilename:
    // The whole pointer: four bytes of it would be of no use to anyone.
    return put(stats_.scoreFilename());
  case Setting::unknown:
    break;
  }
  return 1;
}

int GABaseGA::setParameter(const char *name, const void *value) {
  const Setting s = settingNamed(name);
  // The list takes the raw value even for unknown names. numberOfBest, populationSize and minimaxi
  // then set their list entries again, so the list ends up holding their checked values.
  params_.set(name, value);
  if (s == Setting::unknown)
    return 1;
  if (s == Setting::scoreFilename) {
    stats_.scoreFilename(static_cast<const char *>(value));
    return 0;
  }
  // Nothing to read a number from.
  if (value == nullptr)
    return 0;
  switch (s) {
  case Setting::numberOfBest:
    numberOfBest(intAt(value));
    break;
  case Setting::populationSize:
    populationSize(intAt(value));
    break;
  case Setting::minimaxi:
    minimaxi(intAt(value));
    break;
  case Setting::nGenerations:
    ngen_ = intAt(value);
    break;
  case Setting::pConvergence:
    pconv_ = floatAt(value);
    break;
  // The statistics' answer is stored, so any limit they apply shows up in nconv_; -5 first becomes
  // 0 through notNegative.
  case Setting::nConvergence:
    nconv_ = static_cast<int>(
        stats_.generationsToConvergence(notNegative(intAt(value))));
    break;
  case Setting::pCrossover:
    pcross_ = floatAt(value);
    break;
  case Setting::pMutation:
    pmut_ = floatAt(value);
    break;
  case Setting::scoreFrequency:
    stats_.scoreFrequency(notNegative(intAt(value)));
    break;
  case Setting::flushFrequency:
    stats_.flushFrequency(notNegative(intAt(value)));
    break;
  case Setting::recordDiversity:
    stats_.recordDiversity(intAt(value) != 0 ? 1 : 0);
    break;
  case Setting::selectScores:
    stats_.selectScores(intAt(value));
    break;
  case Setting::scoreFilename:
  case Setting::unknown:
    break;
  }
  return 0;
}

// Each entry is applied by its full name, in list order, so a later entry for the same setting
// overrides an earlier one.
const GAParameterList &GABaseGA::parameters(const GAParameterList &list) {
  // list may be the own list, whose entries setParameter rewrites.
  const GAParameterList settings(list);
  for (const GAParameter &p : settings)
    setParameter(p.fullName(), p.valueAddress());
  return params_;
}

const GAParameterList &GABaseGA::parameters(const char *filename,
                                            int complain) {
  readParameters(filename, complain);
  return applyParameters();
}

int GABaseGA::readParameters(const char *filename, int complain) {
  return params_.read(filename, complain);
}

const GAParameterList &GABaseGA::parameters(std::istream &is, int complain) {
  params_.read(is, complain);
  return applyParameters();
}

const GAParameterList &GABaseGA::parameters(int &argc, char **argv,
                                            int complain) {
  params_.parse(argc, argv, complain);
  return applyParameters();
}

// Passes the own list, which parameters(list) copies before applying it.
const GAParameterList &GABaseGA::applyParameters() {
  return parameters(params_);
}

// The parameter keeps the value as given, but the GA keeps only -1 or 1: minimaxi(0) sets
// higherIsBetter, stores 1 in minmax_ and leaves 0 in the list.
int GABaseGA::minimaxi(int value) {
  pop_->order(value == -1 ? lowerIsBetter : higherIsBetter);
  params_.set(nameOf(Setting::minimaxi).full, &value);
  return minmax_ = value == -1 ? -1 : 1;
}

// An empty source is reported and ignored, and the current population is returned unchanged.
GAPopulation &GABaseGA::population(const GAPopulation &p) {
  if (p.size() == 0) {
    GAReportError(__FILE__, __LINE__, className(), "population",
                  errNothingToClone);
    return *pop_;
  }
  pop_->copy(p);
  pop_->ownerGA(this);
  return *pop_;
}

// populationSize(-3) records 1 in the list and resizes the population to 1.
unsigned GABaseGA::populationSize(int n) {
  // A GA needs an individual to breed from and to report, as a population
  // built for size 0 holds one.
  const int size = n < 1 ? 1 : n;
  params_.set(nameOf(Setting::populationSize).full, &size);
  return pop_->size(static_cast<unsigned>(size));
}

// With individuals, the store is rebuilt from the first one. With an empty population, a count of
// 0 drops the store using a default genome, while a positive count leaves the store as it was even
// though the list records the new count.
unsigned GABaseGA::numberOfBest(int n) {
  const int count = n < 0 ? 0 : n;
  params_.set(nameOf(Setting::numberOfBest).full, &count);
  if (pop_->size() > 0)
    stats_.numberOfBest(pop_->individual(0), static_cast<unsigned>(count));
  else if (count == 0)
    stats_.numberOfBest(GAGenome(), 0);
  return stats_.numberOfBest();
}

GAScalingScheme &GABaseGA::scaling(const GAScalingScheme &s) {
  return pop_->scaling(s);
}

// Only the scaled cache is invalidated; raw scores stay valid.
GAScalingScheme &GABaseGA::scaling() {
  pop_->invalidate(GAPopulation::cacheScaled);
  return pop_->scaling();
}

GASelectionScheme &GABaseGA::selector(const GASelectionScheme &s) {
  return pop_->selector(s);
}

// Each individual gets the new evaluator, so every cache computed from scores has to be rebuilt on
// the next request.
void GABaseGA::objectiveFunction(GAGenome::Evaluator f) {
  for (unsigned i = 0; i < pop_->size(); ++i)
    pop_->individual(i).evaluator(f);
  // Everything the population knows about its scores is stale now.
  pop_->invalidate(
      GAPopulation::cacheEvaluated | GAPopulation::cacheStatistics |
      GAPopulation::cacheRawSorted | GAPopulation::cacheScaled |
      GAPopulation::cacheScaledSorted | GAPopulation::cacheSelectionReady);
}

// Only the evaluation data is replaced; no cache is invalidated here, unlike objectiveFunction.
void GABaseGA::objectiveData(const GAEvalData &d) {
  for (unsigned i = 0; i < pop_->size(); ++i)
    pop_->individual(i).evalData(d);
}

// Returns the terminator now installed, which is never null.
GABaseGA::Terminator GABaseGA::terminator(Terminator t) {
  return terminator_ = t != nullptr ? t : terminateUponGeneration;
}

// With the default of 250 generations, the run is done once generation() reaches 250.
bool terminateUponGeneration(GABaseGA &ga) {
  return ga.generation() >= ga.nGenerations();
}
