#pragma once
#include <QHashFunctions>

// A run of rows of a frame: rows start up to (excluding) end.
struct ScrollBand {
    int start = 0;
    int height = 0;

    int end() const { return start + height; }
    bool operator==(const ScrollBand&) const = default;
};

inline size_t qHash(const ScrollBand& band, size_t seed = 0) {
    return qHashMulti(seed, band.start, band.height);
}
