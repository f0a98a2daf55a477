// A host function that the module calls back. By default it is the function
// of a fixed name ("ROFm", "RAve"); a field of ControlData may give another
// one, as a function handle or a function name, which is then called through
// "feval" with the same inputs and outputs.
#ifndef ZORVEX_BRIDGE_MLCALLBACK_H
#define ZORVEX_BRIDGE_MLCALLBACK_H

#include "MLInterface.h"
#include "mex.h"

#include <string>
#include <vector>

class MLCallback {
public:
  // The function of this name.
  explicit MLCallback(const char *fixedName);
  // The function that ControlData's field gives, or the one of the fixed
  // name when the field is absent. A field that is neither a function handle
  // nor a non-empty text row ends the module call with a host error naming
  // it. The field's value is used as it stands in ControlData, which lives
  // for the whole call.
  MLCallback(const char *fixedName, const MLInterface &controlData,
             const char *fieldName);
  // The function handle callee, which the caller has checked and keeps
  // alive for as long as the callback is used; fixedName stands for it
  // where it has no text.
  MLCallback(const char *fixedName, const mxArray *callee);
  MLCallback(const MLCallback &) = delete;
  MLCallback &operator=(const MLCallback &) = delete;
  virtual ~MLCallback() = default;

  // As mexCallMATLAB(nlhs, plhs, nrhs, prhs, name).
  int Call(int nlhs, mxArray *plhs[], int nrhs, mxArray *prhs[]);

  // How an error message names the function: its name, or the text of a
  // function handle (through the host's func2str).
  std::string Describe() const;

  // True when the calls go to the function of the fixed name.
  bool UsesFixedName() const { return callee_ == nullptr; }

private:
  const char *fixedName_;
  mxArray *callee_ = nullptr;
  // The inputs of "feval", the callee first; kept so that a call does not
  // allocate.
  std::vector<mxArray *> arguments_;
};

#endif
