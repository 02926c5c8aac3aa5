#pragma once
// Stickers as the program makes them, for the benchmarks: the real platform services over
// the X server in DISPLAY, a sticker manager wired like the application's, and a capture
// that went through PNG the way a pinned capture does.
#include "platform/ClipboardTypes.h"
#include "platform/Platform.h"
#include "platform/PlatformServices.h"
#include "recognition/TextRecognizer.h"
#include "shared/ui/SaveFileDialog.h"
#include "stickers/window/StickerServices.h"
#include "stickers/window/StickerWindowManager.h"

#include <QBuffer>
#include <QCoreApplication>
#include <QImage>
#include <QLinearGradient>
#include <QPainter>
#include <memory>

namespace StickerBench {

// A picture with broad gradients and sharp-edged blocks, encoded to PNG and decoded again:
// the payload holds the bytes and the picture exactly as a pinned capture does.
inline StickerImagePayload capturePayload(int width, int height) {
    QImage drawn(width, height, QImage::Format_RGB32);
    QPainter painter(&drawn);
    QLinearGradient gradient(0, 0, width, height);
    gradient.setColorAt(0, QColor(30, 60, 120));
    gradient.setColorAt(1, QColor(230, 200, 90));
    painter.fillRect(drawn.rect(), gradient);
    for (int i = 0; i < 200; ++i)
        painter.fillRect(QRect((i * 397) % std::max(1, width - 140), (i * 211) % std::max(1, height - 110),
                               width / 32, height / 24),
                         QColor::fromHsv(i * 7 % 360, 160, 220));
    painter.end();
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    // Light compression: the bytes are only carried along, and smoke mode stays quick.
    drawn.save(&buffer, "PNG", 90);
    StickerImagePayload payload;
    payload.data = png;
    payload.image = QImage::fromData(png, "PNG");
    payload.pasteboardType = ClipboardTypes::png;
    payload.title = QStringLiteral("Capture");
    return payload;
}

// What the composition root hands every sticker, from the installed platform services.
inline StickerServices services() {
    PlatformServices& platform = Platform::services();
    return StickerServices{platform.panelWindows(),
                           platform.screens(),
                           platform.scheduler(),
                           platform.globalPointerEvents(),
                           platform.windowServer(),
                           platform.applicationIcons(),
                           platform.preferencesStore(),
                           platform.generalClipboard(),
                           std::make_shared<TextRecognizer>(),
                           platform.imageAnalyzerEngine(),
                           SaveFileDialog::system(),
                           [] { return false; },
                           {}};
}

// A closed sticker's controller goes once the event loop is back; the benchmarks have none
// running, so they let it go here.
inline void dropClosed() {
    QCoreApplication::processEvents();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

} // namespace StickerBench
