#pragma once
// What a sticker's content view is to its window, whatever the payload kind: it shows the
// payload, follows the sticker's session (opacity reveal, text, turns, zoom), and reports
// the pointer through the callbacks its window controller hands it. While a fully
// transparent sticker is revealed by Ctrl, the content hides and its outline shows.
#include "stickers/model/StickerPayload.h"

#include <QPointer>
#include <QWidget>
#include <functional>

class StickerSessionController;

// Each holds its window controller weakly and does nothing once it is gone.
struct StickerContentCallbacks {
    std::function<void(bool hovering)> onHoverChanged;
    // The pointer moved over the sticker (every view but the picture view).
    std::function<void()> onPointerMoved;
    // The picture view, on every pointer move: how much of the chrome to show, 1 at the
    // view's top edge falling to 0 at 90 points below it.
    std::function<void(double chromeAlpha)> onPointerMovedChromeAlpha;
    // A right click, at the pointer in Qt's global coordinates.
    std::function<void(const QPoint& globalPosition)> onRightClick;
    // The picture view closes its sticker.
    std::function<void()> onClose;
};

class StickerContentView : public QWidget {
    Q_OBJECT
public:
    ~StickerContentView() override;

    StickerPayload::Kind kind() const { return kind_; }
    StickerSessionController& session() const { return session_; }
    const StickerContentCallbacks& callbacks() const { return callbacks_; }
    // The outline shows in place of the content.
    bool isContentHidden() const { return isContentHidden_; }

protected:
    // handlesPointer: the view reports hover, movement and right clicks itself; views whose
    // content sits in an interactive container leave that to the container.
    StickerContentView(StickerPayload::Kind kind, StickerSessionController& session,
                       StickerContentCallbacks callbacks, bool handlesPointer, QWidget* parent = nullptr);

    // The widget that shows the payload; it fills the view.
    void setContentWidget(QWidget* content);
    QWidget* contentWidget() const { return content_; }
    // The pointer moved to this point of the view.
    virtual void pointerMoved(const QPointF& position);
    // Hides or shows the content; the default hides the content widget.
    virtual void applyContentHidden(bool hidden);

    bool event(QEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void updateReveal();

    StickerPayload::Kind kind_;
    StickerSessionController& session_;
    StickerContentCallbacks callbacks_;
    bool handlesPointer_;
    QPointer<QWidget> content_;
    bool isContentHidden_ = false;
};
