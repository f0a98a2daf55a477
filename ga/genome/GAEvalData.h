// Base of the per-genome record of evaluation results. A genome owns its
// record exclusively: copying a genome copies the values into the target's
// record or gives the target a clone, so two genomes never share one.
#ifndef ZORVEX_GA_GAEVALDATA_H
#define ZORVEX_GA_GAEVALDATA_H

class GAEvalData {
public:
  virtual ~GAEvalData() = default;
  // A new object of the same concrete class, owned by the caller.
  virtual GAEvalData *clone() const = 0;
  // Takes over the values of another object of the same concrete class.
  virtual void copy(const GAEvalData &other) = 0;

protected:
  GAEvalData() = default;
  GAEvalData(const GAEvalData &) = default;
  GAEvalData &operator=(const GAEvalData &) = default;
};

#endif
