/*
 * Calls back a host function, either the one of a fixed name or a callee given as a function
 * handle or a function name. A callee is called through feval with itself as the first input.
 * Without a callee, the call goes straight to the fixed name.
 */
#include "MLCallback.h"

#include "ModuleError.h"
#include "MxValue.h"

namespace {

bool isFunctionName(const mxArray *value) {
  return mxIsChar(value) && mxGetNumberOfDimensions(value) == 2 &&
         mxGetM(value) == 1 && mxGetN(value) > 0;
}

bool isCallable(const mxArray *value) {
  // By class ID: Octave's mxIsClass keeps a copy of the class name that it
  // may never free.
  return mxGetClassID(value) == mxFUNCTION_CLASS || isFunctionName(value);
}

} // namespace

MLCallback::MLCallback(const char *fixedName) : fixedName_(fixedName) {}

MLCallback::MLCallback(const char *fixedName, const MLInterface &controlData,
                       const char *fieldName)
    : fixedName_(fixedName) {
  const mxArray *value = controlData.FindField(fieldName);
  if (!value)
    return;
  if (!isCallable(value)) {
    const std::string message = std::string("ControlData.") + fieldName +
                                " must be a function handle or the name of a "
                                "function";
    raiseModuleError(zorvexError::kBadCallback, message);
    return;
  }
  // feval takes its inputs as writable arrays but leaves them as they are.
  callee_ = const_cast<mxArray *>(value);
  // With room for eight inputs reserved, calls of up to seven inputs reuse the same storage.
  arguments_.reserve(8);
}

MLCallback::MLCallback(const char *fixedName, const mxArray *callee)
    : fixedName_(fixedName), callee_(const_cast<mxArray *>(callee)) {
  arguments_.reserve(8);
}

std::string MLCallback::Describe() const {
  if (!callee_)
    return fixedName_;
  if (mxIsChar(callee_))
    return textOf(callee_);
  // A handle has no text of its own, so the host's func2str is asked for it.
  mxArray *text = nullptr;
  mxArray *handle = callee_;
  mexCallMATLAB(1, &text, 1, &handle, "func2str");
  std::string name = text ? textOf(text) : std::string("<function handle>");
  if (text)
    mxDestroyArray(text);
  return name;
}

int MLCallback::Call(int nlhs, mxArray *plhs[], int nrhs, mxArray *prhs[]) {
  if (!callee_)
    return mexCallMATLAB(nlhs, plhs, nrhs, prhs, fixedName_);
  // assign drops the inputs of the previous call. For example, nrhs = 2 gives feval the three
  // inputs callee, prhs[0] and prhs[1].
  arguments_.assign(1, callee_);
  arguments_.insert(arguments_.end(), prhs, prhs + nrhs);
  return mexCallMATLAB(nlhs, plhs, nrhs + 1, arguments_.data(), "feval");
}
