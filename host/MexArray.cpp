/*
 * Implements the substitute host's array objects. Each constructor registers the new array in a
 * process-wide set of live pointers, and destroyTree erases it, so isLive can tell live pointers
 * from dead ones. Structures and cells hold children through slots, and each child records its
 * holder. setChild links a value into a slot and rejects values that are dead, already held or
 * would contain their holder. Destruction detaches an array before freeing its whole subtree, and
 * duplication and equality walk the same tree recursively. Errors are thrown through fail.
 */
#include "MexArray.h"

#include "MexHost.h"

#include <cstring>
#include <limits>
#include <unordered_set>

namespace {

// Never destroyed: module statics may release arrays while the program
// exits, and arrays still alive then stay reachable rather than leaked.
std::unordered_set<const mxArray *> &registry() {
  static auto *live = new std::unordered_set<const mxArray *>;
  return *live;
}

// Bytes per element. The result 0 marks classes without numeric data (structures, cells, function
// handles), which isNumericData and newNumericArray rely on.
std::size_t elementSizeOf(mxClassID classID) {
  switch (classID) {
  case mxDOUBLE_CLASS:
  case mxINT64_CLASS:
  case mxUINT64_CLASS:
    return 8;
  case mxSINGLE_CLASS:
  case mxINT32_CLASS:
  case mxUINT32_CLASS:
    return 4;
  case mxINT16_CLASS:
  case mxUINT16_CLASS:
    return 2;
  case mxINT8_CLASS:
  case mxUINT8_CLASS:
    return 1;
  case mxLOGICAL_CLASS:
    return sizeof(mxLogical);
  case mxCHAR_CLASS:
    return sizeof(mxChar);
  default:
    return 0;
  }
}

// Fails before the product could overflow size_t. A zero dimension makes the count 0 and never
// trips the check, so {0, huge} gives 0.
std::size_t checkedProduct(const std::vector<mwSize> &dims) {
  std::size_t n = 1;
  for (mwSize d : dims) {
    if (d != 0 && n > std::numeric_limits<std::size_t>::max() / d)
      mexhost::detail::fail("Out of memory: array dimensions too large");
    n *= d;
  }
  return n;
}

DataBuffer zeroedBuffer(std::size_t count, std::size_t elementSize) {
  // One element at least, so data pointers of empty arrays are never null.
  if (count == 0)
    count = 1;
  // elementSize is never 0 here, because callers reach this only for numeric classes.
  if (count > std::numeric_limits<std::size_t>::max() / elementSize)
    mexhost::detail::fail("Out of memory: array too large");
  DataBuffer buffer(std::calloc(count, elementSize));
  if (!buffer)
    mexhost::detail::fail("Out of memory");
  return buffer;
}

// From here the array is freed only through destroyTree.
mxArray *registerArray(std::unique_ptr<mxArray> a) {
  mxArray *raw = a.release();
  registry().insert(raw);
  return raw;
}

// True when candidate is a itself or any holder on a's chain of parents.
bool isAncestorOrSelf(const mxArray *candidate, const mxArray *a) {
  for (; a; a = a->parent)
    if (a == candidate)
      return true;
  return false;
}

// Clears the holder's slot for a as well as a's back link, so destroying a nested array leaves no
// dangling slot.
void detachFromParent(mxArray *a) {
  mxArray *holder = a->parent;
  if (!holder)
    return;
  for (mxArray *&slot : holder->children)
    if (slot == a)
      slot = nullptr;
  a->parent = nullptr;
}

// Children go first, and each is erased from the registry, so later isLive calls on any of them
// report false.
void destroyTree(mxArray *a) {
  for (mxArray *child : a->children)
    if (child)
      destroyTree(child);
  registry().erase(a);
  delete a;
}

// Null buffers, as non-numeric classes have, compare equal only to null.
bool sameData(const DataBuffer &a, const DataBuffer &b, std::size_t bytes) {
  if (!a || !b)
    return !a && !b;
  return std::memcmp(a.get(), b.get(), bytes) == 0;
}

} // namespace

std::size_t mxArray_tag::numberOfElements() const {
  std::size_t n = 1;
  for (mwSize d : dims)
    n *= d;
  return n;
}

bool mxArray_tag::isNumericData() const { return elementSize != 0; }

namespace mexhost {
namespace detail {

void fail(const std::string &text) { throw MexError(text); }

// Examples: ndim 0 gives {0, 0}; {5} gives {5, 1}; {2, 3, 1, 1} gives {2, 3}; {1, 1, 1} gives {1,
// 1}.
std::vector<mwSize> normalizeDims(mwSize ndim, const mwSize *dims) {
  if (ndim > 0 && !dims)
    fail("Null dimension list");
  std::vector<mwSize> shape(dims, dims + ndim);
  if (ndim == 0)
    shape = {0, 0};
  if (shape.size() == 1)
    shape.push_back(1);
  while (shape.size() > 2 && shape.back() == 1)
    shape.pop_back();
  return shape;
}

mxArray *newNumericArray(mxClassID classID, std::vector<mwSize> dims,
                         bool complex) {
  auto a = std::make_unique<mxArray>();
  a->classID = classID;
  a->elementSize = elementSizeOf(classID);
  if (a->elementSize == 0)
    fail("Not a numeric, logical or text class");
  a->dims = std::move(dims);
  const std::size_t n = checkedProduct(a->dims);
  a->real = zeroedBuffer(n, a->elementSize);
  if (complex)
    a->imag = zeroedBuffer(n, a->elementSize);
  return registerArray(std::move(a));
}

mxArray *newStructArray(std::vector<mwSize> dims,
                        std::vector<std::string> fieldNames) {
  std::unordered_set<std::string> seen;
  for (const std::string &name : fieldNames) {
    if (name.empty())
      fail("Field names must not be empty");
    if (!seen.insert(name).second)
      fail("Duplicate field name '" + name + "'");
  }
  auto a = std::make_unique<mxArray>();
  a->classID = mxSTRUCT_CLASS;
  a->dims = std::move(dims);
  const std::size_t n = checkedProduct(a->dims);
  a->fieldNames = std::move(fieldNames);
  // One empty slot per field for each element, element by element.
  a->children.assign(n * a->fieldNames.size(), nullptr);
  return registerArray(std::move(a));
}

mxArray *newCellArray(std::vector<mwSize> dims) {
  auto a = std::make_unique<mxArray>();
  a->classID = mxCELL_CLASS;
  a->dims = std::move(dims);
  a->children.assign(checkedProduct(a->dims), nullptr);
  return registerArray(std::move(a));
}

mxArray *newTextArray(const char *bytes, std::size_t n) {
  mxArray *a = newNumericArray(mxCHAR_CLASS, {1, n}, false);
  // Skips the copy for an empty text so that bytes is not read when n is 0.
  if (n > 0)
    std::memcpy(a->real.get(), bytes, n);
  return a;
}

mxArray *newFunctionHandle(const std::string &functionName) {
  auto a = std::make_unique<mxArray>();
  a->classID = mxFUNCTION_CLASS;
  a->dims = {1, 1};
  a->functionName = functionName;
  return registerArray(std::move(a));
}

bool isLive(const mxArray *a) { return a && registry().count(a) != 0; }

std::size_t liveArrayCount() { return registry().size(); }

void destroyArray(mxArray *a) {
  // Checking liveness first turns a second destroy into a host error instead of a double free.
  if (!isLive(a))
    fail("mxDestroyArray: the array was already destroyed or never created");
  detachFromParent(a);
  destroyTree(a);
}

mxArray *duplicateArray(const mxArray *a) {
  auto copy = std::make_unique<mxArray>();
  copy->classID = a->classID;
  copy->dims = a->dims;
  copy->elementSize = a->elementSize;
  copy->fieldNames = a->fieldNames;
  copy->functionName = a->functionName;
  if (a->isNumericData()) {
    const std::size_t n = a->numberOfElements();
    copy->real = zeroedBuffer(n, a->elementSize);
    std::memcpy(copy->real.get(), a->real.get(), n * a->elementSize);
    if (a->imag) {
      copy->imag = zeroedBuffer(n, a->elementSize);
      std::memcpy(copy->imag.get(), a->imag.get(), n * a->elementSize);
    }
  }
  // The copy is registered before its children so they can name it as their parent. The copy
  // itself has no parent, and empty slots stay empty.
  mxArray *result = registerArray(std::move(copy));
  result->children.reserve(a->children.size());
  for (const mxArray *child : a->children) {
    mxArray *childCopy = child ? duplicateArray(child) : nullptr;
    if (childCopy)
      childCopy->parent = result;
    result->children.push_back(childCopy);
  }
  return result;
}

bool equalArrays(const mxArray *a, const mxArray *b) {
  if (!a || !b)
    return !a && !b;
  if (a->classID != b->classID || a->dims != b->dims ||
      a->fieldNames != b->fieldNames || a->functionName != b->functionName ||
      a->children.size() != b->children.size())
    return false;
  // This is 0 for non-numeric classes, whose buffers are both null.
  const std::size_t bytes = a->numberOfElements() * a->elementSize;
  if (!sameData(a->real, b->real, bytes) || !sameData(a->imag, b->imag, bytes))
    return false;
  for (std::size_t i = 0; i < a->children.size(); ++i)
    if (!equalArrays(a->children[i], b->children[i]))
      return false;
  return true;
}

void setChild(mxArray *holder, std::size_t slot, mxArray *value,
              const char *operation) {
  const std::string op(operation);
  mxArray *old = holder->children[slot];
  // Storing the array already in the slot is a no-op. Otherwise the already-owned check would
  // reject it, since its parent is this holder.
  if (value == old)
    return;
  if (value) {
    if (!isLive(value))
      fail(op + ": the value was already destroyed or never created");
    if (value->parent)
      fail(op + ": the value already belongs to another structure or cell");
    if (isAncestorOrSelf(value, holder))
      fail(op + ": an array cannot contain itself");
  }
  // The displaced array loses its link and belongs to the caller.
  if (old)
    old->parent = nullptr;
  holder->children[slot] = value;
  if (value)
    value->parent = holder;
}

} // namespace detail
} // namespace mexhost
