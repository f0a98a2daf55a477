// The engine's one random source: a multiplicative congruential generator
// (16807, modulus 2^31 - 1) behind a 32-entry shuffle table, a separate
// one-bit shift-register generator and a polar-method normal generator.
// Every random decision of the system is drawn here, so the order of draws is
// part of the behaviour. The state is module-wide, zero at load, and carries
// over from one call of the module to the next.
#ifndef ZORVEX_GA_GARANDOM_H
#define ZORVEX_GA_GARANDOM_H

#include <cstddef>
#include <cstdint>
#include <ctime>

// Installs a seed. 0 asks for a clock seed, taken only when no seed is stored
// yet; a seed equal to the stored one leaves the stream where it is.
void randomSeed(std::uint32_t seed);
// A uniform double in (0, 0.99999988]; 0.0 before any seeding.
double randomUnit();
// The next count draws of randomUnit, in their order, into units: for
// operators that draw for every gene of a large genome.
void randomUnits(double *units, std::size_t count);
// 0 or 1 from the shift-register generator.
int randomBit();
// A standard normal deviate.
double randomGaussian();
// An int uniformly in [low, high].
int randomInt(int low, int high);
// A float in [low, high).
float randomFloat(float low, float high);
// The float that randomFloat(low, high) makes of the draw unit.
inline float floatBetween(float low, float high, double unit) {
  const float width = high - low;
  return static_cast<float>(low + unit * width);
}

// The largest value randomUnit returns: 0.99999988 rounded to single
// precision.
constexpr double kRandomUnitCap = 0.9999998807907104;

// Inspection and control of the module-wide state, for tests and tools.
struct GARandomState {
  std::uint32_t storedSeed;
  std::int32_t generator;
  std::int32_t table[32];
  std::int32_t lastOutput;
  std::uint32_t bitState;
  int normalCached;
  double normalCache;
};
const GARandomState &randomState();
// Installs a state taken earlier from randomState(), e.g. to put the stream
// back after a test or to replay a stretch of draws.
void randomSetState(const GARandomState &state);
// Back to the all-zero state of a freshly loaded module.
void randomReset();
// The calendar clock used for seed 0 (whole seconds since the epoch);
// nullptr restores std::time.
using GARandomClock = std::time_t (*)();
void randomSetClock(GARandomClock clock);

#endif
