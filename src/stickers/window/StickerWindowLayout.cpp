// Where a new sticker opens and how large, per payload kind.
#include "platform/Screens.h"
#include "stickers/content/StickerCardMetrics.h"
#include "stickers/content/StickerTextView.h"
#include "stickers/model/StickerColor.h"
#include "stickers/model/StickerRanges.h"
#include "stickers/session/StickerResizeGeometry.h"
#include "stickers/window/StickerWindowController.h"

#include <QFileInfo>
#include <QPdfDocument>
#include <QWindow>
#include <algorithm>
#include <cmath>

namespace {

// Every size rule's room without any screen.
const QRectF noScreenFrame(0, 0, 960, 640);

QRectF visibleFrame(const Screens& screens, QWindow* sourceWindow) {
    const std::optional<ScreenDescription> screen =
        StickerWindowController::targetScreen(screens, sourceWindow);
    return screen ? screen->visibleFrame : noScreenFrame;
}

} // namespace

std::optional<ScreenDescription> StickerWindowController::targetScreen(const Screens& screens,
                                                                       QWindow* sourceWindow) {
    if (std::optional<ScreenDescription> pointer = screens.screenOfPointer())
        return pointer;
    if (sourceWindow)
        if (std::optional<ScreenDescription> source =
                screens.screenContaining(screens.fromQt(QRectF(sourceWindow->geometry()).center())))
            return source;
    return screens.mainScreen();
}

QRectF StickerWindowController::centeredInitialFrame(const QSizeF& size, const Screens& screens,
                                                     QWindow* sourceWindow) {
    const QRectF room = visibleFrame(screens, sourceWindow);
    const double width = std::min(room.width() * 0.9, size.width());
    const double height = std::min(room.height() * 0.9, size.height());
    return QRectF(std::round(room.center().x() - width / 2), std::round(room.center().y() - height / 2),
                  width, height);
}

QRectF StickerWindowController::initialFrameForText(const QString& text, bool isCode, const Screens& screens,
                                                    QWindow* sourceWindow) {
    const QRectF room = visibleFrame(screens, sourceWindow);
    const double width = isCode ? std::min(std::max(room.width() * 0.45, 480.0), 760.0)
                                : std::min(std::max(room.width() * 0.4, 360.0), 640.0);
    // As tall as the text shows in the sticker's own view, so one line gets a box one line
    // tall: a fixed floor or a padding wider than the view's insets left short texts in a
    // box of several empty lines.
    const double fitting =
        StickerTextView::fittingHeight(text, isCode ? StickerCodeTextMetrics::fontSize : 15, isCode, width);
    const double height = std::min(std::min(room.height() * 0.7, 800.0), fitting);
    return QRectF(room.center().x() - width / 2, room.center().y() - height / 2, width, height);
}

QSizeF StickerWindowController::pdfInitialSize(const QString& path, const Screens& screens,
                                               QWindow* sourceWindow) {
    const QRectF room = visibleFrame(screens, sourceWindow);
    double aspect = 1.3;
    QPdfDocument document;
    if (document.load(path) == QPdfDocument::Error::None && document.pageCount() > 0) {
        const QSizeF page = document.pagePointSize(0);
        if (page.width() > 0)
            aspect = page.height() / page.width();
    }
    const double width = std::min(room.width() * 0.5, 640.0);
    return QSizeF(width, std::min(room.height() * 0.85, width * aspect));
}

StickerWindowController::InitialLayout StickerWindowController::initialLayout(const StickerPayload& payload,
                                                                              const Screens& screens,
                                                                              QWindow* sourceWindow) {
    const auto centred = [&](const QSizeF& size) {
        const QRectF frame = centeredInitialFrame(size, screens, sourceWindow);
        return InitialLayout{frame, frame.size(), 1};
    };
    using Kind = StickerPayload::Kind;
    switch (payload.kind()) {
    case Kind::image: {
        const StickerImagePayload& picture = *payload.image();
        const std::optional<ScreenDescription> screen = targetScreen(screens, sourceWindow);
        const QSizeF base = picture.displayPointSize
                                ? *picture.displayPointSize
                                : StickerReferenceSize::inPoints(StickerImagePixelSize::of(picture.image),
                                                                 screen ? screen->scale : 1);
        const StickerInitialLayout fit =
            StickerInitialLayout::fit(base, screen ? screen->visibleFrame : noScreenFrame);
        return InitialLayout{fit.frame, base, fit.scale};
    }
    case Kind::text: {
        const StickerTextPayload& text = *payload.text();
        const QRectF frame = initialFrameForText(text.text, text.isCode, screens, sourceWindow);
        return InitialLayout{frame, frame.size(), 1};
    }
    case Kind::file:
        return centred(QSizeF(260, 250));
    case Kind::pdf:
        return centred(pdfInitialSize(payload.filePath().value_or(QString()), screens, sourceWindow));
    case Kind::link:
        return centred(QSizeF(560, 720));
    case Kind::audio:
        return centred(StickerAudioMetrics::initialSize);
    case Kind::document:
        return centred(StickerDocumentMetrics::initialSize(
            QFileInfo(payload.filePath().value_or(QString())).suffix().toLower()));
    case Kind::color:
        return centred(StickerColorMetrics::initialSize(int(payload.color()->colors.size())));
    }
    return centred(QSizeF(260, 250));
}
