#pragma once
// The program's stickers as the capture coordinator and the tray use them. The sticker
// windows' manager (StickerWindowManager) is the one the program makes.
#include "editor/session/AnnotationAction.h"
#include "stickers/model/StickerPayload.h"
#include "stickers/model/StickerRestoreState.h"
#include "stickers/model/StickerSnapshot.h"
#include "stickers/model/StickerVisibilityState.h"

#include <QPointF>
#include <QRectF>
#include <QUuid>
#include <functional>
#include <optional>

class QWindow;

class StickerPinning {
public:
    virtual ~StickerPinning() = default;

    // Shows a sticker for the payload near the source window (or at the preferred frame's
    // origin), moved right and down by the cascade offset in points; it may take focus
    // only when allowed and not hidden. opacity (clamped to 0...1) replaces the stored
    // default; topLeft, after the cascade, places the window's top-left corner; restoring
    // applies a captured transform; startsHidden leaves it hidden. Reports onStickerPinned,
    // then onStickersChanged.
    virtual QUuid pin(const StickerPayload& payload, QWindow* near, bool allowsInitialFocus,
                      std::optional<QRectF> preferredFrame, double cascadeOffset,
                      std::optional<double> opacity = std::nullopt,
                      std::optional<QPointF> topLeft = std::nullopt,
                      std::optional<StickerRestoreState> restoring = std::nullopt,
                      bool startsHidden = false) = 0;
    // Opens the payload to be edited at once; reports the edit's result, and neither
    // pinned nor changed.
    virtual void annotate(const StickerPayload& payload, QWindow* near, bool translating,
                          std::function<void(const AnnotationResult&)> onResult) = 0;
    // Hides all when some show, shows all when all are hidden.
    virtual void toggleAllVisibility() = 0;
    virtual StickerVisibilityState visibilityState() const = 0;
    virtual int stickerCount() const = 0;
    virtual int hiddenStickerCount() const = 0;

    std::function<void(const StickerSnapshot&)> onStickerPinned;
    std::function<void()> onStickersChanged;
    // All stickers were hidden or shown together (by the tray or a sticker's own key or
    // menu), which is no change of the list: the tray's item reads it.
    std::function<void()> onVisibilityChanged;
};
