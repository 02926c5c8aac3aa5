#pragma once
#include "scroll/ScrollBand.h"
#include "scroll/ScrollCandidate.h"
#include "scroll/ScrollPatch.h"

#include <optional>
#include <utility>
#include <vector>

// Row and band comparisons of two grey patches of consecutive frames. An offset delta
// pairs row y of next with row y + delta of prev; offset ranges are closed [lo, hi].
// Pure functions: nothing (an empty optional) means no measurement was possible.
namespace ScrollMatcher {

// Whether the band lies inside next and, shifted by delta, inside prev.
bool bandFits(const ScrollPatch& next, const ScrollPatch& prev, const ScrollBand& band, int delta);

std::optional<double> bandMAD(const ScrollPatch& next, const ScrollPatch& prev, const ScrollBand& band,
                              int delta);
std::vector<std::optional<double>> bandScores(const ScrollPatch& next, const ScrollPatch& prev,
                                              const ScrollBand& band, int lo, int hi);
// Local minima at or under gate, best first, each at least separation apart from every
// one kept before it; at most limit of them (but always the first).
std::vector<ScrollCandidate> localMinima(const std::vector<std::optional<double>>& scores, int base,
                                         double gate, int limit, int separation);
std::optional<ScrollCandidate> refine(const ScrollPatch& next, const ScrollPatch& prev,
                                      const ScrollBand& band, int around, int window, int lo, int hi);
// Normalised cross-correlation over [lo, hi]; nothing when below threshold or ambiguous.
// The candidate's mad is (1 - best correlation) x 255.
std::optional<ScrollCandidate> bandNCC(const ScrollPatch& next, const ScrollPatch& prev,
                                       const ScrollBand& band, int lo, int hi, double threshold,
                                       int predicted);
std::optional<ScrollBand> adjustedBand(const ScrollBand& band, int delta, int regionTop, int regionBottom,
                                       int minRows);
std::optional<double> adjustedMAD(const ScrollPatch& next, const ScrollPatch& prev, const ScrollBand& nominal,
                                  int delta, int regionTop, int regionBottom, int minRows);
std::optional<double> adjustedNCC(const ScrollPatch& next, const ScrollPatch& prev, const ScrollBand& nominal,
                                  int delta, int regionTop, int regionBottom, int minRows);
std::optional<double> bandPearson(const ScrollPatch& next, const ScrollPatch& prev, const ScrollBand& band,
                                  int delta);

struct Runs {
    int top = 0;
    int bottom = 0;
    bool operator==(const Runs&) const = default;
};
// Rows at the top and bottom that stayed in place while the content moved by delta.
Runs stickyRuns(const ScrollPatch& prev, const ScrollPatch& next, int delta, double staticThreshold);
// Leading and trailing rows unchanged in place; identical frames give (height, 0).
Runs identicalRuns(const ScrollPatch& prev, const ScrollPatch& next, double staticThreshold);
// Whether the content between the frames moved left or right rather than up or down.
bool showsHorizontalShift(const ScrollPatch& prev, const ScrollPatch& next, int bands, int bandRows);

} // namespace ScrollMatcher
