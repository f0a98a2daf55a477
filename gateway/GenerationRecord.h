// The figures of every generation of a run, for the caller that asks for
// them (the module's fourth output), and the stopping rules of
// ControlData.Stop applied to them as they come. A caller that watches
// every generation itself gives a Progress callback; one that only needs
// the rules and the record lets the module keep them, without a call back
// per generation.
#ifndef ZORVEX_GATEWAY_GENERATIONRECORD_H
#define ZORVEX_GATEWAY_GENERATIONRECORD_H

#include "ControlOptions.h"
#include "mex.h"

#include <chrono>
#include <cstddef>
#include <memory>
#include <utility>
#include <vector>

// A run's final population, best first: each member's complete design
// vector as the objective received it (a member a row of the host matrix
// designs, made where the record hands it over as it stands), its score and
// its violation.
class FinalPopulation {
public:
  FinalPopulation() = default;
  // members x variables designs, all 0.
  FinalPopulation(std::size_t members, std::size_t variables);

  std::size_t members() const { return members_; }
  std::size_t variables() const { return variables_; }
  double design(std::size_t member, std::size_t k) const {
    return mxGetPr(designs_.get())[member + k * members_];
  }
  void design(std::size_t member, std::size_t k, double value) {
    mxGetPr(designs_.get())[member + k * members_] = value;
  }
  // The designs as a host matrix, which the caller then owns; this object
  // holds none afterwards.
  mxArray *releaseDesigns();

  std::vector<double> scores;
  std::vector<double> violations;

private:
  struct ArrayRelease {
    void operator()(mxArray *a) const { mxDestroyArray(a); }
  };

  std::size_t members_ = 0;
  std::size_t variables_ = 0;
  std::unique_ptr<mxArray, ArrayRelease> designs_;
};

class GenerationRecord {
public:
  // Exit flags, as the front end reports them.
  static constexpr int kGoingOn = 0;
  static constexpr int kStalled = 1;
  static constexpr int kFitnessLimit = 5;
  static constexpr int kTimeLimit = -5;

  // Starts an empty record; the clock of MaxTime starts now, before the
  // initial population is scored.
  void start(const StopSettings &stop);
  // The run's count of generations, once the GA knows it.
  void expect(int generationCount);

  // Records a generation: the best design's score and violation and the
  // population's average. A repeat of the last generation recorded (the
  // final report after a stop) is left out. Returns true when a rule of
  // Stop holds; none is applied at the last generation, which ends the
  // run anyway.
  bool add(int generation, double best, double mean, double violation);

  int exitflag() const { return exitflag_; }
  std::size_t size() const { return generation_.size(); }

  // The final population, which the structure then holds too.
  void keep(FinalPopulation population) { population_ = std::move(population); }

  // A structure of columns generation, best, mean and violation, the
  // scalar exitflag, and the final population: population (a member a
  // row), scores and violations. The population's matrix is handed over,
  // not copied: a second structure would show an empty one.
  mxArray *toStruct();

private:
  int ruleThatHolds() const;
  bool stalled(std::size_t then, std::size_t now) const;

  StopSettings stop_;
  int generationCount_ = 0;
  std::chrono::steady_clock::time_point started_;
  std::vector<double> generation_;
  std::vector<double> best_;
  std::vector<double> mean_;
  std::vector<double> violation_;
  int exitflag_ = kGoingOn;
  FinalPopulation population_;
};

#endif
