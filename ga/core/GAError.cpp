#include "core/GAError.h"

#include <cstdio>
#include <cstring>
#include <iostream>

namespace {

const char *const kMessageTable[kGAMessageCount] = {
    "error reading from file: ",
    "error writing to file: ",
    "unexpected EOF encountered during read.",
    "bad probability value.  Must be between 0.0 and 1.0, inclusive.",
    "objects are different types.",
    "this method has not been defined.",
    "core deleted with references remaining.",
    "the custom replacement strategy requires a replacement function",
    "unknown replacement strategy",
    "number of children must be greater than 0",
    "replacement percentage must be between 0.0 and 1.0, inclusive",
    "number of indiv for replacement must be less than pop size",
    "index of individual is out-of-bounds",
    "population contains no individuals from which to clone new individuals",
    "there must be at least one individual in each population",
    "no sexual crossover has been defined.  no mating can occur.",
    "no asexual crossover has been defined.  no mating can occur.",
    "children must have same resize behaviour for any given dimension",
    "parents and children must have the same dimensions",
    "parents must be the same length",
    "upper limit must be greater than lower limit.",
    "bad phenotype - ID is out of bounds.",
    "bad phenotype - value is less than min or greater than max.",
    "dimensions of bounds set do not match dimensions of the genome",
    "linear scaling multiplier must be greater than 1.0",
    "sigma truncation multiplier must be greater than 0.0",
    "negative objective function score!\n"
    "    all raw objective scores must be positive for linear scaling.",
    "negative objective function score!\n"
    "    all raw objective scores must be positive for power law scaling.",
    "the cutoff for triangular sharing must be greater than 0.0",
    "cannot index an allele in a bounded, non-discretized set of alleles",
    "length of binary string exceeds maximum for this computer/OS type.",
    "specified value cannot be exactly represented with these bits.",
    "bad 'where' indicator",
    "bogus type, data may be corrupt",
    "bad links in tree.  operation aborted.",
    "cannot swap a node with its ancestor",
    "cannot insert this object into itself",
    "node relative to which insertion is made must be non-NULL.",
    "root node must have no siblings.  insertion aborted.",
    "cannot insert before a root node (only below).",
    "cannot insert after a root node (only below).",
};

const char kUnknownCode[] = "unknown error code";

char gMessage[kGAErrorMessageSize];
char gScratch1[kGAErrorScratchSize];
char gScratch2[kGAErrorScratchSize];
int gOutputSwitch = 1;
// Null stands for std::cerr, so the default never depends on the order in
// which static objects are initialised.
std::ostream *gStream = nullptr;

// Appends into the message buffer, silently dropping what does not fit. A
// cut report still ends with a line break so that it stays a set of lines.
// memmove, because a caller may hand back a piece of the buffer itself.
class MessageWriter {
public:
  MessageWriter() { gMessage[0] = '\0'; }

  void append(const char *text) {
    if (text == nullptr)
      return;
    const std::size_t room = kGAErrorMessageSize - 1 - length_;
    const std::size_t size = std::strlen(text);
    const std::size_t taken = size < room ? size : room;
    std::memmove(gMessage + length_, text, taken);
    length_ += taken;
    gMessage[length_] = '\0';
    if (taken < size)
      truncated_ = true;
  }

  std::size_t finish() {
    if (truncated_ && length_ > 0)
      gMessage[length_ - 1] = '\n';
    return length_;
  }

private:
  std::size_t length_ = 0;
  bool truncated_ = false;
};

bool isSeparator(char c) { return c == '/' || c == '\\'; }

// The source folders of the module, each a direct child of the project root.
const char *const kSourceFolders[] = {"ga", "mixed", "evaluation", "gateway",
                                      "host"};

// True when a folder of the project starts at text and is followed by a
// separator.
bool startsWithSourceFolder(const char *text) {
  for (const char *folder : kSourceFolders) {
    const std::size_t length = std::strlen(folder);
    if (std::strncmp(text, folder, length) == 0 && isSeparator(text[length]))
      return true;
  }
  return false;
}

// The builds hand __FILE__ over as an absolute path (or one relative to
// wherever the compiler ran), which would push the line number out of the
// location line in deep folders. The report shows the path from the project
// root instead: from the last source folder of the project in the path on.
const char *pathFromProjectRoot(const char *file) {
  const char *relative = file;
  for (const char *at = file; *at != '\0'; ++at)
    if (isSeparator(*at) && startsWithSourceFolder(at + 1))
      relative = at + 1;
  return relative;
}

// Formats the location line into scratch buffer 1. The file name may itself
// live in scratch buffer 1, so the line is formatted aside and copied over.
void formatLocation(const char *file, long line) {
  char location[kGAErrorScratchSize];
  const int size =
      std::snprintf(location, sizeof location, "  %s : %ld\n",
                    file != nullptr ? pathFromProjectRoot(file) : "", line);
  if (size >= static_cast<int>(sizeof location))
    location[sizeof location - 2] = '\n';
  std::memcpy(gScratch1, location, std::strlen(location) + 1);
}

void compose(const char *file, long line, const char *heading1,
             const char *heading2, const char *message, const char *extra1,
             const char *extra2) {
  MessageWriter writer;
  writer.append(heading1);
  if (heading2 != nullptr) {
    writer.append("::");
    writer.append(heading2);
  }
  writer.append(":\n  ");
  writer.append(message);
  writer.append("\n");
  if (extra1 != nullptr) {
    writer.append("  ");
    writer.append(extra1);
    writer.append("\n");
  }
  if (extra2 != nullptr) {
    writer.append("  ");
    writer.append(extra2);
    writer.append("\n");
  }
  formatLocation(file, line);
  writer.append(gScratch1);
  const std::size_t length = writer.finish();

  if (gOutputSwitch != 1)
    return;
  std::ostream &stream = gStream != nullptr ? *gStream : std::cerr;
  stream.write(gMessage, static_cast<std::streamsize>(length));
}

} // namespace

void GAReportError(const char *file, long line, const char *className,
                   const char *operation, const char *message,
                   const char *extra1, const char *extra2) {
  compose(file, line, className, operation != nullptr ? operation : "", message,
          extra1, extra2);
}

void GAReportError(const char *file, long line, const char *className,
                   const char *operation, GAMessageCode code,
                   const char *extra1, const char *extra2) {
  compose(file, line, className, operation != nullptr ? operation : "",
          gaMessageText(code), extra1, extra2);
}

void GAReportError(const char *file, long line, const char *function,
                   GAMessageCode code, const char *extra1, const char *extra2) {
  compose(file, line, function, nullptr, gaMessageText(code), extra1, extra2);
}

const char *gaMessageText(int code) {
  if (code < 0 || code >= kGAMessageCount)
    return kUnknownCode;
  return kMessageTable[code];
}

void errorReportSwitch(int on) { gOutputSwitch = on; }

void errorReportStream(std::ostream &stream) { gStream = &stream; }

const char *gaErrorMessage() { return gMessage; }

char *gaErrorScratch1() { return gScratch1; }

char *gaErrorScratch2() { return gScratch2; }
