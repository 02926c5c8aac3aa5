#pragma once
#include "editor/session/AnnotationAction.h"
#include "shared/recording/RecordingFormat.h"

#include <QImage>
#include <QRectF>
#include <QString>
#include <optional>
#include <variant>

// What a region capture session reports, once, when it ends: the one channel its results
// leave through. Rectangles are in global screen coordinates.
namespace RegionScreenshotReport {

// The annotated capture (or its cancellation), with the region it covered.
struct Finished {
    AnnotationResult result;
    std::optional<QRectF> rect;
};
struct TextCaptured {
    QString text;
};
struct RecordStart {
    QRectF rect;
    std::optional<quint32> windowID;
    RecordingFormat format = RecordingFormat::mp4;
    bool pinAfterGIF = false;
};
struct ScrollRegion {
    QRectF rect;
    std::optional<quint32> windowID;
};
struct TranslateRegion {
    QImage image;
    QRectF rect;
};
struct SwitchToAudio {};
struct SwitchToPresentation {};

using Any = std::variant<Finished, TextCaptured, RecordStart, ScrollRegion, TranslateRegion, SwitchToAudio,
                         SwitchToPresentation>;

// The session ended with nothing to hand on.
inline Finished cancelled() {
    return {AnnotationResult::cancelled(), std::nullopt};
}

} // namespace RegionScreenshotReport
