// The heart of every run: generations of the struggle GA on mixed genomes.
// Each mating costs one objective call, one distance per member for the
// struggle (as many again when the second parent is chosen by similarity),
// and the engine's own work around them. Three figures per population size:
// the engine with a C++ objective and distance of negligible cost, and the
// module's own objective and distance through the substitute host with a
// trivial "ROFm", the distances measured in batches as a run measures them
// (Host) and one pair at a time (HostPairwise). ns_per_mating is the whole
// mating; engine_ns_per_mating leaves out the objective call, measured on its
// own before the run. Through the host, module_ns_per_mating leaves out only
// what a bare "ROFm" call costs (bare_call_ns: the inputs made, the call, the
// outputs read and everything destroyed, as the Octave baseline does it), so
// that it also counts the objective call's own work around the host call, which
// the Octave figure counts against the module too.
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
#include "population/DistanceScaling.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <filesystem>
#include <iostream>
#include <memory>
#include <sstream>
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

// Logs go to a scratch folder, the trace is off as in a production run, and
// the chatter of initialisation is kept off the benchmark's output.
void runSteps(benchmark::State &state, MixedGenome &prototype,
              bool throughHost = false, bool batched = false) {
  const auto dir = std::filesystem::temp_directory_path() / "zorvex-bench";
  std::filesystem::create_directories(dir);
  std::filesystem::current_path(dir);
  const auto n = static_cast<unsigned>(state.range(0));

  StruggleHGA ga(prototype);
  ga.populationSize(static_cast<int>(n));
  if (batched)
    static_cast<DistanceScaling &>(ga.population().scaling())
        .batch(std::make_unique<CalcDistanceBatch>());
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

void BM_StruggleStepEngine(benchmark::State &state) {
  MLIO::PrintTrace(0);
  MixedGenome prototype(realSets(), intSets(), sumOfSquares);
  prototype.comparator(geneDistance);
  runSteps(state, prototype);
}
BENCHMARK(BM_StruggleStepEngine)->Arg(50)->Arg(200)->Arg(800);

void runHostSteps(benchmark::State &state, bool batched) {
  MLIO::PrintTrace(0);
  Host host;
  MixedGenome prototype(realSets(), intSets(), CalcObjective, &host.reader);
  prototype.evalData(MLEvalData());
  prototype.comparator(CalcDistance);
  runSteps(state, prototype, true, batched);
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
