#include "MLInterface.h"

#include "MLIO.h"
#include "ModuleError.h"
#include "ModulePrint.h"

#include <string>
#include <vector>

namespace {

// Sparse doubles keep only their non-zeros, so rows x columns values cannot be
// read from them: they count as "not a double".
bool isDoubleMatrix(const mxArray *value) {
  return mxIsDouble(value) && !mxIsSparse(value);
}

// A double that the field-by-field copy can rebuild exactly from rows,
// columns and real values.
bool isPlainMatrix(const mxArray *value) {
  return isDoubleMatrix(value) && !mxIsComplex(value) &&
         mxGetNumberOfDimensions(value) == 2;
}

int rowsOf(const mxArray *value) { return static_cast<int>(mxGetM(value)); }
int columnsOf(const mxArray *value) { return static_cast<int>(mxGetN(value)); }

const char *textOrNull(const char *text) { return text ? text : "(null)"; }

// Octave hands a structure argument over as a wrapper that caches its
// dimensions once asked, and drops that cache without freeing it when the
// first field access converts the wrapper. Touching a field name first lets
// the dimensions be read after the conversion, so that no call leaks.
void convertBeforeDimensions(const mxArray *s) {
  if (mxGetNumberOfFields(s) > 0)
    mxGetFieldNameByNumber(s, 0);
}

std::vector<char> readText(const mxArray *value) {
  std::vector<char> text(mxGetM(value) * mxGetN(value) + 1, '\0');
  mxGetString(value, text.data(), static_cast<mwSize>(text.size()));
  return text;
}

mxArray *copyPlainMatrix(const mxArray *value) {
  const std::size_t rows = mxGetM(value);
  const std::size_t columns = mxGetN(value);
  mxArray *copy = mxCreateDoubleMatrix(rows, columns, mxREAL);
  const double *from = mxGetPr(value);
  double *to = mxGetPr(copy);
  for (std::size_t i = 0; i < rows * columns; ++i)
    to[i] = from[i];
  return copy;
}

mxArray *copyField(const mxArray *value) {
  if (!value)
    return nullptr;
  if (mxIsDouble(value)) {
    // Complex, sparse and N-d doubles are duplicated whole: a rows x columns
    // real copy would drop their imaginary parts, sparsity or shape. Their
    // sizes are read from the duplicate (see convertBeforeDimensions).
    mxArray *copy =
        isPlainMatrix(value) ? copyPlainMatrix(value) : mxDuplicateArray(value);
    modulePrintf("SetArgs c'est un tableau de %i, %i\n", columnsOf(copy),
                 rowsOf(copy));
    return copy;
  }
  if (mxIsChar(value)) {
    // A duplicate keeps every row and character of the text; reading the
    // text from it (not from Octave's wrapper, see above) leaks nothing.
    mxArray *copy = mxDuplicateArray(value);
    modulePrintf("setArg c'est une string : %s:\n", readText(copy).data());
    return copy;
  }
  // Logical, integer, cell, nested structure...: listed as a text, which
  // reads as empty for them, but copied as they are, so that Genome never
  // loses data.
  modulePrintf("setArg c'est une string : %s:\n", "");
  return mxDuplicateArray(value);
}

} // namespace

void MLInterface::setArg(const mxArray *structure, bool clone) {
  static unsigned long long bindings = 0;
  modulePrintf("setArg\n");
  knownFields_.clear();
  binding_ = ++bindings;
  source_ = structure;
  clone_ = false;
  copy_ = nullptr;
  if (!clone)
    return;
  modulePrintf("setArg on clone\n");
  // Without a structure there is nothing to copy; PrintArg then reports it.
  if (!structure || !mxIsStruct(structure))
    return;
  copySource();
  clone_ = true;
}

void MLInterface::copySource() {
  convertBeforeDimensions(source_);
  const mwSize ndim = mxGetNumberOfDimensions(source_);
  const mwSize *dims = mxGetDimensions(source_);
  const int nfields = mxGetNumberOfFields(source_);
  std::vector<const char *> names(static_cast<std::size_t>(nfields));
  for (int k = 0; k < nfields; ++k)
    names[static_cast<std::size_t>(k)] = mxGetFieldNameByNumber(source_, k);
  copy_ = mxCreateStructArray(ndim, dims, nfields, names.data());

  const bool hasElementZero = mxGetNumberOfElements(source_) > 0;
  for (const char *name : names) {
    modulePrintf("setArg on copie %s\n", name);
    if (!hasElementZero)
      continue;
    mxArray *value = copyField(mxGetField(source_, 0, name));
    if (value)
      mxSetField(copy_, 0, name, value);
  }
}

const mxArray *MLInterface::bound() const { return clone_ ? copy_ : source_; }

const mxArray *MLInterface::field(const char *name) const {
  for (const KnownField &known : knownFields_)
    if (known.name == name)
      return known.value;
  const mxArray *s = bound();
  if (!s || !mxIsStruct(s) || mxGetNumberOfElements(s) == 0)
    return nullptr;
  const mxArray *value = mxGetField(s, 0, name);
  knownFields_.push_back({name, value});
  return value;
}

void MLInterface::PrintArg() {
  const mxArray *s = bound();
  if (!s || !mxIsStruct(s)) {
    raiseModuleError(zorvexError::kNotStructure, "Not a structure");
    return;
  }
  const int nfields = mxGetNumberOfFields(s);
  convertBeforeDimensions(s);
  modulePrintf("# of dimensions = %i\n",
               static_cast<int>(mxGetNumberOfDimensions(s)));
  modulePrintf("# of fields = %i\n", nfields);
  for (int k = 0; k < nfields; ++k) {
    // Copied first: a host may hand out a name that a later call replaces.
    const std::string name = mxGetFieldNameByNumber(s, k);
    const mxArray *value = field(name.c_str());
    // A callback given by handle has no text to show.
    if (value && mxGetClassID(value) == mxFUNCTION_CLASS) {
      modulePrintf("%s", name.c_str());
      modulePrintf(" =");
      modulePrintf(" %s", "<function handle>");
      modulePrintf("\n");
      continue;
    }
    if (!isDoubleMatrix(value)) {
      const char *text = ReadString(name.c_str());
      modulePrintf("%s", name.c_str());
      modulePrintf(" =");
      modulePrintf(" %s", textOrNull(text));
      modulePrintf("\n");
      continue;
    }
    int rows = 0;
    int columns = 0;
    const double *data = ReadArray(name.c_str(), rows, columns);
    const long long count = static_cast<long long>(rows) * columns;
    modulePrintf("%s", name.c_str());
    if (count > 1)
      modulePrintf("(%i,%i)\n", rows, columns);
    modulePrintf(" =");
    for (long long i = 0; i < count; ++i)
      modulePrintf(" %lf", data[i]);
    modulePrintf("\n");
  }
}

double MLInterface::ReadDouble(const char *name) {
  const mxArray *value = field(name);
  if (!value) {
    modulePrintf("Un clone ? %s\n", clone_ ? "True" : "False");
    modulePrintf("Argument %s does not exist in structure \n", name);
    return kFieldMissing;
  }
  if (!isDoubleMatrix(value)) {
    modulePrintf("Argument %s is not a double\n", name);
    return kFieldNotDouble;
  }
  if (mxGetM(value) * mxGetN(value) != 1) {
    modulePrintf("Argument %s is an array(%i,%i) not a scalar\n", name,
                 columnsOf(value), rowsOf(value));
    return kFieldNotScalar;
  }
  const double result = mxGetPr(value)[0];
  if (MLIO::PrintTrace() > 2) {
    modulePrintf("//////////////// ");
    modulePrintf(" Argument %s is a double and Value=%f ", name, result);
    modulePrintf(" ////////////////\n");
  }
  return result;
}

double *MLInterface::ReadArray(const char *name, int &rows, int &columns) {
  rows = 0;
  columns = 0;
  const mxArray *value = field(name);
  if (!value) {
    modulePrintf("C'est un clone ? %i\n", clone_ ? 1 : 0);
    modulePrintf("Argument %s does not exist in structure \n", name);
    return nullptr;
  }
  if (!isDoubleMatrix(value)) {
    modulePrintf("Argument %s is not a double\n", name);
    return nullptr;
  }
  // The data first: asking Octave's wrapper for the sizes before its
  // conversion would leak them (see convertBeforeDimensions).
  double *data = mxGetPr(value);
  rows = rowsOf(value);
  columns = columnsOf(value);
  if (MLIO::PrintTrace() > 2) {
    modulePrintf("//////////////// ");
    modulePrintf(" Argument %s is a array ", name);
    modulePrintf(" ////////////////\n");
    int index = 0;
    for (int r = 0; r < rows; ++r) {
      for (int c = 0; c < columns; ++c, ++index)
        modulePrintf(" [%i]=%lf", index, data[index]);
      modulePrintf("\n");
    }
  }
  return data;
}

double *MLInterface::ReadArray(const char *name) {
  int rows = 0;
  int columns = 0;
  return ReadArray(name, rows, columns);
}

char *MLInterface::ReadString(const char *name) {
  const mxArray *value = field(name);
  if (MLIO::PrintTrace() > 2)
    modulePrintf("---->  **** *MLInterface::ReadString : String variable = %s "
                 "****\n",
                 name);
  if (!value) {
    modulePrintf("----> C'est un clone ? %i\n", clone_ ? 1 : 0);
    modulePrintf("----> Argument %s does not exist in structure \n", name);
    return nullptr;
  }
  char *result = nullptr;
  if (mxIsDouble(value)) {
    modulePrintf("Argument %s is not a string\n", name);
  } else if (!mxIsChar(value)) {
    // A logical, numeric, cell or structure value reads as an empty text.
    // Its sizes are not asked: a value read later (ControlData.ScoreOnly,
    // say) would leak the host's cache of them (see
    // convertBeforeDimensions), and some hosts raise an error instead of
    // reporting failure when asked for its text.
    result = static_cast<char *>(mxCalloc(1, 1));
    modulePrintf("String variable %s unreadable\n", name);
  } else {
    const mwSize size = mxGetM(value) * mxGetN(value) + 1;
    result = static_cast<char *>(mxCalloc(size, 1));
    if (mxGetString(value, result, size) != 0)
      modulePrintf("String variable %s unreadable\n", name);
  }
  if (MLIO::PrintTrace() > 1) {
    modulePrintf("//////////////// ");
    modulePrintf(" Argument %s is a string and Value = '%s' ", name,
                 textOrNull(result));
    modulePrintf(" ////////////////\n");
  }
  return result;
}
