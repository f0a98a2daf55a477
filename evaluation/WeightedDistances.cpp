#include "WeightedDistances.h"

#include <cmath>

#if defined(__GNUC__) && defined(__x86_64__)
#define ZORVEX_X86_KERNELS 1
#include <immintrin.h>
#endif

// Every lane performs the same IEEE operations as CalcDistance's loop, in
// the same order: a subtraction, two multiplications and an addition in
// double, the rounding to float, and a correctly rounded square root. No
// fused multiply-add may stand in for a multiplication and an addition (it
// rounds once instead of twice): the wider kernel asks for AVX alone.

namespace {

using Kernel = void (*)(const double *, int, std::size_t, const double *,
                        const double *, float, float *);

void portableDistances(const double *values, int rows, std::size_t blocks,
                       const double *reference, const double *weights,
                       float farApart, float *distances) {
  const auto stride = static_cast<std::size_t>(rows) * kSumLanes;
  for (std::size_t b = 0; b < blocks; ++b) {
    const double *block = values + b * stride;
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

#if ZORVEX_X86_KERNELS

// NaN lanes become farApart, the others their square root.
inline __m128 rootsOrFar(__m128 sum, __m128 far) {
  const __m128 isNaN = _mm_cmpunord_ps(sum, sum);
  return _mm_or_ps(_mm_and_ps(isNaN, far),
                   _mm_andnot_ps(isNaN, _mm_sqrt_ps(sum)));
}

void sse2Distances(const double *values, int rows, std::size_t blocks,
                   const double *reference, const double *weights,
                   float farApart, float *distances) {
  const auto stride = static_cast<std::size_t>(rows) * kSumLanes;
  const __m128 far = _mm_set1_ps(farApart);
  for (std::size_t b = 0; b < blocks; ++b) {
    const double *block = values + b * stride;
    // Lanes 0-1 and 2-3, each sum held as two floats.
    __m128 low = _mm_setzero_ps();
    __m128 high = _mm_setzero_ps();
    for (int r = 0; r < rows; ++r) {
      const double *x = block + static_cast<std::size_t>(r) * kSumLanes;
      const __m128d y = _mm_set1_pd(reference[r]);
      const __m128d w = _mm_set1_pd(weights[r]);
      const __m128d d0 = _mm_mul_pd(_mm_sub_pd(_mm_loadu_pd(x), y), w);
      const __m128d d1 = _mm_mul_pd(_mm_sub_pd(_mm_loadu_pd(x + 2), y), w);
      low = _mm_cvtpd_ps(_mm_add_pd(_mm_cvtps_pd(low), _mm_mul_pd(d0, d0)));
      high = _mm_cvtpd_ps(_mm_add_pd(_mm_cvtps_pd(high), _mm_mul_pd(d1, d1)));
    }
    _mm_storeu_ps(distances + b * kSumLanes,
                  rootsOrFar(_mm_movelh_ps(low, high), far));
  }
}

__attribute__((target("avx"))) inline __m128
avxSumStep(__m128 sum, const double *x, __m256d y, __m256d w) {
  const __m256d d = _mm256_mul_pd(_mm256_sub_pd(_mm256_loadu_pd(x), y), w);
  return _mm256_cvtpd_ps(
      _mm256_add_pd(_mm256_cvtps_pd(sum), _mm256_mul_pd(d, d)));
}

// Blocks taken several at a time: each block's sum waits on its previous
// row (a conversion, an addition and a conversion back), so that one block
// alone would leave the processor idle most of the time; Blocks side by
// side keep it busy, and the reference and the weight of a row are
// broadcast once for all of them. The loops over the blocks have constant
// bounds, which the compiler unrolls, so that the sums stay in registers.
template <int Blocks>
__attribute__((target("avx"))) void
avxBlocks(const double *first, std::size_t stride, int rows,
          const double *reference, const double *weights, __m128 far,
          float *distances) {
  __m128 sums[Blocks];
#pragma GCC unroll 8
  for (int k = 0; k < Blocks; ++k)
    sums[k] = _mm_setzero_ps();
  for (int r = 0; r < rows; ++r) {
    const auto at = static_cast<std::size_t>(r) * kSumLanes;
    const __m256d y = _mm256_broadcast_sd(reference + r);
    const __m256d w = _mm256_broadcast_sd(weights + r);
#pragma GCC unroll 8
    for (int k = 0; k < Blocks; ++k)
      sums[k] = avxSumStep(sums[k], first + k * stride + at, y, w);
  }
#pragma GCC unroll 8
  for (int k = 0; k < Blocks; ++k)
    _mm_storeu_ps(distances + k * kSumLanes, rootsOrFar(sums[k], far));
}

using GroupKernel = void (*)(const double *, std::size_t, int, const double *,
                             const double *, __m128, float *);

// The kernels of groups of 1 to 8 blocks, by size less one.
constexpr GroupKernel kGroupKernels[] = {
    avxBlocks<1>, avxBlocks<2>, avxBlocks<3>, avxBlocks<4>,
    avxBlocks<5>, avxBlocks<6>, avxBlocks<7>, avxBlocks<8>};

// The blocks in as few groups as groups of 8 allow, of sizes that differ by
// one at most: a pass costs about as long as its groups' chains, so that a
// small group left at the end (50 blocks as 6 x 8 + 2) would cost nearly as
// much as a full one.
__attribute__((target("avx"))) void
avxDistances(const double *values, int rows, std::size_t blocks,
             const double *reference, const double *weights, float farApart,
             float *distances) {
  const auto stride = static_cast<std::size_t>(rows) * kSumLanes;
  const __m128 far = _mm_set1_ps(farApart);
  const std::size_t groups = (blocks + 7) / 8;
  std::size_t b = 0;
  for (std::size_t g = 0; g < groups; ++g) {
    const std::size_t size = blocks / groups + (g < blocks % groups ? 1 : 0);
    kGroupKernels[size - 1](values + b * stride, stride, rows, reference,
                            weights, far, distances + b * kSumLanes);
    b += size;
  }
}

#endif

Kernel kernelOf(DistanceKernel kernel) {
#if ZORVEX_X86_KERNELS
  if (kernel == DistanceKernel::avx)
    return avxDistances;
  if (kernel == DistanceKernel::sse2)
    return sse2Distances;
#endif
  (void)kernel;
  return portableDistances;
}

std::vector<DistanceKernel> findKernels() {
  std::vector<DistanceKernel> kernels{DistanceKernel::portable};
#if ZORVEX_X86_KERNELS
  kernels.push_back(DistanceKernel::sse2);
  // A module loaded into a running host may ask before the processor's
  // features are read: read them now.
  __builtin_cpu_init();
  if (__builtin_cpu_supports("avx"))
    kernels.push_back(DistanceKernel::avx);
#endif
  return kernels;
}

} // namespace

const std::vector<DistanceKernel> &availableDistanceKernels() {
  static const std::vector<DistanceKernel> kernels = findKernels();
  return kernels;
}

void weightedDistances(const double *values, int rows, std::size_t blocks,
                       const double *reference, const double *weights,
                       float farApart, float *distances) {
  static const Kernel best = kernelOf(availableDistanceKernels().back());
  best(values, rows, blocks, reference, weights, farApart, distances);
}

void weightedDistances(DistanceKernel kernel, const double *values, int rows,
                       std::size_t blocks, const double *reference,
                       const double *weights, float farApart,
                       float *distances) {
  kernelOf(kernel)(values, rows, blocks, reference, weights, farApart,
                   distances);
}
