#include "scroll/ScrollKernels.h"

namespace {

#if defined(__x86_64__) && (defined(__clang__) || defined(__GNUC__))
#define SCROLL_KERNELS_WIDE 1
// Eight lanes fill one 256-bit register; without AVX2 they take two 128-bit ones.
const bool wide = __builtin_cpu_supports("avx2");

[[gnu::target("avx2")]] double sumAbsDiffWide(const float* a, const float* b, std::ptrdiff_t n) {
    return ScrollKernels::lanedSum(n, [a, b](std::ptrdiff_t i) { return std::fabs(a[i] - b[i]); });
}
[[gnu::target("avx2")]] double sumWide(const float* a, std::ptrdiff_t n) {
    return ScrollKernels::lanedSum(n, [a](std::ptrdiff_t i) { return a[i]; });
}
[[gnu::target("avx2")]] double dotWide(const float* a, const float* b, std::ptrdiff_t n) {
    return ScrollKernels::lanedSum(n, [a, b](std::ptrdiff_t i) { return a[i] * b[i]; });
}
#endif

} // namespace

namespace ScrollKernels {

double sumAbsDiff(const float* a, const float* b, std::ptrdiff_t n) {
#ifdef SCROLL_KERNELS_WIDE
    if (wide)
        return sumAbsDiffWide(a, b, n);
#endif
    return lanedSum(n, [a, b](std::ptrdiff_t i) { return std::fabs(a[i] - b[i]); });
}

double sum(const float* a, std::ptrdiff_t n) {
#ifdef SCROLL_KERNELS_WIDE
    if (wide)
        return sumWide(a, n);
#endif
    return lanedSum(n, [a](std::ptrdiff_t i) { return a[i]; });
}

double dot(const float* a, const float* b, std::ptrdiff_t n) {
#ifdef SCROLL_KERNELS_WIDE
    if (wide)
        return dotWide(a, b, n);
#endif
    return lanedSum(n, [a, b](std::ptrdiff_t i) { return a[i] * b[i]; });
}

} // namespace ScrollKernels
