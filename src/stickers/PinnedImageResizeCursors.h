#pragma once
// The pointer shape shown over each resize edge of a sticker, from the cursor theme.
#include "stickers/PinnedImageResizeEdge.h"

#include <Qt>

namespace PinnedImageResizeCursors {

inline Qt::CursorShape shapeFor(PinnedImageResizeEdge edge) {
    switch (edge) {
    case PinnedImageResizeEdge::left:
    case PinnedImageResizeEdge::right:
        return Qt::SizeHorCursor;
    case PinnedImageResizeEdge::top:
    case PinnedImageResizeEdge::bottom:
        return Qt::SizeVerCursor;
    case PinnedImageResizeEdge::topLeft:
    case PinnedImageResizeEdge::bottomRight:
        return Qt::SizeFDiagCursor;
    case PinnedImageResizeEdge::topRight:
    case PinnedImageResizeEdge::bottomLeft:
        return Qt::SizeBDiagCursor;
    }
    return Qt::ArrowCursor;
}

} // namespace PinnedImageResizeCursors
