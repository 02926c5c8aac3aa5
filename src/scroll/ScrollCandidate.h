#pragma once
#include <QHashFunctions>

// A scored row offset; lower scores are better (a MAD in grey levels, or
// (1 - r) x 255 for a correlation r).
struct ScrollCandidate {
    int delta = 0;
    double mad = 0.0;

    bool operator==(const ScrollCandidate&) const = default;
};

inline size_t qHash(const ScrollCandidate& candidate, size_t seed = 0) {
    return qHashMulti(seed, candidate.delta, candidate.mad);
}
