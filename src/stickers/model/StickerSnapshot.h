#pragma once
// One sticker as its manager describes it.
#include "stickers/model/StickerPayload.h"
#include "stickers/model/StickerRestoreState.h"

#include <QRectF>
#include <QString>
#include <QUuid>
#include <optional>

struct StickerSnapshot {
    QUuid id;
    StickerPayload payload;
    // Global screen coordinates; none until the sticker has a window.
    std::optional<QRectF> frame;
    bool isVisible = true;
    // The session's opacity, 0...1.
    double opacity = 1;
    // A text sticker's text as edited; none for every other kind.
    std::optional<QString> text;
    StickerRestoreState state;

    bool operator==(const StickerSnapshot&) const = default;
};
