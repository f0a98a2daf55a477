/*
 * Exercises GAParameterList: adding parameters under a full and a short name, set and get by
 * either name, writing name and value lines, reading them back from a stream or file, and parsing
 * an argument vector. engineParameters builds a fresh list of thirteen entries with engine
 * defaults. The fixture holds one in list_, and loop cases rebuild it so none sees another's
 * changes. Values are checked through get (intOf, floatOf) or directly through valueAddress
 * (valueOf, textOf), and failures through the inherited reports() list. Order matters, because
 * read and parse move each matched parameter to the end, which tail and fullNames reveal.
 */
#include "core/GAParameterList.h"
#include "ga_test_support.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace {

// Copies the stored bytes into a value-initialized T instead of dereferencing a cast pointer, so T
// only has to match the stored type in size and layout.
template <typename T> T valueOf(const GAParameter &p) {
  T value{};
  std::memcpy(&value, p.valueAddress(), sizeof value);
  return value;
}

// The parameters a GA registers, with the engine defaults.
GAParameterList engineParameters() {
  GAParameterList list;
  // add receives the address of a local that dies on return, yet the tests read the defaults back
  // later, so add keeps its own copy of the value.
  const auto addInt = [&list](const char *full, const char *brief, int v) {
    list.add(full, brief, GAParameterType::Int, &v);
  };
  const auto addFloat = [&list](const char *full, const char *brief, float v) {
    list.add(full, brief, GAParameterType::Float, &v);
  };
  addInt("minimaxi", "mm", 1);
  addInt("number_of_generations", "ngen", 250);
  addInt("generations_to_convergence", "nconv", 20);
  addFloat("convergence_percentage", "pconv", 0.99f);
  addFloat("crossover_probability", "pcross", 0.9f);
  addFloat("mutation_probability", "pmut", 0.01f);
  addInt("population_size", "popsize", 50);
  addInt("score_frequency", "sfreq", 1);
  addInt("flush_frequency", "ffreq", 0);
  addInt("record_diversity", "recdiv", 0);
  // String parameters are given the text itself rather than the address of a variable.
  list.add("score_filename", "sfile", GAParameterType::String,
           "generations.dat");
  addInt("select_scores", "sscores", 2);
  addInt("number_of_best", "nbest", 1);
  return list;
}

std::vector<std::string> fullNames(const GAParameterList &list) {
  std::vector<std::string> names;
  for (const GAParameter &p : list)
    names.push_back(p.fullName() != nullptr ? p.fullName() : "(null)");
  return names;
}

// The last n full names of the list.
std::vector<std::string> tail(const GAParameterList &list, std::size_t n) {
  const std::vector<std::string> names = fullNames(list);
  // n must not exceed the list size; with the engine's 13 names, n = 4 yields names 9 through 12.
  return std::vector<std::string>(names.end() - static_cast<long>(n),
                                  names.end());
}

// Matches on the full name only and returns the first match.
const GAParameter &byName(const GAParameterList &list, const char *name) {
  for (const GAParameter &p : list)
    if (p.fullName() != nullptr && std::strcmp(p.fullName(), name) == 0)
      return p;
  ADD_FAILURE() << "no parameter " << name;
  return list[0];
}

// For a String parameter the value address is the text itself, and it becomes null after the text
// is set to empty.
const char *textOf(const GAParameterList &list, const char *name) {
  return static_cast<const char *>(byName(list, name).valueAddress());
}

int intOf(const GAParameterList &list, const char *name) {
  // The sentinel stays if get copies nothing; get returns 0 when a name matched.
  int value = -12345;
  EXPECT_EQ(list.get(name, &value), 0) << name;
  return value;
}

float floatOf(const GAParameterList &list, const char *name) {
  float value = -12345.0f;
  EXPECT_EQ(list.get(name, &value), 0) << name;
  return value;
}

class GAParameterListTest : public gatest::EngineTest {
protected:
  // Reads text into the engine list; returns the count of values set.
  int readText(const std::string &text, int complain = 0) {
    std::istringstream in(text);
    // complain is passed through; the stream's badbit is recorded for the missing-newline checks.
    const int count = list_.read(in, complain);
    streamBad_ = in.bad();
    return count;
  }

  GAParameterList list_ = engineParameters();
  bool streamBad_ = false;
};

// Capacity grows in steps of 10: it is 10 after the first add and becomes 20 on the eleventh.
// Copies and assignments take the source's capacity, not just its size, and the 13-entry engine
// list has 20.
TEST_F(GAParameterListTest, CapacityGrowsByTenAndCopiesKeepIt) {
  GAParameterList list;
  EXPECT_EQ(list.size(), 0u);
  EXPECT_EQ(list.capacity(), 0u);
  for (int i = 0; i < 11; ++i) {
    const std::string name = "p" + std::to_string(i);
    list.add(name.c_str(), name.c_str(), GAParameterType::Int, &i);
    EXPECT_EQ(list.capacity(), i < 10 ? 10u : 20u) << i;
  }
  const GAParameterList copy(list);
  EXPECT_EQ(copy.size(), 11u);
  EXPECT_EQ(copy.capacity(), 20u);

  GAParameterList assigned = engineParameters();
  assigned = list;
  EXPECT_EQ(assigned.capacity(), 20u);
  EXPECT_EQ(fullNames(assigned), fullNames(list));
  EXPECT_EQ(engineParameters().capacity(), 20u);
}

TEST_F(GAParameterListTest, CopiesAreIndependent) {
  GAParameterList copy(list_);
  copy.set("sfile", "other.dat");
  const int thirty = 30;
  copy.set("popsize", &thirty);
  EXPECT_STREQ(textOf(list_, "score_filename"), "generations.dat");
  EXPECT_EQ(intOf(list_, "popsize"), 50);
  EXPECT_EQ(intOf(copy, "popsize"), 30);
  EXPECT_EQ(fullNames(copy), fullNames(list_));
}

// Adding a full and short name pair that already exists changes nothing: size stays 13 and the
// value stays 50.
TEST_F(GAParameterListTest, AddingTheSameNamePairKeepsTheFirstValue) {
  const int hundred = 100;
  list_.add("population_size", "popsize", GAParameterType::Int, &hundred);
  EXPECT_EQ(list_.size(), 13u);
  EXPECT_EQ(intOf(list_, "popsize"), 50);

  // Same full name, other short name: a second entry that only "ps" tells
  // apart. get copies every match, so the full name yields the later one.
  list_.add("population_size", "ps", GAParameterType::Int, &hundred);
  ASSERT_EQ(list_.size(), 14u);
  EXPECT_EQ(intOf(list_, "ps"), 100);
  EXPECT_EQ(intOf(list_, "popsize"), 50);
  EXPECT_EQ(intOf(list_, "population_size"), 100);

  // set by pointer takes the first match only.
  const int seven = 7;
  EXPECT_EQ(list_.set("population_size", &seven), 0);
  EXPECT_EQ(intOf(list_, "popsize"), 7);
  EXPECT_EQ(intOf(list_, "ps"), 100);
}

// Inexact, empty or null names never match. In that case set returns -1, get returns 1 and leaves
// its target untouched, and neither adds a report.
TEST_F(GAParameterListTest, NamesAreExactAndCaseSensitive) {
  const int v = 1;
  for (const char *name : {"Popsize", "popsize ", "pop", "", "POPULATION_SIZE"})
    EXPECT_EQ(list_.set(name, &v), -1) << name;
  EXPECT_EQ(list_.set(nullptr, &v), -1);
  EXPECT_EQ(list_.set("nosuch", 1.0), -1);
  int untouched = 99;
  EXPECT_EQ(list_.get("nosuch", &untouched), 1);
  EXPECT_EQ(list_.get(nullptr, &untouched), 1);
  EXPECT_EQ(untouched, 99);
  EXPECT_TRUE(reports().empty());
}

// Setting with a double rounds to float for Float parameters and stores exactly for Double
// parameters. For an Int parameter it still returns 0 but adds a report and leaves the value
// unchanged.
TEST_F(GAParameterListTest, SetWithDoubleRoundsFloatsAndRefusesOtherTypes) {
  const double x = 0.1;
  list_.add("weight", "w", GAParameterType::Double, &x);
  EXPECT_EQ(list_.set("pmut", 0.05), 0);
  EXPECT_EQ(floatOf(list_, "pmut"), 0.05f);
  EXPECT_EQ(list_.set("w", 1.0 / 3.0), 0);
  double w = 0.0;
  list_.get("weight", &w);
  EXPECT_EQ(w, 1.0 / 3.0);
  EXPECT_TRUE(reports().empty());

  EXPECT_EQ(list_.set("popsize", 30.0), 0);
  EXPECT_EQ(intOf(list_, "popsize"), 50);
  EXPECT_EQ(reports(),
            std::vector<std::string>{report(
                "GAParameterList::set", "bogus type, data may be corrupt")});
}

// All three entries share the full name "rate", so one set reaches each of them. The Float and
// Double entries take 0.25, while the Int entry keeps 3 and produces exactly one report; the call
// still returns 0.
TEST_F(GAParameterListTest, SetWithDoubleReachesEveryMatch) {
  const float f = 1.0f;
  const double d = 2.0;
  const int i = 3;
  GAParameterList list;
  list.add("rate", "r", GAParameterType::Float, &f);
  list.add("rate", "rd", GAParameterType::Double, &d);
  list.add("rate", "ri", GAParameterType::Int, &i);
  EXPECT_EQ(list.set("rate", 0.25), 0);
  EXPECT_EQ(floatOf(list, "r"), 0.25f);
  double rd = 0.0;
  list.get("rd", &rd);
  EXPECT_EQ(rd, 0.25);
  EXPECT_EQ(intOf(list, "ri"), 3);
  EXPECT_EQ(reports().size(), 1u);
}

// get copies as many bytes as the parameter's type uses: 1 for Char, 4 for Boolean, Int and Float,
// and the full width for Double. For String and Pointer it copies none. A buffer filled with 0x55
// shows which bytes were written.
TEST_F(GAParameterListTest, GetCopiesBytesByTypeAndNothingForTextOrPointer) {
  int target = 0;
  const char c = 'q';
  const double d = -2.5;
  const int yes = 1;
  list_.add("letter", "l", GAParameterType::Char, &c);
  list_.add("real", "r", GAParameterType::Double, &d);
  list_.add("flag", "f", GAParameterType::Boolean, &yes);
  list_.add("data", "p", GAParameterType::Pointer, &target);

  std::string bytes(8, '\x55');
  EXPECT_EQ(list_.get("letter", bytes.data()), 0);
  EXPECT_EQ(bytes, std::string("q") + std::string(7, '\x55'));
  double real = 0.0;
  EXPECT_EQ(list_.get("real", &real), 0);
  EXPECT_EQ(real, -2.5);
  EXPECT_EQ(intOf(list_, "flag"), 1);
  for (const char *name : {"flag", "population_size", "mutation_probability"}) {
    bytes.assign(8, '\x55');
    EXPECT_EQ(list_.get(name, bytes.data()), 0) << name;
    const char *value =
        static_cast<const char *>(byName(list_, name).valueAddress());
    // Only the first four bytes change, and they match the stored value byte for byte.
    EXPECT_EQ(bytes, std::string(value, 4) + std::string(4, '\x55')) << name;
  }

  for (const char *name : {"sfile", "score_filename", "data"}) {
    bytes.assign(8, '\x55');
    EXPECT_EQ(list_.get(name, bytes.data()), 0) << name;
    EXPECT_EQ(bytes, std::string(8, '\x55')) << name;
  }
}

// Setting the text to empty stores a null value, and write prints that as an empty value column.
TEST_F(GAParameterListTest, StringSetToEmptyTextHoldsNull) {
  EXPECT_EQ(list_.set("score_filename", ""), 0);
  EXPECT_EQ(byName(list_, "score_filename").valueAddress(), nullptr);
  std::ostringstream out;
  list_.write(out);
  EXPECT_NE(out.str().find("\nscore_filename\t\n"), std::string::npos);
}

// write gives one tab-separated line per entry in list order and returns 0. Booleans print as true
// or false, with 7 counting as true. Floats and doubles use default stream formatting, so 1234567
// becomes 1.23457e+06 and 3.14159265 becomes 3.14159. Pointers print a placeholder, and a null
// full name leaves the name column empty.
TEST_F(GAParameterListTest, WriteShowsEveryType) {
  int target = 0;
  const int yes = 7;
  const int no = 0;
  const char c = 'x';
  const int negative = -3;
  const float f1 = 0.05f;
  const float f2 = 1234567.0f;
  const double d = 3.14159265;
  GAParameterList list;
  list.add("on", "a", GAParameterType::Boolean, &yes);
  list.add("off", "b", GAParameterType::Boolean, &no);
  list.add("letter", "c", GAParameterType::Char, &c);
  list.add("file", "d", GAParameterType::String, "generations.dat");
  list.add("nofile", "e", GAParameterType::String, "");
  list.add("count", "f", GAParameterType::Int, &negative);
  list.add("small", "g", GAParameterType::Float, &f1);
  list.add("large", "h", GAParameterType::Float, &f2);
  list.add("real", "i", GAParameterType::Double, &d);
  list.add("data", "j", GAParameterType::Pointer, &target);
  list.add(nullptr, "k", GAParameterType::Int, &negative);

  std::ostringstream out;
  EXPECT_EQ(list.write(out), 0);
  EXPECT_EQ(out.str(), "on\ttrue\n"
                       "off\tfalse\n"
                       "letter\tx\n"
                       "file\tgenerations.dat\n"
                       "nofile\t\n"
                       "count\t-3\n"
                       "small\t0.05\n"
                       "large\t1.23457e+06\n"
                       "real\t3.14159\n"
                       "data\t(pointer)\n"
                       "\t-3\n");
}

TEST_F(GAParameterListTest, WrittenFileReadsBackExceptBooleans) {
  const char *file = "ga_parameter_list_roundtrip.txt";
  const int yes = 1;
  list_.add("flag", "fl", GAParameterType::Boolean, &yes);
  list_.set("pmut", 0.125);
  list_.set("sfile", "run.dat");
  const int thirty = 30;
  list_.set("popsize", &thirty);
  ASSERT_EQ(list_.write(file), 0);

  GAParameterList back = engineParameters();
  back.add("flag", "fl", GAParameterType::Boolean, &yes);
  // All 14 lines match a name, and read moves each to the end in file order. Because the file was
  // written in list order, the order comes back unchanged.
  EXPECT_EQ(back.read(file, 1), 14);
  std::remove(file);
  EXPECT_TRUE(reports().empty());
  EXPECT_EQ(fullNames(back), fullNames(list_));
  EXPECT_EQ(floatOf(back, "pmut"), 0.125f);
  EXPECT_EQ(intOf(back, "popsize"), 30);
  EXPECT_STREQ(textOf(back, "score_filename"), "run.dat");
  EXPECT_EQ(intOf(back, "flag"), 0); // "true" reads as 0
}

// With a path that cannot be opened, write and read both return 1 and report the path on its own
// line; the list keeps its entries and order.
TEST_F(GAParameterListTest, UnopenableFilesAreReported) {
  const char *file = "no-such-folder/settings.txt";
  EXPECT_EQ(list_.write(file), 1);
  EXPECT_EQ(list_.read(file, 0), 1);
  EXPECT_EQ(reports(),
            (std::vector<std::string>{
                "GAParameterList::write:\n  error writing to file: \n"
                "  no-such-folder/settings.txt\n",
                "GAParameterList::read:\n  error reading from file: \n"
                "  no-such-folder/settings.txt\n"}));
  EXPECT_EQ(fullNames(list_), fullNames(engineParameters()));
}

// A report has three parts: the function line, the message line, and an indented source location
// that names the implementation file and ends with a newline.
TEST_F(GAParameterListTest, ReportsEndWithTheirSourceLocation) {
  list_.set("popsize", 1.0);
  const std::string message = gaErrorMessage();
  const std::string start = "GAParameterList::set:\n"
                            "  bogus type, data may be corrupt\n"
                            "  ";
  ASSERT_EQ(message.compare(0, start.size(), start), 0) << message;
  const std::string location = message.substr(start.size());
  EXPECT_NE(location.find("GAParameterList.cpp : "), std::string::npos);
  EXPECT_EQ(location.back(), '\n');
}

TEST_F(GAParameterListTest, ReadsTheSettingsExample) {
  const std::string text = "# settings for a small run\n"
                           "popsize 30\n"
                           "ngen 100\n"
                           "pmut 0.05\n"
                           "minimaxi -1\n";
  // The comment line is skipped and the four pairs are counted. Each matched parameter moves to
  // the end in reading order, which leaves generations_to_convergence first once minimaxi has
  // moved.
  EXPECT_EQ(readText(text, 1), 4);
  EXPECT_EQ(intOf(list_, "popsize"), 30);
  EXPECT_EQ(intOf(list_, "ngen"), 100);
  EXPECT_EQ(floatOf(list_, "pmut"), 0.05f);
  EXPECT_EQ(intOf(list_, "mm"), -1);
  EXPECT_EQ(tail(list_, 4), (std::vector<std::string>{
                                "population_size", "number_of_generations",
                                "mutation_probability", "minimaxi"}));
  EXPECT_EQ(fullNames(list_)[0], "generations_to_convergence");
  EXPECT_FALSE(streamBad_);
  EXPECT_TRUE(reports().empty());
}

// Each text is read into the engine list with complain 1 and must set the
// given count and leave population_size, number_of_generations and
// mutation_probability as listed.
TEST_F(GAParameterListTest, ReadCases) {
  // Highlights: a comment runs to the end of its line, so a value may come from a later line. A
  // leading number limits how many pairs are read, and unknown names use up that limit while
  // comments do not. Text that is not a number reads as 0 for both int and float. Because "later
  // value wins" sets three times, the count is 3.
  const struct {
    const char *label;
    std::string text;
    int count;
    int popsize;
    int ngen;
    float pmut;
  } cases[] = {
      {"comment after a name", "popsize # the size\n30\n", 1, 30, 250, 0.01f},
      {"comment as the value line", "popsize\n# why\n30\nngen 5\n", 2, 30, 5,
       0.01f},
      {"comment token glued to words", "#popsize 30\nngen 5\n", 1, 50, 5,
       0.01f},
      {"comment in the middle of a line", "ngen 5 #pmut 0.5\n", 1, 50, 5,
       0.01f},
      {"count limits the pairs", "2\npopsize 30\nngen 100\npmut 0.05\n", 2, 30,
       100, 0.01f},
      {"count 1.5 counts as 1", "1.5\npopsize 30\nngen 100\n", 1, 30, 250,
       0.01f},
      {"count 0 reads nothing", "0\npopsize 30\n", 0, 50, 250, 0.01f},
      {"count beyond int range", "99999999999999999999\npopsize 30\n", 1, 30,
       250, 0.01f},
      {"count includes unknown names", "2\nfoo 1\npopsize 30\nngen 7\n", 1, 30,
       250, 0.01f},
      {"comments do not count", "1\n# a\npopsize 30\nngen 7\n", 1, 30, 250,
       0.01f},
      {"empty", "", 0, 50, 250, 0.01f},
      {"white space only", " \n\t\n", 0, 50, 250, 0.01f},
      {"comments only", "# one\n  # two three\n", 0, 50, 250, 0.01f},
      {"comment at the very end", "popsize 30\n# last", 1, 30, 250, 0.01f},
      {"later value wins", "popsize 30\nngen 8\npopsize 40\n", 3, 40, 8, 0.01f},
      {"tabs and blanks", "popsize\t30 ngen  9\r\n", 2, 30, 9, 0.01f},
      {"int with trailing text", "popsize 12abc\n", 1, 12, 250, 0.01f},
      {"int from a word", "popsize true\n", 1, 0, 250, 0.01f},
      {"float from scientific", "pmut 2.5e-2\n", 1, 50, 250, 0.025f},
      {"float from garbage", "pmut abc\n", 1, 50, 250, 0.0f},
      {"name with a NUL byte", std::string("popsize\0x 30\n", 13), 0, 50, 250,
       0.01f},
  };
  for (const auto &c : cases) {
    list_ = engineParameters();
    clearReports();
    // complain is 0 here, so none of these cases may produce a report, not even the unmatched name
    // with a NUL byte.
    EXPECT_EQ(readText(c.text, 0), c.count) << c.label;
    EXPECT_EQ(intOf(list_, "popsize"), c.popsize) << c.label;
    EXPECT_EQ(intOf(list_, "ngen"), c.ngen) << c.label;
    EXPECT_EQ(floatOf(list_, "pmut"), c.pmut) << c.label;
    EXPECT_FALSE(streamBad_) << c.label;
    EXPECT_TRUE(reports().empty()) << c.label;
  }
}

TEST_F(GAParameterListTest, ReadConvertsEveryType) {
  int target = 0;
  const int zero = 0;
  const double one = 1.0;
  GAParameterList list;
  list.add("flag", "f", GAParameterType::Boolean, &zero);
  list.add("letter", "c", GAParameterType::Char, &zero);
  list.add("text", "s", GAParameterType::String, "old");
  list.add("real", "d", GAParameterType::Double, &one);
  list.add("data", "p", GAParameterType::Pointer, &target);
  std::istringstream in("f 1\nc xyz\ns new.dat\nd 1e-3\np 0\n");
  // Each type is converted in its own way. Boolean "1" becomes 1. Char takes the first letter of
  // "xyz", and the rest of the token is consumed. String text is replaced and Double parses
  // "1e-3". The Pointer value is read but leaves the address unchanged.
  EXPECT_EQ(list.read(in, 1), 4); // the Pointer takes nothing
  EXPECT_EQ(valueOf<int>(byName(list, "flag")), 1);
  EXPECT_EQ(valueOf<char>(byName(list, "letter")), 'x');
  EXPECT_STREQ(textOf(list, "text"), "new.dat");
  EXPECT_EQ(valueOf<double>(byName(list, "real")), 1e-3);
  EXPECT_EQ(byName(list, "data").valueAddress(), &target);
}

TEST_F(GAParameterListTest, LaterSettingsMoveTheParameterToTheEndEachTime) {
  // Each match moves the parameter to the end again, so popsize, set last, ends up behind ngen.
  EXPECT_EQ(readText("popsize 30\nngen 8\npopsize 40\n"), 3);
  EXPECT_EQ(tail(list_, 2), (std::vector<std::string>{"number_of_generations",
                                                      "population_size"}));
  EXPECT_EQ(intOf(list_, "popsize"), 40);
}

TEST_F(GAParameterListTest, UnknownNamesAreReportedOnlyWhenAsked) {
  // An unknown name consumes the token after it as its value, so "baz" is never treated as a name.
  // Only "foo" and "bar" are reported, and only when complain is 1.
  EXPECT_EQ(readText("foo 1\npopsize 30\nbar baz\n", 0), 1);
  EXPECT_TRUE(reports().empty());

  list_ = engineParameters();
  EXPECT_EQ(readText("foo 1\npopsize 30\nbar baz\n", 1), 1);
  EXPECT_EQ(reports(), (std::vector<std::string>{
                           report("GAParameterList::read",
                                  "unrecognized variable name 'foo'"),
                           report("GAParameterList::read",
                                  "unrecognized variable name 'bar'")}));
  EXPECT_EQ(fullNames(list_).back(), "population_size");
}

// When a name's value is missing at the end of the input or replaced by a comment, the value is
// not read. In every such case minimaxi keeps 1, badbit is set and one "no value" report follows.
// Any pair read before it still counts.
TEST_F(GAParameterListTest, MissingFinalLineBreakLeavesTheLastValueUnread) {
  const std::string noValue =
      "GAParameterList::read:\n  variable minimaxi has no value\n"
      "  be sure there is a newline at end of the file\n";
  const struct {
    const char *label;
    const char *text;
    int count;
  } cases[] = {
      {"value touches the end", "popsize 30\nminimaxi -1", 1},
      {"name alone at the end", "popsize 30\nminimaxi\n", 1},
      {"comment instead of the value", "minimaxi # none\n", 0},
      {"comment at the end", "minimaxi\n# none", 0},
  };
  for (const auto &c : cases) {
    list_ = engineParameters();
    clearReports();
    EXPECT_EQ(readText(c.text, 1), c.count) << c.label;
    EXPECT_EQ(intOf(list_, "minimaxi"), 1) << c.label;
    EXPECT_TRUE(streamBad_) << c.label;
    EXPECT_EQ(reports(), std::vector<std::string>{noValue}) << c.label;
  }
  EXPECT_EQ(intOf(list_, "popsize"), 50);

  // A lone token that ends the input is neither a name nor a report.
  list_ = engineParameters();
  clearReports();
  // A single token at the end gives a count of 0, with no report and no badbit.
  EXPECT_EQ(readText("popsize"), 0);
  EXPECT_FALSE(streamBad_);
  EXPECT_TRUE(reports().empty());
}

// The pointer keeps its value, but like every matched parameter it moves to
// the end.
TEST_F(GAParameterListTest, PointerValueIsConsumedButNotCounted) {
  // A Pointer match consumes its value without counting it, keeps its address and still moves
  // behind "extra".
  int target = 0;
  list_.add("user_data", "ud", GAParameterType::Pointer, &target);
  list_.add("extra", "x", GAParameterType::Int, &target);
  EXPECT_EQ(readText("ud 12345\n"), 0);
  EXPECT_EQ(byName(list_, "user_data").valueAddress(), &target);
  EXPECT_EQ(tail(list_, 2), (std::vector<std::string>{"extra", "user_data"}));
  EXPECT_EQ(readText("ud 12345\npopsize 30\n"), 1);
  EXPECT_EQ(intOf(list_, "popsize"), 30);
}

// Reported names are cut to keep each message within the reporter's 119
// characters, so the report keeps its whole frame.
TEST_F(GAParameterListTest, LongNamesAreCutInReports) {
  const std::string name(300, 'n');
  EXPECT_EQ(readText(name + " 1\n" + name + "\n", 1), 0);
  // The frame "unrecognized variable name '" plus "'" is 29 characters, so 90 n's make 119.
  // "variable " plus " has no value" is 22, so 97 n's make 119.
  const std::string unknown =
      "unrecognized variable name '" + std::string(119 - 29, 'n') + "'";
  const std::string noValue =
      "variable " + std::string(119 - 22, 'n') + " has no value";
  ASSERT_EQ(unknown.size(), 119u);
  ASSERT_EQ(noValue.size(), 119u);
  EXPECT_EQ(reports(),
            (std::vector<std::string>{
                report("GAParameterList::read", unknown.c_str()),
                report("GAParameterList::read", noValue.c_str()) +
                    "  be sure there is a newline at end of the file\n"}));

  // A long name still matches in full.
  const int one = 1;
  // Reports cut the name, but matching uses it in full: all 300 characters match and the value 5
  // is set.
  list_.add(name.c_str(), "long", GAParameterType::Int, &one);
  clearReports();
  EXPECT_EQ(readText(name + " 5\n", 1), 1);
  EXPECT_EQ(intOf(list_, "long"), 5);
}

// A stream already in a failed state reads nothing: the count is 0, no value changes and nothing
// is reported.
TEST_F(GAParameterListTest, ReadStopsOnAFailedStream) {
  std::istringstream in("popsize 30\n");
  in.setstate(std::ios::failbit);
  EXPECT_EQ(list_.read(in, 1), 0);
  EXPECT_EQ(intOf(list_, "popsize"), 50);
  EXPECT_TRUE(reports().empty());
}

class GAParameterListParseTest : public GAParameterListTest {
protected:
  // Parses a copy of args; leaves the rearranged vector in args_ and the
  // count in argc_.
  int parse(const std::vector<std::string> &args, int complain) {
    // storage_ owns the strings so the char pointers in args_ stay valid; parse may reorder args_
    // and lower argc_.
    storage_ = args;
    args_.clear();
    for (auto &a : storage_)
      args_.push_back(a.data());
    argc_ = static_cast<int>(args_.size());
    return list_.parse(argc_, args_.data(), complain);
  }
  std::vector<std::string> arguments() const {
    return std::vector<std::string>(args_.begin(), args_.end());
  }

  std::vector<std::string> storage_;
  std::vector<char *> args_;
  int argc_ = 0;
};

TEST_F(GAParameterListParseTest, TakesPairsAndRearrangesTheVector) {
  // The program name and unmatched tokens stay at the front, and argc_ becomes their count, 3.
  // Matched pairs are moved behind them, with the last pair placed first and each value written
  // before its name. The three matches return 3, and unknown tokens are reported with complain 1.
  EXPECT_EQ(parse({"prog", "popsize", "30", "junk", "pmut", "0.2",
                   "number_of_generations", "77", "other"},
                  1),
            3);
  EXPECT_EQ(argc_, 3);
  EXPECT_EQ(arguments(),
            (std::vector<std::string>{"prog", "junk", "other", "77",
                                      "number_of_generations", "0.2", "pmut",
                                      "30", "popsize"}));
  EXPECT_EQ(intOf(list_, "popsize"), 30);
  EXPECT_EQ(floatOf(list_, "pmut"), 0.2f);
  EXPECT_EQ(intOf(list_, "ngen"), 77);
  EXPECT_EQ(tail(list_, 3),
            (std::vector<std::string>{"population_size", "mutation_probability",
                                      "number_of_generations"}));
  EXPECT_EQ(reports(),
            (std::vector<std::string>{
                report("GAParameterList::parse", "unrecognized name junk"),
                report("GAParameterList::parse", "unrecognized name other")}));

  clearReports();
  list_ = engineParameters();
  // With complain 0 the unknown token is kept but not reported.
  EXPECT_EQ(parse({"prog", "junk", "ngen", "5"}, 0), 1);
  EXPECT_EQ(arguments(),
            (std::vector<std::string>{"prog", "junk", "5", "ngen"}));
  EXPECT_EQ(argc_, 2);
  EXPECT_TRUE(reports().empty());
}

TEST_F(GAParameterListParseTest,
       NameWithoutValueIsReportedUnderTheProgramName) {
  // A trailing name with no value is reported under the program name and left unset. It stays
  // among the kept tokens, so argc_ is 2, and the matched pair follows it in reversed order.
  EXPECT_EQ(parse({"prog", "popsize", "30", "ngen"}, 1), 1);
  EXPECT_EQ(reports(),
            std::vector<std::string>{report("prog::ngen", " needs a value")});
  EXPECT_EQ(intOf(list_, "popsize"), 30);
  EXPECT_EQ(intOf(list_, "ngen"), 250);
  EXPECT_EQ(argc_, 2);
  EXPECT_EQ(arguments(),
            (std::vector<std::string>{"prog", "ngen", "30", "popsize"}));
}

TEST_F(GAParameterListParseTest, ValueIsTakenEvenWhenItLooksLikeAName) {
  // The token after a name is always taken as its value, even when it names a parameter, so
  // "popsize" becomes the file name and the list has no unknown tokens.
  EXPECT_EQ(parse({"prog", "sfile", "popsize", "mm", "-1"}, 1), 2);
  EXPECT_STREQ(textOf(list_, "score_filename"), "popsize");
  EXPECT_EQ(intOf(list_, "minimaxi"), -1);
  EXPECT_EQ(argc_, 1);
  EXPECT_TRUE(reports().empty());
}

// Numeric text that is 1 or more (such as "1" or "2.5") gives 1, while "0.9", "-1" and empty text
// give 0. Of the words, only true, True, TRUE, t and T give 1; tRUE, yes, y and false give 0.
TEST_F(GAParameterListParseTest, BooleanValues) {
  const struct {
    const char *text;
    int value;
  } cases[] = {
      {"1", 1},    {"0", 0},    {"2.5", 1},   {"0.9", 0}, {"", 0},
      {"true", 1}, {"True", 1}, {"TRUE", 1},  {"t", 1},   {"T", 1},
      {"yes", 0},  {"tRUE", 0}, {"false", 0}, {"-1", 0},  {"y", 0},
  };
  for (const auto &c : cases) {
    // The start value is the opposite of the expected one, so a parse that leaves the value
    // unchanged fails the check.
    const int start = c.value == 0 ? 1 : 0;
    list_ = engineParameters();
    list_.add("record", "rec", GAParameterType::Boolean, &start);
    EXPECT_EQ(parse({"prog", "rec", c.text}, 1), 1) << c.text;
    EXPECT_EQ(intOf(list_, "record"), c.value) << '"' << c.text << '"';
  }
}

TEST_F(GAParameterListParseTest, PointerValueIsConsumedButNotCounted) {
  int target = 0;
  list_.add("user_data", "ud", GAParameterType::Pointer, &target);
  // Both tokens are removed, leaving argc_ at 1, yet the Pointer keeps its address and is not
  // counted.
  EXPECT_EQ(parse({"prog", "ud", "123"}, 1), 0);
  EXPECT_EQ(argc_, 1);
  EXPECT_EQ(byName(list_, "user_data").valueAddress(), &target);
  EXPECT_TRUE(reports().empty());
}

TEST_F(GAParameterListParseTest, EmptyVector) {
  EXPECT_EQ(parse({}, 1), 0);
  EXPECT_EQ(argc_, 0);
  // With argc 0, even a null vector returns 0.
  EXPECT_EQ(list_.parse(argc_, nullptr, 1), 0);
}

} // namespace
