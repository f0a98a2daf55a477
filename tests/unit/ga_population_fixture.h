// Test helpers shared by the population, selection and scaling tests: a
// small genome whose objective returns a settable value, populations built
// from a list of values, and guards for the random source and the error
// reporter.
#ifndef ZORVEX_TESTS_UNIT_GA_POPULATION_FIXTURE_H
#define ZORVEX_TESTS_UNIT_GA_POPULATION_FIXTURE_H

#include "core/GAError.h"
#include "core/GARandom.h"
#include "genome/GAGenome.h"
#include "population/GAPopulation.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <iostream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

namespace popfix {

// Per-genome record, so that copies and clones exercise owned data.
class TestEvalData : public GAEvalData {
public:
  explicit TestEvalData(int tag = 0) : tag(tag), values(8, 1.0f) {}
  GAEvalData *clone() const override { return new TestEvalData(*this); }
  void copy(const GAEvalData &other) override {
    const auto &o = static_cast<const TestEvalData &>(other);
    tag = o.tag;
    values = o.values;
  }
  int tag;
  std::vector<float> values;
};

// The objective returns `value` and gives the genome the violation
// `constraints`; the comparator is |a.value - b.value|.
// `id` tells individuals apart, `madeBy` records the clone flag a genome
// was made with (-1 for one built directly).
class TestGenome : public GAGenome {
public:
  inline static int evaluations = 0;
  inline static int comparisons = 0;
  inline static int initializations = 0;

  static float objective(GAGenome &g) {
    ++evaluations;
    auto &t = static_cast<TestGenome &>(g);
    t.violation(t.constraints);
    return t.value;
  }
  static float distance(const GAGenome &a, const GAGenome &b) {
    ++comparisons;
    return std::fabs(static_cast<const TestGenome &>(a).value -
                     static_cast<const TestGenome &>(b).value);
  }
  static void init(GAGenome &g) {
    ++initializations;
    static_cast<TestGenome &>(g).value = 100.0f;
  }
  static void resetCounters() {
    evaluations = comparisons = initializations = 0;
  }

  explicit TestGenome(float v = 0.0f, int id = 0, std::size_t genes = 0)
      : GAGenome(init, nullptr, distance), value(v), id(id), genes(genes) {
    evaluator(objective);
  }
  TestGenome(const TestGenome &orig) : GAGenome(orig) { copyOwn(orig); }

  const char *className() const override { return "TestGenome"; }
  int classID() const override { return 901; }
  GAGenome *clone(int flag) const override {
    auto *g = new TestGenome(*this);
    g->madeBy = flag;
    return g;
  }
  void copy(const GAGenome &orig) override {
    if (&orig == this || orig.classID() != classID())
      return;
    GAGenome::copy(orig);
    copyOwn(static_cast<const TestGenome &>(orig));
  }
  int write(std::ostream &os) const override {
    os << "g" << id;
    return 0;
  }

  // A new objective value and violation: the score is stale until
  // evaluated again.
  void set(float v, double violation = 0.0) {
    value = v;
    constraints = violation;
    evaluated(0);
  }

  float value = 0.0f;
  double constraints = 0.0;
  int id = 0;
  int madeBy = -1;
  std::vector<float> genes;

private:
  void copyOwn(const TestGenome &orig) {
    value = orig.value;
    constraints = orig.constraints;
    id = orig.id;
    madeBy = orig.madeBy;
    genes = orig.genes;
  }
};

inline TestGenome &as(GAGenome &g) { return static_cast<TestGenome &>(g); }
inline int idOf(GAGenome &g) { return as(g).id; }

// One individual per value, individual i with id i, none evaluated yet.
inline std::unique_ptr<GAPopulation>
makePopulation(const std::vector<float> &values,
               GAScoreOrder order = higherIsBetter) {
  TestGenome proto;
  auto pop = std::make_unique<GAPopulation>(
      proto, static_cast<unsigned>(values.size()));
  for (unsigned i = 0; i < values.size(); ++i) {
    TestGenome &g = as(pop->individual(i));
    g.set(values[i]);
    g.id = static_cast<int>(i);
  }
  pop->order(order);
  return pop;
}

// A design of the tests of the ranking: its score and its violation.
struct Design {
  float score;
  double violation;
};

// One individual per design, individual i with id i, none evaluated yet.
inline std::unique_ptr<GAPopulation>
makeDesigns(const std::vector<Design> &designs,
            GAScoreOrder order = higherIsBetter) {
  std::vector<float> scores;
  for (const Design &d : designs)
    scores.push_back(d.score);
  auto pop = makePopulation(scores, order);
  for (unsigned i = 0; i < designs.size(); ++i)
    as(pop->individual(i)).set(designs[i].score, designs[i].violation);
  return pop;
}

inline std::vector<int> idsOf(const GAPopulation &pop, GAScoreBasis basis) {
  std::vector<int> ids;
  for (unsigned i = 0; i < pop.size(); ++i)
    ids.push_back(idOf(pop.individual(i, basis)));
  return ids;
}

// Both views hold the same individuals and the raw index knows every raw
// position.
inline void expectConsistentViews(const GAPopulation &pop) {
  std::vector<const GAGenome *> raw, scaled;
  for (unsigned i = 0; i < pop.size(); ++i) {
    raw.push_back(&pop.individual(i, rawScores));
    scaled.push_back(&pop.individual(i, scaledScores));
    EXPECT_EQ(pop.rawPosition(raw.back()), static_cast<int>(i));
  }
  std::sort(raw.begin(), raw.end());
  std::sort(scaled.begin(), scaled.end());
  EXPECT_EQ(raw, scaled);
  EXPECT_EQ(std::adjacent_find(raw.begin(), raw.end()), raw.end());
}

// Seeds the random source for a test and puts the module's stream back
// afterwards.
class RandomGuard {
public:
  explicit RandomGuard(std::uint32_t seed) : saved_(randomState()) {
    randomReset();
    randomSeed(seed);
  }
  ~RandomGuard() { randomSetState(saved_); }

  // The next count draws of the stream, leaving the stream where it is.
  static std::vector<double> peek(int count) {
    const GARandomState at = randomState();
    std::vector<double> draws;
    for (int i = 0; i < count; ++i)
      draws.push_back(randomUnit());
    randomSetState(at);
    return draws;
  }

private:
  GARandomState saved_;
};

// Collects error reports for a test; reports go back to standard error
// afterwards.
class ErrorCapture {
public:
  ErrorCapture() {
    errorReportSwitch(1);
    errorReportStream(out_);
  }
  ~ErrorCapture() {
    errorReportStream(std::cerr);
    errorReportSwitch(1);
  }
  std::string text() const { return out_.str(); }
  // The number of reports written, counted by their location lines.
  int count() const {
    int n = 0;
    const std::string t = text();
    for (std::size_t at = t.find(".cpp : "); at != std::string::npos;
         at = t.find(".cpp : ", at + 1))
      ++n;
    return n;
  }
  // The report without its location line, which names our source file.
  std::string head() const {
    const std::string t = text();
    const std::size_t loc = t.rfind("\n  ", t.size() - 2);
    return loc == std::string::npos ? t : t.substr(0, loc + 1);
  }

private:
  std::ostringstream out_;
};

} // namespace popfix

#endif
