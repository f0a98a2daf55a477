// The optional settings of ControlData beyond PTrace and PnPlot (the
// objective and progress callbacks are read by MLCallback).
// Each is checked when read: a wrong value ends the call with an error that
// names the field and what it held, before the run writes anything.
#ifndef ZORVEX_BRIDGE_CONTROLOPTIONS_H
#define ZORVEX_BRIDGE_CONTROLOPTIONS_H

#include "MLInterface.h"

#include <cmath>
#include <cstdint>
#include <string>

// Stop: stopping rules that the module applies after every generation
// (see GenerationRecord), each off when absent.
struct StopSettings {
  // The best score of the last MaxStallGenerations generations changed by
  // at most FunctionTolerance x max(1, |best|) per generation on average.
  double maxStallGenerations = HUGE_VAL;
  double functionTolerance = 0.0;
  // A feasible best score at or below FitnessLimit.
  double fitnessLimit = -HUGE_VAL;
  // Seconds since the call began.
  double maxTime = HUGE_VAL;
};

struct ControlOptions {
  // Seed: restarts the random stream; 0 when absent (seeded from the clock
  // on the first run, then continued).
  std::uint32_t seed = 0;
  // ScoreOnly: the objective answers score = f(x) (see CalcObjective.h).
  bool scoreOnly = false;
  // LogDir: the existing folder of every file the run reads or writes;
  // empty for the current folder.
  std::string logDir;
  // FinalPopulation: a file, in the log folder, that receives the final
  // population at full precision, one member a line, best first: every
  // design value as the objective received it, then the score. Empty for
  // none.
  std::string finalPopulation;
  // TraceFile: a file, in the log folder, that receives everything the
  // module prints (see ModulePrint.h); checked here, used from the start of
  // the call.
  std::string traceFile;
  // BatchDistances: false measures every distance one pair at a time, as
  // the trace levels above 0 always do; the results are the same either
  // way, only slower without the batch. True when absent.
  bool batchDistances = true;
  // Batch: the objective scores a whole set of designs per call, one a row
  // (see BatchObjective.h); only with ScoreOnly. False when absent.
  bool batch = false;
  // Progress false: no progress callback at all, neither "RAve" nor
  // another; the generations are only recorded (see GenerationRecord).
  bool progressOff = false;
  // Logs: false writes no log file (BestIndOfGen.log, population.txt,
  // popinit.dat, the crossover logs); the outputs, the record and the
  // FinalPopulation file hold the results. True when absent.
  bool logs = true;
  StopSettings stop;

  static ControlOptions Read(const MLInterface &controlData);
};

// The answer of a Progress callback that ends the run after the present
// generation, as if it were the last.
constexpr int kProgressStop = 990;

#endif
