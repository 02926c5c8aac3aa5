#pragma once
#include "scroll/ScrollBand.h"
#include "scroll/ScrollPatch.h"

#include <QSet>
#include <optional>
#include <vector>

// Overlap scores of two grey patches taken column block by column block, so that
// content that changes by itself spoils only its own blocks and fixed content (a
// sidebar) can be left out. Offsets pair row y of next with row y + delta of prev;
// regions are rows [regionTop, regionBottom); texture lists are indexed by rows of next.
namespace ScrollOverlap {

// Per-block MAD over the textured rows of the overlap at delta.
std::optional<std::vector<double>> blockProfile(const ScrollPatch& next, const ScrollPatch& prev, int delta,
                                                int regionTop, int regionBottom,
                                                const std::vector<float>& texture, float textureGate,
                                                int blocks);
// The mean of the best three quarters of the block profile.
std::optional<double> trimmedScore(const ScrollPatch& next, const ScrollPatch& prev, int delta, int regionTop,
                                   int regionBottom, const std::vector<float>& texture, float textureGate,
                                   int blocks);
// One score per profile, each the mean over the blocks that some candidate explains
// (value at most tau) and that are not excluded.
std::vector<double> jointScores(const std::vector<std::vector<double>>& profiles, double tau,
                                const QSet<int>& excluding);
// Textured blocks that stayed in place over rows [y0, y1).
QSet<int> fixedBlocks(const ScrollPatch& next, const ScrollPatch& prev, int y0, int y1, int blocks,
                      float rowTolerance, float minTexture);
// Row-wise MAD over textured rows for every offset of [lo, hi].
std::vector<std::optional<double>> denseScores(const ScrollPatch& next, const ScrollPatch& prev, int lo,
                                               int hi, int regionTop, int regionBottom,
                                               const std::vector<float>& texture, float textureGate,
                                               int minRows);
// Median per-block correlation of the band at delta.
std::optional<double> blockPearson(const ScrollPatch& next, const ScrollPatch& prev, const ScrollBand& band,
                                   int delta, int blocks);
// Median block correlation of the band of next at every placement in window.
std::optional<std::vector<std::optional<double>>>
blockPearsonScan(const ScrollPatch& next, const ScrollPatch& window, const ScrollBand& band, int blocks);
// Correlation pooled over the columns whose band rows of next are textured.
std::optional<double> texturedColumnPearson(const ScrollPatch& next, const ScrollPatch& prev,
                                            const ScrollBand& band, int delta);

} // namespace ScrollOverlap
