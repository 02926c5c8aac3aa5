#pragma once
// The annotation editor in a window of its own: `present` opens an editor over an image
// and reports once how it ended. Finishing or cancelling through the toolbar reports and
// closes the window; closing it with the title bar reports cancelled; a second `present`
// while a window is open cancels the first. Escape in this window only clears the
// selection.
#include "editor/session/AnnotationAction.h"
#include "editor/session/EditorServices.h"
#include "editor/toolbar/AnnotationToolbar.h"
#include "screen/CaptureContext.h"

#include <QImage>
#include <QObject>
#include <QPointer>
#include <QSizeF>
#include <functional>
#include <memory>

class AnnotationEditorController;
class AnnotationEditorView;
class PinchGestureRouter;
class PlatformServices;
class QWidget;

class AnnotationWindowController : public QObject {
    Q_OBJECT
public:
    static constexpr double maximumImageWidth = 1100;
    static constexpr double maximumImageHeight = 720;
    // Room for the toolbar and the divider above the image.
    static constexpr double chromeHeight = 52;

    // `makeServices` builds each editor's services; the platform's serve the editor's canvas
    // and toolbar, the router its pinches (none: pinches do nothing). Both outlive the
    // controller.
    AnnotationWindowController(PlatformServices& platform, std::function<EditorServices()> makeServices,
                               AnnotationToolbar::Services toolbarServices = {},
                               PinchGestureRouter* pinches = nullptr);

    // The program's editor services over the context's scheduler and preferences, which
    // must outlive the editors.
    static std::function<EditorServices()> systemServices(const CaptureContext& context);
    ~AnnotationWindowController() override;

    void present(const QImage& image, double scale, std::function<void(AnnotationResult)> onResult);

    // The window's content size for an image: the image in points, fitted into 1100 by 720
    // and never enlarged, plus room for the toolbar; at least 640 by 460.
    static QSizeF initialContentSize(const QSizeF& imagePixelSize, double scale);

    QWidget* window() const { return window_.data(); }
    AnnotationEditorController* controller() const { return controller_.get(); }
    AnnotationEditorView* view() const;

private:
    // Reports the result to the caller of `present` once, then closes the window.
    void report(const AnnotationResult& result);
    void close();

    PlatformServices& platform_;
    PinchGestureRouter* pinches_;
    std::function<EditorServices()> makeServices_;
    AnnotationToolbar::Services toolbarServices_;
    QPointer<QWidget> window_;
    std::unique_ptr<AnnotationEditorController> controller_;
    std::function<void(AnnotationResult)> onResult_;
};
