#include "ObjectiveInputs.h"

namespace {

// Octave turns every input of a call into a value of its own before the
// callee runs; its mex.h defines HAVE_OCTAVE. The module's test host
// stands in for Octave.
#if defined(HAVE_OCTAVE) || defined(ZORVEX_HOST_MEX_H)
constexpr bool kHostCopiesInputs = true;
#else
constexpr bool kHostCopiesInputs = false;
#endif

ObjectiveInputs *installed = nullptr;

void destroy(mxArray *&array) {
  if (array)
    mxDestroyArray(array);
  array = nullptr;
}

} // namespace

ObjectiveInputs::ObjectiveInputs() { installed = this; }

ObjectiveInputs::~ObjectiveInputs() {
  if (installed == this)
    installed = nullptr;
  destroy(design_);
  destroy(label_);
  destroy(count_);
}

bool ObjectiveInputs::hostCopiesInputs() { return kHostCopiesInputs; }

ObjectiveInputs *ObjectiveInputs::inUse() {
  return kHostCopiesInputs ? installed : nullptr;
}

mxArray *ObjectiveInputs::design(mwSize rows, mwSize columns) {
  if (design_ && rows_ == rows && columns_ == columns)
    return design_;
  destroy(design_);
  design_ = mxCreateDoubleMatrix(rows, columns, mxREAL);
  rows_ = rows;
  columns_ = columns;
  return design_;
}

mxArray *ObjectiveInputs::label(const char *text) {
  if (label_ && labelText_ == text)
    return label_;
  destroy(label_);
  label_ = mxCreateString(text);
  labelText_ = text;
  return label_;
}

mxArray *ObjectiveInputs::count() {
  if (!count_)
    count_ = mxCreateDoubleMatrix(1, 1, mxREAL);
  return count_;
}
