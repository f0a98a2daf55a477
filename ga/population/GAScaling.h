// Scaling schemes turn the raw scores of a population's individuals into
// fitness values. The population calls evaluate() from its scale() and caches
// the result behind its scaled flag. The schemes read the raw view and the
// raw statistics of the population and write each individual's fitness.
#ifndef ZORVEX_GA_GASCALING_H
#define ZORVEX_GA_GASCALING_H

#include "genome/GAGenome.h"

#include <vector>

class GAPopulation;

class GAScalingScheme {
public:
  GAScalingScheme() = default;
  virtual ~GAScalingScheme() = default;

  virtual const char *className() const { return "GAScalingScheme"; }
  virtual int classID() const { return 15; }
  // A new scheme owned by the caller.
  virtual GAScalingScheme *clone() const = 0;
  virtual void copy(const GAScalingScheme &) {}
  // Writes a fitness value into every individual of the population.
  virtual void evaluate(GAPopulation &p) = 0;
  // True when fitness ranks the designs as their scores do, so that the
  // scaled view ranks them feasibility first like the raw view; false for a
  // scheme whose fitness measures something else, such as a distance.
  virtual bool ranksDesigns() const { return true; }

protected:
  GAScalingScheme(const GAScalingScheme &) = default;
  GAScalingScheme &operator=(const GAScalingScheme &) = default;
};

// fitness = a s + b, at least 0: keeps the average and maps the maximum to
// multiplier times the average, or the minimum to 0 where that mapping
// would make fitness values negative. Needs scores of 0 or more.
class GALinearScaling : public GAScalingScheme {
public:
  explicit GALinearScaling(float multiplier = kDefaultMultiplier);

  const char *className() const override { return "GALinearScaling"; }
  int classID() const override { return 17; }
  GAScalingScheme *clone() const override;
  void copy(const GAScalingScheme &orig) override;
  void evaluate(GAPopulation &p) override;

  float multiplier() const { return c_; }
  // Accepts values above 1.0; returns the multiplier in force.
  float multiplier(float c);

  static constexpr float kDefaultMultiplier = 1.2f;

private:
  float c_ = kDefaultMultiplier;
};

// fitness = score.
class GAPlainScaling : public GAScalingScheme {
public:
  GAScalingScheme *clone() const override { return new GAPlainScaling; }
  void evaluate(GAPopulation &p) override;
};

// fitness = s - (average - multiplier x deviation), at least 0.
class GASigmaCutScaling : public GAScalingScheme {
public:
  explicit GASigmaCutScaling(float multiplier = kDefaultMultiplier);

  GAScalingScheme *clone() const override;
  void copy(const GAScalingScheme &orig) override;
  void evaluate(GAPopulation &p) override;

  float multiplier() const { return c_; }
  // Accepts 0 and above; returns the multiplier in force.
  float multiplier(float c);

  static constexpr float kDefaultMultiplier = 2.0f;

private:
  float c_ = kDefaultMultiplier;
};

// fitness = s to the power exponent. Needs scores of 0 or more.
class GAPowerScaling : public GAScalingScheme {
public:
  explicit GAPowerScaling(float exponent = kDefaultExponent) : k_(exponent) {}

  GAScalingScheme *clone() const override { return new GAPowerScaling(k_); }
  void copy(const GAScalingScheme &orig) override;
  void evaluate(GAPopulation &p) override;

  float exponent() const { return k_; }
  float exponent(float k) { return k_ = k; }

  static constexpr float kDefaultExponent = 1.0005f;

private:
  float k_;
};

// Fitness sharing: each score is divided (maximising) or multiplied
// (minimising) by the niche count of the individual, the sum over all
// individuals within the cutoff distance of 1 - (d / cutoff)^alpha.
class GANicheSharing : public GAScalingScheme {
public:
  using DistanceFunction = GAGenome::Comparator;

  explicit GANicheSharing(float cutoff = kDefaultCutoff,
                          float alpha = kDefaultAlpha, int direction = 0,
                          DistanceFunction f = nullptr);

  GAScalingScheme *clone() const override;
  void copy(const GAScalingScheme &orig) override;
  void evaluate(GAPopulation &p) override;

  float sigma() const { return cutoff_; }
  // Accepts cutoffs above 0.0; returns the cutoff in force.
  float sigma(float cutoff);
  float alpha() const { return alpha_; }
  float alpha(float a) { return alpha_ = a; }
  // 1 divides by the niche count, -1 multiplies; 0 (stored for any other
  // value) follows the minimaxi of the GA that owns the population, or the
  // population's order when no GA owns it.
  int direction() const { return direction_; }
  int direction(int d);
  // Null: the genomes' own comparator.
  DistanceFunction distanceFunction() const { return df_; }
  DistanceFunction distanceFunction(DistanceFunction f) { return df_ = f; }

  static constexpr float kDefaultCutoff = 1.0f;
  static constexpr float kDefaultAlpha = 1.0f;

private:
  int effectiveDirection(const GAPopulation &p) const;

  float cutoff_ = kDefaultCutoff;
  float alpha_ = kDefaultAlpha;
  int direction_ = 0;
  DistanceFunction df_ = nullptr;
  // n x n distances of the last evaluation; only ever grows.
  std::vector<float> dist_;
};

#endif
