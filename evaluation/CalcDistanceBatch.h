// CalcDistance for every member of a population at once. It keeps the
// members' design-dependent values side by side, in blocks of a few members
// whose sums one pass computes together, and copies a member's values again
// only when they change: each member's evaluation data tells it so (it
// watches them), and a member found at another place of the raw view is
// looked at again. A member's user data and comparator are looked at with
// its values: a genome copied in brings its values along.
//
// It answers only where CalcDistance would take its quiet way for every
// member, and gives its bits: trace level 0, every member holding this
// module's evaluation data, the same user data and CalcDistance as its
// comparator, the fields of the binding read before, and the reference
// holding this module's evaluation data. Elsewhere it declines, and the
// caller measures member by member. Any number of values is measured: a
// member's values lie side by side with those of the few members of its
// block, so that a pass streams through them once.
#ifndef ZORVEX_EVALUATION_CALCDISTANCEBATCH_H
#define ZORVEX_EVALUATION_CALCDISTANCEBATCH_H

#include "MLEvalData.h"
#include "population/GADistanceBatch.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

class MLInterface;

class CalcDistanceBatch : public GADistanceBatch, private MLEvalData::Watcher {
public:
  CalcDistanceBatch() = default;
  ~CalcDistanceBatch() override;

  std::unique_ptr<GADistanceBatch> clone() const override;
  bool measure(const GAPopulation &pop, const GAGenome &reference,
               float *out) override;

private:
  enum class Column : unsigned char {
    // To be looked at before the next pass.
    stale,
    // Holds the member's first rows_ values.
    values,
    // The member has fewer values than are compared: far apart, which its
    // lane says with NaN values.
    tooShort,
    // The member is not measured the quiet way: the batch declines.
    foreign
  };

  void valuesChanged(int slot) override;
  void markStale(std::size_t slot);
  void setState(std::size_t slot, Column state);
  // Starts again for another binding, value count or weights.
  void reshape(const MLInterface *reader, unsigned long long binding, int rows,
               const double *weights, int weightCount);
  void resize(std::size_t members);
  void refresh(std::size_t slot, const GAGenome &member);
  // Ends the watch of the slot's evaluation data, if any.
  void forget(std::size_t slot);
  // The first of the slot's values in values_; the next is kSumLanes on.
  double *laneOf(std::size_t slot);
  void copyValues(std::size_t slot, const double *source);
  void fillValues(std::size_t slot, double value);

  const MLInterface *reader_ = nullptr;
  unsigned long long binding_ = 0;
  const double *fieldWeights_ = nullptr;
  int fieldWeightCount_ = 0;
  int rows_ = -1;
  // The weights of the rows, 1 past the last weight given.
  std::vector<double> weights_;

  // The raw view as last seen.
  const GAPopulation *population_ = nullptr;
  std::uint64_t rawRevision_ = 0;
  // Per member, by raw position.
  std::vector<const GAGenome *> owners_;
  std::vector<const MLEvalData *> watched_;
  std::vector<Column> states_;
  std::vector<std::size_t> staleSlots_;
  std::size_t foreignCount_ = 0;

  // The members' first rows_ values, in blocks of kSumLanes members: row r
  // of the members of block b at (b * rows_ + r) * kSumLanes.
  std::vector<double> values_;
  // The distances of a pass whose last block is partial.
  std::vector<float> distances_;
};

#endif
