#pragma once
// The sticker windows of the process: it makes one window controller per sticker under a
// fresh identifier, owns it until its panel closes, shows, hides and closes them one by
// one or all together, and describes them as snapshots. Main thread.
#include "stickers/model/StickerPinning.h"
#include "stickers/window/StickerServices.h"

#include <QHash>
#include <QImage>
#include <QList>
#include <QObject>
#include <memory>
#include <utility>

class StickerWindowController;
class QAction;

class StickerWindowManager final : public QObject, public StickerPinning {
    Q_OBJECT

public:
    explicit StickerWindowManager(StickerServices services, QObject* parent = nullptr);
    ~StickerWindowManager() override;

    QUuid pin(const StickerPayload& payload, QWindow* near, bool allowsInitialFocus,
              std::optional<QRectF> preferredFrame, double cascadeOffset,
              std::optional<double> opacity = std::nullopt, std::optional<QPointF> topLeft = std::nullopt,
              std::optional<StickerRestoreState> restoring = std::nullopt,
              bool startsHidden = false) override;
    void annotate(const StickerPayload& payload, QWindow* near, bool translating,
                  std::function<void(const AnnotationResult&)> onResult) override;
    void toggleAllVisibility() override;
    StickerVisibilityState visibilityState() const override;
    int stickerCount() const override { return int(controllers_.size()); }
    int hiddenStickerCount() const override;

    // A new, registered sticker that is not shown yet.
    std::pair<QUuid, StickerWindowController*> makeController(const StickerPayload& payload,
                                                              QWindow* sourceWindow,
                                                              std::optional<QRectF> preferredFrame);
    StickerWindowController* controller(const QUuid& id) const { return controllers_.value(id); }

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
    QList<StickerSnapshot> snapshots() const;
    // Every sticker drops to the normal level while the body runs.
    template <typename Body> auto withStickersLowered(Body&& body) {
        setLevelOfAll(0);
        struct Restore {
            StickerWindowManager* manager;
            ~Restore() { manager->setLevelOfAll(25); }
        } restore{this};
        return body();
    }
    void suppressPassiveKeyRestorationForVisiblePinnedWindows();

    // Host entries for a sticker's context menu, and the sticker about to close.
    std::function<QList<QAction*>(const QUuid&)> extraContextMenuItems;
    std::function<void(const StickerSnapshot&)> onStickerWillClose;

private:
    void stickerDidClose(const QUuid& id);
    void setLevelOfAll(int level);
    void notifyChanged();
    // The registered controllers in pin order, as a copy: closing one mid-walk is safe.
    QList<StickerWindowController*> inOrder() const;

    StickerServices services_;
    QHash<QUuid, StickerWindowController*> controllers_;
    QList<QUuid> creationOrder_;
};
