// The numbers the objective returned when a genome was last evaluated: the
// design-dependent values that the genome distance compares, their count of
// side results and the side results themselves. Every genome of a run owns
// one; a static count of live objects serves the trace.
#ifndef ZORVEX_EVALUATION_MLEVALDATA_H
#define ZORVEX_EVALUATION_MLEVALDATA_H

#include "genome/GAEvalData.h"
#include "genome/GAGenome.h"

#include <stdexcept>
#include <typeinfo>
#include <vector>

// SetGenomeValue was given a negative index (a UserData whose inDsize is
// negative or missing). The gateway turns it into a host error.
class NegativeGenomeIndex : public std::out_of_range {
public:
  explicit NegativeGenomeIndex(int index);
  int index() const { return index_; }

private:
  int index_;
};

class MLEvalData : public GAEvalData {
public:
  // Keeps a copy of the values elsewhere (the side-by-side values of a
  // population's members) and must hear when it goes stale.
  class Watcher {
  public:
    // The values watched under slot changed or their object is going away.
    // The watch ends with the call: the watcher looks again when it needs to.
    virtual void valuesChanged(int slot) = 0;

  protected:
    ~Watcher() = default;
  };

  MLEvalData();
  MLEvalData(const MLEvalData &other);
  MLEvalData &operator=(const MLEvalData &) = delete;
  ~MLEvalData() override;

  GAEvalData *clone() const override;
  // Takes the values of another MLEvalData; anything else is ignored.
  void copy(const GAEvalData &other) override;

  // values[index], or 0.0 outside the vector.
  double GetGenomeValue(int index) const;
  // Grows the vector with zeros up to index when needed. A negative index
  // throws NegativeGenomeIndex.
  void SetGenomeValue(int index, double value);
  // The values become exactly source[0 .. n - 1].
  void SetGenomeValues(int n, const double *source);
  // What one evaluation leaves, sized once: the n design-dependent values,
  // the count k of side results, then the k side results. The same as
  // SetGenomeValues(n, designValues), SetGenomeValue(n, k) and
  // SetGenomeValue(n + 1 + l, sides[l]) for each l.
  void SetEvaluation(int n, const double *designValues, int k,
                     const double *sides);

  const double *values() const { return values_.data(); }
  int size() const { return static_cast<int>(values_.size()); }

  // One watcher at a time: a new one takes the place of the last, which
  // hears of it as of a change. A copy of the object is not watched.
  void watch(Watcher *watcher, int slot) const;
  void unwatch() const { watcher_ = nullptr; }

  // The number of MLEvalData objects alive.
  static int GetNbClone();
  // The count plus increment for -1, 0 or +1 (callers store it as the new
  // count); any other increment prints an error and gives -9999.
  static int IncrNbEval(int increment);

private:
  void changed();

  std::vector<double> values_;
  // Told of changes; const objects may be watched too.
  mutable Watcher *watcher_ = nullptr;
  mutable int slot_ = 0;
  static int m_NbEval;
};

// The module's evaluation data of genome, or null where it holds data of
// another kind. An exact type test first: it runs at every evaluation.
inline MLEvalData *evalDataOf(GAGenome &genome) {
  GAEvalData *data = genome.evalData();
  if (data && typeid(*data) == typeid(MLEvalData))
    return static_cast<MLEvalData *>(data);
  return dynamic_cast<MLEvalData *>(data);
}

#endif
