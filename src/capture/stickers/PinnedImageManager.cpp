#include "capture/stickers/PinnedImageManager.h"

#include "platform/Screens.h"

#include <QKeyEvent>
#include <QLabel>
#include <QList>
#include <QMouseEvent>
#include <QPointer>
#include <algorithm>

namespace {

// The plainest sticker: the picture (or, for any other content, its text or title) in a
// frameless window on top, moved by dragging and closed by a double click or Escape.
class StickerWindow final : public QLabel {
public:
    std::function<void()> onClosed;

    StickerWindow(const QImage& image, double scale)
        : QLabel(nullptr, Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint) {
        setAttribute(Qt::WA_DeleteOnClose);
        QPixmap pixmap = QPixmap::fromImage(image);
        pixmap.setDevicePixelRatio(scale > 0 ? scale : 1);
        setPixmap(pixmap);
        setFixedSize(pixmap.deviceIndependentSize().toSize().expandedTo(QSize(1, 1)));
    }
    // Without a window, content that is no picture would leave a sticker nobody can close.
    explicit StickerWindow(const QString& text)
        : QLabel(nullptr, Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint) {
        setAttribute(Qt::WA_DeleteOnClose);
        setTextFormat(Qt::PlainText);
        setText(text);
        setWordWrap(true);
        setMargin(12);
        setAutoFillBackground(true);
        setMaximumWidth(480);
        adjustSize();
    }

protected:
    void mousePressEvent(QMouseEvent* event) override { grip_ = event->position().toPoint(); }
    void mouseMoveEvent(QMouseEvent* event) override {
        if (event->buttons() & Qt::LeftButton)
            move(event->globalPosition().toPoint() - grip_);
    }
    void mouseDoubleClickEvent(QMouseEvent*) override { close(); }
    void keyPressEvent(QKeyEvent* event) override {
        if (event->key() == Qt::Key_Escape)
            close();
    }
    void closeEvent(QCloseEvent* event) override {
        QLabel::closeEvent(event);
        if (onClosed)
            onClosed();
    }

private:
    QPoint grip_;
};

// Keeps what was pinned, each in a plain window, so pins show and the menu's sticker
// item and the pin callbacks behave; the full sticker windows replace it.
class RecordedStickers final : public PinnedImageManager {
public:
    RecordedStickers(Screens& screens, Editor editor) : screens_(screens), editor_(std::move(editor)) {}
    ~RecordedStickers() override {
        for (const QPointer<StickerWindow>& window : std::as_const(windows_))
            delete window.data();
    }

    QUuid pin(const PinnedContentPayload& payload, QWindow*, bool allowsInitialKey,
              std::optional<QRectF> preferredFrame, double cascadeOffset) override {
        PinnedStickerSnapshot sticker{QUuid::createUuid(), payload, preferredFrame, true};
        if (sticker.frame && cascadeOffset != 0)
            sticker.frame->translate(cascadeOffset, -cascadeOffset);
        stickers_.append(sticker);
        windows_.append(open(sticker, allowsInitialKey, cascadeOffset));
        if (onStickerPinned)
            onStickerPinned(sticker);
        if (onStickersChanged)
            onStickersChanged();
        return sticker.id;
    }

    void annotate(const PinnedContentPayload& payload, QWindow*, bool,
                  std::function<void(const AnnotationResult&)> onResult) override {
        // The stand-in edits pictures only; anything else ends the edit at once.
        const PinnedImagePayload* picture = payload.image();
        if (!picture) {
            if (onResult)
                onResult(AnnotationResult::cancelled());
            return;
        }
        if (editor_)
            editor_(picture->image, std::move(onResult));
    }

    void toggleAllVisibility() override {
        if (stickers_.isEmpty())
            return;
        const bool show = visibilityState() == PinnedStickerVisibilityState::allHidden;
        for (PinnedStickerSnapshot& sticker : stickers_)
            sticker.isVisible = show;
        for (const QPointer<StickerWindow>& window : std::as_const(windows_))
            if (window)
                window->setVisible(show);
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
    // Over the captured spot when a frame is given, else at the pointer; a cascade steps
    // right and down.
    QPointer<StickerWindow> open(const PinnedStickerSnapshot& sticker, bool allowsInitialKey,
                                 double cascadeOffset) {
        const PinnedImagePayload* picture = sticker.payload.image();
        if (picture && picture->image.isNull())
            return {};
        const Screens& screens = screens_;
        double scale = 1;
        QPoint topLeft;
        if (sticker.frame && sticker.frame->width() > 0) {
            if (picture)
                scale = picture->image.width() / sticker.frame->width();
            topLeft = screens.toQt(*sticker.frame).topLeft().toPoint();
        } else {
            if (const auto screen = screens.screenOfPointer())
                scale = screen->scale;
            topLeft = screens.toQt(screens.pointerLocation()).toPoint() +
                      QPoint(int(cascadeOffset), int(cascadeOffset));
        }
        const PinnedTextPayload* text = sticker.payload.text();
        auto* window = picture ? new StickerWindow(picture->image, scale)
                               : new StickerWindow(text ? text->text : sticker.payload.title());
        const QUuid id = sticker.id;
        window->onClosed = [this, id] { remove(id); };
        window->setAttribute(Qt::WA_ShowWithoutActivating, !allowsInitialKey);
        window->move(topLeft);
        window->show();
        return window;
    }

    void remove(const QUuid& id) {
        for (qsizetype i = 0; i < stickers_.size(); ++i) {
            if (stickers_.at(i).id != id)
                continue;
            stickers_.removeAt(i);
            windows_.removeAt(i);
            if (onStickersChanged)
                onStickersChanged();
            return;
        }
    }

    Screens& screens_;
    Editor editor_;
    QList<QPointer<StickerWindow>> windows_;
    QList<PinnedStickerSnapshot> stickers_;
};

} // namespace

std::unique_ptr<PinnedImageManager> PinnedImageManager::make(Screens& screens, Editor editor) {
    return std::make_unique<RecordedStickers>(screens, std::move(editor));
}
