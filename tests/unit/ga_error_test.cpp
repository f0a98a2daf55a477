/*
 * Tests the GA error reporting: the message table, the layout GAReportError builds
 * ("Class::method:", an indented message, extras and a location line), and the switch and stream
 * that decide where reports are written. Further tests check that a report is written as one
 * piece, that scratch buffers may be reused as arguments, that overlong texts are cut to buffer
 * size, and that source paths are trimmed to the project root. The fixture routes reports to a
 * string stream and restores std::cerr and the switch after each test.
 */
#include "core/GAError.h"
#include "genome/GAGenome.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <cstdio>
#include <cstring>
#include <functional>
#include <iostream>
#include <sstream>
#include <streambuf>
#include <string>
#include <vector>

namespace {

// Indexed by message code; codes run from 0 to kGAMessageCount - 1, which is 41 entries, so code
// 41 is the first out of range.
const char *const kExpectedTexts[kGAMessageCount] = {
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
    "negative objective function score!\n    all raw objective scores must "
    "be positive for linear scaling.",
    "negative objective function score!\n    all raw objective scores must "
    "be positive for power law scaling.",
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

// Records how a report reaches the stream buffer.
class RecordingBuffer : public std::streambuf {
public:
  // Text collects every character written; pieces counts the xsputn and overflow calls, and syncs
  // counts flushes.
  std::string text;
  int pieces = 0;
  int syncs = 0;

protected:
  std::streamsize xsputn(const char *s, std::streamsize n) override {
    ++pieces;
    text.append(s, static_cast<std::size_t>(n));
    return n;
  }
  // Receives single characters; end of file is counted but adds no text.
  int_type overflow(int_type c) override {
    ++pieces;
    if (!traits_type::eq_int_type(c, traits_type::eof()))
      text.push_back(traits_type::to_char_type(c));
    return traits_type::not_eof(c);
  }
  // Returning 0 reports a successful flush.
  int sync() override {
    ++syncs;
    return 0;
  }
};

class ErrorTest : public ::testing::Test {
protected:
  void SetUp() override {
    // Writing is on only while the switch is 1.
    errorReportSwitch(1);
    errorReportStream(out_);
  }
  void TearDown() override {
    // Points reports back at std::cerr so later tests start from the default.
    errorReportStream(std::cerr);
    errorReportSwitch(1);
  }
  std::string written() const { return out_.str(); }
  void clearWritten() { out_.str(""); }

private:
  std::ostringstream out_;
};

TEST_F(ErrorTest, MessageTableMatchesEveryText) {
  std::size_t longest = 0;
  for (int code = 0; code < kGAMessageCount; ++code) {
    // The streamed code shows which entry failed.
    EXPECT_STREQ(gaMessageText(code), kExpectedTexts[code]) << "code " << code;
    longest = std::max(longest, std::strlen(gaMessageText(code)));
  }
  // The longest message text is 103 characters.
  EXPECT_EQ(longest, 103u);
  // Negative codes, 41 and beyond, and both int extremes all map to the same fallback text.
  for (int code : {-1, 41, 1000, INT_MIN, INT_MAX})
    EXPECT_STREQ(gaMessageText(code), "unknown error code") << code;
}

TEST_F(ErrorTest, ReportLayouts) {
  struct Case {
    const char *name;
    std::function<void()> report;
    const char *expected;
    const char *location;
  };
  // Each case gives the whole expected report and its last line, which also remains in scratch
  // buffer 1.
  const Case cases[] = {
      {"code form, no extras",
       [] {
         // The class name is copied as given, spelling included.
         GAReportError("GAPopulation.cpp", 123, "GAPopuluation", "size",
                       errNothingToClone);
       },
       "GAPopuluation::size:\n"
       "  population contains no individuals from which to clone new "
       "individuals\n"
       "  GAPopulation.cpp : 123\n",
       "  GAPopulation.cpp : 123\n"},
      {"text form, extra 1",
       [] {
         GAReportError("GAParameter.cpp", 9, "GAParameterList", "set",
                       "a message", "first detail");
       },
       "GAParameterList::set:\n  a message\n  first detail\n"
       "  GAParameter.cpp : 9\n",
       "  GAParameter.cpp : 9\n"},
      {"code form, both extras",
       [] {
         GAReportError("x.cpp", 40, "GAStatistics", "write", errFileWrite,
                       "stats.txt", "second");
       },
       "GAStatistics::write:\n  error writing to file: \n  stats.txt\n"
       "  second\n  x.cpp : 40\n",
       "  x.cpp : 40\n"},
      {"extra 2 only",
       [] {
         // A null first extra is skipped, so only the second extra line appears.
         GAReportError("x.cpp", 1, "C", "op", errNotDefined, nullptr,
                       "only the second");
       },
       "C::op:\n  this method has not been defined.\n  only the second\n"
       "  x.cpp : 1\n",
       "  x.cpp : 1\n"},
      {"code 0 with file name",
       [] {
         GAReportError("GAParameter.cpp", 77, "GAParameterList", "read",
                       errFileRead, "settings.txt");
       },
       "GAParameterList::read:\n  error reading from file: \n"
       "  settings.txt\n  GAParameter.cpp : 77\n",
       "  GAParameter.cpp : 77\n"},
      {"code 26, indented once: the text carries four spaces",
       [] {
         GAReportError("s.cpp", 5, "GALinearScaling", "evaluate",
                       errNegativeLinear);
       },
       "GALinearScaling::evaluate:\n  negative objective function score!\n"
       "    all raw objective scores must be positive for linear "
       "scaling.\n  s.cpp : 5\n",
       "  s.cpp : 5\n"},
      {"code 27, indented once: the text carries four spaces",
       [] {
         GAReportError("s.cpp", 6, "GAPowerLawScaling", "evaluate",
                       errNegativePowerLaw);
       },
       "GAPowerLawScaling::evaluate:\n  negative objective function score!\n"
       "    all raw objective scores must be positive for power law "
       "scaling.\n  s.cpp : 6\n",
       "  s.cpp : 6\n"},
      {"free form",
       [] { GAReportError("f.cpp", 3, "someFunction", errBogusType, "x"); },
       "someFunction:\n  bogus type, data may be corrupt\n  x\n  f.cpp : 3\n",
       "  f.cpp : 3\n"},
      {"unknown code",
       [] {
         // 41 is one past the table, so the fallback text is used.
         GAReportError("f.cpp", 2, "C", "op", static_cast<GAMessageCode>(41));
       },
       "C::op:\n  unknown error code\n  f.cpp : 2\n", "  f.cpp : 2\n"},
      {"line zero", [] { GAReportError("f.cpp", 0, "C", "op", "m"); },
       "C::op:\n  m\n  f.cpp : 0\n", "  f.cpp : 0\n"},
      {"long line number",
       [] { GAReportError("f.cpp", 2147483648L, "C", "op", "m"); },
       "C::op:\n  m\n  f.cpp : 2147483648\n", "  f.cpp : 2147483648\n"},
      {"null texts",
       [] { GAReportError(nullptr, 4, nullptr, nullptr, nullptr); },
       ":::\n  \n   : 4\n", "   : 4\n"},
  };
  // The stream, gaErrorMessage and scratch buffer 1 are checked for every case; null texts print
  // as empty.
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    clearWritten();
    c.report();
    EXPECT_EQ(written(), c.expected);
    EXPECT_STREQ(gaErrorMessage(), c.expected);
    EXPECT_STREQ(gaErrorScratch1(), c.location);
  }
}

TEST_F(ErrorTest, SwitchOtherThanOneKeepsReportButWritesNothing) {
  for (int value : {0, 2, -1}) {
    SCOPED_TRACE(value);
    // Any value other than 1, including 0, 2 and -1, still builds the message but writes nothing.
    errorReportSwitch(value);
    GAReportError("f.cpp", 11, "C", "op", errEmptyPopulation);
    EXPECT_EQ(written(), "");
    EXPECT_STREQ(gaErrorMessage(),
                 "C::op:\n  there must be at least one individual in each "
                 "population\n  f.cpp : 11\n");
  }
  errorReportSwitch(1);
  GAReportError("f.cpp", 12, "C", "op", "back on");
  EXPECT_EQ(written(), "C::op:\n  back on\n  f.cpp : 12\n");
}

TEST_F(ErrorTest, WritesToStandardErrorUnlessRedirected) {
  std::stringstream captured;
  std::streambuf *const original = std::cerr.rdbuf(captured.rdbuf());
  // The stream object is stored, so reports follow std::cerr's redirected buffer; the fixture's
  // stream is replaced and receives nothing.
  errorReportStream(std::cerr);
  GAReportError("f.cpp", 1, "C", "op", "to cerr");
  errorReportStream(captured);
  GAReportError("f.cpp", 2, "C", "op", "to captured");
  std::cerr.rdbuf(original);

  EXPECT_EQ(captured.str(), "C::op:\n  to cerr\n  f.cpp : 1\n"
                            "C::op:\n  to captured\n  f.cpp : 2\n");
  EXPECT_EQ(written(), "");
}

TEST_F(ErrorTest, WritesWholeReportAsOnePieceWithoutFlushing) {
  RecordingBuffer buffer;
  std::ostream stream(&buffer);
  errorReportStream(stream);
  GAReportError("f.cpp", 8, "C", "op", errTreeLinks, "a", "b");
  // One xsputn and no sync: the whole report is written at once and never flushed.
  EXPECT_EQ(buffer.pieces, 1);
  EXPECT_EQ(buffer.syncs, 0);
  EXPECT_EQ(buffer.text, "C::op:\n  bad links in tree.  operation aborted.\n"
                         "  a\n  b\n  f.cpp : 8\n");
}

TEST_F(ErrorTest, ScratchBuffersMayBePassedAsTexts) {
  std::snprintf(gaErrorScratch1(), kGAErrorScratchSize,
                "unrecognized variable name '%s'", "popsize");
  std::snprintf(gaErrorScratch2(), kGAErrorScratchSize, "variable %s", "pmut");
  // Scratch buffer 1 serves as both message and first extra; the report is built before the
  // location line overwrites it.
  GAReportError("GAParameter.cpp", 50, "GAParameterList", "set",
                gaErrorScratch1(), gaErrorScratch1(), gaErrorScratch2());
  EXPECT_STREQ(gaErrorMessage(), "GAParameterList::set:\n"
                                 "  unrecognized variable name 'popsize'\n"
                                 "  unrecognized variable name 'popsize'\n"
                                 "  variable pmut\n"
                                 "  GAParameter.cpp : 50\n");
  EXPECT_STREQ(gaErrorScratch1(), "  GAParameter.cpp : 50\n");
  // Scratch buffer 2 is only read and keeps its text.
  EXPECT_STREQ(gaErrorScratch2(), "variable pmut");

  // The file name may come from scratch buffer 1 as well.
  std::snprintf(gaErrorScratch1(), kGAErrorScratchSize, "%s", "file.cpp");
  // The file name may come from scratch buffer 1, which the location line then replaces.
  GAReportError(gaErrorScratch1(), 6, "C", "op", "m");
  EXPECT_STREQ(gaErrorMessage(), "C::op:\n  m\n  file.cpp : 6\n");
  EXPECT_STREQ(gaErrorScratch1(), "  file.cpp : 6\n");
}

TEST_F(ErrorTest, OverlongTextsAreCutToTheBuffers) {
  const std::string longText(1000, 'x');
  GAReportError("f.cpp", 1, "C", "op", longText.c_str(), longText.c_str());
  const std::string message = gaErrorMessage();
  // 1000-character texts are cut so the message fills kGAErrorMessageSize - 1 characters and still
  // ends with a newline.
  EXPECT_EQ(message.size(), static_cast<std::size_t>(kGAErrorMessageSize - 1));
  EXPECT_EQ(message.rfind("C::op:\n  xxx", 0), 0u);
  EXPECT_EQ(message.back(), '\n');
  EXPECT_EQ(written(), message);

  const std::string longFile(300, 'f');
  clearWritten();
  GAReportError(longFile.c_str(), 123, "C", "op", "m");
  const std::string location = gaErrorScratch1();
  EXPECT_EQ(location.size(), static_cast<std::size_t>(kGAErrorScratchSize - 1));
  // The location fills scratchSize - 1 = 119 characters as two spaces, 116 of the file's
  // characters and a newline, so the " : 123" part is dropped.
  EXPECT_EQ(location, "  " + longFile.substr(0, 116) + "\n");
  EXPECT_EQ(written(), "C::op:\n  m\n" + location);
}

TEST_F(ErrorTest, LocationShowsThePathFromTheProjectRoot) {
  // Longer than 120 characters, so an untrimmed path would be cut by the location buffer.
  const std::string deep =
      "/home/someone/with/a/rather/long/folder/name/that/keeps/going/for/"
      "quite/a/while/before/reaching/the/sources/of/the/project/zorvex";
  ASSERT_GT(deep.size(), 120u);
  struct Case {
    std::string file;
    const char *shown;
  };
  const Case cases[] = {
      {deep + "/ga/population/GAPopulation.cpp",
       "ga/population/GAPopulation.cpp"},
      {deep + "/mixed/GABlendCrossover.cpp", "mixed/GABlendCrossover.cpp"},
      {deep + "/evaluation/CalcDistance.cpp", "evaluation/CalcDistance.cpp"},
      {deep + "/gateway/MLGAMain.cpp", "gateway/MLGAMain.cpp"},
      {deep + "/host/MexArray.cpp", "host/MexArray.cpp"},
      {"ga/core/GARandom.cpp", "ga/core/GARandom.cpp"},
      {"GAPopulation.cpp", "GAPopulation.cpp"},
      {"../../ga/genome/GAGenome.cpp", "ga/genome/GAGenome.cpp"},
      {"C:\\work\\zorvex\\ga\\core\\GAError.cpp", "ga\\core\\GAError.cpp"},
      // The last source folder in the path is the project's.
      {"/srv/ga/mixed/host/zorvex/ga/core/GAError.cpp", "ga/core/GAError.cpp"},
      // A folder that only starts like a source folder is not one.
      {"/srv/gate/gamma/ga.cpp", "/srv/gate/gamma/ga.cpp"},
      {"/srv/ga", "/srv/ga"},
      {"/work/zorvex/tests/unit/ga_error_test.cpp",
       "/work/zorvex/tests/unit/ga_error_test.cpp"},
  };
  // Paths are trimmed to begin at their last whole ga, mixed, evaluation, gateway or host folder,
  // with either kind of slash; paths without one are shown whole.
  for (const Case &c : cases) {
    SCOPED_TRACE(c.file);
    clearWritten();
    GAReportError(c.file.c_str(), 177, "GAPopulation", "size", "m");
    const std::string location = std::string("  ") + c.shown + " : 177\n";
    EXPECT_STREQ(gaErrorScratch1(), location.c_str());
    EXPECT_EQ(written(), "GAPopulation::size:\n  m\n" + location);
  }
}

TEST_F(ErrorTest, EngineReportsNameTheirSourceFromTheProjectRoot) {
  GAGenome g;
  // Comparing with the base genome raises a report from the genome source itself.
  g.compare(g);
  const std::string location = gaErrorScratch1();
  EXPECT_EQ(location.rfind("  ga/genome/GAGenome.cpp : ", 0), 0u) << location;
  EXPECT_EQ(location.back(), '\n');
  // After " : " only digits and the closing newline may follow.
  EXPECT_EQ(
      location.find_first_not_of("0123456789\n", location.rfind(" : ") + 3),
      std::string::npos)
      << location;
}

} // namespace
