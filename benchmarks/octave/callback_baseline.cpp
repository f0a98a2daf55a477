// The cost floor of a search: CALLS = callback_baseline(N, X) calls the host
// function "ROFm" N times exactly as the module's objective does, and nothing
// else. Each call gets fresh inputs (the label text, a 1 x n row holding X and
// the 1 x 1 count n) and returns three outputs, whose first row's 4th value is
// read; all six arrays are destroyed after the call. A run's time over this
// one's, for as many calls, is what the search itself adds.
//
// CALLS = callback_baseline(N, X, F) is the floor of a score-only search: N
// calls of the function handle F through "feval", each with a fresh copy of
// X (shaped as X) and one output, whose value is read.
#include "mex.h"

#include <cstddef>

namespace {

const char *const kLabel = "Genome from simul_OF_ !";

bool isRealDouble(const mxArray *a) {
  return mxIsDouble(a) && !mxIsComplex(a) && !mxIsSparse(a);
}

double callCount(const mxArray *a) {
  if (!isRealDouble(a) || mxGetNumberOfElements(a) != 1)
    mexErrMsgIdAndTxt("callback_baseline:badCount",
                      "callback_baseline: N must be a real scalar");
  const double n = mxGetScalar(a);
  if (!(n >= 0.0) || n != static_cast<double>(static_cast<long long>(n)))
    mexErrMsgIdAndTxt("callback_baseline:badCount",
                      "callback_baseline: N must be a whole number, 0 or more");
  return n;
}

// One objective call; returns the score ("ROFm"'s first output, 4th value).
double callObjective(const double *x, mwSize n) {
  mxArray *inputs[3];
  inputs[0] = mxCreateString(kLabel);
  inputs[1] = mxCreateDoubleMatrix(1, n, mxREAL);
  double *row = mxGetPr(inputs[1]);
  for (mwSize k = 0; k < n; ++k)
    row[k] = x[k];
  inputs[2] = mxCreateDoubleMatrix(1, 1, mxREAL);
  mxGetPr(inputs[2])[0] = static_cast<double>(n);

  mxArray *outputs[3] = {nullptr, nullptr, nullptr};
  mexCallMATLAB(3, outputs, 3, inputs, "ROFm");

  double score = 0.0;
  if (outputs[0] && isRealDouble(outputs[0]) &&
      mxGetNumberOfElements(outputs[0]) >= 4)
    score = mxGetPr(outputs[0])[3];
  for (mxArray *a : outputs)
    if (a)
      mxDestroyArray(a);
  for (mxArray *a : inputs)
    mxDestroyArray(a);
  return score;
}

// One call of a score-only objective through "feval".
double callHandle(mxArray *handle, const double *x, mwSize rows,
                  mwSize columns) {
  mxArray *inputs[2] = {handle, mxCreateDoubleMatrix(rows, columns, mxREAL)};
  double *copy = mxGetPr(inputs[1]);
  for (mwSize k = 0; k < rows * columns; ++k)
    copy[k] = x[k];
  mxArray *output = nullptr;
  mexCallMATLAB(1, &output, 2, inputs, "feval");
  const double score = output ? mxGetScalar(output) : 0.0;
  if (output)
    mxDestroyArray(output);
  mxDestroyArray(inputs[1]);
  return score;
}

} // namespace

void mexFunction(int nlhs, mxArray *plhs[], int nrhs, const mxArray *prhs[]) {
  if (nrhs != 2 && nrhs != 3)
    mexErrMsgIdAndTxt("callback_baseline:usage",
                      "usage: CALLS = callback_baseline(N, X [, F])");
  if (nlhs > 2)
    mexErrMsgIdAndTxt("callback_baseline:usage",
                      "callback_baseline: at most two outputs");
  const double calls = callCount(prhs[0]);
  if (!isRealDouble(prhs[1]))
    mexErrMsgIdAndTxt("callback_baseline:badDesign",
                      "callback_baseline: X must be a real double vector");
  const double *x = mxGetPr(prhs[1]);
  const mwSize n = mxGetNumberOfElements(prhs[1]);

  double scoreSum = 0.0;
  if (nrhs == 3) {
    auto *handle = const_cast<mxArray *>(prhs[2]);
    const mwSize rows = mxGetM(prhs[1]);
    const mwSize columns = n / (rows > 0 ? rows : 1);
    for (double k = 0.0; k < calls; k += 1.0)
      scoreSum += callHandle(handle, x, rows, columns);
  } else {
    for (double k = 0.0; k < calls; k += 1.0)
      scoreSum += callObjective(x, n);
  }

  plhs[0] = mxCreateDoubleScalar(calls);
  if (nlhs > 1)
    plhs[1] = mxCreateDoubleScalar(scoreSum);
}
