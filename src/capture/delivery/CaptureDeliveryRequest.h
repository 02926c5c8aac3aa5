#pragma once
#include "capture/output/CaptureResult.h"

#include <QByteArray>
#include <QRectF>
#include <QUrl>
#include <optional>
#include <variant>

// What is handed to the delivery pipeline, with the flags that apply to it.
struct CaptureDeliveryRequest {
    // A finished edit: a file always, the clipboard for a copy, the save panel for a save,
    // a sticker at the frame for a pin. Fresh copies and saves get the drop shadow when it
    // is switched on; the scale is the given one, else that of the screen under the frame.
    struct Edit {
        AnnotationResult result;
        std::optional<QRectF> frame;
        bool freshCapture = false;
        std::optional<double> scale;
        bool operator==(const Edit&) const = default;
    };
    // A capture as it is, without the shadow.
    struct AsIs {
        CaptureResult capture;
        bool operator==(const AsIs&) const = default;
    };
    // A copied capture its producer encoded already (a scroll capture, a presentation
    // snapshot); with `shadowed`, it gets the drop shadow when it is on, and goes out as it
    // came when the shadow fails.
    struct Encoded {
        QByteArray png;
        double scale = 1;
        bool shadowed = false;
        bool operator==(const Encoded&) const = default;
    };
    // A recording its recorder has written.
    struct Media {
        QUrl file;
        bool operator==(const Media&) const = default;
    };

    std::variant<Edit, AsIs, Encoded, Media> content;

    static CaptureDeliveryRequest edit(AnnotationResult result, std::optional<QRectF> frame,
                                       bool freshCapture, std::optional<double> scale = std::nullopt) {
        return {Edit{std::move(result), frame, freshCapture, scale}};
    }
    static CaptureDeliveryRequest asIs(CaptureResult capture) { return {AsIs{std::move(capture)}}; }
    static CaptureDeliveryRequest encoded(QByteArray png, double scale, bool shadowed) {
        return {Encoded{std::move(png), scale, shadowed}};
    }
    static CaptureDeliveryRequest media(QUrl file) { return {Media{std::move(file)}}; }

    bool operator==(const CaptureDeliveryRequest&) const = default;
};
