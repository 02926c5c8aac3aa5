#pragma once
// A selection overlay over a 1440 × 900 display on fake platform services, shown on the
// offscreen platform so that it has a window; the held modifiers are the fixture's.
#include "capture/screenshot/OverlayParts.h"
#include "editor/CaptureContextTestSupport.h"
#include "editor/EditorTestSupport.h"
#include "shared/build/BuildTarget.h"
#include "support/FakePlatform.h"

#include <QCoreApplication>
#include <QPaintEvent>
#include <QPainter>
#include <QRegion>
#include <QTest>

inline constexpr double overlayWidth = 1440;
inline constexpr double overlayHeight = 900;

// A frozen display of the overlay's size at a scale: a grey ramp with a few bright
// patches, so that dimmed and clear areas tell apart.
inline QImage frozenDisplay(double scale = 1, QColor colour = QColor(180, 180, 180)) {
    QImage image(int(overlayWidth * scale), int(overlayHeight * scale), QImage::Format_ARGB32_Premultiplied);
    image.fill(colour);
    return image;
}

// A window of another program in the window list (top-left global coordinates).
inline WindowListEntry listWindow(qint64 number, const QRectF& bounds, qint64 pid = 300) {
    WindowListEntry e;
    e.number = number;
    e.layer = 0;
    e.ownerPID = pid;
    e.bounds = bounds;
    return e;
}

// Collects the areas the view repaints.
class PaintRecorder : public QObject {
public:
    QRegion painted;
    bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() == QEvent::Paint)
            painted += static_cast<QPaintEvent*>(event)->region();
        return false;
    }
};

// The view takes the services installed when it is made: `prepare` swaps fakes in first.
// `armed` stands for the recording interface over an armed region; none shows no bar.
class OverlayFixture {
public:
    explicit OverlayFixture(QImage frozen = {}, double scale = 1,
                            ScreenshotOverlayMode mode = ScreenshotOverlayMode::annotate,
                            Qt::KeyboardModifiers heldAtCreation = Qt::NoModifier,
                            const std::function<void(FakePlatform&)>& prepare = {},
                            ArmedRecordingUI* armed = nullptr) {
        modifiers = heldAtCreation;
        ScreenshotOverlayView::setModifierQueryForTesting([this] { return modifiers; });
        BuildTarget::overrideCurrentForTesting(BuildTarget::brenzaDirect);
        platform.captureDisplays->addScreen(
            {std::nullopt, QRectF(0, 0, overlayWidth, overlayHeight), scale, QStringLiteral("main")});
        if (prepare)
            prepare(platform);
        capture.emplace(platform.install());
        capture->context.armedRecording = armed;
        view = std::make_unique<ScreenshotOverlayView>(capture->context, std::move(frozen), scale, mode);
        // Frameless, as the overlay windows are: the view then lies exactly on its display.
        view->setWindowFlag(Qt::FramelessWindowHint);
        view->setGeometry(0, 0, int(overlayWidth), int(overlayHeight));
        view->show();
        view->installEventFilter(&paints);
        modifiers = Qt::NoModifier;
    }
    ~OverlayFixture() {
        view.reset();
        ScreenshotOverlayView::setModifierQueryForTesting(nullptr);
        BuildTarget::overrideCurrentForTesting(std::nullopt);
    }

    void setWindows(const QList<WindowListEntry>& list) {
        platform.windowServer->setWindowList(list);
        view->windowList().setCachedWindowsForTesting({});
    }

    EditorServices editorServices() {
        return EditorServices{*platform.scheduler, AnnotationStyleStorage::preferences(*platform.preferences),
                              EditorLanguageServices::unavailable(),
                              EditorTranslationPipeline::unavailable()};
    }

    // Puts the overlay in the annotating phase over a region, with an editor over a white
    // document of the region's size when asked.
    AnnotationEditorController* annotate(const QRectF& region, bool withEditor = true,
                                         QList<AnnotationElement> elements = {}) {
        view->selectionForTesting().commit(region);
        view->selectionForTesting().enterAnnotation();
        if (!withEditor)
            return nullptr;
        view->completion().setEditorForTesting(std::make_unique<AnnotationEditorController>(
            blankDocument(std::move(elements), region.size().toSize()), editorServices()));
        view->completion().editor()->setTool(AnnotationTool::select);
        return view->completion().editor();
    }

    // What the view repaints for an action, once the paints it asks for have run.
    QRegion repaintedBy(const std::function<void()>& action) {
        settle();
        paints.painted = QRegion();
        action();
        settle();
        return paints.painted;
    }
    static void settle() {
        for (int i = 0; i < 3; ++i) {
            QCoreApplication::processEvents();
            QTest::qWait(20);
        }
    }

    // The view's own layer as painted for its whole bounds.
    QImage render() {
        QImage image(view->size(), QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::transparent);
        QPainter painter(&image);
        view->drawing().draw(painter, QRectF(view->rect()));
        return image;
    }

    FakePlatform platform;
    std::optional<TestCaptureContext> capture;
    Qt::KeyboardModifiers modifiers;
    PaintRecorder paints;
    std::unique_ptr<ScreenshotOverlayView> view;
};
