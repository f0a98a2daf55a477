// The abstract genetic algorithm: it owns the population, the run statistics
// and the parameter list, holds the run settings and the crossovers taken
// from the prototype genome, applies named settings to itself, and defines
// the run protocol: initialize once, then step until done. Derived GAs
// supply initialize and step.
#ifndef ZORVEX_GA_GABASEGA_H
#define ZORVEX_GA_GABASEGA_H

#include "core/GAParameterList.h"
#include "core/GAStatistics.h"
#include "genome/GAEvalData.h"
#include "genome/GAGenome.h"
#include "population/GAPopulation.h"

#include <iosfwd>
#include <memory>

class GAScalingScheme;
class GASelectionScheme;

class GABaseGA {
public:
  // True when the run is over.
  using Terminator = bool (*)(GABaseGA &);

  // The engine defaults; nothing changes them.
  static constexpr int kDefaultMinimaxi = 1;
  static constexpr int kDefaultGenerations = 250;
  static constexpr int kDefaultConvergenceWindow = 20;
  static constexpr float kDefaultConvergencePercentage = 0.99f;
  static constexpr float kDefaultCrossoverProbability = 0.9f;
  static constexpr float kDefaultMutationProbability = 0.01f;
  static constexpr int kDefaultPopulationSize = 50;
  static constexpr int kDefaultScoreFrequency = 1;
  static constexpr int kDefaultFlushFrequency = 0;
  static constexpr int kDefaultRecordDiversity = 0;
  static constexpr const char *kDefaultScoreFilename = "generations.dat";
  static constexpr int kDefaultSelectScores = 2;
  static constexpr int kDefaultNumberOfBest = 1;

  // Adds the 13 engine parameters with their defaults to any list.
  static GAParameterList &registerDefaultParameters(GAParameterList &list);

  // A population of the default size cloned from the prototype; the GA takes
  // the prototype's crossovers as they are now.
  explicit GABaseGA(const GAGenome &prototype);
  // A copy of the population; crossovers and the best-ever store's prototype
  // come from its first individual.
  explicit GABaseGA(const GAPopulation &population);
  GABaseGA(const GABaseGA &) = delete;
  GABaseGA &operator=(const GABaseGA &) = delete;
  virtual ~GABaseGA();

  virtual const char *className() const { return "GABaseGA"; }
  virtual int classID() const { return 0; }
  // Takes over population, statistics, parameters and settings of a GA of
  // the same class.
  virtual void copy(const GABaseGA &orig);
  virtual void initialize(unsigned seed = 0) = 0;
  virtual void step() = 0;
  // initialize, step until done, then write out the waiting score records.
  virtual void evolve(unsigned seed = 0);
  bool done() { return terminator_(*this); }

  // Writes the value of a known setting (full or short name) to value and
  // returns 0: an int or a float, or for "score_filename" the statistics'
  // name as a const char * (null when there is no score file). Returns 1
  // for any other name.
  virtual int getParameter(const char *name, void *value) const;
  // The own list takes the value, then the GA applies it. Ints and floats
  // are read as 4 bytes; "score_filename" takes the text itself (null or
  // empty: no score file). Returns 0 for a setting of the GA, 1 otherwise.
  virtual int setParameter(const char *name, const void *value);

  const GAParameterList &parameters() const { return params_; }
  // Applies every parameter of the list, in its order.
  const GAParameterList &parameters(const GAParameterList &list);
  // Reads settings into the own list, then applies every own parameter in
  // the list's new order, so the defaults of the settings not mentioned are
  // applied again too.
  const GAParameterList &parameters(const char *filename, int complain = 0);
  // The two halves of parameters(filename): reading the settings into the own
  // list, which moves each one read to its end, and applying the whole own
  // list. A caller may look at the values read before the GA acts on them
  // (a population size, say, is allocated as soon as it is applied).
  int readParameters(const char *filename, int complain = 0);
  const GAParameterList &applyParameters();
  const GAParameterList &parameters(std::istream &is, int complain = 0);
  const GAParameterList &parameters(int &argc, char **argv, int complain = 0);

  int minimaxi() const { return minmax_; }
  // -1 minimises; any other value maximises (the parameter keeps the value
  // given). Returns -1 or 1.
  virtual int minimaxi(int value);
  int minimize() { return minimaxi(-1); }

  GAPopulation &population() { return *pop_; }
  const GAPopulation &population() const { return *pop_; }
  // Copies p into the GA's population, unless p is empty.
  virtual GAPopulation &population(const GAPopulation &p);
  unsigned populationSize() const { return pop_->size(); }
  // Values below 1 give a population of one. Returns the new size.
  virtual unsigned populationSize(int n);
  unsigned numberOfBest() const { return stats_.numberOfBest(); }
  // Size of the best-ever store; 0 (or less) drops the store.
  virtual unsigned numberOfBest(int n);

  GAScalingScheme &scaling(const GAScalingScheme &s);
  // Asking for the scheme marks the population's fitness as stale, since
  // the caller may change what it measures.
  GAScalingScheme &scaling();
  GASelectionScheme &selector(const GASelectionScheme &s);
  GASelectionScheme &selector() { return pop_->selector(); }
  // Every individual gets the objective and must be evaluated again.
  virtual void objectiveFunction(GAGenome::Evaluator f);
  // Every individual's evaluation data is replaced by a clone of d.
  virtual void objectiveData(const GAEvalData &d);

  GAStatistics &statistics() { return stats_; }
  const GAStatistics &statistics() const { return stats_; }
  int generation() const { return static_cast<int>(stats_.generation()); }

  int nGenerations() const { return ngen_; }
  int nConvergence() const { return nconv_; }
  float pConvergence() const { return pconv_; }
  float pCrossover() const { return pcross_; }
  float pMutation() const { return pmut_; }

  Terminator terminator() const { return terminator_; }
  // Null installs terminateUponGeneration.
  Terminator terminator(Terminator t);
  void *userData() const { return userData_; }
  void *userData(void *d) { return userData_ = d; }
  GAGenome::SexualCrossover sexual() const { return scross_; }
  GAGenome::AsexualCrossover asexual() const { return across_; }
  GAGenome::SexualCrossover crossover(GAGenome::SexualCrossover f) {
    return scross_ = f;
  }

protected:
  GAStatistics stats_;
  GAParameterList params_;
  std::unique_ptr<GAPopulation> pop_;
  Terminator terminator_;
  void *userData_ = nullptr;
  int ngen_ = kDefaultGenerations;
  int nconv_ = kDefaultConvergenceWindow;
  float pconv_ = kDefaultConvergencePercentage;
  float pcross_ = kDefaultCrossoverProbability;
  float pmut_ = kDefaultMutationProbability;
  int minmax_ = kDefaultMinimaxi;
  GAGenome::SexualCrossover scross_ = nullptr;
  GAGenome::AsexualCrossover across_ = nullptr;

private:
  // The defaults, registered in the order the constructors use.
  void registerOwnParameters(const GAGenome *prototype);
};

// True once the statistics' generation has reached the number of
// generations.
bool terminateUponGeneration(GABaseGA &ga);

#endif
