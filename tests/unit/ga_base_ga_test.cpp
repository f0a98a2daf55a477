/*
 * Tests the engine base class through PlainGA, its smallest concrete subclass: construction
 * defaults, registering the default parameters, and reading and writing parameters by full or
 * short name. They also cover where out-of-range values are corrected, loading settings from
 * lists, streams, files and argument vectors, termination and evolve, score-file output, replacing
 * the population, scaling, objective propagation and copy. The helpers read values through
 * sentinels, so a name that was never found shows up as -12345 or "untouched". Checks on reports()
 * confirm whether the engine raised an error message.
 */
#include "algorithm/GABaseGA.h"
#include "core/GARandom.h"
#include "ga_population_fixture.h"
#include "mixed_test_support.h"
#include "population/GAScaling.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

using popfix::TestEvalData;
using popfix::TestGenome;

namespace {

// The smallest concrete GA: initialize evaluates a fresh population and
// resets the statistics; a step re-evaluates and counts a generation.
class PlainGA : public GABaseGA {
public:
  using GABaseGA::GABaseGA;
  // The class name is the prefix of error reports, as in "PlainGA::population" in the
  // empty-population test.
  const char *className() const override { return "PlainGA"; }
  // The distinct class id (900 here, 901 in OtherGA) is what the copy test relies on to show that
  // copy ignores a GA of another class.
  int classID() const override { return 900; }
  // The seed is set before the population initializes, so random initializers draw from it.
  // Evaluation is forced and the statistics reset, so generation 0 produces a score record. The
  // counter lets tests see that evolve initializes again.
  void initialize(unsigned seed) override {
    randomSeed(seed);
    pop_->initialize();
    pop_->evaluate(true);
    stats_.reset(*pop_);
    ++initializations;
  }
  // Each step forces evaluation and updates the statistics once, so the steps counter should equal
  // generation().
  void step() override {
    pop_->evaluate(true);
    stats_.update(*pop_);
    ++steps;
  }
  int initializations = 0;
  int steps = 0;
};

// Another class, to show that copy ignores it.
class OtherGA : public PlainGA {
public:
  using PlainGA::PlainGA;
  // Only the class id differs from PlainGA.
  int classID() const override { return 901; }
};

// The two crossovers return different values, so they stay distinct functions whose addresses the
// tests can compare.
int crossA(const GAGenome &, const GAGenome &, GAGenome *, GAGenome *) {
  return 1;
}
int crossB(const GAGenome &, const GAGenome &, GAGenome *, GAGenome *) {
  return 2;
}
// The fixed score of 42 lets the population average show that the new objective was used.
float otherObjective(GAGenome &) { return 42.0f; }

// The result of get is ignored; a missing name or a type mismatch leaves the -12345 sentinel in
// place.
int intOf(const GAParameterList &list, const char *name) {
  int v = -12345;
  list.get(name, &v);
  return v;
}

float floatOf(const GAParameterList &list, const char *name) {
  float v = -12345.0f;
  list.get(name, &v);
  return v;
}

// Gives full names in list iteration order, so comparisons also check ordering.
std::vector<std::string> namesOf(const GAParameterList &list) {
  std::vector<std::string> names;
  for (const GAParameter &p : list)
    names.push_back(p.fullName());
  return names;
}

// The serialized list text is used to compare a whole list before and after an operation.
std::string textOf(const GAParameterList &list) {
  std::ostringstream os;
  list.write(os);
  return os.str();
}

// Unlike intOf, this asks the GA itself and fails the test if the name is not recognised (status
// other than 0). The name is attached to the failure message.
int getInt(const GABaseGA &ga, const char *name) {
  int v = -12345;
  EXPECT_EQ(ga.getParameter(name, &v), 0) << name;
  return v;
}

float getFloat(const GABaseGA &ga, const char *name) {
  float v = -12345.0f;
  EXPECT_EQ(ga.getParameter(name, &v), 0) << name;
  return v;
}

// The initial pointer is left as is if the lookup fails, which would make any comparison fail.
const char *getText(const GABaseGA &ga, const char *name) {
  const char *v = "untouched";
  EXPECT_EQ(ga.getParameter(name, &v), 0) << name;
  return v;
}

class BaseGATest : public gatest::EngineTest {
protected:
  // Counters are reset after the engine fixture is set up, so each test starts from zero counts.
  void SetUp() override {
    EngineTest::SetUp();
    TestGenome::resetCounters();
  }
};

class BaseGAFileTest : public gatest::LogFolderTest {
protected:
  BaseGAFileTest() : LogFolderTest("ga-base-ga") {}
};

// The value is kept as a double that holds ints and floats alike. Float entries are written as
// float literals, so casting back to float returns exactly the stored value.
struct Default {
  const char *full;
  const char *abbreviation;
  GAParameterType type;
  double value;
};

// The engine parameters of a new GA, in the constructor's order. The score
// file name is the one String among them.
const std::vector<Default> kConstructorDefaults = {
    {"minimaxi", "mm", GAParameterType::Int, 1},
    {"number_of_generations", "ngen", GAParameterType::Int, 250},
    {"generations_to_convergence", "nconv", GAParameterType::Int, 20},
    {"convergence_percentage", "pconv", GAParameterType::Float, 0.99f},
    {"crossover_probability", "pcross", GAParameterType::Float, 0.9f},
    {"mutation_probability", "pmut", GAParameterType::Float, 0.01f},
    {"population_size", "popsize", GAParameterType::Int, 50},
    {"score_frequency", "sfreq", GAParameterType::Int, 1},
    {"flush_frequency", "ffreq", GAParameterType::Int, 0},
    {"record_diversity", "recdiv", GAParameterType::Int, 0},
    {"score_filename", "sfile", GAParameterType::String, 0},
    {"select_scores", "sscores", GAParameterType::Int, 2},
    {"number_of_best", "nbest", GAParameterType::Int, 1},
};

// The order must list every default name. The search loop has no bound and relies on the ASSERT
// above to guarantee each name is present. The one String entry is checked through its raw value
// address.
void expectDefaults(const GAParameterList &list,
                    const std::vector<std::string> &order) {
  ASSERT_EQ(namesOf(list), order);
  for (const Default &d : kConstructorDefaults) {
    SCOPED_TRACE(d.full);
    unsigned i = 0;
    while (std::string(list[i].fullName()) != d.full)
      ++i;
    const GAParameter &p = list[i];
    EXPECT_STREQ(p.shortName(), d.abbreviation);
    EXPECT_EQ(p.type(), d.type);
    if (d.type == GAParameterType::Int)
      EXPECT_EQ(intOf(list, d.full), static_cast<int>(d.value));
    else if (d.type == GAParameterType::Float)
      EXPECT_EQ(floatOf(list, d.full), static_cast<float>(d.value));
    else
      EXPECT_STREQ(static_cast<const char *>(p.valueAddress()),
                   "generations.dat");
  }
}

// Besides the list contents, this checks that every default is readable through the GA under both
// full and short name. It also checks that the population of 50 (last index 49) is owned by the GA
// and that no report was raised.
TEST_F(BaseGATest, ANewGAHoldsTheEngineDefaults) {
  PlainGA ga{TestGenome()};
  std::vector<std::string> order;
  for (const Default &d : kConstructorDefaults)
    order.push_back(d.full);
  expectDefaults(ga.parameters(), order);

  EXPECT_EQ(ga.populationSize(), 50u);
  EXPECT_EQ(ga.numberOfBest(), 1u);
  EXPECT_EQ(ga.minimaxi(), 1);
  EXPECT_EQ(ga.population().order(), higherIsBetter);
  EXPECT_EQ(ga.nGenerations(), 250);
  EXPECT_EQ(ga.nConvergence(), 20);
  EXPECT_FLOAT_EQ(ga.pConvergence(), 0.99f);
  EXPECT_FLOAT_EQ(ga.pCrossover(), 0.9f);
  EXPECT_FLOAT_EQ(ga.pMutation(), 0.01f);
  EXPECT_EQ(ga.statistics().generationsToConvergence(), 20u);
  EXPECT_EQ(ga.statistics().scoreFrequency(), 1u);
  EXPECT_EQ(ga.statistics().flushFrequency(), 0u);
  EXPECT_EQ(ga.statistics().selectScores(), 2);
  EXPECT_STREQ(ga.statistics().scoreFilename(), "generations.dat");
  EXPECT_EQ(ga.terminator(), &terminateUponGeneration);
  EXPECT_EQ(ga.userData(), nullptr);
  EXPECT_EQ(ga.population().ownerGA(), &ga);
  EXPECT_EQ(ga.population().individual(49).ownerGA(), &ga);
  EXPECT_EQ(ga.generation(), 0);
  EXPECT_EQ(ga.classID(), 900);

  for (const Default &d : kConstructorDefaults) {
    SCOPED_TRACE(d.full);
    for (const char *name : {d.full, d.abbreviation}) {
      if (d.type == GAParameterType::Int)
        EXPECT_EQ(getInt(ga, name), static_cast<int>(d.value));
      else if (d.type == GAParameterType::Float)
        EXPECT_EQ(getFloat(ga, name), static_cast<float>(d.value));
      else
        EXPECT_EQ(getText(ga, name), ga.statistics().scoreFilename());
    }
  }
  EXPECT_TRUE(reports().empty());
}

// registerDefaultParameters appends after existing entries and returns the same list. Its order
// differs from the constructor's: number_of_best follows population_size instead of coming last.
TEST_F(BaseGATest, RegisterDefaultParametersAppendsInItsOwnOrder) {
  GAParameterList list;
  const int mine = 3;
  list.add("mine", "m", GAParameterType::Int, &mine);
  EXPECT_EQ(&GABaseGA::registerDefaultParameters(list), &list);
  expectDefaults(list, {"mine", "minimaxi", "number_of_generations",
                        "generations_to_convergence", "convergence_percentage",
                        "crossover_probability", "mutation_probability",
                        "population_size", "number_of_best", "score_frequency",
                        "flush_frequency", "record_diversity", "score_filename",
                        "select_scores"});
}

// The crossover is captured when the GA is built; setting crossB on the prototype afterwards
// leaves the GA on crossA. No asexual operator was set, so it stays null.
TEST_F(BaseGATest, CrossoversAreTakenFromThePrototypeAtConstruction) {
  TestGenome proto;
  proto.crossover(crossA);
  PlainGA ga(proto);
  proto.crossover(crossB);
  EXPECT_EQ(ga.sexual(), &crossA);
  EXPECT_EQ(ga.asexual(), nullptr);
}

// The GA holds its own copies: individual addresses differ while ids carry over, and ownership is
// set on the copy only. The crossover comes from the individuals, and the size entry follows the
// population (4).
TEST_F(BaseGATest, ConstructionFromAPopulationCopiesIt) {
  auto pop = popfix::makePopulation({1, 2, 3, 4});
  pop->individual(0).crossover(crossB);
  PlainGA ga(*pop);
  ASSERT_EQ(ga.populationSize(), 4u);
  EXPECT_NE(&ga.population().individual(0), &pop->individual(0));
  EXPECT_EQ(popfix::idOf(ga.population().individual(3)), 3);
  EXPECT_EQ(ga.population().ownerGA(), &ga);
  EXPECT_EQ(pop->ownerGA(), nullptr);
  EXPECT_EQ(ga.sexual(), &crossB);
  EXPECT_EQ(intOf(ga.parameters(), "population_size"), 4);
  EXPECT_EQ(ga.numberOfBest(), 1u);
}

// The GA list keeps the raw value given, while getParameter answers the corrected one. For
// example, "mm" set to 5 stays 5 in the list but reads back as 1, "nconv" 0 reads back as 1, and
// "recdiv" 9 reads back as 1.
TEST_F(BaseGATest, SetParameterAppliesEveryNameByFullOrShortName) {
  struct Case {
    const char *name;
    bool isFloat;
    double value;
    // What getParameter answers afterwards.
    double read;
  };
  const std::vector<Case> cases = {
      {"minimaxi", false, -1, -1},
      {"mm", false, 5, 1},
      {"number_of_generations", false, 17, 17},
      {"ngen", false, -3, -3},
      {"generations_to_convergence", false, 7, 7},
      {"nconv", false, 0, 1},
      {"convergence_percentage", true, 0.5, 0.5},
      {"pconv", true, 0.25, 0.25},
      {"crossover_probability", true, 0.75, 0.75},
      {"pcross", true, 0.125, 0.125},
      {"mutation_probability", true, 0.0625, 0.0625},
      {"pmut", true, 1.5, 1.5},
      {"population_size", false, 12, 12},
      {"popsize", false, 3, 3},
      {"score_frequency", false, 4, 4},
      {"sfreq", false, 0, 0},
      {"flush_frequency", false, 6, 6},
      {"ffreq", false, 2, 2},
      {"record_diversity", false, 9, 1},
      {"recdiv", false, 0, 0},
      {"select_scores", false, 31, 31},
      {"sscores", false, 5, 5},
      {"number_of_best", false, 4, 4},
      {"nbest", false, 0, 0},
  };
  PlainGA ga{TestGenome()};
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    // Both an int and a float are built from the case value, and the void pointer picks the one
    // matching the parameter's type.
    const int i = static_cast<int>(c.value);
    const auto f = static_cast<float>(c.value);
    const void *value = c.isFloat ? static_cast<const void *>(&f) : &i;
    EXPECT_EQ(ga.setParameter(c.name, value), 0);
    if (c.isFloat) {
      EXPECT_EQ(getFloat(ga, c.name), static_cast<float>(c.read));
      EXPECT_EQ(floatOf(ga.parameters(), c.name), f);
    } else {
      EXPECT_EQ(getInt(ga, c.name), static_cast<int>(c.read));
      EXPECT_EQ(intOf(ga.parameters(), c.name), i);
    }
  }
  // And where each value went.
  EXPECT_EQ(ga.minimaxi(), 1);
  EXPECT_EQ(ga.population().order(), higherIsBetter);
  EXPECT_EQ(ga.nGenerations(), -3);
  EXPECT_EQ(ga.statistics().generationsToConvergence(), 1u);
  EXPECT_FLOAT_EQ(ga.pConvergence(), 0.25f);
  EXPECT_FLOAT_EQ(ga.pCrossover(), 0.125f);
  EXPECT_FLOAT_EQ(ga.pMutation(), 1.5f);
  EXPECT_EQ(ga.populationSize(), 3u);
  EXPECT_EQ(ga.statistics().scoreFrequency(), 0u);
  EXPECT_EQ(ga.statistics().flushFrequency(), 2u);
  EXPECT_EQ(ga.statistics().recordDiversity(), 0);
  EXPECT_EQ(ga.statistics().selectScores(), 5);
  EXPECT_EQ(ga.numberOfBest(), 0u);
  EXPECT_TRUE(reports().empty());
}

// The cases run in sequence on one GA, so each is a change from the previous state. Only -1
// minimises; 0, 7, -2 and 1 all give 1 and higher-is-better. The list keeps the given number while
// the getter answers the field.
TEST_F(BaseGATest, MinimaxiMinimisesOnlyForMinusOne) {
  struct Case {
    int given;
    int field;
    GAScoreOrder order;
  };
  PlainGA ga{TestGenome()};
  for (const Case c :
       {Case{-1, -1, lowerIsBetter}, Case{0, 1, higherIsBetter},
        Case{-1, -1, lowerIsBetter}, Case{7, 1, higherIsBetter},
        Case{-2, 1, higherIsBetter}, Case{1, 1, higherIsBetter}}) {
    SCOPED_TRACE(c.given);
    EXPECT_EQ(ga.minimaxi(c.given), c.field);
    EXPECT_EQ(ga.minimaxi(), c.field);
    EXPECT_EQ(ga.population().order(), c.order);
    EXPECT_EQ(intOf(ga.parameters(), "minimaxi"), c.given);
    EXPECT_EQ(getInt(ga, "mm"), c.field);
  }
  // minimize() returns the resulting minimaxi value, -1, and flips the population order.
  EXPECT_EQ(ga.minimize(), -1);
  EXPECT_EQ(ga.population().order(), lowerIsBetter);
}

// The list keeps 0, but the statistics and the getter use a window of 1.
TEST_F(BaseGATest, ConvergenceWindowOfZeroCountsAsOne) {
  PlainGA ga{TestGenome()};
  const int zero = 0;
  EXPECT_EQ(ga.setParameter("nconv", &zero), 0);
  EXPECT_EQ(ga.statistics().generationsToConvergence(), 1u);
  EXPECT_EQ(ga.nConvergence(), 1);
  EXPECT_EQ(intOf(ga.parameters(), "nconv"), 0);
}

// Names match exactly and case-sensitively, with no space-for-underscore substitution. Empty and
// null names return 1, leave the output untouched and leave the list text unchanged.
TEST_F(BaseGATest, UnknownNamesChangeNothing) {
  PlainGA ga{TestGenome()};
  const std::string before = textOf(ga.parameters());
  const int value = 3;
  for (const char *name : {"popsiz", "POPSIZE", "", "number of best"}) {
    SCOPED_TRACE(name);
    EXPECT_EQ(ga.setParameter(name, &value), 1);
    int out = 99;
    EXPECT_EQ(ga.getParameter(name, &out), 1);
    EXPECT_EQ(out, 99);
  }
  EXPECT_EQ(ga.setParameter(nullptr, &value), 1);
  EXPECT_EQ(textOf(ga.parameters()), before);
  EXPECT_EQ(ga.populationSize(), 50u);
}

// Sizes below one would leave the GA with nothing to breed from or report;
// negative store sizes would ask for billions of genomes.
TEST_F(BaseGATest, SizesAreKeptSound) {
  // Unlike minimaxi, the list stores the corrected size. Population size has a floor of 1, number
  // of best a floor of 0. Worked cases: 0 and -4 become 1 for popsize, and -2 becomes 0 for nbest.
  PlainGA ga{TestGenome()};
  struct Case {
    int given;
    unsigned size;
  };
  for (const Case c : {Case{7, 7}, Case{0, 1}, Case{-4, 1}, Case{60, 60}}) {
    SCOPED_TRACE(c.given);
    EXPECT_EQ(ga.populationSize(c.given), c.size);
    EXPECT_EQ(ga.populationSize(), c.size);
    EXPECT_EQ(intOf(ga.parameters(), "popsize"), static_cast<int>(c.size));
  }
  for (const Case c : {Case{3, 3}, Case{0, 0}, Case{-2, 0}, Case{2, 2}}) {
    SCOPED_TRACE(c.given);
    EXPECT_EQ(ga.numberOfBest(c.given), c.size);
    EXPECT_EQ(getInt(ga, "number_of_best"), static_cast<int>(c.size));
    EXPECT_EQ(intOf(ga.parameters(), "nbest"), static_cast<int>(c.size));
  }
  // Negative values for nconv give 1; for ffreq and sfreq they give 0.
  const int negative = -5;
  ga.setParameter("nconv", &negative);
  EXPECT_EQ(ga.nConvergence(), 1);
  ga.setParameter("ffreq", &negative);
  EXPECT_EQ(ga.statistics().flushFrequency(), 0u);
  ga.setParameter("sfreq", &negative);
  EXPECT_EQ(ga.statistics().scoreFrequency(), 0u);
}

// A store size of 0 also reaches the statistics object.
TEST_F(BaseGATest, NumberOfBestZeroDropsTheStore) {
  PlainGA ga{TestGenome()};
  ga.numberOfBest(0);
  EXPECT_EQ(getInt(ga, "number_of_best"), 0);
  EXPECT_EQ(ga.statistics().numberOfBest(), 0u);
}

// The name is kept whole however long; no text means no score file.
TEST_F(BaseGATest, ScoreFilenameTakesTheTextItself) {
  // The long name is over 100 characters and must come back whole.
  const std::string longName = "scores-" + std::string(100, 'x') + ".dat";
  struct Case {
    const char *given;
    const char *kept;
  };
  PlainGA ga{TestGenome()};
  // Both "" and nullptr give a null filename. For real names, the pointer returned by getParameter
  // is the statistics' own pointer.
  for (const Case c : {Case{"s.dat", "s.dat"}, Case{"", nullptr},
                       Case{longName.c_str(), longName.c_str()},
                       Case{nullptr, nullptr}, Case{"t.dat", "t.dat"}}) {
    SCOPED_TRACE(c.given ? c.given : "(null)");
    EXPECT_EQ(ga.setParameter("sfile", c.given), 0);
    const char *got = getText(ga, "score_filename");
    if (c.kept == nullptr) {
      EXPECT_EQ(got, nullptr);
    } else {
      EXPECT_STREQ(got, c.kept);
      EXPECT_EQ(got, ga.statistics().scoreFilename());
    }
  }
}

// Entries are applied in list order by full or short name, and unknown names are skipped. popsize
// 12 is then overwritten by population_size 4. The GA's own list stays at 13 entries, so applying
// adds nothing.
TEST_F(BaseGATest, ParametersFromAListApplyEachInItsOrder) {
  PlainGA ga{TestGenome()};
  GAParameterList list;
  const int size = 12, generations = 5, small = 4;
  const float pcross = 0.5f;
  list.add("popsize", nullptr, GAParameterType::Int, &size);
  list.add("pcross", nullptr, GAParameterType::Float, &pcross);
  list.add("unknown", nullptr, GAParameterType::Int, &generations);
  list.add("number_of_generations", "ngen", GAParameterType::Int, &generations);
  list.add("population_size", "ps", GAParameterType::Int, &small);
  EXPECT_EQ(&ga.parameters(list), &ga.parameters());
  EXPECT_EQ(ga.populationSize(), 4u); // the later entry wins
  EXPECT_FLOAT_EQ(ga.pCrossover(), 0.5f);
  EXPECT_EQ(ga.nGenerations(), 5);
  EXPECT_EQ(ga.parameters().size(), 13u);
}

// A settings text with a comment line and four values: the values are set,
// their parameters move to the end, and every own parameter is applied again,
// so that a population resized behind the GA's back gets its listed size
// back.
TEST_F(BaseGATest, ParametersFromSettingsTextReapplyTheWholeList) {
  // The population is resized to 10 behind the GA's back before the settings are read.
  PlainGA ga{TestGenome()};
  ga.population().size(10);
  // The line starting with # is skipped, so four values are read and moved to the end in their
  // read order.
  std::istringstream settings("# settings of the test run\npopsize 30\n"
                              "ngen 100\npmut 0.05\nminimaxi -1\n");
  ga.parameters(settings);
  const std::vector<std::string> names = namesOf(ga.parameters());
  EXPECT_EQ(
      std::vector<std::string>(names.end() - 4, names.end()),
      (std::vector<std::string>{"population_size", "number_of_generations",
                                "mutation_probability", "minimaxi"}));
  EXPECT_EQ(ga.populationSize(), 30u);
  EXPECT_EQ(ga.nGenerations(), 100);
  EXPECT_FLOAT_EQ(ga.pMutation(), 0.05f);
  EXPECT_EQ(ga.minimaxi(), -1);

  // After another resize to 10, reading only ngen still restores 30, because the whole own list is
  // applied again.
  ga.population().size(10);
  std::istringstream other("ngen 7\n");
  ga.parameters(other);
  EXPECT_EQ(ga.populationSize(), 30u);
  EXPECT_EQ(ga.minimaxi(), -1);
}

// The settings file's two halves: reading leaves the GA as it was (nothing
// is allocated for a size read) and moves what it read to the end of the own
// list; applying then acts on every own parameter, as parameters(file) does.
TEST_F(BaseGAFileTest, ReadingSettingsIsApartFromApplyingThem) {
  // The temporary stream is destroyed at the end of the statement, which closes the file before it
  // is read.
  std::ofstream("settings.txt") << "pmut 2\npopsize 20\nnbest 3\n";
  PlainGA ga{TestGenome()};
  ga.population().size(10);
  // readParameters returns the count read (3). The list now holds popsize 20, while the GA itself
  // keeps size 10, nbest 1 and pmut 0.01.
  EXPECT_EQ(ga.readParameters("settings.txt"), 3);
  const std::vector<std::string> names = namesOf(ga.parameters());
  EXPECT_EQ(std::vector<std::string>(names.end() - 3, names.end()),
            (std::vector<std::string>{"mutation_probability", "population_size",
                                      "number_of_best"}));
  EXPECT_EQ(intOf(ga.parameters(), "popsize"), 20);
  EXPECT_EQ(ga.populationSize(), 10u);
  EXPECT_EQ(ga.numberOfBest(), 1u);
  EXPECT_FLOAT_EQ(ga.pMutation(), 0.01f);

  // applyParameters returns the own list and leaves its order unchanged. pmut 2 is applied without
  // clamping.
  EXPECT_EQ(&ga.applyParameters(), &ga.parameters());
  EXPECT_EQ(namesOf(ga.parameters()), names);
  EXPECT_EQ(ga.populationSize(), 20u);
  EXPECT_EQ(ga.numberOfBest(), 3u);
  EXPECT_FLOAT_EQ(ga.pMutation(), 2.0f);
}

TEST_F(BaseGATest, ParametersFromAnArgumentVector) {
  PlainGA ga{TestGenome()};
  // argv points into the strings in words, which must outlive it. Recognised name/value pairs are
  // removed and argc shrinks from 6 to 2, leaving "prog" and "extra".
  std::vector<std::string> words = {"prog", "ngen", "7", "extra", "mm", "-1"};
  std::vector<char *> argv;
  for (std::string &w : words)
    argv.push_back(w.data());
  int argc = static_cast<int>(argv.size());
  ga.parameters(argc, argv.data());
  EXPECT_EQ(argc, 2);
  EXPECT_STREQ(argv[1], "extra");
  EXPECT_EQ(ga.nGenerations(), 7);
  EXPECT_EQ(ga.minimaxi(), -1);
}

// The file sets minimaxi 1. minimize() afterwards rewrites the list entry to -1 as well as the
// field and order.
TEST_F(BaseGAFileTest, MinimizeAfterTheSettingsFileWins) {
  std::ofstream("settings.txt") << "minimaxi 1\npopsize 20\n";
  PlainGA ga{TestGenome()};
  ga.parameters("settings.txt");
  EXPECT_EQ(ga.minimaxi(), 1);
  EXPECT_EQ(ga.populationSize(), 20u);
  ga.minimize();
  EXPECT_EQ(ga.minimaxi(), -1);
  EXPECT_EQ(ga.population().order(), lowerIsBetter);
  EXPECT_EQ(intOf(ga.parameters(), "minimaxi"), -1);
}

// A missing file produces exactly one report and leaves the GA at its defaults.
TEST_F(BaseGAFileTest, AMissingSettingsFileOnlyReports) {
  PlainGA ga{TestGenome()};
  ga.parameters("no-such-settings.txt");
  EXPECT_EQ(reports(),
            (std::vector<std::string>{
                "GAParameterList::read:\n  error reading from file: \n"
                "  no-such-settings.txt\n"}));
  EXPECT_EQ(ga.populationSize(), 50u);
}

// With ngen at or below 0, done() is true right after initialize. evolve(1) initializes again
// (count 2) and steps ngen times, with none for 0 or -2. generation() equals the step count.
TEST_F(BaseGATest, DoneOnceTheGenerationsAreMade) {
  struct Case {
    int generations;
    int steps;
  };
  for (const Case c : {Case{0, 0}, Case{3, 3}, Case{-2, 0}}) {
    SCOPED_TRACE(c.generations);
    PlainGA ga{TestGenome()};
    ga.setParameter("ngen", &c.generations);
    ga.initialize(1);
    EXPECT_EQ(ga.done(), c.generations <= 0);
    ga.evolve(1);
    EXPECT_EQ(ga.initializations, 2);
    EXPECT_EQ(ga.steps, c.steps);
    EXPECT_EQ(ga.generation(), c.steps);
    EXPECT_TRUE(ga.done());
  }
}

// Passing nullptr to terminator restores terminateUponGeneration and returns it. With the default
// 250 generations, done() is then false.
TEST_F(BaseGATest, ANullTerminatorMeansUponGeneration) {
  PlainGA ga{TestGenome()};
  ga.terminator([](GABaseGA &) { return true; });
  EXPECT_TRUE(ga.done());
  EXPECT_EQ(ga.terminator(nullptr), &terminateUponGeneration);
  EXPECT_FALSE(ga.done());
}

// A missing file yields an empty vector.
std::vector<std::string> linesOf(const char *file) {
  std::ifstream in(file);
  std::vector<std::string> lines;
  for (std::string line; std::getline(in, line);)
    lines.push_back(line);
  return lines;
}

// Generation 0 from initialize plus generations 1 to 3 give four "generation\tscore" records. That
// is fewer than the flush frequency of 5, yet evolve writes them all at the end and leaves no
// records waiting.
TEST_F(BaseGAFileTest, EvolveWritesTheWaitingScoreRecords) {
  TestGenome proto(2.5f);
  proto.initializer([](GAGenome &) {});
  PlainGA ga(proto);
  const int flush = 5, generations = 3;
  ga.setParameter("ffreq", &flush);
  ga.setParameter("ngen", &generations);
  ga.evolve(1);
  EXPECT_EQ(linesOf("generations.dat"),
            (std::vector<std::string>{"0\t2.5", "1\t2.5", "2\t2.5", "3\t2.5"}));
  EXPECT_EQ(ga.statistics().recordCount(), 0u);
}

// With the default flush frequency of 0, no score file is created at all.
TEST_F(BaseGAFileTest, WithoutFlushFrequencyEvolveWritesNoScores) {
  PlainGA ga{TestGenome()};
  const int generations = 2;
  ga.setParameter("ngen", &generations);
  ga.evolve(1);
  EXPECT_FALSE(std::ifstream("generations.dat").is_open());
}

// The empty population is refused with one report and the GA keeps its 50. A valid population is
// copied and takes ownership, like construction from a population.
TEST_F(BaseGATest, AnEmptyPopulationIsRefused) {
  PlainGA ga{TestGenome()};
  GAPopulation empty;
  EXPECT_EQ(&ga.population(empty), &ga.population());
  EXPECT_EQ(reports(), (std::vector<std::string>{
                           report("PlainGA::population",
                                  "population contains no individuals "
                                  "from which to clone new individuals")}));
  EXPECT_EQ(ga.populationSize(), 50u);

  auto three = popfix::makePopulation({1, 2, 3});
  ga.population(*three);
  ASSERT_EQ(ga.populationSize(), 3u);
  EXPECT_NE(&ga.population().individual(2), &three->individual(2));
  EXPECT_EQ(ga.population().ownerGA(), &ga);
  EXPECT_EQ(ga.population().individual(2).ownerGA(), &ga);
}

// The mutable scaling accessor returns the population's scheme and clears the scaled-cache flag on
// that call alone, before anything is changed.
TEST_F(BaseGATest, AskingForTheScalingMarksFitnessStale) {
  PlainGA ga{TestGenome()};
  ga.scaling(GAPlainScaling());
  ga.population().scale();
  ASSERT_TRUE(ga.population().current(GAPopulation::cacheScaled));
  GAScalingScheme &scheme = ga.scaling();
  EXPECT_EQ(&scheme, &ga.population().scaling());
  EXPECT_FALSE(ga.population().current(GAPopulation::cacheScaled));
}

// Setting the objective marks every individual unevaluated, so the next average re-evaluates to
// 42. Each individual gets its own copy of the eval data, with addresses distinct from the first
// and tag 5.
TEST_F(BaseGATest, ObjectiveFunctionAndDataReachEveryIndividual) {
  PlainGA ga{TestGenome()};
  ga.initialize(1);
  ASSERT_FLOAT_EQ(ga.population().ave(), 100.0f);
  ga.objectiveFunction(otherObjective);
  for (unsigned i = 0; i < ga.populationSize(); ++i) {
    EXPECT_EQ(ga.population().individual(i).evaluator(), &otherObjective);
    EXPECT_EQ(ga.population().individual(i).evaluated(), 0);
  }
  EXPECT_FLOAT_EQ(ga.population().ave(), 42.0f);

  ga.objectiveData(TestEvalData(5));
  const GAEvalData *first = ga.population().individual(0).evalData();
  for (unsigned i = 0; i < ga.populationSize(); ++i) {
    const auto *d = dynamic_cast<const TestEvalData *>(
        ga.population().individual(i).evalData());
    ASSERT_NE(d, nullptr);
    EXPECT_EQ(d->tag, 5);
    if (i > 0) {
      EXPECT_NE(d, first);
    }
  }
}

// Copying from the same class takes the population size with ownership moved to the target, along
// with generations, mutation, minimaxi and order, crossover, the user data pointer and identical
// parameter text.
TEST_F(BaseGATest, CopyTakesOverAGAOfTheSameClass) {
  TestGenome proto;
  proto.crossover(crossA);
  PlainGA source(proto);
  const int size = 7, generations = 9;
  const float pmut = 0.5f;
  source.setParameter("popsize", &size);
  source.setParameter("ngen", &generations);
  source.setParameter("pmut", &pmut);
  source.minimize();
  int data = 0;
  source.userData(&data);

  PlainGA target{TestGenome()};
  target.copy(source);
  EXPECT_EQ(target.populationSize(), 7u);
  EXPECT_EQ(target.population().ownerGA(), &target);
  EXPECT_EQ(target.population().individual(6).ownerGA(), &target);
  EXPECT_EQ(target.nGenerations(), 9);
  EXPECT_FLOAT_EQ(target.pMutation(), 0.5f);
  EXPECT_EQ(target.minimaxi(), -1);
  EXPECT_EQ(target.population().order(), lowerIsBetter);
  EXPECT_EQ(target.sexual(), &crossA);
  EXPECT_EQ(target.userData(), &data);
  EXPECT_EQ(textOf(target.parameters()), textOf(source.parameters()));

  // OtherGA's class id differs, so copy leaves it at its defaults.
  OtherGA other{TestGenome()};
  other.copy(source);
  EXPECT_EQ(other.populationSize(), 50u);
  EXPECT_EQ(other.nGenerations(), 250);
}

} // namespace
