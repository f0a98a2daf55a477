// The substitute host's array object and its registry of live arrays. Only
// host sources include this header; the module sees mxArray as opaque.
//
// Every array knows the structure or cell that holds it (its parent), so the
// host can refuse to hand one array to two owners and can detach a nested
// array that is destroyed directly. The registry lets the host recognise a
// pointer to an array that was already destroyed.
#ifndef ZORVEX_HOST_MEXARRAY_H
#define ZORVEX_HOST_MEXARRAY_H

#include "mex.h"

#include <cstddef>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

struct FreeDeleter {
  void operator()(void *p) const { std::free(p); }
};
using DataBuffer = std::unique_ptr<void, FreeDeleter>;

struct mxArray_tag {
  mxClassID classID = mxUNKNOWN_CLASS;
  // At least two entries; trailing singleton dimensions past the second are
  // dropped, as the host does.
  std::vector<mwSize> dims;
  std::size_t elementSize = 0;
  // Zeroed storage for numeric, logical and text data, column by column;
  // never null for those classes, even when the array is empty.
  DataBuffer real;
  DataBuffer imag;
  std::vector<std::string> fieldNames;
  // Function handles: the name of the host function they call.
  std::string functionName;
  // Structures: numberOfElements x fieldNames.size() slots, element by
  // element. Cells: one slot per element. Slots own their arrays.
  std::vector<mxArray *> children;
  mxArray *parent = nullptr;

  std::size_t numberOfElements() const;
  bool isNumericData() const;
};

namespace mexhost {
namespace detail {

// Raises the host error (MexError) with the given text.
[[noreturn]] void fail(const std::string &text);

// Shape from a dimension list: at least two dimensions, trailing singletons
// past the second dropped. Fails on a null list with ndim above 0.
std::vector<mwSize> normalizeDims(mwSize ndim, const mwSize *dims);

// New registered arrays, zero-filled.
mxArray *newNumericArray(mxClassID classID, std::vector<mwSize> dims,
                         bool complex);
mxArray *newStructArray(std::vector<mwSize> dims,
                        std::vector<std::string> fieldNames);
mxArray *newCellArray(std::vector<mwSize> dims);
// A 1 x n text array holding these bytes.
mxArray *newTextArray(const char *bytes, std::size_t n);
// A 1 x 1 function handle to the host function of this name.
mxArray *newFunctionHandle(const std::string &functionName);

bool isLive(const mxArray *a);
std::size_t liveArrayCount();

// Destroys a live array and everything it holds, first detaching it from
// the structure or cell that holds it. Fails on a pointer that is not live.
void destroyArray(mxArray *a);
mxArray *duplicateArray(const mxArray *a);
bool equalArrays(const mxArray *a, const mxArray *b);

// Puts value into a slot of a structure or cell. The array that was there
// before is detached and belongs to the caller from then on. Fails when
// value is not live, already belongs to another holder, or would contain
// itself.
void setChild(mxArray *holder, std::size_t slot, mxArray *value,
              const char *operation);

} // namespace detail
} // namespace mexhost

#endif
