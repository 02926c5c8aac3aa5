// What a finished selection becomes: window images with and without their trimmed
// margin, commits that wait for the frozen image, the editor in place and its chrome,
// the flattened PNG with rounded corners, made off the main thread and handed on once
// with the overlay's input held meanwhile, the remembered region, the scroll and
// translate hand-offs, and starting over.
#include "OverlayGesturesTestSupport.h"

#include "annotation/render/AnnotationRenderer.h"
#include "capture/screenshot/RegionChromeView.h"
#include "editor/toolbar/AnnotationToolbar.h"
#include "platform/PreferencesStore.h"
#include "screen/RegionInfoBadgeView.h"
#include "screen/ScreenshotDiagnostics.h"
#include "shared/ui/BarButton.h"

#include <QBuffer>
#include <QFile>
#include <QSignalSpy>
#include <QThreadPool>

using Phase = ScreenshotOverlayView::Phase;
using Mode = ScreenshotOverlayMode;
using OptRect = std::optional<QRectF>;
using OptID = std::optional<quint32>;
using OptPoint = std::optional<QPoint>;
using OptAction = std::optional<AnnotationAction>;
Q_DECLARE_METATYPE(OptRect)
Q_DECLARE_METATYPE(OptID)
Q_DECLARE_METATYPE(OptPoint)
Q_DECLARE_METATYPE(OptAction)
using Kind = OverlayOutcome::Kind;
using Kinds = QList<Kind>;
Q_DECLARE_METATYPE(Kinds)

namespace {

const QRectF small(100, 100, 40, 40);
const QString lastRegionKey = QStringLiteral("screenshot.lastRegionGlobal");

// A window image of 440 × 340 pixels whose opaque content is the box (20, 10, 400, 300).
QImage windowImage() {
    QImage image(440, 340, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    for (int y = 10; y < 310; ++y)
        for (int x = 20; x < 420; ++x)
            image.setPixel(x, y, qRgb(10, 200, 30));
    return image;
}

std::optional<QString> storedRegion(GestureFixture& f) {
    return f.platform.preferences->stringForKey(lastRegionKey);
}

// A flatten held back until the test lets it run: what a slow worker looks like.
struct HeldFlattens {
    QList<std::pair<std::function<QImage()>, std::function<void(QImage)>>> jobs;

    OverlayCompletion::FlattenWorker worker() {
        return [this](std::function<QImage()> flatten, std::function<void(QImage)> done) {
            jobs.append({std::move(flatten), std::move(done)});
        };
    }
    // Runs the oldest job on a thread of the pool and hands its picture back here.
    void release() {
        const auto [flatten, done] = jobs.takeFirst();
        QImage image;
        QThreadPool::globalInstance()->start([&image, flatten = flatten] { image = flatten(); });
        QThreadPool::globalInstance()->waitForDone();
        done(image);
    }
};

// A solid 12 × 12 picture, pasted as an element.
AnnotationImage bluePicture() {
    QImage image(12, 12, QImage::Format_ARGB32_Premultiplied);
    image.fill(QColor(0, 0, 255));
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return AnnotationImage{QUuid::createUuid(), png, 12, 12};
}

// A second input of the user's, through the window system's ways in.
void sendInput(GestureFixture& f, const QString& input, const QRectF& region) {
    auto* toolbar = f.view->toolbar().toolbarContainer()->findChild<AnnotationToolbar*>();
    QWidget* focus = QApplication::focusWidget() ? QApplication::focusWidget() : f.view.get();
    if (input == QLatin1String("Return"))
        QTest::keyClick(focus, Qt::Key_Return);
    else if (input == QLatin1String("Escape"))
        QTest::keyClick(focus, Qt::Key_Escape);
    else if (input == QLatin1String("Ctrl+S"))
        QTest::keyClick(focus, Qt::Key_S, Qt::ControlModifier);
    else if (input == QLatin1String("double click"))
        f.doubleClick(region.center());
    else if (input == QLatin1String("right click"))
        f.rightClick(region.center());
    else if (input == QLatin1String("copy button"))
        QTest::mouseClick(toolbar->copyButton(), Qt::LeftButton);
    else if (input == QLatin1String("cancel button"))
        QTest::mouseClick(toolbar->cancelButton(), Qt::LeftButton);
    else
        QFAIL(qPrintable(input));
}

} // namespace

class TestOverlayCompletion : public QObject {
    Q_OBJECT
private slots:
    void windowImages_data();
    void windowImages();
    void commitWaitsForTheFrozenImage();
    void editorOpensInPlace();
    void badgePlacementAndDrag();
    void roundedCorners_data();
    void roundedCorners();
    void finishingRemembersTheRegion_data();
    void finishingRemembersTheRegion();
    void inputDuringTheFlatten_data();
    void inputDuringTheFlatten();
    void overlayGoneBeforeThePicture();
    void rememberedRegionReading_data();
    void rememberedRegionReading();
    void scrollHandOff();
    void translateHandOffHappensOnce();
    void startingOverDiscardsTheEditor();
    void outcomesAreToldInOrder_data();
    void outcomesAreToldInOrder();
};

void TestOverlayCompletion::windowImages_data() {
    QTest::addColumn<bool>("preCaptured");
    QTest::addColumn<bool>("grabAnswers");
    QTest::addColumn<QRectF>("picked");
    QTest::addColumn<QRectF>("frame");
    QTest::addColumn<QColor>("corner");
    const QColor content(10, 200, 30);
    QTest::newRow("pre-captured, picked as trimmed: origin kept")
        << true << false << QRectF(50, 60, 401, 299) << QRectF(50, 60, 400, 300) << content;
    QTest::newRow("pre-captured, picked untrimmed: moved by the margin")
        << true << false << QRectF(50, 60, 440, 340) << QRectF(70, 90, 400, 300) << content;
    QTest::newRow("grabbed later: whole, untrimmed")
        << false << true << QRectF(50, 60, 440, 340) << QRectF(50, 60, 440, 340) << QColor(Qt::transparent);
    QTest::newRow("grab gives nothing: the display's pixels")
        << false << false << QRectF(50, 60, 200, 100) << QRectF(50, 60, 200, 100)
        << QColor(50, 440 % 256, 90);
}

void TestOverlayCompletion::windowImages() {
    QFETCH(bool, preCaptured);
    QFETCH(bool, grabAnswers);
    QFETCH(QRectF, picked);
    QFETCH(QRectF, frame);
    QFETCH(QColor, corner);
    GestureFixture f;
    const QImage image = windowImage();
    // The trim is known either way: only the very image it was made from is trimmed.
    f.view->windowList().addPreCapturedTrim(
        9, TrimmedWindowImage{image.copy(20, 10, 400, 300), QRect(20, 10, 400, 300)});
    if (preCaptured)
        f.view->windowList().addPreCapturedImage(9, image);
    int grabs = 0;
    f.view->handOffForTesting().captureWindowImage = [&](quint32 id, std::function<void(QImage)> reply) {
        ++grabs;
        QCOMPARE(id, 9u);
        reply(grabAnswers ? windowImage() : QImage());
    };
    f.view->completion().completeSelection(picked, 9);
    f.settle();
    QCOMPARE(grabs, preCaptured ? 0 : 1);
    QCOMPARE(f.view->selection().phase(), Phase::annotating);
    QCOMPARE(f.view->selection().committedSelection(), OptRect(frame));
    QCOMPARE(f.view->composites().composition().layers().size(), 1);
    QCOMPARE(f.view->composites().composition().layers().first().id, OptID(9));
    QCOMPARE(f.view->composites().composition().layers().first().frame, frame);
    const QImage& base = f.view->completion().editor()->document().base;
    QCOMPARE(base.size(), frame.size().toSize());
    QCOMPARE(base.pixelColor(0, 0), corner);
    if (preCaptured) {
        // Another image of the same window (a grab made later) is not the trimmed one.
        const auto [other, otherFrame] = f.view->completion().trimmedWindowDelivery(picked, 9, windowImage());
        QCOMPARE(other.size(), QSize(440, 340));
        QCOMPARE(otherFrame, QRectF(picked.topLeft(), QSizeF(440, 340)));
        QFile log(ScreenshotDiagnostics::logFilePath());
        QVERIFY(log.open(QIODevice::ReadOnly));
        QVERIFY(log.readAll().contains("windowGrab trimmed transparent margin 440x340 → 400x300 at 20,10"));
    }
}

void TestOverlayCompletion::commitWaitsForTheFrozenImage() {
    GestureFixture f(QImage(), 1);
    f.view->completion().commitSelection(small);
    QCOMPARE(f.view->selection().pendingCaptureRect(), OptRect(small));
    QCOMPARE(f.view->selection().phase(), Phase::drawing);
    QVERIFY(!f.view->completion().editor());
    f.view->attachFrozen(rampDisplay());
    QCOMPARE(f.view->selection().phase(), Phase::annotating);
    QCOMPARE(f.view->selection().committedSelection(), OptRect(small));
    QVERIFY(!f.view->selection().pendingCaptureRect() && !f.view->completion().hasPendingCommit());
    QCOMPARE(f.reports.beganAnnotation, 1);
    // The crop is the display's pixels under the region: (100, 600 - 140) at the top left.
    QCOMPARE(QColor(f.view->completion().editor()->document().base.pixel(0, 0)), QColor(100, 460 % 256, 90));

    // Recording needs no pixels: it is armed at once.
    GestureFixture record(QImage(), 1, Mode::record);
    record.view->completion().commitSelection(small);
    QCOMPARE(record.view->selection().phase(), Phase::annotating);
    QVERIFY(!record.view->completion().hasPendingCommit());
}

void TestOverlayCompletion::editorOpensInPlace() {
    GestureFixture f;
    f.view->completion().commitSelection(QRectF(200, 150, 300, 200));
    ScreenshotOverlayView& v = *f.view;
    QCOMPARE(f.reports.beganAnnotation, 1);
    QCOMPARE(v.completion().editor()->tool(), AnnotationTool::select);
    QVERIFY(!v.completion().editor()->allowsCropTool);
    QVERIFY(v.completion().editor()->supportsTranslation);
    QCOMPARE(v.completion().editor()->document().scale, 1.0);
    QCOMPARE(v.composites().composition().layers().size(), 1);
    QCOMPARE(v.composites().composition().layers().first().id, OptID());
    QCOMPARE(v.completion().canvas()->geometry(), QRect(200, 250, 300, 200));
    QVERIFY(qobject_cast<RegionChromeView*>(v.regionChrome().chrome()));
    QCOMPARE(v.regionChrome().chrome()->geometry(), v.rect());
    QVERIFY(v.regionChrome().chrome()->testAttribute(Qt::WA_TransparentForMouseEvents));
    // Stacking: canvas, then chrome, then badge.
    const QObjectList children = v.children();
    QVERIFY(children.indexOf(v.completion().canvas()) < children.indexOf(v.regionChrome().chrome()));
    QVERIFY(children.indexOf(v.regionChrome().chrome()) < children.indexOf(v.regionChrome().regionBadge()));
    QCOMPARE(v.regionChrome().regionBadge()->toggleLabel, std::optional<QString>(QStringLiteral("Shadow")));
    QCOMPARE(v.regionChrome().regionBadge()->sizeText, QStringLiteral("300 × 200"));

    // The canvas leaves the cursor to the overlay over handles and the radius grip.
    const auto claims = [&](QPointF viewPoint) {
        return v.completion().canvas()->hostChromeClaimsPoint(v.mapTo(v.window(), v.toWidget(viewPoint)));
    };
    QVERIFY(claims(QPointF(500, 250)));  // right handle
    QVERIFY(claims(QPointF(214, 336)));  // radius grip
    QVERIFY(!claims(QPointF(350, 250))); // middle
    QVERIFY(claims(v.fromWidget(QRectF(v.regionChrome().regionBadge()->geometry()).center())));

    // A change of the editor refreshes the hint panel on the next turn, once.
    QSignalSpy hints(&v, &ScreenshotOverlayView::hintRefreshed);
    // The toolbar's own repaints redraw the overlay under it on a later turn; hidden, it
    // leaves the editor's changes alone to count.
    v.toolbar().toolbarContainer()->hide();
    f.settle();
    hints.clear();
    v.completion().editor()->setTool(AnnotationTool::arrow);
    v.completion().editor()->setTool(AnnotationTool::rectangle);
    // The next turn only: the refreshed panel's own repaints come after it.
    QCoreApplication::sendPostedEvents(&v, QEvent::MetaCall);
    QCOMPARE(hints.size(), 1);
}

void TestOverlayCompletion::badgePlacementAndDrag() {
    GestureFixture f;
    const QRectF region(200, 150, 300, 200);
    f.view->completion().commitSelection(region);
    RegionInfoBadgeView* badge = f.view->regionChrome().regionBadge();
    const QRectF placed = f.view->fromWidget(QRectF(badge->geometry()));
    // Top-left corner: 4 points above the region, flush with its left edge.
    QCOMPARE(placed.left(), region.left());
    QCOMPARE(placed.top(), region.bottom() + 4);

    // The toolbar, moved to the display's top, leaves the places below the region free.
    f.view->toolbar().dragToolbar(QSizeF(0, 0), true);
    f.view->toolbar().dragToolbar(QSizeF(0, -overlayH), false);
    // Dragged, it stays 4 points inside the view...
    badge->onDragMoved(QRectF(-50, -50, badge->width(), badge->height()));
    QVERIFY(f.view->regionChrome().badgeDragging());
    QCOMPARE(badge->geometry().topLeft(), QPoint(4, 4));
    // ... and released near the region's lower-right corner it glides there in 0.15 s.
    badge->onDragEnded(f.view->toWidget(QPointF(495, 160)));
    QVERIFY(!f.view->regionChrome().badgeDragging());
    QCOMPARE(f.view->regionChrome().badgeCorner(), RegionBadgeLayout::Corner::bottomRight);
    f.settle(0.2);
    const QRectF moved = f.view->fromWidget(QRectF(badge->geometry()));
    QCOMPARE(moved.right(), region.right());
    QCOMPARE(moved.bottom(), region.top() - 4);
}

void TestOverlayCompletion::roundedCorners_data() {
    QTest::addColumn<double>("radius");
    QTest::addColumn<double>("scale");
    QTest::addColumn<OptPoint>("clearPixel");
    QTest::addColumn<QPoint>("opaquePixel");
    QTest::newRow("0.5 gives square corners") << 0.5 << 1.0 << OptPoint() << QPoint(0, 0);
    QTest::newRow("0 gives square corners") << 0.0 << 2.0 << OptPoint() << QPoint(0, 0);
    QTest::newRow("8 points at scale 1: 8 pixels") << 8.0 << 1.0 << OptPoint(QPoint(1, 1)) << QPoint(3, 3);
    QTest::newRow("8 points at scale 2: 16 pixels") << 8.0 << 2.0 << OptPoint(QPoint(3, 3)) << QPoint(5, 5);
}

void TestOverlayCompletion::roundedCorners() {
    QFETCH(double, radius);
    QFETCH(double, scale);
    QFETCH(OptPoint, clearPixel);
    QFETCH(QPoint, opaquePixel);
    GestureFixture f(rampDisplay(scale), scale);
    f.view->completion().commitSelection(small);
    f.view->selectionForTesting().setCornerRadius(radius);
    f.view->completion().finish(AnnotationAction::save);
    QTRY_COMPARE(f.reports.finishes.size(), 1);
    const AnnotationResult result = f.reports.finishes.first().first;
    QVERIFY(result.isFinished());
    const QImage png = result.image;
    QCOMPARE(png.size(), QSize(int(40 * scale), int(40 * scale)));
    if (clearPixel)
        QCOMPARE(qAlpha(png.pixel(*clearPixel)), 0);
    QCOMPARE(qAlpha(png.pixel(opaquePixel)), 255);
    // Every corner alike.
    const QPoint far(png.width() - 1 - opaquePixel.x(), png.height() - 1 - opaquePixel.y());
    QCOMPARE(qAlpha(png.pixel(far)), 255);
    if (clearPixel)
        QCOMPARE(qAlpha(png.pixel(png.width() - 1 - clearPixel->x(), png.height() - 1 - clearPixel->y())), 0);
}

void TestOverlayCompletion::finishingRemembersTheRegion_data() {
    QTest::addColumn<OptAction>("action");
    QTest::newRow("copy") << OptAction(AnnotationAction::copy);
    QTest::newRow("save") << OptAction(AnnotationAction::save);
    QTest::newRow("pin") << OptAction(AnnotationAction::pin);
    QTest::newRow("Escape on the canvas") << OptAction();
}

void TestOverlayCompletion::finishingRemembersTheRegion() {
    QFETCH(OptAction, action);
    GestureFixture f;
    const QRectF region(100.5, 100, 240, 120);
    f.view->completion().commitSelection(region);
    if (action) {
        f.view->completion().finish(*action);
    } else {
        QTest::keyClick(f.view->completion().canvas(), Qt::Key_Escape);
    }
    QTRY_COMPARE(f.reports.finishes.size(), 1);
    const auto& [result, rect] = f.reports.finishes.first();
    if (!action) {
        QCOMPARE(result, AnnotationResult::cancelled());
        QCOMPARE(rect, OptRect());
        QCOMPARE(storedRegion(f), std::optional<QString>());
        return;
    }
    QCOMPARE(result.action, *action);
    QCOMPARE(rect, OptRect(f.view->globalRect(region)));
    const QRectF global = f.view->globalRect(region);
    QCOMPARE(storedRegion(f), std::optional<QString>(QStringLiteral("{{%1, %2}, {%3, %4}}")
                                                         .arg(global.x())
                                                         .arg(global.y())
                                                         .arg(global.width())
                                                         .arg(global.height())));
    QCOMPARE(f.view->completion().lastRegionLocal(), OptRect(region));
}

void TestOverlayCompletion::inputDuringTheFlatten_data() {
    QTest::addColumn<QString>("input");
    QTest::addColumn<bool>("commits");
    QTest::newRow("Return again") << QStringLiteral("Return") << true;
    QTest::newRow("Ctrl+S") << QStringLiteral("Ctrl+S") << true;
    QTest::newRow("double click") << QStringLiteral("double click") << true;
    QTest::newRow("copy button") << QStringLiteral("copy button") << true;
    QTest::newRow("Escape") << QStringLiteral("Escape") << false;
    QTest::newRow("right click") << QStringLiteral("right click") << false;
    QTest::newRow("cancel button") << QStringLiteral("cancel button") << false;
}

void TestOverlayCompletion::inputDuringTheFlatten() {
    QFETCH(QString, input);
    QFETCH(bool, commits);
    GestureFixture f;
    HeldFlattens held;
    f.view->completion().setFlattenWorkerForTesting(held.worker());
    const QRectF region(200, 150, 300, 200);
    f.view->completion().commitSelection(region);
    f.view->selectionForTesting().setCornerRadius(8);
    AnnotationEditorController& editor = *f.view->completion().editor();
    editor.elementCommands().insertImage(bluePicture(), QPointF(150, 100));
    const AnnotationDocument committed = editor.document();
    const QRectF picture = *committed.elements.last().geometry.asRect();
    const QImage expected = AnnotationRenderer::rounded(AnnotationRenderer::render(committed), 8);

    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    QCOMPARE(held.jobs.size(), 1);
    QVERIFY(f.view->completion().isFinishing());
    // What the document becomes meanwhile is not in the picture: it was taken at the commit.
    editor.performUndo();
    QCOMPARE(editor.document().elements.size(), committed.elements.size() - 1);
    sendInput(f, input, region);
    QCOMPARE(held.jobs.size(), 1);
    QVERIFY(f.reports.finishes.isEmpty());

    held.release();
    QCOMPARE(f.reports.finishes.size(), 1);
    const auto& [result, rect] = f.reports.finishes.first();
    QVERIFY(result.isFinished());
    QCOMPARE(result.action, AnnotationAction::copy);
    QCOMPARE(rect, OptRect(f.view->globalRect(region)));
    QCOMPARE(result.image.size(), QSize(300, 200));
    QCOMPARE(result.image, expected);
    QCOMPARE(result.image.pixelColor(picture.center().toPoint()), QColor(0, 0, 255));
    QCOMPARE(qAlpha(result.image.pixel(0, 0)), 0);
    // The crop of the ramp: view (200, 350) at the top left is display pixel (200, 250).
    QCOMPARE(result.image.pixelColor(10, 10), QColor(210, 260 % 256, 90));

    // Handed on, the overlay takes input again: the same input now acts.
    QVERIFY(!f.view->completion().isFinishing());
    sendInput(f, input, region);
    if (commits) {
        QCOMPARE(held.jobs.size(), 1);
        QCOMPARE(f.reports.finishes.size(), 1);
    } else {
        QVERIFY(held.jobs.isEmpty());
        QCOMPARE(f.reports.finishes.size(), 2);
        QCOMPARE(f.reports.finishes.last().first, AnnotationResult::cancelled());
    }
}

void TestOverlayCompletion::overlayGoneBeforeThePicture() {
    // Held: the picture comes after the overlay went; nothing is reported, nothing touched.
    {
        GestureFixture f;
        HeldFlattens held;
        f.view->completion().setFlattenWorkerForTesting(held.worker());
        f.view->completion().commitSelection(small);
        f.view->completion().finish(AnnotationAction::copy);
        QCOMPARE(held.jobs.size(), 1);
        f.view.reset();
        held.release();
        QVERIFY(f.reports.finishes.isEmpty());
    }
    // On the thread pool, as the program runs it.
    GestureFixture f;
    f.view->completion().commitSelection(small);
    f.view->completion().finish(AnnotationAction::copy);
    QVERIFY(f.view->completion().isFinishing());
    f.view.reset();
    QThreadPool::globalInstance()->waitForDone();
    QCoreApplication::sendPostedEvents();
    QVERIFY(f.reports.finishes.isEmpty());
}

void TestOverlayCompletion::rememberedRegionReading_data() {
    QTest::addColumn<QVariant>("stored");
    QTest::addColumn<OptRect>("expected");
    QTest::newRow("a region of this display")
        << QVariant(QStringLiteral("{{100, 100}, {300, 200}}")) << OptRect(QRectF(100, 100, 300, 200));
    QTest::newRow("7 points wide") << QVariant(QStringLiteral("{{100, 100}, {7, 200}}")) << OptRect();
    QTest::newRow("7 points high") << QVariant(QStringLiteral("{{100, 100}, {300, 7}}")) << OptRect();
    QTest::newRow("on another display") << QVariant(QStringLiteral("{{900, 100}, {300, 200}}")) << OptRect();
    QTest::newRow("partly off the display: pulled in")
        << QVariant(QStringLiteral("{{700, 500}, {300, 200}}")) << OptRect(QRectF(500, 400, 300, 200));
    QTest::newRow("odd text") << QVariant(QStringLiteral("{100, 100, 300, 200}")) << OptRect();
    QTest::newRow("not a number") << QVariant(QStringLiteral("{{nan, 100}, {300, 200}}")) << OptRect();
    QTest::newRow("overflowing number")
        << QVariant(QStringLiteral("{{1e999, 100}, {300, 200}}")) << OptRect();
    QTest::newRow("not a string") << QVariant(42.0) << OptRect();
    QTest::newRow("nothing stored") << QVariant() << OptRect();
}

void TestOverlayCompletion::rememberedRegionReading() {
    QFETCH(QVariant, stored);
    QFETCH(OptRect, expected);
    GestureFixture f;
    if (stored.isValid())
        f.platform.preferences->setObject(lastRegionKey, stored);
    QCOMPARE(f.view->completion().lastRegionLocal(), expected);
}

void TestOverlayCompletion::scrollHandOff() {
    GestureFixture f(rampDisplay(), 1, Mode::scrollCapture);
    f.view->completion().completeSelection(small, 42);
    f.view->completion().commitSelection(QRectF(10, 10, 50, 50));
    QCOMPARE(f.reports.scrollRegions.size(), 2);
    QCOMPARE(f.reports.scrollRegions[0].first, f.view->globalRect(small));
    QCOMPARE(f.reports.scrollRegions[0].second, OptID(42));
    QCOMPARE(f.reports.scrollRegions[1].second, OptID());
    QCOMPARE(f.view->selection().phase(), Phase::drawing);

    // Without a window there are no screen coordinates: the capture is cancelled.
    ScreenshotOverlayView windowless(f.capture->context, rampDisplay(), 1, Mode::scrollCapture);
    int cancels = 0;
    listenFor<RegionScreenshotReport::Finished>(
        windowless, [&](const RegionScreenshotReport::Finished& r) { cancels += !r.result.isFinished(); });
    windowless.completion().completeSelection(small, 42);
    QCOMPARE(cancels, 1);
}

void TestOverlayCompletion::translateHandOffHappensOnce() {
    GestureFixture f(rampDisplay(2), 2, Mode::translate);
    f.view->completion().commitSelection(small);
    QCOMPARE(f.reports.translations.size(), 1);
    QCOMPARE(f.reports.translations.first().first.size(), QSize(80, 80));
    QCOMPARE(f.reports.translations.first().second, f.view->globalRect(small));
    QVERIFY(f.view->completion().textCaptureInFlight());
    f.view->completion().completeSelection(QRectF(300, 300, 50, 50), std::nullopt);
    QCOMPARE(f.reports.translations.size(), 1);
    QCOMPARE(f.reports.finishes.size(), 1);
    QCOMPARE(f.reports.finishes.first().first, AnnotationResult::cancelled());
}

void TestOverlayCompletion::startingOverDiscardsTheEditor() {
    GestureFixture f;
    f.view->completion().commitSelection(small);
    f.view->selectionForTesting().setCornerRadius(5);
    f.view->regionChrome().setBadgeCornerForTesting(RegionBadgeLayout::Corner::bottomLeft);
    f.view->completion().abandonCommittedRegion();
    QCOMPARE(f.view->selection().phase(), Phase::drawing);
    QVERIFY(!f.view->completion().editor() && !f.view->completion().canvas() &&
            !f.view->regionChrome().chrome() && !f.view->regionChrome().regionBadge());
    QVERIFY(!f.view->selection().committedSelection() && !f.view->selection().pendingCaptureRect());
    QVERIFY(f.view->composites().composition().isEmpty());
    QCOMPARE(f.view->regionChrome().badgeCorner(), RegionBadgeLayout::Corner::topLeft);
    QCOMPARE(f.view->selection().regionCornerRadius(), 5.0);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QCOMPARE(f.view->findChildren<AnnotationCanvasView*>().size(), 0);
    QCOMPARE(f.view->findChildren<AnnotationEditorController*>().size(), 0);
    // A new selection opens a new editor.
    f.select(QRectF(300, 300, 100, 100));
    QVERIFY(f.view->completion().editor() && f.view->completion().canvas());
}

void TestOverlayCompletion::outcomesAreToldInOrder_data() {
    QTest::addColumn<QString>("route");
    QTest::addColumn<Kinds>("told");
    QTest::addColumn<QStringList>("found");
    QTest::newRow("annotate") << "annotate" << Kinds{Kind::editorShown} << QStringList{"canvas 1, bar 1"};
    QTest::newRow("start over") << "abandon"
                                << Kinds{Kind::editorShown, Kind::editorDropped, Kind::regionAbandoned}
                                << QStringList{"canvas 1, bar 1", "chrome 0, bar 0", "region 0"};
    QTest::newRow("record mode") << "record" << Kinds{Kind::recordingChosen} << QStringList{"armed 1"};
    QTest::newRow("annotated region to recording")
        << "switch" << Kinds{Kind::editorShown, Kind::editorDropped, Kind::recordingChosen}
        << QStringList{"canvas 1, bar 1", "chrome 0, bar 0", "armed 1"};
}

// The parts above the completion learn what became of the region from its notice alone. A
// follower made after them all finds what they did with it: the canvas shown with the bar
// over it, the chrome and the bar gone with the editor, the region given up, or armed.
void TestOverlayCompletion::outcomesAreToldInOrder() {
    QFETCH(QString, route);
    QFETCH(Kinds, told);
    QFETCH(QStringList, found);
    GestureFixture f;
    ScreenshotOverlayView& v = *f.view;
    Kinds heard;
    QStringList seen;
    v.completion().follow([&](const OverlayOutcome& outcome) {
        heard << outcome.kind;
        switch (outcome.kind) {
        case Kind::editorShown:
            seen << QStringLiteral("canvas %1, bar %2")
                        .arg(v.completion().canvas() && v.completion().canvas()->isVisible())
                        .arg(v.toolbar().toolbarContainer() != nullptr);
            break;
        case Kind::editorDropped:
            seen << QStringLiteral("chrome %1, bar %2")
                        .arg(v.regionChrome().chrome() != nullptr)
                        .arg(v.toolbar().toolbarContainer() != nullptr);
            break;
        case Kind::regionAbandoned:
            seen << QStringLiteral("region %1").arg(v.selection().committedSelection().has_value());
            break;
        case Kind::recordingChosen:
            QCOMPARE(outcome.region, small);
            QCOMPARE(outcome.windowID, OptID());
            // Armed: record mode, the region annotated with square corners, no editor.
            seen << QStringLiteral("armed %1")
                        .arg(v.mode() == Mode::record && v.selection().phase() == Phase::annotating &&
                             v.selection().committedSelection() == OptRect(small) &&
                             v.selection().regionCornerRadius() == 0 && !v.completion().editor());
            break;
        }
    });
    if (route == QLatin1String("record"))
        v.setMode(Mode::record);
    v.completion().commitSelection(small);
    if (route == QLatin1String("abandon"))
        v.completion().abandonCommittedRegion();
    if (route == QLatin1String("switch"))
        v.completion().switchToRecording(small);
    QCOMPARE(heard, told);
    QCOMPARE(seen, found);
}

QTEST_MAIN(TestOverlayCompletion)
#include "tst_screenshot_overlay_completion.moc"
