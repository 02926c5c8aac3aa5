#pragma once
// A selection overlay of 800 × 600 points on fake platform services, shown on the
// offscreen platform so that it has a window, and pointer input sent as the window
// system sends it: to the child under the point (which hands claimed presses to the
// overlay) or to the overlay itself.
#include "capture/screenshot/OverlayParts.h"
#include "editor/CaptureContextTestSupport.h"
#include "editor/EditorTestSupport.h"
#include "editor/canvas/AnnotationCanvasView.h"
#include "shared/build/BuildTarget.h"
#include "support/FakePlatform.h"

#include <QApplication>
#include <QMouseEvent>
#include <QPainter>
#include <QTest>
#include <QWheelEvent>
#include <QWindow>

// The view shows and is the active window (tests check for it themselves after construction).
#define QVERIFY_ACTIVE(widget) (void)QTest::qWaitForWindowActive(widget)

inline constexpr int overlayW = 800;
inline constexpr int overlayH = 600;

// A frozen display: pixel (x, y) has red x mod 256, green y mod 256, so that a crop tells
// where it came from.
inline QImage rampDisplay(double scale = 1) {
    QImage image(int(overlayW * scale), int(overlayH * scale), QImage::Format_ARGB32_Premultiplied);
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            image.setPixel(x, y, qRgb(x % 256, y % 256, 90));
    return image;
}

// What the overlay reported.
// Adds a listener for one kind of the overlay's report, after those already there.
template <typename Kind, typename Listener> void listenFor(ScreenshotOverlayView& view, Listener listener) {
    view.handOffForTesting().report = [earlier = view.handOffForTesting().report,
                                       listener =
                                           std::move(listener)](const RegionScreenshotReport::Any& report) {
        if (earlier)
            earlier(report);
        if (const auto* told = std::get_if<Kind>(&report))
            listener(*told);
    };
}

struct OverlayReports {
    QList<std::pair<AnnotationResult, std::optional<QRectF>>> finishes;
    QList<std::pair<QRectF, std::optional<quint32>>> scrollRegions;
    QList<std::pair<QImage, QRectF>> translations;
    int beganAnnotation = 0;
};

// The view takes the services installed when it is made: `prepare` swaps fakes in first.
// `armed` stands for the recording interface over an armed region; none shows no bar.
class GestureFixture {
public:
    explicit GestureFixture(QImage frozen = rampDisplay(), double scale = 1,
                            ScreenshotOverlayMode mode = ScreenshotOverlayMode::annotate,
                            const std::function<void(FakePlatform&)>& prepare = {},
                            ArmedRecordingUI* armed = nullptr) {
        ScreenshotOverlayView::setModifierQueryForTesting([this] { return modifiers; });
        BuildTarget::overrideCurrentForTesting(BuildTarget::brenzaDirect);
        platform.screens->setScreens({FakeScreens::display(QRectF(0, 0, overlayW, overlayH))});
        if (prepare)
            prepare(platform);
        capture.emplace(platform.install());
        capture->context.armedRecording = armed;
        view = std::make_unique<ScreenshotOverlayView>(capture->context, std::move(frozen), scale, mode);
        view->handOffForTesting().editorServices = [this] {
            return EditorServices{
                *platform.scheduler, AnnotationStyleStorage::preferences(*platform.preferences),
                EditorLanguageServices::unavailable(), EditorTranslationPipeline::unavailable()};
        };
        namespace R = RegionScreenshotReport;
        listenFor<R::Finished>(*view, [this](const R::Finished& r) {
            reports.finishes.append({r.result, r.rect});
        });
        listenFor<R::ScrollRegion>(*view, [this](const R::ScrollRegion& r) {
            reports.scrollRegions.append({r.rect, r.windowID});
        });
        listenFor<R::TranslateRegion>(*view, [this](const R::TranslateRegion& r) {
            reports.translations.append({r.image, r.rect});
        });
        QObject::connect(view.get(), &ScreenshotOverlayView::annotationBegan,
                         [this] { ++reports.beganAnnotation; });
        view->setWindowFlags(Qt::FramelessWindowHint);
        view->setGeometry(0, 0, overlayW, overlayH);
        view->show();
        view->activateWindow();
        QVERIFY_ACTIVE(view.get());
    }
    ~GestureFixture() {
        view.reset();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        ScreenshotOverlayView::setModifierQueryForTesting(nullptr);
        BuildTarget::overrideCurrentForTesting(std::nullopt);
    }

    // Points are the overlay's own (y up).
    QPointF widget(const QPointF& viewPoint) const { return view->toWidget(viewPoint); }

    // Pointer input goes through the window, as the window system delivers it: Qt picks
    // the child under the press and keeps sending it the drag.
    QWindow* window() const { return view->windowHandle(); }
    void mouse(QTest::MouseAction action, const QPointF& p, Qt::KeyboardModifiers mods,
               Qt::MouseButton button = Qt::LeftButton) {
        modifiers = mods;
        QTest::mouseEvent(action, window(), action == QTest::MouseMove ? Qt::NoButton : button, mods,
                          widget(p).toPoint());
    }
    void press(const QPointF& p, Qt::KeyboardModifiers mods = Qt::NoModifier) {
        mouse(QTest::MousePress, p, mods);
    }
    void drag(const QPointF& p, Qt::KeyboardModifiers mods = Qt::NoModifier) {
        mouse(QTest::MouseMove, p, mods);
    }
    void release(const QPointF& p, Qt::KeyboardModifiers mods = Qt::NoModifier) {
        mouse(QTest::MouseRelease, p, mods);
    }
    void click(const QPointF& p, Qt::KeyboardModifiers mods = Qt::NoModifier) {
        press(p, mods);
        release(p, mods);
    }
    void doubleClick(const QPointF& p) { mouse(QTest::MouseDClick, p, Qt::NoModifier); }
    void rightClick(const QPointF& p) { mouse(QTest::MouseClick, p, Qt::NoModifier, Qt::RightButton); }
    // A wheel turn over a point: whole notches (lines) or precise pixels.
    void wheel(const QPointF& viewPoint, double amount, bool precise) {
        const QPointF w = widget(viewPoint);
        QWidget* target = view->childAt(w.toPoint());
        if (!target)
            target = view.get();
        const QPoint pixels = precise ? QPoint(0, int(amount)) : QPoint();
        const QPoint angle = precise ? QPoint() : QPoint(0, int(amount * 120));
        const QPointF local = target->mapFrom(view.get(), w);
        QWheelEvent event(local, view->mapToGlobal(w), pixels, angle, Qt::NoButton, Qt::NoModifier,
                          Qt::NoScrollPhase, false);
        QApplication::sendEvent(target, &event);
    }

    // Drags a selection in the drawing phase and lets the editor open over it.
    void select(const QRectF& r) {
        press(r.topLeft());
        drag(r.bottomRight());
        release(r.bottomRight());
    }
    // Runs the work the overlay put off to a later turn.
    void settle(double seconds = 0) {
        platform.scheduler->advance(seconds);
        QCoreApplication::sendPostedEvents();
    }

    FakePlatform platform;
    std::optional<TestCaptureContext> capture;
    Qt::KeyboardModifiers modifiers = Qt::NoModifier;
    OverlayReports reports;
    std::unique_ptr<ScreenshotOverlayView> view;
};
