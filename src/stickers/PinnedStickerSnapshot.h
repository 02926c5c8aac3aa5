#pragma once
// One sticker as its manager describes it.
#include "stickers/PinnedContentPayload.h"
#include "stickers/PinnedStickerRestoreState.h"

#include <QRectF>
#include <QString>
#include <QUuid>
#include <optional>

struct PinnedStickerSnapshot {
    QUuid id;
    PinnedContentPayload payload;
    // Global screen coordinates; none until the sticker has a window.
    std::optional<QRectF> frame;
    bool isVisible = true;
    // The session's opacity, 0...1.
    double opacity = 1;
    // A text sticker's text as edited; none for every other kind.
    std::optional<QString> text;
    PinnedStickerRestoreState state;

    bool operator==(const PinnedStickerSnapshot&) const = default;
};
