#pragma once
// A sticker manager that keeps what it was asked to pin and to edit.
#include "stickers/model/StickerPinning.h"

#include <QStringList>
#include <QWindow>

class FakeStickers final : public StickerPinning {
public:
    // Each pin is noted as "sticker" in the log.
    explicit FakeStickers(QStringList& log) : log_(log) {}
    struct Pin {
        StickerPayload payload;
        QWindow* near = nullptr;
        bool mayTakeFocus = false;
        std::optional<QRectF> frame;
        double offset = 0;
    };
    QList<Pin> pins;
    QList<StickerPayload> edited;
    QWindow* editedNear = nullptr;
    bool translating = false;
    std::function<void(const AnnotationResult&)> onResult;
    QUuid pin(const StickerPayload& payload, QWindow* near, bool allowsInitialFocus,
              std::optional<QRectF> preferredFrame, double cascadeOffset, std::optional<double>,
              std::optional<QPointF>, std::optional<StickerRestoreState>, bool) override {
        log_ << "sticker";
        pins.append({payload, near, allowsInitialFocus, preferredFrame, cascadeOffset});
        return QUuid::createUuid();
    }
    void annotate(const StickerPayload& payload, QWindow* near, bool translate,
                  std::function<void(const AnnotationResult&)> done) override {
        edited << payload;
        editedNear = near;
        translating = translate;
        onResult = std::move(done);
    }
    int toggles = 0;
    void toggleAllVisibility() override { ++toggles; }
    StickerVisibilityState visibilityState() const override { return StickerVisibilityState::none; }
    int stickerCount() const override { return int(pins.size()); }
    int hiddenStickerCount() const override { return 0; }

private:
    QStringList& log_;
};
