#include "core/GARandom.h"

#include <cmath>

namespace {

constexpr std::int32_t kMultiplier = 16807;
constexpr std::int32_t kModulus = 2147483647;
constexpr std::int32_t kQuotient = 127773;       // kModulus / kMultiplier
constexpr std::int32_t kRemainder = 2836;        // kModulus % kMultiplier
constexpr std::int32_t kTableDivisor = 67108864; // 1 + (kModulus - 1) / 32
constexpr int kTableSize = 32;
constexpr int kWarmUpSteps = 8;
constexpr double kScale = 1.0 / 2147483647.0;
constexpr double kCap = 0.99999988;

constexpr std::uint32_t kClockSeedMask = 0xAAAAAAABu;
constexpr std::uint32_t kBitTest = 0x20000u;
constexpr std::uint32_t kBitFeedback = 0x13u;

GARandomState gState;
GARandomClock gClock = nullptr;

// x <- 16807 x mod (2^31 - 1) by Schrage's method: no intermediate leaves the
// 32-bit range, whatever the value of x.
inline std::int32_t schrageStep(std::int32_t x) {
  const std::int32_t k = x / kQuotient;
  x = kMultiplier * (x - k * kQuotient) - kRemainder * k;
  if (x < 0)
    x += kModulus;
  return x;
}

// The same step with half the latency, which every draw waits for, over the
// generator's own range 0 .. 2^31 - 1: the product fits 46 bits, and since
// 2^31 is 1 modulo 2^31 - 1, adding its bits above 31 to those below leaves
// a number below twice the modulus with the same remainder. A state from
// outside that range (only an installed one can be) steps as before.
inline std::int32_t generatorStep(std::int32_t x) {
  if (static_cast<std::uint32_t>(x) > static_cast<std::uint32_t>(kModulus))
    return schrageStep(x);
  const std::uint64_t product =
      static_cast<std::uint64_t>(x) * static_cast<std::uint64_t>(kMultiplier);
  std::uint64_t folded = (product & kModulus) + (product >> 31);
  if (folded >= static_cast<std::uint64_t>(kModulus))
    folded -= kModulus;
  return static_cast<std::int32_t>(folded);
}

// One step of the shuffled generator: its next uniform draw.
inline double nextUnit(GARandomState &state) {
  state.generator = generatorStep(state.generator);
  const std::uint32_t slot =
      (static_cast<std::uint32_t>(state.lastOutput) / kTableDivisor) %
      kTableSize;
  state.lastOutput = state.table[slot];
  state.table[slot] = state.generator;
  const double r = state.lastOutput * kScale;
  return r > kCap ? kRandomUnitCap : r;
}

void initialise(std::uint32_t seed) {
  std::int32_t x = static_cast<std::int32_t>(seed);
  // 2^31 - 1 is 0 modulo the modulus and would pin the generator at 0.
  if (x < 1 || x == kModulus)
    x = 1;
  for (int i = 0; i < kWarmUpSteps; ++i)
    x = generatorStep(x);
  for (int slot = kTableSize - 1; slot >= 0; --slot) {
    x = generatorStep(x);
    gState.table[slot] = x;
  }
  gState.generator = x;
  gState.lastOutput = gState.table[0];
  gState.storedSeed = seed;
  gState.bitState = seed;
}

std::uint32_t readClockSeed() {
  for (;;) {
    const std::time_t now = gClock != nullptr ? gClock() : std::time(nullptr);
    const std::uint32_t seed = static_cast<std::uint32_t>(now) & kClockSeedMask;
    if (seed != 0)
      return seed;
  }
}

} // namespace

void randomSeed(std::uint32_t seed) {
  if (seed == 0) {
    if (gState.storedSeed != 0)
      return;
    initialise(readClockSeed());
    return;
  }
  if (seed == gState.storedSeed)
    return;
  initialise(seed);
}

double randomUnit() { return nextUnit(gState); }

void randomUnits(double *units, std::size_t count) {
  // On a copy of the state, which the compiler may keep in registers.
  GARandomState state = gState;
  for (std::size_t k = 0; k < count; ++k)
    units[k] = nextUnit(state);
  gState = state;
}

int randomBit() {
  if (gState.bitState & kBitTest) {
    gState.bitState = ((gState.bitState ^ kBitFeedback) << 1) | 1u;
    return 1;
  }
  gState.bitState <<= 1;
  return 0;
}

double randomGaussian() {
  if (gState.normalCached) {
    gState.normalCached = 0;
    return gState.normalCache;
  }
  // Unseeded, every uniform draw is 0 and no pair would ever be accepted.
  if (gState.generator == 0)
    return 0.0;
  double v1 = 0.0;
  double v2 = 0.0;
  double s = 0.0;
  do {
    v1 = 2.0 * randomUnit() - 1.0;
    v2 = 2.0 * randomUnit() - 1.0;
    s = v1 * v1 + v2 * v2;
  } while (s >= 1.0 || s == 0.0);
  const double f = std::sqrt(-2.0 * std::log(s) / s);
  gState.normalCache = v1 * f;
  gState.normalCached = 1;
  return v2 * f;
}

int randomInt(int low, int high) {
  // Widened so that the full int range does not overflow before the float
  // conversion.
  const float n = static_cast<float>(static_cast<long long>(high) - low + 1);
  const long long offset = static_cast<long long>(randomUnit() * n);
  return static_cast<int>(low + offset);
}

float randomFloat(float low, float high) {
  return floatBetween(low, high, randomUnit());
}

const GARandomState &randomState() { return gState; }

void randomSetState(const GARandomState &state) { gState = state; }

void randomReset() { gState = GARandomState{}; }

void randomSetClock(GARandomClock clock) { gClock = clock; }
