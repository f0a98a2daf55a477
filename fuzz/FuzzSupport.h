// What every fuzz target needs: a check that stops the run where a property
// fails, and error reports that are composed in full but written nowhere.
#ifndef ZORVEX_FUZZ_FUZZSUPPORT_H
#define ZORVEX_FUZZ_FUZZSUPPORT_H

#include "core/GAError.h"

#include <ostream>

namespace fuzz {

// Stops the fuzzer as a sanitizer report would, leaving the input behind.
inline void require(bool condition) {
  if (!condition)
    __builtin_trap();
}

// The readers report every flaw they meet; printing them would only slow
// the run down.
inline void discardReports() {
  static std::ostream discard(nullptr);
  errorReportStream(discard);
}

} // namespace fuzz

#endif
