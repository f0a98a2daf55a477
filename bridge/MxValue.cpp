/*
 * Answers small questions about host values by their class ID: whether a value is one real number,
 * what text it holds, how an error message names it, and its numbers as doubles when its class is
 * numeric but not double. The switch in convertRealNumbers picks the element type that
 * convertValues reads the raw data as.
 */
#include "MxValue.h"

#include <cstdint>

namespace {

// Logical and char are left out, so true or 'a' never counts as a number.
bool isNumericClass(mxClassID id) {
  switch (id) {
  case mxDOUBLE_CLASS:
  case mxSINGLE_CLASS:
  case mxINT8_CLASS:
  case mxUINT8_CLASS:
  case mxINT16_CLASS:
  case mxUINT16_CLASS:
  case mxINT32_CLASS:
  case mxUINT32_CLASS:
  case mxINT64_CLASS:
  case mxUINT64_CLASS:
    return true;
  default:
    return false;
  }
}

const char *classNameOf(mxClassID id) {
  switch (id) {
  case mxDOUBLE_CLASS:
    return "double";
  case mxSINGLE_CLASS:
    return "single";
  case mxLOGICAL_CLASS:
    return "logical";
  case mxCHAR_CLASS:
    return "char";
  case mxCELL_CLASS:
    return "cell";
  case mxSTRUCT_CLASS:
    return "struct";
  case mxFUNCTION_CLASS:
    return "function handle";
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
  default:
    return "value of another class";
  }
}

template <class T>
void convertValues(const mxArray *value, std::vector<double> &scratch) {
  // The data is read as T, so T must match the class ID; scratch must already hold the element
  // count.
  const T *data = static_cast<const T *>(mxGetData(value));
  for (std::size_t i = 0; i < scratch.size(); ++i)
    scratch[i] = static_cast<double>(data[i]);
}

} // namespace

bool isRealNumericScalar(const mxArray *value) {
  return value && isNumericClass(mxGetClassID(value)) && !mxIsComplex(value) &&
         !mxIsSparse(value) && mxGetNumberOfElements(value) == 1;
}

std::string textOf(const mxArray *text) {
  // The characters come in host memory, so they are freed once copied; a null result gives the
  // empty string.
  char *chars = mxArrayToString(text);
  if (!chars)
    return std::string();
  std::string result(chars);
  mxFree(chars);
  return result;
}

std::string describeValue(const mxArray *value) {
  if (!value)
    return "nothing";
  // mxGetN counts every dimension after the first, so a 2x3x4 value shows as "a 2x12 ...".
  std::string text = "a " + std::to_string(mxGetM(value)) + "x" +
                     std::to_string(mxGetN(value)) + " ";
  if (mxIsComplex(value))
    text += "complex ";
  if (mxIsSparse(value))
    text += "sparse ";
  return text + classNameOf(mxGetClassID(value));
}

bool convertRealNumbers(const mxArray *value, std::vector<double> &scratch) {
  if (!value || mxIsComplex(value) || mxIsSparse(value))
    return false;
  const mxClassID id = mxGetClassID(value);
  // Double is refused so that its data is read in place with no copy, as scoresOf does.
  if (!isNumericClass(id) || id == mxDOUBLE_CLASS)
    return false;
  // Kept from call to call by the caller; it grows to the largest answer.
  scratch.resize(mxGetNumberOfElements(value));
  switch (id) {
  case mxSINGLE_CLASS:
    convertValues<float>(value, scratch);
    break;
  case mxINT8_CLASS:
    convertValues<std::int8_t>(value, scratch);
    break;
  case mxUINT8_CLASS:
    convertValues<std::uint8_t>(value, scratch);
    break;
  case mxINT16_CLASS:
    convertValues<std::int16_t>(value, scratch);
    break;
  case mxUINT16_CLASS:
    convertValues<std::uint16_t>(value, scratch);
    break;
  case mxINT32_CLASS:
    convertValues<std::int32_t>(value, scratch);
    break;
  case mxUINT32_CLASS:
    convertValues<std::uint32_t>(value, scratch);
    break;
  case mxINT64_CLASS:
    convertValues<std::int64_t>(value, scratch);
    break;
  default:
    // Once double is refused, uint64 is the only class left to reach here.
    convertValues<std::uint64_t>(value, scratch);
    break;
  }
  return true;
}
