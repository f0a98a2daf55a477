#include "ga_population_fixture.h"
#include "population/DistanceScaling.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

using namespace popfix;

namespace {

std::vector<float> fitnessOf(const GAPopulation &pop) {
  std::vector<float> fitness;
  for (unsigned i = 0; i < pop.size(); ++i)
    fitness.push_back(pop.individual(i).fitness());
  return fitness;
}

// The population's own scheme, after pop.scaling(DistanceScaling()).
DistanceScaling &schemeOf(GAPopulation &pop) {
  return static_cast<DistanceScaling &>(pop.scaling());
}

// A comparator that shows which genome came first: member minus reference.
float signedDifference(const GAGenome &a, const GAGenome &b) {
  return static_cast<const TestGenome &>(a).value -
         static_cast<const TestGenome &>(b).value;
}

class DistanceScalingTest : public ::testing::Test {
protected:
  void SetUp() override {
    TestGenome::resetCounters();
    pop_ = makePopulation({4.0f, -1.0f, 10.0f, 6.5f}, lowerIsBetter);
    for (unsigned i = 0; i < pop_->size(); ++i)
      pop_->individual(i).fitness(-7.0f); // visible if left unwritten
    pop_->scaling(DistanceScaling());
  }

  std::unique_ptr<GAPopulation> pop_;
};

TEST_F(DistanceScalingTest, IdentityCloneAndCopyLeaveReferencesAlone) {
  TestGenome child(3.0f);
  TestGenome other(5.0f);
  DistanceScaling scheme;
  EXPECT_STREQ(scheme.className(), "DistanceScaling");
  EXPECT_EQ(scheme.classID(), 252);
  EXPECT_EQ(scheme.reference(), nullptr);

  scheme.reference(&child);
  std::unique_ptr<GAScalingScheme> clone(scheme.clone());
  ASSERT_NE(dynamic_cast<DistanceScaling *>(clone.get()), nullptr);
  EXPECT_EQ(static_cast<DistanceScaling &>(*clone).reference(), nullptr);

  DistanceScaling target;
  target.reference(&other);
  target.copy(scheme);
  EXPECT_EQ(target.reference(), &other);
  DistanceScaling empty;
  target.copy(empty);
  EXPECT_EQ(target.reference(), &other);

  // The population keeps a clone, whose reference its owner sets.
  EXPECT_EQ(schemeOf(*pop_).reference(), nullptr);
  EXPECT_NE(&schemeOf(*pop_), &scheme);
}

TEST_F(DistanceScalingTest, FitnessIsEachMembersDistanceToTheReference) {
  TestGenome child(6.5f);
  schemeOf(*pop_).reference(&child);
  pop_->scale(true);
  EXPECT_EQ(fitnessOf(*pop_), (std::vector<float>{2.5f, 7.5f, 3.5f, 0.0f}));
  // One comparison per member; scores are neither read nor computed.
  EXPECT_EQ(TestGenome::comparisons, 4);
  EXPECT_EQ(TestGenome::evaluations, 0);
  EXPECT_EQ(pop_->individual(0).evaluated(), 0);
  // The nearest member leads the scaled view of a population that
  // minimises: the one identical to the reference.
  EXPECT_EQ(idOf(pop_->best(0, scaledScores)), 3);
  EXPECT_EQ(idOf(pop_->worst(0, scaledScores)), 1);
  EXPECT_FLOAT_EQ(pop_->fitnessAve(), 13.5f / 4);
}

TEST_F(DistanceScalingTest, MemberIsComparedToTheReferenceInRawOrder) {
  for (unsigned i = 0; i < pop_->size(); ++i)
    pop_->individual(i).comparator(signedDifference);
  TestGenome child(1.0f);
  schemeOf(*pop_).reference(&child);
  pop_->scale(true);
  EXPECT_EQ(fitnessOf(*pop_), (std::vector<float>{3.0f, -2.0f, 9.0f, 5.5f}));
}

TEST_F(DistanceScalingTest, MovingTheReferenceAndRescalingMeasuresAgain) {
  TestGenome child(0.0f);
  DistanceScaling &scheme = schemeOf(*pop_);
  scheme.reference(&child);
  pop_->scale(true);
  EXPECT_EQ(idOf(pop_->best(0, scaledScores)), 1);

  // As the struggle GA does when it picks a mate near a first parent.
  scheme.reference(&pop_->individual(2));
  pop_->scale(true);
  EXPECT_EQ(fitnessOf(*pop_), (std::vector<float>{6.0f, 11.0f, 0.0f, 3.5f}));
  EXPECT_EQ(idOf(pop_->best(0, scaledScores)), 2);
  EXPECT_EQ(idOf(pop_->best(1, scaledScores)), 3);
}

TEST_F(DistanceScalingTest, WithoutReferenceFitnessStaysAsItWas) {
  pop_->scale(true);
  EXPECT_EQ(fitnessOf(*pop_), std::vector<float>(4, -7.0f));
  EXPECT_EQ(TestGenome::comparisons, 0);

  GAPopulation empty;
  TestGenome child(1.0f);
  DistanceScaling scheme;
  scheme.reference(&child);
  scheme.evaluate(empty);
  EXPECT_EQ(TestGenome::comparisons, 0);
}

// Values 4, -1, 10, 6.5 by raw position; sorted ascending from 6.5, the
// scaled view holds them as 6.5 (raw 3), 4 (raw 0), 10 (raw 2), -1 (raw 1).
TEST_F(DistanceScalingTest, DeferredFitnessIsStoredAtTheEnd) {
  TestGenome child(6.5f);
  DistanceScaling &scheme = schemeOf(*pop_);
  scheme.reference(&child);
  pop_->scale(true);
  pop_->sort(true, scaledScores);
  for (unsigned i = 0; i < pop_->size(); ++i)
    pop_->individual(i).fitness(-7.0f);

  scheme.deferFitness(*pop_);
  EXPECT_TRUE(scheme.deferring());
  EXPECT_EQ(std::vector<unsigned>(scheme.rawOfView(), scheme.rawOfView() + 4),
            (std::vector<unsigned>{3, 0, 2, 1}));
  // Nothing measured yet: the members hold their fitness themselves, and a
  // member taking a new one keeps it.
  EXPECT_EQ(scheme.deferredFitness(), nullptr);
  scheme.fitnessTaken(0, 1.0f);

  TestGenome other(0.0f);
  scheme.reference(&other);
  pop_->scale(true);
  EXPECT_EQ(fitnessOf(*pop_), std::vector<float>(4, -7.0f));
  ASSERT_NE(scheme.deferredFitness(), nullptr);
  EXPECT_EQ(std::vector<float>(scheme.deferredFitness(),
                               scheme.deferredFitness() + 4),
            (std::vector<float>{4.0f, 1.0f, 10.0f, 6.5f}));
  // The member at view position 2 (raw 2) has taken another fitness since.
  scheme.fitnessTaken(2, 0.5f);

  scheme.storeFitness(*pop_);
  EXPECT_FALSE(scheme.deferring());
  EXPECT_EQ(fitnessOf(*pop_), (std::vector<float>{4.0f, 1.0f, 0.5f, 6.5f}));
  // Stored once: scaling stores again as it goes.
  pop_->individual(0).fitness(-7.0f);
  scheme.storeFitness(*pop_);
  EXPECT_EQ(pop_->individual(0).fitness(), -7.0f);
  scheme.reference(&child);
  pop_->scale(true);
  EXPECT_EQ(fitnessOf(*pop_), (std::vector<float>{2.5f, 7.5f, 3.5f, 0.0f}));
}

} // namespace
