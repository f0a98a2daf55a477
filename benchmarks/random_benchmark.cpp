// The random source is drawn per gene by every operator: its cost per draw.
#include "core/GARandom.h"

#include <benchmark/benchmark.h>

namespace {

void BM_RandomUnit(benchmark::State &state) {
  randomReset();
  randomSeed(1);
  for (auto _ : state)
    benchmark::DoNotOptimize(randomUnit());
}
BENCHMARK(BM_RandomUnit);

void BM_RandomBit(benchmark::State &state) {
  randomReset();
  randomSeed(1);
  for (auto _ : state)
    benchmark::DoNotOptimize(randomBit());
}
BENCHMARK(BM_RandomBit);

void BM_RandomFloat(benchmark::State &state) {
  randomReset();
  randomSeed(1);
  for (auto _ : state)
    benchmark::DoNotOptimize(randomFloat(-5.0f, 5.0f));
}
BENCHMARK(BM_RandomFloat);

} // namespace
