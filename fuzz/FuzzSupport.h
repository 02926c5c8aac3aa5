#pragma once
// What every fuzz target shares: the input as a QByteArray and an invariant check that
// names the broken line before stopping, so that libFuzzer keeps the input as a crash.
#include <QByteArray>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

namespace FuzzSupport {

inline void checkAt(bool condition, const char* file, int line) {
    if (!condition) {
        std::fprintf(stderr, "invariant at %s:%d broken\n", file, line);
        std::abort();
    }
}

inline QByteArray bytes(const std::uint8_t* data, std::size_t size) {
    return QByteArray(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
}

} // namespace FuzzSupport

#define FUZZ_CHECK(condition) FuzzSupport::checkAt((condition), __FILE__, __LINE__)
