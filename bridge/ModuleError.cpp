#include "ModuleError.h"

#include "mex.h"

void raiseModuleError(const char *name, const std::string &text) {
  const std::string identifier = std::string("zorvex:") + name;
  // The text is never a format: a percent sign in it stays a percent sign.
  // A host ends the message at a final line break of the format, as it does
  // for mexErrMsgTxt, so that break moves from the text to the format.
  if (!text.empty() && text.back() == '\n') {
    const std::string line = text.substr(0, text.size() - 1);
    mexErrMsgIdAndTxt(identifier.c_str(), "%s\n", line.c_str());
    return;
  }
  mexErrMsgIdAndTxt(identifier.c_str(), "%s", text.c_str());
}
