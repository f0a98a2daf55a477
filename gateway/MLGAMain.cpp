/*
 * Runs one module call from the host. Main checks the output and input counts, binds the three
 * input structures and keeps a copy of UserData as the Genome output. It then warns when declared
 * sizes disagree with the arrays and runs the search through RunCalculate, which turns the
 * module's negative-index and out-of-memory exceptions into host errors. ApplyRunSettings passes
 * the trace level and blend crossover settings to MLIO. After the run, Main copies the side
 * results into the Result row, puts their count in the third output, and adds the record as a
 * fourth output when four are asked for.
 */
#include "MLGAMain.h"

#include "MLEvalData.h"
#include "ModuleError.h"
#include "ModulePrint.h"
#include "TruncateToInt.h"

#include <algorithm>
#include <new>
#include <string>

namespace {

const char *const kBanner = "\n \xA3\xA3\xA3  Start MEX interface zorvex.dll "
                            "v4.42 (MATLAB <-> VC++) - 10.01.2000 "
                            "\xA3\xA3\xA3 \n";
const char *const kStarLine =
    "******************************************************\n";

// Owns the UserData copy until it is handed to the host as output 1, so an
// error exit on the way does not leave it behind.
class CopyOwner {
public:
  explicit CopyOwner(mxArray *copy) : copy_(copy) {}
  CopyOwner(const CopyOwner &) = delete;
  CopyOwner &operator=(const CopyOwner &) = delete;
  ~CopyOwner() {
    if (copy_)
      mxDestroyArray(copy_);
  }
  // Gives up ownership: afterwards the destructor destroys nothing, so the array can be stored in
  // plhs[0] and outlive Main.
  mxArray *release() {
    mxArray *copy = copy_;
    copy_ = nullptr;
    return copy;
  }

private:
  mxArray *copy_;
};

// Only warns, never stops the call. It compares the element count of inXopt with inXsize and that
// of inDwei with inDsize, multiplying in long long so two large dimensions cannot overflow int.
// For example, inXopt of 1x5 with inXsize 6 prints 1 5 6.
void warnOnSizeMismatch(MLInterface &userData) {
  const int xSize = truncateToInt(userData.ReadDouble("inXsize"));
  int xm = 0;
  int xn = 0;
  userData.ReadArray("inXopt", xm, xn);
  const int dSize = truncateToInt(userData.ReadDouble("inDsize"));
  int dm = 0;
  int dn = 0;
  userData.ReadArray("inDwei", dm, dn);
  if (static_cast<long long>(xm) * xn != xSize)
    modulePrintf(" WARNING ! wrong size for Xval : Xm*Xn!=inXsize %d %d %d", xm,
                 xn, xSize);
  if (static_cast<long long>(dm) * dn != dSize)
    modulePrintf(" WARNING ! wrong size for Dwei : Dm*Dn!=inDsize %d %d %d", dm,
                 dn, dSize);
}

} // namespace

void MLGAMain::Main(int nlhs, mxArray *plhs[], int nrhs,
                    const mxArray *prhs[]) {
  MLInterface userData;
  MLInterface parameters;
  MLInterface controlData;
  std::unique_ptr<double[]> P_SideFun;
  // Opened before anything is printed, so that the file receives it all.
  const TraceFileScope trace(nrhs == 3 ? prhs[2] : nullptr);

  modulePrintf("%s", kBanner);
  // Calculate reads this flag and keeps the final population in record_ only when a fourth output
  // will take it.
  wantRecord_ = nlhs == 4;
  if (nlhs != 3 && nlhs != 4) {
    raiseModuleError(zorvexError::kOutputCount,
                     "Output must be Genome, Result, FOpt(Result)\n");
    return;
  }
  if (nrhs != 3) {
    raiseModuleError(zorvexError::kInputCount,
                     "Input must be UserData, Parameters, ControlData\n");
    return;
  }

  userData.setArg(prhs[0], true);
  // From here, genome owns the copy until it is released into plhs[0].
  CopyOwner genome(userData.GetCopy());
  userData.PrintArg();
  parameters.setArg(prhs[1]);
  parameters.PrintArg();
  controlData.setArg(prhs[2]);
  controlData.PrintArg();

  modulePrintf("MLGAMain::Main ----> Trace = %i by default\n",
               MLIO::PrintTrace());
  modulePrintf(
      " \xA3\xA3\xA3  Examine input and output arguments in MLGAMain\n");
  warnOnSizeMismatch(userData);

  modulePrintf("%s", kStarLine);
  modulePrintf(" GO : Call of Calculate in MLGAMain, from Main\n");
  modulePrintf("%s", kStarLine);

  int SideFunNum = 0;
  RunCalculate(P_SideFun, SideFunNum, userData, parameters, controlData);
  // A negative count is clamped to 0; cast to mwSize for the Result row, -1 would otherwise become
  // a huge unsigned size.
  SideFunNum = std::max(SideFunNum, 0);

  modulePrintf("******* Just after Calculate "
               "*********************************\n");
  modulePrintf(" PRI  **  INT !   SideFunNum =  %i\n", SideFunNum);
  // P_SideFun stays null when Calculate returned early, for instance on a wrong option code, and
  // then nothing is printed.
  if (P_SideFun) {
    for (int k = 0; k < SideFunNum; ++k)
      modulePrintf("$$$  P_SideFun[%i] = %f\n", k, P_SideFun[k]);
  }
  modulePrintf(
      " Returning from Calculate, at the end of Main MEX start program "
      "!\n");

  plhs[0] = genome.release();
  // Created before the null check, so the Result output exists even without side results;
  // mxCreateDoubleMatrix fills it with zeros.
  plhs[1] = mxCreateDoubleMatrix(1, static_cast<mwSize>(SideFunNum), mxREAL);
  if (P_SideFun) {
    std::copy(P_SideFun.get(), P_SideFun.get() + SideFunNum, mxGetPr(plhs[1]));
    P_SideFun.reset();
  } else {
    modulePrintf("ERROR ! No allocation of array P_SideFun in Main "
                 "**********************");
  }
  plhs[2] = mxCreateDoubleMatrix(1, 1, mxREAL);
  // The third output holds the count of side results as a double, for example 3 for a Result row
  // of three entries.
  mxGetPr(plhs[2])[0] = static_cast<double>(SideFunNum);
  if (nlhs == 4)
    plhs[3] = record_.toStruct();
}

void MLGAMain::RunCalculate(std::unique_ptr<double[]> &P_SideFun,
                            int &SideFunNum, MLInterface &userData,
                            MLInterface &parameters, MLInterface &controlData) {
  // The module's own exceptions end the call as host errors once the run
  // has released everything (the host names the module in front of the
  // text); the host's own errors pass through untouched.
  const char *kind = nullptr;
  // The text is copied out of the exception so it survives the catch block; raiseModuleError runs
  // only after the exception object is gone.
  std::string message;
  try {
    Calculate(P_SideFun, SideFunNum, userData, parameters, controlData);
    return;
  } catch (const NegativeGenomeIndex &e) {
    kind = zorvexError::kNegativeIndex;
    message = e.what();
  } catch (const std::bad_alloc &) {
    kind = zorvexError::kOutOfMemory;
    message = "out of memory during the run";
  }
  raiseModuleError(kind, message);
}

void MLGAMain::ApplyRunSettings(MLInterface &parameters,
                                MLInterface &controlData) {
  // Each setting is stored first and then read back through MLIO for its print, so each line shows
  // the value in force.
  MLIO::PrintTrace(truncateToInt(controlData.ReadDouble("PTrace")));
  modulePrintf(" MLGAMain::Calculate ----> MLIO::PrintTrace = %i\n",
               MLIO::PrintTrace());
  MLIO::BCO_name(parameters.ReadString("BCOname"));
  modulePrintf(" MLGAMain::Calculate ----> MLIO::BCO_name   = %s\n",
               MLIO::BCO_name());
  MLIO::BCO_Bmut(parameters.ReadDouble("BCOBmut"));
  modulePrintf(" MLGAMain::Calculate ----> MLIO::BCOBmut    = %f\n",
               static_cast<double>(MLIO::BCO_Bmut()));
  MLIO::BCO_Idep(parameters.ReadDouble("BCOIdep"));
  modulePrintf(" MLGAMain::Calculate ----> MLIO::BCOIdep    = %f\n",
               static_cast<double>(MLIO::BCO_Idep()));
  MLIO::BCO_Rdep(parameters.ReadDouble("BCORdep"));
  modulePrintf(" MLGAMain::Calculate ----> MLIO::BCORdep    = %f\n",
               static_cast<double>(MLIO::BCO_Rdep()));
}
