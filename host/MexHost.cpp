// The mex* half of the substitute host and its test-side controls: the
// command window is a string, host errors are MexError exceptions, and the
// host's functions are whatever the tests register.
#include "MexHost.h"

#include "MexArray.h"
#include "MexMemory.h"

#include <algorithm>
#include <cstdarg>
#include <cstdio>
#include <map>
#include <string>
#include <utility>
#include <vector>

using mexhost::detail::fail;

namespace {

struct HostState {
  std::map<std::string, mexhost::HostFunction> functions;
  std::map<std::string, std::size_t> calls;
  std::string printed;
  bool echo = false;
};

// Never destroyed, so printing and calls stay valid while the program exits.
HostState &host() {
  static auto *state = new HostState;
  return *state;
}

std::string formatText(const char *format, va_list args) {
  if (!format)
    return std::string();
  va_list sizing;
  va_copy(sizing, args);
  const int length = std::vsnprintf(nullptr, 0, format, sizing);
  va_end(sizing);
  if (length <= 0)
    return std::string();
  std::string text(static_cast<std::size_t>(length) + 1, '\0');
  std::vsnprintf(&text[0], text.size(), format, args);
  text.pop_back();
  return text;
}

void show(const std::string &text) {
  host().printed += text;
  if (!host().echo)
    return;
  std::fwrite(text.data(), 1, text.size(), stdout);
  std::fflush(stdout);
}

// Destroys the top-level arrays left in result slots; inputs, nested and
// already destroyed arrays belong to someone else.
void discardResults(std::vector<mxArray *> &slots, int nrhs,
                    const mxArray *const prhs[]) {
  for (mxArray *&a : slots) {
    if (mexhost::detail::isLive(a) && !a->parent &&
        std::count(prhs, prhs + nrhs, a) == 0)
      mexhost::detail::destroyArray(a);
    a = nullptr;
  }
}

// Checks what a called function left in its result slots: every result must
// be a live top-level array of its own (not an input, not in another slot),
// and each of the first nlhs slots must be filled. A result in slot 0 of a
// call that asked for none is dropped.
void acceptResults(std::vector<mxArray *> &slots, int nlhs,
                   const std::string &callee, int nrhs,
                   const mxArray *const prhs[]) {
  for (std::size_t k = 0; k < slots.size(); ++k) {
    const mxArray *a = slots[k];
    if (!a)
      continue;
    if (!mexhost::detail::isLive(a) || a->parent ||
        std::count(slots.begin(), slots.begin() + k, a) != 0 ||
        std::count(prhs, prhs + nrhs, a) != 0)
      fail("Output argument " + std::to_string(k + 1) + " of " + callee +
           " is not an array of its own");
  }
  for (int k = 0; k < nlhs; ++k)
    if (!slots[k])
      fail("One or more output arguments not assigned during call to " +
           callee + ".");
  if (nlhs == 0 && slots[0]) {
    mexhost::detail::destroyArray(slots[0]);
    slots[0] = nullptr;
  }
}

void requireArguments(int nlhs, mxArray *plhs[], int nrhs,
                      const mxArray *const prhs[], const char *operation) {
  const std::string op(operation);
  if (nlhs < 0 || nrhs < 0)
    fail(op + ": negative argument count");
  if (nlhs > 0 && !plhs)
    fail(op + ": null output slots");
  if (nrhs > 0 && !prhs)
    fail(op + ": null input list");
  for (int k = 0; k < nrhs; ++k)
    if (!mexhost::detail::isLive(prhs[k]))
      fail(op + ": input argument " + std::to_string(k + 1) +
           " is not a live array");
}

// Runs fn on fresh slots, keeping the slots clean if it fails.
template <typename Call>
void runWithSlots(int nlhs, mxArray *plhs[], int nrhs,
                  const mxArray *const prhs[], const std::string &callee,
                  Call &&fn) {
  std::vector<mxArray *> slots(std::max(nlhs, 1), nullptr);
  try {
    fn(slots.data());
    acceptResults(slots, nlhs, callee, nrhs, prhs);
  } catch (...) {
    discardResults(slots, nrhs, prhs);
    throw;
  }
  std::copy(slots.begin(), slots.begin() + nlhs, plhs);
}

void callFunction(const std::string &callee, int nlhs, mxArray *plhs[],
                  int nrhs, mxArray *prhs[]) {
  const auto found = host().functions.find(callee);
  if (found == host().functions.end())
    fail("Undefined function '" + callee + "'");
  // A copy, so the function may unregister itself while it runs.
  const mexhost::HostFunction fn = found->second;
  runWithSlots(nlhs, plhs, nrhs, prhs, "'" + callee + "'",
               [&](mxArray **slots) { fn(nlhs, slots, nrhs, prhs); });
}

// The function that "feval" calls: its first input, a function handle or a
// function name (a text row).
std::string fevalTarget(int nrhs, mxArray *prhs[]) {
  if (nrhs < 1)
    fail("Invalid call to feval");
  const mxArray *f = prhs[0];
  if (f->classID == mxFUNCTION_CLASS)
    return f->functionName;
  if (f->classID == mxCHAR_CLASS && f->dims.size() == 2 && f->dims[0] == 1 &&
      f->dims[1] > 0)
    return std::string(static_cast<const char *>(f->real.get()), f->dims[1]);
  fail("feval: FUNC must be a string or function handle");
}

} // namespace

extern "C" {

int mexPrintf(const char *format, ...) {
  va_list args;
  va_start(args, format);
  const std::string text = formatText(format, args);
  va_end(args);
  show(text);
  return static_cast<int>(text.size());
}

void mexErrMsgTxt(const char *text) {
  throw mexhost::MexError(text ? text : "");
}

void mexErrMsgIdAndTxt(const char *id, const char *format, ...) {
  va_list args;
  va_start(args, format);
  const std::string text = formatText(format, args);
  va_end(args);
  throw mexhost::MexError(text, id ? id : "");
}

void mexWarnMsgTxt(const char *text) {
  show(std::string("Warning: ") + (text ? text : "") + "\n");
}

int mexCallMATLAB(int nlhs, mxArray *plhs[], int nrhs, mxArray *prhs[],
                  const char *name) {
  if (!name)
    fail("mexCallMATLAB: null function name");
  const std::string callee = name;
  ++host().calls[callee];
  requireArguments(nlhs, plhs, nrhs, prhs, "mexCallMATLAB");
  for (int k = 0; k < nlhs; ++k)
    plhs[k] = nullptr;
  if (callee == "feval") {
    const std::string target = fevalTarget(nrhs, prhs);
    ++host().calls[target];
    callFunction(target, nlhs, plhs, nrhs - 1, prhs + 1);
  } else {
    callFunction(callee, nlhs, plhs, nrhs, prhs);
  }
  return 0;
}

} // extern "C"

namespace mexhost {

void registerFunction(const std::string &name, HostFunction fn) {
  host().functions[name] = std::move(fn);
}

void unregisterFunction(const std::string &name) {
  host().functions.erase(name);
}

void clearFunctions() { host().functions.clear(); }

std::size_t callCount(const std::string &name) {
  const auto found = host().calls.find(name);
  return found == host().calls.end() ? 0 : found->second;
}

void resetCallCounts() { host().calls.clear(); }

const std::string &printed() { return host().printed; }

void clearPrinted() { host().printed.clear(); }

void setEcho(bool on) { host().echo = on; }

std::size_t liveArrays() { return detail::liveArrayCount(); }

std::size_t liveBlocks() { return detail::liveBlockCount(); }

void releaseBlocks() { detail::releaseAllBlocks(); }

void callMex(MexFunctionPtr fn, int nlhs, mxArray *plhs[], int nrhs,
             const mxArray *prhs[]) {
  if (!fn)
    fail("callMex: null MEX function");
  requireArguments(nlhs, plhs, nrhs, prhs, "callMex");
  for (int k = 0; k < nlhs; ++k)
    plhs[k] = nullptr;
  detail::CallScope scope;
  runWithSlots(nlhs, plhs, nrhs, prhs, "the MEX function",
               [&](mxArray **slots) { fn(nlhs, slots, nrhs, prhs); });
}

mxArray *makeScalar(double value) { return mxCreateDoubleScalar(value); }

mxArray *makeRow(const std::vector<double> &values) {
  return makeMatrix(1, values.size(), values);
}

mxArray *makeMatrix(std::size_t rows, std::size_t cols,
                    const std::vector<double> &columnMajor) {
  if (rows * cols != columnMajor.size())
    fail("makeMatrix: " + std::to_string(columnMajor.size()) +
         " values for a " + std::to_string(rows) + " x " +
         std::to_string(cols) + " matrix");
  mxArray *a = mxCreateDoubleMatrix(rows, cols, mxREAL);
  std::copy(columnMajor.begin(), columnMajor.end(), mxGetPr(a));
  return a;
}

mxArray *makeString(const std::string &text) {
  return detail::newTextArray(text.data(), text.size());
}

mxArray *makeFunctionHandle(const std::string &functionName) {
  return detail::newFunctionHandle(functionName);
}

mxArray *
makeStruct(const std::vector<std::pair<std::string, mxArray *>> &fields) {
  std::vector<std::string> names;
  for (const auto &field : fields)
    names.push_back(field.first);
  mxArray *s = detail::newStructArray({1, 1}, names);
  try {
    for (std::size_t k = 0; k < fields.size(); ++k)
      detail::setChild(s, k, fields[k].second, "makeStruct");
  } catch (...) {
    // Hand every value back untouched before dropping the structure.
    for (std::size_t k = 0; k < fields.size(); ++k)
      detail::setChild(s, k, nullptr, "makeStruct");
    detail::destroyArray(s);
    throw;
  }
  return s;
}

bool equalArrays(const mxArray *a, const mxArray *b) {
  return detail::equalArrays(a, b);
}

} // namespace mexhost
