// The module's one exported entry point.
#include "MLGAMain.h"
#include "mex.h"

void mexFunction(int nlhs, mxArray *plhs[], int nrhs, const mxArray *prhs[]) {
  MLGAMain driver;
  driver.Main(nlhs, plhs, nrhs, prhs);
}
