/*
 * Unit tests for the selection schemes: uniform, roulette wheel, best tie, binary contest and the
 * two remainder selectors. Each test builds a population with the fixture's makePopulation or
 * makeDesigns and attaches a scheme. It usually calls update so the scheme builds its cumulative
 * table or choice list, then calls select. The generator is seeded with kSeed, and
 * RandomGuard::peek reads the coming draws without using them up, so each expected pick can be
 * traced from the draw that makes it. ErrorCapture collects the reports made when scores mix
 * signs.
 */
#include "ga_population_fixture.h"
#include "population/GAScaling.h"
#include "population/GASelector.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <limits>
#include <memory>
#include <typeinfo>
#include <vector>

using namespace popfix;

namespace {

// The first draws after seeding 1 are 0.416, 0.092, 0.756, 0.530, 0.930,
// 0.384, ...; the expected picks below are worked out from them by hand.
constexpr std::uint32_t kSeed = 1;

// Body of the report a scheme makes when raw objective scores mix signs. The tests prefix it with
// the header of the method that reports, which differs between the roulette wheel and the
// remainder selectors.
constexpr char kObjectiveSigns[] =
    "objective scores are not strictly negative or strictly positive\n"
    "  this selection method cannot be used with these scores\n";
// The same report for the fitness basis, when scaling leaves fitness values of mixed signs.
constexpr char kFitnessSigns[] =
    "fitness scores are not strictly negative or strictly positive\n"
    "  this selection method cannot be used with these scores\n";

// Shared fixture: TestGenome's counters start at zero and the generator starts at kSeed in every
// test. Loops that check several cases open their own RandomGuard per case, so each case starts
// from the same draws.
class SelectorTest : public ::testing::Test {
protected:
  // The counters belong to TestGenome itself, not to an instance, so without this reset one test's
  // counts would show in the next.
  void SetUp() override { TestGenome::resetCounters(); }
  RandomGuard random_{kSeed};
};

// Calls select count times and collects the score of each pick. The scheme must already be
// attached, and a table-driven scheme updated, so that the picks follow the draws after seeding.
std::vector<float> selectScores(GASelectionScheme &s, int count) {
  std::vector<float> scores;
  for (int i = 0; i < count; ++i)
    scores.push_back(s.select().score());
  return scores;
}

// Compares a cumulative table entry by entry within 1e-6, since shares such as 5/6 are not exact
// in float. The size check stops the test first, so the loop never reads past the shorter vector.
void expectTable(const std::vector<float> &table,
                 const std::vector<float> &expected) {
  ASSERT_EQ(table.size(), expected.size());
  for (std::size_t i = 0; i < table.size(); ++i)
    EXPECT_NEAR(table[i], expected[i], 1e-6) << i;
}

// Gives tests a hand on the table, to place a draw exactly on an entry.
class TableWheel : public GARouletteWheelSelector {
public:
  using GARouletteWheelSelector::GARouletteWheelSelector;
  // Replaces the cumulative table wholesale without calling update, so a test can put an entry
  // exactly on the next draw.
  void setTable(std::vector<float> t) { psum_ = std::move(t); }
};

TEST_F(SelectorTest, IdentityAndClones) {
  struct Case {
    std::unique_ptr<GASelectionScheme> scheme;
    const char *name;
    int id;
  };
  // Every scheme here is built on the raw basis, so a clone reporting scaledScores shows that the
  // clone does not take the original's basis.
  Case cases[] = {
      {std::make_unique<GAUniformSelector>(rawScores), "GAUniformSelector", 44},
      {std::make_unique<GARouletteWheelSelector>(rawScores),
       "GARouletteWheelSelector", 42},
      {std::make_unique<GABinaryContestSelector>(rawScores),
       "GARouletteWheelSelector", 42},
      {std::make_unique<GABestTieSelector>(rawScores), "GASelectionScheme", 40},
      {std::make_unique<GARemainderStochasticSelector>(rawScores),
       "GASelectionScheme", 40},
      {std::make_unique<GARemainderDeterministicSelector>(rawScores),
       "GASelectionScheme", 40},
  };
  auto pop = makePopulation({1, 2, 3});
  for (Case &c : cases) {
    SCOPED_TRACE(typeid(*c.scheme).name());
    EXPECT_STREQ(c.scheme->className(), c.name);
    EXPECT_EQ(c.scheme->classID(), c.id);
    // Attaching and updating first gives the original a population and, for the wheel, a table, so
    // the checks below show that the clone takes neither.
    c.scheme->attach(*pop);
    c.scheme->update();
    // A clone is a fresh scheme of the same class: fitness basis, detached.
    std::unique_ptr<GASelectionScheme> clone(c.scheme->clone());
    EXPECT_EQ(typeid(*clone), typeid(*c.scheme));
    EXPECT_EQ(clone->basis(), scaledScores);
    EXPECT_EQ(clone->population(), nullptr);
  }
  // cases[1] is the roulette wheel. Its own table was filled by update in the loop, while its
  // clone's table is empty.
  const auto &wheel = static_cast<GARouletteWheelSelector &>(*cases[1].scheme);
  std::unique_ptr<GASelectionScheme> wheelClone(wheel.clone());
  EXPECT_TRUE(
      static_cast<GARouletteWheelSelector &>(*wheelClone).table().empty());
}

TEST_F(SelectorTest, UniformPicksRawEntriesByOneDraw) {
  auto pop = makePopulation({1, 2, 3, 4, 5});
  pop->selector(GAUniformSelector());
  pop->scaling(GAPlainScaling());
  pop->best(0, scaledScores); // the scaled view now differs from the raw one
  // Uniform selection indexes the raw view with one draw. For example, 0.416 times 5 truncates to
  // 2, so the pick is id 2, whatever order the scaled view has.
  const std::vector<double> draws = RandomGuard::peek(6);
  for (double u : draws)
    EXPECT_EQ(idOf(pop->select()), static_cast<int>(u * 5));
}

TEST_F(SelectorTest, RouletteTableForScoresOneTwoThreeInBothOrders) {
  struct Case {
    GAScoreOrder order;
    std::vector<float> sortedView;
    std::vector<float> picks;
  };
  // Draws 0.416 and 0.092 fall in the first share, 0.756 and 0.530 in the
  // second, 0.930 in the third, 0.384 in the first.
  for (const Case &c : {Case{higherIsBetter, {3, 2, 1}, {3, 3, 2, 2, 1, 3}},
                        Case{lowerIsBetter, {1, 2, 3}, {1, 1, 2, 2, 3, 1}}}) {
    SCOPED_TRACE(c.order);
    RandomGuard random(kSeed);
    // The scores go in unsorted, as 2, 3, 1, so the view checks below show that update ranks the
    // population.
    auto pop = makePopulation({2, 3, 1}, c.order);
    GARouletteWheelSelector wheel(rawScores);
    wheel.attach(*pop);
    wheel.update();
    // Shares of 3/6, 2/6 and 1/6 over the ranked view give cumulative entries of 0.5, 5/6 and 1 in
    // both orders. In the lower order the weights are mirrored, so the lowest score takes the
    // half.
    expectTable(wheel.table(), {0.5f, 5.0f / 6, 1.0f});
    // After update, the population's view runs best first in the given order.
    for (unsigned i = 0; i < 3; ++i)
      EXPECT_EQ(pop->individual(i).score(), c.sortedView[i]);
    EXPECT_EQ(selectScores(wheel, 6), c.picks);
  }
}

TEST_F(SelectorTest, RouletteOnFitnessThroughThePopulation) {
  auto pop = makePopulation({1, 2, 3}); // fitness 1.6, 2.0, 2.4
  // No explicit update is made: the population's own select builds the default wheel's table. The
  // fitness values sum to 6, giving entries 2.4/6 = 0.4, then 4.4/6, then 1, over ids 2, 1, 0.
  // Draw 0.416 passes 0.4 and lands on id 1, 0.092 lands on id 2, and 0.756 passes 4.4/6 and lands
  // on id 0.
  const std::vector<int> picks = {idOf(pop->select()), idOf(pop->select()),
                                  idOf(pop->select())};
  const auto &wheel = static_cast<GARouletteWheelSelector &>(pop->selector());
  expectTable(wheel.table(), {0.4f, 4.4f / 6, 1.0f});
  EXPECT_EQ(picks, (std::vector<int>{1, 2, 0}));
}

TEST_F(SelectorTest, RouletteGivesEqualValuesEqualSharesWithoutSorting) {
  auto pop = makePopulation({2, 2, 2, 2});
  GARouletteWheelSelector wheel(rawScores);
  wheel.attach(*pop);
  wheel.update();
  // Equal scores give equal quarters, and the raw-sorted cache stays stale, which shows that no
  // sort was made to build them.
  expectTable(wheel.table(), {0.25f, 0.5f, 0.75f, 1.0f});
  EXPECT_FALSE(pop->current(GAPopulation::cacheRawSorted));
}

TEST_F(SelectorTest, RouletteTablesForSignsAndNaN) {
  struct Case {
    const char *name;
    std::vector<float> scores;
    GAScoreOrder order;
    std::vector<float> table;
  };
  const std::vector<Case> cases = {
      // The individual scoring 0 gets no share.
      {"zero and five", {0, 5}, higherIsBetter, {1, 1}},
      {"zero and five, lower", {0, 5}, lowerIsBetter, {1, 1}},
      // The most negative scores take the largest shares.
      {"all negative", {-1, -2, -3}, higherIsBetter, {1.0f / 6, 0.5f, 1}},
      // NaN sorts last and gets no share.
      {"NaN",
       {1, std::numeric_limits<float>::quiet_NaN(), 3},
       higherIsBetter,
       {0.75f, 1, 1}},
  };
  // Worked tables: for the NaN case the ranked view is 3, 1, NaN, and shares of 3/4, 1/4 and
  // nothing give 0.75, 1, 1. For the all-negative case the view -1, -2, -3 gets 1/6, 2/6 and 3/6.
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    auto pop = makePopulation(c.scores, c.order);
    GARouletteWheelSelector wheel(rawScores);
    wheel.attach(*pop);
    wheel.update();
    expectTable(wheel.table(), c.table);
  }
}

TEST_F(SelectorTest, RouletteReportsMixedSignsAndFallsBackToEqualShares) {
  {
    ErrorCapture errors;
    auto pop = makePopulation({-1, 2});
    GARouletteWheelSelector wheel(rawScores);
    wheel.attach(*pop);
    wheel.update();
    EXPECT_EQ(errors.count(), 1);
    EXPECT_EQ(errors.head(),
              std::string("GARouletteWheelSelector::update - objective:\n  ") +
                  kObjectiveSigns);
    // After the single report the wheel gives every individual the same share, so a draw under 0.5
    // picks id 0 and any other draw picks id 1.
    expectTable(wheel.table(), {0.5f, 1.0f});
    const std::vector<double> draws = RandomGuard::peek(4);
    for (double u : draws)
      EXPECT_EQ(idOf(wheel.select()), u < 0.5 ? 0 : 1);
  }
  {
    ErrorCapture errors;
    auto pop = makePopulation({-1, 2, 4});
    // Plain scaling keeps the signs mixed in the fitness values. The population's select drives
    // the update, so the report carries the fitness header and the table falls back to three equal
    // thirds.
    pop->scaling(GAPlainScaling());
    pop->select();
    EXPECT_EQ(errors.head(),
              std::string("GARouletteWheelSelector::update - fitness:\n  ") +
                  kFitnessSigns);
    expectTable(static_cast<GARouletteWheelSelector &>(pop->selector()).table(),
                {1.0f / 3, 2.0f / 3, 1.0f});
  }
}

TEST_F(SelectorTest, RouletteDrawOnAnEntryMovesPastIt) {
  auto pop = makePopulation({1, 1});
  TableWheel wheel(rawScores);
  wheel.attach(*pop);
  // The draw is cast to float so that it equals the first entry exactly. A draw equal to an entry
  // passes that entry and picks the next individual, id 1.
  const auto r = static_cast<float>(RandomGuard::peek(1)[0]);
  wheel.setTable({r, 1.0f});
  EXPECT_EQ(idOf(wheel.select()), 1);
}

TEST_F(SelectorTest, RouletteCopyTakesTheTableOfItsOwnClassOnly) {
  auto pop = makePopulation({1, 2, 3});
  GARouletteWheelSelector source(rawScores);
  source.attach(*pop);
  source.update();
  // A default-constructed wheel has no population and the scaled basis. Copying from a scheme of
  // another class leaves both of these as they were.
  GARouletteWheelSelector target;
  target.copy(GAUniformSelector(rawScores));
  EXPECT_EQ(target.population(), nullptr);
  EXPECT_EQ(target.basis(), scaledScores);
  // Copying from its own class, the wheel takes the population, the basis and the table.
  target.copy(source);
  EXPECT_EQ(target.population(), pop.get());
  EXPECT_EQ(target.basis(), rawScores);
  EXPECT_EQ(target.table(), source.table());
}

TEST_F(SelectorTest, BestTieDrawsAmongTheIndividualsTiedForBest) {
  struct Case {
    GAScoreOrder order;
    float best;
    unsigned ties;
  };
  for (const Case &c :
       {Case{higherIsBetter, 5, 3}, Case{lowerIsBetter, 1, 1}}) {
    for (const GAScoreBasis basis : {rawScores, scaledScores}) {
      SCOPED_TRACE(testing::Message() << c.order << basis);
      RandomGuard random(kSeed);
      // With scores 5, 3, 5, 5, 1, the higher order ties three individuals at 5 and the lower
      // order leaves 1 alone. The tied individuals lead the ranked view of the chosen basis, so a
      // draw u picks position (int)(u * ties); for example, 0.416 times 3 gives position 1.
      auto pop = makePopulation({5, 3, 5, 5, 1}, c.order);
      // Gives the scaled basis a fitness view built from the same scores, so both bases can be
      // checked.
      pop->scaling(GAPlainScaling());
      GABestTieSelector tie(basis);
      tie.attach(*pop);
      const std::vector<double> draws = RandomGuard::peek(4);
      for (double u : draws) {
        GAGenome &picked = tie.select();
        EXPECT_EQ(picked.score(), c.best);
        EXPECT_EQ(&picked,
                  &pop->individual(static_cast<unsigned>(u * c.ties), basis));
      }
    }
  }
}

TEST_F(SelectorTest, BinaryContestKeepsTheBetterOfTwoRouletteDraws) {
  // Draw pairs (0.416, 0.092), (0.756, 0.530), (0.930, 0.384) pick sorted
  // positions (0, 0), (1, 1), (2, 0).
  struct Case {
    GAScoreOrder order;
    std::vector<float> winners;
  };
  for (const Case &c :
       {Case{higherIsBetter, {3, 2, 3}}, Case{lowerIsBetter, {1, 2, 1}}}) {
    SCOPED_TRACE(c.order);
    RandomGuard random(kSeed);
    // For scores 1, 2, 3 the ranked view has shares 1/2, 1/3 and 1/6. Each select makes two wheel
    // draws and keeps whichever pick ranks better.
    auto pop = makePopulation({1, 2, 3}, c.order);
    GABinaryContestSelector contest(rawScores);
    contest.attach(*pop);
    contest.update();
    EXPECT_EQ(selectScores(contest, 3), c.winners);
  }
}

// The best standing is the best feasible design, however well an
// infeasible one scores; ties are designs of the same score and violation.
TEST_F(SelectorTest, BestTieDrawsAmongTheFeasibleDesignsTiedForBest) {
  // Ids are positions. Ids 1 to 4 are feasible. Id 0 scores 9 and id 5 scores 5, but both carry a
  // violation, and id 6 scores 0 with violation 0.25. The higher order ties ids 2 and 3 at 5; the
  // lower order leaves id 4 alone at 1.
  const std::vector<Design> designs = {{9, 0.5}, {3, 0},   {5, 0},   {5, 0},
                                       {1, 0},   {5, 0.5}, {0, 0.25}};
  struct Case {
    GAScoreOrder order;
    std::vector<int> tied;
  };
  for (const Case &c :
       {Case{higherIsBetter, {2, 3}}, Case{lowerIsBetter, {4}}}) {
    for (const GAScoreBasis basis : {rawScores, scaledScores}) {
      SCOPED_TRACE(testing::Message() << c.order << basis);
      RandomGuard random(kSeed);
      auto pop = makeDesigns(designs, c.order);
      pop->scaling(GAPlainScaling());
      GABestTieSelector tie(basis);
      tie.attach(*pop);
      const std::vector<double> draws = RandomGuard::peek(4);
      for (double u : draws) {
        GAGenome &picked = tie.select();
        EXPECT_EQ(
            &picked,
            &pop->individual(static_cast<unsigned>(u * c.tied.size()), basis));
        EXPECT_NE(std::find(c.tied.begin(), c.tied.end(), idOf(picked)),
                  c.tied.end());
      }
    }
  }
}

// The same draws as above: the wheel weighs by score over the ranked view,
// and of each pair the feasible design beats an infeasible one that scores
// better.
TEST_F(SelectorTest, BinaryContestKeepsTheFeasibleOfTwoRouletteDraws) {
  struct Case {
    GAScoreOrder order;
    std::vector<Design> designs;
    std::vector<float> winners;
  };
  // Higher: the view ranks 2, 1, then the infeasible 3 (shares 1/3, 1/6,
  // 1/2), so the draws pick (1, 0), (2, 2), (2, 1). Lower: the view ranks 2,
  // 3, then the infeasible 1 (mirrored shares 1/3, 1/6, 1/2).
  const Case cases[] = {
      {higherIsBetter, {{1, 0}, {2, 0}, {3, 0.5}}, {2, 3, 1}},
      {lowerIsBetter, {{1, 0.5}, {2, 0}, {3, 0}}, {2, 1, 3}},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.order);
    RandomGuard random(kSeed);
    auto pop = makeDesigns(c.designs, c.order);
    GABinaryContestSelector contest(rawScores);
    contest.attach(*pop);
    contest.update();
    // In the higher case, the pair (0.930, 0.384) picks the infeasible 3 and the feasible 1, and
    // the 1 wins although it scores worse.
    EXPECT_EQ(selectScores(contest, 3), c.winners);
  }
}

// One score set, with the expected choice lists of both remainder selectors in the order the
// places are filled.
struct RemainderCase {
  const char *name;
  std::vector<float> scores;
  GAScoreOrder order;
  std::vector<int> stochastic;
  std::vector<int> deterministic;
};

std::vector<float> fifteenAndOneSixteenth() {
  std::vector<float> scores(15, 1.0625f);
  scores.push_back(0.0625f);
  return scores;
}

// Ids 0 to 14 from the whole parts, followed by the given last choice.
std::vector<int> firstFifteenThen(int last) {
  std::vector<int> choices;
  for (int i = 0; i < 15; ++i)
    choices.push_back(i);
  choices.push_back(last);
  return choices;
}

TEST_F(SelectorTest, RemainderChoicesFromReplayedDraws) {
  const std::vector<RemainderCase> cases = {
      // Expected 0.4, 0.8, 1.2, 1.6: whole parts give 2 and 3; the sweep
      // takes 1 (0.092 <= 0.8) and 3 (0.530 <= 0.6), passing 0 and 2.
      // The largest remainders are those of 1 and 3.
      {"1 2 3 4", {1, 2, 3, 4}, higherIsBetter, {2, 3, 1, 3}, {2, 3, 1, 3}},
      // Expected 0.5, 1, 1.5: the sweep takes 0 on 0.416 <= 0.5.
      {"all negative", {-1, -2, -3}, higherIsBetter, {1, 2, 0}, {1, 2, 0}},
      // Remainders of 1/16 everywhere: the first sixteen draws all exceed
      // them, so the last place goes to (int)(0.262 x 16) = 4.
      {"empty sweep", fifteenAndOneSixteenth(), higherIsBetter,
       firstFifteenThen(4), firstFifteenThen(0)},
      // Mirrored weights 10, 10, 10, 1 over an average of 3.25 ask for nine
      // places out of four: the table stops at four.
      {"lower overflows",
       {1, 1, 1, 10},
       lowerIsBetter,
       {0, 0, 0, 1},
       {0, 0, 0, 1}},
  };
  // In the empty sweep every remainder is 1/16, so the deterministic selector meets a tie for the
  // largest remainder and takes position 0.
  for (const RemainderCase &c : cases) {
    SCOPED_TRACE(c.name);
    {
      RandomGuard random(kSeed);
      auto pop = makePopulation(c.scores, c.order);
      GARemainderStochasticSelector stochastic(rawScores);
      stochastic.attach(*pop);
      stochastic.update();
      EXPECT_EQ(stochastic.choices(), c.stochastic);
    }
    {
      RandomGuard random(kSeed);
      auto pop = makePopulation(c.scores, c.order);
      GARemainderDeterministicSelector deterministic(rawScores);
      deterministic.attach(*pop);
      // The deterministic selector must fill its choices without consuming a draw, so the
      // generator's state is the same before and after update.
      const GARandomState before = randomState();
      deterministic.update();
      EXPECT_EQ(deterministic.choices(), c.deterministic);
      EXPECT_EQ(randomState().generator, before.generator);
    }
  }
}

TEST_F(SelectorTest, RemainderFillsUniformlyWhenNothingTellsIndividualsApart) {
  for (const std::vector<float> &scores :
       {std::vector<float>{2, 2, 2}, std::vector<float>{-1, 0, 1}}) {
    RandomGuard random(kSeed);
    auto pop = makePopulation(scores);
    GARemainderStochasticSelector remainder(rawScores);
    remainder.attach(*pop);
    // The three draws are read before update consumes them. Scores that tell no individual apart
    // fill each place with (int)(u * 3).
    const std::vector<double> draws = RandomGuard::peek(3);
    remainder.update();
    EXPECT_EQ(remainder.choices(),
              (std::vector<int>{static_cast<int>(draws[0] * 3),
                                static_cast<int>(draws[1] * 3),
                                static_cast<int>(draws[2] * 3)}));
  }
}

TEST_F(SelectorTest, RemainderSelectPicksAChoiceByOneDraw) {
  auto pop = makePopulation({1, 2, 3, 4});
  GARemainderDeterministicSelector remainder(rawScores);
  remainder.attach(*pop);
  remainder.update(); // choices 2, 3, 1, 3
  const std::vector<double> draws = RandomGuard::peek(5);
  // select indexes the choice list with one draw. For example, 0.416 times 4 gives 1, which is
  // choice 3, so id 3 is picked.
  const std::vector<int> choices = remainder.choices();
  for (double u : draws)
    EXPECT_EQ(idOf(remainder.select()), choices[static_cast<int>(u * 4)]);
}

TEST_F(SelectorTest, RemainderReportsMixedSignsAndStillSelects) {
  struct Case {
    GAScoreBasis basis;
    std::string message;
  };
  for (const Case &c :
       {Case{rawScores, kObjectiveSigns}, Case{scaledScores, kFitnessSigns}}) {
    for (int deterministic = 0; deterministic < 2; ++deterministic) {
      SCOPED_TRACE(testing::Message() << c.basis << deterministic);
      ErrorCapture errors;
      auto pop = makePopulation({-1, 2, 3});
      pop->scaling(GAPlainScaling());
      // Both selectors share the GARemainderSelector base, so one pointer drives either of them.
      std::unique_ptr<GARemainderSelector> remainder;
      if (deterministic)
        remainder = std::make_unique<GARemainderDeterministicSelector>(c.basis);
      else
        remainder = std::make_unique<GARemainderStochasticSelector>(c.basis);
      remainder->attach(*pop);
      remainder->update();
      // For either basis and either remainder selector, the test expects one report under the
      // GASelectionScheme::update header and an identity choice list. select then reduces to one
      // uniform draw over that list.
      EXPECT_EQ(errors.count(), 1);
      EXPECT_EQ(errors.head(), "GASelectionScheme::update:\n  " + c.message);
      EXPECT_EQ(remainder->choices(), (std::vector<int>{0, 1, 2}));
      const std::vector<double> draws = RandomGuard::peek(3);
      for (double u : draws)
        EXPECT_EQ(idOf(remainder->select()), static_cast<int>(u * 3));
    }
  }
}

} // namespace
