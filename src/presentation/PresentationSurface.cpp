#include "presentation/PresentationSurface.h"

#include "editor/live/LiveAnnotationCanvasView.h"
#include "liveeffects/PointerEffectsView.h"
#include "platform/WindowServer.h"
#include "shared/ui/FocusableOverlayPanel.h"
#include "shared/ui/LiveBackdropView.h"
#include "shared/ui/LiveSpotlightView.h"

PresentationSurface::PresentationSurface(const Services& services, const ScreenDescription& screen,
                                         quint32 displayID)
    : screens_(services.screens), displayID_(displayID) {
    const QRect qtFrame = screens_.toQt(screen.frame).toAlignedRect();
    auto* panel = new FocusableOverlayPanel(qtFrame, services.windows, services.focus);
    panel->setLevel(WindowLevels::presentationSurface);
    // From the bottom: the board, the spotlight's veil, the effects, the ink. Each layer
    // covers the panel and follows its size.
    auto* backdrop = new LiveBackdropView();
    panel->addLayer(backdrop);
    auto* spotlight = new LiveSpotlightView();
    panel->addLayer(spotlight);
    auto* effects = new PointerEffectsView(services.scheduler);
    panel->addLayer(effects);
    auto* canvas = new LiveAnnotationCanvasView(QRectF(QPointF(), qtFrame.size()), services.scheduler);
    canvas->setPaintsOverLayers(true);
    panel->setContentView(canvas);
    panel->setIgnoresMouseEvents(true);
    panel_ = panel;
    canvas_ = canvas;
    effects_ = effects;
    spotlight_ = spotlight;
    backdrop_ = backdrop;
    panel->showInFront();
}

PresentationSurface::~PresentationSurface() {
    tearDown();
}

FocusableOverlayPanel* PresentationSurface::panel() const {
    return panel_;
}

LiveAnnotationCanvasView* PresentationSurface::canvas() const {
    return canvas_;
}

PointerEffectsView* PresentationSurface::effects() const {
    return effects_;
}

LiveSpotlightView* PresentationSurface::spotlight() const {
    return spotlight_;
}

LiveBackdropView* PresentationSurface::backdrop() const {
    return backdrop_;
}

QRectF PresentationSurface::frame() const {
    return panel_ ? screens_.fromQt(QRectF(panel_->geometry())) : QRectF();
}

void PresentationSurface::setFrame(const QRectF& frame) {
    if (!panel_)
        return;
    const QRect qtFrame = screens_.toQt(frame).toAlignedRect();
    if (qtFrame == panel_->geometry())
        return;
    panel_->setGeometry(qtFrame);
    // The ink keeps its place relative to the display.
    if (canvas_)
        canvas_->resizeTo(QSizeF(qtFrame.size()));
    if (spotlight_)
        spotlight_->QWidget::update();
}

FocusableOverlayPanel* PresentationSurface::tearDown() {
    if (!panel_)
        return nullptr;
    if (canvas_) {
        if (canvas_->isEditingText())
            canvas_->tearDownTextField();
        canvas_->setDrawingEnabled(false);
    }
    if (effects_)
        effects_->reset();
    FocusableOverlayPanel* panel = panel_;
    panel->hideFromScreen();
    panel_ = nullptr;
    canvas_ = nullptr;
    effects_ = nullptr;
    spotlight_ = nullptr;
    backdrop_ = nullptr;
    panel->deleteLater();
    return panel;
}
