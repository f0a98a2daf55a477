#include "MLGAMain.h"

#include "BatchObjective.h"
#include "CalcDistance.h"
#include "CalcDistanceBatch.h"
#include "CalcObjective.h"
#include "ConstraintSet.h"
#include "ControlOptions.h"
#include "DesignValues.h"
#include "FieldEntry.h"
#include "GABlendCrossover.h"
#include "GenerationRecord.h"
#include "MLCallback.h"
#include "MLEvalData.h"
#include "MixedGenome.h"
#include "ModuleError.h"
#include "ModulePrint.h"
#include "ObjectiveInputs.h"
#include "RunLimits.h"
#include "TruncateToInt.h"
#include "VariableCode.h"
#include "algorithm/StruggleHGA.h"
#include "core/GAFileFolder.h"
#include "core/GAParameterList.h"
#include "core/GARandom.h"
#include "core/GAStatistics.h"
#include "genome/GAAlleleSetArray.h"
#include "genome/GAAlleleSetCore.h"
#include "population/DistanceScaling.h"

#include <climits>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <iostream>
#include <memory>
#include <optional>
#include <string>

namespace {

constexpr double kWrongOptionResult = 990099.0;
// "RAve" answers: go on, or the run may end.
constexpr int kRAveGoOn = 988;
constexpr int kRAveDone = 989;

const char kWrongXopt[] = "Wrong value for Xopt (should be 0.0, 0.1, 0.9 or "
                          "1.0)\tinXopt[%d]=%lf\n\n\n ***STOP ! ***\n\n";
const char kRAveError[] = " ERROR in callto MATLAB RAve.m ! Check ! ";

bool traceAbove(int level) { return MLIO::PrintTrace() > level; }

// The struggle measures every child against every member: its scaling
// takes the distances in batches wherever they give CalcDistance's numbers.
void installDistanceBatch(GAPopulation &pop) {
  if (auto *scheme = dynamic_cast<DistanceScaling *>(&pop.scaling()))
    scheme->batch(std::make_unique<CalcDistanceBatch>());
}

// Once the last generation is reported nothing is measured any more: the
// batch's copy of every member's values goes before the final population
// is read out, which would otherwise stand beside it at the run's peak.
void releaseDistanceBatch(GAPopulation &pop) {
  if (auto *scheme = dynamic_cast<DistanceScaling *>(&pop.scaling()))
    scheme->batch(nullptr);
}

// A double field of UserData as a flat list.
struct Vector {
  Vector(MLInterface &reader, const char *name) {
    int rows = 0;
    int columns = 0;
    data = reader.ReadArray(name, rows, columns);
    count = data ? fieldLength(rows, columns) : 0;
  }
  double operator[](int i) const { return fieldEntry(data, count, i); }
  double *data = nullptr;
  int count = 0;
};

// The limits and weights of the searched variables.
struct SearchLimits {
  explicit SearchLimits(MLInterface &userData)
      : inXmin(userData, "inXmin"), inXmax(userData, "inXmax"),
        inXwei(userData, "inXwei") {}
  const Vector inXmin;
  const Vector inXmax;
  const Vector inXwei;
};

// The blend crossovers keep their logs open for a run: closing them at both
// ends of every run, errors included, makes each run write them in the
// folder current at the time.
// A run without logs writes none, and the next run starts as the first.
class BlendCrossoverLogs {
public:
  explicit BlendCrossoverLogs(bool wanted) {
    closeBlendCrossoverLogs();
    writeBlendCrossoverLogs(wanted);
  }
  BlendCrossoverLogs(const BlendCrossoverLogs &) = delete;
  BlendCrossoverLogs &operator=(const BlendCrossoverLogs &) = delete;
  ~BlendCrossoverLogs() {
    closeBlendCrossoverLogs();
    writeBlendCrossoverLogs(true);
  }
};

// Opens a run log, emptied. A log that cannot be opened ends the module
// call with the message, which also goes to the error stream.
void openLog(std::ofstream &log, const char *path, const char *shownName) {
  log.open(gaFilePath(path), std::ios::out | std::ios::trunc);
  if (log)
    return;
  // Inside a log folder, the message names the folder too.
  const std::string message =
      "Unable to open file '" + gaFilePath(shownName) + "'\n";
  std::cerr << message;
  raiseModuleError(zorvexError::kLogFile, message);
}

// Owns a host array for as long as the run needs it, whatever way it ends.
class ArrayOwner {
public:
  explicit ArrayOwner(mxArray *array = nullptr) : array_(array) {}
  ArrayOwner(const ArrayOwner &) = delete;
  ArrayOwner &operator=(const ArrayOwner &) = delete;
  ~ArrayOwner() {
    if (array_)
      mxDestroyArray(array_);
  }
  mxArray *get() const { return array_; }

private:
  mxArray *array_;
};

// The inputs of "RAve", made once per run and refilled at every call: four,
// and a fifth for a Progress callback of ControlData in a run with
// constraints.
class ProgressCall {
public:
  // Without a callee the inputs are still filled, for the record.
  ProgressCall(MLCallback *callee, bool withViolation)
      : callee_(callee), count_(withViolation ? 5 : 4) {
    for (int k = 0; k < count_; ++k)
      inputs_[k] = mxCreateDoubleMatrix(1, 1, mxREAL);
  }
  ProgressCall(const ProgressCall &) = delete;
  ProgressCall &operator=(const ProgressCall &) = delete;
  ~ProgressCall() {
    for (int k = 0; k < count_; ++k)
      mxDestroyArray(inputs_[k]);
  }

  // The best genome's objective value, the population's average score (as
  // the driver has just stored it), the 6th side result, the generation and,
  // with constraints, the best genome's violation.
  void fill(const GAGenome &genome, const MLEvalData *best, int DvarSize,
            int generation) {
    value(0) = best ? best->GetGenomeValue(DvarSize + 4) : 0.0;
    value(1) = best ? best->GetGenomeValue(DvarSize + 5) : 0.0;
    value(2) = best ? best->GetGenomeValue(DvarSize + 6) : 0.0;
    value(3) = static_cast<double>(generation);
    if (count_ > 4)
      value(4) = genome.violation();
  }

  void printInputs() const {
    for (int k = 0; k < count_; ++k)
      modulePrintf(" PRINT ! mxGetPr(ia[%d]) =  %f\n", k, value(k));
  }

  double best() const { return value(0); }
  double average() const { return value(1); }

  // Calls "RAve" and returns its answer truncated; an answer that is not a
  // number gives 0, which no caller accepts. Without a callee, answers
  // expected.
  int call(int expected) {
    if (!callee_)
      return expected;
    mxArray *answer[1] = {nullptr};
    callee_->Call(1, answer, count_, inputs_);
    const ArrayOwner owner(answer[0]);
    return codeOf(answer[0]);
  }

private:
  static int codeOf(const mxArray *a) {
    if (!a || mxIsEmpty(a) || mxIsChar(a) || mxIsCell(a) || mxIsStruct(a))
      return 0;
    return truncateToInt(mxGetScalar(a));
  }
  double &value(int k) { return mxGetPr(inputs_[k])[0]; }
  double value(int k) const { return mxGetPr(inputs_[k])[0]; }

  MLCallback *callee_;
  const int count_;
  mxArray *inputs_[5] = {nullptr, nullptr, nullptr, nullptr, nullptr};
};

// The objective callback of the run and its form, installed for the run's
// length.
class ObjectiveCallbackInUse {
public:
  ObjectiveCallbackInUse(MLCallback &callback, bool scoreOnly) {
    SetObjectiveCallback(&callback);
    SetScoreOnlyObjective(scoreOnly);
  }
  ObjectiveCallbackInUse(const ObjectiveCallbackInUse &) = delete;
  ObjectiveCallbackInUse &operator=(const ObjectiveCallbackInUse &) = delete;
  ~ObjectiveCallbackInUse() {
    SetObjectiveCallback(nullptr);
    SetScoreOnlyObjective(false);
  }
};

// The run's constraints, installed for the run's length when it has any.
class ConstraintsInUse {
public:
  explicit ConstraintsInUse(ConstraintSet &constraints) {
    SetConstraintSet(constraints.active() ? &constraints : nullptr);
  }
  ConstraintsInUse(const ConstraintsInUse &) = delete;
  ConstraintsInUse &operator=(const ConstraintsInUse &) = delete;
  ~ConstraintsInUse() { SetConstraintSet(nullptr); }
};

// A score-only objective answers one design-dependent value per searched
// variable, which the distance must compare all of.
void checkScoreOnlyDvarSize(int DvarSize, int searched) {
  if (DvarSize == searched)
    return;
  raiseModuleError(zorvexError::kBadUserData,
                   "UserData.inDsize must be " + std::to_string(searched) +
                       ", the number of searched variables, when "
                       "ControlData.ScoreOnly is set (read " +
                       std::to_string(DvarSize) + ")");
}

// Every member of the population holds evaluation data of more than inDsize
// entries; kept apart also so that an absurd inDsize cannot make the
// driver's indices into the evaluation data overflow.
int checkedDvarSize(double inDsize) {
  if (!(inDsize >= 0.0) || isBeyondCountLimit(inDsize)) {
    char message[160];
    std::snprintf(message, sizeof message,
                  "UserData.inDsize must be a number of "
                  "design-dependent "
                  "values, 0 or more (read %g)",
                  inDsize);
    raiseModuleError(zorvexError::kBadUserData, message);
  }
  return truncateToInt(inDsize);
}

// Every design variable costs an entry in the objective's design vector and
// a line in the logs at every report, so an absurd inXsize (a typo, an
// infinity) must end the call rather than make the run allocate gigabytes or
// loop for hours. A missing or negative count is no error: it gives a run
// without variables.
void checkDesignSize(double inXsize) {
  if (!std::isnan(inXsize) && !isBeyondCountLimit(inXsize))
    return;
  char message[160];
  std::snprintf(message, sizeof message,
                "UserData.inXsize must be a number of design "
                "variables, at most %d (read %g)",
                kLargestCount, inXsize);
  raiseModuleError(zorvexError::kBadUserData, message);
}

// The plot period from PnPlot: P > 0 gives P, 0 gives 1 (with a warning),
// P < 0 gives N_GEN / -P; never below 1.
int plotPeriod(double PnPlot, int N_GEN) {
  const long long P = truncateToInt(PnPlot);
  long long period = P;
  if (P == 0) {
    modulePrintf("\n WARNING : PNPlot=0 ! Plot will be refreshed, each "
                 "generation ! \n");
    period = 1;
  } else if (P < 0) {
    period = N_GEN / -P;
  }
  return period < 1 ? 1 : static_cast<int>(period);
}

void writeVariableLine(std::ostream &log, VariableKind kind, int i,
                       double value) {
  switch (kind) {
  case VariableKind::fixedInteger:
    log << "fixed at initial integer value \tinXval[";
    break;
  case VariableKind::fixedReal:
    log << "fixed at initial real    value \tinXval[";
    break;
  case VariableKind::searchedReal:
    log << "optimizing the x real    value \tinXval[";
    break;
  case VariableKind::searchedInteger:
    log << "optimizing the x integer value \tinXval[";
    break;
  case VariableKind::unknown:
    return; // the build stops at it instead
  }
  log << i << "] = " << value << "\n";
}

// One allele set per searched variable, by option code, and a line per
// variable in the log. False on a wrong code, after its messages.
bool buildAlleleSets(std::ostream &bestLog, MLInterface &userData,
                     GAAlleleSetArray<float> &realSets,
                     GAAlleleSetArray<float> &intSets) {
  const double size = userData.ReadDouble("inXsize");
  const Vector inXopt(userData, "inXopt");
  const Vector inXval(userData, "inXval");
  // The limits and weights are read at the first searched variable: a run
  // of fixed variables needs none of them.
  std::unique_ptr<const SearchLimits> limits;
  constexpr int kInclusive = GAAllele::INCLUSIVE;
  for (int i = 0; i < size; ++i) {
    const VariableKind kind = variableKind(inXopt[i]);
    if (kind == VariableKind::unknown) {
      bestLog << "Wrong value for Xopt (should be 0.0, 0.1, 0.9 or 1.0)\t" << i
              << "\n\n\n ***STOP ! ***\n\n";
      modulePrintf(kWrongXopt, i, inXopt[i]);
      return false;
    }
    if (isSearched(kind)) {
      if (!limits)
        limits = std::make_unique<const SearchLimits>(userData);
      const auto lower = static_cast<float>(limits->inXmin[i]);
      const auto upper = static_cast<float>(limits->inXmax[i]);
      const auto weight = static_cast<float>(limits->inXwei[i]);
      if (kind == VariableKind::searchedReal)
        realSets.add(lower, upper, kInclusive, kInclusive, weight);
      else
        intSets.add(lower, upper, 1.0f, kInclusive, kInclusive, weight);
    }
    writeVariableLine(bestLog, kind, i, inXval[i]);
  }
  return true;
}

// The prototype takes a clone of the empty template, which every clone of
// the prototype copies.
void graftEvaluationData(GAGenome &mg, const MLEvalData &templateData) {
  if (traceAbove(1))
    modulePrintf("\n *** Start                     ===> Greffe\n");
  mg.evalData(templateData);
  const GAEvalData *EVDNew = mg.evalData();
  if (traceAbove(1)) {
    modulePrintf(" *** Nb of clones left (Expected 2 !) = %i\n",
                 MLEvalData::GetNbClone());
    modulePrintf(
        " *** Address EVDNew & EVDAmp %d %d\n",
        static_cast<int>(reinterpret_cast<std::uintptr_t>(EVDNew)),
        static_cast<int>(reinterpret_cast<std::uintptr_t>(&templateData)));
  }
  if (!EVDNew)
    modulePrintf(" *** EVDNew == NULL   $$-$$\n");
  if (traceAbove(1)) {
    modulePrintf(" *** Stick MLEvalData on genome in Calculate ! "
                 "EVDNew->GetNbClone() = %d\n",
                 MLEvalData::GetNbClone());
    modulePrintf(" *** Stop                      ===> Greffe\n\n");
  }
}

// The engine defaults, then settings.txt, then the Parameters structure.
// Returns the plot period.
int applyParameters(MLGAMain &main, GABaseGA &hga, MLInterface &parameters,
                    MLInterface &controlData) {
  modulePrintf("*hga* hga->parameters();\n");
  if (traceAbove(0))
    modulePrintf(" *==> Parameter List\n");
  if (traceAbove(1))
    main.PrintParList(GAParameterList(hga.parameters()));
  hga.readParameters(gaFilePath("settings.txt").c_str(), 0);
  checkSettingsLimits(hga.parameters());
  hga.applyParameters();
  if (traceAbove(1))
    main.PrintParList(GAParameterList(hga.parameters()));

  GAParameterList list;
  main.NewParam(list, parameters);
  hga.parameters(list);
  if (traceAbove(0)) {
    list = hga.parameters();
    main.PrintParList(list);
  }

  int N_GEN = truncateToInt(parameters.ReadDouble("inN_GEN"));
  if (N_GEN < 0) {
    const int status = list.get("number_of_generations", &N_GEN);
    modulePrintf(
        " %%%%%% Back from ParList->get(gaNnGenerations, &N_GEN) = %i\n",
        status);
  }
  modulePrintf(" %%%%%% We get N_GEN = %i\n\n", N_GEN);
  const int period = plotPeriod(controlData.ReadDouble("PnPlot"), N_GEN);
  if (traceAbove(1))
    modulePrintf("Nb of clones left = %i\n", MLEvalData::GetNbClone());
  return period;
}

// The number of side results of the best genome, from the count that
// "ROFm" returned: never a buffer size beyond the results actually held.
int sideResultCount(const MLEvalData *data, int DvarSize, double count) {
  if (!data)
    return 0;
  const int held = data->size() - DvarSize - 1;
  const int K = truncateToInt(count);
  if (K < 0 || held < 0)
    return 0;
  return K < held ? K : held;
}

// The generation loop and the end of the run, with their reports and logs
// and the "RAve" protocol.
class GenerationLoop {
public:
  // Without a progress callback (null) the generations are only recorded.
  GenerationLoop(MLGAMain &main, GABaseGA &hga, std::ofstream &bestLog,
                 std::ofstream &popLog, MLInterface &userData, int DvarSize,
                 int period, MLCallback *progress, bool withViolation,
                 GenerationRecord &record)
      : main_(main), hga_(hga), bestLog_(bestLog), popLog_(popLog),
        userData_(userData), DvarSize_(DvarSize), period_(period),
        progress_(progress, withViolation),
        mayStop_(progress && !progress->UsesFixedName()), record_(record) {}

  // Reports on the present generation, calls "RAve", records the
  // generation, then steps the GA. Returns false, without stepping, when
  // the progress callback asked the run to stop or a rule of
  // ControlData.Stop holds.
  bool generation();
  // Reports on the final population, hands over the best genome's side
  // results, calls "RAve" a last time and closes the logs. Returns the best
  // score.
  float finish(std::unique_ptr<double[]> &P_SideFun, int &SideFunNum);

private:
  MLEvalData *reportBest(GAGenome &best, const char *scoreLabel);

  MLGAMain &main_;
  GABaseGA &hga_;
  std::ofstream &bestLog_;
  std::ofstream &popLog_;
  MLInterface &userData_;
  const int DvarSize_;
  const int period_;
  ProgressCall progress_;
  // Only a Progress callback of ControlData may answer kProgressStop:
  // "RAve" itself keeps its two codes.
  const bool mayStop_;
  GenerationRecord &record_;
};

// The best genome's part of a report: its design and the population's
// average in the log, its score and the average in the command window at
// trace level 1 and up (the score line opens with scoreLabel, which differs
// between a generation and the end). The average also becomes the best
// genome's progress value; returns its evaluation data.
MLEvalData *GenerationLoop::reportBest(GAGenome &best, const char *scoreLabel) {
  main_.PrintBestGenome(bestLog_, best, userData_);
  const float ave = hga_.population().ave();
  bestLog_ << " Average Objective function in current population = " << ave
           << "\n\n";
  if (traceAbove(0)) {
    modulePrintf("%shga->population().best().score() = %f\n", scoreLabel,
                 static_cast<double>(best.score()));
    modulePrintf("Average score of population : hga->population().ave() = %f\n",
                 static_cast<double>(ave));
  }
  MLEvalData *data = evalDataOf(best);
  if (data)
    data->SetGenomeValue(DvarSize_ + 5, ave);
  return data;
}

bool GenerationLoop::generation() {
  const int gen = hga_.generation();
  const bool reportDue = gen % period_ == 0;
  if (traceAbove(0))
    modulePrintf("In while(!hga->done()) : Take the best\n");
  GAGenome &best = hga_.population().best(0, rawScores);
  if (reportDue)
    main_.PrintPopulation(popLog_, hga_, DvarSize_);
  bestLog_ << " Generation no " << gen
           << ", the best genome in this population is \n";
  MLEvalData *data = reportBest(best, "\nScore of the best genome    : ");

  if (traceAbove(1))
    modulePrintf(" Just before mexCallMATLAB(n_out, oa, n_in, ia, RAve )\n");
  progress_.fill(best, data, DvarSize_, gen);
  if (traceAbove(1)) {
    progress_.printInputs();
    modulePrintf("----------------\n");
    modulePrintf("Nb of clones before = %i\n", MLEvalData::GetNbClone());
  }
  const int code = progress_.call(kRAveGoOn);
  if (traceAbove(1)) {
    modulePrintf(" Just after  mexCallMATLAB(n_out, oa, n_in, ia, RAve )\n\n");
    modulePrintf("Nb of clones after = %i\n", MLEvalData::GetNbClone());
  }
  const bool asked = mayStop_ && code == kProgressStop;
  if (code != kRAveGoOn && code != kRAveDone && !asked)
    raiseModuleError(zorvexError::kBadProgressAnswer, kRAveError);
  const bool ruled =
      record_.add(gen, progress_.best(), progress_.average(), best.violation());
  const bool stop = asked || ruled;

  if (reportDue)
    hga_.statistics().write(bestLog_);
  if (stop)
    return false;
  hga_.step();
  if (traceAbove(1))
    modulePrintf("Apres Step\n");
  return true;
}

float GenerationLoop::finish(std::unique_ptr<double[]> &P_SideFun,
                             int &SideFunNum) {
  modulePrintf("*hga* After  while(!hga->done()) : Before best_genome !*!\n");
  GAGenome &best = hga_.population().best(0, rawScores);
  const int gen = hga_.generation();
  main_.PrintPopulation(popLog_, hga_, DvarSize_);
  bestLog_ << "\n ====>> Generation no " << gen
           << ", the best genome in this population is \n";
  const float score = best.score();
  MLEvalData *data = reportBest(best, "\nScore of the best genome  : ");
  bestLog_ << " Statistics of the current population :\n";

  if (traceAbove(1))
    modulePrintf(" Just before mexCallMATLAB( n_out, oa, n_in, ia, RAve )\n");
  const double count = data ? data->GetGenomeValue(DvarSize_) : 0.0;
  if (traceAbove(1))
    modulePrintf(" PRINTPRINT ! (MLEV->GetGenomeValue ( DvarSize )) =  %f\n",
                 count);
  SideFunNum = sideResultCount(data, DvarSize_, count);
  if (traceAbove(1))
    modulePrintf(" PRINTPRINT ! PP_SideFunNum =  %i\n", SideFunNum);
  progress_.fill(best, data, DvarSize_, gen);
  if (traceAbove(1)) {
    progress_.printInputs();
    modulePrintf(" =====================\n");
  }

  P_SideFun = std::make_unique<double[]>(static_cast<std::size_t>(SideFunNum));
  for (int k = 0; k < SideFunNum; ++k) {
    P_SideFun[k] = data->GetGenomeValue(DvarSize_ + 1 + k);
    if (traceAbove(1))
      modulePrintf("$$$$$$$$$$$$$  (*PP_SideFun)[%i] = %f\n", k, P_SideFun[k]);
  }
  if (traceAbove(1))
    modulePrintf("$$$$$$$$$$$$$  *PP_SideFunNum = %i\n", SideFunNum);

  const int code = progress_.call(kRAveDone);
  if (traceAbove(1))
    modulePrintf(" Just after  mexCallMATLAB(n_out, oa, n_in, ia, RAve )\n\n");
  if (code != kRAveDone && !(mayStop_ && code == kProgressStop))
    raiseModuleError(zorvexError::kBadProgressAnswer, kRAveError);
  record_.add(gen, progress_.best(), progress_.average(), best.violation());

  hga_.statistics().write(bestLog_);
  if (traceAbove(1))
    modulePrintf(
        "In Calculate End : hga->statistics().current(GAStatistics::Mean) "
        "= %f\n",
        static_cast<double>(hga_.statistics().current(GAStatistics::Mean)));
  popLog_.close();
  bestLog_.close();
  modulePrintf("*hga* After  while(!hga->done()) : After  best_genome !*!\n");
  if (traceAbove(1))
    modulePrintf("*hga* End1 - Nb of clones left = over %i\n\n",
                 MLEvalData::GetNbClone());
  return score;
}

// The best genome's values into inXval of the UserData copy, which becomes
// the Genome output.
void writeBestGenomeBack(GAGenome &best, MLInterface &userData) {
  const double size = userData.ReadDouble("inXsize");
  const Vector inXopt(userData, "inXopt");
  Vector inXval(userData, "inXval");
  modulePrintf("MaxCount = %d\n", truncateToInt(size));
  const auto *mixed = dynamic_cast<const MixedGenome *>(&best);
  int j = 0;
  int k = 0;
  for (int i = 0; i < truncateToInt(size); ++i) {
    double value = 0.0;
    switch (variableKind(inXopt[i])) {
    case VariableKind::searchedInteger:
      value = integerDesignValue(mixed, k++);
      break;
    case VariableKind::searchedReal:
      value = realDesignValue(mixed, j++);
      break;
    case VariableKind::fixedInteger:
    case VariableKind::fixedReal:
      continue;
    case VariableKind::unknown:
      // The build has refused the run before it gets here.
      modulePrintf(kWrongXopt, i, inXopt[i]);
      continue;
    }
    if (i < inXval.count)
      inXval.data[i] = value;
  }
}

} // namespace

double MLGAMain::Calculate(std::unique_ptr<double[]> &P_SideFun,
                           int &SideFunNum, MLInterface &userData,
                           MLInterface &parameters, MLInterface &controlData) {
  // The optional fields are checked before anything is written.
  MLCallback objective("ROFm", controlData, "Objective");
  const ControlOptions options = ControlOptions::Read(controlData);
  std::optional<MLCallback> progress;
  if (!options.progressOff)
    progress.emplace("RAve", controlData, "Progress");
  record_.start(options.stop);
  const std::uint32_t seed = options.seed;
  const ObjectiveCallbackInUse objectiveInUse(objective, options.scoreOnly);
  // The evaluations' input arrays, refilled from one call to the next.
  ObjectiveInputs objectiveInputs;

  checkDesignSize(userData.ReadDouble("inXsize"));
  ConstraintSet constraints(controlData, userData);
  const ConstraintsInUse constraintsInUse(constraints);

  // Every file of the run goes to the log folder; the process's current
  // folder is never changed.
  const GAFileFolderScope folder(options.logDir);
  const BlendCrossoverLogs blendLogs(options.logs);
  GAAlleleSetArray<float> realSets;
  GAAlleleSetArray<float> intSets;
  std::ofstream bestLog;
  std::ofstream popLog;
  if (options.logs) {
    openLog(bestLog, "BestIndOfGen.log", "BestIndOfGen.log");
    openLog(popLog, "population.txt", "pop.txt");
  } else {
    // A stream in a failed state formats nothing.
    bestLog.setstate(std::ios::badbit);
    popLog.setstate(std::ios::badbit);
  }

  ApplyRunSettings(parameters, controlData);
  const int DvarSize = checkedDvarSize(userData.ReadDouble("inDsize"));

  if (!buildAlleleSets(bestLog, userData, realSets, intSets)) {
    popLog.close();
    bestLog.close();
    return kWrongOptionResult;
  }
  if (options.scoreOnly)
    checkScoreOnlyDvarSize(DvarSize,
                           static_cast<int>(realSets.size() + intSets.size()));
  // Outlives the GA, which only borrows it.
  std::unique_ptr<BatchObjective> batchObjective;
  if (options.batch)
    batchObjective = std::make_unique<BatchObjective>(
        objective, userData, constraints.active() ? &constraints : nullptr);
  bestLog << "\n\nReal AlleleSetArray  \n\n";
  realSets.write(bestLog);
  bestLog << "\n============";
  bestLog << "\n\nInt  AlleleSetArray  \n\n";
  intSets.write(bestLog);
  bestLog << "\n============";

  // The template outlives the GA and the prototype, as the object counts of
  // the trace expect.
  const MLEvalData templateData;
  auto mg = std::make_unique<MixedGenome>(realSets, intSets, CalcObjective,
                                          &userData);
  graftEvaluationData(*mg, templateData);
  // The genome holds copies of the sets: a large design's thousands of sets
  // are not kept twice for the whole run.
  realSets = GAAlleleSetArray<float>();
  intSets = GAAlleleSetArray<float>();
  mg->comparator(CalcDistance);
  mg->crossover(MixedCrossover);
  if (traceAbove(1)) {
    modulePrintf(" MLGAMain::Calculate ----> MLIO::PrintTrace   = %i\n",
                 MLIO::PrintTrace());
    modulePrintf("Nb of clones created  = %i\n", MLEvalData::GetNbClone());
    modulePrintf(" Before Struggle definition\n");
  }

  modulePrintf("*hga* hga definition : StruggleHGA *hga = new "
               "StruggleHGA((GAGenome &)*mg);\n");
  auto hga = std::make_unique<StruggleHGA>(*mg);
  // popinit.dat shows the designs that the initial evaluation scores.
  hga->initialPopulationWriter(MixedGenome::evaluatedText);
  hga->writesInitialPopulation(options.logs);
  if (options.batchDistances)
    installDistanceBatch(hga->population());
  hga->batchEvaluator(batchObjective.get());
  if (traceAbove(1)) {
    modulePrintf(" After  Struggle definition\n");
    modulePrintf("Nb of clones left (Expected 2 ?) = %i\n",
                 MLEvalData::GetNbClone());
  }

  const int period = applyParameters(*this, *hga, parameters, controlData);

  modulePrintf("*****************************************************\n");
  modulePrintf("*           In Calculate (begin hga loop)           *\n");
  modulePrintf("*****************************************************\n");
  modulePrintf("*hga* hga->minimize();\n");
  hga->minimize();
  modulePrintf("*hga* hga->initialize();\n");
  // A given seed restarts the stream even when it is the one in force, so
  // that equal calls give equal runs whatever ran before them.
  if (seed != 0)
    randomReset();
  hga->initialize(seed);
  modulePrintf("*hga* Before while(!hga->done()) !*!\n");

  // "RAve" itself keeps its four inputs.
  const bool progressViolation =
      constraints.active() && progress && !progress->UsesFixedName();
  record_.expect(hga->nGenerations());
  GenerationLoop loop(*this, *hga, bestLog, popLog, userData, DvarSize, period,
                      progress ? &*progress : nullptr, progressViolation,
                      record_);
  while (!hga->done() && loop.generation()) {
  }
  const float score = loop.finish(P_SideFun, SideFunNum);
  releaseDistanceBatch(hga->population());

  if (!options.finalPopulation.empty()) {
    std::ofstream file;
    openLog(file, options.finalPopulation.c_str(),
            options.finalPopulation.c_str());
    WriteFinalPopulation(file, *hga, DvarSize, userData, constraints.active());
  }
  if (wantRecord_)
    record_.keep(ReadFinalPopulation(*hga, DvarSize, userData));
  writeBestGenomeBack(hga->population().best(0, rawScores), userData);
  hga.reset();
  mg.reset();
  return score;
}
