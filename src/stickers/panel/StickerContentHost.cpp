#include "stickers/panel/StickerContentHost.h"

#include "stickers/panel/StickerPanel.h"

#include <QGraphicsOpacityEffect>
#include <algorithm>

StickerContentHost::StickerContentHost(QWidget* parent) : QWidget(parent) {}

void StickerContentHost::setRootView(QWidget* view) {
    if (view == rootView_)
        return;
    delete rootView_.data();
    rootView_ = view;
    if (!view)
        return;
    view->setParent(this);
    view->setGeometry(rect());
    view->show();
}

QWidget* StickerContentHost::takeRootView() {
    QWidget* view = rootView_;
    rootView_ = nullptr;
    return view;
}

void StickerContentHost::setContentOpacity(double opacity) {
    opacity = std::clamp(opacity, 0.0, 1.0);
    if (opacity == contentOpacity_)
        return;
    contentOpacity_ = opacity;
    // Drawing through an effect costs a layer: only while something shows through.
    if (opacity >= 1) {
        setGraphicsEffect(nullptr);
        return;
    }
    auto* effect = qobject_cast<QGraphicsOpacityEffect*>(graphicsEffect());
    if (!effect) {
        effect = new QGraphicsOpacityEffect(this);
        setGraphicsEffect(effect);
    }
    effect->setOpacity(opacity);
}

QSize StickerContentHost::sizeHint() const {
    if (auto* panel = qobject_cast<const StickerPanel*>(window()))
        return panel->frame().size().toSize();
    return rootView_ ? rootView_->sizeHint() : QWidget::sizeHint();
}

void StickerContentHost::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    if (rootView_)
        rootView_->setGeometry(rect());
}
