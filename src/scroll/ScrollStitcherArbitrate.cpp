// Arbitration between candidate offsets by block profiles, and relocalization of a
// frame in the document after tracking was lost.
#include "scroll/ScrollCanvas.h"
#include "scroll/ScrollKernels.h"
#include "scroll/ScrollOverlap.h"
#include "scroll/ScrollStitcher.h"

#include <algorithm>
#include <cstdlib>

ScrollStitcher::Arbitration ScrollStitcher::arbitrate(const std::vector<ScrollCandidate>& candidates,
                                                      const ScrollPatch& next, const ScrollPatch& prev,
                                                      const std::vector<float>& texture, int regionTop,
                                                      int regionBottom) const {
    std::vector<int> offsets;
    std::vector<std::vector<double>> profiles;
    for (const ScrollCandidate& c : candidates) {
        if (c.mad > matchThreshold_ || c.delta == 0)
            continue;
        auto profile =
            ScrollOverlap::blockProfile(next, prev, c.delta, regionTop, regionBottom, texture, 0.35f, 12);
        if (!profile)
            continue;
        offsets.push_back(c.delta);
        profiles.push_back(std::move(*profile));
    }
    const QSet<int> fixed = ScrollOverlap::fixedBlocks(next, prev, regionTop, regionBottom, 12, 2.0f, 1.0f);
    const std::vector<double> scores = ScrollOverlap::jointScores(profiles, 6.0, fixed);
    std::vector<std::pair<int, double>> ranked;
    for (std::size_t i = 0; i < offsets.size(); ++i)
        ranked.emplace_back(offsets[i], scores[i]);
    std::stable_sort(ranked.begin(), ranked.end(),
                     [](const auto& a, const auto& b) { return a.second < b.second; });
    return arbitrateRanked(ranked, matchThreshold_, lastDelta_, [&](const std::vector<int>& contenders) {
        return fullResolutionSelect(contenders, regionTop, regionBottom);
    });
}

std::optional<int> ScrollStitcher::relocBandHeight(int regionHeight) {
    const int bandH = regionHeight < 48 ? 16 : std::min(regionHeight / 3, 240);
    if (regionHeight < bandH + 8)
        return std::nullopt;
    return bandH;
}

std::optional<std::pair<int, double>> ScrollStitcher::slideMAD(const ScrollPatch& patch, int bandStart,
                                                               int bandH, const ScrollPatch& window) {
    if (window.width != patch.width || bandStart < 0 || bandStart + bandH > patch.height || bandH < 1)
        return std::nullopt;
    const std::ptrdiff_t n = std::ptrdiff_t(bandH) * patch.width;
    std::optional<std::pair<int, double>> best;
    for (int k = 0; k + bandH <= window.height; ++k) {
        const double mad = ScrollKernels::sumAbsDiff(window.row(k), patch.row(bandStart), n) / double(n);
        if (!best || mad < best->second)
            best = std::make_pair(k, mad);
    }
    return best;
}

std::optional<int> ScrollStitcher::relocalize(const ScrollPatch& patch, int regionTop,
                                              int regionBottom) const {
    if (!canvas_ || canvas_->height() < 9)
        return std::nullopt;
    const int h = regionBottom - regionTop;
    const std::optional<int> bandHeight = relocBandHeight(h);
    if (!bandHeight)
        return std::nullopt;
    const int bandH = *bandHeight;
    const std::vector<float> texture = patch.rowTexture();
    const ScrollBand band = selectMidBand(texture, regionTop, regionBottom, bandH)
                                .value_or(ScrollBand{regionTop + (h - bandH) / 2, bandH});
    if (band.height < 1)
        return std::nullopt;
    double sum = 0.0;
    for (int i = band.start; i < band.end(); ++i)
        sum += std::size_t(i) < texture.size() ? double(texture[std::size_t(i)]) : 0.0;
    if (sum / double(band.height) < 0.55)
        return std::nullopt;

    const std::optional<int> pos = canvas_->locate(band, patch, matchThreshold_, 4.0);
    if (!pos)
        return std::nullopt;
    const int margin = 3 * canvas_->rowScale();
    const int lo = std::max(*pos - margin, firstTop_);
    const int hi = std::min(*pos + bandH + margin, capturedDocBottom_);
    if (hi - lo < bandH)
        return std::nullopt;
    const std::optional<ScrollPatch> window = patchOf(docWindowImage(lo, hi));
    if (!window || window->width != patch.width)
        return std::nullopt;
    const auto fine = slideMAD(patch, band.start, band.height, *window);
    if (!fine || fine->second > matchThreshold_)
        return std::nullopt;
    const int newTop = lo + fine->first - band.start;

    // A second, independent band must land where the first one predicts.
    const std::optional<ScrollBand> witness = relocWitnessBand(texture, band, regionTop, regionBottom);
    if (!witness)
        return std::nullopt;
    const int p = newTop + witness->start;
    if (p < firstTop_ || p + witness->height > capturedDocBottom_)
        return std::nullopt;
    const int wlo = std::max(p - 6, firstTop_);
    const int whi = std::min(p + witness->height + 6, capturedDocBottom_);
    if (whi - wlo < witness->height)
        return std::nullopt;
    const std::optional<ScrollPatch> witnessWindow = patchOf(docWindowImage(wlo, whi));
    if (!witnessWindow || witnessWindow->width != patch.width)
        return std::nullopt;
    const auto check = slideMAD(patch, witness->start, witness->height, *witnessWindow);
    if (!check || check->second > matchThreshold_ || std::abs(wlo + check->first - p) > 2)
        return std::nullopt;
    return newTop;
}

std::optional<ScrollBand> ScrollStitcher::relocWitnessBand(const std::vector<float>& texture,
                                                           const ScrollBand& probe, int regionTop,
                                                           int regionBottom) {
    const int wh = probe.height <= 23 ? 12 : std::min(probe.height / 2, 96);
    auto best = [&](int from, int to) -> std::optional<ScrollBand> {
        if (to - from < wh)
            return std::nullopt;
        auto windowSum = [&](int s) {
            double total = 0.0;
            for (int i = s; i < s + wh; ++i)
                total += std::size_t(i) < texture.size() && i >= 0 ? double(texture[std::size_t(i)]) : 0.0;
            return total;
        };
        int bestStart = from;
        double bestSum = windowSum(from);
        for (int s = from + 1; s + wh <= to; ++s) {
            const double sum = windowSum(s);
            if (sum > bestSum) {
                bestSum = sum;
                bestStart = s;
            }
        }
        if (bestSum / double(wh) < 0.35)
            return std::nullopt;
        return ScrollBand{bestStart, wh};
    };
    if (auto above = best(regionTop, std::max(probe.start - 8, regionTop)))
        return above;
    return best(std::min(probe.end() + 8, regionBottom), regionBottom);
}
