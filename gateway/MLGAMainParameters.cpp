/*
 * Turns the Parameters structure into engine settings and prints parameter lists. NewParam reads
 * the population size, the generation count and the two probabilities, and rejects values beyond
 * the run limits through raiseModuleError. It then adds each given value to the caller's
 * GAParameterList and prints the list with PrintParList. PrintParList walks the list and uses
 * printValue, which reads each value at its address according to its type tag.
 */
#include "MLGAMain.h"

#include "ModuleError.h"
#include "ModulePrint.h"
#include "RunLimits.h"
#include "TruncateToInt.h"
#include "core/GAParameter.h"
#include "core/GAParameterList.h"

#include <climits>
#include <cmath>
#include <cstdint>
#include <cstdio>

namespace {

// A missing field reads as a negative failure value and so is left out like
// a negative one; a NaN is no usable value either.
bool isGiven(float value) { return value >= 0.0f; }

// MATLAB's counts arrive as doubles; a NaN count is left out, not taken as 0.
int countOf(double value) {
  // NaN gives -1, which NewParam's >= 0 tests leave out; any other value goes through
  // truncateToInt.
  return std::isnan(value) ? -1 : truncateToInt(value);
}

// printf of a null text is undefined; a parameter may have no name.
const char *textOrNull(const char *text) { return text ? text : "(null)"; }

template <typename T> T valueOf(const GAParameter &p) {
  // The caller must match T to the parameter's type tag, because the address is read as a T
  // without any check.
  return *static_cast<const T *>(p.valueAddress());
}

void printValue(const GAParameter &p) {
  switch (p.type()) {
  case GAParameterType::Boolean:
    // Boolean values are stored as int, so any nonzero value prints True.
    modulePrintf("boolean %s", valueOf<int>(p) ? "True" : "False");
    break;
  case GAParameterType::Char:
    modulePrintf("char %c", valueOf<char>(p));
    break;
  case GAParameterType::String:
    modulePrintf("string '%s'",
                 textOrNull(static_cast<const char *>(p.valueAddress())));
    break;
  case GAParameterType::Int:
    modulePrintf("int %d", valueOf<int>(p));
    break;
  case GAParameterType::Float:
    modulePrintf("float %f", static_cast<double>(valueOf<float>(p)));
    break;
  case GAParameterType::Double:
    modulePrintf("double %lf", valueOf<double>(p));
    break;
  case GAParameterType::Pointer:
    modulePrintf("pointer %lx",
                 static_cast<unsigned long>(
                     reinterpret_cast<std::uintptr_t>(p.valueAddress())));
    break;
  }
}

} // namespace

void MLGAMain::NewParam(GAParameterList &list, MLInterface &parameters) {
  int inN_POP = countOf(parameters.ReadDouble("inN_POP"));
  const double generations = parameters.ReadDouble("inN_GEN");
  int inN_GEN = countOf(generations);
  const double mutation = parameters.ReadDouble("inP_MUT");
  // The limit check below uses the double, before it is narrowed to float, so the value is judged
  // as the caller wrote it.
  float inP_MUT = static_cast<float>(mutation);
  float inP_CRO = static_cast<float>(parameters.ReadDouble("inP_CRO"));
  char message[160];
  // Both limit checks run before anything is printed or added to the list.
  if (isBeyondCountLimit(inN_POP)) {
    std::snprintf(message, sizeof message,
                  "Parameters.inN_POP must be a population size of at "
                  "most %d",
                  kLargestCount);
    raiseModuleError(zorvexError::kBadParameters, message);
  }
  if (isBeyondMutationProbabilityLimit(mutation)) {
    std::snprintf(message, sizeof message,
                  "Parameters.inP_MUT must be a mutation probability of at "
                  "most %g (read %.15g)",
                  kLargestMutationProbability, mutation);
    raiseModuleError(zorvexError::kBadParameters, message);
  }
  // Beyond the engine's count of generations (an infinity, say) the run
  // could only end by an interrupt.
  if (generations > static_cast<double>(INT_MAX))
    raiseModuleError(zorvexError::kBadParameters,
                     "Parameters.inN_GEN must be a number of generations of at "
                     "most 2147483647");

  modulePrintf("In MLGAMain::NewParam : Printing input parameters : "
               "Parametres->PrintArg()\n");
  parameters.PrintArg();
  modulePrintf("In MLGAMain::NewParam : Setting new parameters\n");

  if (inN_POP >= 0)
    list.add("population_size", "popsize", GAParameterType::Int, &inN_POP);
  // When inN_GEN is not given, the list is asked for its generation count only so that the trace
  // line below shows a number; status is what get returned.
  if (inN_GEN >= 0) {
    list.add("number_of_generations", "ngen", GAParameterType::Int, &inN_GEN);
  } else {
    const int status = list.get("number_of_generations", &inN_GEN);
    modulePrintf(" %%%%%% Back from p->get(gaNnGenerations, &inN_GEN) = %i\n",
                 status);
  }
  modulePrintf(" %%%%%% We get N_GEN = %i\n\n", inN_GEN);

  // isGiven keeps 0.0 but drops negatives and NaN, because NaN >= 0 is false; for example, inP_CRO
  // = -1 leaves crossover_probability out.
  if (isGiven(inP_CRO))
    list.add("crossover_probability", "pcross", GAParameterType::Float,
             &inP_CRO);
  if (isGiven(inP_MUT))
    list.add("mutation_probability", "pmut", GAParameterType::Float, &inP_MUT);

  modulePrintf("In MLGAMain::NewParam : Printing new parameters : "
               "PrintParList( *p )\n");
  PrintParList(list);
}

void MLGAMain::PrintParList(const GAParameterList &list) {
  for (const GAParameter &p : list) {
    // Null full or short names print as (null) instead of reaching printf.
    modulePrintf("%s (%s) =", textOrNull(p.fullName()),
                 textOrNull(p.shortName()));
    printValue(p);
    modulePrintf("\n");
  }
  modulePrintf("\n");
}
