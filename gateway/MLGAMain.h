// The driver of one module call: checks the arguments, binds and prints the
// three input structures, runs the search and builds the three outputs
// [Genome, Result, FOpt(Result)].
#ifndef ZORVEX_GATEWAY_MLGAMAIN_H
#define ZORVEX_GATEWAY_MLGAMAIN_H

#include "MLIO.h"
#include "MLInterface.h"
#include "mex.h"

#include <memory>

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

private:
  // Takes the trace level from ControlData and the blend crossover's name and
  // rates from Parameters, printing each setting now in force.
  void ApplyRunSettings(MLInterface &parameters, MLInterface &controlData);

  MLIO io_;
};

#endif
