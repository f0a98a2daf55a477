// The mx* half of the substitute host: arrays, structures, cells and host
// memory. A null array is treated as an empty nothing (false, 0 or null)
// rather than a crash, so a module fault shows up as a failed test.
#include "mex.h"

#include "MexArray.h"
#include "MexMemory.h"

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

using mexhost::detail::fail;

namespace {

// A null array or one of any other class counts as "not a structure", so every field lookup built
// on this sees no fields at all.
bool isStruct(const mxArray *a) { return a && a->classID == mxSTRUCT_CLASS; }

bool isCell(const mxArray *a) { return a && a->classID == mxCELL_CLASS; }

bool hasClass(const mxArray *a, mxClassID classID) {
  return a && a->classID == classID;
}

// Used only where the function goes on to read or change the array. A pointer that isLive rejects
// ends the call with an error naming the operation instead of touching freed memory.
void requireLive(const mxArray *a, const char *operation) {
  if (!mexhost::detail::isLive(a))
    fail(std::string(operation) +
         ": the array was already destroyed or never created");
}

// Searches the field names in order with an exact, case-sensitive match and returns the first hit,
// e.g. fields {"a", "b"} and name "b" give 1. A non-structure array, a null name or an unknown
// name gives -1.
int fieldIndex(const mxArray *a, const char *name) {
  if (!isStruct(a) || !name)
    return -1;
  for (std::size_t k = 0; k < a->fieldNames.size(); ++k)
    if (a->fieldNames[k] == name)
      return static_cast<int>(k);
  return -1;
}

// Copies the first element's bytes into a T, so the data pointer needs no particular alignment,
// then widens it to double, e.g. an int8 holding -3 gives -3.0.
template <typename T> double firstAs(const mxArray *a) {
  T value;
  std::memcpy(&value, a->real.get(), sizeof value);
  return static_cast<double>(value);
}

// A null name list is accepted only when nfields is 0. Each name is copied into a std::string, so
// the caller's strings need not outlive the structure. Any null name fails before a structure is
// built.
std::vector<std::string> fieldNameList(int nfields, const char **names) {
  if (nfields < 0)
    fail("mxCreateStructArray: negative number of fields");
  if (nfields > 0 && !names)
    fail("mxCreateStructArray: null list of field names");
  std::vector<std::string> list;
  for (int k = 0; k < nfields; ++k) {
    if (!names[k])
      fail("mxCreateStructArray: null field name");
    list.emplace_back(names[k]);
  }
  return list;
}

} // namespace

extern "C" {

// Only mxCOMPLEX asks for an imaginary part; any other flag value gives a real array.
mxArray *mxCreateDoubleMatrix(mwSize m, mwSize n, mxComplexity flag) {
  return mexhost::detail::newNumericArray(mxDOUBLE_CLASS, {m, n},
                                          flag == mxCOMPLEX);
}

// Writes through mxGetPr at once, since a fresh 1 x 1 double matrix always has one real element.
mxArray *mxCreateDoubleScalar(double value) {
  mxArray *a = mxCreateDoubleMatrix(1, 1, mxREAL);
  *mxGetPr(a) = value;
  return a;
}

// A null pointer fails instead of giving an empty string. The length comes from strlen, so the
// text ends at its first NUL byte.
mxArray *mxCreateString(const char *str) {
  if (!str)
    fail("mxCreateString: null text");
  return mexhost::detail::newTextArray(str, std::strlen(str));
}

mxArray *mxCreateStructArray(mwSize ndim, const mwSize *dims, int nfields,
                             const char **fieldnames) {
  return mexhost::detail::newStructArray(
      mexhost::detail::normalizeDims(ndim, dims),
      fieldNameList(nfields, fieldnames));
}

// Delegates to mxCreateStructArray so both paths share the field-name checks.
mxArray *mxCreateStructMatrix(mwSize m, mwSize n, int nfields,
                              const char **fieldnames) {
  const mwSize dims[2] = {m, n};
  return mxCreateStructArray(2, dims, nfields, fieldnames);
}

mxArray *mxCreateLogicalMatrix(mwSize m, mwSize n) {
  return mexhost::detail::newNumericArray(mxLOGICAL_CLASS, {m, n}, false);
}

// The check relies on the enum order: mxDOUBLE_CLASS (6) through mxUINT64_CLASS (15) are the
// numeric classes. Logical (3), char (4), cell, struct, void and function handle all fall outside
// it.
mxArray *mxCreateNumericMatrix(mwSize m, mwSize n, mxClassID classid,
                               mxComplexity flag) {
  if (classid < mxDOUBLE_CLASS || classid > mxUINT64_CLASS)
    fail("mxCreateNumericMatrix: not a numeric class");
  return mexhost::detail::newNumericArray(classid, {m, n}, flag == mxCOMPLEX);
}

mxArray *mxCreateCellMatrix(mwSize m, mwSize n) {
  return mexhost::detail::newCellArray({m, n});
}

// A null input gives null back, while a destroyed array fails rather than being copied.
mxArray *mxDuplicateArray(const mxArray *a) {
  if (!a)
    return nullptr;
  requireLive(a, "mxDuplicateArray");
  return mexhost::detail::duplicateArray(a);
}

// Null is ignored, as with free.
void mxDestroyArray(mxArray *a) {
  if (a)
    mexhost::detail::destroyArray(a);
}

mxClassID mxGetClassID(const mxArray *a) {
  return a ? a->classID : mxUNKNOWN_CLASS;
}

// A null array maps to mxUNKNOWN_CLASS and so to "unknown". mxIsClass compares against exactly
// these names.
const char *mxGetClassName(const mxArray *a) {
  switch (mxGetClassID(a)) {
  case mxCELL_CLASS:
    return "cell";
  case mxSTRUCT_CLASS:
    return "struct";
  case mxLOGICAL_CLASS:
    return "logical";
  case mxCHAR_CLASS:
    return "char";
  case mxVOID_CLASS:
    return "void";
  case mxDOUBLE_CLASS:
    return "double";
  case mxSINGLE_CLASS:
    return "single";
  case mxINT8_CLASS:
    return "int8";
  case mxUINT8_CLASS:
    return "uint8";
  case mxINT16_CLASS:
    return "int16";
  case mxUINT16_CLASS:
    return "uint16";
  case mxINT32_CLASS:
    return "int32";
  case mxUINT32_CLASS:
    return "uint32";
  case mxINT64_CLASS:
    return "int64";
  case mxUINT64_CLASS:
    return "uint64";
  case mxFUNCTION_CLASS:
    return "function_handle";
  default:
    return "unknown";
  }
}

bool mxIsClass(const mxArray *a, const char *name) {
  return a && name && std::strcmp(mxGetClassName(a), name) == 0;
}

bool mxIsStruct(const mxArray *a) { return isStruct(a); }
bool mxIsDouble(const mxArray *a) { return hasClass(a, mxDOUBLE_CLASS); }
bool mxIsChar(const mxArray *a) { return hasClass(a, mxCHAR_CLASS); }
bool mxIsLogical(const mxArray *a) { return hasClass(a, mxLOGICAL_CLASS); }
bool mxIsCell(const mxArray *a) { return isCell(a); }
// True whenever an imaginary buffer exists, whatever the class.
bool mxIsComplex(const mxArray *a) { return a && a->imag; }
bool mxIsSparse(const mxArray *) { return false; }
// A null array has zero elements, so it counts as empty.
bool mxIsEmpty(const mxArray *a) { return mxGetNumberOfElements(a) == 0; }

// Reads dims[0] directly, so it assumes every array has at least one dimension.
std::size_t mxGetM(const mxArray *a) { return a ? a->dims[0] : 0; }

// Multiplies every dimension after the first, so a 2 x 3 x 4 array gives 12 and a 2-D array gives
// its column count.
std::size_t mxGetN(const mxArray *a) {
  if (!a)
    return 0;
  std::size_t n = 1;
  for (std::size_t k = 1; k < a->dims.size(); ++k)
    n *= a->dims[k];
  return n;
}

std::size_t mxGetNumberOfElements(const mxArray *a) {
  return a ? a->numberOfElements() : 0;
}

mwSize mxGetNumberOfDimensions(const mxArray *a) {
  return a ? a->dims.size() : 0;
}

const mwSize *mxGetDimensions(const mxArray *a) {
  return a ? a->dims.data() : nullptr;
}

// Returns null for any class other than double instead of reinterpreting other data as doubles.
double *mxGetPr(const mxArray *a) {
  if (!hasClass(a, mxDOUBLE_CLASS))
    return nullptr;
  return static_cast<double *>(a->real.get());
}

double *mxGetPi(const mxArray *a) {
  if (!hasClass(a, mxDOUBLE_CLASS))
    return nullptr;
  return static_cast<double *>(a->imag.get());
}

// Arrays that isNumericData rejects, and empty ones, give 0.0. Otherwise the first element is read
// in its own class's type. A char array yields the first byte as unsigned, so "A" gives 65.
double mxGetScalar(const mxArray *a) {
  if (!a || !a->isNumericData() || a->numberOfElements() == 0)
    return 0.0;
  switch (a->classID) {
  case mxDOUBLE_CLASS:
    return firstAs<double>(a);
  case mxSINGLE_CLASS:
    return firstAs<float>(a);
  case mxINT8_CLASS:
    return firstAs<std::int8_t>(a);
  case mxUINT8_CLASS:
    return firstAs<std::uint8_t>(a);
  case mxINT16_CLASS:
    return firstAs<std::int16_t>(a);
  case mxUINT16_CLASS:
    return firstAs<std::uint16_t>(a);
  case mxINT32_CLASS:
    return firstAs<std::int32_t>(a);
  case mxUINT32_CLASS:
    return firstAs<std::uint32_t>(a);
  case mxINT64_CLASS:
    return firstAs<std::int64_t>(a);
  case mxUINT64_CLASS:
    return firstAs<std::uint64_t>(a);
  case mxLOGICAL_CLASS:
    return firstAs<mxLogical>(a);
  case mxCHAR_CLASS:
    return firstAs<unsigned char>(a);
  default:
    return 0.0;
  }
}

void *mxGetData(const mxArray *a) {
  if (!a || !a->isNumericData())
    return nullptr;
  return a->real.get();
}

mxLogical *mxGetLogicals(const mxArray *a) {
  if (!hasClass(a, mxLOGICAL_CLASS))
    return nullptr;
  return static_cast<mxLogical *>(a->real.get());
}

// The buffer is cleared first, so every failure leaves an empty string behind. The result is 0
// only when the whole text fits along with its terminator. Example: 5 characters and buflen 4 copy
// 3 characters plus NUL and return 1.
int mxGetString(const mxArray *a, char *buf, mwSize buflen) {
  if (!buf || buflen == 0)
    return 1;
  buf[0] = '\0';
  if (!hasClass(a, mxCHAR_CLASS))
    return 1;
  const std::size_t n = a->numberOfElements();
  const std::size_t copied = n < buflen ? n : buflen - 1;
  std::memcpy(buf, a->real.get(), copied);
  buf[copied] = '\0';
  return copied == n ? 0 : 1;
}

// The block is zeroed and one byte longer than the text, so the terminator is already in place. It
// is a tracked block: mxFree or the end of the call releases it.
char *mxArrayToString(const mxArray *a) {
  if (!hasClass(a, mxCHAR_CLASS))
    return nullptr;
  const std::size_t n = a->numberOfElements();
  char *text =
      static_cast<char *>(mexhost::detail::allocateBlock(n + 1, 1, true));
  std::memcpy(text, a->real.get(), n);
  return text;
}

int mxGetNumberOfFields(const mxArray *a) {
  return isStruct(a) ? static_cast<int>(a->fieldNames.size()) : 0;
}

const char *mxGetFieldNameByNumber(const mxArray *a, int n) {
  if (!isStruct(a) || n < 0 ||
      static_cast<std::size_t>(n) >= a->fieldNames.size())
    return nullptr;
  return a->fieldNames[n].c_str();
}

int mxGetFieldNumber(const mxArray *a, const char *name) {
  return fieldIndex(a, name);
}

// Children are stored element by element, each element holding all its fields, so the slot is i *
// nfields + k. With 2 fields, element 1 and field 0 give slot 2.
mxArray *mxGetField(const mxArray *a, mwIndex i, const char *name) {
  const int k = fieldIndex(a, name);
  if (k < 0 || i >= a->numberOfElements())
    return nullptr;
  return a->children[i * a->fieldNames.size() + k];
}

// A slot that does not exist (no structure, unknown name, element past the
// end) is ignored and the value stays with the caller. A value that would
// end up with two owners is refused, since that corrupts memory later.
void mxSetField(mxArray *a, mwIndex i, const char *name, mxArray *value) {
  if (!a)
    return;
  requireLive(a, "mxSetField");
  const int k = fieldIndex(a, name);
  if (k < 0 || i >= a->numberOfElements())
    return;
  // Uses the same slot layout as mxGetField.
  mexhost::detail::setChild(a, i * a->fieldNames.size() + k, value,
                            "mxSetField");
}

// Bounded by the number of children, which is the cell's element count.
mxArray *mxGetCell(const mxArray *a, mwIndex i) {
  if (!isCell(a) || i >= a->children.size())
    return nullptr;
  return a->children[i];
}

// Ignores a slot that does not exist, like mxSetField.
void mxSetCell(mxArray *a, mwIndex i, mxArray *value) {
  if (!a)
    return;
  requireLive(a, "mxSetCell");
  if (!isCell(a) || i >= a->children.size())
    return;
  mexhost::detail::setChild(a, i, value, "mxSetCell");
}

// Both allocators return tracked blocks. mxCalloc zeroes n x size bytes, while mxMalloc leaves n
// bytes as they come.
void *mxCalloc(mwSize n, mwSize size) {
  return mexhost::detail::allocateBlock(n, size, true);
}

void *mxMalloc(mwSize n) { return mexhost::detail::allocateBlock(n, 1, false); }

// Null is ignored. Any pointer that is not a live tracked block fails.
void mxFree(void *ptr) { mexhost::detail::releaseBlock(ptr); }

} // extern "C"
