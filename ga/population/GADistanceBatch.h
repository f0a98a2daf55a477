// The distances of one genome to every member of a population at once. The
// struggle GA measures each child against every member, and a comparator
// called member by member spends more on the call than on the arithmetic; a
// batch that knows how the comparator works can lay the members' data out
// side by side and measure them together. It must give the comparator's
// numbers bit for bit, and says so by its answer: where it cannot (a member
// of another kind, a comparator that prints as it goes), the caller falls
// back to the comparator.
#ifndef ZORVEX_GA_GADISTANCEBATCH_H
#define ZORVEX_GA_GADISTANCEBATCH_H

#include <memory>

class GAGenome;
class GAPopulation;

class GADistanceBatch {
public:
  GADistanceBatch() = default;
  GADistanceBatch(const GADistanceBatch &) = delete;
  GADistanceBatch &operator=(const GADistanceBatch &) = delete;
  virtual ~GADistanceBatch() = default;

  // A new batch of the same kind that keeps nothing of this one's data: it
  // serves another population.
  virtual std::unique_ptr<GADistanceBatch> clone() const = 0;
  // out[i] = pop.individual(i).compare(reference) for every raw position i,
  // with every side effect of those calls but their time; or false, with
  // nothing written or counted, where that cannot be promised.
  virtual bool measure(const GAPopulation &pop, const GAGenome &reference,
                       float *out) = 0;
};

#endif
