#pragma once
// The test command runs every benchmark once in smoke mode (BRENZA_BENCH_SMOKE=1, set by
// CTest): small inputs and few turns, so that a benchmark that no longer builds or runs
// fails there. Its figures mean nothing in that mode.
#include <QtGlobal>

inline bool benchSmoke() {
    static const bool smoke = qEnvironmentVariableIntValue("BRENZA_BENCH_SMOKE") != 0;
    return smoke;
}

// `full` for a measurement, `smoke` in smoke mode: sizes, rounds, repetitions.
template <typename T> T benchSize(T full, T smoke) {
    return benchSmoke() ? smoke : full;
}
