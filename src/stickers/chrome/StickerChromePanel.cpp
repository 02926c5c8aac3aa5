#include "stickers/chrome/StickerChromePanel.h"

#include "platform/PanelWindows.h"
#include "platform/Screens.h"
#include "shared/ui/AnnotationTooltip.h"
#include "stickers/chrome/StickerChromeHost.h"
#include "stickers/panel/StickerPanel.h"

#include <QPainterPath>
#include <QVBoxLayout>
#include <QWidget>
#include <algorithm>
#include <cmath>

StickerChromePanel::StickerChromePanel(PanelWindows& windows, const Screens& screens, Scheduler& scheduler,
                                       QWidget* rootView, Content content, AnnotationTooltip* tooltip)
    : windows_(windows), screens_(screens), scheduler_(scheduler), content_(content),
      panel_(std::make_unique<QWidget>()) {
    windows_.prepare(*panel_, PanelRole::attached);
    AnnotationTooltip::attach(panel_.get(), tooltip);
    // Whether the window was made translucent: its shape and alpha follow that choice, and
    // asking the server again on every resize or fade step would cost two round trips each.
    translucent_ = panel_->testAttribute(Qt::WA_TranslucentBackground);
    if (!translucent_) {
        // Drawn opaque: the capsule's surroundings are cut away by the panel's shape.
        QPalette palette = panel_->palette();
        palette.setColor(QPalette::Window, Qt::black);
        panel_->setPalette(palette);
        panel_->setAutoFillBackground(true);
    }
    hostWidget_ = new StickerChromeHost(rootView, panel_.get());
    auto* layout = new QVBoxLayout(panel_.get());
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(hostWidget_);
    hostWidget_->watch(panel_->windowHandle());
    // No frame until the first layout; the window is made 10 points square meanwhile.
    windows_.setGeometry(*panel_, QRect(0, 0, 10, 10));
}

StickerChromePanel::~StickerChromePanel() {
    fade_.cancel();
    // The sticker may outlive its chrome for a moment: it must not keep a record of it.
    if (QWidget* parent = parentWindow())
        if (auto* sticker = qobject_cast<StickerPanel*>(parent))
            sticker->removeChildWindow(*panel_);
}

bool StickerChromePanel::isOnScreen() const {
    return panel_->isVisible();
}

QWidget* StickerChromePanel::parentWindow() const {
    const PanelWindowState* state = windows_.state(*panel_);
    return state ? state->owner : nullptr;
}

void StickerChromePanel::setFrame(const QRectF& frame) {
    const QRectF rounded(std::round(frame.x()), std::round(frame.y()),
                         std::max(1.0, std::round(frame.width())), std::max(1.0, std::round(frame.height())));
    const bool resized = rounded.size() != frame_.size();
    frame_ = rounded;
    windows_.setGeometry(*panel_, screens_.toQt(frame_).toRect());
    if (resized)
        applyShape();
}

void StickerChromePanel::applyShape() {
    if (translucent_)
        return;
    const QRect bounds(QPoint(0, 0), frame_.size().toSize());
    if (content_ == Content::clear) {
        windows_.setShape(*panel_, QRegion(), QRegion());
        return;
    }
    QPainterPath capsule;
    const double radius = bounds.height() / 2.0;
    capsule.addRoundedRect(QRectF(bounds), radius, radius);
    windows_.setShape(*panel_, QRegion(capsule.toFillPolygon().toPolygon()), std::nullopt);
}

void StickerChromePanel::setPointerHoles(const QList<QRectF>& frames) {
    // Without a compositing manager the strip takes no pointer at all.
    if (!translucent_ || content_ != Content::clear)
        return;
    QRegion region(QRect(QPoint(0, 0), frame_.size().toSize()));
    for (const QRectF& hole : frames)
        region -= QRectF(hole.x() - frame_.x(), frame_.y() + frame_.height() - hole.y() - hole.height(),
                         hole.width(), hole.height())
                      .toAlignedRect();
    // Each change is a request to the window system; a move of the whole row changes nothing.
    if (region == pointerRegion_)
        return;
    pointerRegion_ = region;
    windows_.setShape(*panel_, std::nullopt, region);
}

QSizeF StickerChromePanel::fittingSize() {
    return hostWidget_->fittingSize();
}

void StickerChromePanel::setAlpha(double alpha) {
    alpha_ = std::clamp(alpha, 0.0, 1.0);
    // Without a compositing manager a window shows opaque whatever its opacity.
    if (translucent_)
        panel_->setWindowOpacity(alpha_);
}

void StickerChromePanel::attachTo(StickerPanel& parent) {
    if (!isOnScreen())
        setAlpha(0);
    if (parentWindow() != &parent) {
        if (auto* previous = qobject_cast<StickerPanel*>(parentWindow()))
            previous->removeChildWindow(*panel_);
        parent.addChildWindow(*panel_);
    }
    if (!isOnScreen())
        windows_.showInFront(*panel_);
}

void StickerChromePanel::hideFromScreen() {
    if (auto* sticker = qobject_cast<StickerPanel*>(parentWindow()))
        sticker->removeChildWindow(*panel_);
    windows_.hideFromScreen(*panel_);
}

void StickerChromePanel::show(StickerPanel& parent) {
    hostWidget_->setStickerWindow(&parent);
    ++fadeGeneration_;
    fade_.cancel();
    attachTo(parent);
    if (alpha_ < 1)
        fadeTo(1, false);
}

void StickerChromePanel::setRevealAlpha(double alpha, StickerPanel& parent) {
    hostWidget_->setStickerWindow(&parent);
    ++fadeGeneration_;
    fade_.cancel();
    if (alpha > 0.001) {
        attachTo(parent);
        setAlpha(alpha);
    } else {
        hideFromScreen();
    }
}

void StickerChromePanel::hide() {
    hostWidget_->setStickerWindow(nullptr);
    if (!isOnScreen()) {
        fade_.cancel();
        hideFromScreen();
        return;
    }
    ++fadeGeneration_;
    fadeTo(0, true);
}

void StickerChromePanel::fadeTo(double target, bool hideFromScreenAtEnd) {
    fade_.cancel();
    const double from = alpha_;
    const double start = scheduler_.now();
    const int generation = fadeGeneration_;
    auto step = [this, from, target, start, generation, hideFromScreenAtEnd] {
        const double t = std::clamp((scheduler_.now() - start) / fadeSeconds, 0.0, 1.0);
        setAlpha(from + (target - from) * t);
        if (t < 1)
            return;
        fade_.cancel();
        // A show, reveal or hide since this fade began owns the panel now.
        if (hideFromScreenAtEnd && generation == fadeGeneration_)
            hideFromScreen();
    };
    fade_ = scheduler_.repeat(1.0 / 60.0, step);
}
