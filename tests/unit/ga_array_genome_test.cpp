/*
 * Unit tests for a one-dimensional float array genome and its allele-set variant, run in a fixture
 * that captures error reports and replays the random stream. Helpers build genomes from vectors,
 * read their genes back and compute what a one-point crossover should produce, so each test can
 * compare a whole row of genes at once. Most tests predict each draw an operation takes from
 * replayUnits or replayBits for a seed, then check that the next randomUnit() equals the following
 * replayed value, which pins down both the outcome and the number of draws. Tests cover watchers,
 * construction, resizing, copying, cloning, text input and output, comparison, both mutators,
 * crossover and the sharing of allele set cores between copies and clones.
 */
#include "genome/GA1DArrayAlleleGenome.h"
#include "genome/GA1DArrayGenome.h"

#include "ga_test_support.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <limits>
#include <memory>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace {

using gatest::EngineTest;
using Genome = GA1DArrayGenome<float>;
using AlleleGenome = GA1DArrayAlleleGenome<float>;
using Set = GAAlleleSet<float>;
using Sets = GAAlleleSetArray<float>;
using Genes = std::vector<float>;
// Shorthand for the bound type passed twice to each bounded set, so both ends of every range here
// are inclusive.
constexpr int INCL = GAAllele::INCLUSIVE;

// Report text expected from onePointCrossover when a fixed child's length does not match its
// parents'.
const char *kSameDimensions =
    "parents and children must have the same dimensions";
// Report text expected when one child is resizable and the other is fixed.
const char *kSameResize =
    "children must have same resize behaviour for any given dimension";

// Resizes before writing, so the genome takes the vector's length even when fixed. On an allele
// genome, growing draws an allele for each new position, which moves the random stream; callers
// that seed first depend on this.
void setGenes(Genome &g, const Genes &values) {
  g.resize(static_cast<int>(values.size()));
  for (unsigned i = 0; i < values.size(); ++i)
    g.gene(i, values[i]);
}

// The genome is built at the vector's length, so the resize inside setGenes asks for the same
// length and the result is a fixed genome holding exactly these values; an empty vector gives a
// zero-length genome.
std::unique_ptr<Genome> genome(const Genes &values) {
  auto g = std::make_unique<Genome>(static_cast<unsigned>(values.size()));
  setGenes(*g, values);
  return g;
}

// Takes the genome as const, so the const gene accessor is used and reading never counts as a
// change; the watcher test relies on that.
Genes genesOf(const Genome &g) {
  Genes v;
  for (int i = 0; i < g.length(); ++i)
    v.push_back(g.gene(static_cast<unsigned>(i)));
  return v;
}

// head's genes before headSite, then tail's genes from tailSite on, cut to
// the child's length.
Genes crossed(const Genes &head, unsigned headSite, const Genes &tail,
              unsigned tailSite, Genes child) {
  // Copies head genes up to headSite, then continues from position headSite with tail genes
  // starting at tailSite. For example, head {1,2,3,4,5}, headSite 2, tail {10,20,30,40,50},
  // tailSite 2 and five zeros give {1,2,30,40,50}.
  for (unsigned i = 0; i < headSite && i < child.size(); ++i)
    child[i] = head[i];
  // Both loops stop at the child's size, so a shorter child cuts the row and a longer one keeps
  // the values passed in, such as zeros from growth. For example, head {1,2,3,4}, headSite 1, tail
  // {10,..,60}, tailSite 5 and three zeros give {1,60,0}.
  for (unsigned i = tailSite, j = headSite; i < tail.size() && j < child.size();
       ++i, ++j)
    child[j] = tail[i];
  return child;
}

// Two evaluators returning different constants, so a test can tell which one a genome holds and
// which score an evaluation produced.
float objective(GAGenome &) { return 1.0f; }
float otherObjective(GAGenome &) { return 2.0f; }

// The four sets 0..1, 10..20, 100..200, -5..5 in that order.
Sets fourBoundedSets() {
  Sets sets;
  sets.add(0.0f, 1.0f, INCL, INCL, 1.0f);
  sets.add(10.0f, 20.0f, INCL, INCL, 1.0f);
  sets.add(100.0f, 200.0f, INCL, INCL, 1.0f);
  sets.add(-5.0f, 5.0f, INCL, INCL, 1.0f);
  return sets;
}
// kLower and kWidth mirror fourBoundedSets entry by entry; boundedDraw(set, u) predicts a draw as
// lower + u * width, for example set 2 with u = 0.25 gives 100 + 25 = 125.
const float kLower[] = {0.0f, 10.0f, 100.0f, -5.0f};
const float kWidth[] = {1.0f, 10.0f, 100.0f, 10.0f};

float boundedDraw(unsigned set, double u) {
  return kLower[set] + static_cast<float>(u * kWidth[set]);
}

class ArrayGenomeTest : public EngineTest {};

// Records the slots it hears of, in order.
struct RecordingWatcher : GAArrayWatcher {
  void elementsChanged(int slot) override { heard.push_back(slot); }
  std::vector<int> heard;
};

// Every operation that may change a gene tells the watcher once, and the
// watch ends with it: a second change goes unheard until the next watch.
TEST_F(ArrayGenomeTest, AWatcherHearsOfEveryPossibleChangeOnce) {
  // Shared by the copy and crossover cases as the genome they take genes from.
  const auto source = genome({7, 8, 9});
  struct Case {
    const char *name;
    void (*change)(Genome &, const Genome &);
  };
  // Setting a gene to its current value and taking a writable reference count as changes, even
  // though no value changes.
  const std::vector<Case> cases = {
      {"a gene set", [](Genome &g, const Genome &) { g.gene(1, 5.0f); }},
      {"a gene set to its value",
       [](Genome &g, const Genome &) { g.gene(1, 2.0f); }},
      {"a gene reference taken", [](Genome &g, const Genome &) { g.gene(0); }},
      {"a copy", [](Genome &g, const Genome &src) { g.copy(src); }},
      {"a resize", [](Genome &g, const Genome &) { g.resize(2); }},
      {"a swap",
       [](Genome &g, const Genome &) { Genome::geneSwapMutator(g, 1.0f); }},
      {"a crossover",
       [](Genome &g, const Genome &src) {
         // The same parent on both sides and only a sister child, so this is the one-child path of
         // the crossover.
         Genome::onePointCrossover(src, src, &g, nullptr);
       }},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    const auto g = genome({1, 2, 3});
    RecordingWatcher watcher;
    // The watcher is told the slot number it was registered with, here 4, not a gene index.
    g->watch(&watcher, 4);
    // Reads are not changes.
    EXPECT_EQ(genesOf(*g), (Genes{1, 2, 3}));
    EXPECT_EQ(static_cast<const Genome &>(*g).data()[2], 3.0f);
    EXPECT_TRUE(watcher.heard.empty());
    // Each change runs twice; hearing exactly one 4 shows the first change ends the watch and the
    // second goes unheard.
    c.change(*g, *source);
    c.change(*g, *source);
    EXPECT_EQ(watcher.heard, (std::vector<int>{4}));
  }
}

TEST_F(ArrayGenomeTest, AWatchEndsWithTheArrayOrAnotherWatcher) {
  RecordingWatcher first;
  RecordingWatcher second;
  auto g = genome({1, 2, 3});
  g->watch(&first, 1);
  // A copy is not watched.
  std::unique_ptr<GAGenome> clone(g->clone(0));
  static_cast<Genome &>(*clone).gene(0, 9.0f);
  EXPECT_TRUE(first.heard.empty());

  // A new watcher takes the place of the last, which hears of it.
  g->watch(&second, 2);
  // Replacing the watcher tells the old one, with its own slot 1, that its watch is over.
  EXPECT_EQ(first.heard, (std::vector<int>{1}));
  // Only the watcher itself ends its watch.
  g->unwatch(&first);
  g.reset();
  EXPECT_EQ(second.heard, (std::vector<int>{2}));

  auto h = genome({1});
  h->watch(&first, 3);
  // The current watcher ending its own watch is silent, and afterwards neither a gene change nor
  // destruction reaches it, so first still holds only its earlier 1.
  h->unwatch(&first);
  h->gene(0, 4.0f);
  h.reset();
  EXPECT_EQ(first.heard, (std::vector<int>{1}));
}

TEST_F(ArrayGenomeTest, ConstructionGivesAFixedRowOfZeros) {
  int data = 0;
  Genome g(4, objective, &data);
  EXPECT_STREQ(g.className(), "GA1DArrayGenome");
  EXPECT_EQ(g.classID(), 57);
  EXPECT_EQ(g.length(), 4);
  EXPECT_EQ(g.size(), 4u);
  EXPECT_EQ(genesOf(g), Genes(4, 0.0f));
  // -1 is what resizeBehaviour reports for a fixed-length genome, as the resize tests below also
  // expect.
  EXPECT_EQ(g.resizeBehaviour(), -1);
  EXPECT_EQ(g.evaluator(), &objective);
  EXPECT_EQ(g.userData(), &data);
  EXPECT_EQ(g.evaluated(), 0);
  EXPECT_EQ(g.initializer(), &GAGenome::noInitializer);
  EXPECT_EQ(g.mutator(), &Genome::geneSwapMutator);
  EXPECT_EQ(g.comparator(), &Genome::elementComparator);
  EXPECT_EQ(g.sexual(), &Genome::onePointCrossover);
  // The default initializer does nothing but report once that no initializer is defined.
  g.initialize();
  EXPECT_EQ(reports(), std::vector<std::string>{
                           report("GA1DArrayGenome::initializer",
                                  "this method has not been defined.")});
}

TEST_F(ArrayGenomeTest, GeneSetterClearsTheFlagOnlyWhenTheGeneChanges) {
  Genome g(2);
  // Scoring sets the evaluated flag to 1, so the following lines can see whether a write clears
  // it.
  g.score(1.0f);
  g.gene(1, 0.0f);
  EXPECT_EQ(g.evaluated(), 1);
  EXPECT_EQ(g.gene(1, 3.5f), 3.5f);
  EXPECT_EQ(g.evaluated(), 0);
  // gene(i) without a value returns a writable reference, so an assignment through it changes the
  // stored gene.
  g.gene(0) = 7.0f;
  EXPECT_EQ(genesOf(g), (Genes{7.0f, 3.5f}));
}

TEST_F(ArrayGenomeTest, ResizeToAGivenLength) {
  struct Case {
    const char *name;
    unsigned minimum, maximum;
    int request;
    int length, behaviour;
    bool flagCleared;
  };
  // Fields read: limits given to resizeBehaviour, requested length, expected length, expected
  // behaviour and whether the evaluated flag is cleared. Equal limits leave the genome fixed (-1),
  // while other limits report the upper limit, 8.
  const Case cases[] = {
      {"fixed grows and stays fixed", 4, 4, 6, 6, -1, true},
      {"fixed shrinks", 4, 4, 2, 2, -1, true},
      {"same length", 4, 4, 4, 4, -1, false},
      {"negative request", 4, 4, -3, 4, -1, false},
      {"clamped to maximum", 2, 8, 10, 8, 8, true},
      {"clamped to minimum", 2, 8, 1, 2, 8, true},
      {"within limits", 2, 8, 5, 5, 8, true},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    auto g = genome({1, 2, 3, 4});
    g->resizeBehaviour(c.minimum, c.maximum);
    g->score(0.0f);
    EXPECT_EQ(g->resize(c.request), c.length);
    EXPECT_EQ(g->length(), c.length);
    EXPECT_EQ(g->size(), static_cast<unsigned>(c.length));
    EXPECT_EQ(g->resizeBehaviour(), c.behaviour);
    // The flag is cleared exactly in the cases whose length changes; the same length and the
    // negative request of -3 keep it.
    EXPECT_EQ(g->evaluated(), c.flagCleared ? 0 : 1);
    Genes expected = {1, 2, 3, 4};
    expected.resize(static_cast<unsigned>(c.length), 0.0f);
    EXPECT_EQ(genesOf(*g), expected);
  }
}

TEST_F(ArrayGenomeTest, ResizeToAnyLengthDrawsOnceEvenWhenFixed) {
  for (std::uint32_t seed = 1; seed <= 10; ++seed) {
    SCOPED_TRACE(seed);
    const auto u = replayUnits(seed, 3);
    Genome resizable(4);
    resizable.resizeBehaviour(2, 8);
    // An any-length request takes one draw and maps it into the limits as 2 + int(u * 7), so
    // lengths run from 2 to 8; for example u = 0.5 gives 2 + 3 = 5.
    EXPECT_EQ(resizable.resize(Genome::kAnyLength),
              2 + static_cast<int>(u[0] * 7.0f));
    Genome fixed(4);
    fixed.score(1.0f);
    // Unlike the -3 request in the earlier table, the test expects -10 on a fixed genome to take
    // one draw and clear the flag while keeping length 4; u[2] being next confirms two draws over
    // both genomes.
    EXPECT_EQ(fixed.resize(-10), 4);
    EXPECT_EQ(fixed.evaluated(), 0);
    EXPECT_EQ(fixed.resizeBehaviour(), -1);
    EXPECT_EQ(randomUnit(), u[2]);
  }
}

TEST_F(ArrayGenomeTest, ResizeBehaviourSetsLimitsAndFitsTheLength) {
  Genome g(4);
  // A lower limit above the upper one is reported, returns -1 and leaves the length alone.
  EXPECT_EQ(g.resizeBehaviour(5, 3), -1);
  EXPECT_EQ(reports(), std::vector<std::string>{
                           report("GA1DArrayGenome::resizeBehaviour",
                                  "upper limit must be greater than lower "
                                  "limit.")});
  EXPECT_EQ(g.length(), 4);
  // Setting limits fits the current length into them: 4 grows to the lower limit 5, then 5 shrinks
  // to the upper limit 3, and equal limits 2..2 make the genome fixed at length 2.
  EXPECT_EQ(g.resizeBehaviour(5, 10), 10);
  EXPECT_EQ(g.length(), 5);
  EXPECT_EQ(g.resizeBehaviour(1, 3), 3);
  EXPECT_EQ(g.length(), 3);
  EXPECT_EQ(g.resizeBehaviour(2, 2), -1);
  EXPECT_EQ(g.length(), 2);
}

TEST_F(ArrayGenomeTest, CopyTakesGenesShapeAndAttributes) {
  auto source = genome({1, 2, 3, 4, 5});
  source->resizeBehaviour(2, 9);
  source->evaluator(objective);
  // Forcing an evaluation gives the source score 1 from objective, which the copy is expected to
  // carry over.
  source->evaluate(1);
  Genome target(2);
  target.evaluator(otherObjective);
  target.evaluate(1);
  target.copy(*source);
  EXPECT_EQ(genesOf(target), genesOf(*source));
  EXPECT_EQ(target.size(), 5u);
  EXPECT_EQ(target.resizeBehaviour(), 9);
  EXPECT_EQ(target.evaluator(), &objective);
  EXPECT_EQ(target.score(), 1.0f);
  // The copy takes the source's score but not its evaluation count.
  EXPECT_EQ(target.nevals(), 0);
  EXPECT_TRUE(reports().empty());

  AlleleGenome other(fourBoundedSets());
  // Copying between the plain and allele array kinds is refused both ways with a report, and
  // neither genome changes.
  target.copy(other);
  other.copy(target);
  EXPECT_EQ(reports(),
            (std::vector<std::string>{
                report("GA1DArrayGenome::copy", "objects are different types."),
                report("GA1DArrayAlleleGenome::copy",
                       "objects are different types.")}));
  EXPECT_EQ(genesOf(target), (Genes{1, 2, 3, 4, 5}));
  EXPECT_EQ(other.length(), 4);
}

// Evaluation data carrying one value, to see clones of it travel.
struct Tag : GAEvalData {
  explicit Tag(int v) : value(v) {}
  // Returns a newly allocated Tag that the caller owns, so each clone of a genome holds its own
  // evaluation data.
  GAEvalData *clone() const override { return new Tag(*this); }
  void copy(const GAEvalData &o) override {
    // Assumes o is a Tag; only Tags are stored in these tests.
    value = static_cast<const Tag &>(o).value;
  }
  int value;
};

TEST_F(ArrayGenomeTest, CloneCopiesGenesOnlyForFlagZero) {
  auto source = genome({1, 2, 3});
  source->resizeBehaviour(1, 6);
  source->evaluator(objective);
  source->evalData(Tag(8));
  source->violation(0.75);
  // Every flag keeps the length, resize limits, violation, evaluator, crossover and a separate
  // copy of the evaluation data; only flag 0 also copies the genes, while other flags leave zeros.
  for (int flag : {0, 1, 2}) {
    SCOPED_TRACE(flag);
    std::unique_ptr<GAGenome> c(source->clone(flag));
    auto &g = dynamic_cast<Genome &>(*c);
    EXPECT_EQ(genesOf(g), flag == 0 ? genesOf(*source) : Genes(3, 0.0f));
    EXPECT_EQ(g.resizeBehaviour(), 6);
    EXPECT_EQ(g.violation(), 0.75);
    EXPECT_EQ(g.evaluator(), &objective);
    EXPECT_EQ(g.sexual(), &Genome::onePointCrossover);
    ASSERT_NE(g.evalData(), nullptr);
    EXPECT_NE(g.evalData(), source->evalData());
    EXPECT_EQ(static_cast<Tag *>(g.evalData())->value, 8);
  }
}

TEST_F(ArrayGenomeTest, WriteAndReadTheGeneText) {
  auto g = genome({1.0f, 2.5f});
  g->score(0.0f);
  std::ostringstream out;
  EXPECT_EQ(g->write(out), 0);
  // Genes are written separated by spaces and followed by the score, here 0.
  EXPECT_EQ(out.str(), "1 2.5 0");

  Genome back(2);
  back.score(4.0f);
  std::istringstream in(out.str());
  // Reading fills exactly the two genes the genome holds and clears the evaluated flag set by the
  // score of 4.
  EXPECT_EQ(back.read(in), 0);
  EXPECT_EQ(genesOf(back), (Genes{1.0f, 2.5f}));
  EXPECT_EQ(back.evaluated(), 0);
  EXPECT_TRUE(in.eof());
  EXPECT_FALSE(in.bad());

  auto wide = genome({123456789.0f, -1e-9f, 0.125f});
  wide->score(-3.0f);
  std::ostringstream wideOut;
  wide->write(wideOut);
  // The default stream precision of six significant digits turns 123456789 into 1.23457e+08.
  EXPECT_EQ(wideOut.str(), "1.23457e+08 -1e-09 0.125 -3");
  EXPECT_TRUE(reports().empty());
}

TEST_F(ArrayGenomeTest, ReadStopsAtTheEndOrAtBadInput) {
  struct Case {
    const char *text;
    Genes start, genes;
    int result;
    bool reported, failed;
  };
  // Fields: input text, starting genes, expected genes, return value, whether a report is made and
  // whether the stream is left failed. Input short of the length writes what it can, returns 1 and
  // reports, while text longer than the length is left unread.
  const Case cases[] = {
      {"7 8 9 0 5", {1, 2, 3}, {7, 8, 9}, 0, false, false},
      {"7", {1, 2, 3}, {7, 2, 3}, 1, true, true},
      {"", {1, 2}, {1, 2}, 1, true, true},
      {"", {}, {}, 0, false, true},
      // Bad input that is not the end keeps the stream failed but is no EOF.
      {"1 x 3", {0, 0, 0}, {1, 0, 0}, 0, false, true},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.text);
    // Reports are cleared per case because only some cases make one.
    clearReports();
    auto g = genome(c.start);
    std::istringstream in(c.text);
    EXPECT_EQ(g->read(in), c.result);
    EXPECT_EQ(genesOf(*g), c.genes);
    EXPECT_EQ(in.fail(), c.failed);
    EXPECT_EQ(reports(), c.reported
                             ? std::vector<std::string>{report(
                                   "GA1DArrayGenome::read",
                                   "unexpected EOF encountered during read.")}
                             : std::vector<std::string>{});
  }
}

TEST_F(ArrayGenomeTest, EqualComparesLengthsAndGenes) {
  auto a = genome({1, 2, 3});
  auto same = genome({1, 2, 3}), changed = genome({1, 2, 4}),
       shorter = genome({1, 2});
  // An allele genome with the same genes, used to show equality is judged on the array, not on the
  // exact class.
  AlleleGenome alleles(3, Set(0.0f, 5.0f, INCL, INCL, 1.0f));
  setGenes(alleles, {1, 2, 3});
  GAGenome plain;
  struct Case {
    const char *name;
    const GAGenome &other;
    int equal;
  };
  const Case cases[] = {
      {"itself", *a, 1},
      {"same genes", *same, 1},
      {"one gene differs", *changed, 0},
      {"other length", *shorter, 0},
      {"array genome of the allele kind", alleles, 1},
      {"not an array genome", plain, 0},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(a->equal(c.other), c.equal);
    // notEqual is expected to be the exact complement of equal in every case.
    EXPECT_EQ(a->notEqual(c.other), 1 - c.equal);
  }
}

TEST_F(ArrayGenomeTest, ElementComparatorGivesTheShareOfDifferingGenes) {
  struct Case {
    Genes a, b;
    float distance;
  };
  // Different lengths give -1, two empty rows give 0, and otherwise the result is the share of
  // differing positions, for example 1 of 4 gives 0.25.
  const Case cases[] = {
      {{1, 2, 3}, {1, 2, 3, 4}, -1.0f},   {{}, {}, 0.0f},
      {{1, 2, 3, 4}, {1, 2, 3, 4}, 0.0f}, {{1, 2, 3, 4}, {1, 9, 3, 4}, 0.25f},
      {{1, 2, 3}, {4, 5, 6}, 1.0f},
  };
  for (const Case &c : cases) {
    auto a = genome(c.a), b = genome(c.b);
    EXPECT_EQ(a->compare(*b), c.distance);
    // The static comparator with the arguments swapped gives the same distance as compare.
    EXPECT_EQ(Genome::elementComparator(*b, *a), c.distance);
  }
}

TEST_F(ArrayGenomeTest, GeneSwapMutatorVisitsGenesFromTheLastWhenRare) {
  const Genes start = {1, 2, 3, 4, 5};
  // With m = p times length below 1, each gene gets one chance instead of rounds.
  const float p = 0.19f; // m = 0.95: one chance per gene
  int swaps = 0;
  for (std::uint32_t seed = 1; seed <= 20; ++seed) {
    SCOPED_TRACE(seed);
    const auto u = replayUnits(seed, 11);
    Genes expected = start;
    int count = 0;
    unsigned next = 0;
    // Genes are visited from the last down; each visit takes one draw and swaps only when it is no
    // greater than p.
    for (int i = 4; i >= 0; --i) {
      if (u[next++] > p)
        continue;
      // A second draw picks the partner as int(u * 5), for example u = 0.7 picks gene 3, and the
      // gene may be swapped with itself.
      std::swap(expected[i], expected[static_cast<int>(u[next++] * 5.0f)]);
      ++count;
    }
    auto g = genome(start);
    g->score(1.0f);
    EXPECT_EQ(g->mutate(p), count);
    EXPECT_EQ(genesOf(*g), expected);
    EXPECT_EQ(g->evaluated(), count > 0 ? 0 : 1);
    // One draw per gene plus one per swap, so the next unit is u[next].
    EXPECT_EQ(randomUnit(), u[next]);
    swaps += count;
  }
  // Makes sure at least one seed exercised an actual swap.
  EXPECT_GT(swaps, 0);
}

TEST_F(ArrayGenomeTest, GeneSwapMutatorMakesRoundsWhenFrequent) {
  struct Case {
    Genes start;
    float p;
    int rounds, result;
  };
  const Case cases[] = {
      {{1, 2, 3, 4, 5}, 0.5f, 3, 2}, // m = 2.5
      {{1, 2, 3, 4}, 1.0f, 4, 4},
      {{1}, 1.0f, 1, 1}, // swaps gene 0 with itself
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.p);
    // Two draws per round, plus one extra to check nothing more was drawn.
    const auto u = replayUnits(5, 2 * c.rounds + 1);
    Genes expected = c.start;
    const float n = static_cast<float>(c.start.size());
    for (int r = 0; r < c.rounds; ++r)
      std::swap(expected[static_cast<int>(u[2 * r] * n)],
                expected[static_cast<int>(u[2 * r + 1] * n)]);
    auto g = genome(c.start);
    g->score(1.0f);
    EXPECT_EQ(g->mutate(c.p), c.result);
    EXPECT_EQ(genesOf(*g), expected);
    EXPECT_EQ(g->evaluated(), 0);
    EXPECT_EQ(randomUnit(), u[2 * c.rounds]);
  }

  const auto u = replayUnits(5, 1);
  auto g = genome({1, 2, 3});
  // Zero and negative probabilities make no draw and no change.
  EXPECT_EQ(g->mutate(0.0f), 0);
  EXPECT_EQ(g->mutate(-1.0f), 0);
  EXPECT_EQ(randomUnit(), u[0]);
}

TEST_F(ArrayGenomeTest, MutatorsTreatANaNProbabilityAsNoMutation) {
  const float nan = std::numeric_limits<float>::quiet_NaN();
  const float inf = std::numeric_limits<float>::infinity();
  struct Case {
    const char *name;
    unsigned length;
    float p;
  };
  // NaN, and infinity on an empty genome (m = 0 x inf is NaN): no round can
  // be made, and the count must not come from converting NaN.
  const Case cases[] = {{"NaN", 5, nan},
                        {"negative NaN", 5, -nan},
                        {"infinity, no genes", 0, inf}};
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    // One unit is replayed to show that no case takes any draw.
    const auto u = replayUnits(6, 1);
    const Genes start(c.length, 2.0f);
    auto swapped = genome(start);
    AlleleGenome drawn(c.length, Set(0.0f, 1.0f, INCL, INCL, 1.0f));
    setGenes(drawn, start);
    swapped->score(1.0f);
    drawn.score(1.0f);
    EXPECT_EQ(swapped->mutate(c.p), 0);
    EXPECT_EQ(drawn.mutate(c.p), 0);
    EXPECT_EQ(genesOf(*swapped), start);
    EXPECT_EQ(genesOf(drawn), start);
    // The evaluated flags set by score stay at 1 because nothing was changed.
    EXPECT_EQ(swapped->evaluated(), 1);
    EXPECT_EQ(drawn.evaluated(), 1);
    EXPECT_EQ(randomUnit(), u[0]);
  }
}

// Two parents with distinct genes and two fixed five-gene children of zeros; a fresh fixture per
// seed keeps the children at zero.
struct CrossFixture {
  Genes mom{1, 2, 3, 4, 5}, dad{10, 20, 30, 40, 50};
  std::unique_ptr<Genome> m = genome(mom), d = genome(dad);
  std::unique_ptr<Genome> sis = genome({0, 0, 0, 0, 0}),
                          bro = genome({0, 0, 0, 0, 0});
};

TEST_F(ArrayGenomeTest, OnePointCrossoverOfFixedChildrenUsesOneSite) {
  std::set<unsigned> sites;
  for (std::uint32_t seed = 1; seed <= 40; ++seed) {
    SCOPED_TRACE(seed);
    CrossFixture f;
    f.sis->score(1.0f);
    f.bro->score(1.0f);
    const auto u = replayUnits(seed, 2);
    // Fixed children use one site for both parents, int(u * 6) from 0 to 5. For example u = 0.4
    // gives 2, so sis becomes {1,2,30,40,50} and bro {10,20,3,4,5}.
    const auto s = static_cast<unsigned>(u[0] * 6.0f);
    sites.insert(s);
    EXPECT_EQ(Genome::onePointCrossover(*f.m, *f.d, f.sis.get(), f.bro.get()),
              2);
    EXPECT_EQ(genesOf(*f.sis), crossed(f.mom, s, f.dad, s, Genes(5)));
    EXPECT_EQ(genesOf(*f.bro), crossed(f.dad, s, f.mom, s, Genes(5)));
    EXPECT_EQ(f.sis->evaluated(), 0);
    EXPECT_EQ(f.bro->evaluated(), 0);
    // Only one unit is drawn for the site.
    EXPECT_EQ(randomUnit(), u[1]);
    // Site 0 hands each child the other parent entirely, and site 5 the parent that heads it.
    if (s == 0) {
      EXPECT_EQ(genesOf(*f.sis), f.dad);
      EXPECT_EQ(genesOf(*f.bro), f.mom);
    }
    if (s == 5) {
      EXPECT_EQ(genesOf(*f.sis), f.mom);
      EXPECT_EQ(genesOf(*f.bro), f.dad);
    }
  }
  EXPECT_TRUE(sites.count(0) && sites.count(5)) << "both end sites occur";
}

TEST_F(ArrayGenomeTest, OnePointCrossoverResizesResizableChildren) {
  const Genes mom{1, 2, 3, 4}, dad{10, 20, 30, 40, 50, 60};
  bool lengthsDiffer = false;
  for (std::uint32_t seed = 1; seed <= 30; ++seed) {
    SCOPED_TRACE(seed);
    auto m = genome(mom), d = genome(dad);
    Genome sis(4), bro(4);
    sis.resizeBehaviour(3, 7);
    bro.resizeBehaviour(2, 5);
    const auto u = replayUnits(seed, 3);
    // Each parent gets its own site: mom's from 0 to 4, dad's from 0 to 6, so the children may
    // take lengths other than the parents'.
    const auto momsite = static_cast<unsigned>(u[0] * 5.0f);
    const auto dadsite = static_cast<unsigned>(u[1] * 7.0f);
    // Sis takes mom's head and dad's tail, clamped to its limits 3..7, and bro the reverse within
    // 2..5. For example momsite 1 and dadsite 5 give sis 1 + 1 = 2, clamped to 3, giving {1,60,0},
    // and bro 5 + 3 = 8, clamped to 5, giving {10,20,30,40,50}.
    const unsigned sisLength = std::clamp(momsite + (6 - dadsite), 3u, 7u);
    const unsigned broLength = std::clamp(dadsite + (4 - momsite), 2u, 5u);
    Genes sisStart(4, 0.0f), broStart(4, 0.0f);
    sisStart.resize(sisLength, 0.0f);
    broStart.resize(broLength, 0.0f);
    EXPECT_EQ(Genome::onePointCrossover(*m, *d, &sis, &bro), 2);
    EXPECT_EQ(genesOf(sis), crossed(mom, momsite, dad, dadsite, sisStart));
    EXPECT_EQ(genesOf(bro), crossed(dad, dadsite, mom, momsite, broStart));
    EXPECT_EQ(randomUnit(), u[2]);
    lengthsDiffer = lengthsDiffer || sisLength != broLength;
  }
  EXPECT_TRUE(lengthsDiffer);
}

TEST_F(ArrayGenomeTest, OnePointCrossoverRefusesMismatchedChildren) {
  struct Case {
    const char *name;
    // A length of 0 means that child is passed as null, while a zero-length genome is still built
    // for the checks.
    int sisLength, broLength; // 0: no such child
    bool sisResizable, broResizable;
    const char *message;
  };
  const Case cases[] = {
      {"fixed sis too short", 3, 5, false, false, kSameDimensions},
      {"fixed bro too long", 5, 6, false, false, kSameDimensions},
      {"fixed and resizable", 5, 5, false, true, kSameResize},
      {"resizable and fixed", 5, 5, true, false, kSameResize},
      {"one fixed child too short", 3, 0, false, false, kSameDimensions},
      {"one fixed bro too short", 0, 4, false, false, kSameDimensions},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    clearReports();
    const auto u = replayUnits(3, 1);
    auto m = genome({1, 2, 3, 4, 5}), d = genome({6, 7, 8, 9, 10});
    auto sis = genome(Genes(static_cast<unsigned>(c.sisLength), 0.5f));
    auto bro = genome(Genes(static_cast<unsigned>(c.broLength), 0.5f));
    if (c.sisResizable)
      sis->resizeBehaviour(0, 10);
    if (c.broResizable)
      bro->resizeBehaviour(0, 10);
    sis->score(1.0f);
    bro->score(1.0f);
    // Each mismatch returns 0 with one report, leaves both children and their flags as they were
    // and takes no draw, as the check against u[0] shows.
    EXPECT_EQ(Genome::onePointCrossover(*m, *d,
                                        c.sisLength ? sis.get() : nullptr,
                                        c.broLength ? bro.get() : nullptr),
              0);
    EXPECT_EQ(reports(), std::vector<std::string>{report(
                             "GA1DArrayGenome::one-point cross", c.message)});
    EXPECT_EQ(genesOf(*sis), Genes(static_cast<unsigned>(c.sisLength), 0.5f));
    EXPECT_EQ(genesOf(*bro), Genes(static_cast<unsigned>(c.broLength), 0.5f));
    EXPECT_EQ(sis->evaluated(), 1);
    EXPECT_EQ(bro->evaluated(), 1);
    EXPECT_EQ(randomUnit(), u[0]);
  }
}

TEST_F(ArrayGenomeTest, OnePointCrossoverOfOneChildLetsABitChooseTheHead) {
  std::set<int> bitsSeen;
  // The bit stream of a seed starts with bit 17 of the seed.
  for (std::uint32_t seed = 40503; seed <= 12 * 40503; seed += 40503) {
    for (bool asBro : {false, true}) {
      SCOPED_TRACE(testing::Message() << seed << (asBro ? " bro" : " sis"));
      CrossFixture f;
      f.sis->score(1.0f);
      // With one child the bit chooses the head: 1 puts mom's genes first and 0 puts dad's first,
      // whether the child is passed as sis or as bro.
      const auto bit = replayBits(seed, 1)[0];
      const auto u = replayUnits(seed, 2);
      const auto s = static_cast<unsigned>(u[0] * 6.0f);
      const Genes expected = bit ? crossed(f.mom, s, f.dad, s, Genes(5))
                                 : crossed(f.dad, s, f.mom, s, Genes(5));
      EXPECT_EQ(Genome::onePointCrossover(*f.m, *f.d,
                                          asBro ? nullptr : f.sis.get(),
                                          asBro ? f.sis.get() : nullptr),
                1);
      EXPECT_EQ(genesOf(*f.sis), expected);
      EXPECT_EQ(f.sis->evaluated(), 0);
      // The bit comes from the bit stream, so only the site takes a unit here.
      EXPECT_EQ(randomUnit(), u[1]);
      bitsSeen.insert(bit);
    }
  }
  // Both head choices occurred over the seeds.
  EXPECT_EQ(bitsSeen.size(), 2u);

  CrossFixture f;
  const auto u = replayUnits(4, 1);
  // No children at all returns 0 without drawing or reporting.
  EXPECT_EQ(Genome::onePointCrossover(*f.m, *f.d, nullptr, nullptr), 0);
  EXPECT_EQ(randomUnit(), u[0]);
  EXPECT_TRUE(reports().empty());
}

TEST_F(ArrayGenomeTest, OnePointCrossoverOfOneResizableChild) {
  const Genes mom{1, 2, 3, 4}, dad{10, 20, 30, 40, 50, 60};
  std::set<int> bitsSeen;
  for (std::uint32_t seed = 40503; seed <= 12 * 40503; seed += 40503) {
    SCOPED_TRACE(seed);
    auto m = genome(mom), d = genome(dad);
    Genome child(1);
    child.resizeBehaviour(0, 20);
    const auto bit = replayBits(seed, 1)[0];
    const auto u = replayUnits(seed, 3);
    const auto momsite = static_cast<unsigned>(u[0] * 5.0f);
    const auto dadsite = static_cast<unsigned>(u[1] * 7.0f);
    Genes start(1, 0.0f);
    // The test expects the length momsite + 6 - dadsite whichever parent heads; when dad heads,
    // crossed fills that length from dad's head and mom's tail and leaves the rest zero. For
    // example momsite 2, dadsite 1 and bit 0 give {10,3,4,0,0,0,0}.
    start.resize(momsite + 6 - dadsite, 0.0f);
    const Genes expected = bit ? crossed(mom, momsite, dad, dadsite, start)
                               : crossed(dad, dadsite, mom, momsite, start);
    EXPECT_EQ(Genome::onePointCrossover(*m, *d, &child, nullptr), 1);
    EXPECT_EQ(genesOf(child), expected);
    EXPECT_EQ(randomUnit(), u[2]);
    bitsSeen.insert(bit);
  }
  EXPECT_EQ(bitsSeen.size(), 2u);
}

TEST_F(ArrayGenomeTest, AlleleGenomeCopiesTheSetsOfItsArray) {
  const Sets sets = fourBoundedSets();
  int data = 0;
  AlleleGenome g(sets, objective, &data);
  EXPECT_STREQ(g.className(), "GA1DArrayAlleleGenome");
  EXPECT_EQ(g.classID(), 60);
  EXPECT_EQ(g.length(), 4);
  EXPECT_EQ(g.resizeBehaviour(), -1);
  EXPECT_EQ(g.alleleSetCount(), 4u);
  EXPECT_EQ(g.evaluator(), &objective);
  EXPECT_EQ(g.userData(), &data);
  EXPECT_EQ(g.initializer(), &AlleleGenome::randomAlleleInitializer);
  EXPECT_EQ(g.mutator(), &AlleleGenome::randomAlleleMutator);
  EXPECT_EQ(g.comparator(), &Genome::elementComparator);
  EXPECT_EQ(g.sexual(), &Genome::onePointCrossover);
  for (unsigned i = 0; i < 4; ++i) {
    // Each set is copied into a new core equal to the original, so the genome and the array each
    // hold one handle per core.
    EXPECT_NE(g.alleleset(i).core(), sets.set(i).core());
    EXPECT_TRUE(g.alleleset(i) == sets.set(i));
    EXPECT_EQ(g.alleleset(i).core()->referenceCount(), 1);
    EXPECT_EQ(sets.set(i).core()->referenceCount(), 1);
  }

  Set one(0.0f, 1.0f, INCL, INCL, 1.0f);
  AlleleGenome single(3, one);
  EXPECT_EQ(single.length(), 3);
  EXPECT_EQ(single.alleleSetCount(), 1u);
  EXPECT_NE(single.alleleset(0).core(), one.core());
  // With one set every position uses it, and positions beyond the count wrap around: with four
  // sets, position 6 gives the same set as position 2.
  EXPECT_EQ(&single.alleleset(2), &single.alleleset(0));
  EXPECT_EQ(&g.alleleset(6), &g.alleleset(2));
}

// The ranges copied out of the sets draw what the sets themselves draw, one
// draw each, for every type of set and for positions that cycle through
// the sets.
TEST_F(ArrayGenomeTest, RandomAllelesFromTheRangesAreThoseOfTheSets) {
  Sets sets;
  const float listed[] = {10.0f, 20.0f, 30.0f};
  // Sets of each kind: listed values, bounded, bounded with steps of 0.5 or 0, reversed bounds,
  // near the float limits, a very fine step, and an empty list.
  sets.add(3, listed, 1.0f);
  sets.add(-2.0f, 6.0f, INCL, INCL, 1.0f);
  sets.add(1.0f, 5.0f, 0.5f, INCL, INCL, 1.0f);
  sets.add(5.0f, 1.0f, 0.0f, INCL, INCL, 1.0f);
  sets.add(-3.0e38f, 3.0e38f, INCL, INCL, 1.0f);
  sets.add(0.0f, 1.0e30f, 1.0e-30f, INCL, INCL, 1.0f);
  sets.add(0, listed, 1.0f);
  const AlleleGenome g(sets);
  const unsigned positions = 3 * sets.size();
  std::vector<float> expected;
  // The sets' own draws are recorded first; randomReset and the same seed restart the stream so
  // the copied ranges can be held to the same values and draw count.
  randomSeed(9);
  for (unsigned i = 0; i < positions; ++i)
    expected.push_back(g.alleleset(i).allele());
  const double next = randomUnit();
  randomReset();
  randomSeed(9);
  for (unsigned i = 0; i < positions; ++i)
    EXPECT_EQ(g.randomAllele(i), expected[i]) << "position " << i;
  EXPECT_EQ(randomUnit(), next) << "one draw each, as the set takes";
  for (unsigned i = 0; i < sets.size(); ++i) {
    // The ranges table keeps the type and both bounds of each set, indexed like the sets.
    EXPECT_EQ(g.ranges()[i].type, sets.set(i).type()) << i;
    EXPECT_EQ(g.ranges()[i].lower, sets.set(i).lower()) << i;
    EXPECT_EQ(g.ranges()[i].upper, sets.set(i).upper()) << i;
  }
}

TEST_F(ArrayGenomeTest, RandomAlleleInitializerDrawsFromTheLastGene) {
  for (std::uint32_t seed = 1; seed <= 5; ++seed) {
    SCOPED_TRACE(seed);
    AlleleGenome g(fourBoundedSets());
    g.score(1.0f);
    const auto u = replayUnits(seed, 6);
    g.initialize();
    // u[0] goes to the length; then genes 3, 2, 1, 0.
    EXPECT_EQ(genesOf(g), (Genes{boundedDraw(0, u[4]), boundedDraw(1, u[3]),
                                 boundedDraw(2, u[2]), boundedDraw(3, u[1])}));
    for (unsigned i = 0; i < 4; ++i) {
      // Each drawn gene stays inside its set's range, with the upper bound not reached because the
      // draw is lower + u * width with u below 1.
      EXPECT_GE(g.gene(i), kLower[i]);
      EXPECT_LT(g.gene(i), kLower[i] + kWidth[i]);
    }
    EXPECT_EQ(g.evaluated(), 0);
    EXPECT_EQ(randomUnit(), u[5]);
  }
}

TEST_F(ArrayGenomeTest, RandomAlleleInitializerOfAResizableGenome) {
  for (std::uint32_t seed = 1; seed <= 8; ++seed) {
    SCOPED_TRACE(seed);
    AlleleGenome g(2, Set(0.0f, 1.0f, INCL, INCL, 1.0f));
    g.resizeBehaviour(1, 6);
    const auto u = replayUnits(seed, 20);
    const unsigned length = 1 + static_cast<unsigned>(u[0] * 6.0f);
    // Growing draws one allele per new position before the genes are drawn.
    unsigned next = 1 + (length > 2 ? length - 2 : 0);
    Genes expected(length);
    for (int i = static_cast<int>(length) - 1; i >= 0; --i)
      expected[i] = static_cast<float>(u[next++] * 1.0f);
    g.initialize();
    EXPECT_EQ(genesOf(g), expected);
    EXPECT_EQ(randomUnit(), u[next]);
  }
}

TEST_F(ArrayGenomeTest, RandomAlleleMutatorVisitsEveryGeneWhenRare) {
  int mutations = 0;
  for (std::uint32_t seed = 1; seed <= 20; ++seed) {
    SCOPED_TRACE(seed);
    AlleleGenome g(fourBoundedSets());
    // The new fifth gene takes a draw from set 0 before the stream is replayed, so expected starts
    // from the grown genome.
    g.resize(5); // gene 4 uses set 0 again
    Genes expected = genesOf(g);
    const auto u = replayUnits(seed, 11);
    const float p = 0.1f; // m = 0.5
    int count = 0;
    unsigned next = 0;
    for (int i = 4; i >= 0; --i) {
      if (u[next++] > p)
        continue;
      // A chosen gene is redrawn from set i % 4, so gene 4 uses set 0 like gene 0.
      expected[i] = boundedDraw(static_cast<unsigned>(i % 4), u[next++]);
      ++count;
    }
    EXPECT_EQ(g.mutate(p), count);
    EXPECT_EQ(genesOf(g), expected);
    EXPECT_EQ(randomUnit(), u[next]);
    mutations += count;
  }
  EXPECT_GT(mutations, 0);
}

TEST_F(ArrayGenomeTest, RandomAlleleMutatorMakesRoundsWhenFrequent) {
  for (std::uint32_t seed = 1; seed <= 5; ++seed) {
    SCOPED_TRACE(seed);
    AlleleGenome g(5, Set(0.0f, 10.0f, INCL, INCL, 1.0f));
    g.score(1.0f);
    Genes expected = genesOf(g);
    const auto u = replayUnits(seed, 7);
    // p = 0.5 on 5 genes: m = 2.5, so rounds 0, 1 and 2.
    for (int r = 0; r < 3; ++r)
      expected[static_cast<int>(u[2 * r] * 5.0f)] =
          static_cast<float>(u[2 * r + 1] * 10.0f);
    EXPECT_EQ(g.mutate(0.5f), 2);
    EXPECT_EQ(genesOf(g), expected);
    EXPECT_EQ(g.evaluated(), 0);
    EXPECT_EQ(randomUnit(), u[6]);
  }
  AlleleGenome g(5, Set(0.0f, 10.0f, INCL, INCL, 1.0f));
  const auto u = replayUnits(2, 1);
  // A zero probability makes no draw.
  EXPECT_EQ(g.mutate(0.0f), 0);
  EXPECT_EQ(randomUnit(), u[0]);
}

// A probability above 1 keeps its meaning: p rounds per gene, so 2 makes
// twice the rounds of 1.
TEST_F(ArrayGenomeTest, RandomAlleleMutatorMakesPRoundsPerGene) {
  struct Case {
    float p;
    int rounds;
    int result;
  };
  // On 3 genes: m = 3, 6 and 7.5; rounds are made while below m.
  for (const Case &c : {Case{1.0f, 3, 3}, Case{2.0f, 6, 6}, Case{2.5f, 8, 7}}) {
    SCOPED_TRACE(c.p);
    AlleleGenome g(3, Set(0.0f, 10.0f, INCL, INCL, 1.0f));
    Genes expected = genesOf(g);
    // Two units per round plus one to confirm no draw beyond the rounds.
    const auto u = replayUnits(4, 2 * c.rounds + 1);
    for (int r = 0; r < c.rounds; ++r)
      expected[static_cast<int>(u[2 * r] * 3.0f)] =
          static_cast<float>(u[2 * r + 1] * 10.0f);
    EXPECT_EQ(g.mutate(c.p), c.result);
    EXPECT_EQ(genesOf(g), expected);
    EXPECT_EQ(randomUnit(), u[2 * c.rounds]);
  }
}

TEST_F(ArrayGenomeTest, ResizeGivesNewPositionsRandomAllelesInOrder) {
  AlleleGenome g(fourBoundedSets());
  setGenes(g, {0.5f, 15.0f, 150.0f, 0.0f});
  g.resizeBehaviour(2, 10);
  const auto u = replayUnits(9, 4);
  // New positions 4, 5 and 6 draw from sets 0, 1 and 2 in order, one unit each, after the kept
  // genes.
  EXPECT_EQ(g.resize(7), 7);
  EXPECT_EQ(genesOf(g), (Genes{0.5f, 15.0f, 150.0f, 0.0f, boundedDraw(0, u[0]),
                               boundedDraw(1, u[1]), boundedDraw(2, u[2])}));
  EXPECT_EQ(randomUnit(), u[3]);
  // Shrinking keeps the first three genes.
  EXPECT_EQ(g.resize(3), 3);
  EXPECT_EQ(genesOf(g), (Genes{0.5f, 15.0f, 150.0f}));
}

TEST_F(ArrayGenomeTest, CopiesAndClonesShareTheSetCores) {
  Sets five;
  for (int i = 0; i < 5; ++i)
    five.add(static_cast<float>(i), 10.0f, INCL, INCL, 1.0f);
  Sets three;
  for (int i = 0; i < 3; ++i)
    three.add(-1.0f, 1.0f, INCL, INCL, 1.0f);
  AlleleGenome source(five), target(three);
  randomSeed(2);
  source.initialize();
  Set watcher;
  // Linking a second handle to the target's first core raises its count to 2, so the count shows
  // whether the target still holds the core.
  watcher.link(target.alleleset(0));
  ASSERT_EQ(watcher.core()->referenceCount(), 2);

  // Copies and clones share the very sets: they add no handle to a core,
  // and the sets the target held before are let go.
  const int held = source.alleleset(4).core()->referenceCount();
  target.copy(source);
  EXPECT_EQ(target.alleleSetCount(), 5u);
  EXPECT_EQ(target.length(), 5);
  EXPECT_EQ(genesOf(target), genesOf(source));
  // After the copy the count is back to 1, so the target let go of its old sets, and it now refers
  // to the source's set objects rather than holding new handles.
  EXPECT_EQ(watcher.core()->referenceCount(), 1);
  for (unsigned i = 0; i < 5; ++i)
    EXPECT_EQ(&target.alleleset(i), &source.alleleset(i));

  for (int flag : {0, 1}) {
    std::unique_ptr<GAGenome> c(source.clone(flag));
    auto &clone = dynamic_cast<AlleleGenome &>(*c);
    EXPECT_EQ(genesOf(clone), genesOf(source));
    // Clones of either flag refer to the very same set objects and leave the core's handle count
    // unchanged, during and after their life.
    EXPECT_EQ(&clone.alleleset(4), &source.alleleset(4));
    EXPECT_EQ(source.alleleset(4).core()->referenceCount(), held);
  }
  EXPECT_EQ(source.alleleset(4).core()->referenceCount(), held);
  EXPECT_TRUE(reports().empty());
}

TEST_F(ArrayGenomeTest, GenomeWithoutSetsStillWorks) {
  // An allele genome with no sets: initializing gives length 0, mutating changes nothing, position
  // 0 gives a set with no core, and growing fills zeros without drawing from any set.
  AlleleGenome g{Sets()};
  randomSeed(3);
  g.initialize();
  EXPECT_EQ(g.length(), 0);
  EXPECT_EQ(g.mutate(0.5f), 0);
  EXPECT_EQ(g.alleleset(0).core(), nullptr);
  EXPECT_EQ(g.resize(2), 2);
  EXPECT_EQ(genesOf(g), (Genes{0.0f, 0.0f}));
  std::ostringstream out;
  AlleleGenome empty{Sets()};
  empty.write(out);
  EXPECT_EQ(out.str(), "0");
  EXPECT_TRUE(reports().empty());
}

TEST_F(ArrayGenomeTest, AlleleGenomeCrossoverGrowsChildrenThroughTheirSets) {
  // Resizable allele children draw an allele for every position they gain,
  // between the site draws and the copying of genes.
  for (std::uint32_t seed = 1; seed <= 10; ++seed) {
    SCOPED_TRACE(seed);
    const Set set(0.0f, 1.0f, INCL, INCL, 1.0f);
    AlleleGenome mom(4, set), dad(6, set), sis(2, set), bro(2, set);
    setGenes(mom, {1, 2, 3, 4});
    setGenes(dad, {10, 20, 30, 40, 50, 60});
    sis.resizeBehaviour(0, 20);
    bro.resizeBehaviour(0, 20);
    const auto u = replayUnits(seed, 30);
    // Both allele children are resizable within 0..20 from length 2, so their lengths are momsite
    // + 6 - dadsite and dadsite + 4 - momsite without clamping.
    const auto momsite = static_cast<unsigned>(u[0] * 5.0f);
    const auto dadsite = static_cast<unsigned>(u[1] * 7.0f);
    const unsigned sisLength = momsite + 6 - dadsite;
    const unsigned broLength = dadsite + 4 - momsite;
    // Each position a child gains beyond its starting 2 takes one draw after the two site draws.
    // For example momsite 3 and dadsite 2 give lengths 7 and 3, so 5 + 1 = 6 growth draws and u[8]
    // is next.
    const unsigned grown = (sisLength > 2 ? sisLength - 2 : 0) +
                           (broLength > 2 ? broLength - 2 : 0);
    EXPECT_EQ(Genome::onePointCrossover(mom, dad, &sis, &bro), 2);
    EXPECT_EQ(sis.length(), static_cast<int>(sisLength));
    EXPECT_EQ(bro.length(), static_cast<int>(broLength));
    EXPECT_EQ(randomUnit(), u[2 + grown]);
  }
}

TEST_F(ArrayGenomeTest, PopulationOfClonesSharesOneCorePerGene) {
  constexpr unsigned kGenes = 100;
  constexpr int kClones = 10000;
  Sets sets;
  for (unsigned i = 0; i < kGenes; ++i)
    sets.add(0.0f, static_cast<float>(i + 1), INCL, INCL, 1.0f);
  AlleleGenome prototype(sets);
  prototype.evalData(Tag(1));
  randomSeed(17);
  prototype.initialize();
  {
    std::vector<std::unique_ptr<GAGenome>> population;
    // Ten thousand clones of a hundred-gene genome alternate flags 0 and 1.
    population.reserve(kClones);
    for (int i = 0; i < kClones; ++i)
      population.emplace_back(prototype.clone(i % 2));
    // The clones hold no set handles of their own: one set of sets for
    // the whole population, however many genes and members it has.
    for (unsigned i = 0; i < kGenes; ++i)
      ASSERT_EQ(prototype.alleleset(i).core()->referenceCount(), 1);
    const auto &last = static_cast<const AlleleGenome &>(*population.back());
    EXPECT_EQ(&last.alleleset(99), &prototype.alleleset(99));
    // Copying, mutating and initializing clones work through the shared sets and add no handles
    // either; the copy of a clone's genes still equals the prototype.
    population[0]->copy(*population[1]);
    population[2]->mutate(0.5f);
    population[3]->initialize();
    EXPECT_TRUE(population[0]->equal(prototype));
    EXPECT_EQ(prototype.alleleset(99).core()->referenceCount(), 1);
  }
  // Destroying the whole population releases nothing the prototype holds.
  for (unsigned i = 0; i < kGenes; ++i)
    EXPECT_EQ(prototype.alleleset(i).core()->referenceCount(), 1);
  EXPECT_TRUE(reports().empty());
}

} // namespace
