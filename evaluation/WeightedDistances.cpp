#include "WeightedDistances.h"

#include <cmath>
#include <cstring>

#if defined(__SSE2__)
#include <immintrin.h>
#endif

// Every lane performs the same IEEE operations as the scalar loop, in the
// same order: a subtraction, two multiplications and an addition in double,
// then the rounding to float, and a correctly rounded square root. No fused
// multiply-add may stand in for a multiplication and an addition (it rounds
// once instead of twice), so the wider instruction set chosen at run time
// is AVX alone, without FMA.
#if defined(__GNUC__) && defined(__x86_64__) && defined(__ELF__)
#define ZORVEX_SUMS_CLONES __attribute__((target_clones("avx", "default")))
#else
#define ZORVEX_SUMS_CLONES
#endif

#if defined(__GNUC__)

namespace {

using DoubleLanes = double __attribute__((vector_size(kSumLanes * 8)));
using FloatLanes = float __attribute__((vector_size(kSumLanes * 4)));

inline void storeDistances(FloatLanes sum, float farApart, float *out) {
#if defined(__SSE2__)
  __m128 s;
  std::memcpy(&s, &sum, sizeof s);
  const __m128 isNaN = _mm_cmpunord_ps(s, s);
  const __m128 result = _mm_or_ps(_mm_and_ps(isNaN, _mm_set1_ps(farApart)),
                                  _mm_andnot_ps(isNaN, _mm_sqrt_ps(s)));
  _mm_storeu_ps(out, result);
#else
  for (std::size_t k = 0; k < kSumLanes; ++k)
    out[k] = std::isnan(sum[k]) ? farApart : std::sqrt(sum[k]);
#endif
}

} // namespace

ZORVEX_SUMS_CLONES
void weightedDistances(const double *values, int rows, std::size_t blocks,
                       const double *reference, const double *weights,
                       float farApart, float *distances) {
  for (std::size_t b = 0; b < blocks; ++b) {
    const double *block =
        values + b * static_cast<std::size_t>(rows) * kSumLanes;
    FloatLanes sum = {};
    for (int r = 0; r < rows; ++r) {
      DoubleLanes x;
      std::memcpy(&x, block + static_cast<std::size_t>(r) * kSumLanes,
                  sizeof x);
      const DoubleLanes d = (x - reference[r]) * weights[r];
      sum = __builtin_convertvector(
          __builtin_convertvector(sum, DoubleLanes) + d * d, FloatLanes);
    }
    storeDistances(sum, farApart, distances + b * kSumLanes);
  }
}

#else

void weightedDistances(const double *values, int rows, std::size_t blocks,
                       const double *reference, const double *weights,
                       float farApart, float *distances) {
  for (std::size_t b = 0; b < blocks; ++b) {
    const double *block =
        values + b * static_cast<std::size_t>(rows) * kSumLanes;
    for (std::size_t k = 0; k < kSumLanes; ++k) {
      float sum = 0.0f;
      for (int r = 0; r < rows; ++r) {
        const double d = (block[static_cast<std::size_t>(r) * kSumLanes + k] -
                          reference[r]) *
                         weights[r];
        sum = static_cast<float>(sum + d * d);
      }
      distances[b * kSumLanes + k] =
          std::isnan(sum) ? farApart : std::sqrt(sum);
    }
  }
}

#endif
