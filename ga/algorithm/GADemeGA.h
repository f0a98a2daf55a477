// A GA of several separate populations (demes) that evolve side by side,
// each with its own replacement count, schemes and statistics, and pass
// their first individuals on around a ring after every generation. The main
// population holds the best individual of each deme; the GA's statistics are
// kept on it, with the operation counters summed over the demes.
#ifndef ZORVEX_GA_GADEMEGA_H
#define ZORVEX_GA_GADEMEGA_H

#include "algorithm/GABaseGA.h"

#include <memory>
#include <vector>

class GADemeGA : public GABaseGA {
public:
  static constexpr int kDefaultPopulations = 10;
  static constexpr int kDefaultMigration = 5;

  // Every deme a copy of the main population, each replacing half of it
  // per generation.
  explicit GADemeGA(const GAGenome &prototype);
  // An empty population is reported and leaves the GA without demes.
  explicit GADemeGA(const GAPopulation &population);
  ~GADemeGA() override;

  const char *className() const override { return "GADemeGA"; }
  int classID() const override { return 4; }
  void copy(const GABaseGA &orig) override;
  // Seeds the random source, initialises and evaluates every deme, and
  // gathers the demes' best individuals into the main population.
  void initialize(unsigned seed = 0) override;
  // One generation of every deme, then a migration around the ring.
  void step() override;
  // The individuals at raw positions 0 to m - 1 of each deme move on to the
  // next deme, those of the last deme to deme 0. m is the migration number,
  // or the size of the smallest deme when that is less.
  void migrate();

  int getParameter(const char *name, void *value) const override;
  int setParameter(const char *name, const void *value) override;
  using GABaseGA::minimaxi;
  // The demes and the children's population take the order as well.
  int minimaxi(int value) override;

  int nPopulations() const { return static_cast<int>(demes_.size()); }
  // Fewer demes drop the last ones; more demes copy randomly chosen ones,
  // with their replacement counts and statistics. 0 changes nothing.
  int nPopulations(int n);
  int nMigration() const { return nmig_; }
  int nMigration(int n);

  using GABaseGA::populationSize;
  // Every deme and the main population; a size below 1 is reported and
  // taken as 1.
  unsigned populationSize(int n) override;
  // One deme, or every deme for index -1.
  unsigned populationSize(int index, int n);
  int nReplacement(int index) const;
  // One deme, or every deme for index -1; a count above a deme's size is
  // reported and not stored for that deme.
  int nReplacement(int index, int n);

  using GABaseGA::population;
  // Deme index; not checked.
  GAPopulation &population(int index) { return *demes_[index]; }
  const GAPopulation &population(int index) const { return *demes_[index]; }
  using GABaseGA::statistics;
  // The statistics of deme index; not checked.
  const GAStatistics &statistics(int index) const { return demeStats_[index]; }

  using GABaseGA::scaling;
  using GABaseGA::selector;
  // The main population and every deme.
  GAScalingScheme &scaling(const GAScalingScheme &s);
  GASelectionScheme &selector(const GASelectionScheme &s);
  // One deme, or every deme for index -1.
  void scaling(int index, const GAScalingScheme &s);
  void selector(int index, const GASelectionScheme &s);
  // The demes and the children's population as well.
  void objectiveFunction(GAGenome::Evaluator f) override;
  void objectiveData(const GAEvalData &d) override;

private:
  void setUp(const GAGenome &genome);
  bool isDeme(int index, const char *operation) const;
  // Breeds c children from deme d into the children's population and puts
  // them in place of the deme's c worst.
  void stepDeme(unsigned d);
  void breed(GAPopulation &deme, unsigned at, int count, GAStatistics &stats);
  // The best of each deme into the main population, at the deme's index.
  void gatherBest();

  int nmig_ = kDefaultMigration;
  std::vector<int> nrepl_;
  std::vector<std::unique_ptr<GAPopulation>> demes_;
  std::unique_ptr<GAPopulation> tmp_;
  std::vector<GAStatistics> demeStats_;
};

#endif
