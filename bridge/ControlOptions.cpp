/*
 * Reads the optional settings of ControlData into a ControlOptions, one field after another,
 * turning each present value into a checked setting or refusing it with a module error that names
 * the field and, for most fields, shows what it held. Each helper takes the field's array, null
 * when the field is absent, and then returns that field's default. Stop is a nested structure
 * whose four rules are each checked against their own range. Only after every field is read is a
 * Batch without ScoreOnly refused.
 */
#include "ControlOptions.h"

#include "ModuleError.h"
#include "MxValue.h"

#include <cmath>
#include <filesystem>
#include <system_error>

namespace {

// Seeds above this one would not give streams of their own: the generator
// works modulo 2^31 - 1 and starts every larger seed as it starts seed 1.
constexpr double kLargestSeed = 2147483646.0;

std::uint32_t seedOf(const mxArray *value) {
  if (!value)
    return 0;
  const double seed = isRealNumericScalar(value) ? mxGetScalar(value) : 0.0;
  // The negated test also catches NaN, which compares false with both bounds. For example, 3.5
  // fails the floor check and 2147483647 fails the upper bound. Seed 0 is refused here too,
  // because 0 is what the result means when the field is absent.
  if (!(seed >= 1.0 && seed <= kLargestSeed) || seed != std::floor(seed)) {
    raiseModuleError(zorvexError::kBadSeed,
                     "ControlData.Seed must be a whole number from 1 to "
                     "2147483646");
    return 0;
  }
  return static_cast<std::uint32_t>(seed);
}

// Accepts a logical or real numeric scalar holding exactly 0 or 1, so 2 or 0.5 are refused. An
// absent field gives absent, which is true for BatchDistances and Logs and false for the others.
bool switchOf(const mxArray *value, const char *field, bool absent = false) {
  if (!value)
    return absent;
  const bool logical = mxIsLogical(value) && !mxIsSparse(value) &&
                       mxGetNumberOfElements(value) == 1;
  if (logical || isRealNumericScalar(value)) {
    const double on = mxGetScalar(value);
    if (on == 0.0 || on == 1.0)
      return on == 1.0;
  }
  raiseModuleError(zorvexError::kBadControlData,
                   std::string("ControlData.") + field +
                       " must be true or false (read " + describeValue(value) +
                       ")");
  return false;
}

// Only a 1 x N character array with N > 0 passes, so '' and multi-row text are refused.
bool isTextRow(const mxArray *value) {
  return mxIsChar(value) && mxGetNumberOfDimensions(value) == 2 &&
         mxGetM(value) == 1 && mxGetN(value) > 0;
}

std::string folderOf(const mxArray *value) {
  if (!value)
    return std::string();
  if (!isTextRow(value)) {
    raiseModuleError(zorvexError::kBadLogDir,
                     "ControlData.LogDir must be the name of a folder (read " +
                         describeValue(value) + ")");
    return std::string();
  }
  const std::string folder = textOf(value);
  std::error_code error;
  // The error_code overload makes a filesystem failure return false instead of throwing, so it is
  // refused like a missing folder. A relative name is resolved from the current folder.
  if (!std::filesystem::is_directory(folder, error)) {
    raiseModuleError(zorvexError::kBadLogDir,
                     "ControlData.LogDir: there is no folder '" + folder + "'");
    return std::string();
  }
  return folder;
}

// Only the shape is checked; the file need not exist yet.
std::string fileNameOf(const mxArray *value, const char *field) {
  if (!value)
    return std::string();
  if (!isTextRow(value)) {
    raiseModuleError(zorvexError::kBadControlData,
                     std::string("ControlData.") + field +
                         " must be the name of a file (read " +
                         describeValue(value) + ")");
    return std::string();
  }
  return textOf(value);
}

// Only a logical scalar false turns progress off. A numeric 0 or any other value leaves it on
// without an error here.
bool isLogicalFalse(const mxArray *value) {
  return value && mxIsLogical(value) && !mxIsSparse(value) &&
         mxGetNumberOfElements(value) == 1 && mxGetScalar(value) == 0.0;
}

void refuseStop(const std::string &why) {
  raiseModuleError(zorvexError::kBadControlData, "ControlData.Stop" + why);
}

// A rule's value: a real number within [least, most], which range says.
double ruleValueOf(const mxArray *value, const char *field, double least,
                   double most, const char *range) {
  // A value that is not a real numeric scalar becomes NaN and so fails the range. For FitnessLimit
  // and MaxTime the range is unbounded, so only NaN is refused and infinities pass.
  const double x = isRealNumericScalar(value) ? mxGetScalar(value) : NAN;
  if (!(x >= least && x <= most))
    refuseStop(std::string(".") + field + " must be " + range + " (read " +
               describeValue(value) + ")");
  return x;
}

StopSettings stopOf(const mxArray *value) {
  StopSettings stop;
  // An empty non-structure such as [] counts as absent. An empty structure array goes on to the
  // next test and is refused, as is a structure array of two or more elements.
  if (!value || (mxIsEmpty(value) && !mxIsStruct(value)))
    return stop;
  if (!mxIsStruct(value) || mxGetNumberOfElements(value) != 1) {
    refuseStop(" must be a structure (read " + describeValue(value) + ")");
    return stop;
  }
  for (int k = 0; k < mxGetNumberOfFields(value); ++k) {
    const std::string name = mxGetFieldNameByNumber(value, k);
    const mxArray *field = mxGetField(value, 0, name.c_str());
    // The count is floored after the range check, so 2.7 becomes 2 while 0.5 is refused.
    if (name == "MaxStallGenerations")
      stop.maxStallGenerations =
          std::floor(ruleValueOf(field, "MaxStallGenerations", 1, HUGE_VAL,
                                 "a number of generations, 1 or more"));
    else if (name == "FunctionTolerance")
      stop.functionTolerance = ruleValueOf(field, "FunctionTolerance", 0,
                                           HUGE_VAL, "a number, 0 or more");
    else if (name == "FitnessLimit")
      stop.fitnessLimit = ruleValueOf(field, "FitnessLimit", -HUGE_VAL,
                                      HUGE_VAL, "a number, not NaN");
    else if (name == "MaxTime")
      stop.maxTime = ruleValueOf(field, "MaxTime", -HUGE_VAL, HUGE_VAL,
                                 "a number of seconds, not NaN");
    else
      refuseStop(" has no rule " + name +
                 " (MaxStallGenerations, FunctionTolerance, FitnessLimit, "
                 "MaxTime)");
  }
  return stop;
}

} // namespace

ControlOptions ControlOptions::Read(const MLInterface &controlData) {
  ControlOptions options;
  options.seed = seedOf(controlData.FindField("Seed"));
  options.scoreOnly = switchOf(controlData.FindField("ScoreOnly"), "ScoreOnly");
  options.logDir = folderOf(controlData.FindField("LogDir"));
  options.finalPopulation =
      fileNameOf(controlData.FindField("FinalPopulation"), "FinalPopulation");
  options.traceFile =
      fileNameOf(controlData.FindField("TraceFile"), "TraceFile");
  options.batchDistances =
      switchOf(controlData.FindField("BatchDistances"), "BatchDistances", true);
  options.batch = switchOf(controlData.FindField("Batch"), "Batch");
  options.progressOff = isLogicalFalse(controlData.FindField("Progress"));
  options.logs = switchOf(controlData.FindField("Logs"), "Logs", true);
  options.stop = stopOf(controlData.FindField("Stop"));
  // Checked last, after each field has passed its own test, so a bad field is reported before this
  // combination.
  if (options.batch && !options.scoreOnly)
    raiseModuleError(zorvexError::kBadControlData,
                     "ControlData.Batch needs ControlData.ScoreOnly = true: "
                     "a batch of designs is scored by scores = f(X)");
  return options;
}
