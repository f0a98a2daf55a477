// Test-side controls of the substitute MEX host: captured command-window
// output, functions that play the host's callbacks ("ROFm", "RAve"), the
// live-array count, and a call wrapper that behaves like the host around one
// call of a MEX function.
#ifndef ZORVEX_HOST_MEXHOST_H
#define ZORVEX_HOST_MEXHOST_H

#include "mex.h"

#include <cstddef>
#include <functional>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

namespace mexhost {

// What mexErrMsgTxt (and a failing mexCallMATLAB) raises: the error text as
// the host would show it. The host raises it too on misuse that a real host
// would answer with a crash or corrupted memory: destroying an array twice,
// giving one array two owners, freeing memory it did not hand out.
// mexErrMsgIdAndTxt's identifier comes with it (empty for mexErrMsgTxt).
class MexError : public std::runtime_error {
public:
  explicit MexError(const std::string &text, std::string identifier = "")
      : std::runtime_error(text), identifier_(std::move(identifier)) {}
  const std::string &identifier() const { return identifier_; }

private:
  std::string identifier_;
};

// A host function callable through mexCallMATLAB. It fills plhs[0..nlhs-1]
// with arrays that the caller then owns (as the real host does); plhs has at
// least one slot, and a result left in slot 0 when nlhs is 0 is dropped. An
// unregistered name, an unfilled slot or a throwing function ends the
// mexCallMATLAB call with MexError, leaving no result behind.
//
// "feval" is built in: mexCallMATLAB(nlhs, plhs, nrhs, prhs, "feval") calls
// the function that prhs[0] names, a function handle (makeFunctionHandle) or
// a text row, with prhs[1 .. nrhs - 1], and counts a call of "feval" and one
// of that function.
using HostFunction =
    std::function<void(int nlhs, mxArray *plhs[], int nrhs, mxArray *prhs[])>;

void registerFunction(const std::string &name, HostFunction fn);
void unregisterFunction(const std::string &name);
void clearFunctions();
// Number of mexCallMATLAB calls made for this name since the last reset,
// failed ones included.
std::size_t callCount(const std::string &name);
void resetCallCounts();

// Everything printed with mexPrintf since the last clear.
const std::string &printed();
void clearPrinted();
// When on, printed text is also echoed to standard output.
void setEcho(bool on);

// Number of mxArray objects alive now, nested ones included.
std::size_t liveArrays();
// Number of mxCalloc/mxMalloc blocks not yet released.
std::size_t liveBlocks();
// Releases every mxCalloc/mxMalloc block still alive, as the host does when a
// call ends; for tests that run module code outside callMex.
void releaseBlocks();

using MexFunctionPtr = void (*)(int, mxArray *[], int, const mxArray *[]);

// Calls fn as the host calls a MEX function: output slots start null, every
// mxCalloc/mxMalloc block still alive is released when the call ends
// (normally or by error; a call nested in another releases only its own),
// and a MexError propagates to the caller after that clean-up. On an error, and
// when one of the first nlhs outputs is left unassigned (itself an error), the
// outputs made so far are destroyed and plhs stays null. Arrays the call
// created and did not return stay alive (liveArrays() shows them), so leaks can
// be tested for.
void callMex(MexFunctionPtr fn, int nlhs, mxArray *plhs[], int nrhs,
             const mxArray *prhs[]);

// Convenience builders for tests.
mxArray *makeScalar(double value);
mxArray *makeRow(const std::vector<double> &values);
mxArray *makeMatrix(std::size_t rows, std::size_t cols,
                    const std::vector<double> &columnMajor);
mxArray *makeString(const std::string &text);
// A 1 x 1 function handle (class "function_handle") to the registered host
// function of this name.
mxArray *makeFunctionHandle(const std::string &functionName);
// A 1 x 1 structure whose fields take ownership of the given arrays (null
// leaves a field empty). On failure (a duplicate name, a value that already
// belongs elsewhere) it takes none of them.
mxArray *
makeStruct(const std::vector<std::pair<std::string, mxArray *>> &fields);

// Deep structural equality: class, dimensions, data, field names and values.
bool equalArrays(const mxArray *a, const mxArray *b);

// Owns one array for the length of a scope.
class ArrayHandle {
public:
  explicit ArrayHandle(mxArray *a = nullptr) : array_(a) {}
  ~ArrayHandle() { reset(); }
  ArrayHandle(const ArrayHandle &) = delete;
  ArrayHandle &operator=(const ArrayHandle &) = delete;
  ArrayHandle(ArrayHandle &&other) noexcept : array_(other.release()) {}
  ArrayHandle &operator=(ArrayHandle &&other) noexcept {
    if (this != &other)
      reset(other.release());
    return *this;
  }
  mxArray *get() const { return array_; }
  mxArray *release() {
    mxArray *a = array_;
    array_ = nullptr;
    return a;
  }
  void reset(mxArray *a = nullptr) {
    if (array_)
      mxDestroyArray(array_);
    array_ = a;
  }

private:
  mxArray *array_;
};

} // namespace mexhost

#endif
