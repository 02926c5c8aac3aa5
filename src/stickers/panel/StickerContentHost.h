#pragma once
#include <QPointer>
#include <QWidget>

// The view that fills a sticker panel and holds the sticker's content view, sized to the
// window: all sizing is decided on the window frame, and the content follows it.
class StickerContentHost final : public QWidget {
    Q_OBJECT

public:
    explicit StickerContentHost(QWidget* parent = nullptr);

    // Takes the view and lets it fill this one; the previous content view is deleted.
    void setRootView(QWidget* view);
    QWidget* rootView() const { return rootView_; }
    // Gives the root view up without deleting it; it stays a child until its taker moves it.
    QWidget* takeRootView();

    // The opacity at which everything inside is drawn.
    double contentOpacity() const { return contentOpacity_; }
    void setContentOpacity(double opacity);

    // The sticker's frame size while the view is in a sticker panel; the content view's
    // own size otherwise.
    QSize sizeHint() const override;

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    QPointer<QWidget> rootView_;
    double contentOpacity_ = 1;
};
