#pragma once
// The program's stickers. Least interface until the sticker windows arrive; the stand-in
// from make() shows each picture in a plain window and edits in the editor it is given.
#include "capture/editor/AnnotationAction.h"
#include "capture/stickers/PinnedContentPayload.h"
#include "capture/stickers/PinnedStickerVisibility.h"

#include <QRectF>
#include <QUuid>
#include <functional>
#include <memory>
#include <optional>

class QWindow;
class Screens;

// One sticker as its manager describes it.
struct PinnedStickerSnapshot {
    QUuid id;
    PinnedContentPayload payload;
    // Global screen coordinates; none until the sticker has a window.
    std::optional<QRectF> frame;
    bool isVisible = true;

    bool operator==(const PinnedStickerSnapshot&) const = default;
};

class PinnedImageManager {
public:
    virtual ~PinnedImageManager() = default;

    // Shows a sticker for the payload near the source window (or at the preferred frame),
    // moved right and down by the cascade offset in points; it may take key focus only
    // when allowed. Reports onStickerPinned, then onStickersChanged.
    virtual QUuid pin(const PinnedContentPayload& payload, QWindow* near, bool allowsInitialKey,
                      std::optional<QRectF> preferredFrame, double cascadeOffset) = 0;
    // Opens the payload as a sticker being edited at once; reports the edit's result,
    // and neither pinned nor changed.
    virtual void annotate(const PinnedContentPayload& payload, QWindow* near, bool translating,
                          std::function<void(const AnnotationResult&)> onResult) = 0;
    // Hides all when some show, shows all when all are hidden.
    virtual void toggleAllVisibility() = 0;
    virtual PinnedStickerVisibilityState visibilityState() const = 0;
    virtual int stickerCount() const = 0;
    virtual int hiddenStickerCount() const = 0;

    std::function<void(const PinnedStickerSnapshot&)> onStickerPinned;
    std::function<void()> onStickersChanged;

    // Opens a picture in an editor and reports once how the edit ended.
    using Editor = std::function<void(const QImage&, std::function<void(const AnnotationResult&)>)>;
    // The program's manager, empty; the stand-in edits through the editor given.
    // Places stickers on the screens, which must outlive the manager.
    static std::unique_ptr<PinnedImageManager> make(Screens& screens, Editor editor);
};
