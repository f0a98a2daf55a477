// Errors that end a call of the module. Each carries an identifier,
// "zorvex:" followed by a short name, so that callers can catch it by
// identifier; the host puts the module's name in front of the text.
#ifndef ZORVEX_BRIDGE_MODULEERROR_H
#define ZORVEX_BRIDGE_MODULEERROR_H

#include <string>

// The identifiers, one per kind of error.
namespace zorvexError {
constexpr const char *kOutputCount = "outputCount";
constexpr const char *kInputCount = "inputCount";
constexpr const char *kNotStructure = "notStructure";
constexpr const char *kBadUserData = "badUserData";
constexpr const char *kBadParameters = "badParameters";
constexpr const char *kBadSettings = "badSettings";
constexpr const char *kBadSeed = "badSeed";
constexpr const char *kBadCallback = "badCallback";
constexpr const char *kBadProgressAnswer = "badProgressAnswer";
constexpr const char *kBadObjectiveAnswer = "badObjectiveAnswer";
constexpr const char *kBadBatchAnswer = "badBatchAnswer";
constexpr const char *kBadConstraintAnswer = "badConstraintAnswer";
constexpr const char *kBadControlData = "badControlData";
constexpr const char *kBadLogDir = "badLogDir";
constexpr const char *kLogFile = "logFile";
constexpr const char *kNegativeIndex = "negativeIndex";
constexpr const char *kOutOfMemory = "outOfMemory";
} // namespace zorvexError

// Ends the call with the error "zorvex:<name>" and the text as it is (a
// final line break keeps its meaning for the host). Returns only under a
// host that lets an error exit return.
void raiseModuleError(const char *name, const std::string &text);

#endif
