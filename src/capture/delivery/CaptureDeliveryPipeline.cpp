#include "capture/delivery/CaptureDeliveryPipeline.h"

#include "capture/output/CaptureOutputSink.h"
#include "capture/screenshot/ScreenshotDecoration.h"

#include <QPointer>

CaptureDeliveryPipeline::CaptureDeliveryPipeline(Steps steps) : steps_(std::move(steps)) {
    if (!steps_.decoration || !steps_.output || !steps_.save || !steps_.pin || !steps_.card)
        qFatal("CaptureDeliveryPipeline: a step was not given");
}

void CaptureDeliveryPipeline::wireOutput() {
    const QPointer<CaptureDeliveryPipeline> self(this);
    steps_.output->onDelivered = [self](const CaptureDelivery& delivery) {
        if (self)
            self->steps_.card(delivery);
    };
}

CaptureDeliveryPipeline::~CaptureDeliveryPipeline() = default;

void CaptureDeliveryPipeline::deliverEdit(const AnnotationResult& result, std::optional<QRectF> frame,
                                          bool freshCapture, std::optional<double> scale) {
    if (!result.isFinished() || result.image.isNull())
        return;
    const CaptureResult capture = steps_.decoration->captureOf(result.image, result.action, frame, scale);
    if (steps_.decoration->applies(result.action, freshCapture))
        decorateThenDeliver(capture, {});
    else
        deliver(capture);
}

void CaptureDeliveryPipeline::deliverEncoded(const QByteArray& png, double scale, bool shadowed) {
    if (shadowed && steps_.decoration->isEnabled())
        decorateThenDeliver(CaptureResult{QImage(), scale, std::nullopt, AnnotationAction::copy}, png);
    else
        steps_.output->deliver(png, true);
}

void CaptureDeliveryPipeline::deliverMedia(const QUrl& file) {
    steps_.output->deliver(file);
}

// A capture whose shadow failed goes out as it came.
void CaptureDeliveryPipeline::decorateThenDeliver(const CaptureResult& capture, const QByteArray& encoded) {
    const QPointer<CaptureDeliveryPipeline> self(this);
    steps_.decoration->decorate(
        capture, encoded, [self, capture, encoded](const std::optional<CaptureResult>& decorated) {
            if (!self)
                return;
            if (decorated)
                self->deliver(*decorated);
            else if (capture.image.isNull())
                self->steps_.output->deliver(encoded, capture.action == AnnotationAction::copy);
            else
                self->deliver(capture);
        });
}

void CaptureDeliveryPipeline::deliver(const CaptureResult& capture) {
    // Every action leaves a capture file; only a copy touches the clipboard. A save or a
    // pin takes the very bytes the file gets, once they are encoded.
    CaptureOutputSink::Encoded encoded;
    const QPointer<CaptureDeliveryPipeline> self(this);
    switch (capture.action) {
    case AnnotationAction::save:
        // The panel opens even when the pipeline has gone meanwhile.
        encoded = [save = steps_.save](const QByteArray& png) {
            if (!png.isEmpty())
                save(png);
        };
        break;
    case AnnotationAction::pin:
        encoded = [self, image = capture.image, frame = capture.screenRect](const QByteArray& png) {
            if (self && !png.isEmpty() && !image.isNull())
                self->steps_.pin(image, png, frame);
        };
        break;
    case AnnotationAction::copy:
        break;
    }
    steps_.output->deliver(capture, capture.action == AnnotationAction::copy, std::move(encoded));
}
