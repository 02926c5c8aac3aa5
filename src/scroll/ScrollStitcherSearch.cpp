// The frame-offset search: coarse MAD proposals, full-resolution refinement over a top
// band, confirmation by a textured middle band, arbitration of contested cases, and a
// correlation search as the last resort.
#include "scroll/ScrollMatcher.h"
#include "scroll/ScrollOverlap.h"
#include "scroll/ScrollStitcher.h"

#include <algorithm>
#include <cstdlib>

namespace {
// The lowest score over [from, to]; the lower offset wins ties.
template <typename Score> std::optional<ScrollCandidate> lowestOver(int from, int to, Score&& score) {
    std::optional<ScrollCandidate> best;
    for (int d = from; d <= to; ++d) {
        const std::optional<double> s = score(d);
        if (s && (!best || *s < best->mad))
            best = ScrollCandidate{d, *s};
    }
    return best;
}
} // namespace

std::optional<int> ScrollStitcher::findDelta(const ScrollPatch& prev, const ScrollPatch& prevCoarse,
                                             const ScrollPatch& next, const ScrollPatch& nextCoarse,
                                             int regionTop, int regionBottom, int maxOffset) const {
    const int regionHeight = regionBottom - regionTop;
    const int bandH = searchBandHeight(regionHeight);
    const int windowH = std::min(bandH, regionHeight);
    const std::vector<float> texture = maskDynamic(next.rowTexture());
    std::vector<float> prefix(texture.size() + 1, 0.0f);
    for (std::size_t i = 0; i < texture.size(); ++i)
        prefix[i + 1] = prefix[i] + texture[i];
    auto bandTexture = [&](const ScrollBand& band) {
        if (band.height < 1 || band.start < 0 || std::size_t(band.end()) >= prefix.size())
            return 0.0;
        return double(prefix[std::size_t(band.end())] - prefix[std::size_t(band.start)]) /
               double(band.height);
    };
    const std::optional<ScrollBand> middle = selectMidBand(texture, regionTop, regionBottom, bandH);
    const ScrollBand topBand{regionTop, windowH};
    auto topScore = [&](int d, int minRows) {
        return ScrollMatcher::adjustedMAD(next, prev, topBand, d, regionTop, regionBottom, minRows);
    };

    // Step 1: proposals.
    const int r = coarseRowScale_;
    const bool coarseRoad = takesCoarseRoad(regionHeight, maxOffset, r);
    std::vector<ScrollCandidate> proposals;
    if (coarseRoad) {
        const int cMax = maxOffset / r;
        const int k = std::max(windowH / r, 2);
        const int topC = regionTop / r;
        const int botC = regionBottom / r;
        std::vector<std::optional<double>> scores;
        scores.reserve(std::size_t(2 * cMax + 1));
        for (int c = -cMax; c <= cMax; ++c)
            scores.push_back(
                ScrollMatcher::adjustedMAD(nextCoarse, prevCoarse, ScrollBand{topC, k}, c, topC, botC, 2));
        std::vector<int> seeds;
        for (const ScrollCandidate& c : ScrollMatcher::localMinima(scores, -cMax, matchThreshold_ + 10, 8, 2))
            seeds.push_back(c.delta * r);
        if (lastDelta_ != 0)
            seeds.push_back(lastDelta_);
        for (int s : seeds) {
            const auto best = lowestOver(std::max(s - (r + 2), -maxOffset), std::min(s + (r + 2), maxOffset),
                                         [&](int d) { return topScore(d, 8); });
            if (best)
                proposals.push_back(*best);
        }
    } else {
        std::vector<std::optional<double>> scores;
        scores.reserve(std::size_t(2 * maxOffset + 1));
        for (int d = -maxOffset; d <= maxOffset; ++d)
            scores.push_back(topScore(d, 4));
        proposals = ScrollMatcher::localMinima(scores, -maxOffset, matchThreshold_, 4, 3);
    }

    // Step 2: best first, one entry per neighbourhood of 2 rows.
    std::stable_sort(proposals.begin(), proposals.end(),
                     [](const ScrollCandidate& a, const ScrollCandidate& b) { return a.mad < b.mad; });
    std::vector<ScrollCandidate> candidates;
    for (const ScrollCandidate& p : proposals)
        if (std::all_of(candidates.begin(), candidates.end(),
                        [&](const ScrollCandidate& k) { return std::abs(k.delta - p.delta) > 2; }))
            candidates.push_back(p);

    // Step 3: confirmation by a second band.
    std::vector<std::pair<int, double>> twoBand;
    std::vector<std::pair<int, double>> oneBand;
    for (const ScrollCandidate& c : candidates) {
        if (c.mad > matchThreshold_)
            continue;
        const auto top = ScrollMatcher::adjustedBand(topBand, c.delta, regionTop, regionBottom, 8);
        if (!top)
            continue;
        const double t = bandTexture(*top);
        if (t < 0.35)
            continue;
        const auto middleWindow =
            middle ? ScrollMatcher::adjustedBand(*middle, c.delta, regionTop, regionBottom, 8) : std::nullopt;
        if (middleWindow) {
            if (bandTexture(*middleWindow) < 0.35)
                continue;
            const auto refined =
                lowestOver(std::max(c.delta - 2, -maxOffset), std::min(c.delta + 2, maxOffset), [&](int d) {
                    return ScrollMatcher::adjustedMAD(next, prev, *middle, d, regionTop, regionBottom, 8);
                });
            if (!refined)
                continue;
            if (std::abs(refined->delta - c.delta) <= 2 && refined->mad <= 1.5 * matchThreshold_)
                twoBand.emplace_back(c.delta, c.mad + refined->mad);
        } else {
            const auto competitor =
                std::find_if(candidates.begin(), candidates.end(),
                             [&](const ScrollCandidate& o) { return std::abs(o.delta - c.delta) > 2; });
            if (t >= 0.55 && c.mad <= 0.5 * matchThreshold_ &&
                (competitor == candidates.end() || competitor->mad - c.mad >= 3.0))
                oneBand.emplace_back(c.delta, 2.0 * c.mad);
        }
    }

    // Step 4: arbitration by block profiles.
    using C = Arbitration::Case;
    const Arbitration first = arbitrate(candidates, next, prev, texture, regionTop, regionBottom);
    if (first.value == C::unique || (first.value == C::contested && first.delta && first.decisive))
        return first.delta;
    bool toRanking = first.value == C::none;
    if (!coarseRoad) {
        if (first.value == C::contested)
            return first.delta;
    } else {
        std::vector<ScrollCandidate> widened = candidates;
        for (const ScrollCandidate& dense :
             denseCandidates(next, prev, nextCoarse, prevCoarse, texture, regionTop, regionBottom, maxOffset))
            if (std::none_of(widened.begin(), widened.end(),
                             [&](const ScrollCandidate& w) { return w.delta == dense.delta; }))
                widened.push_back(dense);
        const Arbitration second = arbitrate(widened, next, prev, texture, regionTop, regionBottom);
        if (second.value != C::none)
            return second.delta;
        toRanking = true;
    }
    if (!toRanking)
        return std::nullopt;

    // Step 5: ranking of the confirmed candidates, or the correlation search.
    const auto& ranked = twoBand.empty() ? oneBand : twoBand;
    if (ranked.empty()) {
        if (bandTexture(ScrollBand{regionTop, std::min(windowH, 64)}) >= 0.35)
            return nccFallback(prev, next, topBand, middle, regionTop, regionBottom, maxOffset);
        return std::nullopt;
    }
    return pickRanked(ranked, lastDelta_);
}

int ScrollStitcher::searchBandHeight(int regionHeight) {
    return regionHeight < 32 ? 8 : std::min(regionHeight / 4, 240);
}

bool ScrollStitcher::takesCoarseRoad(int regionHeight, int maxOffset, int coarseRowScale) {
    return regionHeight / coarseRowScale >= 24 && maxOffset / coarseRowScale >= 2;
}

std::optional<int> ScrollStitcher::pickRanked(std::vector<std::pair<int, double>> ranked, int lastDelta) {
    if (ranked.empty())
        return std::nullopt;
    auto ranksBefore = [lastDelta](const std::pair<int, double>& a, const std::pair<int, double>& b) {
        if (std::abs(a.second - b.second) > 0.5)
            return a.second < b.second;
        const int da = std::abs(a.first - lastDelta);
        const int db = std::abs(b.first - lastDelta);
        if (da != db)
            return da < db;
        return a.first > b.first;
    };
    // Insertion sort: the comparison is not a strict weak order, so the order of moves
    // is part of the rule.
    for (std::size_t i = 1; i < ranked.size(); ++i)
        for (std::size_t j = i; j > 0 && ranksBefore(ranked[j], ranked[j - 1]); --j)
            std::swap(ranked[j], ranked[j - 1]);
    const auto& best = ranked.front();
    const auto competitor = std::find_if(ranked.begin(), ranked.end(),
                                         [&](const auto& e) { return std::abs(e.first - best.first) > 4; });
    if (competitor == ranked.end() || competitor->second - best.second >= 2.0 ||
        std::abs(best.first - lastDelta) <= 2)
        return best.first;
    return std::nullopt;
}

std::vector<ScrollCandidate> ScrollStitcher::denseCandidates(const ScrollPatch& next, const ScrollPatch& prev,
                                                             const ScrollPatch& nextCoarse,
                                                             const ScrollPatch& prevCoarse,
                                                             const std::vector<float>& texture, int regionTop,
                                                             int regionBottom, int maxOffset) const {
    const int r = coarseRowScale_;
    std::vector<float> coarseTexture(std::size_t(std::max(nextCoarse.height, 0)), 0.0f);
    for (int cr = 0; cr < nextCoarse.height; ++cr) {
        float best = 0.0f;
        for (int i = cr * r; i < cr * r + r; ++i)
            if (std::size_t(i) < texture.size())
                best = std::max(best, texture[std::size_t(i)]);
        coarseTexture[std::size_t(cr)] = best;
    }
    const int cMax = maxOffset / r;
    const auto scores = ScrollOverlap::denseScores(nextCoarse, prevCoarse, -cMax, cMax, regionTop / r,
                                                   regionBottom / r, coarseTexture, 0.35f, 6);
    std::vector<ScrollCandidate> found;
    for (const ScrollCandidate& c : ScrollMatcher::localMinima(scores, -cMax, matchThreshold_ + 10, 8, 2)) {
        if (c.delta == 0)
            continue;
        const int centre = c.delta * r;
        std::optional<ScrollCandidate> best;
        for (int d = std::max(centre - (2 * r + 2), -maxOffset);
             d <= std::min(centre + (2 * r + 2), maxOffset); ++d) {
            if (d == 0)
                continue;
            const auto s =
                ScrollOverlap::trimmedScore(next, prev, d, regionTop, regionBottom, texture, 0.35f, 12);
            if (s && (!best || *s < best->mad))
                best = ScrollCandidate{d, *s};
        }
        if (best)
            found.push_back(*best);
    }
    return found;
}
