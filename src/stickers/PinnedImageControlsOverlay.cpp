#include "stickers/PinnedImageControlsOverlay.h"

#include "stickers/PinnedImageChromeControls.h"
#include "stickers/PinnedImageChromePanel.h"
#include "stickers/PinnedImageControlsHostingView.h"
#include "stickers/PinnedImagePanel.h"
#include "stickers/PinnedImageResizeGeometry.h"

PinnedImageControlsOverlay::PinnedImageControlsOverlay(PinnedImageSessionController& session,
                                                       PanelWindows& windows, const Screens& screens,
                                                       Scheduler& scheduler, Options options)
    : session_(session) {
    auto make = [&](QWidget* root,
                    PinnedImageChromePanel::Content content = PinnedImageChromePanel::Content::group) {
        return std::make_unique<PinnedImageChromePanel>(windows, screens, scheduler, root, content,
                                                        options.tooltip);
    };
    // The leading group: the first rule that holds.
    QWidget* leading = nullptr;
    if (options.videoPlayback)
        leading = new PinnedVideoControlsView(*options.videoPlayback);
    else if (options.showsImageTransforms)
        leading = new PinnedImageTransformControlsView(
            session_, options.onRotate, options.onToggleImageTextSelection, options.showsImageTextSelection);
    else if (options.showsTextFontSize)
        leading = new PinnedTextEditView(session_, options.onToggleTextEditing);
    else if (options.showsBrowseToggle && options.onToggleBrowsing)
        leading = new PinnedBrowseToggleView(session_, options.onToggleBrowsing);

    if (options.showsTextFontSize)
        fontSizeChrome_ = make(new PinnedTextCenterControlView(session_));
    else
        opacityChrome_ = make(new PinnedImageOpacityControlView(session_));

    QWidget* toggle = nullptr;
    if (options.showsTextFontSize && options.onToggleFontSizeSlider)
        toggle = new PinnedFontSizeToggleButton(session_, options.onToggleFontSizeSlider);
    actionsChrome_ =
        make(new PinnedImageActionsView(options.onCopy, options.onClose, options.onEdit, toggle));
    dragStripChrome_ = make(nullptr, PinnedImageChromePanel::Content::clear);
    if (leading)
        rotateChrome_ = make(leading);

    if (rotateChrome_)
        wire(*rotateChrome_, &PinnedImageControlsOverlay::rotateHovered_);
    wire(*centre(), &PinnedImageControlsOverlay::opacityHovered_);
    wire(*actionsChrome_, &PinnedImageControlsOverlay::actionsHovered_);
    wire(*dragStripChrome_, &PinnedImageControlsOverlay::stripHovered_);
}

PinnedImageControlsOverlay::~PinnedImageControlsOverlay() {
    stopFollowing();
    // Closing the panels may still report the pointer leaving them.
    for (PinnedImageChromePanel* panel : panels()) {
        panel->hostingView().onHoverChanged = {};
        panel->hostingView().onPointerMoved = {};
        panel->hostingView().onDragStateChanged = {};
    }
}

QList<PinnedImageChromePanel*> PinnedImageControlsOverlay::panels() const {
    QList<PinnedImageChromePanel*> list{dragStripChrome_.get()};
    for (PinnedImageChromePanel* panel :
         {rotateChrome_.get(), opacityChrome_.get(), fontSizeChrome_.get(), actionsChrome_.get()})
        if (panel)
            list.append(panel);
    return list;
}

PinnedImageChromePanel* PinnedImageControlsOverlay::centre() const {
    return opacityChrome_ ? opacityChrome_.get() : fontSizeChrome_.get();
}

void PinnedImageControlsOverlay::wire(PinnedImageChromePanel& panel, bool PinnedImageControlsOverlay::*flag) {
    PinnedImageControlsHostingView& view = panel.hostingView();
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

void PinnedImageControlsOverlay::hoverChanged() {
    const bool present = rotateHovered_ || opacityHovered_ || actionsHovered_ || stripHovered_;
    if (onPointerPresenceChanged)
        onPointerPresenceChanged(present);
    if (present && onPointerMoved)
        onPointerMoved();
}

void PinnedImageControlsOverlay::layout(const QRectF& anchor) {
    const QSizeF leading = rotateChrome_ ? rotateChrome_->fittingSize() : QSizeF(0, 0);
    const QSizeF centreSize = centre()->fittingSize();
    const QSizeF trailing = actionsChrome_->fittingSize();
    const PinnedImageChromeLayout::Frames frames =
        PinnedImageChromeLayout::frames(anchor, leading, centreSize, trailing, prefersChromeOutside);
    if (rotateChrome_)
        rotateChrome_->setFrame(frames.leading);
    centre()->setFrame(frames.center);
    actionsChrome_->setFrame(frames.trailing);
    QRectF strip = centre()->frame().united(actionsChrome_->frame());
    if (rotateChrome_)
        strip = strip.united(rotateChrome_->frame());
    dragStripChrome_->setFrame(strip);
    QList<QRectF> groups;
    for (PinnedImageChromePanel* panel : panels())
        if (panel != dragStripChrome_.get())
            groups.append(panel->frame());
    dragStripChrome_->setPointerHoles(groups);
}

void PinnedImageControlsOverlay::show(const QRectF& anchor, PinnedImagePanel& parent) {
    layout(anchor);
    for (PinnedImageChromePanel* panel : panels())
        panel->show(parent);
    isVisible_ = true;
    follow(parent);
}

void PinnedImageControlsOverlay::reveal(double alpha, const QRectF& anchor, PinnedImagePanel& parent) {
    layout(anchor);
    for (PinnedImageChromePanel* panel : panels())
        panel->setRevealAlpha(alpha, parent);
    isVisible_ = alpha > 0.001;
    if (isVisible_)
        follow(parent);
    else
        stopFollowing();
}

void PinnedImageControlsOverlay::reposition(const QRectF& anchor) {
    if (isVisible_)
        layout(anchor);
}

void PinnedImageControlsOverlay::hide() {
    stopFollowing();
    for (PinnedImageChromePanel* panel : panels())
        panel->hide();
    isVisible_ = false;
    rotateHovered_ = opacityHovered_ = actionsHovered_ = stripHovered_ = false;
}

QRectF PinnedImageControlsOverlay::interactionFrame(const QRectF& anchor) const {
    QList<QRectF> frames;
    for (PinnedImageChromePanel* panel :
         {rotateChrome_.get(), opacityChrome_.get(), fontSizeChrome_.get(), actionsChrome_.get()})
        if (panel)
            frames.append(panel->frame());
    return PinnedImageHoverRegion::interactionFrame(anchor, frames);
}

void PinnedImageControlsOverlay::follow(PinnedImagePanel& parent) {
    if (followed_ == &parent && following_)
        return;
    stopFollowing();
    followed_ = &parent;
    // Attached windows do not move with their owner on X11: the row follows the sticker.
    following_ = QObject::connect(&parent, &PinnedImagePanel::frameChanged, &parent, [this] {
        if (followed_)
            reposition(followed_->frame());
    });
}

void PinnedImageControlsOverlay::stopFollowing() {
    if (following_)
        QObject::disconnect(following_);
    following_ = {};
    followed_ = nullptr;
}
