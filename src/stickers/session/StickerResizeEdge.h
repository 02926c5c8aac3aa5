#pragma once
// The eight edges and corners by which a sticker is resized; an absent edge means none is
// under the pointer.
#include <QHashFunctions>

enum class StickerResizeEdge { left, right, top, bottom, topLeft, topRight, bottomLeft, bottomRight };

inline size_t qHash(StickerResizeEdge edge, size_t seed = 0) noexcept {
    return qHash(static_cast<int>(edge), seed);
}
