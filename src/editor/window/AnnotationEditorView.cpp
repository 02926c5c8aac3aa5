#include "editor/window/AnnotationEditorView.h"

#include "editor/canvas/AnnotationCanvasView.h"
#include "editor/session/AnnotationEditorController.h"
#include "platform/PlatformServices.h"

#include <QFrame>
#include <QPointer>
#include <QVBoxLayout>

AnnotationEditorView::AnnotationEditorView(AnnotationEditorController& controller, PlatformServices& platform,
                                           PinchGestureRouter* pinches,
                                           std::function<void(AnnotationResult)> onResult,
                                           AnnotationToolbar::Services services, QWidget* parent)
    : QWidget(parent), controller_(controller), onResult_(std::move(onResult)) {
    if (!services.clipboard)
        services.clipboard = &platform.generalClipboard();
    auto* stack = new QVBoxLayout(this);
    stack->setContentsMargins(0, 0, 0, 0);
    stack->setSpacing(0);
    toolbar_ = new AnnotationToolbar(
        controller_, [this](AnnotationAction action) { finish(action); },
        [this] {
            if (auto report = onResult_)
                report(AnnotationResult::cancelled());
        },
        true, {}, {}, {}, {}, services, this);
    stack->addWidget(toolbar_, 0, Qt::AlignHCenter);
    auto* divider = new QFrame(this);
    divider->setFrameShape(QFrame::HLine);
    divider->setFrameShadow(QFrame::Plain);
    stack->addWidget(divider);
    canvas_ = new AnnotationCanvasView(controller_, platform, pinches, this);
    canvas_->setMinimumSize(minimumCanvasWidth, minimumCanvasHeight);
    stack->addWidget(canvas_, 1);
    setMinimumSize(minimumWidth, minimumHeight);

    QPointer<AnnotationCanvasView> canvas(canvas_);
    controller_.onChange = [canvas] {
        if (canvas)
            canvas->controllerDidChange();
    };
}

AnnotationEditorView::~AnnotationEditorView() {
    // The canvas goes with this view; the controller may live on.
    controller_.onChange = [] {};
}

void AnnotationEditorView::finish(AnnotationAction action) {
    // Pixels only: whoever takes the result encodes it, off the main thread.
    const QImage image = controller_.elementCommands().flattenImage();
    const auto report = onResult_;
    if (!report)
        return;
    if (image.isNull())
        report(AnnotationResult::cancelled());
    else
        report(AnnotationResult::finished(image, action));
}
