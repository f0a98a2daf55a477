// The engine's own work per mating and per evaluation, which must stay well
// below the cost of one call into the host (about 7 us in Octave): a blend
// crossover with its log, a mutation, and an objective call through the
// substitute host with a trivial "ROFm".
#include "CalcObjective.h"
#include "MLEvalData.h"
#include "MLIO.h"
#include "MLInterface.h"
#include "MexHost.h"
#include "MixedGenome.h"
#include "core/GARandom.h"
#include "genome/GAAlleleSetArray.h"

#include <benchmark/benchmark.h>

#include <filesystem>
#include <memory>
#include <vector>

namespace {

constexpr unsigned kReal = 6;
constexpr unsigned kInt = 4;

// A prototype with kReal real and kInt integer variables, logs written in a
// scratch folder, and the trace level at 0 as in a production run.
class Fixture {
public:
  Fixture() {
    const auto dir = std::filesystem::temp_directory_path() / "zorvex-bench";
    std::filesystem::create_directories(dir);
    std::filesystem::current_path(dir);
    MLIO::PrintTrace(0);
    GAAlleleSetArray<float> real;
    for (unsigned i = 0; i < kReal; ++i)
      real.add(-5.0f, 5.0f, 1, 1, 1.0f);
    GAAlleleSetArray<float> integer;
    for (unsigned i = 0; i < kInt; ++i)
      integer.add(0.0f, 9.0f, 1.0f, 1, 1, 1.0f);
    randomReset();
    randomSeed(7);
    prototype =
        std::make_unique<MixedGenome>(real, integer, CalcObjective, &reader);
    prototype->evalData(MLEvalData());
    mom.reset(static_cast<MixedGenome *>(prototype->clone()));
    dad.reset(static_cast<MixedGenome *>(prototype->clone()));
    child.reset(static_cast<MixedGenome *>(prototype->clone()));
    mom->initialize();
    dad->initialize();
    mexhost::clearPrinted();
  }

  MLInterface reader;
  std::unique_ptr<MixedGenome> prototype, mom, dad, child;
};

void BM_MixedCrossoverOneChild(benchmark::State &state) {
  Fixture f;
  for (auto _ : state)
    benchmark::DoNotOptimize(
        MixedCrossover(*f.mom, *f.dad, f.child.get(), nullptr));
}
BENCHMARK(BM_MixedCrossoverOneChild);

void BM_MixedMutation(benchmark::State &state) {
  Fixture f;
  for (auto _ : state)
    benchmark::DoNotOptimize(f.child->mutate(0.1f));
}
BENCHMARK(BM_MixedMutation);

void BM_CalcObjectiveTrivialROFm(benchmark::State &state) {
  Fixture f;
  std::vector<double> opt(kReal, 0.9);
  opt.insert(opt.end(), kInt, 1.0);
  mexhost::ArrayHandle userData(mexhost::makeStruct({
      {"inXsize", mexhost::makeScalar(kReal + kInt)},
      {"inXopt", mexhost::makeRow(opt)},
      {"inXval", mexhost::makeRow(std::vector<double>(kReal + kInt))},
  }));
  f.reader.setArg(userData.get());
  mexhost::registerFunction(
      "ROFm", [](int, mxArray *plhs[], int, mxArray *prhs[]) {
        plhs[0] = mexhost::makeRow({0, 0, 0, mxGetPr(prhs[1])[0], 0, 0});
        plhs[1] = mexhost::makeRow({1, 2});
        plhs[2] = mexhost::makeScalar(2);
      });
  mexhost::clearPrinted();
  for (auto _ : state)
    benchmark::DoNotOptimize(CalcObjective(*f.child));
  mexhost::unregisterFunction("ROFm");
}
BENCHMARK(BM_CalcObjectiveTrivialROFm);

} // namespace
