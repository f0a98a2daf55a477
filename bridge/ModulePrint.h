// Everything the module prints goes through modulePrintf: to the command
// window, or, while a TraceFile scope is open, to that file, together with
// what the engine writes to the standard error stream. A caller can then
// show its own progress in the command window while the module's trace is
// kept apart.
#ifndef ZORVEX_BRIDGE_MODULEPRINT_H
#define ZORVEX_BRIDGE_MODULEPRINT_H

#include "mex.h"

#include <fstream>
#include <iostream>
#include <string>

int modulePrintf(const char *format, ...)
#if defined(__GNUC__)
    __attribute__((format(printf, 1, 2)))
#endif
    ;

// Sends the module's printing to a file for the scope's lifetime. The file
// is named by ControlData.TraceFile, inside ControlData.LogDir when that is
// text; without TraceFile (or with values ControlOptions will refuse) the
// scope changes nothing. A file that cannot be opened ends the call with
// the error zorvex:logFile.
class TraceFileScope {
public:
  explicit TraceFileScope(const mxArray *controlData);
  TraceFileScope(const TraceFileScope &) = delete;
  TraceFileScope &operator=(const TraceFileScope &) = delete;
  ~TraceFileScope();

private:
  std::ofstream file_;
  std::streambuf *savedCerr_ = nullptr;
};

#endif
