#include "stickers/chrome/StickerChromeOverlay.h"

#include "stickers/chrome/StickerChromeControls.h"
#include "stickers/chrome/StickerChromeHost.h"
#include "stickers/chrome/StickerChromePanel.h"
#include "stickers/panel/StickerPanel.h"
#include "stickers/session/StickerResizeGeometry.h"

StickerChromeOverlay::StickerChromeOverlay(StickerSessionController& session, PanelWindows& windows,
                                           const Screens& screens, Scheduler& scheduler, Options options)
    : session_(session) {
    auto make = [&](QWidget* root, StickerChromePanel::Content content = StickerChromePanel::Content::group) {
        return std::make_unique<StickerChromePanel>(windows, screens, scheduler, root, content,
                                                    options.tooltip);
    };
    // The leading group: the first rule that holds.
    QWidget* leading = nullptr;
    if (options.videoPlayback)
        leading = new StickerVideoControlsView(*options.videoPlayback);
    else if (options.showsImageTransforms)
        leading = new StickerImageTransformControlsView(
            session_, options.onRotate, options.onToggleImageTextSelection, options.showsImageTextSelection);
    else if (options.showsTextFontSize)
        leading = new StickerTextEditView(session_, options.onToggleTextEditing);
    else if (options.showsBrowseToggle && options.onToggleBrowsing)
        leading = new StickerBrowseToggleView(session_, options.onToggleBrowsing);

    if (options.showsTextFontSize)
        fontSizeChrome_ = make(new StickerTextCenterControlView(session_));
    else
        opacityChrome_ = make(new StickerOpacityControlView(session_));

    QWidget* toggle = nullptr;
    if (options.showsTextFontSize && options.onToggleFontSizeSlider)
        toggle = new StickerFontSizeToggleButton(session_, options.onToggleFontSizeSlider);
    actionsChrome_ = make(new StickerActionsView(options.onCopy, options.onClose, options.onEdit, toggle));
    dragStripChrome_ = make(nullptr, StickerChromePanel::Content::clear);
    if (leading)
        rotateChrome_ = make(leading);

    if (rotateChrome_)
        wire(*rotateChrome_, &StickerChromeOverlay::rotateHovered_);
    wire(*centre(), &StickerChromeOverlay::opacityHovered_);
    wire(*actionsChrome_, &StickerChromeOverlay::actionsHovered_);
    wire(*dragStripChrome_, &StickerChromeOverlay::stripHovered_);
}

StickerChromeOverlay::~StickerChromeOverlay() {
    stopFollowing();
    // Closing the panels may still report the pointer leaving them.
    for (StickerChromePanel* panel : panels()) {
        panel->hostWidget().onHoverChanged = {};
        panel->hostWidget().onPointerMoved = {};
        panel->hostWidget().onDragStateChanged = {};
    }
}

QList<StickerChromePanel*> StickerChromeOverlay::panels() const {
    QList<StickerChromePanel*> list{dragStripChrome_.get()};
    for (StickerChromePanel* panel :
         {rotateChrome_.get(), opacityChrome_.get(), fontSizeChrome_.get(), actionsChrome_.get()})
        if (panel)
            list.append(panel);
    return list;
}

StickerChromePanel* StickerChromeOverlay::centre() const {
    return opacityChrome_ ? opacityChrome_.get() : fontSizeChrome_.get();
}

void StickerChromeOverlay::wire(StickerChromePanel& panel, bool StickerChromeOverlay::*flag) {
    StickerChromeHost& view = panel.hostWidget();
    view.onHoverChanged = [this, flag](bool hovered) {
        this->*flag = hovered;
        hoverChanged();
    };
    view.onPointerMoved = [this] {
        if (onPointerMoved)
            onPointerMoved();
    };
    view.onDragStateChanged = [this](bool dragging) {
        if (onDragStateChanged)
            onDragStateChanged(dragging);
    };
}

void StickerChromeOverlay::hoverChanged() {
    const bool present = rotateHovered_ || opacityHovered_ || actionsHovered_ || stripHovered_;
    if (onPointerPresenceChanged)
        onPointerPresenceChanged(present);
    if (present && onPointerMoved)
        onPointerMoved();
}

void StickerChromeOverlay::layout(const QRectF& anchor) {
    const QSizeF leading = rotateChrome_ ? rotateChrome_->fittingSize() : QSizeF(0, 0);
    const QSizeF centreSize = centre()->fittingSize();
    const QSizeF trailing = actionsChrome_->fittingSize();
    const StickerChromeLayout::Frames frames =
        StickerChromeLayout::frames(anchor, leading, centreSize, trailing, prefersChromeOutside);
    if (rotateChrome_)
        rotateChrome_->setFrame(frames.leading);
    centre()->setFrame(frames.center);
    actionsChrome_->setFrame(frames.trailing);
    QRectF strip = centre()->frame().united(actionsChrome_->frame());
    if (rotateChrome_)
        strip = strip.united(rotateChrome_->frame());
    dragStripChrome_->setFrame(strip);
    QList<QRectF> groups;
    for (StickerChromePanel* panel : panels())
        if (panel != dragStripChrome_.get())
            groups.append(panel->frame());
    dragStripChrome_->setPointerHoles(groups);
}

void StickerChromeOverlay::show(const QRectF& anchor, StickerPanel& parent) {
    layout(anchor);
    for (StickerChromePanel* panel : panels())
        panel->show(parent);
    isVisible_ = true;
    follow(parent);
}

void StickerChromeOverlay::reveal(double alpha, const QRectF& anchor, StickerPanel& parent) {
    layout(anchor);
    for (StickerChromePanel* panel : panels())
        panel->setRevealAlpha(alpha, parent);
    isVisible_ = alpha > 0.001;
    if (isVisible_)
        follow(parent);
    else
        stopFollowing();
}

void StickerChromeOverlay::reposition(const QRectF& anchor) {
    if (isVisible_)
        layout(anchor);
}

void StickerChromeOverlay::hide() {
    stopFollowing();
    for (StickerChromePanel* panel : panels())
        panel->hide();
    isVisible_ = false;
    rotateHovered_ = opacityHovered_ = actionsHovered_ = stripHovered_ = false;
}

QRectF StickerChromeOverlay::interactionFrame(const QRectF& anchor) const {
    QList<QRectF> frames;
    for (StickerChromePanel* panel :
         {rotateChrome_.get(), opacityChrome_.get(), fontSizeChrome_.get(), actionsChrome_.get()})
        if (panel)
            frames.append(panel->frame());
    return StickerHoverRegion::interactionFrame(anchor, frames);
}

void StickerChromeOverlay::follow(StickerPanel& parent) {
    if (followed_ == &parent && following_)
        return;
    stopFollowing();
    followed_ = &parent;
    // Attached windows do not move with their owner on X11: the row follows the sticker.
    following_ = QObject::connect(&parent, &StickerPanel::frameChanged, &parent, [this] {
        if (followed_)
            reposition(followed_->frame());
    });
}

void StickerChromeOverlay::stopFollowing() {
    if (following_)
        QObject::disconnect(following_);
    following_ = {};
    followed_ = nullptr;
}
