// The driver of one module call: checks the arguments, binds and prints the
// three input structures, runs the search and builds the three outputs
// [Genome, Result, FOpt(Result)], and a fourth, the record of the
// generations (see GenerationRecord), when it is asked for.
#ifndef ZORVEX_GATEWAY_MLGAMAIN_H
#define ZORVEX_GATEWAY_MLGAMAIN_H

#include "GenerationRecord.h"
#include "MLIO.h"
#include "MLInterface.h"
#include "mex.h"

#include <iosfwd>
#include <memory>

class GABaseGA;
class GAGenome;
class GAParameterList;

class MLGAMain {
public:
  virtual ~MLGAMain() = default;

  void Main(int nlhs, mxArray *plhs[], int nrhs, const mxArray *prhs[]);

  // Runs one search. Hands the best genome's side results back through
  // P_SideFun (left null when the run produced none) and their count through
  // SideFunNum.
  double Calculate(std::unique_ptr<double[]> &P_SideFun, int &SideFunNum,
                   MLInterface &userData, MLInterface &parameters,
                   MLInterface &controlData);

  // Adds to list the population size, the generation count and the crossover
  // and mutation probabilities that Parameters gives, leaving out each one
  // that is negative, missing or not a number (a generation count left out is
  // looked up in the list, for the trace only), and prints the list. A
  // population size, generation count or mutation probability beyond its
  // limit ends the call before anything is added.
  void NewParam(GAParameterList &list, MLInterface &parameters);
  // Prints list to the command window, one parameter per line, and an empty
  // line after the last.
  void PrintParList(const GAParameterList &list);

  // The generation report: every individual of the population, in its raw
  // order as it stands, with its score, entry DvarSize + 5 of its evaluation
  // data and its genes, then three population figures.
  void PrintPopulation(std::ostream &os, GABaseGA &ga, int DvarSize);
  // The complete design vector of a mixed genome (fixed values from
  // UserData, searched ones from its genes) and its score; the vector also
  // goes to the command window at trace level 1.
  void PrintBestGenome(std::ostream &os, GAGenome &genome,
                       MLInterface &userData);
  // The population for a program to read back: one member a line, best
  // first, its complete design vector as the objective received it, its
  // score (the 4th side result) and, withViolation, its violation, every
  // number at full precision.
  void WriteFinalPopulation(std::ostream &os, GABaseGA &ga, int DvarSize,
                            MLInterface &userData, bool withViolation = false);
  // The same values, for the record.
  FinalPopulation ReadFinalPopulation(GABaseGA &ga, int DvarSize,
                                      MLInterface &userData);

private:
  // Calculate, turning the module's own exceptions into a host error.
  void RunCalculate(std::unique_ptr<double[]> &P_SideFun, int &SideFunNum,
                    MLInterface &userData, MLInterface &parameters,
                    MLInterface &controlData);
  // Takes the trace level from ControlData and the blend crossover's name and
  // rates from Parameters, printing each setting now in force.
  void ApplyRunSettings(MLInterface &parameters, MLInterface &controlData);

  MLIO io_;
  // The generations and the final population of the last run, the fourth
  // output when asked for (wantRecord_).
  GenerationRecord record_;
  bool wantRecord_ = false;
};

#endif
