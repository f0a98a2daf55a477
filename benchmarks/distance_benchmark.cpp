// The genome distance, which the struggle GA computes once per member for
// every child (often twice per mating): one call with four design-dependent
// values read through the substitute host, and one distance scaling of a
// population of 50, as at the start of every struggle.
#include "CalcDistance.h"
#include "MLEvalData.h"
#include "MLIO.h"
#include "MLInterface.h"
#include "MexHost.h"
#include "genome/GAGenome.h"
#include "population/DistanceScaling.h"
#include "population/GAPopulation.h"

#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

namespace {

constexpr int kDsize = 4;

// The distance looks at evaluation data only; this genome just clones.
class PlainGenome : public GAGenome {
public:
  PlainGenome() : GAGenome(nullptr, nullptr, CalcDistance) {}
  PlainGenome(const PlainGenome &) = default;
  GAGenome *clone(int) const override { return new PlainGenome(*this); }
};

// A UserData as a run binds it, with the trace level at 0 as in a
// production run, and genomes whose evaluation data hold four
// design-dependent values followed by six side results.
class Fixture {
public:
  Fixture() {
    MLIO::PrintTrace(0);
    userData.reset(mexhost::makeStruct({
        {"inXsize", mexhost::makeScalar(3)},
        {"inXopt", mexhost::makeRow({0.9, 0.9, 1.0})},
        {"inXval", mexhost::makeRow({0, 0, 0})},
        {"inDsize", mexhost::makeScalar(kDsize)},
        {"inDwei", mexhost::makeRow({1.0, 0.5, 2.0, 0.25})},
    }));
    reader.setArg(userData.get());
    mexhost::clearPrinted();
  }

  std::unique_ptr<PlainGenome> genome(double shift) {
    auto g = std::make_unique<PlainGenome>();
    g->userData(&reader);
    MLEvalData data;
    for (int i = 0; i < kDsize; ++i)
      data.SetGenomeValue(i, shift + i);
    data.SetGenomeValue(kDsize, 6);
    for (int k = 0; k < 6; ++k)
      data.SetGenomeValue(kDsize + 1 + k, shift * k);
    g->evalData(data);
    return g;
  }

  mexhost::ArrayHandle userData;
  MLInterface reader;
};

void BM_CalcDistance(benchmark::State &state) {
  Fixture f;
  auto a = f.genome(1.0);
  auto b = f.genome(2.5);
  for (auto _ : state)
    benchmark::DoNotOptimize(CalcDistance(*a, *b));
}
BENCHMARK(BM_CalcDistance);

void BM_DistanceScalingOf50(benchmark::State &state) {
  Fixture f;
  auto proto = f.genome(0.0);
  GAPopulation pop(*proto, 50);
  for (unsigned i = 0; i < pop.size(); ++i)
    static_cast<MLEvalData *>(pop.individual(i).evalData())
        ->SetGenomeValue(0, 0.1 * i);
  auto child = f.genome(3.0);
  DistanceScaling scheme;
  scheme.reference(child.get());
  for (auto _ : state) {
    scheme.evaluate(pop);
    benchmark::DoNotOptimize(pop.individual(0).fitness());
  }
}
BENCHMARK(BM_DistanceScalingOf50);

} // namespace
