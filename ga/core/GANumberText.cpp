#include "core/GANumberText.h"

#include <locale>
#include <ostream>

#if defined(__has_include)
#if __has_include(<version>)
#include <version>
#endif
#endif
// Floating-point std::to_chars, where the library has it.
#if defined(__cpp_lib_to_chars)
#include <charconv>
#define ZORVEX_HAVE_FLOAT_TO_CHARS 1
#endif

namespace {

// What printf's "%g" with the stream's precision would write, and so what
// the stream itself writes.
bool inDefaultState(const std::ostream &os) {
  return os.flags() == (std::ios_base::dec | std::ios_base::skipws) &&
         os.precision() == 6 && os.width() == 0 &&
         os.getloc() == std::locale::classic();
}

} // namespace

std::ostream &operator<<(std::ostream &os, GAPlainNumber number) {
#if ZORVEX_HAVE_FLOAT_TO_CHARS
  if (inDefaultState(os)) {
    char text[32];
    const std::to_chars_result r = std::to_chars(
        text, text + sizeof text, number.value, std::chars_format::general, 6);
    if (r.ec == std::errc())
      return os.write(text, r.ptr - text);
  }
#endif
  return os << number.value;
}
