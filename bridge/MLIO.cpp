/*
 * Keeps the blend crossover settings in one function-local static and the trace level in a static
 * member. Both persist across calls until ResetToLoadDefaults restores them.
 */
#include "MLIO.h"

#include <cmath>
#include <string>

namespace {

struct RunSettings {
  std::string bcoName = "Real";
  float bcoBmut = 0.09f;
  float bcoIdep = 0.99f;
  float bcoRdep = 0.49f;
};

// The static is built on first use, with the load values of RunSettings.
RunSettings &settings() {
  static RunSettings s;
  return s;
}

void setRate(float &rate, double value) {
  // A rate of 0 is kept; only NaN and negative values leave the old rate.
  if (std::isnan(value) || value < 0.0)
    return;
  rate = static_cast<float>(value);
}

} // namespace

void MLIO::PrintTrace(int level) {
  if (level < 0)
    return;
  printTrace_ = level;
}

const char *MLIO::BCO_name() { return settings().bcoName.c_str(); }

void MLIO::BCO_name(const char *name) {
  if (!name)
    return;
  settings().bcoName = name;
}

float MLIO::BCO_Bmut() { return settings().bcoBmut; }
void MLIO::BCO_Bmut(double rate) { setRate(settings().bcoBmut, rate); }
float MLIO::BCO_Idep() { return settings().bcoIdep; }
void MLIO::BCO_Idep(double rate) { setRate(settings().bcoIdep, rate); }
float MLIO::BCO_Rdep() { return settings().bcoRdep; }
void MLIO::BCO_Rdep(double rate) { setRate(settings().bcoRdep, rate); }

void MLIO::ResetToLoadDefaults() {
  printTrace_ = kLoadTraceLevel;
  settings() = RunSettings();
}
