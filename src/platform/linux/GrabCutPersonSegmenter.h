#pragma once
#include "platform/PersonSegmenter.h"

#include <QRectF>
#include <functional>
#include <memory>
#include <optional>

// Model-free person segmentation: a face found by a Haar cascade seeds GrabCut on a
// small copy of the image (the face sure person, the torso below it likely person, the
// border sure background); the result is feathered and scaled back up. The work runs at
// most every `minimumIntervalSeconds`; in between the last mask is reused. When no face
// has been seen for `faceMemorySeconds` there is no mask.
class GrabCutPersonSegmenter final : public PersonSegmenter {
public:
    // Finds a face in a small grey image; the rectangle is in that image's pixels.
    using FaceFinder = std::function<std::optional<QRectF>(const QImage& grey)>;

    static constexpr int workingSide = 160;
    static constexpr double minimumIntervalSeconds = 0.1;
    static constexpr double faceMemorySeconds = 1.0;

    // Without a finder the frontal-face Haar cascade of the system's OpenCV data is used.
    explicit GrabCutPersonSegmenter(FaceFinder finder = {});
    ~GrabCutPersonSegmenter() override;

    QImage mask(const QImage& image, double nowSeconds) override;

    // The cascade file used when no finder is given; empty when none is installed.
    static QString cascadePath();

private:
    struct State;
    std::unique_ptr<State> state_;
};
