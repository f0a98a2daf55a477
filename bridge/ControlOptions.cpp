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
  if (!(seed >= 1.0 && seed <= kLargestSeed) || seed != std::floor(seed)) {
    raiseModuleError(zorvexError::kBadSeed,
                     "ControlData.Seed must be a whole number from 1 to "
                     "2147483646");
    return 0;
  }
  return static_cast<std::uint32_t>(seed);
}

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
  if (!std::filesystem::is_directory(folder, error)) {
    raiseModuleError(zorvexError::kBadLogDir,
                     "ControlData.LogDir: there is no folder '" + folder + "'");
    return std::string();
  }
  return folder;
}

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
  if (options.batch && !options.scoreOnly)
    raiseModuleError(zorvexError::kBadControlData,
                     "ControlData.Batch needs ControlData.ScoreOnly = true: "
                     "a batch of designs is scored by scores = f(X)");
  return options;
}
