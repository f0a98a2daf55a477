/*
 * Tests MLGAMain::NewParam, which reads inN_POP, inN_GEN, inP_MUT and inP_CRO from a Parameters
 * structure through an MLInterface reader and adds the usable values to a GAParameterList. It also
 * tests PrintParList, which prints a list one parameter per line. transfer builds the structure,
 * binds a reader to it and clears the captured output, so each test sees only what NewParam
 * prints. Lists are compared through entriesOf, which flattens each parameter into an Entry. A
 * value beyond its limit ends the call with MexError before the structure is printed.
 */
#include "MLGAMain.h"
#include "MLIO.h"
#include "MLInterface.h"
#include "MexHost.h"
#include "core/GAParameter.h"
#include "core/GAParameterList.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <limits>
#include <string>
#include <utility>
#include <vector>

namespace {

using mexhost::ArrayHandle;
using Fields = std::vector<std::pair<std::string, mxArray *>>;

// What one parameter of a list holds, as the tests compare it.
struct Entry {
  // Holds both names, the type and the value, for equality checks and for gtest's failure text.
  std::string fullName;
  std::string shortName;
  GAParameterType type;
  double value;
  // The comparison is exact, so expected floats are written as float values, such as
  // static_cast<float>(0.8), to match what the list stores.
  bool operator==(const Entry &o) const {
    return fullName == o.fullName && shortName == o.shortName &&
           type == o.type && value == o.value;
  }
};

// Lets gtest print an Entry when a comparison fails; the type shows as its number.
std::ostream &operator<<(std::ostream &os, const Entry &e) {
  return os << e.fullName << "/" << e.shortName << " type "
            << static_cast<int>(e.type) << " = " << e.value;
}

std::vector<Entry> entriesOf(const GAParameterList &list) {
  std::vector<Entry> entries;
  for (const GAParameter &p : list) {
    // Only Int and Float values are read, each through a pointer cast to its own type; parameters
    // of any other type compare as 0.
    double value = 0.0;
    if (p.type() == GAParameterType::Int)
      value = *static_cast<const int *>(p.valueAddress());
    else if (p.type() == GAParameterType::Float)
      value = *static_cast<const float *>(p.valueAddress());
    entries.push_back({p.fullName(), p.shortName(), p.type(), value});
  }
  return entries;
}

// Short names for the two types NewParam adds.
constexpr auto Int = GAParameterType::Int;
constexpr auto Float = GAParameterType::Float;

class ParameterTransferTest : public ::testing::Test {
protected:
  void SetUp() override {
    MLIO::ResetToLoadDefaults();
    // Level 0 keeps the reader's level-3 value lines out of the checked output.
    MLIO::PrintTrace(0);
    mexhost::clearPrinted();
  }
  void TearDown() override {
    MLIO::ResetToLoadDefaults();
    mexhost::clearPrinted();
  }

  // NewParam into list from a Parameters structure with these fields.
  void transfer(GAParameterList &list, const Fields &fields) {
    ArrayHandle structure(mexhost::makeStruct(fields));
    // Bound without a copy; NewParam reads through this reader.
    MLInterface parameters;
    parameters.setArg(structure.get());
    // Cleared after binding so only NewParam's output is compared.
    mexhost::clearPrinted();
    driver_.NewParam(list, parameters);
  }

  MLGAMain driver_;
};

TEST_F(ParameterTransferTest, PrintsTheStructureTheLookupAndTheNewList) {
  GAParameterList list;
  // inN_GEN -1 means no count is given, so the generation count is looked up in the list instead
  // (the lookup reports 1 on this empty list) and no ngen entry is added.
  transfer(list, {{"inN_POP", mexhost::makeScalar(30)},
                  {"inN_GEN", mexhost::makeScalar(-1)},
                  {"inP_MUT", mexhost::makeScalar(0.05)},
                  {"inP_CRO", mexhost::makeScalar(0.8)}});
  // The list holds crossover before mutation, although the fields are read with mutation first.
  EXPECT_EQ(mexhost::printed(),
            "In MLGAMain::NewParam : Printing input parameters : "
            "Parametres->PrintArg()\n"
            "# of dimensions = 2\n# of fields = 4\n"
            "inN_POP = 30.000000\n"
            "inN_GEN = -1.000000\n"
            "inP_MUT = 0.050000\n"
            "inP_CRO = 0.800000\n"
            "In MLGAMain::NewParam : Setting new parameters\n"
            " %%% Back from p->get(gaNnGenerations, &inN_GEN) = 1\n"
            " %%% We get N_GEN = -1\n\n"
            "In MLGAMain::NewParam : Printing new parameters : "
            "PrintParList( *p )\n"
            "population_size (popsize) =int 30\n"
            "crossover_probability (pcross) =float 0.800000\n"
            "mutation_probability (pmut) =float 0.050000\n"
            "\n");
  EXPECT_EQ(
      entriesOf(list),
      (std::vector<Entry>{
          {"population_size", "popsize", Int, 30},
          {"crossover_probability", "pcross", Float, static_cast<float>(0.8)},
          {"mutation_probability", "pmut", Float, static_cast<float>(0.05)}}));
}

TEST_F(ParameterTransferTest, NegativeMissingAndUnusableValuesAreLeftOut) {
  const double nan = std::numeric_limits<double>::quiet_NaN();
  struct Case {
    const char *name;
    Fields fields;
    std::vector<Entry> expected;
  };
  // The expected entries, in the order NewParam adds them.
  const Entry pop{"population_size", "popsize", Int, 40};
  const Entry gen{"number_of_generations", "ngen", Int, 12};
  const Entry cross{"crossover_probability", "pcross", Float, 0.5f};
  const Entry mut{"mutation_probability", "pmut", Float, 0.25f};
  std::vector<Case> cases;
  // 40.9 and 12.2 are truncated to 40 and 12.
  cases.push_back({"all given, counts truncated",
                   {{"inN_POP", mexhost::makeScalar(40.9)},
                    {"inN_GEN", mexhost::makeScalar(12.2)},
                    {"inP_MUT", mexhost::makeScalar(0.25)},
                    {"inP_CRO", mexhost::makeScalar(0.5)}},
                   {pop, gen, cross, mut}});
  // A negative value means the parameter is not given, so only that one is left out.
  cases.push_back({"no crossover probability",
                   {{"inP_CRO", mexhost::makeScalar(-1)},
                    {"inP_MUT", mexhost::makeScalar(0.25)}},
                   {mut}});
  cases.push_back({"no mutation probability",
                   {{"inP_CRO", mexhost::makeScalar(0.5)},
                    {"inP_MUT", mexhost::makeScalar(-0.5)}},
                   {cross}});
  // Zero is not negative, so it is kept.
  cases.push_back({"zeros are values",
                   {{"inN_POP", mexhost::makeScalar(0)},
                    {"inP_MUT", mexhost::makeScalar(0)}},
                   {{"population_size", "popsize", Int, 0},
                    {"mutation_probability", "pmut", Float, 0}}});
  // A two-entry row, a string and an empty row all fail to read as scalars; their failure values
  // are negative, so all three are left out.
  cases.push_back({"fields of the wrong kind",
                   {{"inN_POP", mexhost::makeRow({30, 40})},
                    {"inN_GEN", mexhost::makeString("12")},
                    {"inP_CRO", mexhost::makeRow({})},
                    {"inP_MUT", mexhost::makeScalar(0.25)}},
                   {mut}});
  // NaN passes no check, so every field is left out.
  cases.push_back({"not a number",
                   {{"inN_POP", mexhost::makeScalar(nan)},
                    {"inN_GEN", mexhost::makeScalar(nan)},
                    {"inP_CRO", mexhost::makeScalar(nan)},
                    {"inP_MUT", mexhost::makeScalar(nan)}},
                   {}});
  // With no fields every read fails and the list stays empty.
  cases.push_back({"no fields at all", {}, {}});

  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    GAParameterList list;
    transfer(list, c.fields);
    // Each case gets a fresh list, so entries from one case can't show up in another.
    EXPECT_EQ(entriesOf(list), c.expected);
  }
}

// A probability above 1 is passed on as it is (a mutation probability of 2
// means two rounds per gene); only a population or a mutation probability
// beyond its limit ends the call, right after the fields are read.
TEST_F(ParameterTransferTest, ValuesAboveOneArePassedOnUpToTheLimits) {
  const double inf = std::numeric_limits<double>::infinity();
  struct Case {
    const char *name;
    Fields fields;
    std::vector<Entry> expected;
    const char *error;
  };
  std::vector<Case> cases;
  // Values above 1 are stored unchanged.
  cases.push_back({"probabilities above 1",
                   {{"inP_MUT", mexhost::makeScalar(2)},
                    {"inP_CRO", mexhost::makeScalar(5)}},
                   {{"crossover_probability", "pcross", Float, 5},
                    {"mutation_probability", "pmut", Float, 2}},
                   ""});
  // 1000000.9 truncates to 1000000, exactly the population limit, and 1000 is exactly the mutation
  // limit, so both pass.
  cases.push_back({"at the limits",
                   {{"inN_POP", mexhost::makeScalar(1000000.9)},
                    {"inP_MUT", mexhost::makeScalar(1000)}},
                   {{"population_size", "popsize", Int, 1000000},
                    {"mutation_probability", "pmut", Float, 1000}},
                   ""});
  // Crossover has no upper limit, so infinity is stored.
  cases.push_back({"an infinite crossover probability is only reported",
                   {{"inP_CRO", mexhost::makeScalar(inf)}},
                   {{"crossover_probability", "pcross", Float, inf}},
                   ""});
  // One above the limit ends the call.
  cases.push_back({"a population beyond the limit",
                   {{"inN_POP", mexhost::makeScalar(1000001)}},
                   {},
                   "Parameters.inN_POP must be a population size of at most "
                   "1000000"});
  // The message gives the value as read, with inf for infinity.
  cases.push_back({"a mutation probability beyond the limit",
                   {{"inP_MUT", mexhost::makeScalar(1000.5)}},
                   {},
                   "Parameters.inP_MUT must be a mutation probability of at "
                   "most 1000 (read 1000.5)"});
  cases.push_back({"an infinite mutation probability",
                   {{"inP_MUT", mexhost::makeScalar(inf)}},
                   {},
                   "Parameters.inP_MUT must be a mutation probability of at "
                   "most 1000 (read inf)"});

  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    GAParameterList list;
    std::string error;
    // NewParam's MexError passes through transfer; the catch checks that the structure listing was
    // never printed.
    try {
      transfer(list, c.fields);
    } catch (const mexhost::MexError &e) {
      error = e.what();
      EXPECT_EQ(mexhost::printed().find("Printing input parameters"),
                std::string::npos);
    }
    EXPECT_EQ(error, c.error);
    // A failing call adds nothing to the list.
    EXPECT_EQ(entriesOf(list), c.expected);
  }
}

TEST_F(ParameterTransferTest, MissingFieldsAreReadInOrderAndReported) {
  GAParameterList list;
  // Every field is missing.
  transfer(list, {});
  // Each failed read prints this line with %s replaced by the field name; the loop builds the
  // lines in NewParam's read order.
  const std::string missing = "Un clone ? False\nArgument %s does not exist "
                              "in structure \n";
  std::string expected;
  for (const char *name : {"inN_POP", "inN_GEN", "inP_MUT", "inP_CRO"}) {
    char line[128];
    std::snprintf(line, sizeof line, missing.c_str(), name);
    expected += line;
  }
  // The lookup reports 1 and N_GEN stays at -9999, the missing-field value; the printed list is
  // empty except for its closing line break.
  expected += "In MLGAMain::NewParam : Printing input parameters : "
              "Parametres->PrintArg()\n"
              "# of dimensions = 2\n# of fields = 0\n"
              "In MLGAMain::NewParam : Setting new parameters\n"
              " %%% Back from p->get(gaNnGenerations, &inN_GEN) = 1\n"
              " %%% We get N_GEN = -9999\n\n"
              "In MLGAMain::NewParam : Printing new parameters : "
              "PrintParList( *p )\n"
              "\n";
  EXPECT_EQ(mexhost::printed(), expected);
}

TEST_F(ParameterTransferTest, GenerationCountComesFromTheListWhenNotGiven) {
  GAParameterList list;
  const int ngen = 250;
  const float pcross = 0.9f;
  // add is given pointers to values that live until the test ends.
  list.add("number_of_generations", "ngen", Int, &ngen);
  list.add("crossover_probability", "pcross", Float, &pcross);
  transfer(list, {{"inN_GEN", mexhost::makeScalar(-1)},
                  {"inP_CRO", mexhost::makeScalar(0.5)}});
  const std::string out = mexhost::printed();
  // With ngen already in the list, the lookup reports 0 and N_GEN takes 250 from the list.
  EXPECT_NE(out.find(" %%% Back from p->get(gaNnGenerations, &inN_GEN) = 0\n"
                     " %%% We get N_GEN = 250\n\n"),
            std::string::npos);
  // A parameter already in the list keeps its value: the driver applies
  // MATLAB's values through a list of their own.
  EXPECT_NE(out.find("number_of_generations (ngen) =int 250\n"
                     "crossover_probability (pcross) =float 0.900000\n\n"),
            std::string::npos);

  GAParameterList fresh;
  // A given count skips the lookup, so no "Back from" line is printed.
  transfer(fresh, {{"inN_GEN", mexhost::makeScalar(100)}});
  EXPECT_EQ(mexhost::printed().find("Back from"), std::string::npos);
  EXPECT_NE(mexhost::printed().find(" %%% We get N_GEN = 100\n\n"),
            std::string::npos);
}

TEST_F(ParameterTransferTest, ListPrintsEveryTypeInOrder) {
  GAParameterList list;
  const int yes = 7;
  const int no = 0;
  const char letter = 'x';
  const int count = -42;
  const float rate = 0.125f;
  const double precise = 2.5;
  int target = 0;
  // One parameter of each type; a nonzero Boolean prints True and zero prints False.
  list.add("flag_on", "on", GAParameterType::Boolean, &yes);
  list.add("flag_off", "off", GAParameterType::Boolean, &no);
  list.add("letter", "l", GAParameterType::Char, &letter);
  list.add("score_filename", "sfile", GAParameterType::String,
           "generations.dat");
  // An empty string prints as '(null)'.
  list.add("empty_text", "et", GAParameterType::String, "");
  list.add("count", "c", Int, &count);
  list.add("rate", "r", Float, &rate);
  list.add("precise", "p", GAParameterType::Double, &precise);
  list.add("where", "w", GAParameterType::Pointer, &target);
  // A null full name prints as (null).
  list.add(nullptr, "anon", Int, &count);

  driver_.PrintParList(list);
  char pointer[64];
  // The expected pointer text is the address in lowercase hex, built with the same %lx format.
  std::snprintf(
      pointer, sizeof pointer, "%lx",
      static_cast<unsigned long>(reinterpret_cast<std::uintptr_t>(&target)));
  EXPECT_EQ(mexhost::printed(),
            "flag_on (on) =boolean True\n"
            "flag_off (off) =boolean False\n"
            "letter (l) =char x\n"
            "score_filename (sfile) =string 'generations.dat'\n"
            "empty_text (et) =string '(null)'\n"
            "count (c) =int -42\n"
            "rate (r) =float 0.125000\n"
            "precise (p) =double 2.500000\n"
            "where (w) =pointer " +
                std::string(pointer) +
                "\n"
                "(null) (anon) =int -42\n"
                "\n");
}

TEST_F(ParameterTransferTest, EmptyListPrintsOneLineBreak) {
  // With no parameters, only the closing line break is printed.
  driver_.PrintParList(GAParameterList());
  EXPECT_EQ(mexhost::printed(), "\n");
}

} // namespace
