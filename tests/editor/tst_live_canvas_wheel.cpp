// The wheel on the live canvas: steps and bounds over a selection (widths, type sizes,
// opacities with Ctrl), one undo step per run shared with nudges, the pending size of the
// current tool, the size hint (what it shows, where, how it fades and what it repaints), and
// a canvas that does not draw passing the wheel on. The size hint's looks go to PNG files
// (live-canvas-gallery/ beside this test) for a person to look at.
#include "LiveCanvasTestSupport.h"
#include "editor/canvas/CanvasCursorChoice.h"

#include <QDir>
#include <QLinearGradient>
#include <QTest>
#include <QWheelEvent>
#include <cmath>

Q_DECLARE_METATYPE(LiveAnnotationTool)
Q_DECLARE_METATYPE(AnnotationKind)

namespace {

using Access = LiveCanvasTestAccess;

// Sends a wheel event at a widget point; true when the canvas took it.
bool wheel(LiveAnnotationCanvasView& canvas, QPoint pixelDelta, QPoint angleDelta,
           Qt::KeyboardModifiers modifiers = Qt::NoModifier, QPointF at = QPointF(100, 200)) {
    QWheelEvent event(at, canvas.mapToGlobal(at), pixelDelta, angleDelta, Qt::NoButton, modifiers,
                      Qt::NoScrollPhase, false);
    QCoreApplication::sendEvent(&canvas, &event);
    return event.isAccepted();
}

bool notch(LiveAnnotationCanvasView& canvas, int notches = 1,
           Qt::KeyboardModifiers modifiers = Qt::NoModifier, QPointF at = QPointF(100, 200)) {
    return wheel(canvas, QPoint(), QPoint(0, 120 * notches), modifiers, at);
}

struct WheelFixture : LiveCanvasFixture {
    explicit WheelFixture(QSize size = QSize(400, 300)) : LiveCanvasFixture(size) {
        canvas->setDrawingEnabled(true);
        canvas->onDocumentChange = [this] { ++notices; };
    }
    AnnotationElement& first() { return Access::elements(*canvas).first(); }
    int notices = 0;
};

AnnotationElement styled(AnnotationKind kind, double lineWidth, double fontSize, double opacity) {
    AnnotationStyle style = AnnotationStyle::defaultStyle();
    style.lineWidth = lineWidth;
    style.fontSize = fontSize;
    style.opacity = opacity;
    const Geometry geometry = kind.is(AnnotationKind::Case::text) || kind.is(AnnotationKind::Case::stepBadge)
                                  ? Geometry::point({80, 80})
                                  : Geometry::segment({40, 40}, {160, 120});
    return liveElement(std::move(kind), geometry, style);
}

bool near(const QColor& a, const QColor& b, int tolerance = 3) {
    return std::abs(a.red() - b.red()) <= tolerance && std::abs(a.green() - b.green()) <= tolerance &&
           std::abs(a.blue() - b.blue()) <= tolerance && std::abs(a.alpha() - b.alpha()) <= tolerance;
}

int countPixels(const QImage& image, const QRect& area, const std::function<bool(const QColor&)>& test) {
    int count = 0;
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x)
            count += test(image.pixelColor(x, y));
    return count;
}

} // namespace

class TestLiveCanvasWheel : public QObject {
    Q_OBJECT
private slots:
    void selectionSteps_data();
    void selectionSteps();
    void wheelRunIsOneUndoStep();
    void wheelAndNudgesShareTheRun();
    void pendingSize_data();
    void pendingSize();
    void drawingDisabledPassesTheWheelOn();
    void sizeHintShowsDotAndNumber();
    void sizeHintOfTypeToolsShowsLetter();
    void sizeHintFadesAndEnds();
    void gallery();
};

void TestLiveCanvasWheel::selectionSteps_data() {
    QTest::addColumn<AnnotationKind>("kind");
    QTest::addColumn<double>("start"); // width, type size or opacity
    QTest::addColumn<QPoint>("pixelDelta");
    QTest::addColumn<QPoint>("angleDelta");
    QTest::addColumn<int>("modifiers");
    QTest::addColumn<double>("expected");
    const AnnotationKind arrow = AnnotationKind::arrow();
    const AnnotationKind text = AnnotationKind::text(QStringLiteral("Hi"));
    const int shift = Qt::ShiftModifier;
    const int ctrl = Qt::ControlModifier;
    QTest::newRow("arrow notch up") << arrow << 6.0 << QPoint() << QPoint(0, 120) << 0 << 7.0;
    QTest::newRow("arrow notch with shift") << arrow << 6.0 << QPoint() << QPoint(0, 120) << shift << 16.0;
    QTest::newRow("arrow touchpad 3") << arrow << 6.0 << QPoint(0, 3) << QPoint(0, 40) << 0 << 6.3;
    QTest::newRow("horizontal acts as vertical") << arrow << 6.0 << QPoint() << QPoint(120, 0) << 0 << 7.0;
    QTest::newRow("line at most 50") << AnnotationKind::line() << 45.0 << QPoint() << QPoint(0, 120) << shift
                                     << 50.0;
    QTest::newRow("line 1.5 down 3 stops at 1")
        << AnnotationKind::line() << 1.5 << QPoint() << QPoint(0, -360) << 0 << 1.0;
    QTest::newRow("badge width") << AnnotationKind::stepBadge(QStringLiteral("1")) << 4.0 << QPoint()
                                 << QPoint(0, 240) << 0 << 6.0;
    QTest::newRow("text 118 up 5 stops at 120") << text << 118.0 << QPoint() << QPoint(0, 600) << 0 << 120.0;
    QTest::newRow("text at least 8") << text << 9.0 << QPoint() << QPoint(0, -120) << shift << 8.0;
    QTest::newRow("ctrl notch down lowers opacity")
        << arrow << 1.0 << QPoint() << QPoint(0, -120) << ctrl << 0.98;
    QTest::newRow("ctrl text opacity") << text << 0.5 << QPoint() << QPoint(0, 120) << ctrl << 0.52;
    QTest::newRow("opacity at least 0.05") << arrow << 0.06 << QPoint() << QPoint(0, -120) << ctrl << 0.05;
    QTest::newRow("opacity at most 1") << arrow << 0.9 << QPoint() << QPoint(0, 120) << (ctrl | shift) << 1.0;
}

void TestLiveCanvasWheel::selectionSteps() {
    QFETCH(AnnotationKind, kind);
    QFETCH(double, start);
    QFETCH(QPoint, pixelDelta);
    QFETCH(QPoint, angleDelta);
    QFETCH(int, modifiers);
    QFETCH(double, expected);
    WheelFixture f;
    LiveAnnotationCanvasView& c = *f.canvas;
    const bool opacity = modifiers & Qt::ControlModifier;
    const bool text = kind.is(AnnotationKind::Case::text);
    const AnnotationElement element =
        styled(kind, opacity || text ? 5 : start, text && !opacity ? start : 30, opacity ? start : 1);
    f.add(element);
    // A second selected element takes the same step.
    const AnnotationElement other = styled(AnnotationKind::ellipse(), 20, 30, 0.5);
    f.add(other);
    Access::setSelectedID(c, element.id);
    Access::setCoSelectedIDs(c, {other.id});
    QVERIFY(wheel(c, pixelDelta, angleDelta, Qt::KeyboardModifiers(modifiers)));
    const AnnotationStyle& style = f.first().style;
    const double value = opacity ? style.opacity : text ? style.fontSize : style.lineWidth;
    QVERIFY2(std::abs(value - expected) < 1e-9, qPrintable(QString::number(value)));
    // Only that field moved.
    QCOMPARE(opacity ? style.lineWidth : style.opacity, opacity ? 5.0 : 1.0);
    const AnnotationStyle& second = Access::elements(c).at(1).style;
    QVERIFY(opacity ? second.opacity != 0.5 : second.lineWidth != 20);
    QVERIFY(Access::gestureChanged(c));
    QVERIFY(Access::wheelRunOpen(c));
    // Over a selection no size hint shows and no pending size changes.
    QVERIFY(!Access::sizeHint(c));
    QVERIFY(Access::pendingSizes(c).empty());
}

void TestLiveCanvasWheel::wheelRunIsOneUndoStep() {
    WheelFixture f;
    LiveAnnotationCanvasView& c = *f.canvas;
    const AnnotationElement arrow = styled(AnnotationKind::arrow(), 6, 18, 1);
    f.add(arrow);
    Access::setSelectedID(c, arrow.id);
    // A wheel event without any delta starts nothing.
    QVERIFY(wheel(c, QPoint(), QPoint()));
    QVERIFY(!Access::wheelRunOpen(c));

    for (int i = 0; i < 10; ++i) {
        notch(c);
        f.clock.advance(0.1);
    }
    QCOMPARE(f.first().style.lineWidth, 16.0);
    QVERIFY(!c.canUndo());
    f.clock.advance(0.45);
    QVERIFY(c.canUndo());
    QVERIFY(!Access::wheelRunOpen(c));
    QCOMPARE(f.notices, 0);
    // One undo restores all ten steps.
    c.undo();
    QCOMPARE(f.first().style.lineWidth, 6.0);
    QVERIFY(!c.canUndo());

    // Undo inside the half second records the pending run, then undoes it.
    c.redo();
    notch(c, 2);
    f.clock.advance(0.2);
    c.undo();
    QCOMPARE(f.first().style.lineWidth, 16.0);
    c.undo();
    QCOMPARE(f.first().style.lineWidth, 6.0);
    QVERIFY(!Access::wheelRunOpen(c));
}

void TestLiveCanvasWheel::wheelAndNudgesShareTheRun() {
    WheelFixture f;
    LiveAnnotationCanvasView& c = *f.canvas;
    const AnnotationElement arrow = styled(AnnotationKind::arrow(), 6, 18, 1);
    f.add(arrow);
    Access::setSelectedID(c, arrow.id);
    notch(c);
    f.clock.advance(0.3);
    c.nudgeSelection(10, 0);
    f.clock.advance(0.3);
    notch(c);
    f.clock.advance(0.3);
    c.nudgeSelection(0, 1);
    f.clock.advance(0.6);
    QCOMPARE(f.first().style.lineWidth, 8.0);
    QCOMPARE(f.first().geometry, Geometry::segment({50, 41}, {170, 121}));
    c.undo();
    QCOMPARE(f.first(), arrow);
    QVERIFY(!c.canUndo());
}

void TestLiveCanvasWheel::pendingSize_data() {
    QTest::addColumn<LiveAnnotationTool>("tool");
    QTest::addColumn<double>("canvasFontSize");
    QTest::addColumn<int>("notches");
    QTest::addColumn<bool>("shift");
    QTest::addColumn<double>("expected"); // 0: no entry, nothing shown
    using T = LiveAnnotationTool;
    QTest::newRow("pen 4 to 5") << T::pen << 18.0 << 1 << false << 5.0;
    QTest::newRow("arrow from 6") << T::arrow << 18.0 << -2 << false << 4.0;
    QTest::newRow("highlighter from 8") << T::highlighter << 18.0 << 1 << true << 18.0;
    QTest::newRow("widths at most 60") << T::rectangle << 18.0 << 7 << true << 60.0;
    QTest::newRow("widths at least 1") << T::ellipse << 18.0 << -1 << true << 1.0;
    QTest::newRow("text from the canvas size") << T::text << 18.0 << 1 << false << 19.0;
    QTest::newRow("step from a host's size") << T::step << 28.0 << -1 << false << 27.0;
    QTest::newRow("type at most 160") << T::text << 18.0 << 20 << true << 160.0;
    QTest::newRow("type at least 10") << T::step << 18.0 << -1 << true << 10.0;
    QTest::newRow("laser") << T::laser << 18.0 << 1 << false << 0.0;
    QTest::newRow("eraser") << T::eraser << 18.0 << 1 << false << 0.0;
}

void TestLiveCanvasWheel::pendingSize() {
    QFETCH(LiveAnnotationTool, tool);
    QFETCH(double, canvasFontSize);
    QFETCH(int, notches);
    QFETCH(bool, shift);
    QFETCH(double, expected);
    WheelFixture f;
    LiveAnnotationCanvasView& c = *f.canvas;
    c.setTool(tool);
    c.setFontSize(canvasFontSize);
    // Elements that are not selected play no part.
    f.add(styled(AnnotationKind::arrow(), 6, 18, 1));
    QVERIFY(notch(c, notches, shift ? Qt::ShiftModifier : Qt::NoModifier, QPointF(120, 100)));
    const auto& sizes = Access::pendingSizes(c);
    if (expected == 0) {
        QVERIFY(sizes.empty());
        QVERIFY(!Access::sizeHint(c));
        QCOMPARE(f.repaintCount, 0);
        return;
    }
    QCOMPARE(sizes.at(tool), expected);
    QCOMPARE(c.pendingSize(tool), expected);
    const bool type = tool == LiveAnnotationTool::text || tool == LiveAnnotationTool::step;
    const AnnotationStyle next = c.currentStyle(tool);
    QCOMPARE(type ? next.fontSize : next.lineWidth, expected);
    // The hint shows at the pointer's view point for 1.1 s; no undo step, no notice.
    QVERIFY(Access::sizeHint(c));
    QCOMPARE(Access::sizeHint(c)->at, c.viewPointFromImage(QPointF(120, 100)));
    QCOMPARE(Access::sizeHint(c)->until, f.clock.now() + 1.1);
    // The cursor shown there takes the new size at once (a brush cursor grows with it).
    const QCursor shown = c.cursorAtView(Access::sizeHint(c)->at).cursor(c.devicePixelRatioF());
    QCOMPARE(c.cursor().shape(), shown.shape());
    QCOMPARE(c.cursor().pixmap().size(), shown.pixmap().size());
    QVERIFY(!c.canUndo());
    QVERIFY(!Access::wheelRunOpen(c));
    QCOMPARE(f.notices, 0);
}

void TestLiveCanvasWheel::drawingDisabledPassesTheWheelOn() {
    LiveCanvasFixture f;
    LiveAnnotationCanvasView& c = *f.canvas;
    const AnnotationElement arrow = styled(AnnotationKind::arrow(), 6, 18, 1);
    f.add(arrow);
    QVERIFY(!notch(c));
    QVERIFY(Access::pendingSizes(c).empty());
    Access::setSelectedID(c, arrow.id);
    QVERIFY(!notch(c));
    QCOMPARE(Access::elements(c).first(), arrow);
    QVERIFY(!Access::wheelRunOpen(c));
    QVERIFY(!Access::sizeHint(c));
}

void TestLiveCanvasWheel::sizeHintShowsDotAndNumber() {
    WheelFixture f;
    LiveAnnotationCanvasView& c = *f.canvas;
    c.setColor(RGBAColor::Palette::blue);
    const QPointF pointer(100, 200);
    const QImage before = f.fullRender();
    f.repaints = QRegion();
    notch(c, 1, Qt::NoModifier, pointer);
    QCOMPARE(c.pendingSize(LiveAnnotationTool::pen), 5.0);
    const QImage shown = f.fullRender();

    // Only the bubble's area is asked for, and painting just that equals a full repaint.
    QImage screen = before;
    const QRect asked = f.repaints.boundingRect();
    QVERIFY(!asked.isEmpty());
    QVERIFY(asked.width() < 100 && asked.height() < 60);
    f.repaintAsked(screen);
    QCOMPARE(screen, shown);

    // The bubble: 22 points right of the pointer, its lower edge 20 points below it, 34 high.
    const QRectF bubble(pointer.x() + 22, pointer.y() + 20 - 34, 0, 34);
    QVERIFY(asked.contains(bubble.topLeft().toPoint() + QPoint(1, 1)));
    const QColor fill = shown.pixelColor(QPoint(int(bubble.left()) + 4, int(bubble.center().y())));
    QVERIFY2(fill.red() < 5 && std::abs(fill.alpha() - 158) <= 2, qPrintable(fill.name(QColor::HexArgb)));
    // Nothing above or left of it.
    QCOMPARE(shown.pixelColor(QPoint(int(bubble.left()) - 3, int(bubble.center().y()))).alpha(), 0);
    QCOMPARE(shown.pixelColor(QPoint(int(bubble.left()) + 10, int(bubble.top()) - 3)).alpha(), 0);
    // A dot of 5 points in the current colour, 10 points in, centred in height.
    const QPoint dot(int(std::floor(bubble.left() + 12.5)), int(std::floor(bubble.center().y())));
    QVERIFY2(near(shown.pixelColor(dot), RGBAColor::Palette::blue.toQColor(), 40),
             qPrintable(shown.pixelColor(dot).name(QColor::HexArgb)));
    QVERIFY(!near(shown.pixelColor(dot + QPoint(0, 5)), RGBAColor::Palette::blue.toQColor(), 40));
    // The number in white after the dot, from 20 + 5 points in.
    const QRect label(int(bubble.left()) + 25, int(bubble.top()) + 5, 12, 24);
    const int white = countPixels(shown, label, [](const QColor& p) {
        return p.alpha() > 200 && p.red() > 200 && p.green() > 200 && p.blue() > 200;
    });
    QVERIFY2(white >= 8, qPrintable(QString::number(white)));
}

void TestLiveCanvasWheel::sizeHintOfTypeToolsShowsLetter() {
    WheelFixture f;
    LiveAnnotationCanvasView& c = *f.canvas;
    c.setTool(LiveAnnotationTool::text);
    c.setColor(RGBAColor::Palette::green);
    Access::pendingSizes(c)[LiveAnnotationTool::text] = 99;
    const QPointF pointer(60, 150);
    notch(c, 1, Qt::NoModifier, pointer);
    QCOMPARE(c.pendingSize(LiveAnnotationTool::text), 100.0);
    const QImage shown = f.fullRender();
    // The sample is kept at 44 points: the bubble is 64 high.
    const QRect bounds = Access::sizeHintPaintBounds(c, f.clock.now());
    QCOMPARE(bounds.left(), int(pointer.x()) + 22 - 2);
    QCOMPARE(bounds.top(), int(pointer.y()) + 20 - 64 - 2);
    QCOMPARE(bounds.bottom(), int(pointer.y()) + 20 + 2 - 1);
    QCOMPARE(shown.pixelColor(QPoint(int(pointer.x()) + 40, int(pointer.y()) + 20 - 66)).alpha(), 0);
    QVERIFY(shown.pixelColor(QPoint(int(pointer.x()) + 40, int(pointer.y()) + 20 - 62)).alpha() > 0);
    // An "A" in the colour, within the 44-point sample square.
    const QRect sample(int(pointer.x()) + 32, int(pointer.y()) + 20 - 54, 44, 44);
    const QColor green = RGBAColor::Palette::green.toQColor();
    const int letter = countPixels(shown, sample, [&](const QColor& p) { return near(p, green, 40); });
    QVERIFY2(letter > 100, qPrintable(QString::number(letter)));
    // No dot: the middle of the sample square's bottom row is the bubble's black.
    QVERIFY(!near(shown.pixelColor(sample.center() + QPoint(0, 20)), green, 40));
}

void TestLiveCanvasWheel::sizeHintFadesAndEnds() {
    WheelFixture f;
    LiveAnnotationCanvasView& c = *f.canvas;
    const QPointF pointer(100, 200);
    const QImage before = f.fullRender();
    notch(c, 1, Qt::NoModifier, pointer);
    QVERIFY(Access::sizeHintTimerRunning(c));
    const QPoint fillAt(int(pointer.x()) + 26, int(pointer.y()) + 3);
    const auto fillAlpha = [&] { return f.fullRender().pixelColor(fillAt).alpha(); };
    QCOMPARE(fillAlpha(), 158);
    f.clock.advance(0.7);
    QCOMPARE(fillAlpha(), 158);
    // In the last 0.35 s it fades: halfway through, half as strong.
    f.clock.advance(0.225);
    QVERIFY(std::abs(fillAlpha() - 79) <= 2);
    // Another step restarts it: a second second of life.
    notch(c, 1, Qt::NoModifier, pointer);
    f.clock.advance(0.7);
    QCOMPARE(fillAlpha(), 158);
    QVERIFY(Access::sizeHintTimerRunning(c));

    // At the end the ticker stops by itself and the last repaint takes the bubble away.
    QImage screen = f.fullRender();
    f.repaints = QRegion();
    f.clock.advance(0.45);
    QVERIFY(!Access::sizeHint(c));
    QVERIFY(!Access::sizeHintTimerRunning(c));
    f.repaintAsked(screen);
    QCOMPARE(screen, before);
    const int repaints = f.repaintCount;
    f.clock.advance(1);
    QCOMPARE(f.repaintCount, repaints);
}

void TestLiveCanvasWheel::gallery() {
    QDir folder(QCoreApplication::applicationDirPath());
    QVERIFY(folder.mkpath(QStringLiteral("live-canvas-gallery")));
    QVERIFY(folder.cd(QStringLiteral("live-canvas-gallery")));
    const QSize size(360, 220);
    QImage background(size, QImage::Format_ARGB32_Premultiplied);
    {
        QPainter painter(&background);
        QLinearGradient gradient(0, 0, size.width(), size.height());
        gradient.setColorAt(0, QColor(52, 84, 122));
        gradient.setColorAt(1, QColor(196, 182, 160));
        painter.fillRect(background.rect(), gradient);
        painter.fillRect(QRect(20, 20, 320, 180), QColor(246, 246, 246));
    }
    struct Shot {
        const char* name;
        LiveAnnotationTool tool;
        RGBAColor color;
        int notches;
        double wait;
    };
    const QList<Shot> shots{
        {"size-hint-pen", LiveAnnotationTool::pen, RGBAColor::Palette::red, 1, 0},
        {"size-hint-highlighter-large", LiveAnnotationTool::highlighter, RGBAColor::Palette::yellow, 3, 0},
        {"size-hint-text", LiveAnnotationTool::text, RGBAColor::Palette::blue, 1, 0},
        {"size-hint-step-capped", LiveAnnotationTool::step, RGBAColor::Palette::green, 6, 0},
        {"size-hint-fading", LiveAnnotationTool::pen, RGBAColor::Palette::red, 2, 0.95},
    };
    for (const Shot& shot : shots) {
        WheelFixture f(size);
        LiveAnnotationCanvasView& c = *f.canvas;
        c.setTool(shot.tool);
        c.setColor(shot.color);
        const Qt::KeyboardModifiers shift = shot.notches > 2 ? Qt::ShiftModifier : Qt::NoModifier;
        notch(c, shot.notches, shift, QPointF(60, 130));
        f.clock.advance(shot.wait);
        const QImage canvas = f.fullRender();
        QImage image = background;
        QPainter(&image).drawImage(0, 0, canvas);
        QVERIFY(image != background);
        QVERIFY(image.save(folder.filePath(QString::fromLatin1(shot.name) + QStringLiteral(".png"))));
    }
}

QTEST_MAIN(TestLiveCanvasWheel)
#include "tst_live_canvas_wheel.moc"
