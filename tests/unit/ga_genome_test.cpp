/*
 * Checks GAGenome's evaluation caching, its default operators and the reports they raise, and how
 * copy and the copy constructor carry attributes and evaluation data. GenomeTest builds on
 * gatest::EngineTest, whose reports() list several tests inspect, and resets the two counters
 * below before each test so counts start from zero. CountedData tracks how many evaluation-data
 * objects are alive, which lets the copy tests tell a clone from a shared pointer and confirm that
 * clones are freed. countingObjective returns its own call number, so a score shows exactly which
 * call produced it.
 */
#include "genome/GAGenome.h"

#include "ga_test_support.h"

#include <gtest/gtest.h>

#include <memory>
#include <sstream>

namespace {

using gatest::EngineTest;

// Evaluation data that counts its live objects and carries one value.
class CountedData : public GAEvalData {
public:
  // Both constructors raise live and the destructor lowers it, so live equals the number of
  // objects not yet destroyed; the copy tests expect 0 once every genome holding a clone is gone.
  explicit CountedData(int v = 0) : value(v) { ++live; }
  CountedData(const CountedData &o) : GAEvalData(o), value(o.value) { ++live; }
  ~CountedData() override { --live; }
  GAEvalData *clone() const override { return new CountedData(*this); }
  // Copies the value in place and leaves live unchanged; the static_cast relies on o being a
  // CountedData, as it is at each use in this file.
  void copy(const GAEvalData &o) override {
    value = static_cast<const CountedData &>(o).value;
  }
  int value;
  static int live;
};
int CountedData::live = 0;

// Shared call counter, reset in SetUp, so a score of 1, 2 or 3 comes from that test's own calls.
int objectiveCalls = 0;
float countingObjective(GAGenome &) {
  return static_cast<float>(++objectiveCalls);
}

// Stores -7, a score no objective here returns, so a test can tell that the initializer ran.
void markInitializer(GAGenome &g) { g.score(-7.0f); }
// Fixed results that differ from the defaults' 0 mutations and -1 distance, so setters and the
// copy can be checked by pointer.
int twoMutations(GAGenome &, float) { return 2; }
float halfDistance(const GAGenome &, const GAGenome &) { return 0.5f; }
int oneChild(const GAGenome &, const GAGenome &, GAGenome *, GAGenome *) {
  return 1;
}

class GenomeTest : public EngineTest {
protected:
  // The base SetUp runs first, then the counters are cleared for this test.
  void SetUp() override {
    EngineTest::SetUp();
    objectiveCalls = 0;
    CountedData::live = 0;
  }
};

TEST_F(GenomeTest, NewGenomeStartsEmptyWithDefaultOperators) {
  GAGenome g;
  EXPECT_STREQ(g.className(), "GAGenome");
  EXPECT_EQ(g.classID(), 50);
  EXPECT_EQ(g.evaluated(), 0);
  EXPECT_EQ(g.nevals(), 0);
  EXPECT_EQ(g.fitness(), 0.0f);
  EXPECT_EQ(g.violation(), 0.0);
  EXPECT_EQ(g.evaluator(), nullptr);
  EXPECT_EQ(g.userData(), nullptr);
  EXPECT_EQ(g.evalData(), nullptr);
  EXPECT_EQ(g.ownerGA(), nullptr);
  EXPECT_EQ(g.sexual(), nullptr);
  EXPECT_EQ(g.asexual(), nullptr);
  EXPECT_EQ(g.initializer(), &GAGenome::noInitializer);
  EXPECT_EQ(g.mutator(), &GAGenome::noMutator);
  EXPECT_EQ(g.comparator(), &GAGenome::noComparator);

  GAGenome custom(markInitializer, twoMutations, halfDistance);
  EXPECT_EQ(custom.initializer(), &markInitializer);
  EXPECT_EQ(custom.mutator(), &twoMutations);
  EXPECT_EQ(custom.comparator(), &halfDistance);
}

// The first evaluate(0) calls the objective and gets 1; later calls reuse the cached score until
// the argument is exactly 1. Two evaluate(1) calls then give 2 and 3, so nevals and objectiveCalls
// both reach 3.
TEST_F(GenomeTest, EvaluateCallsTheObjectiveOnlyWhenStaleOrForced) {
  GAGenome g;
  g.evaluator(countingObjective);
  EXPECT_EQ(g.evaluate(0), 1.0f);
  EXPECT_EQ(g.evaluate(0), 1.0f);
  EXPECT_EQ(g.score(), 1.0f);
  EXPECT_EQ(g.nevals(), 1);
  // Only exactly 1 forces a new call.
  EXPECT_EQ(g.evaluate(2), 1.0f);
  EXPECT_EQ(g.evaluate(-1), 1.0f);
  EXPECT_EQ(g.evaluate(1), 2.0f);
  EXPECT_EQ(g.evaluate(1), 3.0f);
  EXPECT_EQ(g.nevals(), 3);
  EXPECT_EQ(objectiveCalls, 3);

  // A new objective makes the score stale.
  g.evaluator(countingObjective);
  EXPECT_EQ(g.evaluated(), 0);
  // The stale flag makes score() run the objective again; this is its fourth call, so the result
  // is 4 and the flag is set.
  EXPECT_EQ(g.score(), 4.0f);
  EXPECT_EQ(g.evaluated(), 1);
}

// Storing a score marks the genome evaluated, so score() returns it without calling the objective,
// and nevals stays 0 because no evaluation ran.
TEST_F(GenomeTest, StoredScoreCountsAsEvaluated) {
  GAGenome g;
  g.evaluator(countingObjective);
  EXPECT_EQ(g.score(2.5f), 2.5f);
  EXPECT_EQ(g.evaluated(), 1);
  EXPECT_EQ(g.score(), 2.5f);
  EXPECT_EQ(objectiveCalls, 0);
  EXPECT_EQ(g.nevals(), 0);
}

// With no objective, evaluate returns the stored score and sets the flag, even when forced with 1;
// nevals stays 0.
TEST_F(GenomeTest, GenomeWithoutObjectiveKeepsItsScoreAndIsMarkedEvaluated) {
  GAGenome g;
  EXPECT_EQ(g.evaluate(0), 0.0f);
  EXPECT_EQ(g.evaluated(), 1);
  EXPECT_EQ(g.nevals(), 0);
  g.score(3.0f);
  g.evaluated(0);
  EXPECT_EQ(g.evaluate(1), 3.0f);
  EXPECT_EQ(g.evaluated(), 1);
}

TEST_F(GenomeTest, InitializeClearsFlagAndCountThenRunsTheInitializer) {
  GAGenome g(markInitializer);
  g.evaluator(countingObjective);
  g.evaluate(1);
  g.evaluate(1);
  ASSERT_EQ(g.nevals(), 2);
  // This initializer checks the count from inside, so initialize must reset nevals before it calls
  // the initializer.
  g.initializer(+[](GAGenome &x) { EXPECT_EQ(x.nevals(), 0); });
  g.initialize();
  EXPECT_EQ(g.evaluated(), 0);
  EXPECT_EQ(g.nevals(), 0);
  g.initializer(markInitializer);
  g.initialize();
  // markInitializer stores a score after initialize has cleared the flag, which is why the flag
  // reads 1 here.
  EXPECT_EQ(g.evaluated(), 1);
  EXPECT_EQ(g.score(), -7.0f);
  EXPECT_TRUE(reports().empty());
}

// Each default operator adds one report in call order and returns a fixed result: 0 mutations and
// -1 distance. The stored score of 4 is left untouched by all of them.
TEST_F(GenomeTest, DefaultOperatorsReportOnceAndReturnTheirFixedResults) {
  GAGenome g, other;
  g.score(4.0f);
  g.initialize();
  EXPECT_EQ(g.mutate(0.5f), 0);
  EXPECT_EQ(g.compare(other), -1.0f);
  const char *notDefined = "this method has not been defined.";
  EXPECT_EQ(reports(), (std::vector<std::string>{
                           report("GAGenome::initializer", notDefined),
                           report("GAGenome::mutator", notDefined),
                           report("GAGenome::comparator", notDefined)}));
  EXPECT_EQ(g.score(), 4.0f);
}

// A genome class that names itself, to show whose name the reports carry.
class NamedGenome : public GAGenome {
public:
  // Reports take their prefix from the virtual className, so this override changes whose name
  // appears.
  const char *className() const override { return "NamedGenome"; }
};

TEST_F(GenomeTest, DefaultOperatorReportsNameTheGenomesClass) {
  NamedGenome g;
  g.mutate(0.1f);
  EXPECT_EQ(reports(),
            std::vector<std::string>{report(
                "NamedGenome::mutator", "this method has not been defined.")});
}

// Passing null restores the default operator instead of storing a null pointer.
TEST_F(GenomeTest, NullOperatorsFallBackToTheDefaults) {
  GAGenome g(markInitializer, twoMutations, halfDistance);
  g.initializer(nullptr);
  g.mutator(nullptr);
  g.comparator(nullptr);
  EXPECT_EQ(g.initializer(), &GAGenome::noInitializer);
  EXPECT_EQ(g.mutator(), &GAGenome::noMutator);
  EXPECT_EQ(g.comparator(), &GAGenome::noComparator);
}

// read and write return 0 and write nothing. notEqual produces the second "GAGenome::equal" report
// and returns 0, the opposite of equal's 1. clone still returns a GAGenome after reporting.
TEST_F(GenomeTest, UndefinedVirtualOperationsReportAndReturnFixedResults) {
  GAGenome g;
  std::istringstream in("1 2 3");
  std::ostringstream out;
  EXPECT_EQ(g.read(in), 0);
  EXPECT_EQ(g.write(out), 0);
  EXPECT_EQ(out.str(), "");
  EXPECT_EQ(g.equal(g), 1);
  EXPECT_EQ(g.notEqual(g), 0);
  std::unique_ptr<GAGenome> c(g.clone(0));
  ASSERT_NE(c, nullptr);
  EXPECT_EQ(c->classID(), 50);
  const char *notDefined = "this method has not been defined.";
  EXPECT_EQ(reports(),
            (std::vector<std::string>{report("GAGenome::read", notDefined),
                                      report("GAGenome::write", notDefined),
                                      report("GAGenome::equal", notDefined),
                                      report("GAGenome::equal", notDefined),
                                      report("GAGenome::clone", notDefined)}));
}

// copy takes the score, fitness, violation, flag, user data, owner, objective and every operator,
// but the target's nevals is 0. objectiveCalls staying at 1 shows that copying runs no evaluation.
TEST_F(GenomeTest, CopyTakesEveryAttributeButTheEvaluationCount) {
  int userData = 0;
  auto *ga = reinterpret_cast<GABaseGA *>(&userData);
  GAGenome source(markInitializer, twoMutations, halfDistance);
  source.evaluator(countingObjective);
  source.evaluate(1);
  source.fitness(0.25f);
  source.violation(2.5e-9);
  source.userData(&userData);
  source.ownerGA(ga);
  source.crossover(oneChild);

  GAGenome target;
  target.copy(source);
  EXPECT_EQ(target.score(), 1.0f);
  EXPECT_EQ(target.fitness(), 0.25f);
  EXPECT_EQ(target.violation(), 2.5e-9);
  EXPECT_EQ(target.evaluated(), 1);
  EXPECT_EQ(target.nevals(), 0);
  EXPECT_EQ(target.userData(), &userData);
  EXPECT_EQ(target.ownerGA(), ga);
  EXPECT_EQ(target.evaluator(), &countingObjective);
  EXPECT_EQ(target.initializer(), &markInitializer);
  EXPECT_EQ(target.mutator(), &twoMutations);
  EXPECT_EQ(target.comparator(), &halfDistance);
  EXPECT_EQ(target.sexual(), &oneChild);
  EXPECT_EQ(objectiveCalls, 1);

  // The copy constructor follows the same rules, including the reset count.
  GAGenome built(source);
  EXPECT_EQ(built.score(), 1.0f);
  EXPECT_EQ(built.violation(), 2.5e-9);
  EXPECT_EQ(built.nevals(), 0);
  EXPECT_EQ(built.sexual(), &oneChild);
}

// The target receives a clone: two objects are live, and the target's value of 5 survives the
// source's destruction. Leaving the scope frees both clones, bringing live back to 0.
TEST_F(GenomeTest, CopyGivesTheTargetEvaluationDataOfItsOwn) {
  {
    auto source = std::make_unique<GAGenome>();
    source->evalData(CountedData(5));
    GAGenome target;
    target.copy(*source);
    ASSERT_NE(target.evalData(), nullptr);
    EXPECT_NE(target.evalData(), source->evalData());
    EXPECT_EQ(CountedData::live, 2);
    source.reset();
    EXPECT_EQ(static_cast<CountedData *>(target.evalData())->value, 5);
  }
  EXPECT_EQ(CountedData::live, 0);
}

// When the target already holds data, copy writes the source's value into that same object instead
// of replacing it.
TEST_F(GenomeTest, CopyIntoExistingEvaluationDataCopiesValuesInPlace) {
  GAGenome source, target;
  source.evalData(CountedData(5));
  target.evalData(CountedData(9));
  GAEvalData *held = target.evalData();
  target.copy(source);
  EXPECT_EQ(target.evalData(), held);
  EXPECT_EQ(static_cast<CountedData *>(held)->value, 5);

  // A source without data leaves the target's data as it is.
  GAGenome empty;
  target.copy(empty);
  EXPECT_EQ(target.evalData(), held);
  EXPECT_EQ(static_cast<CountedData *>(held)->value, 5);
  // Two objects: the source's and the target's; the empty genome never held one.
  EXPECT_EQ(CountedData::live, 2);
}

TEST_F(GenomeTest, EvalDataSetterStoresAClone) {
  GAGenome g;
  CountedData data(3);
  GAEvalData *stored = g.evalData(data);
  EXPECT_NE(stored, &data);
  EXPECT_EQ(g.evalData(), stored);
  // The stored object is a clone, so data and the genome's copy make two live objects.
  EXPECT_EQ(CountedData::live, 2);
  // Handing the genome its own data back must not free it first.
  g.evalData(*g.evalData());
  EXPECT_EQ(static_cast<CountedData *>(g.evalData())->value, 3);
  // The count is still 2, so the self-assignment created no net object and freed none.
  EXPECT_EQ(CountedData::live, 2);
}

// A self copy leaves nevals at 1 rather than resetting it as copying into another genome does, and
// keeps the same data pointer.
TEST_F(GenomeTest, SelfCopyChangesNothing) {
  GAGenome g;
  g.evaluator(countingObjective);
  g.evaluate(1);
  g.evalData(CountedData(1));
  GAEvalData *held = g.evalData();
  g.copy(g);
  EXPECT_EQ(g.nevals(), 1);
  EXPECT_EQ(g.evalData(), held);
}

} // namespace
