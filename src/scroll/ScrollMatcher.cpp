#include "scroll/ScrollMatcher.h"

#include "scroll/ScrollKernels.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <limits>
#include <set>

namespace ScrollMatcher {

bool bandFits(const ScrollPatch& next, const ScrollPatch& prev, const ScrollBand& band, int delta) {
    return band.start >= 0 && band.end() <= next.height && band.start + delta >= 0 &&
           band.end() + delta <= prev.height;
}

std::optional<double> bandMAD(const ScrollPatch& next, const ScrollPatch& prev, const ScrollBand& band,
                              int delta) {
    if (!bandFits(next, prev, band, delta) || band.height < 1 || next.width < 1 || next.width != prev.width)
        return std::nullopt;
    const std::ptrdiff_t n = std::ptrdiff_t(band.height) * next.width;
    return ScrollKernels::sumAbsDiff(next.row(band.start), prev.row(band.start + delta), n) / double(n);
}

std::vector<std::optional<double>> bandScores(const ScrollPatch& next, const ScrollPatch& prev,
                                              const ScrollBand& band, int lo, int hi) {
    std::vector<std::optional<double>> scores;
    if (hi < lo)
        return scores;
    scores.reserve(std::size_t(hi - lo + 1));
    for (int d = lo; d <= hi; ++d)
        scores.push_back(bandMAD(next, prev, band, d));
    return scores;
}

std::vector<ScrollCandidate> localMinima(const std::vector<std::optional<double>>& scores, int base,
                                         double gate, int limit, int separation) {
    std::vector<ScrollCandidate> minima;
    const int n = int(scores.size());
    for (int i = 0; i < n; ++i) {
        const auto& s = scores[std::size_t(i)];
        if (!s || *s > gate)
            continue;
        if (i > 0 && scores[std::size_t(i - 1)] && *s > *scores[std::size_t(i - 1)])
            continue;
        if (i + 1 < n && scores[std::size_t(i + 1)] && *s > *scores[std::size_t(i + 1)])
            continue;
        minima.push_back({base + i, *s});
    }
    std::stable_sort(minima.begin(), minima.end(),
                     [](const ScrollCandidate& a, const ScrollCandidate& b) { return a.mad < b.mad; });
    std::vector<ScrollCandidate> kept;
    for (const ScrollCandidate& c : minima) {
        const bool apart = std::all_of(kept.begin(), kept.end(), [&](const ScrollCandidate& k) {
            return std::abs(k.delta - c.delta) >= separation;
        });
        if (!apart)
            continue;
        kept.push_back(c);
        if (int(kept.size()) >= limit)
            break;
    }
    return kept;
}

std::optional<ScrollCandidate> refine(const ScrollPatch& next, const ScrollPatch& prev,
                                      const ScrollBand& band, int around, int window, int lo, int hi) {
    const int from = std::max(around - window, lo);
    const int to = std::min(around + window, hi);
    std::optional<ScrollCandidate> best;
    for (int d = from; d <= to; ++d) {
        const auto mad = bandMAD(next, prev, band, d);
        if (mad && (!best || *mad < best->mad))
            best = ScrollCandidate{d, *mad};
    }
    return best;
}

std::optional<ScrollCandidate> bandNCC(const ScrollPatch& next, const ScrollPatch& prev,
                                       const ScrollBand& band, int lo, int hi, double threshold,
                                       int predicted) {
    if (next.width != prev.width || band.start < 0 || band.end() > next.height || hi < lo)
        return std::nullopt;
    const std::ptrdiff_t n = std::ptrdiff_t(band.height) * next.width;
    if (n <= 0)
        return std::nullopt;
    const int count = hi - lo + 1;
    std::vector<double> scores(std::size_t(count), -2.0);
    const float* a = next.row(band.start);
    const double sa = ScrollKernels::sum(a, n);
    const double saa = ScrollKernels::sumSquares(a, n);
    const double dn = double(n);
    const double va = dn * saa - sa * sa;
    double best = -2.0;
    if (!(va > 0.0)) {
        if (threshold > -2.0)
            return std::nullopt;
    } else {
        for (int d = lo; d <= hi; ++d) {
            if (!bandFits(next, prev, band, d))
                continue;
            const float* b = prev.row(band.start + d);
            const double sb = ScrollKernels::sum(b, n);
            const double sbb = ScrollKernels::sumSquares(b, n);
            const double vb = dn * sbb - sb * sb;
            if (vb > 0.0) {
                const double sab = ScrollKernels::dot(a, b, n);
                scores[std::size_t(d - lo)] = (dn * sab - sa * sb) / (std::sqrt(va) * std::sqrt(vb));
            }
        }
        best = *std::max_element(scores.begin(), scores.end());
        if (best < threshold)
            return std::nullopt;
    }
    const auto plateau =
        std::count_if(scores.begin(), scores.end(), [&](double s) { return s >= best - 0.05; });
    if (count < 12 ? plateau >= 4 : plateau > count / 4)
        return std::nullopt;
    std::optional<int> chosen;
    for (int d = lo; d <= hi; ++d) {
        if (scores[std::size_t(d - lo)] < best - 0.02)
            continue;
        if (!chosen || std::abs(d - predicted) < std::abs(*chosen - predicted))
            chosen = d;
    }
    if (!chosen)
        return std::nullopt;
    return ScrollCandidate{*chosen, (1.0 - best) * 255.0};
}

std::optional<ScrollBand> adjustedBand(const ScrollBand& band, int delta, int regionTop, int regionBottom,
                                       int minRows) {
    const int start = std::max(band.start, regionTop - delta);
    const int end = std::min({regionBottom - delta, regionBottom, start + band.height});
    const int height = end - start;
    if (height < minRows || height < 1)
        return std::nullopt;
    return ScrollBand{start, height};
}

std::optional<double> adjustedMAD(const ScrollPatch& next, const ScrollPatch& prev, const ScrollBand& nominal,
                                  int delta, int regionTop, int regionBottom, int minRows) {
    const auto band = adjustedBand(nominal, delta, regionTop, regionBottom, minRows);
    if (!band)
        return std::nullopt;
    return bandMAD(next, prev, *band, delta);
}

std::optional<double> adjustedNCC(const ScrollPatch& next, const ScrollPatch& prev, const ScrollBand& nominal,
                                  int delta, int regionTop, int regionBottom, int minRows) {
    const auto band = adjustedBand(nominal, delta, regionTop, regionBottom, minRows);
    if (!band)
        return std::nullopt;
    return bandPearson(next, prev, *band, delta);
}

std::optional<double> bandPearson(const ScrollPatch& next, const ScrollPatch& prev, const ScrollBand& band,
                                  int delta) {
    if (next.width != prev.width || !bandFits(next, prev, band, delta))
        return std::nullopt;
    const std::ptrdiff_t n = std::ptrdiff_t(band.height) * next.width;
    if (n <= 0)
        return std::nullopt;
    const float* a = next.row(band.start);
    const float* b = prev.row(band.start + delta);
    double r = 0.0;
    if (!ScrollKernels::pearson(double(n), ScrollKernels::sum(a, n), ScrollKernels::sumSquares(a, n),
                                ScrollKernels::sum(b, n), ScrollKernels::sumSquares(b, n),
                                ScrollKernels::dot(a, b, n), &r))
        return std::nullopt;
    return r;
}

namespace {
// One step of the sticky scan for row i; returns whether the scan goes on and sets
// record when the row belongs to the run.
bool stickyStep(const ScrollPatch& prev, const ScrollPatch& next, int i, int delta, double t, bool* record) {
    const int h = next.height;
    *record = false;
    if (next.rowMAD(i, prev, i) > t)
        return false;
    const int j = i + delta;
    if (j >= 0 && j < h && next.rowMAD(i, prev, j) <= t)
        return true; // just as well explained by the scroll: ambiguous, not recorded
    const int k = i - delta;
    if (k >= 0 && k < h)
        *record = prev.rowMAD(i, next, k) > t;
    else
        *record = j >= 0 && j < h;
    return true;
}
} // namespace

Runs stickyRuns(const ScrollPatch& prev, const ScrollPatch& next, int delta, double staticThreshold) {
    Runs runs;
    const int h = std::min(next.height, prev.height);
    bool record = false;
    for (int i = 0; i < h; ++i) {
        if (!stickyStep(prev, next, i, delta, staticThreshold, &record))
            break;
        if (record)
            runs.top = i + 1;
    }
    for (int i = h - 1; i >= 0; --i) {
        if (!stickyStep(prev, next, i, delta, staticThreshold, &record))
            break;
        if (record)
            runs.bottom = h - i;
    }
    runs.top = std::min(runs.top, h);
    runs.bottom = std::min(runs.bottom, h);
    return runs;
}

Runs identicalRuns(const ScrollPatch& prev, const ScrollPatch& next, double staticThreshold) {
    Runs runs;
    const int h = std::min(next.height, prev.height);
    while (runs.top < h && next.rowMAD(runs.top, prev, runs.top) <= staticThreshold)
        ++runs.top;
    while (runs.bottom < h - runs.top &&
           next.rowMAD(h - 1 - runs.bottom, prev, h - 1 - runs.bottom) <= staticThreshold)
        ++runs.bottom;
    return runs;
}

bool showsHorizontalShift(const ScrollPatch& prev, const ScrollPatch& next, int bands, int bandRows) {
    const int width = next.width;
    if (width < 32 || prev.width != width || prev.height != next.height || bandRows < 1)
        return false;
    const int height = next.height;
    const int margin = (15 * height) / 100;
    const int usable = height - 2 * margin;
    if (usable < 2 * bandRows)
        return false;
    const int bandCount = std::min(usable / (bandRows + 4), bands);
    const int used = std::max(bandCount, 2);
    const int halfWidth = width / 2;
    int hits = 0;
    std::vector<float> halfNext(std::size_t(halfWidth) * std::size_t(bandRows));
    std::vector<float> halfPrev(halfNext.size());
    for (int b = 0; b < used; ++b) {
        const int start = margin + ((usable - bandRows) * b) / (used - 1);
        const int end = start + bandRows;
        std::vector<int> changed;
        double changedSum = 0.0;
        for (int x = 0; x < width; ++x) {
            const double mad = next.columnMAD(x, prev, x, start, end);
            if (mad > 2.0) {
                changed.push_back(x);
                changedSum += mad;
            }
        }
        const int needed = width < 64 ? 8 : width / 8;
        if (int(changed.size()) < needed || changed.empty())
            continue;
        for (int r = 0; r < bandRows; ++r) {
            const float* nr = next.row(start + r);
            const float* pr = prev.row(start + r);
            for (int k = 0; k < halfWidth; ++k) {
                halfNext[std::size_t(r * halfWidth + k)] = 0.5f * (nr[2 * k] + nr[2 * k + 1]);
                halfPrev[std::size_t(r * halfWidth + k)] = 0.5f * (pr[2 * k] + pr[2 * k + 1]);
            }
        }
        std::set<int> testSet;
        for (int x : changed)
            if (x / 2 < halfWidth)
                testSet.insert(x / 2);
        const std::vector<int> test(testSet.begin(), testSet.end());
        const int testCount = int(test.size());

        std::optional<int> bestShift;
        double bestScore = std::numeric_limits<double>::max();
        for (int s = -(width / 4); s <= width / 4; ++s) {
            if (s == 0)
                continue;
            double total = 0.0;
            int columns = 0;
            for (int k : test) {
                if (k + s < 0 || k + s >= halfWidth)
                    continue;
                float sum = 0.0f;
                for (int r = 0; r < bandRows; ++r)
                    sum += std::fabs(halfNext[std::size_t(r * halfWidth + k)] -
                                     halfPrev[std::size_t(r * halfWidth + k + s)]);
                total += double(sum);
                ++columns;
            }
            if (columns < 1 || columns < testCount / 3)
                continue;
            const double score = total / double(columns);
            if (score < bestScore) {
                bestScore = score;
                bestShift = s;
            }
        }
        if (!bestShift)
            continue;

        double fineBest = std::numeric_limits<double>::max();
        for (int t = 2 * *bestShift - 2; t <= 2 * *bestShift + 2; ++t) {
            if (t == 0 || std::abs(t) > width / 2)
                continue;
            double total = 0.0;
            int columns = 0;
            for (int x : changed) {
                if (x + t < 0 || x + t >= width)
                    continue;
                float sum = 0.0f;
                for (int r = start; r < end; ++r)
                    sum += std::fabs(next.at(x, r) - prev.at(x + t, r));
                total += double(sum);
                ++columns;
            }
            if (columns < 1 || columns < int(changed.size()) / 3)
                continue;
            fineBest = std::min(fineBest, total / (double(columns) * double(bandRows)));
        }
        const double meanChanged = changedSum / double(changed.size());
        if (fineBest < 0.4 * meanChanged && fineBest < 10.0)
            ++hits;
    }
    const int neededHits = bandCount > 5 ? used / 3 : 2;
    return hits >= neededHits;
}

} // namespace ScrollMatcher
