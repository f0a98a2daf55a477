// Substitute MEX host: the subset of the MEX/mx C interface that the module
// uses, implemented in plain C++ so the module can run in tests and benchmarks
// without MATLAB or Octave. The module includes "mex.h" and builds unchanged
// against this header or a real host's.
#ifndef ZORVEX_HOST_MEX_H
#define ZORVEX_HOST_MEX_H

#include <cstddef>

struct mxArray_tag;
typedef struct mxArray_tag mxArray;

typedef std::size_t mwSize;
typedef std::size_t mwIndex;
typedef bool mxLogical;
typedef char mxChar;

typedef enum {
  mxUNKNOWN_CLASS = 0,
  mxCELL_CLASS,
  mxSTRUCT_CLASS,
  mxLOGICAL_CLASS,
  mxCHAR_CLASS,
  mxVOID_CLASS,
  mxDOUBLE_CLASS,
  mxSINGLE_CLASS,
  mxINT8_CLASS,
  mxUINT8_CLASS,
  mxINT16_CLASS,
  mxUINT16_CLASS,
  mxINT32_CLASS,
  mxUINT32_CLASS,
  mxINT64_CLASS,
  mxUINT64_CLASS,
  mxFUNCTION_CLASS
} mxClassID;

typedef enum { mxREAL = 0, mxCOMPLEX = 1 } mxComplexity;

extern "C" {

void mexFunction(int nlhs, mxArray *plhs[], int nrhs, const mxArray *prhs[]);

// Creation and release.
mxArray *mxCreateDoubleMatrix(mwSize m, mwSize n, mxComplexity flag);
mxArray *mxCreateDoubleScalar(double value);
mxArray *mxCreateString(const char *str);
mxArray *mxCreateStructArray(mwSize ndim, const mwSize *dims, int nfields,
                             const char **fieldnames);
mxArray *mxCreateStructMatrix(mwSize m, mwSize n, int nfields,
                              const char **fieldnames);
mxArray *mxCreateLogicalMatrix(mwSize m, mwSize n);
mxArray *mxCreateNumericMatrix(mwSize m, mwSize n, mxClassID classid,
                               mxComplexity flag);
mxArray *mxCreateCellMatrix(mwSize m, mwSize n);
mxArray *mxDuplicateArray(const mxArray *a);
void mxDestroyArray(mxArray *a);

// Type tests and shape.
mxClassID mxGetClassID(const mxArray *a);
const char *mxGetClassName(const mxArray *a);
// True when the class name of a is name (e.g. "double", "function_handle").
bool mxIsClass(const mxArray *a, const char *name);
bool mxIsStruct(const mxArray *a);
bool mxIsDouble(const mxArray *a);
bool mxIsChar(const mxArray *a);
bool mxIsLogical(const mxArray *a);
bool mxIsCell(const mxArray *a);
bool mxIsComplex(const mxArray *a);
bool mxIsSparse(const mxArray *a);
bool mxIsEmpty(const mxArray *a);
std::size_t mxGetM(const mxArray *a);
std::size_t mxGetN(const mxArray *a);
std::size_t mxGetNumberOfElements(const mxArray *a);
mwSize mxGetNumberOfDimensions(const mxArray *a);
const mwSize *mxGetDimensions(const mxArray *a);

// Data access.
double *mxGetPr(const mxArray *a);
double *mxGetPi(const mxArray *a);
double mxGetScalar(const mxArray *a);
void *mxGetData(const mxArray *a);
mxLogical *mxGetLogicals(const mxArray *a);
int mxGetString(const mxArray *a, char *buf, mwSize buflen);
char *mxArrayToString(const mxArray *a);

// Structures and cells.
int mxGetNumberOfFields(const mxArray *a);
const char *mxGetFieldNameByNumber(const mxArray *a, int n);
int mxGetFieldNumber(const mxArray *a, const char *name);
mxArray *mxGetField(const mxArray *a, mwIndex i, const char *name);
void mxSetField(mxArray *a, mwIndex i, const char *name, mxArray *value);
mxArray *mxGetCell(const mxArray *a, mwIndex i);
void mxSetCell(mxArray *a, mwIndex i, mxArray *value);

// Memory that the host releases when the module call ends.
void *mxCalloc(mwSize n, mwSize size);
void *mxMalloc(mwSize n);
void mxFree(void *ptr);

// The command window, errors and calls into the host.
int mexPrintf(const char *format, ...)
#if defined(__GNUC__)
    __attribute__((format(printf, 1, 2)))
#endif
    ;
void mexErrMsgTxt(const char *text);
void mexErrMsgIdAndTxt(const char *id, const char *format, ...);
void mexWarnMsgTxt(const char *text);
int mexCallMATLAB(int nlhs, mxArray *plhs[], int nrhs, mxArray *prhs[],
                  const char *name);
}

#endif
