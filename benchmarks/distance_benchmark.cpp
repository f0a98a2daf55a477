// The genome distance, which the struggle GA computes once per member for
// every child (often twice per mating): one call with four design-dependent
// values read through the substitute host, and one distance scaling of a
// population of 50, as at the start of every struggle. For large designs,
// one pass of the distance batch over a population against a plain read of
// the same number of doubles: both report their bytes per second, the
// batch's measured as the bytes of the members' values it streams through.
#include "CalcDistance.h"
#include "CalcDistanceBatch.h"
#include "MLEvalData.h"
#include "MLIO.h"
#include "MLInterface.h"
#include "MexHost.h"
#include "genome/GAGenome.h"
#include "population/DistanceScaling.h"
#include "population/GAPopulation.h"

#include <benchmark/benchmark.h>

#include <memory>
#include <numeric>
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

// members x values design-dependent values, all compared.
class LargeFixture {
public:
  LargeFixture(int values, int members) : values_(values) {
    MLIO::PrintTrace(0);
    userData.reset(mexhost::makeStruct({
        {"inDsize", mexhost::makeScalar(values)},
        {"inDwei", mexhost::makeRow(std::vector<double>(values, 1.0))},
    }));
    reader.setArg(userData.get());
    auto probe = genome(0.0);
    CalcDistance(*probe, *probe);
    auto proto = genome(0.0);
    pop =
        std::make_unique<GAPopulation>(*proto, static_cast<unsigned>(members));
    for (int m = 0; m < members; ++m)
      pop->individual(static_cast<unsigned>(m)).evalData(valuesOf(0.01 * m));
    mexhost::clearPrinted();
  }

  MLEvalData valuesOf(double shift) const {
    MLEvalData data;
    for (int i = 0; i < values_; ++i)
      data.SetGenomeValue(i, shift + 1e-3 * i);
    data.SetGenomeValue(values_, 6);
    for (int k = 0; k < 6; ++k)
      data.SetGenomeValue(values_ + 1 + k, 0.0);
    return data;
  }

  std::unique_ptr<PlainGenome> genome(double shift) {
    auto g = std::make_unique<PlainGenome>();
    g->userData(&reader);
    g->evalData(valuesOf(shift));
    return g;
  }

  mexhost::ArrayHandle userData;
  MLInterface reader;
  std::unique_ptr<GAPopulation> pop;

private:
  int values_;
};

void BM_DistancePassOfLargeDesigns(benchmark::State &state) {
  const auto values = static_cast<int>(state.range(0));
  const auto members = static_cast<int>(state.range(1));
  LargeFixture f(values, members);
  auto child = f.genome(0.5);
  CalcDistanceBatch batch;
  std::vector<float> out(static_cast<std::size_t>(members));
  if (!batch.measure(*f.pop, *child, out.data()))
    state.SkipWithError("the batch declined");
  for (auto _ : state) {
    batch.measure(*f.pop, *child, out.data());
    benchmark::DoNotOptimize(out.data());
  }
  state.SetBytesProcessed(state.iterations() * values * members *
                          static_cast<std::int64_t>(sizeof(double)));
}
BENCHMARK(BM_DistancePassOfLargeDesigns)
    ->Args({100, 200})
    ->Args({1000, 200})
    ->Args({10000, 30});

// The floor of a pass: the same number of doubles, read once and summed.
void BM_PlainReadOfLargeDesigns(benchmark::State &state) {
  const auto count = static_cast<std::size_t>(state.range(0) * state.range(1));
  std::vector<double> data(count, 1.0);
  for (auto _ : state) {
    // Four sums side by side, so that the read and not the additions
    // sets the pace.
    double sums[4] = {0.0, 0.0, 0.0, 0.0};
    std::size_t i = 0;
    for (; i + 4 <= count; i += 4)
      for (int k = 0; k < 4; ++k)
        sums[k] += data[i + static_cast<std::size_t>(k)];
    for (; i < count; ++i)
      sums[0] += data[i];
    benchmark::DoNotOptimize(sums[0] + sums[1] + sums[2] + sums[3]);
  }
  state.SetBytesProcessed(state.iterations() *
                          static_cast<std::int64_t>(count * sizeof(double)));
}
BENCHMARK(BM_PlainReadOfLargeDesigns)
    ->Args({100, 200})
    ->Args({1000, 200})
    ->Args({10000, 30});

} // namespace
