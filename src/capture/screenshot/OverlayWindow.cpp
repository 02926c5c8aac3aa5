#include "capture/screenshot/OverlayWindow.h"

#include <QScreen>
#include <QWindow>

OverlayWindow::OverlayWindow(QScreen* screen, QWidget* content)
    : QWidget(nullptr, Qt::Window | Qt::FramelessWindowHint | Qt::X11BypassWindowManagerHint |
                           Qt::WindowStaysOnTopHint | Qt::NoDropShadowWindowHint),
      screen_(screen), content_(content) {
    setAttribute(Qt::WA_InputMethodEnabled, false);
    setAttribute(Qt::WA_DeleteOnClose, false);
    setMouseTracking(true);
    setCursor(Qt::CrossCursor);
    // Shown only once its display is frozen, so it is opaque: black behind the image.
    setAutoFillBackground(true);
    QPalette palette = this->palette();
    palette.setColor(QPalette::Window, Qt::black);
    setPalette(palette);
    setSharingType(WindowSharingType::none);
    if (content)
        adopt(content);
    if (screen) {
        create();
        if (QWindow* handle = windowHandle())
            handle->setScreen(screen);
        setGeometry(screen->geometry());
        if (content)
            content->setGeometry(QRect(QPoint(), screen->geometry().size()));
    }
}

void OverlayWindow::adopt(QWidget* content) {
    content_ = content;
    content->setParent(this);
    content->setAttribute(Qt::WA_InputMethodEnabled, false);
    content->setMouseTracking(true);
    content->setFocusPolicy(Qt::StrongFocus);
    setFocusProxy(content);
}

void OverlayWindow::setContent(QWidget* content) {
    setSharingType(WindowSharingType::none);
    setCursor(Qt::CrossCursor);
    if (!content)
        return;
    adopt(content);
    content->setGeometry(rect());
}

QWidget* OverlayWindow::takeContent() {
    QWidget* content = content_;
    content_ = nullptr;
    setFocusProxy(nullptr);
    if (content) {
        content->hide();
        content->setParent(nullptr);
    }
    return content;
}

bool OverlayWindow::isReusableOn(const QScreen* screen) const {
    return screen && screen_ == screen && !content_ && !isVisible() && geometry() == screen->geometry();
}

OverlayWindow::~OverlayWindow() = default;

quint32 OverlayWindow::windowNumber() {
    return quint32(winId());
}

void OverlayWindow::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    if (content_)
        content_->setGeometry(rect());
}
