#include "capture/card/CaptureCardPresenter.h"

#include "capture/card/CaptureCardController.h"
#include "capture/card/CaptureCardPicture.h"
#include "capture/output/WorkerHandOff.h"
#include "recognition/TextRecognizing.h"
#include "shared/settings/AppSettings.h"

#include <QCoreApplication>
#include <QFile>

namespace {

// The actions exist before the card, the handle that closes it only after: they share
// this box, filled once the card shows.
struct CardHandleBox {
    std::optional<CaptureCardHandle> handle;
};

std::optional<QByteArray> readFile(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    return file.readAll();
}

} // namespace

CaptureCardPresenter::CaptureCardPresenter(CaptureCardPresenterServices services, CaptureCardActions actions)
    : services_(std::move(services)), actions_(std::move(actions)) {
    if (!services_.screens || !services_.cards || !services_.textRecognizer || !services_.movieFirstFrame ||
        !services_.settings)
        qFatal("CaptureCardPresenter: a service was not given");
}

CaptureCardPresenter::~CaptureCardPresenter() = default;

std::optional<ScreenDescription> CaptureCardPresenter::screenForCard(const Screens& screens,
                                                                     const CaptureDelivery& delivery) {
    if (!delivery.sourceRect)
        return std::nullopt;
    for (const ScreenDescription& screen : screens.screens())
        if (screen.frame.intersects(*delivery.sourceRect))
            return screen;
    return std::nullopt;
}

void CaptureCardPresenter::present(const CaptureDelivery& delivery) {
    const AppSettings settings = services_.settings();
    if (!settings.captureCardEnabled)
        return;
    const Screens& screens = *services_.screens;
    std::optional<ScreenDescription> screen = screenForCard(screens, delivery);
    if (!screen)
        screen = screens.screenOfPointer();
    if (!screen)
        screen = screens.mainScreen();
    const double scale = screen ? screen->scale : 1;

    // The picture is made on a worker; the card shows when it is back.
    const QPointer<CaptureCardPresenter> self(this);
    auto show = [self, delivery, settings](std::optional<QImage> picture) {
        if (self)
            self->show(delivery, picture, settings);
    };
    if (const std::optional<QByteArray> png = delivery.imageData()) {
        if (!delivery.content.pixels.isNull())
            CaptureCardPicture::make(delivery.content.pixels, scale, show);
        else
            CaptureCardPicture::make(*png, scale, show);
        return;
    }
    const QUrl url = delivery.content.mediaURL;
    const CaptureCardActions::MediaKind kind = CaptureCardActions::mediaKind(url);
    if (kind == CaptureCardActions::MediaKind::audio) {
        show(std::nullopt);
        return;
    }
    WorkerHandOff::run(
        [url, kind, scale, firstFrame = services_.movieFirstFrame]() -> std::optional<QImage> {
            if (kind == CaptureCardActions::MediaKind::video) {
                const std::optional<QImage> frame = firstFrame(url.toLocalFile(), movieFramePixels);
                return frame ? CaptureCardPicture::scaled(*frame, scale) : std::nullopt;
            }
            const std::optional<QByteArray> data = readFile(url.toLocalFile());
            if (!data)
                return std::nullopt;
            return CaptureCardPicture::decode(*data, scale);
        },
        show);
}

void CaptureCardPresenter::show(const CaptureDelivery& delivery, const std::optional<QImage>& picture,
                                const AppSettings& settings) {
    auto box = std::make_shared<CardHandleBox>();
    auto dismiss = [box] {
        if (box->handle)
            box->handle->dismiss();
    };
    const std::optional<CaptureCardItem> item = actions_.item(delivery, picture, dismiss);
    if (!item)
        return;
    box->handle = services_.cards->show(*item, settings, screenForCard(*services_.screens, delivery));
    if (!box->handle)
        return;
    const std::optional<QByteArray> png = delivery.imageData();
    if (!png)
        return;
    const QImage& image = delivery.content.pixels;
    const std::optional<QSize> pixels = image.isNull() ? CaptureCardPicture::pixelSize(*png) : image.size();
    if (pixels && CaptureCardPicture::isWorthRecognizing(*pixels))
        recognizeText(delivery, *item, *box->handle, settings);
}

// The recognizer works off the main thread; its result comes back through the
// application object, since the presenter and the card may both be gone by then. The
// reading serves the card only: it is cancelled when the card goes.
void CaptureCardPresenter::recognizeText(const CaptureDelivery& delivery, const CaptureCardItem& item,
                                         const CaptureCardHandle& handle, const AppSettings& settings) {
    const QPointer<CaptureCardPresenter> self(this);
    const QImage& pixels = delivery.content.pixels;
    // Pixels at hand are read as they are; only a capture without them is decoded.
    QFuture<OCROutcome> recognition = pixels.isNull()
                                          ? services_.textRecognizer->recognizeText(delivery.content.png)
                                          : services_.textRecognizer->recognizeText(pixels);
    QFuture<void> shown = recognition.then(
        QCoreApplication::instance(), [self, delivery, item, handle, settings](const OCROutcome& outcome) {
            if (!self || !outcome.recognizedText)
                return;
            const QString text = outcome.recognizedText->trimmed();
            if (text.isEmpty() || !handle.isOnScreen())
                return;
            const auto dismiss = [handle] { handle.dismiss(); };
            handle.update(self->actions_.addingText(item, text, delivery, dismiss), settings);
        });
    // Qt 6.4 cancels a future's continuations through a plain pointer to each: the shown
    // continuation is held so that it outlives the cancel, and a done reading is let be.
    handle.whenGone([recognition, shown]() mutable {
        if (!recognition.isFinished())
            recognition.cancel();
    });
}
