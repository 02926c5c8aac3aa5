// Second opinions on a frame offset: full-resolution selection among close contenders,
// the correlation fallback, and verification of a placement against the document.
#include "scroll/ScrollFullGrayCache.h"
#include "scroll/ScrollMatcher.h"
#include "scroll/ScrollOverlap.h"
#include "scroll/ScrollStitcher.h"

#include <algorithm>
#include <cstdlib>

std::optional<ScrollStitcher::Selection>
ScrollStitcher::fullResolutionSelect(const std::vector<int>& offsets, int regionTop, int regionBottom) const {
    if (offsets.size() < 2 || lastFrame_.isNull() || pendingFrame_.isNull())
        return std::nullopt;
    const int inset = trailingInsetFor(frameWidth_);
    const auto older = fullGrays_->gray(lastFrame_, inset);
    const auto newer = fullGrays_->gray(pendingFrame_, inset);
    if (!older || !newer || older->width != newer->width || older->height != newer->height)
        return std::nullopt;

    std::vector<int> kept;
    std::vector<std::vector<double>> rates;
    for (int d : offsets) {
        const int y0 = std::max(regionTop, regionTop - d);
        const int y1 = std::min(regionBottom, regionBottom - d);
        if (y1 - y0 < 16)
            continue;
        kept.push_back(d);
        rates.push_back(older->mismatchRates(*newer, d, y0, y1, 24, 12, 2));
    }
    // Blocks whose structure stayed in place (a fixed panel) say nothing about the offset.
    const std::vector<double> still = older->mismatchRates(*newer, 0, regionTop, regionBottom, 24, 12, 2);
    const std::vector<double> edges = newer->edgeRates(regionTop, regionBottom, 24, 12, 2);
    QSet<int> excluded;
    for (std::size_t j = 0; j < still.size() && j < edges.size(); ++j)
        if (still[j] <= 0.0005 && edges[j] >= 0.002)
            excluded.insert(int(j));
    const std::vector<double> scores = ScrollOverlap::jointScores(rates, 0.03, excluded);
    std::vector<std::pair<int, double>> ranked;
    for (std::size_t i = 0; i < kept.size(); ++i)
        ranked.emplace_back(kept[i], scores[i]);
    std::stable_sort(ranked.begin(), ranked.end(),
                     [](const auto& a, const auto& b) { return a.second < b.second; });
    return selectFromRanked(ranked, lastDelta_);
}

std::optional<ScrollStitcher::Selection>
ScrollStitcher::selectFromRanked(const std::vector<std::pair<int, double>>& ranked, int lastDelta) {
    if (ranked.empty())
        return std::nullopt;
    if (ranked.size() == 1)
        return Selection{ranked.front().first, false};
    const double r0 = ranked[0].second;
    const double r1 = ranked[1].second;
    if (r0 <= 0.5 * r1 && r1 - r0 >= 0.00005)
        return Selection{ranked[0].first, r0 <= 0.00002};
    if (r0 > 0.0001)
        return std::nullopt;
    // A near tie of near-perfect matches: continuity with the last scroll decides.
    std::vector<int> near;
    for (const auto& [d, r] : ranked)
        if (r <= 2.0 * r0 + 0.00005)
            near.push_back(d);
    for (int d : near)
        if (std::abs(d - lastDelta) <= 2)
            return Selection{d, false};
    const bool positive = lastDelta >= 0;
    std::optional<int> sameSign;
    for (int d : near)
        if (d != 0 && (d > 0) == positive && (!sameSign || std::abs(d) < std::abs(*sameSign)))
            sameSign = d;
    if (sameSign)
        return Selection{*sameSign, false};
    return std::nullopt;
}

std::optional<int> ScrollStitcher::nccFallback(const ScrollPatch& prev, const ScrollPatch& next,
                                               const ScrollBand& band1,
                                               const std::optional<ScrollBand>& band2, int regionTop,
                                               int regionBottom, int maxOffset) const {
    const ScrollBand nominal{band1.start, std::min(band1.height, 64)};
    const int count = 2 * maxOffset + 1;
    std::vector<std::optional<double>> scores;
    scores.reserve(std::size_t(std::max(count, 0)));
    std::optional<double> best;
    for (int d = -maxOffset; d <= maxOffset; ++d) {
        scores.push_back(ScrollMatcher::adjustedNCC(next, prev, nominal, d, regionTop, regionBottom, 8));
        if (scores.back() && (!best || *scores.back() > *best))
            best = scores.back();
    }
    if (!best || *best < nccThreshold_)
        return std::nullopt;
    const auto plateau =
        std::count_if(scores.begin(), scores.end(), [&](const auto& s) { return s && *s >= *best - 0.05; });
    if (count < 12 ? plateau >= 4 : plateau > count / 4)
        return std::nullopt; // flat or repetitive content
    std::vector<int> near;
    for (int d = -maxOffset; d <= maxOffset; ++d)
        if (scores[std::size_t(d + maxOffset)].value_or(-2.0) >= *best - 0.02)
            near.push_back(d);
    const int sign = lastDelta_ < 0 ? -1 : 1;
    std::vector<int> directed;
    for (int d : near)
        if (d != 0 && (d > 0 ? 1 : -1) == sign)
            directed.push_back(d);
    if (!directed.empty())
        near = directed;
    int chosen = near.front();
    for (int d : near)
        if (std::abs(d - lastDelta_) < std::abs(chosen - lastDelta_))
            chosen = d;
    if (!band2)
        return *best >= 0.9 ? std::optional<int>(chosen) : std::nullopt;
    const auto window = ScrollMatcher::adjustedBand(*band2, chosen, regionTop, regionBottom, 8);
    if (!window)
        return *best >= 0.9 ? std::optional<int>(chosen) : std::nullopt;
    const auto second = ScrollMatcher::bandPearson(next, prev, *window, chosen);
    if (second && *second >= nccThreshold_ - 0.05)
        return chosen;
    return std::nullopt;
}

std::optional<ScrollStitcher::Placement>
ScrollStitcher::bestPlacement(const ScrollPatch& patch, const ScrollPatch& window, const ScrollBand& band) {
    if (window.height < band.height)
        return std::nullopt;
    std::vector<std::optional<double>> scores;
    if (auto scan = ScrollOverlap::blockPearsonScan(patch, window, band, 12)) {
        if (scan->empty())
            return std::nullopt;
        scores = std::move(*scan);
    } else {
        for (int p = 0; p <= window.height - band.height; ++p)
            scores.push_back(ScrollOverlap::texturedColumnPearson(patch, window, band, p - band.start));
    }
    std::optional<Placement> best;
    for (int p = 0; p < int(scores.size()); ++p)
        if (scores[std::size_t(p)] && (!best || *scores[std::size_t(p)] > best->ncc))
            best = Placement{p, *scores[std::size_t(p)]};
    return best;
}

int ScrollStitcher::verifyProbeHeight(int regionHeight) {
    return regionHeight > 71 ? std::min(regionHeight / 6, 48) : 12;
}

ScrollStitcher::Verdict ScrollStitcher::verifyPlacement(const ScrollPatch& patch, int candidateDocTop,
                                                        int regionTop, int regionBottom) const {
    using C = Verdict::Case;
    const Verdict inconclusive{C::inconclusive, 0};
    const int h = verifyProbeHeight(regionBottom - regionTop);
    const std::vector<float> texture = maskDynamic(patch.rowTexture());
    std::optional<int> start;
    double bestSum = 0.0;
    for (int s = regionTop; s + h <= regionBottom; s += 8) {
        const int docTop = candidateDocTop + s;
        if (docTop < firstTop_ || docTop + h > capturedDocBottom_)
            continue;
        double sum = 0.0;
        for (int i = s; i < s + h; ++i)
            sum += std::size_t(i) < texture.size() ? double(texture[std::size_t(i)]) : 0.0;
        if (!start || sum > bestSum) {
            start = s;
            bestSum = sum;
        }
    }
    if (!start || bestSum / double(h) < 0.35)
        return inconclusive;
    const int probe = candidateDocTop + *start;
    const int lo = std::max(probe - 26, firstTop_);
    const int hi = std::min(probe + h + 26, capturedDocBottom_);
    if (hi - lo < h)
        return inconclusive;
    const std::optional<ScrollPatch> window = patchOf(docWindowImage(lo, hi));
    if (!window || window->width != patch.width)
        return inconclusive;
    const std::optional<Placement> placement = bestPlacement(patch, *window, ScrollBand{*start, h});
    if (!placement)
        return inconclusive;
    const int shift = lo + placement->pos - probe;
    if (placement->ncc >= 0.8 && std::abs(shift) <= 20)
        return Verdict{C::confirmed, candidateDocTop + shift};
    if (placement->ncc < 0.6)
        return Verdict{C::rejected, 0};
    return inconclusive;
}
