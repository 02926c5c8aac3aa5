#pragma once
// A sticker's transform as a value, to rebuild the sticker with it.
#include <QSizeF>
#include <optional>

struct StickerRestoreState {
    // The content's size in points at scale 1 and no rotation.
    std::optional<QSizeF> baseSize;
    double scale = 1;
    // Clockwise.
    int rotationQuarterTurns = 0;
    bool flipHorizontal = false;
    bool flipVertical = false;
    // Text stickers only.
    std::optional<double> textFontSize;
    std::optional<bool> textIsCode;
    // The window's size; none when the sticker had no window.
    std::optional<QSizeF> frameSize;

    bool operator==(const StickerRestoreState&) const = default;
};
