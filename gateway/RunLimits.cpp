/*
 * Checks the GA's settings list, as read from settings.txt, against the count and
 * mutation-probability limits. At the first value beyond its limit it raises a kBadSettings module
 * error whose message names the parameter and the value read.
 */
#include "RunLimits.h"

#include "ModuleError.h"
#include "core/GAParameterList.h"
#include "mex.h"

#include <cstdio>

bool isBeyondCountLimit(double count) {
  return count > static_cast<double>(kLargestCount);
}

bool isBeyondMutationProbabilityLimit(double probability) {
  return probability > kLargestMutationProbability;
}

void checkSettingsLimits(const GAParameterList &settings) {
  char message[160];
  for (const char *name :
       {"population_size", "number_of_best", "generations_to_convergence"}) {
    int value = 0;
    // A parameter the list does not yield (get returns nonzero) is skipped, as is one within the
    // limit.
    if (settings.get(name, &value) != 0 || !isBeyondCountLimit(value))
      continue;
    std::snprintf(message, sizeof message,
                  "settings.txt: %s must be at most %d (read %d)", name,
                  kLargestCount, value);
    raiseModuleError(zorvexError::kBadSettings, message);
    // Stops at the first offending count, so a single message is raised and the probability is not
    // checked.
    return;
  }
  float probability = 0.0f;
  if (settings.get("mutation_probability", &probability) != 0 ||
      !isBeyondMutationProbabilityLimit(probability))
    return;
  std::snprintf(message, sizeof message,
                "settings.txt: mutation_probability must be at most %g "
                "(read %.7g)",
                kLargestMutationProbability, static_cast<double>(probability));
  raiseModuleError(zorvexError::kBadSettings, message);
}
