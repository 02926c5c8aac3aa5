#pragma once
#include "capture/screenshot/HintPanelPlacement.h"
#include "capture/screenshot/HintPanelState.h"
#include "capture/screenshot/OverlayPart.h"

#include <QMetaObject>

class AnnotationEditorController;
class OverlayCompositeLayers;
class ScreenshotHintPanelView;

// The hint panel: which keys to show for what the overlay is doing now, kept in a free corner. Main thread
// only.
class OverlayHintPanel : public OverlayPart {
public:
    // The completion holds the editor, the toolbar the bar to keep clear of, element mode
    // whether it is on, the layers whether the capture has windows to take out. The hints
    // follow the selection's changes and the editor's while it stands.
    OverlayHintPanel(ScreenshotOverlayView& view, OverlayCompletion& completion,
                     OverlayToolbarPlacement& toolbar, OverlayElementMode& elements,
                     const OverlayCompositeLayers& layers);

    // What the panel should show now; none hides it.
    std::optional<HintPanelState> desiredHintState() const;
    // What the panel must keep clear of, in view space.
    QList<QRectF> hintObstacles() const;
    // Brings the panel in line with desiredHintState(): creates it, lays it out for a
    // changed state, picks a free corner and fades.
    void updateHintPanel();
    // Only hiding acts (fade out, corner forgotten); showing is updateHintPanel's.
    void setHintPanelVisible(bool visible);
    // The state last shown (kept while hidden) and the corner in use (none while hidden).
    std::optional<HintPanelState> hintState() const;
    std::optional<HintPanelCorner> hintCorner() const;

    ScreenshotHintPanelView* hintPanel() const { return hintPanel_; }
    // Follows the editor's changes with hint refreshes, until disconnected.
    void followEditor(AnnotationEditorController& editor);
    void stopFollowingEditor();
    // The view's children are going: the panel is forgotten.
    void forgetWidgets() { hintPanel_ = nullptr; }

private:
    OverlayCompletion& completion_;
    OverlayToolbarPlacement& toolbar_;
    OverlayElementMode& elements_;
    const OverlayCompositeLayers& layers_;
    // Created on the first refresh that shows something; it keeps the state shown and
    // the corner in use (hintState(), hintCorner()).
    ScreenshotHintPanelView* hintPanel_ = nullptr;
    QMetaObject::Connection hintEditorConnection_;
};
