#pragma once
// The self-contained annotation editor: the toolbar on top, a divider, and the canvas
// below, over one editor controller. Finishing renders the document to PNG and reports
// it with the action; cancelling, or a document that cannot be rendered, reports
// cancelled.
#include "editor/session/AnnotationAction.h"
#include "editor/toolbar/AnnotationToolbar.h"

#include <QWidget>
#include <functional>

class AnnotationCanvasView;
class AnnotationEditorController;
class PinchGestureRouter;
class PlatformServices;

class AnnotationEditorView : public QWidget {
    Q_OBJECT
public:
    static constexpr int minimumCanvasWidth = 480;
    static constexpr int minimumCanvasHeight = 360;
    static constexpr int minimumWidth = 640;
    static constexpr int minimumHeight = 460;

    // Sets the controller's `onChange` to redraw the canvas. The platform's services serve the
    // canvas, and the toolbar where `services` leaves a clipboard out; they outlive the view.
    AnnotationEditorView(AnnotationEditorController& controller, PlatformServices& platform,
                         PinchGestureRouter* pinches, std::function<void(AnnotationResult)> onResult,
                         AnnotationToolbar::Services services = {}, QWidget* parent = nullptr);
    ~AnnotationEditorView() override;

    AnnotationEditorController& controller() const { return controller_; }
    AnnotationToolbar* toolbar() const { return toolbar_; }
    AnnotationCanvasView* canvas() const { return canvas_; }

    // What the toolbar's finishing buttons do.
    void finish(AnnotationAction action);

private:
    AnnotationEditorController& controller_;
    std::function<void(AnnotationResult)> onResult_;
    AnnotationToolbar* toolbar_;
    AnnotationCanvasView* canvas_;
};
