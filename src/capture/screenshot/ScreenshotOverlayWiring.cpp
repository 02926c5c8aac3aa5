// The overlay's parts, made bottom-up: each is given the parts below it that it uses, and
// follows the notices of the parts below it (the selection's changes, the completion's
// outcome, the bar's placement, the remove badges) that concern it. No part calls one above it.
#include "capture/screenshot/OverlayParts.h"

void ScreenshotOverlayView::makeParts() {
    windowList_ = std::make_unique<OverlayWindowList>(*this);
    layers_ = std::make_unique<OverlayCompositeLayers>(*this);
    loupe_ = std::make_unique<OverlayLoupe>(*this);
    elements_ = std::make_unique<OverlayElementMode>(*this, *windowList_);
    completion_ = std::make_unique<OverlayCompletion>(*this, *elements_, *windowList_, *layers_);
    textCapture_ = std::make_unique<OverlayTextCapture>(*this, *completion_);
    toolbar_ = std::make_unique<OverlayToolbarPlacement>(*this, *completion_);
    hints_ = std::make_unique<OverlayHintPanel>(*this, *completion_, *toolbar_, *elements_, *layers_);
    drawing_ = std::make_unique<OverlayDrawing>(*this, *completion_, *elements_, *hints_, *loupe_, *toolbar_);
    regionChrome_ = std::make_unique<OverlayRegionChrome>(*this, *layers_, *completion_, *textCapture_,
                                                          *toolbar_, *drawing_);
    windows_ = std::make_unique<OverlayWindowPicking>(*this, *windowList_, *layers_, *elements_, *completion_,
                                                      *regionChrome_, *toolbar_);
    composites_ = std::make_unique<OverlayComposites>(*this, *layers_, *windowList_, *completion_,
                                                      *textCapture_, *regionChrome_, *drawing_);
    arming_ = std::make_unique<OverlayRecordArming>(*this, *layers_, *completion_, *regionChrome_, *toolbar_);
    gestures_ = std::make_unique<OverlayGestures>(*this, *arming_, *completion_, *composites_, *drawing_,
                                                  *elements_, *loupe_, *regionChrome_, *toolbar_);
    keyboard_ = std::make_unique<OverlayKeyboard>(*this, *arming_, *completion_, *layers_, *elements_,
                                                  *gestures_, *loupe_, *regionChrome_, *windows_);
}
