#pragma once
#include "editor/session/AnnotationAction.h"

#include <QImage>
#include <QRectF>
#include <optional>

// A finished still capture on its way out: the flattened pixels and what the routes need
// of them. It travels as pixels from the overlay to the output sink, which encodes it to
// PNG once, off the main thread; the file, the clipboard and the card all come from that.
struct CaptureResult {
    // Premultiplied ARGB32 as flattened, in device pixels.
    QImage image;
    // Device pixels per point of the screen it was taken on.
    double scale = 1;
    // The region in global screen coordinates, when the producer knows it.
    std::optional<QRectF> screenRect;
    AnnotationAction action = AnnotationAction::copy;

    bool operator==(const CaptureResult&) const = default;
};
