// The engine's error reporter. Engine classes never throw or stop on misuse:
// they compose a short report here (class, operation, message, up to two
// detail lines, source location), which is kept in a static buffer and
// written to the error stream while the output switch is 1.
#ifndef ZORVEX_GA_GAERROR_H
#define ZORVEX_GA_GAERROR_H

#include <iosfwd>

enum GAMessageCode {
  errFileRead = 0,
  errFileWrite,
  errEofDuringRead,
  errProbabilityRange,
  errDifferentTypes,
  errNotDefined,
  errCoreStillReferenced,
  errNoReplacementFunction,
  errUnknownReplacement,
  errChildCount,
  errReplacementPercentage,
  errReplacementCount,
  errIndividualIndex,
  errNothingToClone,
  errEmptyPopulation,
  errNoSexualCrossover,
  errNoAsexualCrossover,
  errChildResize,
  errParentChildShape,
  errParentLength,
  errLimitOrder,
  errPhenotypeIdRange,
  errPhenotypeValueRange,
  errBoundsShape,
  errLinearMultiplier,
  errSigmaMultiplier,
  errNegativeLinear,
  errNegativePowerLaw,
  errSharingCutoff,
  errContinuousAlleleIndex,
  errBinaryStringLength,
  errNotRepresentable,
  errWhereIndicator,
  errBogusType,
  errTreeLinks,
  errSwapAncestor,
  errInsertIntoSelf,
  errNullRelative,
  errRootSiblings,
  errInsertBeforeRoot,
  errInsertAfterRoot
};

constexpr int kGAMessageCount = 41;
constexpr int kGAErrorMessageSize = 512;
constexpr int kGAErrorScratchSize = 120;

// Text form: a message of the caller's own.
void GAReportError(const char *file, long line, const char *className,
                   const char *operation, const char *message,
                   const char *extra1 = nullptr, const char *extra2 = nullptr);
// Code form: a message from the table.
void GAReportError(const char *file, long line, const char *className,
                   const char *operation, GAMessageCode code,
                   const char *extra1 = nullptr, const char *extra2 = nullptr);
// Free form: for reports from free functions.
void GAReportError(const char *file, long line, const char *function,
                   GAMessageCode code, const char *extra1 = nullptr,
                   const char *extra2 = nullptr);

// The table text of a code ("unknown error code" outside 0..40).
const char *gaMessageText(int code);

// Sets the output switch: reports are written only while it is 1.
void errorReportSwitch(int on);
// Sets the stream that reports are written to (standard error at load).
void errorReportStream(std::ostream &stream);

// The last composed report, and the two scratch buffers that callers may
// format variable texts into (kGAErrorScratchSize bytes each). The reporter
// overwrites scratch buffer 1 with the location line.
const char *gaErrorMessage();
char *gaErrorScratch1();
char *gaErrorScratch2();

#endif
