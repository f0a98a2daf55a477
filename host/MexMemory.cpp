#include "MexMemory.h"

#include "MexArray.h"

#include <cstdlib>
#include <cstring>
#include <limits>
#include <unordered_map>

namespace {

struct BlockTable {
  std::unordered_map<void *, int> depthOf;
  int depth = 0;
};

// Never destroyed, for the same reason as the array registry.
BlockTable &blocks() {
  static auto *table = new BlockTable;
  return *table;
}

} // namespace

namespace mexhost {
namespace detail {

void *allocateBlock(std::size_t n, std::size_t size, bool zeroed) {
  // Zero bytes still give a distinct block, which mxFree accepts.
  std::size_t bytes = 1;
  if (n != 0 && size != 0) {
    if (n > std::numeric_limits<std::size_t>::max() / size)
      fail("Out of memory");
    bytes = n * size;
  }
  void *block = std::malloc(bytes);
  if (!block)
    fail("Out of memory");
  if (zeroed)
    std::memset(block, 0, bytes);
  blocks().depthOf.emplace(block, blocks().depth);
  return block;
}

void releaseBlock(void *block) {
  if (!block)
    return;
  if (blocks().depthOf.erase(block) == 0)
    fail("mxFree: the memory was not allocated by mxCalloc or mxMalloc, or "
         "was already released");
  std::free(block);
}

std::size_t liveBlockCount() { return blocks().depthOf.size(); }

void releaseAllBlocks() {
  for (const auto &entry : blocks().depthOf)
    std::free(entry.first);
  blocks().depthOf.clear();
}

CallScope::CallScope() : depth_(++blocks().depth) {}

CallScope::~CallScope() {
  // Blocks made outside any call count as the outermost call's.
  const int keepBelow = depth_ == 1 ? 0 : depth_;
  auto &table = blocks().depthOf;
  for (auto it = table.begin(); it != table.end();) {
    if (it->second < keepBelow) {
      ++it;
      continue;
    }
    std::free(it->first);
    it = table.erase(it);
  }
  blocks().depth = depth_ - 1;
}

} // namespace detail
} // namespace mexhost
