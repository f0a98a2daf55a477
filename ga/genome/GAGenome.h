// Base class of every genome. The GA handles individuals only through this
// interface: it clones a prototype, then initialises, mutates, crosses and
// evaluates them through the operator pointers each genome carries. Operators
// are plain functions so that cloning a genome copies a few pointers only.
#ifndef ZORVEX_GA_GAGENOME_H
#define ZORVEX_GA_GAGENOME_H

#include "genome/GAEvalData.h"

#include <iosfwd>
#include <memory>

class GABaseGA;

class GAGenome {
public:
  using Evaluator = float (*)(GAGenome &);
  using Initializer = void (*)(GAGenome &);
  using Mutator = int (*)(GAGenome &, float);
  using Comparator = float (*)(const GAGenome &, const GAGenome &);
  using SexualCrossover = int (*)(const GAGenome &, const GAGenome &,
                                  GAGenome *, GAGenome *);
  using AsexualCrossover = int (*)(const GAGenome &, GAGenome *);

  // Defaults for missing operators: each reports that the operation is not
  // defined for the genome's class and leaves the genome untouched.
  static void noInitializer(GAGenome &g);
  static int noMutator(GAGenome &g, float p);
  static float noComparator(const GAGenome &a, const GAGenome &b);

  explicit GAGenome(Initializer i = nullptr, Mutator m = nullptr,
                    Comparator c = nullptr);
  GAGenome(const GAGenome &orig);
  GAGenome &operator=(const GAGenome &) = delete;

  virtual const char *className() const { return "GAGenome"; }
  virtual int classID() const { return 50; }
  virtual ~GAGenome();
  // Flag 0 asks for a full copy; any other value for a genome of the same
  // class and shape carrying the attributes only. Owned by the caller.
  virtual GAGenome *clone(int flag = 0) const;
  virtual void copy(const GAGenome &orig);
  virtual int read(std::istream &is);
  virtual int write(std::ostream &os) const;
  virtual int equal(const GAGenome &g) const;
  virtual int notEqual(const GAGenome &g) const { return !equal(g); }
  // Calls the objective only when the score is stale or flag is exactly 1.
  virtual float evaluate(int flag = 0);

  void initialize();
  int mutate(float p) { return mutator_(*this, p); }
  float compare(const GAGenome &g) const { return comparator_(*this, g); }

  float score() { return evaluate(0); }
  float score(float s);
  // The score as it stands, without evaluating.
  float storedScore() const { return score_; }
  float fitness() const { return fitness_; }
  float fitness(float f) { return fitness_ = f; }
  // How far the design misses its constraints, as its evaluator found: 0 for
  // a feasible design and for every design of a search without constraints,
  // NaN when it cannot be told. Kept apart from the score, whose single
  // precision would swallow a small violation beside a large score.
  double violation() const { return violation_; }
  double violation(double v) { return violation_ = v; }
  // 1 while the score is current; gene-changing operations clear it.
  int evaluated() const { return evaluated_; }
  void evaluated(int flag) { evaluated_ = flag; }
  // Objective calls since the genome was last initialised or copied into.
  int nevals() const { return nevals_; }

  Evaluator evaluator() const { return evaluator_; }
  Evaluator evaluator(Evaluator f);
  void *userData() const { return userData_; }
  void *userData(void *u) { return userData_ = u; }
  GAEvalData *evalData() const { return evalData_.get(); }
  GAEvalData *evalData(const GAEvalData &d);
  GABaseGA *ownerGA() const { return ownerGA_; }
  GABaseGA *ownerGA(GABaseGA *ga) { return ownerGA_ = ga; }

  Initializer initializer() const { return initializer_; }
  // A null initializer, mutator or comparator installs the default, so that
  // initialize, mutate and compare always have something to call.
  Initializer initializer(Initializer f);
  Mutator mutator() const { return mutator_; }
  Mutator mutator(Mutator f);
  Comparator comparator() const { return comparator_; }
  Comparator comparator(Comparator f);
  SexualCrossover crossover(SexualCrossover f) { return sexual_ = f; }
  SexualCrossover sexual() const { return sexual_; }
  AsexualCrossover asexual() const { return asexual_; }

protected:
  float score_ = 0.0f;
  float fitness_ = 0.0f;
  double violation_ = 0.0;
  int evaluated_ = 0;
  int nevals_ = 0;
  GABaseGA *ownerGA_ = nullptr;
  void *userData_ = nullptr;
  Evaluator evaluator_ = nullptr;
  std::unique_ptr<GAEvalData> evalData_;
  Mutator mutator_ = nullptr;
  Initializer initializer_ = nullptr;
  Comparator comparator_ = nullptr;
  SexualCrossover sexual_ = nullptr;
  AsexualCrossover asexual_ = nullptr;
};

#endif
