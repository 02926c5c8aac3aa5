#include "presentation/PresentationFrameIndicator.h"

#include "platform/PanelWindows.h"
#include "screen/CaptureChromeRegistry.h"
#include "shared/ui/FocusableOverlayPanel.h"

#include <QGuiApplication>
#include <QPaintEvent>
#include <QPainter>
#include <QPalette>
#include <algorithm>

QList<PresentationFrameView::Stroke> PresentationFrameView::strokes() {
    QList<Stroke> strokes;
    for (int i = 0; i < 6; ++i)
        strokes.append({4.0 + 2 * i, 2, 0.22 * (1 - i / 6.0)});
    strokes.append({1.5, 3, 0.9});
    return strokes;
}

PresentationFrameView::PresentationFrameView(QWidget* parent) : QWidget(parent) {
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setAttribute(Qt::WA_NoSystemBackground);
    setAttribute(Qt::WA_TranslucentBackground);
}

void PresentationFrameView::paintEvent(QPaintEvent* event) {
    QPainter painter(this);
    painter.setClipRegion(event->region());
    const QColor accent = QGuiApplication::palette().color(QPalette::Highlight);
    const QRectF bounds = QRectF(rect());
    for (const Stroke& stroke : strokes()) {
        QColor colour = accent;
        colour.setAlphaF(stroke.alpha);
        QPen pen(colour, stroke.lineWidth);
        pen.setJoinStyle(Qt::MiterJoin);
        painter.setPen(pen);
        painter.setBrush(Qt::NoBrush);
        painter.drawRect(bounds.adjusted(stroke.inset, stroke.inset, -stroke.inset, -stroke.inset));
    }
}

PresentationFrameIndicator::PresentationFrameIndicator(const Services& services,
                                                       const ScreenDescription& screen)
    : screens_(services.screens), windows_(services.windows), chrome_(services.chrome),
      scheduler_(services.scheduler) {
    const QRect frame = screens_.toQt(screen.frame).toAlignedRect();
    auto* panel = new FocusableOverlayPanel(frame, services.windows, services.focus);
    panel->setLevel(windowLevel);
    panel->setTakesFocus(false);
    auto* view = new PresentationFrameView();
    panel->setContentView(view);
    panel->setIgnoresMouseEvents(true);
    panel->setWindowOpacity(0);
    // Out of our own grabs unless the user lets other programs see our chrome.
    chrome_.add(panel);
    panel_ = panel;
    view_ = view;
}

PresentationFrameIndicator::~PresentationFrameIndicator() {
    close();
}

FocusableOverlayPanel* PresentationFrameIndicator::panel() const {
    return panel_;
}

PresentationFrameView* PresentationFrameIndicator::view() const {
    return view_;
}

void PresentationFrameIndicator::setVisible(bool visible) {
    if (!panel_)
        return;
    target_ = visible ? 1 : 0;
    fade_.cancel();
    if (visible)
        panel_->showInFront();
    if (!windows_.isCompositing()) {
        // Nothing shows half transparent without a compositing manager.
        setAlpha(target_);
        if (!visible)
            panel_->hideFromScreen();
        return;
    }
    if (alpha_ == target_) {
        if (!visible)
            panel_->hideFromScreen();
        return;
    }
    fadeFrom_ = alpha_;
    fadeStartedAt_ = scheduler_.now();
    fade_ = scheduler_.repeat(fadeTickSeconds, [this] { fadeTick(); });
}

void PresentationFrameIndicator::fadeTick() {
    const double progress = std::clamp((scheduler_.now() - fadeStartedAt_) / fadeSeconds, 0.0, 1.0);
    setAlpha(fadeFrom_ + (target_ - fadeFrom_) * progress);
    if (progress < 1)
        return;
    fade_.cancel();
    // A show that came during the fade-out has retargeted it: the panel stays.
    if (panel_ && alpha_ == 0)
        panel_->hideFromScreen();
}

void PresentationFrameIndicator::setAlpha(double alpha) {
    alpha_ = alpha;
    if (panel_)
        panel_->setWindowOpacity(alpha);
}

void PresentationFrameIndicator::setFrame(const QRectF& frame) {
    if (panel_)
        panel_->setGeometry(screens_.toQt(frame).toAlignedRect());
}

FocusableOverlayPanel* PresentationFrameIndicator::close() {
    fade_.cancel();
    if (!panel_)
        return nullptr;
    FocusableOverlayPanel* panel = panel_;
    panel->hideFromScreen();
    chrome_.remove(panel);
    panel_ = nullptr;
    view_ = nullptr;
    panel->deleteLater();
    return panel;
}
