// The run settings that many parts of the module consult: the trace level and
// the blend crossover's name and rates. The values are static: shared by every
// object and kept from one call of the module to the next while it is loaded.
// Each setting is read by calling it without an argument and set by calling
// it with the new value; a set that the rules reject leaves the old value.
#ifndef ZORVEX_BRIDGE_MLIO_H
#define ZORVEX_BRIDGE_MLIO_H

class MLIO {
public:
  virtual ~MLIO() = default;

  // Trace level (2 at load). A negative level is ignored. Read inline: the
  // genome distance asks for it once per member and child.
  static int PrintTrace() { return printTrace_; }
  static void PrintTrace(int level);

  // Blend crossover name ("Real" at load). A null name is ignored; the text
  // is copied, so the caller's buffer may be released afterwards.
  static const char *BCO_name();
  static void BCO_name(const char *name);

  // Rates of the Bin, Int and Real blend crossovers (0.09, 0.99, 0.49 at
  // load), kept as floats. A rate below 0.0, or not a number, is ignored.
  static float BCO_Bmut();
  static void BCO_Bmut(double rate);
  static float BCO_Idep();
  static void BCO_Idep(double rate);
  static float BCO_Rdep();
  static void BCO_Rdep(double rate);

  // Back to the values the module has when it is loaded.
  static void ResetToLoadDefaults();

private:
  static constexpr int kLoadTraceLevel = 2;
  inline static int printTrace_ = kLoadTraceLevel;
};

#endif
