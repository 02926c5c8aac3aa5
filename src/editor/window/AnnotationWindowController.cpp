#include "editor/window/AnnotationWindowController.h"

#include "editor/canvas/AnnotationCanvasView.h"
#include "editor/session/AnnotationEditorController.h"
#include "editor/session/AnnotationStyleStore.h"
#include "editor/session/EditorLanguageServices.h"
#include "editor/session/EditorTranslationPipeline.h"
#include "editor/window/AnnotationEditorView.h"
#include "platform/PlatformServices.h"
#include "platform/Screens.h"
#include "shared/localization/Localization.h"
#include "shared/ui/WindowPlacement.h"

#include <QApplication>
#include <QCloseEvent>
#include <QVBoxLayout>
#include <algorithm>
#include <utility>

namespace {

// The editor's top-level window; a close that the controller did not ask for (the title
// bar's button, the window manager) is reported.
class EditorWindow final : public QWidget {
public:
    EditorWindow() : QWidget(nullptr, Qt::Window) {
        // Titled, closable and resizable; no minimize button.
        setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                       Qt::WindowCloseButtonHint | Qt::WindowMaximizeButtonHint);
        setAttribute(Qt::WA_DeleteOnClose, false);
    }

    std::function<void()> onUserClose;
    bool closingByOwner = false;

protected:
    void closeEvent(QCloseEvent* event) override {
        event->accept();
        if (!closingByOwner && onUserClose) {
            const auto callback = onUserClose;
            callback();
        }
    }
};

} // namespace

std::function<EditorServices()> AnnotationWindowController::systemServices(const CaptureContext& context) {
    return [context] { return EditorServices::forCapture(context); };
}

AnnotationWindowController::AnnotationWindowController(PlatformServices& platform,
                                                       std::function<EditorServices()> makeServices,
                                                       AnnotationToolbar::Services toolbarServices,
                                                       PinchGestureRouter* pinches)
    : platform_(platform), pinches_(pinches), makeServices_(std::move(makeServices)),
      toolbarServices_(toolbarServices) {}

AnnotationWindowController::~AnnotationWindowController() {
    onResult_ = nullptr;
    close();
}

QSizeF AnnotationWindowController::initialContentSize(const QSizeF& imagePixelSize, double scale) {
    const QSizeF points = scale >= 1 ? imagePixelSize / scale : imagePixelSize;
    const double fit = std::min({1.0, maximumImageWidth / std::max(points.width(), 1.0),
                                 maximumImageHeight / std::max(points.height(), 1.0)});
    return {std::max(points.width() * fit, double(AnnotationEditorView::minimumWidth)),
            std::max(points.height() * fit + chromeHeight, double(AnnotationEditorView::minimumHeight))};
}

AnnotationEditorView* AnnotationWindowController::view() const {
    return window_ ? window_->findChild<AnnotationEditorView*>() : nullptr;
}

void AnnotationWindowController::present(const QImage& image, double scale,
                                         std::function<void(AnnotationResult)> onResult) {
    // One editor at a time: the one still open ends as cancelled.
    report(AnnotationResult::cancelled());

    controller_ = std::make_unique<AnnotationEditorController>(
        AnnotationDocument(image, scale, std::nullopt, {}), makeServices_(), std::nullopt, true);
    onResult_ = std::move(onResult);

    auto* window = new EditorWindow();
    window->setWindowTitle(L(QStringLiteral("annotation.window.title")));
    window->onUserClose = [this] { report(AnnotationResult::cancelled()); };
    auto* layout = new QVBoxLayout(window);
    layout->setContentsMargins(0, 0, 0, 0);
    QPointer<AnnotationWindowController> self(this);
    auto* view = new AnnotationEditorView(
        *controller_, platform_, pinches_,
        [self](const AnnotationResult& result) {
            if (self)
                self->report(result);
        },
        toolbarServices_, window);
    layout->addWidget(view);
    view->canvas()->onEscape = [this] { controller_->session().clearSelection(); };

    // Centred on the pointer's display, no larger than it.
    const QSizeF size = initialContentSize(QSizeF(image.size()), scale);
    window->resize(size.toSize());
    const Screens& screens = platform_.screens();
    WindowPlacement::centre(*window, size, screens, screens.screenOfPointer());
    window_ = window;
    window->show();
    window->raise();
    window->activateWindow();
    view->canvas()->setFocus(Qt::ActiveWindowFocusReason);
}

void AnnotationWindowController::report(const AnnotationResult& result) {
    auto onResult = std::exchange(onResult_, nullptr);
    if (onResult)
        onResult(result);
    close();
}

void AnnotationWindowController::close() {
    if (auto* window = static_cast<EditorWindow*>(window_.data())) {
        window->closingByOwner = true;
        window->close();
        // Later: this may run inside one of the window's own buttons.
        window->deleteLater();
    }
    window_ = nullptr;
    if (controller_)
        controller_->onChange = [] {};
    // The view still refers to the controller until the window is gone.
    if (controller_) {
        controller_.release()->deleteLater();
    }
}
