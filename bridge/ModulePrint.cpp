#include "ModulePrint.h"

#include "ModuleError.h"
#include "MxValue.h"

#include <cstdarg>
#include <cstdio>
#include <filesystem>
#include <vector>

namespace {

std::ostream *traceFile = nullptr;

// Kept from print to print, so that printing allocates nothing once it is
// large enough.
std::vector<char> &formatBuffer() {
  static std::vector<char> buffer(256);
  return buffer;
}

const char *formatted(const char *format, va_list args, int &length) {
  std::vector<char> &buffer = formatBuffer();
  va_list again;
  va_copy(again, args);
  length = std::vsnprintf(buffer.data(), buffer.size(), format, args);
  if (length >= 0 && static_cast<std::size_t>(length) >= buffer.size()) {
    buffer.resize(static_cast<std::size_t>(length) + 1);
    std::vsnprintf(buffer.data(), buffer.size(), format, again);
  }
  va_end(again);
  return buffer.data();
}

// A text field of the structure, or "" when it is absent or not text.
std::string textField(const mxArray *structure, const char *name) {
  const mxArray *value = mxGetField(structure, 0, name);
  if (!value || !mxIsChar(value))
    return std::string();
  return textOf(value);
}

} // namespace

int modulePrintf(const char *format, ...) {
  va_list args;
  va_start(args, format);
  int length = 0;
  const char *text = formatted(format, args, length);
  va_end(args);
  if (length < 0)
    return length;
  if (traceFile) {
    traceFile->write(text, length);
    return length;
  }
  return mexPrintf("%s", text);
}

TraceFileScope::TraceFileScope(const mxArray *controlData) {
  if (!controlData || !mxIsStruct(controlData))
    return;
  const std::string name = textField(controlData, "TraceFile");
  if (name.empty())
    return;
  const std::string folder = textField(controlData, "LogDir");
  // A folder that is not there is the run's error to report, by its name.
  std::error_code error;
  if (!folder.empty() && !std::filesystem::is_directory(folder, error))
    return;
  const std::string path =
      folder.empty() ? name : (std::filesystem::path(folder) / name).string();
  file_.open(path, std::ios::out | std::ios::trunc);
  if (!file_) {
    raiseModuleError(zorvexError::kLogFile,
                     "Unable to open file '" + path + "'");
    return;
  }
  traceFile = &file_;
  savedCerr_ = std::cerr.rdbuf(file_.rdbuf());
}

TraceFileScope::~TraceFileScope() {
  if (!savedCerr_)
    return;
  std::cerr.rdbuf(savedCerr_);
  traceFile = nullptr;
}
