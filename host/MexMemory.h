// Memory blocks handed out by mxCalloc and mxMalloc. The end of a MEX call
// releases every block still alive, as the host does. Each block remembers
// the depth of calls in force when it was made, so a call nested in another
// releases only its own and leaves the outer call's blocks in place.
#ifndef ZORVEX_HOST_MEXMEMORY_H
#define ZORVEX_HOST_MEXMEMORY_H

#include <cstddef>

namespace mexhost {
namespace detail {

// A tracked block of n x size bytes, zeroed when asked. Fails (MexError) when
// the memory cannot be had.
void *allocateBlock(std::size_t n, std::size_t size, bool zeroed);
// Releases a tracked block; null is ignored. Fails on any other pointer.
void releaseBlock(void *block);
std::size_t liveBlockCount();
void releaseAllBlocks();

// Marks one MEX call: when it ends, however it ends, the outermost call
// releases every block and a nested call the blocks allocated while it ran.
class CallScope {
public:
  CallScope();
  ~CallScope();
  CallScope(const CallScope &) = delete;
  CallScope &operator=(const CallScope &) = delete;

private:
  int depth_;
};

} // namespace detail
} // namespace mexhost

#endif
