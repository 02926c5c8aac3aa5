#pragma once
// The pointer shape shown over each resize edge of a sticker, from the cursor theme.
#include "stickers/session/StickerResizeEdge.h"

#include <Qt>

namespace StickerResizeCursors {

inline Qt::CursorShape shapeFor(StickerResizeEdge edge) {
    switch (edge) {
    case StickerResizeEdge::left:
    case StickerResizeEdge::right:
        return Qt::SizeHorCursor;
    case StickerResizeEdge::top:
    case StickerResizeEdge::bottom:
        return Qt::SizeVerCursor;
    case StickerResizeEdge::topLeft:
    case StickerResizeEdge::bottomRight:
        return Qt::SizeFDiagCursor;
    case StickerResizeEdge::topRight:
    case StickerResizeEdge::bottomLeft:
        return Qt::SizeBDiagCursor;
    }
    return Qt::ArrowCursor;
}

} // namespace StickerResizeCursors
