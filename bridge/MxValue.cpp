#include "MxValue.h"

namespace {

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

} // namespace

bool isRealNumericScalar(const mxArray *value) {
  return value && isNumericClass(mxGetClassID(value)) && !mxIsComplex(value) &&
         !mxIsSparse(value) && mxGetNumberOfElements(value) == 1;
}

std::string textOf(const mxArray *text) {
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
  std::string text = "a " + std::to_string(mxGetM(value)) + "x" +
                     std::to_string(mxGetN(value)) + " ";
  if (mxIsComplex(value))
    text += "complex ";
  if (mxIsSparse(value))
    text += "sparse ";
  return text + classNameOf(mxGetClassID(value));
}
