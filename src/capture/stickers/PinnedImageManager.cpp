#include "capture/stickers/PinnedImageManager.h"

#include <QList>
#include <algorithm>

namespace {

// Keeps what was pinned, so the menu's sticker item and the pin callbacks behave; the
// sticker windows replace it.
class RecordedStickers final : public PinnedImageManager {
public:
    explicit RecordedStickers(Editor editor) : editor_(std::move(editor)) {}

    QUuid pin(const PinnedContentPayload& payload, QWindow*, bool, std::optional<QRectF> preferredFrame,
              double cascadeOffset) override {
        PinnedStickerSnapshot sticker{QUuid::createUuid(), payload, preferredFrame, true};
        if (sticker.frame && cascadeOffset != 0)
            sticker.frame->translate(cascadeOffset, -cascadeOffset);
        stickers_.append(sticker);
        if (onStickerPinned)
            onStickerPinned(sticker);
        if (onStickersChanged)
            onStickersChanged();
        return sticker.id;
    }

    void annotate(const PinnedContentPayload& payload, QWindow*, bool,
                  std::function<void(const AnnotationResult&)> onResult) override {
        if (editor_)
            editor_(payload.image.image, std::move(onResult));
    }

    void toggleAllVisibility() override {
        if (stickers_.isEmpty())
            return;
        const bool show = visibilityState() == PinnedStickerVisibilityState::allHidden;
        for (PinnedStickerSnapshot& sticker : stickers_)
            sticker.isVisible = show;
        if (onStickersChanged)
            onStickersChanged();
    }

    PinnedStickerVisibilityState visibilityState() const override {
        if (stickers_.isEmpty())
            return PinnedStickerVisibilityState::none;
        return hiddenStickerCount() == stickers_.size() ? PinnedStickerVisibilityState::allHidden
                                                        : PinnedStickerVisibilityState::someVisible;
    }
    int stickerCount() const override { return int(stickers_.size()); }
    int hiddenStickerCount() const override {
        return int(std::count_if(stickers_.begin(), stickers_.end(),
                                 [](const PinnedStickerSnapshot& sticker) { return !sticker.isVisible; }));
    }

private:
    Editor editor_;
    QList<PinnedStickerSnapshot> stickers_;
};

} // namespace

std::unique_ptr<PinnedImageManager> PinnedImageManager::make(Editor editor) {
    return std::make_unique<RecordedStickers>(std::move(editor));
}
