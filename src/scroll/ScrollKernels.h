#pragma once
// Inner loops of scroll matching. Each keeps eight independent single-precision
// accumulators so that the compiler can turn the loop into vector code without
// relaxed floating-point rules; long runs are folded into a double every few
// thousand samples so that large bands keep their precision.
#include <cmath>
#include <cstddef>

namespace ScrollKernels {

constexpr std::ptrdiff_t kLanes = 8;
constexpr std::ptrdiff_t kChunk = 4096;

// The sum of term(i) over [0, n) in the lane-and-chunk order above; `term` is inlined.
template <typename Term> [[gnu::always_inline]] inline double lanedSum(std::ptrdiff_t n, Term term) {
    double total = 0.0;
    for (std::ptrdiff_t base = 0; base < n; base += kChunk) {
        const std::ptrdiff_t end = base + kChunk < n ? base + kChunk : n;
        float acc[kLanes] = {};
        std::ptrdiff_t i = base;
        for (; i + kLanes <= end; i += kLanes)
            for (std::ptrdiff_t l = 0; l < kLanes; ++l)
                acc[l] += term(i + l);
        float tail = 0.0f;
        for (; i < end; ++i)
            tail += term(i);
        float lanes = 0.0f;
        for (std::ptrdiff_t l = 0; l < kLanes; ++l)
            lanes += acc[l];
        total += double(lanes) + double(tail);
    }
    return total;
}

// These run as AVX2 code where the processor has it: the same lanes in the same order,
// so the sums are the same to the bit either way.
double sumAbsDiff(const float* a, const float* b, std::ptrdiff_t n);
double sum(const float* a, std::ptrdiff_t n);
double dot(const float* a, const float* b, std::ptrdiff_t n);

inline double sumSquares(const float* a, std::ptrdiff_t n) {
    return dot(a, a, n);
}

// Pearson correlation from pooled sums; nothing (returns false) when either side is flat.
inline bool pearson(double n, double sa, double saa, double sb, double sbb, double sab, double* r) {
    const double va = n * saa - sa * sa;
    const double vb = n * sbb - sb * sb;
    if (!(va > 0.0) || !(vb > 0.0))
        return false;
    *r = (n * sab - sa * sb) / (std::sqrt(va) * std::sqrt(vb));
    return true;
}

} // namespace ScrollKernels
