#pragma once
// The sticker windows of the process: it makes one window controller per sticker under a
// fresh identifier, owns it until its panel closes, shows, hides and closes them one by
// one or all together, and describes them as snapshots. Main thread.
#include "stickers/PinnedImageManager.h"
#include "stickers/PinnedStickerServices.h"

#include <QHash>
#include <QImage>
#include <QList>
#include <QObject>
#include <memory>
#include <utility>

class PinnedImageWindowController;
class QAction;

class PinnedImageWindowManager final : public QObject, public PinnedImageManager {
    Q_OBJECT

public:
    explicit PinnedImageWindowManager(PinnedStickerServices services, QObject* parent = nullptr);
    ~PinnedImageWindowManager() override;

    QUuid pin(const PinnedContentPayload& payload, QWindow* near, bool allowsInitialKey,
              std::optional<QRectF> preferredFrame, double cascadeOffset,
              std::optional<double> opacity = std::nullopt, std::optional<QPointF> topLeft = std::nullopt,
              std::optional<PinnedStickerRestoreState> restoring = std::nullopt,
              bool startsHidden = false) override;
    void annotate(const PinnedContentPayload& payload, QWindow* near, bool translating,
                  std::function<void(const AnnotationResult&)> onResult) override;
    void toggleAllVisibility() override;
    PinnedStickerVisibilityState visibilityState() const override;
    int stickerCount() const override { return int(controllers_.size()); }
    int hiddenStickerCount() const override;

    // A new, registered sticker that is not shown yet.
    std::pair<QUuid, PinnedImageWindowController*> makeController(const PinnedContentPayload& payload,
                                                                  QWindow* sourceWindow,
                                                                  std::optional<QRectF> preferredFrame);
    PinnedImageWindowController* controller(const QUuid& id) const { return controllers_.value(id); }

    // In pin order; the sticker shown last ends on top.
    void showAll();
    void hideAll();
    void closeAll();
    // Unknown identifiers are ignored; showing and hiding report onStickersChanged anyway.
    void showSticker(const QUuid& id);
    void hideSticker(const QUuid& id);
    void closeSticker(const QUuid& id);
    // Brings the sticker back into reach: shown, at least 15 % opaque, on a screen. Its
    // frame; none for an unknown identifier.
    std::optional<QRectF> revealSticker(const QUuid& id);
    void setTextIsCode(bool isCode, const QUuid& id);
    // Oldest first.
    QList<PinnedStickerSnapshot> snapshots() const;
    // Every sticker drops to the normal level while the body runs.
    template <typename Body> auto withStickersLowered(Body&& body) {
        setLevelOfAll(0);
        struct Restore {
            PinnedImageWindowManager* manager;
            ~Restore() { manager->setLevelOfAll(25); }
        } restore{this};
        return body();
    }
    void suppressPassiveKeyRestorationForVisiblePinnedWindows();

    // Host entries for a sticker's context menu, and the sticker about to close.
    std::function<QList<QAction*>(const QUuid&)> extraContextMenuItems;
    std::function<void(const PinnedStickerSnapshot&)> onStickerWillClose;

private:
    void stickerDidClose(const QUuid& id);
    void setLevelOfAll(int level);
    void notifyChanged();
    // The registered controllers in pin order, as a copy: closing one mid-walk is safe.
    QList<PinnedImageWindowController*> inOrder() const;

    PinnedStickerServices services_;
    QHash<QUuid, PinnedImageWindowController*> controllers_;
    QList<QUuid> creationOrder_;
};
