// The arithmetic of the genome distance for many members at once: the
// members' values lie in blocks of kSumLanes side by side, and each lane
// keeps its own float running sum, rounded after every addition exactly as
// CalcDistance rounds it, so that every lane gives CalcDistance's bits.
#ifndef ZORVEX_EVALUATION_WEIGHTEDDISTANCES_H
#define ZORVEX_EVALUATION_WEIGHTEDDISTANCES_H

#include <cstddef>
#include <vector>

constexpr std::size_t kSumLanes = 4;

// The ways of computing them: plain C++ anywhere, and on x86-64 with SSE2
// (every such processor) or AVX (chosen at run time where the processor
// has it). All give the same bits.
enum class DistanceKernel { portable, sse2, avx };

// The kernels this processor runs, the one weightedDistances uses last.
const std::vector<DistanceKernel> &availableDistanceKernels();

// For each block b < blocks and lane k < kSumLanes, with
// x(r) = values[(b * rows + r) * kSumLanes + k]:
//   sum = 0.0f; for r < rows: d = (x(r) - reference[r]) * weights[r];
//                             sum = float(double(sum) + d * d);
//   distances[b * kSumLanes + k] = isnan(sum) ? farApart : sqrt(sum).
void weightedDistances(const double *values, int rows, std::size_t blocks,
                       const double *reference, const double *weights,
                       float farApart, float *distances);

// The same with a given kernel, which must be available.
void weightedDistances(DistanceKernel kernel, const double *values, int rows,
                       std::size_t blocks, const double *reference,
                       const double *weights, float farApart, float *distances);

#endif
