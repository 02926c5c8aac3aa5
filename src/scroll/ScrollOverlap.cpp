#include "scroll/ScrollOverlap.h"

#include "scroll/ScrollKernels.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace ScrollOverlap {

namespace {
struct Blocks {
    int width; // columns per block
    int count;
};

Blocks blocksFor(int patchWidth, int blocks) {
    const int width = std::max(patchWidth / std::max(blocks, 1), 1);
    return {width, patchWidth / width};
}

std::optional<double> median(std::vector<double> values) {
    if (values.size() < 3)
        return std::nullopt;
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}
} // namespace

std::optional<std::vector<double>> blockProfile(const ScrollPatch& next, const ScrollPatch& prev, int delta,
                                                int regionTop, int regionBottom,
                                                const std::vector<float>& texture, float textureGate,
                                                int blocks) {
    const int y0 = std::max(regionTop, regionTop - delta);
    const int y1 = std::min(regionBottom, regionBottom - delta);
    if (y1 - y0 < 16)
        return std::nullopt;
    const Blocks layout = blocksFor(next.width, blocks);
    std::vector<double> totals(std::size_t(layout.count), 0.0);
    int used = 0;
    for (int y = y0; y < y1; ++y) {
        if (y < 0 || y >= next.height || y + delta < 0 || y + delta >= prev.height ||
            std::size_t(y) >= texture.size() || texture[std::size_t(y)] < textureGate)
            continue;
        const float* a = next.row(y);
        const float* b = prev.row(y + delta);
        for (int j = 0; j < layout.count; ++j)
            totals[std::size_t(j)] +=
                ScrollKernels::sumAbsDiff(a + j * layout.width, b + j * layout.width, layout.width);
        ++used;
    }
    if (used <= 5)
        return std::nullopt;
    for (double& t : totals)
        t /= double(used) * double(layout.width);
    return totals;
}

std::optional<double> trimmedScore(const ScrollPatch& next, const ScrollPatch& prev, int delta, int regionTop,
                                   int regionBottom, const std::vector<float>& texture, float textureGate,
                                   int blocks) {
    auto profile = blockProfile(next, prev, delta, regionTop, regionBottom, texture, textureGate, blocks);
    if (!profile || profile->empty())
        return std::nullopt;
    std::sort(profile->begin(), profile->end());
    const int count = int(profile->size());
    const int k = std::min(std::max(3 * count, 4) / 4, count);
    double total = 0.0;
    for (int i = 0; i < k; ++i)
        total += (*profile)[std::size_t(i)];
    return total / double(k);
}

std::vector<double> jointScores(const std::vector<std::vector<double>>& profiles, double tau,
                                const QSet<int>& excluding) {
    if (profiles.empty())
        return {};
    const int blockCount = int(profiles.front().size());
    std::vector<int> taking;
    for (int j = 0; j < blockCount; ++j) {
        if (excluding.contains(j))
            continue;
        double smallest = std::numeric_limits<double>::max();
        for (const auto& p : profiles)
            if (j < int(p.size()))
                smallest = std::min(smallest, p[std::size_t(j)]);
        if (smallest <= tau)
            taking.push_back(j);
    }
    std::vector<double> scores(profiles.size(), std::numeric_limits<double>::max());
    if (taking.empty())
        return scores;
    for (std::size_t c = 0; c < profiles.size(); ++c) {
        double total = 0.0;
        for (int j : taking)
            total += j < int(profiles[c].size()) ? profiles[c][std::size_t(j)] : 0.0;
        scores[c] = total / double(taking.size());
    }
    return scores;
}

QSet<int> fixedBlocks(const ScrollPatch& next, const ScrollPatch& prev, int y0, int y1, int blocks,
                      float rowTolerance, float minTexture) {
    QSet<int> fixed;
    if (y1 <= y0 || next.width != prev.width)
        return fixed;
    y0 = std::max(y0, 0);
    y1 = std::min({y1, next.height, prev.height});
    if (y1 <= y0)
        return fixed;
    const Blocks layout = blocksFor(next.width, blocks);
    std::vector<int> changes(std::size_t(layout.count), 0);
    std::vector<double> texture(std::size_t(layout.count), 0.0);
    for (int y = y0; y < y1; ++y) {
        const float* a = next.row(y);
        const float* b = prev.row(y);
        for (int j = 0; j < layout.count; ++j) {
            const int x = j * layout.width;
            const double mad = ScrollKernels::sumAbsDiff(a + x, b + x, layout.width) / double(layout.width);
            if (mad > rowTolerance)
                ++changes[std::size_t(j)];
            if (y + 1 < y1)
                texture[std::size_t(j)] +=
                    ScrollKernels::sumAbsDiff(next.row(y + 1) + x, a + x, layout.width);
        }
    }
    const int rows = y1 - y0;
    const int allowance = rows < 200 ? 1 : rows / 200;
    const int textureRows = std::max(rows - 1, 1);
    for (int j = 0; j < layout.count; ++j)
        if (changes[std::size_t(j)] <= allowance &&
            texture[std::size_t(j)] / (double(layout.width) * double(textureRows)) >= double(minTexture))
            fixed.insert(j);
    return fixed;
}

std::vector<std::optional<double>> denseScores(const ScrollPatch& next, const ScrollPatch& prev, int lo,
                                               int hi, int regionTop, int regionBottom,
                                               const std::vector<float>& texture, float textureGate,
                                               int minRows) {
    std::vector<std::optional<double>> scores;
    if (hi < lo)
        return scores;
    std::vector<int> rows;
    for (int y = std::max(regionTop, 0); y < std::min(regionBottom, next.height); ++y)
        if (std::size_t(y) < texture.size() && texture[std::size_t(y)] >= textureGate)
            rows.push_back(y);
    scores.reserve(std::size_t(hi - lo + 1));
    for (int d = lo; d <= hi; ++d) {
        double total = 0.0;
        int counted = 0;
        for (int y : rows) {
            const int shifted = y + d;
            if (shifted < regionTop || shifted >= regionBottom || shifted < 0 || shifted >= prev.height)
                continue;
            total += ScrollKernels::sumAbsDiff(next.row(y), prev.row(shifted), next.width);
            ++counted;
        }
        if (counted < std::max(minRows, 1))
            scores.push_back(std::nullopt);
        else
            scores.push_back(total / (double(counted) * double(next.width)));
    }
    return scores;
}

std::optional<double> blockPearson(const ScrollPatch& next, const ScrollPatch& prev, const ScrollBand& band,
                                   int delta, int blocks) {
    if (next.width != prev.width || band.start < 0 || band.end() > next.height || band.start + delta < 0 ||
        band.end() + delta > prev.height || band.height < 1)
        return std::nullopt;
    const Blocks layout = blocksFor(next.width, blocks);
    const double n = double(band.height) * double(layout.width);
    std::vector<double> correlations;
    for (int j = 0; j < layout.count; ++j) {
        const int x = j * layout.width;
        double sa = 0, saa = 0, sb = 0, sbb = 0, sab = 0;
        for (int r = band.start; r < band.end(); ++r) {
            const float* a = next.row(r) + x;
            const float* b = prev.row(r + delta) + x;
            sa += ScrollKernels::sum(a, layout.width);
            saa += ScrollKernels::sumSquares(a, layout.width);
            sb += ScrollKernels::sum(b, layout.width);
            sbb += ScrollKernels::sumSquares(b, layout.width);
            sab += ScrollKernels::dot(a, b, layout.width);
        }
        const double va = n * saa - sa * sa;
        const double vb = n * sbb - sb * sb;
        if (va > 25.0 * n * n && vb > 25.0 * n * n)
            correlations.push_back((n * sab - sa * sb) / (std::sqrt(va) * std::sqrt(vb)));
    }
    return median(std::move(correlations));
}

std::optional<std::vector<std::optional<double>>>
blockPearsonScan(const ScrollPatch& next, const ScrollPatch& window, const ScrollBand& band, int blocks) {
    if (next.width != window.width || band.height < 1 || window.height < band.height || band.start < 0 ||
        band.end() > next.height)
        return std::nullopt;
    const Blocks layout = blocksFor(next.width, blocks);
    const int bw = layout.width;
    const std::ptrdiff_t n = std::ptrdiff_t(band.height) * bw;
    const double dn = double(n);
    const double floor = 25.0 * dn * dn;

    // Each block's columns, copied once into contiguous buffers.
    struct BlockData {
        std::vector<float> band;
        std::vector<float> window;
        double sa = 0, va = 0;
    };
    std::vector<BlockData> qualifying;
    for (int j = 0; j < layout.count; ++j) {
        BlockData data;
        data.band.resize(std::size_t(n));
        for (int r = 0; r < band.height; ++r)
            std::copy_n(next.row(band.start + r) + j * bw, bw, data.band.data() + std::ptrdiff_t(r) * bw);
        data.sa = ScrollKernels::sum(data.band.data(), n);
        const double saa = ScrollKernels::sumSquares(data.band.data(), n);
        data.va = dn * saa - data.sa * data.sa;
        if (!(data.va > floor))
            continue;
        data.window.resize(std::size_t(window.height) * std::size_t(bw));
        for (int r = 0; r < window.height; ++r)
            std::copy_n(window.row(r) + j * bw, bw, data.window.data() + std::ptrdiff_t(r) * bw);
        qualifying.push_back(std::move(data));
    }
    if (qualifying.size() < 3)
        return std::nullopt;

    std::vector<std::optional<double>> scores;
    const int placements = window.height - band.height + 1;
    scores.reserve(std::size_t(placements));
    std::vector<double> correlations;
    for (int o = 0; o < placements; ++o) {
        correlations.clear();
        for (const BlockData& data : qualifying) {
            const float* b = data.window.data() + std::ptrdiff_t(o) * bw;
            const double sb = ScrollKernels::sum(b, n);
            const double sbb = ScrollKernels::sumSquares(b, n);
            const double vb = dn * sbb - sb * sb;
            if (!(vb > floor))
                continue;
            const double sab = ScrollKernels::dot(data.band.data(), b, n);
            correlations.push_back((dn * sab - data.sa * sb) / (std::sqrt(data.va) * std::sqrt(vb)));
        }
        scores.push_back(median(correlations));
    }
    return scores;
}

std::optional<double> texturedColumnPearson(const ScrollPatch& next, const ScrollPatch& prev,
                                            const ScrollBand& band, int delta) {
    if (next.width != prev.width || band.height < 2 || band.start < 0 || band.end() > next.height ||
        band.start + delta < 0 || band.end() + delta > prev.height || next.width == 0)
        return std::nullopt;
    const double h = double(band.height);
    double sa = 0, saa = 0, sb = 0, sbb = 0, sab = 0, n = 0;
    for (int x = 0; x < next.width; ++x) {
        double cs = 0, css = 0;
        for (int r = band.start; r < band.end(); ++r) {
            const double v = next.at(x, r);
            cs += v;
            css += v * v;
        }
        if (!(h * css - cs * cs > 25.0 * h * h))
            continue;
        for (int r = band.start; r < band.end(); ++r) {
            const double a = next.at(x, r);
            const double b = prev.at(x, r + delta);
            sa += a;
            saa += a * a;
            sb += b;
            sbb += b * b;
            sab += a * b;
        }
        n += h;
    }
    if (n == 0)
        return std::nullopt;
    const double vb = n * sbb - sb * sb;
    if (vb <= n * n)
        return 0.0;
    const double va = n * saa - sa * sa;
    if (!(va > 0.0))
        return 0.0;
    return (n * sab - sa * sb) / (std::sqrt(va) * std::sqrt(vb));
}

} // namespace ScrollOverlap
