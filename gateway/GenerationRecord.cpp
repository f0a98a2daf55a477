#include "GenerationRecord.h"

#include <algorithm>
#include <cmath>

FinalPopulation::FinalPopulation(std::size_t members, std::size_t variables)
    : members_(members), variables_(variables),
      designs_(mxCreateDoubleMatrix(members, variables, mxREAL)) {}

mxArray *FinalPopulation::releaseDesigns() {
  if (!designs_)
    return mxCreateDoubleMatrix(members_, variables_, mxREAL);
  return designs_.release();
}

void GenerationRecord::start(const StopSettings &stop) {
  stop_ = stop;
  started_ = std::chrono::steady_clock::now();
  exitflag_ = kGoingOn;
  for (auto *column : {&generation_, &best_, &mean_, &violation_})
    column->clear();
  population_ = FinalPopulation();
}

void GenerationRecord::expect(int generationCount) {
  generationCount_ = generationCount;
  for (auto *column : {&generation_, &best_, &mean_, &violation_}) {
    // Room for the generations of most runs; a longer one grows the
    // columns now and then, and a count in the millions costs no memory
    // up front.
    column->reserve(
        static_cast<std::size_t>(std::clamp(generationCount, 0, 1024)) + 2);
  }
}

bool GenerationRecord::add(int generation, double best, double mean,
                           double violation) {
  if (!generation_.empty() && generation_.back() == generation)
    return false;
  generation_.push_back(generation);
  best_.push_back(best);
  mean_.push_back(mean);
  violation_.push_back(violation);
  if (generation >= generationCount_)
    return false;
  const int rule = ruleThatHolds();
  if (rule == kGoingOn)
    return false;
  exitflag_ = rule;
  return true;
}

int GenerationRecord::ruleThatHolds() const {
  const std::size_t k = best_.size();
  if (violation_.back() == 0.0 && best_.back() <= stop_.fitnessLimit)
    return kFitnessLimit;
  if (static_cast<double>(k) > stop_.maxStallGenerations &&
      stalled(k - static_cast<std::size_t>(stop_.maxStallGenerations), k))
    return kStalled;
  if (stop_.maxTime < HUGE_VAL) {
    const std::chrono::duration<double> elapsed =
        std::chrono::steady_clock::now() - started_;
    if (elapsed.count() > stop_.maxTime)
      return kTimeLimit;
  }
  return kGoingOn;
}

// Whether the best of generation now (counted from 1) is little better than
// that of then. While the best design is infeasible its violation is
// measured instead; one that became feasible within the window has not
// stalled. A NaN violation counts as the largest.
bool GenerationRecord::stalled(std::size_t then, std::size_t now) const {
  const double before = violation_[then - 1];
  const double after = violation_[now - 1];
  double change = 0.0;
  double scale = 0.0;
  if (before == 0.0) {
    change = best_[then - 1] - best_[now - 1];
    scale = best_[now - 1];
  } else if (after == 0.0) {
    return false;
  } else if (std::isnan(after)) {
    scale = HUGE_VAL;
  } else if (before == after) {
    scale = after;
  } else if (std::isnan(before)) {
    change = HUGE_VAL;
    scale = after;
  } else {
    change = before - after;
    scale = after;
  }
  // max(1, NaN) is 1, as the front end's own rule has it.
  const double magnitude = std::fabs(scale) > 1.0 ? std::fabs(scale) : 1.0;
  return change / static_cast<double>(now - then) <=
         stop_.functionTolerance * magnitude;
}

namespace {

mxArray *columnOf(const std::vector<double> &values) {
  mxArray *column = mxCreateDoubleMatrix(values.size(), 1, mxREAL);
  std::copy(values.begin(), values.end(), mxGetPr(column));
  return column;
}

} // namespace

mxArray *GenerationRecord::toStruct() {
  const char *names[] = {"generation", "best",       "mean",   "violation",
                         "exitflag",   "population", "scores", "violations"};
  mxArray *record = mxCreateStructMatrix(1, 1, 8, names);
  mxSetField(record, 0, "generation", columnOf(generation_));
  mxSetField(record, 0, "best", columnOf(best_));
  mxSetField(record, 0, "mean", columnOf(mean_));
  mxSetField(record, 0, "violation", columnOf(violation_));
  mxArray *flag = mxCreateDoubleMatrix(1, 1, mxREAL);
  mxGetPr(flag)[0] = exitflag_;
  mxSetField(record, 0, "exitflag", flag);
  mxSetField(record, 0, "population", population_.releaseDesigns());
  mxSetField(record, 0, "scores", columnOf(population_.scores));
  mxSetField(record, 0, "violations", columnOf(population_.violations));
  return record;
}
