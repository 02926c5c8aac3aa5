// Windows added to a region being annotated: a Ctrl-click adds the hovered window, the
// remove badge shown while Ctrl is held takes it out again, and the editor follows the
// composite each time.
#include "OverlayGesturesTestSupport.h"
#include "capture/screenshot/ScreenshotSelectionGeometry.h"
#include "capture/screenshot/WindowComposite.h"
#include "editor/session/AnnotationEditorController.h"

using Mode = ScreenshotOverlayMode;
using OptID = std::optional<quint32>;
using OptRect = std::optional<QRectF>;

namespace {

// A drawn region, and a window of another program apart from it (view points, y up).
const QRectF region(100, 100, 200, 150);
const QRectF windowFrame(500, 400, 200, 150);
constexpr quint32 windowID = 7;
const QColor windowColour(220, 40, 40);

QImage solid(QSize size, QColor colour) {
    QImage image(size, QImage::Format_ARGB32_Premultiplied);
    image.fill(colour);
    return image;
}

// The window list as the window server reports it (top-left global coordinates).
void offerWindow(GestureFixture& f, const QRectF& viewFrame, quint32 id = windowID) {
    // The window list is read against the displays' layout.
    if (f.platform.captureDisplays->screens().isEmpty())
        f.platform.captureDisplays->addScreen(
            {std::nullopt, QRectF(0, 0, overlayW, overlayH), f.view->scale(), QStringLiteral("main")});
    WindowListEntry e;
    e.number = id;
    e.layer = 0;
    e.ownerPID = 300;
    e.bounds = QRectF(viewFrame.x(), overlayH - viewFrame.bottom(), viewFrame.width(), viewFrame.height());
    f.platform.windowServer->setWindowList({e});
    f.view->windowList().setCachedWindowsForTesting({});
}

// A Ctrl-click on the hovered window, as the gestures deliver it.
void ctrlClickWindow(GestureFixture& f, const QRectF& viewFrame, quint32 id = windowID) {
    const QPointF at = viewFrame.center();
    f.press(at, Qt::ControlModifier);
    f.view->selectionForTesting().hoverReselectWindow(viewFrame, id);
    f.release(at, Qt::ControlModifier);
}

// The colour of the editor's base image under a view point.
QColor baseColourAt(const GestureFixture& f, const QPointF& viewPoint) {
    const QRectF r = *f.view->selection().committedSelection();
    const QImage& base = f.view->completion().editor()->document().base;
    const double s = base.width() / r.width();
    return base.pixelColor(int((viewPoint.x() - r.left()) * s), int((r.bottom() - viewPoint.y()) * s));
}

} // namespace

class TestOverlayComposites : public QObject {
    Q_OBJECT
private slots:
    // The region's pixels lie under the window; the gap between them is transparent; the
    // badge press takes the window out and the region is the backdrop alone again.
    void addedWindowAndRemovedAgain() {
        GestureFixture f;
        f.view->completion().commitSelection(region);
        offerWindow(f, windowFrame);
        f.view->windowList().addPreCapturedImage(windowID, solid(QSize(200, 150), windowColour));
        ctrlClickWindow(f, windowFrame);

        const QRectF united(100, 100, 600, 450);
        QCOMPARE(f.view->selection().committedSelection(), OptRect(united));
        QCOMPARE(f.view->composites().composition().layers().size(), 2);
        QCOMPARE(f.view->composites().composition().layers().first().id, OptID());
        QCOMPARE(f.view->composites().composition().layers().last().id, OptID(windowID));
        QVERIFY(f.view->composites().compositeBase() &&
                f.view->composites().compositeBase()->frame == united);
        QCOMPARE(f.view->completion().editor()->document().base.size(), QSize(600, 450));
        QCOMPARE(f.view->completion().canvas()->geometry(), f.view->toWidget(united).toRect());
        QCOMPARE(baseColourAt(f, {150, 150}), f.view->frozen().pixelColor(150, overlayH - 150));
        QCOMPARE(baseColourAt(f, {600, 470}), windowColour);
        QCOMPARE(baseColourAt(f, {400, 320}).alpha(), 0);
        // A crop of the composite (a later move of the region) keeps the transparency.
        QCOMPARE(f.view->completion().croppedImage(QRectF(350, 300, 10, 10)).pixelColor(5, 5).alpha(), 0);
        // The same window again adds nothing.
        ctrlClickWindow(f, windowFrame);
        QCOMPARE(f.view->composites().composition().layers().size(), 2);

        // The badges show only while Ctrl is held.
        const QPointF badge(512, 538);
        f.view->compositeLayers().setCommandHeldForTesting(false);
        QCOMPARE(f.view->composites().removeBadgeHit(badge), OptID());
        f.view->compositeLayers().setCommandHeldForTesting(true);
        QCOMPARE(f.view->composites().removeBadgeHit(badge), OptID(windowID));
        QCOMPARE(f.view->hitTest(badge), ScreenshotOverlayView::HitTarget::overlay);
        f.click(badge, Qt::ControlModifier);
        QCOMPARE(f.view->composites().composition().layers().size(), 1);
        QCOMPARE(f.view->selection().committedSelection(), OptRect(region));
        QVERIFY(!f.view->composites().compositeBase());
        QCOMPARE(f.view->completion().editor()->document().base.size(), QSize(200, 150));
        // The last layer stays.
        QCOMPARE(f.view->composites().removeBadgeHit(badge), OptID());
    }

    // Without an image from the session's start the window is grabbed now; without a
    // grab it is cut from the frozen display; without that it is not added.
    void windowImageSources_data() {
        QTest::addColumn<bool>("grabAnswers");
        QTest::addColumn<bool>("hasGrab");
        QTest::addColumn<bool>("hasFrozen");
        QTest::addColumn<bool>("added");
        QTest::addColumn<QColor>("colour");
        const QColor frozenColour = rampDisplay().pixelColor(600, overlayH - 470);
        QTest::newRow("grabbed now") << true << true << true << true << windowColour;
        QTest::newRow("grab fails: frozen pixels") << false << true << true << true << frozenColour;
        QTest::newRow("no grab: frozen pixels") << false << false << true << true << frozenColour;
        QTest::newRow("nothing at all: not added") << false << true << false << false << QColor();
    }

    void windowImageSources() {
        QFETCH(bool, grabAnswers);
        QFETCH(bool, hasGrab);
        QFETCH(bool, hasFrozen);
        QFETCH(bool, added);
        QFETCH(QColor, colour);
        GestureFixture f;
        f.view->completion().commitSelection(region);
        const QImage frozen = f.view->frozen();
        if (!hasFrozen)
            f.view->setFrozenForTesting(QImage());
        offerWindow(f, windowFrame);
        int grabs = 0;
        if (hasGrab)
            f.view->handOffForTesting().captureWindowImage = [&](quint32 id,
                                                                 std::function<void(QImage)> reply) {
                ++grabs;
                QCOMPARE(id, windowID);
                reply(grabAnswers ? solid(QSize(200, 150), windowColour) : QImage());
            };
        ctrlClickWindow(f, windowFrame);
        QCOMPARE(grabs, hasGrab ? 1 : 0);
        QCOMPARE(f.view->composites().composition().layers().size(), added ? 2 : 1);
        QCOMPARE(f.view->selection().committedSelection(),
                 OptRect(added ? QRectF(100, 100, 600, 450) : region));
        if (added) {
            QCOMPARE(f.view->composites().composition().layers().last().frame, windowFrame);
            QCOMPARE(baseColourAt(f, {600, 470}), colour);
        }
    }

    // Each badge sits 12 points inside its window's upper-left corner and 12 inside the
    // view; a press within 11 points takes it, one 11.5 points away does not. The window
    // past the view's corner shares the region's upper-left corner: its badge moves right
    // of the corner-radius grip (centred at (14, 586), 8 points each way).
    void removeBadgeHits_data() {
        QTest::addColumn<QRectF>("frame");
        QTest::addColumn<QPointF>("centre");
        QTest::addColumn<QPointF>("offset");
        QTest::addColumn<bool>("hit");
        QTest::newRow("centre") << windowFrame << QPointF(512, 538) << QPointF() << true;
        QTest::newRow("11 points left") << windowFrame << QPointF(512, 538) << QPointF(-11, 0) << true;
        QTest::newRow("11.5 points down") << windowFrame << QPointF(512, 538) << QPointF(0, -11.5) << false;
        QTest::newRow("window past the top-left edge")
            << QRectF(-20, 460, 200, 150) << QPointF(34, overlayH - 12) << QPointF() << true;
        QTest::newRow("past the edge, 11.5 right")
            << QRectF(-20, 460, 200, 150) << QPointF(34, overlayH - 12) << QPointF(11.5, 0) << false;
    }

    void removeBadgeHits() {
        QFETCH(QRectF, frame);
        QFETCH(QPointF, centre);
        QFETCH(QPointF, offset);
        QFETCH(bool, hit);
        GestureFixture f;
        f.view->completion().commitSelection(region);
        offerWindow(f, frame);
        f.view->windowList().addPreCapturedImage(windowID, solid(frame.size().toSize(), windowColour));
        ctrlClickWindow(f, frame.intersected(QRectF(0, 0, overlayW, overlayH)));
        QCOMPARE(f.view->composites().composition().layers().size(), 2);
        f.view->compositeLayers().setCommandHeldForTesting(true);
        QCOMPARE(f.view->composites().removeBadgeHit(centre + offset), hit ? OptID(windowID) : OptID());
        // Only in annotate mode.
        f.view->setMode(Mode::record);
        QCOMPARE(f.view->composites().removeBadgeHit(centre), OptID());
    }

    // A window whose upper-left corner is the region's: its remove badge moves right, clear
    // of the corner-radius grip, so a press on the grip rounds the corners and a press on
    // the badge takes the window out.
    void badgeMovesOffTheRadiusGrip() {
        GestureFixture f;
        // Room below for the toolbar and above for the size badge: only the grip is at the corner.
        f.view->completion().commitSelection(QRectF(100, 200, 200, 150));
        // Upper-left corner (100, 350) as the region's; the window reaches further right and down.
        const QRectF frame(100, 150, 500, 200);
        offerWindow(f, frame);
        f.view->windowList().addPreCapturedImage(windowID, solid(frame.size().toSize(), windowColour));
        ctrlClickWindow(f, frame);
        QCOMPARE(f.view->selection().committedSelection(), OptRect(frame));
        f.view->compositeLayers().setCommandHeldForTesting(true);
        const QRectF united = *f.view->selection().committedSelection();
        const QPointF grip =
            ScreenshotSelectionGeometry::radiusGripCenter(united, f.view->selection().regionCornerRadius());
        QCOMPARE(f.view->composites().removeBadgeHit(grip), OptID());
        // The badge's whole hit circle lies right of the grip, on the window's top edge.
        const QPointF badge(grip.x() + ScreenshotSelectionGeometry::radiusGripHalfWidth +
                                WindowComposite::removeBadgeHitRadius + 1,
                            united.bottom() - WindowComposite::removeBadgeInset);
        QCOMPARE(f.view->composites().removeBadgeHit(badge), OptID(windowID));
        QCOMPARE(f.view->composites().removeBadgeHit(
                     QPointF(grip.x() + ScreenshotSelectionGeometry::radiusGripHalfWidth, grip.y())),
                 OptID());
        // A press on the grip begins a radius drag and keeps the window.
        f.press(grip, Qt::ControlModifier);
        QVERIFY(f.view->selection().adjustingRadius());
        f.release(grip, Qt::ControlModifier);
        QCOMPARE(f.view->composites().composition().layers().size(), 2);
        f.click(badge, Qt::ControlModifier);
        QCOMPARE(f.view->composites().composition().layers().size(), 1);
    }

    // Below scale 1 the composite is rendered at one pixel per point.
    void scaleBelowOneRendersAtOne() {
        GestureFixture f(rampDisplay(0.5), 0.5);
        f.view->completion().commitSelection(region);
        offerWindow(f, windowFrame);
        f.view->windowList().addPreCapturedImage(windowID, solid(QSize(100, 75), windowColour));
        ctrlClickWindow(f, windowFrame);
        QCOMPARE(f.view->completion().editor()->document().base.size(), QSize(600, 450));
    }

    // A composite that cannot be rendered leaves the editor and the composition alone.
    void unrenderableLeavesEverything() {
        GestureFixture f;
        f.view->completion().commitSelection(region);
        const CaptureComposition before = f.view->composites().composition();
        CaptureComposition empty;
        f.view->composites().applyComposition(empty, region);
        QCOMPARE(f.view->composites().composition(), before);
        f.view->composites().applyComposition(before, QRectF(100, 100, 3, 200));
        QCOMPARE(f.view->selection().committedSelection(), OptRect(region));
        QCOMPARE(f.view->completion().editor()->document().base.size(), QSize(200, 150));
    }
};

QTEST_MAIN(TestOverlayComposites)
#include "tst_screenshot_overlay_composites.moc"
