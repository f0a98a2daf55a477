// A genome whose genes form one resizable row. Gene-changing operations
// clear the evaluated flag so that the next score() calls the objective.
#ifndef ZORVEX_GA_GA1DARRAYGENOME_H
#define ZORVEX_GA_GA1DARRAYGENOME_H

#include "genome/GAArray.h"
#include "genome/GAGenome.h"

#include <climits>
#include <iosfwd>

template <class T> class GA1DArrayGenome : public GAArray<T>, public GAGenome {
public:
  // Length asked of resize for "any length within the limits".
  static constexpr int kAnyLength = -10;

  static int geneSwapMutator(GAGenome &g, float p);
  static float elementComparator(const GAGenome &a, const GAGenome &b);
  static int onePointCrossover(const GAGenome &p1, const GAGenome &p2,
                               GAGenome *c1, GAGenome *c2);

  explicit GA1DArrayGenome(unsigned length, Evaluator f = nullptr,
                           void *u = nullptr);
  GA1DArrayGenome(const GA1DArrayGenome &orig);
  GA1DArrayGenome &operator=(const GA1DArrayGenome &) = delete;
  ~GA1DArrayGenome() override;

  const char *className() const override { return "GA1DArrayGenome"; }
  int classID() const override { return 57; }
  GAGenome *clone(int flag = 0) const override;
  void copy(const GAGenome &orig) override;
  int read(std::istream &is) override;
  int write(std::ostream &os) const override;
  int equal(const GAGenome &g) const override;

  int length() const { return static_cast<int>(length_); }
  virtual T &gene(unsigned i) { return (*this)[i]; }
  const T &gene(unsigned i) const { return (*this)[i]; }
  // Stores value in gene i; the flag is cleared only when the gene changes.
  // Inline: the operators call it for every gene of every child.
  virtual T &gene(unsigned i, const T &value) {
    T &g = (*this)[i];
    if (g != value) {
      g = value;
      evaluated_ = 0;
    }
    return g;
  }
  virtual int resize(int length);
  int resizeBehaviour() const;
  int resizeBehaviour(unsigned minimum, unsigned maximum);

protected:
  // The mutators' frequent case makes rounds while the rounds made are below
  // m and answers trunc(m). Both stop at the int range, so an absurd
  // probability cannot overflow the count or convert out of range.
  static bool moreRounds(int round, float m) {
    return round < INT_MAX && static_cast<float>(round) < m;
  }
  static int roundsResult(float m) {
    if (!(m < 2147483648.0f))
      return m > 0.0f ? INT_MAX : 0;
    return static_cast<int>(m);
  }

  unsigned length_;
  unsigned minLength_;
  unsigned maxLength_;
};

extern template class GA1DArrayGenome<float>;

#endif
