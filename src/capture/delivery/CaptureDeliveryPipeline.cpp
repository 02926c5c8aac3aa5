#include "capture/delivery/CaptureDeliveryPipeline.h"

#include "capture/output/CaptureClipboardWriter.h"
#include "capture/output/CaptureFileWriter.h"
#include "capture/output/CaptureRecents.h"
#include "capture/screenshot/ScreenshotDecoration.h"
#include "shared/localization/Localization.h"

#include <QPointer>
#include <variant>

CaptureDeliveryPipeline::CaptureDeliveryPipeline(Steps steps, const OutletMaker& makeOutlets)
    : steps_(std::move(steps)) {
    if (!steps_.decoration || !steps_.files || !steps_.clipboard || !steps_.recents || !steps_.save ||
        !steps_.showToast || !makeOutlets)
        qFatal("CaptureDeliveryPipeline: a step was not given");
    outlets_ = makeOutlets(*this);
    if (!outlets_.pin || !outlets_.card)
        qFatal("CaptureDeliveryPipeline: a step was not given");
}

CaptureDeliveryPipeline::~CaptureDeliveryPipeline() = default;

void CaptureDeliveryPipeline::deliver(const CaptureDeliveryRequest& request) {
    using R = CaptureDeliveryRequest;
    if (const auto* edit = std::get_if<R::Edit>(&request.content))
        deliverEdit(*edit);
    else if (const auto* asIs = std::get_if<R::AsIs>(&request.content))
        deliverCapture(asIs->capture);
    else if (const auto* encoded = std::get_if<R::Encoded>(&request.content))
        deliverEncoded(*encoded);
    else if (const auto* media = std::get_if<R::Media>(&request.content))
        deliverMedia(media->file);
}

void CaptureDeliveryPipeline::deliverEdit(const CaptureDeliveryRequest::Edit& edit) {
    const AnnotationResult& result = edit.result;
    if (!result.isFinished() || result.image.isNull())
        return;
    const CaptureResult capture =
        steps_.decoration->captureOf(result.image, result.action, edit.frame, edit.scale);
    if (steps_.decoration->applies(result.action, edit.freshCapture))
        decorateThenDeliver(capture, {});
    else
        deliverCapture(capture);
}

void CaptureDeliveryPipeline::deliverEncoded(const CaptureDeliveryRequest::Encoded& encoded) {
    if (encoded.shadowed && steps_.decoration->isEnabled())
        decorateThenDeliver(CaptureResult{QImage(), encoded.scale, std::nullopt, AnnotationAction::copy},
                            encoded.png);
    else
        writeEncoded(encoded.png, true);
}

void CaptureDeliveryPipeline::writeEncoded(const QByteArray& png, bool copyToClipboard) {
    if (copyToClipboard)
        steps_.clipboard->writePNG(png);
    const QPointer<CaptureDeliveryPipeline> self(this);
    steps_.files->write(
        png, [self, copyToClipboard](const QByteArray& written, const CaptureFileOutcome& outcome) {
            if (self)
                self->finish(CaptureDelivery::Content::image(written), copyToClipboard, outcome);
        });
}

void CaptureDeliveryPipeline::deliverMedia(const QUrl& file) {
    steps_.recents->record(file);
    steps_.clipboard->writeFile(file);
    outlets_.card(CaptureDelivery{CaptureDelivery::Content::media(file), file, true, std::nullopt});
}

// A capture whose shadow failed goes out as it came.
void CaptureDeliveryPipeline::decorateThenDeliver(const CaptureResult& capture, const QByteArray& encoded) {
    const QPointer<CaptureDeliveryPipeline> self(this);
    steps_.decoration->decorate(capture, encoded,
                                [self, capture, encoded](const std::optional<CaptureResult>& decorated) {
                                    if (!self)
                                        return;
                                    if (decorated)
                                        self->deliverCapture(*decorated);
                                    else if (capture.image.isNull())
                                        self->writeEncoded(encoded, capture.action == AnnotationAction::copy);
                                    else
                                        self->deliverCapture(capture);
                                });
}

void CaptureDeliveryPipeline::deliverCapture(const CaptureResult& capture) {
    // Every action leaves a capture file; only a copy touches the clipboard. A save or a
    // pin takes the very bytes the file gets, once they are encoded.
    const bool copy = capture.action == AnnotationAction::copy;
    const QPointer<CaptureDeliveryPipeline> self(this);
    auto encoded = [self, action = capture.action, image = capture.image, frame = capture.screenRect,
                    save = steps_.save](const QByteArray& png) {
        if (png.isEmpty()) {
            if (self)
                self->showSaveFailed();
            return;
        }
        switch (action) {
        case AnnotationAction::save:
            // The panel opens even when the pipeline has gone meanwhile.
            save(png);
            break;
        case AnnotationAction::pin:
            if (self && !image.isNull())
                self->outlets_.pin(image, png, frame);
            break;
        case AnnotationAction::copy:
            if (self)
                self->steps_.clipboard->writePNG(png);
            break;
        }
    };
    steps_.files->encodeAndWrite(
        capture.image, std::move(encoded),
        [self, copy, image = capture.image](const QByteArray& png, const CaptureFileOutcome& outcome) {
            if (self)
                self->finish(CaptureDelivery::Content::image(png, image), copy, outcome);
        });
}

void CaptureDeliveryPipeline::finish(const CaptureDelivery::Content& content, bool copiedToClipboard,
                                     const CaptureFileOutcome& outcome) {
    std::optional<QUrl> url;
    if (outcome.path) {
        url = QUrl::fromLocalFile(*outcome.path);
        steps_.recents->record(*url);
    } else {
        showSaveFailed(outcome);
    }
    // Without a file the card still offers the capture in memory.
    outlets_.card(CaptureDelivery{content, url, copiedToClipboard, std::nullopt});
}

void CaptureDeliveryPipeline::showSaveFailed(const CaptureFileOutcome& outcome) {
    // Where and why, as the log has it: a folder that cannot be written stays so until the
    // user acts, and the notice stays long enough to be read.
    if (!outcome.folder.isEmpty() && !outcome.reason.isEmpty())
        steps_.showToast(L(QStringLiteral("brenza.toast.saveFailedIn"), outcome.folder, outcome.reason),
                         failureDetailToastSeconds);
    else if (!outcome.reason.isEmpty())
        steps_.showToast(L(QStringLiteral("brenza.toast.saveFailedBecause"), outcome.reason),
                         failureDetailToastSeconds);
    else if (!outcome.folder.isEmpty())
        steps_.showToast(L(QStringLiteral("brenza.toast.saveFailedInFolder"), outcome.folder),
                         failureDetailToastSeconds);
    else
        steps_.showToast(L(QStringLiteral("brenza.toast.saveFailed")), failureToastSeconds);
}
