#pragma once
#include "scroll/ScrollAxis.h"
#include "scroll/ScrollBand.h"
#include "scroll/ScrollCandidate.h"
#include "scroll/ScrollPatch.h"
#include "scroll/ScrollStitcherResult.h"

#include <QByteArray>
#include <QImage>
#include <QRect>
#include <algorithm>
#include <cstdlib>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

class QIODevice;
class ScrollCanvas;
class ScrollFullGrayCache;

// One piece of the long image: a rectangle of a stored strip or frame (no pixel copy).
struct ScrollImagePiece {
    QImage image;
    QRect rect; // the rows (and all columns) of image that the piece shows

    int height() const { return rect.height(); }
    bool operator==(const ScrollImagePiece&) const = default;
};

// Turns the frames of one screen region, taken while a view scrolls, into one long
// image. A value type: copies share the full-grey cache and the coarse canvas, and a
// copy and its original are never ingested into at the same time.
//
// Offsets: delta pairs row y of the newer frame with row y + delta of the older one;
// positive means the view moved down the document. A horizontal stitcher transposes
// every frame on the way in and its finished image on the way out.
class ScrollStitcher {
public:
    using Result = ScrollStitcherResult;

    ScrollStitcher(int sampleColumns, double matchThreshold, double staticThreshold, int minOverlap,
                   ScrollAxis axis);

    // Places one frame and adds the rows it shows beyond what was captured.
    Result ingest(const QImage& frame);
    // The pipeline on a frame that is already in stitching orientation.
    Result ingestOriented(const QImage& frame);

    int sampleColumns() const { return sampleColumns_; }
    double matchThreshold() const { return matchThreshold_; }
    double staticThreshold() const { return staticThreshold_; }
    int minOverlap() const { return minOverlap_; }
    int coarseRowScale() const { return coarseRowScale_; }
    int coarseColScale() const { return coarseColScale_; }
    double nccThreshold() const { return nccThreshold_; }
    int relocEvery() const { return relocEvery_; }
    ScrollAxis axis() const { return axis_; }

    int frameWidth() const { return frameWidth_; }
    int frameHeight() const { return frameHeight_; }
    int totalHeight() const { return totalHeight_; }
    QImage lastAppendedStrip() const { return lastAppendedStrip_; }
    int staticTop() const { return staticTop_; }
    int staticBottom() const { return staticBottom_; }
    int footerMedian() const { return footerMedian_; }
    int firstBottom() const { return firstBottom_; }
    bool sidebarDetected() const { return sidebarDetected_; }
    bool isSeeded() const { return seeded_; }
    int viewDocTop() const { return viewDocTop_; }
    int contentDocTop() const { return contentDocTop_; }
    int capturedDocBottom() const { return capturedDocBottom_; }
    int lastDelta() const { return lastDelta_; }
    int lostStreak() const { return lostStreak_; }
    const std::vector<int>& topVotes() const { return topVotes_; }
    const std::vector<int>& bottomVotes() const { return bottomVotes_; }
    const std::vector<int>& stripDocStarts() const { return stripDocStarts_; }
    const std::vector<float>& dynRows() const { return dynRows_; }
    const std::shared_ptr<ScrollFullGrayCache>& fullGrays() const { return fullGrays_; }
    const std::shared_ptr<ScrollCanvas>& canvas() const { return canvas_; }

    bool isEmpty() const { return strips_.empty(); }
    int frameCount() const { return int(strips_.size()); }
    QImage firstStrip() const { return strips_.empty() ? QImage() : strips_.front(); }
    QImage lastPrependedStrip() const { return prepended_.empty() ? QImage() : prepended_.front(); }
    int prependInsertRow() const;

    // The trailing inset of grey patches for a frame of this width.
    static int trailingInsetFor(int frameWidth);

    // Rows whose dynamic score exceeds 0.3 get texture 0.
    std::vector<float> maskDynamic(const std::vector<float>& texture) const;
    // The most textured band of bandH rows in the lower two thirds of the region.
    std::optional<ScrollBand> selectMidBand(const std::vector<float>& texture, int regionTop,
                                            int regionBottom, int bandH) const;
    // Long-image output.
    std::vector<ScrollImagePiece> pieces(bool includeTail) const;
    QImage composited(std::optional<int> maxWidth, std::optional<int> maxHeight, bool includeTail) const;
    // The full image with its tail, transposed back for a horizontal capture.
    QImage finalize() const;
    // The full image as PNG, produced band by band; nothing on failure.
    std::optional<QByteArray> encodePNG(int rowsPerBand) const;
    // As encodePNG, written to an open device.
    bool writePNG(QIODevice* device, int rowsPerBand) const;
    // The stitched content of document rows [lo, hi).
    QImage docWindowImage(int lo, int hi) const;
    // A pixel copy that shares no storage with the image.
    static QImage detached(const QImage& image);

    // What verification says about a proposed placement.
    struct Verdict {
        enum class Case { confirmed, inconclusive, rejected };
        Case value = Case::inconclusive;
        int docTop = 0; // only for confirmed
        bool operator==(const Verdict&) const = default;
    };
    // What arbitration says about candidate offsets.
    struct Arbitration {
        enum class Case { unique, contested, none };
        Case value = Case::none;
        std::optional<int> delta;
        bool decisive = false;
        bool operator==(const Arbitration&) const = default;
    };
    struct Selection {
        int delta = 0;
        bool decisive = false;
        bool operator==(const Selection&) const = default;
    };
    struct Placement {
        int pos = 0;
        double ncc = 0.0;
    };

private:
    friend struct ScrollStitcherInspector; // tests drive the searches on arranged states

    // The upper median; -1 for an empty list.
    static int median(std::vector<int> values);

    // Decision rules on already computed scores, shared by the searches below.
    // (offset, joint score) pairs sorted by score; the lastDelta tie-break.
    static std::optional<Selection> selectFromRanked(const std::vector<std::pair<int, double>>& ranked,
                                                     int lastDelta);
    // (offset, joint score) pairs sorted by score; fullResolution decides contests.
    template <typename FullResolution>
    static Arbitration arbitrateRanked(const std::vector<std::pair<int, double>>& ranked,
                                       double matchThreshold, int lastDelta, FullResolution&& fullResolution);
    // Ranks (offset, combined score) pairs and picks the best unless a distant
    // competitor comes close.
    static std::optional<int> pickRanked(std::vector<std::pair<int, double>> ranked, int lastDelta);
    // Probe height of placement verification for a region of this many rows.
    static int verifyProbeHeight(int regionHeight);
    // Height of the top and middle bands of the offset search.
    static int searchBandHeight(int regionHeight);
    // Whether the offset search proposes offsets from coarse patches.
    static bool takesCoarseRoad(int regionHeight, int maxOffset, int coarseRowScale);
    // Band height of relocalization; none when the region is too short for it.
    static std::optional<int> relocBandHeight(int regionHeight);

    // The engine's searches; they read the stitcher and change nothing.
    std::optional<int> findDelta(const ScrollPatch& prev, const ScrollPatch& prevCoarse,
                                 const ScrollPatch& next, const ScrollPatch& nextCoarse, int regionTop,
                                 int regionBottom, int maxOffset) const;
    std::vector<ScrollCandidate> denseCandidates(const ScrollPatch& next, const ScrollPatch& prev,
                                                 const ScrollPatch& nextCoarse, const ScrollPatch& prevCoarse,
                                                 const std::vector<float>& texture, int regionTop,
                                                 int regionBottom, int maxOffset) const;
    std::optional<Selection> fullResolutionSelect(const std::vector<int>& offsets, int regionTop,
                                                  int regionBottom) const;
    std::optional<int> nccFallback(const ScrollPatch& prev, const ScrollPatch& next, const ScrollBand& band1,
                                   const std::optional<ScrollBand>& band2, int regionTop, int regionBottom,
                                   int maxOffset) const;
    static std::optional<Placement> bestPlacement(const ScrollPatch& patch, const ScrollPatch& window,
                                                  const ScrollBand& band);
    Verdict verifyPlacement(const ScrollPatch& patch, int candidateDocTop, int regionTop,
                            int regionBottom) const;
    Arbitration arbitrate(const std::vector<ScrollCandidate>& candidates, const ScrollPatch& next,
                          const ScrollPatch& prev, const std::vector<float>& texture, int regionTop,
                          int regionBottom) const;
    std::optional<int> relocalize(const ScrollPatch& patch, int regionTop, int regionBottom) const;
    static std::optional<ScrollBand> relocWitnessBand(const std::vector<float>& texture,
                                                      const ScrollBand& probe, int regionTop,
                                                      int regionBottom);

    Result noChangeAfterIdentical(const QImage& frame, const ScrollPatch& patch);
    Result lowConfidence() const { return Result{Result::Kind::lowConfidence(), totalHeight_, std::nullopt}; }
    void updateSticky(const ScrollPatch& prev, const ScrollPatch& next, int delta, bool force);
    void updateDynamics(const ScrollPatch& prev, const ScrollPatch& next, int delta);
    void seed(const ScrollPatch& prev);
    Result appendNewRows(const QImage& frame, const ScrollPatch& patch);
    std::optional<Result> prependNewRows(const QImage& frame);
    void detectSidebar(const ScrollPatch& prev, const ScrollPatch& next);
    int contentBottom() const;
    // Patch of an image with the stitcher's column limit and trailing inset.
    std::optional<ScrollPatch> patchOf(const QImage& image, std::vector<float> storage = {}) const;
    // The lowest-MAD placement of rows [bandStart, bandStart + bandH) of patch inside
    // window, as (placement, MAD).
    static std::optional<std::pair<int, double>> slideMAD(const ScrollPatch& patch, int bandStart, int bandH,
                                                          const ScrollPatch& window);

    int sampleColumns_;
    double matchThreshold_;
    double staticThreshold_;
    int minOverlap_;
    int coarseRowScale_ = 4;
    int coarseColScale_ = 2;
    double nccThreshold_ = 0.8;
    int relocEvery_ = 3;
    int frameWidth_ = 0;
    int frameHeight_ = 0;
    std::vector<QImage> strips_;
    std::vector<int> stripDocStarts_;
    int totalHeight_ = 0;
    QImage lastFrame_;
    std::optional<ScrollPatch> lastPatch_;
    std::optional<ScrollPatch> lastCoarse_;
    // The memory of the last frame's own patch, for the next one: a fresh block for every
    // frame costs more in page faults than the conversion. A copied stitcher starts without.
    struct SpareLevels {
        std::vector<float> levels;
        SpareLevels() = default;
        SpareLevels(const SpareLevels&) {}
        SpareLevels(SpareLevels&&) = default;
        SpareLevels& operator=(const SpareLevels&) { return *this; }
        SpareLevels& operator=(SpareLevels&&) = default;
    };
    SpareLevels spareLevels_;
    QImage lastAppendedStrip_;
    int staticTop_ = -1;
    int staticBottom_ = -1;
    int footerMedian_ = -1;
    std::vector<int> topVotes_;
    std::vector<int> bottomVotes_;
    int firstBottom_ = -1;
    int pairIdenticalBottom_ = 0;
    bool seeded_ = false;
    int viewDocTop_ = 0;
    int capturedDocBottom_ = 0;
    int contentDocTop_ = 0;
    int firstTop_ = 0;
    std::vector<QImage> prepended_;
    QImage deepestFrame_;
    int deepestViewDocTop_ = 0;
    int lastDelta_ = 0;
    std::vector<float> dynRows_;
    QImage pendingFrame_;
    std::shared_ptr<ScrollFullGrayCache> fullGrays_;
    std::shared_ptr<ScrollCanvas> canvas_;
    int lostStreak_ = 0;
    int confidentScrolls_ = 0;
    bool sidebarDetected_ = false;
    ScrollAxis axis_;
};

template <typename FullResolution>
ScrollStitcher::Arbitration ScrollStitcher::arbitrateRanked(const std::vector<std::pair<int, double>>& ranked,
                                                            double matchThreshold, int lastDelta,
                                                            FullResolution&& fullResolution) {
    using C = Arbitration::Case;
    if (ranked.empty() || ranked.front().second > 0.5 * matchThreshold)
        return {C::none, std::nullopt, false};
    const auto [bestDelta, bestScore] = ranked.front();
    const double margin = std::max(0.5 * bestScore, 1.0);
    const std::pair<int, double>* competitor = nullptr;
    for (const auto& pair : ranked)
        if (std::abs(pair.first - bestDelta) > 4) {
            competitor = &pair;
            break;
        }
    if (!competitor || competitor->second - bestScore >= margin)
        return {C::unique, bestDelta, false};
    std::vector<int> contenders;
    for (const auto& pair : ranked) {
        if (pair.second - bestScore >= margin)
            continue;
        const bool near = std::any_of(contenders.begin(), contenders.end(),
                                      [&](int taken) { return std::abs(taken - pair.first) <= 4; });
        if (near)
            continue;
        contenders.push_back(pair.first);
        if (contenders.size() >= 6)
            break;
    }
    if (const std::optional<Selection> selected = fullResolution(contenders))
        return {C::contested, selected->delta, selected->decisive};
    if (std::abs(bestDelta - lastDelta) <= 2)
        return {C::contested, bestDelta, false};
    return {C::contested, std::nullopt, false};
}
