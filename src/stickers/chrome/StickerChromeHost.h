#pragma once
// The view that fills one chrome group's panel and holds the group's content. It reports
// the pointer entering, leaving and moving over the panel, and lets the user move the
// sticker by dragging any part of the chrome that is not a control (a group's background,
// its labels, the gaps between groups).
#include <QPointF>
#include <QPointer>
#include <QSizeF>
#include <QWidget>
#include <functional>
#include <optional>

class StickerPanel;

class StickerChromeHost final : public QWidget {
    Q_OBJECT
public:
    // The content may be none (the drag strip shows nothing).
    explicit StickerChromeHost(QWidget* rootView, QWidget* parent = nullptr);
    ~StickerChromeHost() override;

    QWidget* rootView() const { return rootView_; }
    // The content's size after laying it out afresh.
    QSizeF fittingSize();

    std::function<void(bool)> onHoverChanged;
    std::function<void()> onPointerMoved;
    std::function<void(bool)> onDragStateChanged;

    // The sticker the chrome belongs to while it is shown or revealed; none when hidden.
    void setStickerWindow(StickerPanel* window);
    StickerPanel* stickerWindow() const { return stickerWindow_.data(); }
    // Where the current drag began (Qt's global coordinates) and the sticker's origin then.
    std::optional<QPointF> dragStartScreenLocation() const { return dragStartScreenLocation_; }
    std::optional<QPointF> dragStartWindowOrigin() const { return dragStartWindowOrigin_; }

    // Whether a press at the point (in this view) belongs to a control inside it.
    bool isControlAt(const QPoint& point) const;

    // Watches the panel's window: it sees every pointer event of the panel first.
    void watch(QWindow* window);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    bool press(const QPointF& local, const QPointF& global);
    bool drag(const QPointF& global);
    void release();

    QWidget* rootView_ = nullptr;
    QPointer<StickerPanel> stickerWindow_;
    std::optional<QPointF> dragStartScreenLocation_;
    std::optional<QPointF> dragStartWindowOrigin_;
    bool hovering_ = false;
};
