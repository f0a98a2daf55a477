// The input arrays of the objective's calls. A call that makes its own
// creates, clears, fills and destroys an array of the whole design at every
// evaluation: for thousands of variables, an allocation and a pass over the
// design more per evaluation. While an ObjectiveInputs lives (a run keeps
// one for its length, and one at a time), the calls refill the arrays it
// keeps instead, and it destroys them when it ends.
//
// Only where the host hands the callee copies of its inputs, as Octave
// does: MATLAB may let the callee keep the very data of an input (a global
// list of the designs seen, say), which a refill would then change behind
// its back. There every call makes its own arrays, as without the object.
#ifndef ZORVEX_EVALUATION_OBJECTIVEINPUTS_H
#define ZORVEX_EVALUATION_OBJECTIVEINPUTS_H

#include "mex.h"

class ObjectiveInputs {
public:
  ObjectiveInputs();
  ObjectiveInputs(const ObjectiveInputs &) = delete;
  ObjectiveInputs &operator=(const ObjectiveInputs &) = delete;
  ~ObjectiveInputs();

  // The object in use, or null when none lives or the host may share the
  // data of a call's inputs with the callee.
  static ObjectiveInputs *inUse();
  // Whether the host gives the callee copies of a call's inputs, so that
  // an input array may be refilled for the next call.
  static bool hostCopiesInputs();

  // A rows x columns array of doubles, for the caller to fill; kept from
  // the last call that asked for the same shape.
  mxArray *design(mwSize rows, mwSize columns);
  // The text row of the three-output call, kept while the same text is
  // asked for.
  mxArray *label(const char *text);
  // A 1 x 1 double, for the caller to set.
  mxArray *count();

private:
  mxArray *design_ = nullptr;
  // Its shape, kept here: Octave's mxGetN makes a copy of the dimensions
  // that lives as long as the array.
  mwSize rows_ = 0;
  mwSize columns_ = 0;
  mxArray *label_ = nullptr;
  const char *labelText_ = nullptr;
  mxArray *count_ = nullptr;
};

#endif
