/*
 * Tests MLEvalData, the per-genome vector of evaluation values. Reads outside the vector give 0
 * and single writes grow it with zeros. Whole writes replace it, and SetEvaluation equals a fixed
 * sequence of writes. Negative indexes throw NegativeGenomeIndex and leave the data untouched,
 * clone and copy are deep, and a static counter follows live objects.
 */
#include "MLEvalData.h"
#include "MexHost.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace {

// Copies the stored values so whole vectors can be compared.
std::vector<double> valuesOf(const MLEvalData &d) {
  return std::vector<double>(d.values(), d.values() + d.size());
}

TEST(MLEvalDataTest, ReadsOutsideTheVectorGiveZero) {
  MLEvalData d;
  EXPECT_EQ(d.size(), 0);
  EXPECT_EQ(d.GetGenomeValue(0), 0.0);
  // Writing index 1 on an empty vector makes its size 2, so index 2 and -1 still lie outside and
  // read 0.
  d.SetGenomeValue(1, 4.5);
  EXPECT_EQ(d.GetGenomeValue(1), 4.5);
  EXPECT_EQ(d.GetGenomeValue(2), 0.0);
  EXPECT_EQ(d.GetGenomeValue(-1), 0.0);
}

TEST(MLEvalDataTest, SetGenomeValueGrowsWithZeros) {
  MLEvalData d;
  // Index 7 on an empty vector gives a size of 8, with seven leading zeros.
  d.SetGenomeValue(7, 3.0);
  EXPECT_EQ(valuesOf(d), (std::vector<double>{0, 0, 0, 0, 0, 0, 0, 3.0}));
  d.SetGenomeValue(2, -1.0);
  EXPECT_EQ(d.size(), 8);
  EXPECT_EQ(d.GetGenomeValue(2), -1.0);
}

TEST(MLEvalDataTest, SetGenomeValuesReplacesTheWholeVector) {
  MLEvalData d;
  d.SetGenomeValue(9, 1.0);
  const double source[] = {1.5, 2.5, 3.5};
  d.SetGenomeValues(3, source);
  EXPECT_EQ(valuesOf(d), (std::vector<double>{1.5, 2.5, 3.5}));
  // A count of 0 empties the vector.
  d.SetGenomeValues(0, source);
  EXPECT_EQ(d.size(), 0);
}

// One evaluation's layout written in one go must equal the documented
// sequence of single writes, whatever the vector held before.
TEST(MLEvalDataTest, SetEvaluationEqualsTheSequenceOfWrites) {
  const double design[] = {0.5, -1.5, 3.0};
  const double sides[] = {1, 2, 3, 4.25, 5, 6, 7};
  const std::vector<double> before[] = {{}, {9, 9}, std::vector<double>(20, 8)};
  // Every mix of old content (0, 2 or 20 values), n and k; for example n = 3, k = 4 gives {0.5,
  // -1.5, 3.0, 4, 1, 2, 3, 4.25}, and old content longer than that is dropped.
  for (const std::vector<double> &old : before)
    for (int n : {0, 1, 3})
      for (int k : {0, 4, 7}) {
        MLEvalData expected;
        MLEvalData actual;
        expected.SetGenomeValues(static_cast<int>(old.size()), old.data());
        actual.SetGenomeValues(static_cast<int>(old.size()), old.data());
        expected.SetGenomeValues(n, design);
        expected.SetGenomeValue(n, static_cast<double>(k));
        for (int l = 0; l < k; ++l)
          expected.SetGenomeValue(n + 1 + l, sides[l]);
        actual.SetEvaluation(n, design, k, sides);
        EXPECT_EQ(valuesOf(actual), valuesOf(expected))
            << "n=" << n << " k=" << k << " before " << old.size();
      }
  MLEvalData d;
  EXPECT_THROW(d.SetEvaluation(-1, design, 4, sides), NegativeGenomeIndex);
}

TEST(MLEvalDataTest, NegativeIndexThrowsATypedException) {
  MLEvalData d;
  d.SetGenomeValue(0, 1.0);
  try {
    // The throw happens before anything is written: the vector stays {1.0} and the message carries
    // the index.
    d.SetGenomeValue(-9994, 2.0);
    FAIL() << "no exception";
  } catch (const NegativeGenomeIndex &e) {
    EXPECT_EQ(e.index(), -9994);
    EXPECT_NE(std::string(e.what()).find("-9994"), std::string::npos);
  }
  EXPECT_EQ(valuesOf(d), (std::vector<double>{1.0}));
  // Catchable as a standard exception too, which is how the gateway sees it.
  EXPECT_THROW(d.SetGenomeValue(-1, 0.0), std::exception);
}

TEST(MLEvalDataTest, CopyAndCloneAreExactAndIndependent) {
  MLEvalData a;
  const double source[] = {1, 2, 3, 4};
  a.SetGenomeValues(4, source);
  std::unique_ptr<GAEvalData> clone(a.clone());
  // clone returns a GAEvalData pointer, so the cast checks that the dynamic type is kept.
  auto *b = dynamic_cast<MLEvalData *>(clone.get());
  ASSERT_NE(b, nullptr);
  EXPECT_EQ(valuesOf(*b), valuesOf(a));
  b->SetGenomeValue(0, 9.0);
  EXPECT_EQ(a.GetGenomeValue(0), 1.0);

  MLEvalData longer;
  longer.SetGenomeValue(9, 1.0);
  // copy also shrinks a longer target to the source's size.
  longer.copy(a);
  EXPECT_EQ(valuesOf(longer), valuesOf(a));
}

TEST(MLEvalDataTest, LiveObjectCount) {
  const int before = MLEvalData::GetNbClone();
  {
    MLEvalData a;
    MLEvalData b;
    EXPECT_EQ(MLEvalData::GetNbClone(), before + 2);
    std::unique_ptr<GAEvalData> c(a.clone());
    EXPECT_EQ(MLEvalData::GetNbClone(), before + 3);
    c.reset();
    EXPECT_EQ(MLEvalData::GetNbClone(), before + 2);
    // The copy constructor counts too, and every destructor gives its count back.
    MLEvalData d(b);
    EXPECT_EQ(MLEvalData::GetNbClone(), before + 3);
  }
  EXPECT_EQ(MLEvalData::GetNbClone(), before);
}

TEST(MLEvalDataTest, IncrementsOutsideMinusOneToOneAreRefused) {
  const int before = MLEvalData::GetNbClone();
  mexhost::clearPrinted();
  // Only increments from -1 to 1 are taken; any other returns -9999 and prints the error once per
  // call.
  EXPECT_EQ(MLEvalData::IncrNbEval(2), -9999);
  EXPECT_EQ(MLEvalData::IncrNbEval(-2), -9999);
  EXPECT_EQ(mexhost::printed(), " ERROR : incr out of bound in m_NbEval "
                                " ERROR : incr out of bound in m_NbEval ");
  // A step of 1 returns before + 1, yet GetNbClone still reads before afterwards.
  EXPECT_EQ(MLEvalData::IncrNbEval(1), before + 1);
  EXPECT_EQ(MLEvalData::GetNbClone(), before);
}

} // namespace
