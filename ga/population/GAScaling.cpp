/*
 * Turns the raw scores of a population into fitness under five schemes: linear, plain copy, sigma
 * cut, power law and niche sharing. Each evaluate walks the raw view in its current order and sets
 * one fitness per individual. Linear and sigma cut read the population's max, min, average and
 * deviation, which are computed on demand. Linear and power law report an error and set every
 * fitness to 0 on a negative score. Each parameter setter reports an out-of-range value and keeps
 * the previous one.
 */
#include "population/GAScaling.h"

#include "algorithm/GABaseGA.h"
#include "core/GAError.h"
#include "population/GAPopulation.h"

#include <cmath>

namespace {

// Also resets fitness already written earlier in the same pass, so a failed scaling never leaves a
// mix of scaled and unscaled values.
void zeroAllFitness(GAPopulation &p) {
  for (unsigned i = 0; i < p.size(); ++i)
    p.individual(i).fitness(0.0f);
}

struct Line {
  double a;
  double b;
};

// Keeps the average and stretches the maximum to c times the average, unless
// that would push the minimum below 0: then it maps the minimum to 0.
Line linearCoefficients(double min, double max, double ave, double c) {
  // All scores equal, so the identity line is used.
  if (ave == max)
    return {1.0, 0.0};
  // For min 2, max 10, ave 5 and c 1.5 the bound is (7.5 - 10) / 0.5 = -5, which min exceeds, so a
  // = 0.5 and b = 2.5: ave stays at 5 and max maps to 7.5.
  if (min > (c * ave - max) / (c - 1.0))
    return {ave * (c - 1.0) / (max - ave), ave * (max - c * ave) / (max - ave)};
  // With min 0, max 10, ave 5 and c 3 the bound is 2.5, so this branch gives a = 1 and b = 0,
  // mapping min to 0.
  return {ave / (ave - min), -ave * min / (ave - min)};
}

float atLeastZero(double f) { return f < 0.0 ? 0.0f : static_cast<float>(f); }

} // namespace

GALinearScaling::GALinearScaling(float multiplier) {
  GALinearScaling::multiplier(multiplier);
}

GAScalingScheme *GALinearScaling::clone() const {
  auto *c = new GALinearScaling;
  c->c_ = c_;
  return c;
}

// Only an orig with the same classID is copied; any other orig leaves this scheme unchanged.
void GALinearScaling::copy(const GAScalingScheme &orig) {
  if (&orig == this || orig.classID() != classID())
    return;
  if (const auto *linear = dynamic_cast<const GALinearScaling *>(&orig))
    c_ = linear->c_;
}

// Values of 1 or less are refused because the coefficients divide by c - 1.
float GALinearScaling::multiplier(float c) {
  if (c > 1.0f)
    return c_ = c;
  GAReportError(__FILE__, __LINE__, className(), "multiplier",
                errLinearMultiplier);
  return c_;
}

void GALinearScaling::evaluate(GAPopulation &p) {
  // Reading the statistics first brings them up to date before any fitness is written.
  const double max = p.max();
  const double min = p.min();
  const double ave = p.ave();
  const Line line = linearCoefficients(min, max, ave, c_);
  for (unsigned i = 0; i < p.size(); ++i) {
    GAGenome &g = p.individual(i);
    const float s = g.score();
    if (s < 0.0f) {
      GAReportError(__FILE__, __LINE__, className(), "evaluate",
                    errNegativeLinear);
      zeroAllFitness(p);
      return;
    }
    // Rounding can push the minimum slightly below 0, so the result is clamped.
    g.fitness(atLeastZero(line.a * s + line.b));
  }
}

void GAPlainScaling::evaluate(GAPopulation &p) {
  for (unsigned i = 0; i < p.size(); ++i) {
    GAGenome &g = p.individual(i);
    g.fitness(g.score());
  }
}

GASigmaCutScaling::GASigmaCutScaling(float multiplier) {
  GASigmaCutScaling::multiplier(multiplier);
}

GAScalingScheme *GASigmaCutScaling::clone() const {
  auto *c = new GASigmaCutScaling;
  c->c_ = c_;
  return c;
}

void GASigmaCutScaling::copy(const GAScalingScheme &orig) {
  if (const auto *sigma = dynamic_cast<const GASigmaCutScaling *>(&orig))
    c_ = sigma->c_;
}

float GASigmaCutScaling::multiplier(float c) {
  if (c >= 0.0f)
    return c_ = c;
  GAReportError(__FILE__, __LINE__, className(), "multiplier",
                errSigmaMultiplier);
  return c_;
}

void GASigmaCutScaling::evaluate(GAPopulation &p) {
  const double ave = p.ave();
  const double spread = static_cast<double>(c_) * p.deviation();
  for (unsigned i = 0; i < p.size(); ++i) {
    GAGenome &g = p.individual(i);
    // With ave 5, deviation 2 and c 2, a score of 3 gives 2, while a score of 0 gives -1, which is
    // clamped to 0.
    g.fitness(atLeastZero(static_cast<double>(g.score()) - ave + spread));
  }
}

void GAPowerScaling::copy(const GAScalingScheme &orig) {
  if (const auto *power = dynamic_cast<const GAPowerScaling *>(&orig))
    k_ = power->k_;
}

void GAPowerScaling::evaluate(GAPopulation &p) {
  for (unsigned i = 0; i < p.size(); ++i) {
    GAGenome &g = p.individual(i);
    const float s = g.score();
    if (s < 0.0f) {
      GAReportError(__FILE__, __LINE__, className(), "evaluate",
                    errNegativePowerLaw);
      zeroAllFitness(p);
      return;
    }
    g.fitness(std::pow(s, k_));
  }
}

GANicheSharing::GANicheSharing(float cutoff, float alpha, int direction,
                               DistanceFunction f)
    : alpha_(alpha), df_(f) {
  sigma(cutoff);
  GANicheSharing::direction(direction);
}

GAScalingScheme *GANicheSharing::clone() const {
  auto *c = new GANicheSharing;
  c->copy(*this);
  return c;
}

void GANicheSharing::copy(const GAScalingScheme &orig) {
  const auto *niche = dynamic_cast<const GANicheSharing *>(&orig);
  if (niche == nullptr || niche == this)
    return;
  cutoff_ = niche->cutoff_;
  alpha_ = niche->alpha_;
  direction_ = niche->direction_;
  df_ = niche->df_;
  dist_ = niche->dist_;
}

float GANicheSharing::sigma(float cutoff) {
  if (cutoff > 0.0f)
    return cutoff_ = cutoff;
  GAReportError(__FILE__, __LINE__, className(), "sigma", errSharingCutoff);
  return cutoff_;
}

int GANicheSharing::direction(int d) {
  return direction_ = (d == 1 || d == -1) ? d : 0;
}

// Without a direction of its own the scheme follows the GA that owns the
// population, and the population's order where no GA owns it.
int GANicheSharing::effectiveDirection(const GAPopulation &p) const {
  if (direction_ != 0)
    return direction_;
  if (const GABaseGA *ga = p.ownerGA())
    return ga->minimaxi() == -1 ? -1 : 1;
  return p.order() == higherIsBetter ? 1 : -1;
}

void GANicheSharing::evaluate(GAPopulation &p) {
  const std::size_t n = p.size();
  // The matrix only grows, and is read with row length n.
  if (dist_.size() < n * n)
    dist_.assign(n * n, 0.0f);
  for (std::size_t i = 0; i < n; ++i) {
    const GAGenome &gi = p.individual(static_cast<unsigned>(i));
    dist_[i * n + i] = 0.0f;
    for (std::size_t j = i + 1; j < n; ++j) {
      const GAGenome &gj = p.individual(static_cast<unsigned>(j));
      const float d = df_ != nullptr ? df_(gi, gj) : gi.compare(gj);
      dist_[i * n + j] = d;
      dist_[j * n + i] = d;
    }
  }
  const int dir = effectiveDirection(p);
  for (std::size_t i = 0; i < n; ++i) {
    double m = 0.0;
    for (std::size_t j = 0; j < n; ++j) {
      const float d = dist_[i * n + j];
      // Pairs at or beyond the cutoff share nothing; a NaN distance also fails this test and is
      // skipped.
      if (!(d < cutoff_))
        continue;
      // The diagonal distance of 0 always adds 1 because the cutoff is positive, so m is at least
      // 1 and the division below is defined.
      const double ratio = static_cast<double>(d) / cutoff_;
      m += 1.0 - (alpha_ == 1.0f ? ratio : std::pow(ratio, alpha_));
    }
    GAGenome &g = p.individual(static_cast<unsigned>(i));
    const double s = g.score();
    // With alpha 1 and two neighbours at half the cutoff, m = 2: a score of 8 gives fitness 4, or
    // 16 when minimising.
    g.fitness(static_cast<float>(dir == -1 ? m * s : s / m));
  }
}
