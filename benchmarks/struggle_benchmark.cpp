// The heart of every run: generations of the struggle GA on mixed genomes.
// Each mating costs one objective call, one distance per member for the
// struggle (as many again when the second parent is chosen by similarity),
// and the engine's own work around them. Figures per population size: the
// engine with a C++ objective and distance of negligible cost, the distances
// measured in batches (Engine: a batch for its distance, as a run installs
// CalcDistanceBatch for CalcDistance) and one pair at a time
// (EnginePairwise), and the module's own objective and distance through the
// substitute host with a trivial "ROFm", the distances measured in batches
// as a run measures them (Host) and one pair at a time (HostPairwise).
// ns_per_mating is the whole mating; engine_ns_per_mating leaves out the
// objective call, measured on its own before the run. Through the host,
// module_ns_per_mating leaves out only what a bare "ROFm" call costs
// (bare_call_ns: the inputs made, the call, the outputs read and everything
// destroyed, as the Octave baseline does it), so that it also counts the
// objective call's own work around the host call, which the Octave figure
// counts against the module too.
#include "CalcDistance.h"
#include "CalcDistanceBatch.h"
#include "CalcObjective.h"
#include "MLEvalData.h"
#include "MLIO.h"
#include "MLInterface.h"
#include "MexHost.h"
#include "MixedGenome.h"
#include "algorithm/StruggleHGA.h"
#include "core/GARandom.h"
#include "genome/GAArray.h"
#include "population/DistanceScaling.h"
#include "population/GADistanceBatch.h"
#include "population/GAPopulation.h"

#include <benchmark/benchmark.h>

#if defined(__SSE2__)
#include <immintrin.h>
#endif

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <iostream>
#include <memory>
#include <sstream>
#include <typeinfo>
#include <vector>

namespace {

constexpr unsigned kReal = 6;
constexpr unsigned kInt = 4;
constexpr int kDsize = 4;

using Clock = std::chrono::steady_clock;

// The median cost of fn over batches of calls: one slow batch (another
// process, a page fault) must not move the figure subtracted from every
// mating.
template <class Fn> double medianNsPerCall(Fn fn) {
  constexpr int kBatches = 9;
  constexpr int kCalls = 500;
  std::vector<double> perCall;
  for (int b = 0; b < kBatches; ++b) {
    const Clock::time_point start = Clock::now();
    for (int i = 0; i < kCalls; ++i)
      fn();
    perCall.push_back(
        std::chrono::duration<double, std::nano>(Clock::now() - start).count() /
        kCalls);
  }
  std::nth_element(perCall.begin(), perCall.begin() + kBatches / 2,
                   perCall.end());
  return perCall[kBatches / 2];
}

// One "ROFm" call as the Octave baseline makes it: fresh inputs, the call,
// the score read, all six arrays destroyed.
double bareObjectiveCall(const std::vector<double> &x) {
  mxArray *inputs[3];
  inputs[0] = mxCreateString("Genome from simul_OF_ !");
  inputs[1] = mxCreateDoubleMatrix(1, x.size(), mxREAL);
  std::copy(x.begin(), x.end(), mxGetPr(inputs[1]));
  inputs[2] = mxCreateDoubleMatrix(1, 1, mxREAL);
  mxGetPr(inputs[2])[0] = static_cast<double>(x.size());
  mxArray *outputs[3] = {nullptr, nullptr, nullptr};
  mexCallMATLAB(3, outputs, 3, inputs, "ROFm");
  double score = 0.0;
  if (outputs[0] && mxGetNumberOfElements(outputs[0]) >= 4)
    score = mxGetPr(outputs[0])[3];
  for (mxArray *a : outputs)
    if (a)
      mxDestroyArray(a);
  for (mxArray *a : inputs)
    mxDestroyArray(a);
  return score;
}

MixedGenome &mixed(GAGenome &g) { return static_cast<MixedGenome &>(g); }
const MixedGenome &mixed(const GAGenome &g) {
  return static_cast<const MixedGenome &>(g);
}

// The optimum lies away from 0: a population converging on 0 would fill
// the distances with denormal squares, which no real objective does.
float sumOfSquares(GAGenome &g) {
  const MixedGenome &m = mixed(g);
  float sum = 0.0f;
  for (const MixedGenome::Part *part : {m.real_genome(), m.int_genome()})
    for (int i = 0; i < part->length(); ++i) {
      const float d = part->gene(i) - 1.5f;
      sum += d * d;
    }
  return sum;
}

// Euclidean distance over the first kDsize genes, like CalcDistance over
// kDsize design-dependent values.
float geneDistance(const GAGenome &a, const GAGenome &b) {
  const MixedGenome::Part &x = *mixed(a).real_genome();
  const MixedGenome::Part &y = *mixed(b).real_genome();
  float sum = 0.0f;
  for (unsigned i = 0; i < kDsize; ++i) {
    const float d = x.gene(i) - y.gene(i);
    sum += d * d;
  }
  return std::sqrt(sum);
}

// What CalcDistanceBatch is to CalcDistance, for geneDistance: the first
// kDsize real genes of every member side by side, one row per gene, copied
// again only when the member's real part tells of a change or another
// genome holds its raw position. A member's kind, comparator and length are
// looked at with its genes; it declines while a member is not measured by
// geneDistance, whose sums, in its order, it computes for every member.
class GeneDistanceBatch : public GADistanceBatch, private GAArrayWatcher {
public:
  GeneDistanceBatch() = default;
  ~GeneDistanceBatch() override {
    for (std::size_t slot = 0; slot < watched_.size(); ++slot)
      forget(slot);
  }

  std::unique_ptr<GADistanceBatch> clone() const override {
    return std::make_unique<GeneDistanceBatch>();
  }

  bool measure(const GAPopulation &pop, const GAGenome &reference,
               float *out) override {
    if (!measurable(reference))
      return false;
    const std::size_t n = pop.size();
    if (n != owners_.size())
      resize(n);
    for (std::size_t slot = 0; foreignCount_ > 0 && slot < n; ++slot)
      if (states_[slot] == State::foreign)
        markStale(slot);
    if (&pop != population_ || pop.rawRevision() != rawRevision_) {
      for (std::size_t slot = 0; slot < n; ++slot)
        if (&pop.individual(static_cast<unsigned>(slot)) != owners_[slot])
          markStale(slot);
      population_ = &pop;
      rawRevision_ = pop.rawRevision();
    }
    for (const std::size_t slot : staleSlots_)
      refresh(slot, pop.individual(static_cast<unsigned>(slot)));
    staleSlots_.clear();
    if (foreignCount_ > 0)
      return false;

    sums(mixed(reference).real_genome()->data(), n, out);
    return true;
  }

private:
  enum class State : unsigned char { stale, genes, foreign };

  // out[i] = geneDistance(member i, y), four members at a time where the
  // processor has SSE2: each lane adds its squares in geneDistance's order,
  // and a packed square root rounds as a single one does.
  void sums(const float *y, std::size_t n, float *out) const {
    std::size_t i = 0;
#if defined(__SSE2__)
    for (; i + 4 <= n; i += 4) {
      __m128 sum = _mm_setzero_ps();
      for (unsigned k = 0; k < kDsize; ++k) {
        const __m128 d = _mm_sub_ps(_mm_loadu_ps(values_.data() + k * n + i),
                                    _mm_set1_ps(y[k]));
        sum = _mm_add_ps(sum, _mm_mul_ps(d, d));
      }
      _mm_storeu_ps(out + i, _mm_sqrt_ps(sum));
    }
#endif
    for (; i < n; ++i) {
      float sum = 0.0f;
      for (unsigned k = 0; k < kDsize; ++k) {
        const float d = values_[k * n + i] - y[k];
        sum += d * d;
      }
      out[i] = std::sqrt(sum);
    }
  }

  static bool measurable(const GAGenome &g) {
    return typeid(g) == typeid(MixedGenome) &&
           mixed(g).real_genome()->length() >= static_cast<int>(kDsize);
  }

  void elementsChanged(int slot) override {
    const auto s = static_cast<std::size_t>(slot);
    watched_[s] = nullptr;
    markStale(s);
  }

  void markStale(std::size_t slot) {
    if (states_[slot] == State::stale)
      return;
    setState(slot, State::stale);
    staleSlots_.push_back(slot);
  }

  void setState(std::size_t slot, State state) {
    foreignCount_ -= states_[slot] == State::foreign ? 1 : 0;
    foreignCount_ += state == State::foreign ? 1 : 0;
    states_[slot] = state;
  }

  // The rows are as long as the population: every member is copied again.
  void resize(std::size_t members) {
    for (std::size_t slot = 0; slot < owners_.size(); ++slot)
      forget(slot);
    owners_.assign(members, nullptr);
    watched_.assign(members, nullptr);
    states_.assign(members, State::stale);
    foreignCount_ = 0;
    staleSlots_.clear();
    staleSlots_.reserve(members);
    for (std::size_t slot = 0; slot < members; ++slot)
      staleSlots_.push_back(slot);
    values_.assign(kDsize * members, 0.0f);
  }

  void refresh(std::size_t slot, const GAGenome &member) {
    owners_[slot] = &member;
    forget(slot);
    if (!measurable(member) || member.comparator() != geneDistance) {
      setState(slot, State::foreign);
      return;
    }
    const MixedGenome::Part &part = *mixed(member).real_genome();
    part.watch(this, static_cast<int>(slot));
    watched_[slot] = &part;
    const std::size_t n = owners_.size();
    for (unsigned k = 0; k < kDsize; ++k)
      values_[k * n + slot] = part.gene(k);
    setState(slot, State::genes);
  }

  void forget(std::size_t slot) {
    if (const MixedGenome::Part *part = watched_[slot])
      part->unwatch(this);
    watched_[slot] = nullptr;
  }

  // The raw view as last seen.
  const GAPopulation *population_ = nullptr;
  std::uint64_t rawRevision_ = 0;
  // Per member, by raw position.
  std::vector<const GAGenome *> owners_;
  std::vector<const MixedGenome::Part *> watched_;
  std::vector<State> states_;
  std::vector<std::size_t> staleSlots_;
  std::size_t foreignCount_ = 0;
  // Gene k of the member at raw position i at k * size + i.
  std::vector<float> values_;
};

GAAlleleSetArray<float> realSets() {
  GAAlleleSetArray<float> sets;
  for (unsigned i = 0; i < kReal; ++i)
    sets.add(-5.0f, 5.0f, GAAllele::INCLUSIVE, GAAllele::INCLUSIVE, 1.0f);
  return sets;
}

GAAlleleSetArray<float> intSets() {
  GAAlleleSetArray<float> sets;
  for (unsigned i = 0; i < kInt; ++i)
    sets.add(0.0f, 9.0f, 1.0f, GAAllele::INCLUSIVE, GAAllele::INCLUSIVE, 1.0f);
  return sets;
}

// A UserData of kReal + kInt searched variables whose first kDsize design
// values are also the design-dependent values, and a "ROFm" that answers
// with them at once.
class Host {
public:
  Host() {
    std::vector<double> opt(kReal, 0.9);
    opt.insert(opt.end(), kInt, 1.0);
    userData.reset(mexhost::makeStruct({
        {"inXsize", mexhost::makeScalar(kReal + kInt)},
        {"inXopt", mexhost::makeRow(opt)},
        {"inXval", mexhost::makeRow(std::vector<double>(kReal + kInt))},
        {"inDsize", mexhost::makeScalar(kDsize)},
        {"inDwei", mexhost::makeRow(std::vector<double>(kDsize, 1.0))},
    }));
    reader.setArg(userData.get());
    mexhost::registerFunction("ROFm", [](int, mxArray *plhs[], int,
                                         mxArray *prhs[]) {
      const double *x = mxGetPr(prhs[1]);
      plhs[0] = mexhost::makeRow({0, 0, 0, (x[0] - 1.5) * (x[0] - 1.5), 0, 0});
      plhs[1] = mexhost::makeRow({x[0], x[1], x[2], x[3]});
      plhs[2] = mexhost::makeScalar(kDsize);
    });
  }
  ~Host() { mexhost::unregisterFunction("ROFm"); }

  mexhost::ArrayHandle userData;
  MLInterface reader;
};

// A batch must give the comparator's bits, also after a run's copies into
// the members: measured from a few members and the child, against each
// member's own comparator call.
bool batchAgreesWithComparator(GADistanceBatch &batch, const StruggleHGA &ga) {
  const GAPopulation &pop = ga.population();
  const unsigned n = pop.size();
  std::vector<float> batched(n);
  std::vector<const GAGenome *> references = {&ga.child()};
  for (unsigned i = 0; i < n && i < 3; ++i)
    references.push_back(&pop.individual(i));
  for (const GAGenome *reference : references) {
    if (!batch.measure(pop, *reference, batched.data()))
      return false;
    for (unsigned i = 0; i < n; ++i) {
      const float pairwise = pop.individual(i).compare(*reference);
      if (std::memcmp(&pairwise, &batched[i], sizeof(float)) != 0)
        return false;
    }
  }
  return true;
}

// Logs go to a scratch folder, the trace is off as in a production run, and
// the chatter of initialisation is kept off the benchmark's output.
void runSteps(benchmark::State &state, MixedGenome &prototype, bool throughHost,
              std::unique_ptr<GADistanceBatch> batch) {
  const auto dir = std::filesystem::temp_directory_path() / "zorvex-bench";
  std::filesystem::create_directories(dir);
  std::filesystem::current_path(dir);
  const auto n = static_cast<unsigned>(state.range(0));

  StruggleHGA ga(prototype);
  ga.populationSize(static_cast<int>(n));
  GADistanceBatch *installed = batch.get();
  if (batch)
    static_cast<DistanceScaling &>(ga.population().scaling())
        .batch(std::move(batch));
  ga.minimize();
  randomReset();
  std::ostringstream quiet;
  std::streambuf *cerr = std::cerr.rdbuf(quiet.rdbuf());
  ga.initialize(7);
  std::cerr.rdbuf(cerr);
  mexhost::clearPrinted();

  std::unique_ptr<GAGenome> probe(ga.population().individual(0).clone(0));
  const double objectiveNs = medianNsPerCall(
      [&probe] { benchmark::DoNotOptimize(probe->evaluate(1)); });
  double bareCallNs = 0.0;
  if (throughHost) {
    const std::vector<double> design(kReal + kInt, 0.5);
    bareCallNs = medianNsPerCall(
        [&design] { benchmark::DoNotOptimize(bareObjectiveCall(design)); });
  }

  double ns = 0.0;
  for (auto _ : state) {
    // Generations of runs of the default length, not of one endless run
    // whose population has long collapsed.
    if (ga.generation() >= GABaseGA::kDefaultGenerations) {
      state.PauseTiming();
      std::cerr.rdbuf(quiet.rdbuf());
      ga.initialize(0);
      std::cerr.rdbuf(cerr);
      quiet.str("");
      state.ResumeTiming();
    }
    const Clock::time_point start = Clock::now();
    ga.step();
    ns +=
        std::chrono::duration<double, std::nano>(Clock::now() - start).count();
    mexhost::clearPrinted();
  }
  if (installed && !batchAgreesWithComparator(*installed, ga))
    state.SkipWithError("the batch's distances differ from the comparator's");
  const double matings = static_cast<double>(state.iterations()) * n;
  state.counters["evaluations_per_s"] =
      benchmark::Counter(matings, benchmark::Counter::kIsRate);
  state.counters["ns_per_mating"] = ns / matings;
  state.counters["engine_ns_per_mating"] = ns / matings - objectiveNs;
  state.counters["objective_ns"] = objectiveNs;
  if (throughHost) {
    state.counters["module_ns_per_mating"] = ns / matings - bareCallNs;
    state.counters["bare_call_ns"] = bareCallNs;
  }
}

void runEngineSteps(benchmark::State &state, bool batched) {
  MLIO::PrintTrace(0);
  MixedGenome prototype(realSets(), intSets(), sumOfSquares);
  prototype.comparator(geneDistance);
  runSteps(state, prototype, false,
           batched ? std::make_unique<GeneDistanceBatch>() : nullptr);
}

// The distances in batches, as the module measures them.
void BM_StruggleStepEngine(benchmark::State &state) {
  runEngineSteps(state, true);
}
BENCHMARK(BM_StruggleStepEngine)->Arg(50)->Arg(200)->Arg(800);

// Every distance measured by its own geneDistance call.
void BM_StruggleStepEnginePairwise(benchmark::State &state) {
  runEngineSteps(state, false);
}
BENCHMARK(BM_StruggleStepEnginePairwise)->Arg(50)->Arg(200)->Arg(800);

void runHostSteps(benchmark::State &state, bool batched) {
  MLIO::PrintTrace(0);
  Host host;
  MixedGenome prototype(realSets(), intSets(), CalcObjective, &host.reader);
  prototype.evalData(MLEvalData());
  prototype.comparator(CalcDistance);
  runSteps(state, prototype, true,
           batched ? std::make_unique<CalcDistanceBatch>() : nullptr);
}

// The module's own set-up: distances in batches.
void BM_StruggleStepHost(benchmark::State &state) { runHostSteps(state, true); }
BENCHMARK(BM_StruggleStepHost)->Arg(50)->Arg(200)->Arg(800);

// The same with every distance measured by its own CalcDistance call
// (ControlData.BatchDistances false).
void BM_StruggleStepHostPairwise(benchmark::State &state) {
  runHostSteps(state, false);
}
BENCHMARK(BM_StruggleStepHostPairwise)->Arg(50)->Arg(200)->Arg(800);

} // namespace
