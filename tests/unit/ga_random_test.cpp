/*
 * Pins the exact behaviour of a global random module: a multiplicative generator (16807 x mod 2^31
 * - 1) whose outputs pass through a 32-slot shuffle table, a separate shift-register bit generator
 * in bitState, a Gaussian draw that caches its second deviate, and integer, float and block
 * helpers that each spend unit draws. All of it lives in one GARandomState that randomState reads
 * and randomSetState installs, so tests force corner cases by editing a copy. Reseeding with the
 * stored seed does nothing, so tests call randomReset before randomSeed to restart a stream. The
 * fixture saves and restores the whole state and the clock hook around each test.
 */
#include "core/GARandom.h"

#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <cstdint>
#include <vector>

namespace {

// Reciprocal of the modulus; every uncapped unit draw in these tests equals the output times this,
// compared exactly.
constexpr double kScale = 1.0 / 2147483647.0;

// Independent 64-bit form of one generator step, to check the table fill.
std::int32_t lehmerStep(std::int32_t x) {
  // The product needs 64 bits: 16807 times an in-range value up to 2147483646 reaches about
  // 3.6e13. From 1 the steps run 16807, 282475249, 1622650073.
  return static_cast<std::int32_t>(static_cast<std::int64_t>(x) * 16807 %
                                   2147483647);
}

// Resets before seeding because randomSeed with the already stored seed leaves the stream where it
// is; the reset makes the returned draws the start of the seed's stream.
std::vector<double> drawUnits(std::uint32_t seed, int count) {
  randomReset();
  randomSeed(seed);
  std::vector<double> draws;
  for (int i = 0; i < count; ++i)
    draws.push_back(randomUnit());
  return draws;
}

// Compares only the shuffle generator (state, last output, all 32 slots) and leaves out the stored
// seed, bit state and Gaussian cache, so two seeds that start the same stream can be matched.
void expectSameGenerator(const GARandomState &a, const GARandomState &b) {
  EXPECT_EQ(a.generator, b.generator);
  EXPECT_EQ(a.lastOutput, b.lastOutput);
  for (int i = 0; i < 32; ++i)
    EXPECT_EQ(a.table[i], b.table[i]) << "slot " << i;
}

// Adds the fields expectSameGenerator skips, so the whole state must match.
void expectSameState(const GARandomState &a, const GARandomState &b) {
  expectSameGenerator(a, b);
  EXPECT_EQ(a.storedSeed, b.storedSeed);
  EXPECT_EQ(a.bitState, b.bitState);
  EXPECT_EQ(a.normalCached, b.normalCached);
  EXPECT_EQ(a.normalCache, b.normalCache);
}

// Returns a copy taken right after seeding, which a test can edit and install with randomSetState.
GARandomState stateAfterSeed(std::uint32_t seed) {
  randomReset();
  randomSeed(seed);
  return randomState();
}

class RandomTest : public ::testing::Test {
protected:
  // The state is global, so the fixture keeps what was there before and starts each test unseeded;
  // TearDown puts it back.
  void SetUp() override {
    saved_ = randomState();
    randomReset();
  }
  void TearDown() override {
    // Drops any injected clock before the saved state is restored.
    randomSetClock(nullptr);
    randomSetState(saved_);
  }

private:
  GARandomState saved_;
};

TEST_F(RandomTest, SeedOneFillsTableFromStepsNineToFortyDescending) {
  EXPECT_EQ(lehmerStep(1), 16807);
  EXPECT_EQ(lehmerStep(16807), 282475249);
  EXPECT_EQ(lehmerStep(282475249), 1622650073);

  // Seed 1: eight steps are discarded, steps 9 to 40 fill slots 31 down to 0, and step 40 also
  // becomes the generator and the last output.
  randomSeed(1);
  const GARandomState &state = randomState();
  EXPECT_EQ(state.table[31], 1458777923);
  EXPECT_EQ(state.table[0], 784558821);
  EXPECT_EQ(state.generator, 784558821);
  EXPECT_EQ(state.lastOutput, 784558821);
  EXPECT_EQ(state.storedSeed, 1u);
  EXPECT_EQ(state.bitState, 1u);
}

TEST_F(RandomTest, TableHoldsWarmUpStepsForSeveralSeeds) {
  // 0x7ffffffe is 2^31 - 2, the largest seed inside the generator's range.
  for (std::uint32_t seed : {1u, 2u, 42u, 16807u, 123456789u, 0x7ffffffeu}) {
    SCOPED_TRACE(seed);
    randomReset();
    randomSeed(seed);
    std::int32_t x = static_cast<std::int32_t>(seed);
    // Replays the eight discarded warm-up steps.
    for (int step = 1; step <= 8; ++step)
      x = lehmerStep(x);
    // Each later step lands one slot lower, so slot 0 holds the last value.
    for (int slot = 31; slot >= 0; --slot) {
      x = lehmerStep(x);
      EXPECT_EQ(randomState().table[slot], x) << "slot " << slot;
    }
    EXPECT_EQ(randomState().generator, x);
    EXPECT_EQ(randomState().lastOutput, x);
  }
}

TEST_F(RandomTest, SeedsOutsidePositiveRangeStartGeneratorAsSeedOne) {
  const GARandomState one = stateAfterSeed(1);
  // 2^31 - 1 is 0 modulo the modulus; it would otherwise freeze the stream.
  for (std::uint32_t seed : {0x80000000u, 0xffffffffu, 0x7fffffffu}) {
    SCOPED_TRACE(seed);
    randomReset();
    randomSeed(seed);
    // Only the generator is compared: storedSeed and bitState keep the raw seed, as the next two
    // checks show.
    expectSameGenerator(randomState(), one);
    EXPECT_EQ(randomState().storedSeed, seed);
    EXPECT_EQ(randomState().bitState, seed);
  }
}

TEST_F(RandomTest, FirstUnitDrawsFromSeedOne) {
  randomSeed(1);
  const GARandomState before = randomState();
  const double first = randomUnit();
  // Slot 784558821 / 2^26 = 11 is read out and refilled with the new state.
  EXPECT_EQ(randomState().lastOutput, before.table[11]);
  EXPECT_EQ(randomState().table[11], lehmerStep(before.generator));
  EXPECT_EQ(first, before.table[11] * kScale);

  // Later draws follow the same rule, each returning the new lastOutput scaled.
  const double second = randomUnit();
  EXPECT_EQ(second, randomState().lastOutput * kScale);
  const double third = randomUnit();
  EXPECT_EQ(third, randomState().lastOutput * kScale);

  EXPECT_NEAR(first, 0.415999, 1e-6);
  EXPECT_NEAR(second, 0.0919649, 1e-7);
  EXPECT_NEAR(third, 0.756410, 1e-6);
  // The exact doubles fix the stream; the tolerance checks above give the readable values.
  EXPECT_EQ(first, 0.41599935685098144);
  EXPECT_EQ(second, 0.091964890757559287);
  EXPECT_EQ(third, 0.75641048595142113);
}

// One draw steps the generator 16807 x mod (2^31 - 1). Over the generator's
// own range that is the 64-bit product's remainder; a state installed from
// outside that range steps as Schrage's method takes it, in 32-bit
// arithmetic.
TEST_F(RandomTest, GeneratorStepsAcrossAndBeyondItsRange) {
  struct Case {
    std::int32_t from;
    std::int32_t to;
  };
  // 127773 and 2836 are the quotient and remainder of 2^31 - 1 by 16807. For -127773, hi = -1 and
  // lo = 0, so 16807 * 0 - 2836 * -1 = 2836. For -1, hi = 0 and lo = -1 give -16807, and a
  // negative result gets 2^31 - 1 added: 2147466840. Zero stays zero.
  const Case cases[] = {
      {0, 0},
      {1, 16807},
      {127773, lehmerStep(127773)},
      {127774, lehmerStep(127774)},
      {2147483646, lehmerStep(2147483646)},
      {2147483647, 0},
      {-1, 2147466840},
      {INT_MIN, 2147466840},
      {-127773, 2836},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.from);
    // Starting from a seeded state gives a filled table; only the generator is overwritten before
    // one draw steps it.
    GARandomState forced = stateAfterSeed(1);
    forced.generator = c.from;
    randomSetState(forced);
    randomUnit();
    EXPECT_EQ(randomState().generator, c.to);
  }
}

// Before any seeding the state is all zero: unit and bit draws give 0, the Gaussian gives 0, and
// randomInt and randomFloat give their lower bound, with no field changed.
TEST_F(RandomTest, DrawsBeforeSeedingAreZeroAndLeaveStateZero) {
  for (int i = 0; i < 5; ++i) {
    EXPECT_EQ(randomUnit(), 0.0);
    EXPECT_EQ(randomBit(), 0);
  }
  EXPECT_EQ(randomGaussian(), 0.0);
  EXPECT_EQ(randomInt(3, 9), 3);
  EXPECT_EQ(randomFloat(2.0f, 5.0f), 2.0f);
  expectSameState(randomState(), GARandomState{});
}

TEST_F(RandomTest, UnitDrawIsCappedBelowOne) {
  // The cap is the float 0.99999988 widened to double, so it stays below 1 when narrowed back to
  // float.
  EXPECT_EQ(kRandomUnitCap, static_cast<double>(0.99999988f));

  // Seed 1 meets the cap on its 1286th draw.
  randomSeed(1);
  // Draws 1 to 1285 fall strictly inside (0, cap).
  for (int i = 1; i < 1286; ++i) {
    const double r = randomUnit();
    ASSERT_GT(r, 0.0);
    ASSERT_LT(r, kRandomUnitCap);
  }
  EXPECT_EQ(randomUnit(), kRandomUnitCap);

  struct Case {
    std::int32_t output;
    double expected;
  };
  // 2147483389 * kScale is still at most the cap and passes through; 2147483390 exceeds it and is
  // clamped, as is the largest output 2147483646.
  const Case cases[] = {
      {2147483389, 2147483389 * kScale}, // just at or below 0.99999988
      {2147483390, kRandomUnitCap},      // first value above it
      {2147483646, kRandomUnitCap},      // largest possible output
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.output);
    // Forces the next draw's output, since the slot is picked from lastOutput before lastOutput is
    // overwritten.
    GARandomState forced = stateAfterSeed(1);
    forced.lastOutput = 0; // selects slot 0
    forced.table[0] = c.output;
    randomSetState(forced);
    const double r = randomUnit();
    EXPECT_EQ(r, c.expected);
    EXPECT_LT(r, 1.0);
  }
}

TEST_F(RandomTest, SameSeedKeepsStreamAndNewSeedRestartsIt) {
  // Reference streams: six draws of seed 5 and three of seed 6, each from a reset state.
  const std::vector<double> five = drawUnits(5, 6);
  const std::vector<double> six = drawUnits(6, 3);

  randomReset();
  randomSeed(5);
  EXPECT_EQ(randomUnit(), five[0]);
  EXPECT_EQ(randomUnit(), five[1]);
  EXPECT_EQ(randomUnit(), five[2]);
  // Reseeding with the stored seed 5 continues the stream at the fourth draw instead of
  // restarting.
  randomSeed(5);
  EXPECT_EQ(randomUnit(), five[3]);
  randomSeed(0); // a stored seed makes 0 a no-op as well
  EXPECT_EQ(randomUnit(), five[4]);

  // A different seed rebuilds the table, and switching back to 5 restarts seed 5 from its first
  // draw and stores 5 again.
  randomSeed(6);
  EXPECT_EQ(randomUnit(), six[0]);
  EXPECT_EQ(randomUnit(), six[1]);
  randomSeed(5);
  EXPECT_EQ(randomUnit(), five[0]);
  EXPECT_EQ(randomState().storedSeed, 5u);
  EXPECT_EQ(randomState().bitState, 5u);
}

// Clock readings handed out in turn by fakeClock, and how many times it was called.
std::vector<std::time_t> gClockValues;
std::size_t gClockCalls = 0;

std::time_t fakeClock() {
  // After the list runs out the last reading repeats, so a case lists only the readings it needs.
  const std::size_t i =
      gClockCalls < gClockValues.size() ? gClockCalls : gClockValues.size() - 1;
  ++gClockCalls;
  return gClockValues[i];
}

// Seed 0 takes the clock reading masked with 0xaaaaaaab (the odd bits and bit 0) as the seed,
// reading the clock again while the mask leaves zero. 0xffffffff gives the mask itself; in the
// last case 4, 0x54 and 0x100000004 all mask to zero and 0x2a (bits 1, 3, 5) survives, so there
// are four reads.
TEST_F(RandomTest, SeedZeroReadsClockOnceAndRereadsMaskedZero) {
  struct Case {
    std::vector<std::time_t> clock;
    std::uint32_t seed;
    std::size_t calls;
  };
  const Case cases[] = {
      {{0x12345678}, 0x12345678u & 0xaaaaaaabu, 1},
      {{0xffffffff}, 0xaaaaaaabu, 1},
      {{1}, 1u, 1},
      // Only even bits above bit 0: masked to zero, so the clock is read again.
      {{4, 0x54, 0x100000004, 0x2a}, 0x2au, 4},
  };
  randomSetClock(fakeClock);
  for (const Case &c : cases) {
    SCOPED_TRACE(c.seed);
    gClockValues = c.clock;
    gClockCalls = 0;
    randomReset();
    randomSeed(0);
    EXPECT_EQ(gClockCalls, c.calls);
    const GARandomState seeded = randomState();
    EXPECT_EQ(seeded.storedSeed, c.seed);

    // Once seeded, seed 0 is a no-op: no clock read and no state change.
    randomSeed(0);
    EXPECT_EQ(gClockCalls, c.calls);
    expectSameState(randomState(), seeded);

    // The clock-derived seed builds exactly the state that seeding with that value directly would.
    expectSameState(seeded, stateAfterSeed(c.seed));
  }
}

TEST_F(RandomTest, BitGeneratorFromSeedOneGivesSeventeenZerosThenOne) {
  // The bit generator starts at the seed; each draw outputs bit 17 and shifts left, so from 1
  // seventeen zeros pass before 1 << 17 = 0x20000 is reached.
  randomSeed(1);
  const std::int32_t generator = randomState().generator;
  for (int i = 0; i < 17; ++i)
    EXPECT_EQ(randomBit(), 0) << "draw " << i;
  EXPECT_EQ(randomState().bitState, 0x20000u);
  // Bit 17 is set, so the output is 1 and the shifted 0x40000 is XORed with 0x27, giving 0x40027.
  EXPECT_EQ(randomBit(), 1);
  EXPECT_EQ(randomState().bitState, 0x40027u);
  // Bit draws leave the shuffle generator untouched.
  EXPECT_EQ(randomState().generator, generator);
}

TEST_F(RandomTest, BitStepFeedsBackOnBitSeventeen) {
  struct Case {
    std::uint32_t state;
    int bit;
    std::uint32_t next;
  };
  // The state shifts left, losing bit 31, and takes XOR 0x27 only when bit 17 was 1. 0xffffffff
  // shifts to 0xfffffffe and becomes 0xffffffd9; 0x80020000 loses its top bit and gives 0x40027;
  // 0x1ffff, with bit 17 clear, just shifts to 0x3fffe.
  const Case cases[] = {
      {0x00020000u, 1, 0x00040027u}, {0xffffffffu, 1, 0xffffffd9u},
      {0x80020000u, 1, 0x00040027u}, {0x0001ffffu, 0, 0x0003fffeu},
      {0xfffdffffu, 0, 0xfffbfffeu},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.state);
    GARandomState forced{};
    forced.bitState = c.state;
    randomSetState(forced);
    EXPECT_EQ(randomBit(), c.bit);
    EXPECT_EQ(randomState().bitState, c.next);
  }
}

TEST_F(RandomTest, BitStateWithLowEighteenBitsZeroGivesZeroForever) {
  // With bits 0 to 17 clear, shifting never sets bit 17 and the feedback never fires, so every
  // output is 0; after 14 shifts the lowest set bit (bit 18) has left the word and the state is 0.
  for (std::uint32_t seed : {0x40000u, 0x80000000u, 0xfffc0000u}) {
    SCOPED_TRACE(seed);
    randomReset();
    randomSeed(seed);
    for (int i = 0; i < 100; ++i)
      ASSERT_EQ(randomBit(), 0) << "draw " << i;
    EXPECT_EQ(randomState().bitState, 0u);
  }
}

// Replays the polar method from the same uniforms: pairs map to [-1, 1), pairs with s >= 1 or s ==
// 0 are rejected, and the accepted pair scaled by sqrt(-2 ln s / s) gives two deviates. Seed 8
// rejects two pairs first.
TEST_F(RandomTest, GaussianDrawsPairFromAcceptedUniformsAndCachesOne) {
  struct Case {
    std::uint32_t seed;
    int rejectedPairs;
  };
  for (const Case c : {Case{1, 0}, Case{8, 2}}) {
    SCOPED_TRACE(c.seed);
    const std::vector<double> u = drawUnits(c.seed, 40);
    std::size_t next = 0;
    double v1 = 0.0;
    double v2 = 0.0;
    double s = 0.0;
    // Starts at -1 because the loop also counts the accepted pair.
    int rejected = -1;
    do {
      v1 = 2.0 * u[next] - 1.0;
      v2 = 2.0 * u[next + 1] - 1.0;
      next += 2;
      s = v1 * v1 + v2 * v2;
      ++rejected;
    } while (s >= 1.0 || s == 0.0);
    ASSERT_EQ(rejected, c.rejectedPairs);
    const double f = std::sqrt(-2.0 * std::log(s) / s);

    randomReset();
    randomSeed(c.seed);
    // v2 * f comes first; v1 * f is held with normalCached set and handed out next, which clears
    // the flag.
    EXPECT_EQ(randomGaussian(), v2 * f);
    EXPECT_EQ(randomState().normalCached, 1);
    EXPECT_EQ(randomGaussian(), v1 * f);
    EXPECT_EQ(randomState().normalCached, 0);
    // The cached deviate costs no uniform draw.
    EXPECT_EQ(randomUnit(), u[next]);
  }
}

// A block of draws is the same draws one after the other, and leaves the
// stream where they would have left it.
TEST_F(RandomTest, ABlockOfUnitsIsTheUnitsInTurn) {
  for (const std::size_t count :
       {std::size_t{0}, std::size_t{1}, std::size_t{37}, std::size_t{600}}) {
    SCOPED_TRACE(count);
    randomSeed(23);
    std::vector<double> units;
    // count + 1 single draws: the block plus the draw that should follow it.
    for (std::size_t k = 0; k <= count; ++k)
      units.push_back(randomUnit());
    randomReset();
    randomSeed(23);
    // One slot past the block holds a sentinel -1 to catch writes beyond count.
    std::vector<double> block(count + 1, -1.0);
    randomUnits(block.data(), count);
    EXPECT_EQ(block[count], -1.0) << "nothing written past the block";
    // The draw after the block must equal the next single draw, so the block leaves the stream
    // where single draws would.
    block[count] = randomUnit();
    EXPECT_EQ(block, units);
    randomReset();
  }
  randomReset();
  // Unseeded, a block fills with zeros, as single draws do.
  double unseeded[3] = {-1.0, -1.0, -1.0};
  randomUnits(unseeded, 3);
  EXPECT_EQ(std::vector<double>(unseeded, unseeded + 3),
            (std::vector<double>{0.0, 0.0, 0.0}));
}

TEST_F(RandomTest, IntAndFloatWithEqualBoundsReturnTheBound) {
  randomSeed(1);
  // Includes INT_MAX, INT_MIN and floats near the float limits; each must come back unchanged on
  // every call.
  for (int bound : {0, 7, -3, INT_MAX, INT_MIN}) {
    for (int i = 0; i < 50; ++i)
      ASSERT_EQ(randomInt(bound, bound), bound);
  }
  for (float bound : {0.0f, 2.5f, -1e30f, 3.4e38f}) {
    for (int i = 0; i < 50; ++i)
      ASSERT_EQ(randomFloat(bound, bound), bound);
  }
}

TEST_F(RandomTest, IntAndFloatReplayOneUnitDrawEach) {
  const std::vector<double> u = drawUnits(1, 5);
  randomReset();
  randomSeed(1);
  // 0.41599935 * 10 = 4.16, so randomInt(0, 9) gives 4: the low bound plus the truncated product
  // of the draw and the range size.
  EXPECT_EQ(randomInt(0, 9), 4);
  // n = 2^30 + 63 becomes 2^30 in single precision (exact n would give
  // 98746555).
  EXPECT_EQ(randomInt(0, 1073741886), 98746549);
  // The full int range also spends exactly one draw, the third unit 0.7564.
  EXPECT_EQ(randomInt(INT_MIN, INT_MAX), 1101274651);
  EXPECT_EQ(randomInt(-5, 5), 0);
  // Four calls and four draws: the next unit is the fifth.
  EXPECT_EQ(randomUnit(), u[4]);

  randomReset();
  randomSeed(1);
  // 1.5 + 0.41599935 * 2.5 = 2.54, the first draw scaled to the 2.5-wide range.
  EXPECT_EQ(randomFloat(1.5f, 4.0f), 2.5399982929229736f);
  EXPECT_EQ(randomFloat(1.5f, 4.0f), static_cast<float>(1.5 + u[1] * 2.5));
  // -1 + 0.7564105 * 2 = 0.5128.
  EXPECT_EQ(randomFloat(-1.0f, 1.0f), 0.5128209590911865f);
  EXPECT_EQ(randomFloat(-1.0f, 1.0f), static_cast<float>(-1.0 + u[3] * 2.0));
  EXPECT_EQ(randomUnit(), u[4]);
}

} // namespace
