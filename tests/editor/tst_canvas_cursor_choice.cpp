// Which pointer the annotation canvas shows: the rules and their order, the watermark
// dial's direction, and the brush ring's refresh after a size change.
#include "EditorTestSupport.h"
#include "editor/canvas/CanvasCursorChoice.h"
#include "editor/canvas/CanvasCursors.h"
#include "editor/session/CanvasInputRouter.h"

#include <QPixmap>
#include <QTest>
#include <QWidget>

using Shape = CanvasCursor::Shape;
using Tool = AnnotationTool;
Q_DECLARE_METATYPE(CanvasCursor::Shape)
Q_DECLARE_METATYPE(AnnotationTool)
Q_DECLARE_METATYPE(ModifierFlags)
Q_DECLARE_METATYPE(RectHandle)

namespace {

const ModifierFlags none{};
const ModifierFlags alt = ModifierFlags::option();
const ModifierFlags ctrl = ModifierFlags::command();

AnnotationElement rotatedRectangle(double degrees) {
    AnnotationElement e = editorRect();
    e.style.rotation = degrees;
    return e;
}

AnnotationElement watermark(double angle, QSizeF offset = {}) {
    AnnotationElement e = editorElement(AnnotationKind::watermark(QStringLiteral("Draft")),
                                        Geometry::rect(QRectF(0, 0, 800, 600)));
    e.style.watermarkAngle = angle;
    e.style.watermarkOffset = offset;
    return e;
}

// The fixtures a row names: its selected element.
std::optional<AnnotationElement> selectedNamed(const QString& name) {
    if (name == "rect30")
        return rotatedRectangle(30);
    if (name == "watermark")
        return watermark(-45);
    if (name == "arrow")
        return editorElement(AnnotationKind::arrow(), Geometry::segment({10, 10}, {200, 100}));
    return std::nullopt;
}

std::optional<Handle> handleNamed(const QString& name) {
    if (name == "right")
        return Handle::rect(RectHandle::right);
    if (name == "curveMid")
        return Handle::curveMid();
    if (name == "midPoint")
        return Handle::midPoint(1);
    if (name == "segmentStart")
        return Handle::segmentStart();
    if (name == "cornerRadius")
        return Handle::cornerRadius();
    if (name == "leaderSpawn")
        return Handle::leaderSpawn();
    if (name == "lensPan")
        return Handle::lensPan();
    if (name == "lensZoom")
        return Handle::lensZoom();
    if (name == "watermarkDial")
        return Handle::watermarkDial();
    return std::nullopt;
}

} // namespace

class TestCanvasCursorChoice : public QObject {
    Q_OBJECT

private slots:
    void decide_data() {
        QTest::addColumn<QString>("handle");
        QTest::addColumn<ModifierFlags>("modifiers");
        QTest::addColumn<bool>("overElement");
        QTest::addColumn<QString>("selected");
        // Whether the pointer hovers the selected element; and what the insertion test
        // says there (-1: the canvas has no window, so there is no test).
        QTest::addColumn<bool>("hoversSelected");
        QTest::addColumn<int>("insertionSpot");
        QTest::addColumn<Tool>("tool");
        QTest::addColumn<Shape>("shape");
        QTest::addColumn<double>("degrees");

        // Handles, first.
        QTest::newRow("Alt on a bend handle removes it")
            << "curveMid" << alt << true << "arrow" << true << 1 << Tool::select << Shape::pointDelete << 0.0;
        QTest::newRow("Alt on a stored bend point removes it")
            << "midPoint" << alt << false << "arrow" << false << 0 << Tool::select << Shape::pointDelete
            << 0.0;
        QTest::newRow("bend handle without Alt: arrow")
            << "curveMid" << none << false << "arrow" << false << 0 << Tool::select << Shape::arrow << 0.0;
        QTest::newRow("bend point without Alt: arrow")
            << "midPoint" << ctrl << false << "arrow" << false << 0 << Tool::select << Shape::arrow << 0.0;
        QTest::newRow("segment end: arrow")
            << "segmentStart" << alt << false << "arrow" << false << 0 << Tool::select << Shape::arrow << 0.0;
        QTest::newRow("corner radius turns with the element")
            << "cornerRadius" << none << true << "rect30" << true << 0 << Tool::select << Shape::cornerRadius
            << 30.0;
        QTest::newRow("corner radius, selection gone") << "cornerRadius" << none << false << "" << false << 0
                                                       << Tool::select << Shape::cornerRadius << 0.0;
        QTest::newRow("leader spawn") << "leaderSpawn" << none << false << "arrow" << false << 0
                                      << Tool::select << Shape::leaderSpawn << 0.0;
        QTest::newRow("lens pan: open hand")
            << "lensPan" << none << true << "" << false << 0 << Tool::select << Shape::openHand << 0.0;
        QTest::newRow("lens zoom: resize left-right") << "lensZoom" << none << true << "" << false << 0
                                                      << Tool::select << Shape::resizeLeftRight << 0.0;
        QTest::newRow("box handle of a turned rectangle")
            << "right" << none << true << "rect30" << true << 0 << Tool::select << Shape::resize << 30.0;
        QTest::newRow("watermark size grip turns by the watermark's angle")
            << "right" << none << true << "watermark" << true << 0 << Tool::select << Shape::resize << -45.0;
        QTest::newRow("box handle, nothing selected")
            << "right" << none << false << "" << false << 0 << Tool::arrow << Shape::resize << 0.0;
        QTest::newRow("a handle beats point insertion")
            << "right" << alt << true << "arrow" << true << 1 << Tool::select << Shape::resize << 0.0;
        QTest::newRow("watermark dial") << "watermarkDial" << none << true << "watermark" << true << 0
                                        << Tool::select << Shape::rotation << -45.0;
        QTest::newRow("dial of no watermark: arrow") << "watermarkDial" << none << true << "rect30" << true
                                                     << 0 << Tool::select << Shape::arrow << 0.0;

        // Bodies.
        QTest::newRow("Alt over an insertion spot of the selection")
            << "" << alt << true << "arrow" << true << 1 << Tool::select << Shape::pointAdd << 0.0;
        QTest::newRow("Alt away from an insertion spot")
            << "" << alt << true << "arrow" << true << 0 << Tool::select << Shape::openHand << 0.0;
        QTest::newRow("Alt without a window")
            << "" << alt << true << "arrow" << true << -1 << Tool::select << Shape::openHand << 0.0;
        QTest::newRow("Alt and Ctrl never insert")
            << "" << (alt | ctrl) << true << "arrow" << true << 1 << Tool::select << Shape::openHand << 0.0;
        QTest::newRow("Alt over another element than the selection")
            << "" << alt << true << "arrow" << false << 1 << Tool::select << Shape::openHand << 0.0;
        QTest::newRow("Alt with the selection gone")
            << "" << alt << true << "" << true << 1 << Tool::select << Shape::openHand << 0.0;
        QTest::newRow("over an element")
            << "" << none << true << "" << false << 0 << Tool::freehand << Shape::openHand << 0.0;
        QTest::newRow("Ctrl over an element still moves it")
            << "" << ctrl << true << "" << false << 0 << Tool::select << Shape::openHand << 0.0;
        QTest::newRow("Ctrl over empty canvas: marquee, whatever the tool")
            << "" << ctrl << false << "" << false << 0 << Tool::freehand << Shape::marquee << 0.0;
        QTest::newRow("Alt over empty canvas changes nothing")
            << "" << alt << false << "arrow" << false << 1 << Tool::text << Shape::iBeam << 0.0;

        // Empty canvas, by tool.
        const QList<std::pair<Tool, Shape>> tools = {
            {Tool::select, Shape::arrow},        {Tool::arrow, Shape::crosshair},
            {Tool::line, Shape::crosshair},      {Tool::rectangle, Shape::crosshair},
            {Tool::ellipse, Shape::crosshair},   {Tool::freehand, Shape::brush},
            {Tool::highlighter, Shape::brush},   {Tool::text, Shape::iBeam},
            {Tool::stepBadge, Shape::badge},     {Tool::watermark, Shape::iBeam},
            {Tool::mosaic, Shape::crosshair},    {Tool::blur, Shape::crosshair},
            {Tool::magnifier, Shape::crosshair}, {Tool::spotlight, Shape::crosshair},
            {Tool::crop, Shape::crosshair}};
        for (const auto& [tool, shape] : tools)
            QTest::newRow(qPrintable("tool " + toRawValue(tool)))
                << "" << none << false << "" << false << 0 << tool << shape << 0.0;
    }
    void decide() {
        QFETCH(QString, handle);
        QFETCH(ModifierFlags, modifiers);
        QFETCH(bool, overElement);
        QFETCH(QString, selected);
        QFETCH(bool, hoversSelected);
        QFETCH(int, insertionSpot);
        QFETCH(Tool, tool);
        QFETCH(Shape, shape);
        QFETCH(double, degrees);

        CanvasCursorInputs in;
        in.handle = handleNamed(handle);
        in.modifiers = modifiers;
        in.overElement = overElement;
        in.selectedElement = selectedNamed(selected);
        in.selectedID = in.selectedElement ? in.selectedElement->id : QUuid::createUuid();
        in.hoveredID = hoversSelected ? in.selectedID : std::optional<QUuid>(QUuid::createUuid());
        in.documentPixelSize = QSizeF(800, 600);
        in.tool = tool;
        int asked = 0;
        if (insertionSpot >= 0)
            in.insertionSpotAtPointer = [&](const AnnotationElement& element) {
                ++asked;
                return element.id == in.selectedElement->id && insertionSpot == 1;
            };
        const CanvasCursor cursor = CanvasCursorChoice::decide(in);
        QCOMPARE(cursor.shape, shape);
        QCOMPARE(cursor.degrees, degrees);
        if (shape == Shape::resize)
            QCOMPARE(cursor.rectHandle, RectHandle::right);
        // The pointer position is read only when Alt alone is held without a handle.
        if (in.handle || modifiers != alt)
            QCOMPARE(asked, 0);
    }

    void sizeFollowsTheZoom_data() {
        QTest::addColumn<Tool>("tool");
        QTest::addColumn<double>("size");
        QTest::addColumn<double>("scale");
        QTest::addColumn<double>("diameter");
        QTest::newRow("thin brush keeps the minimum") << Tool::freehand << 1.0 << 1.0 << 4.0;
        QTest::newRow("brush at half scale") << Tool::highlighter << 20.0 << 0.5 << 10.0;
        QTest::newRow("small badge font counts as 12") << Tool::stepBadge << 8.0 << 1.0 << 24.0;
        QTest::newRow("badge at half scale") << Tool::stepBadge << 20.0 << 0.5 << 20.0;
    }
    void sizeFollowsTheZoom() {
        QFETCH(Tool, tool);
        QFETCH(double, size);
        QFETCH(double, scale);
        QFETCH(double, diameter);
        CanvasCursorInputs in;
        in.tool = tool;
        in.imageScale = scale;
        in.lineWidth = size;
        in.fontSize = size;
        in.strokeColor = RGBAColor::Palette::green;
        in.nextStepLabel = QStringLiteral("4");
        const CanvasCursor cursor = CanvasCursorChoice::decide(in);
        QCOMPARE(cursor.diameter, diameter);
        QCOMPARE(cursor.color, RGBAColor::Palette::green);
        QCOMPARE(cursor.label, tool == Tool::stepBadge ? QStringLiteral("4") : QString());
    }

    // The rotation arrow points from the pattern's centre through the dial, on screen.
    void watermarkDialDirection_data() {
        QTest::addColumn<double>("angle");
        QTest::addColumn<QSizeF>("offset");
        QTest::addColumn<double>("degrees");
        QTest::newRow("untilted: dial below the centre") << 0.0 << QSizeF() << -90.0;
        QTest::newRow("default tilt: lower right") << -45.0 << QSizeF() << -45.0;
        QTest::newRow("tilted 135, shifted: upper left") << 135.0 << QSizeF(30, -40) << 135.0;
    }
    void watermarkDialDirection() {
        QFETCH(double, angle);
        QFETCH(QSizeF, offset);
        QFETCH(double, degrees);
        const CanvasCursor cursor =
            CanvasInputRouter::watermarkDialCursor(watermark(angle, offset), QSizeF(800, 600));
        QCOMPARE(cursor.shape, Shape::rotation);
        QVERIFY2(std::abs(cursor.degrees - degrees) < 1e-9, qPrintable(QString::number(cursor.degrees)));
        QCOMPARE(CanvasInputRouter::watermarkDialCursor(std::nullopt, QSizeF(800, 600)).shape, Shape::arrow);
    }

    void readsTheController() {
        EditorFixture f;
        const AnnotationElement first = rotatedRectangle(15);
        AnnotationElement twin = rotatedRectangle(75);
        twin.id = first.id; // an id found twice: the first one counts
        auto& c = f.make({editorRect(), first, twin});
        c.setTool(Tool::stepBadge);
        c.setSelectedID(first.id);
        CanvasCursorInputs in;
        in.readController(c);
        QCOMPARE(in.selectedID, std::optional<QUuid>(first.id));
        QVERIFY(in.selectedElement);
        QCOMPARE(*in.selectedElement, first);
        QCOMPARE(in.documentPixelSize, QSizeF(800, 600));
        QCOMPARE(in.tool, Tool::stepBadge);
        QCOMPARE(in.nextStepLabel, c.draftGesture().nextStepLabel());
        QCOMPARE(in.fontSize, c.styles().currentStyle().fontSize);
        QCOMPARE(in.strokeColor, c.strokeColor());

        c.setSelectedID(QUuid::createUuid());
        QVERIFY(!in.readController(c).selectedElement);
    }

    void updateCursorSetsTheWidgetsPointer() {
        QWidget canvas;
        CanvasCursorInputs in;
        in.tool = Tool::rectangle;
        CanvasCursorChoice::updateCursor(&canvas, in);
        QCOMPARE(canvas.cursor().shape(), Qt::CrossCursor);
        in.modifiers = ctrl;
        CanvasCursorChoice::updateCursor(&canvas, in);
        QCOMPARE(canvas.cursor().shape(), Qt::BitmapCursor);
        QCOMPARE(canvas.cursor().pixmap().cacheKey(),
                 CanvasCursors::marqueeCursor(canvas.devicePixelRatioF()).pixmap().cacheKey());
        in.handle = Handle::lensZoom();
        CanvasCursorChoice::updateCursor(&canvas, in);
        QCOMPARE(canvas.cursor().shape(), Qt::SizeHorCursor);
    }

    void watermarkDialCursorOfTheSelection() {
        EditorFixture f;
        const AnnotationElement mark = watermark(-45);
        auto& c = f.make({editorRect(), mark});
        QWidget canvas;
        CanvasCursorChoice::setWatermarkDialCursor(&canvas, c);
        QCOMPARE(canvas.cursor().shape(), Qt::ArrowCursor);
        c.setSelectedID(mark.id);
        CanvasCursorChoice::setWatermarkDialCursor(&canvas, c);
        QCOMPARE(canvas.cursor().pixmap().cacheKey(),
                 CanvasCursors::rotationCursor(-45, canvas.devicePixelRatioF()).pixmap().cacheKey());
    }

    void brushRefreshAfterAdjust_data() {
        QTest::addColumn<QString>("meanwhile");
        QTest::addColumn<bool>("ringAgain");
        QTest::newRow("still drawing") << "" << true;
        QTest::newRow("tool changed") << "tool" << false;
        QTest::newRow("cancelled") << "cancel" << false;
        QTest::newRow("canvas gone") << "close" << false;
    }
    void brushRefreshAfterAdjust() {
        QFETCH(QString, meanwhile);
        QFETCH(bool, ringAgain);
        EditorFixture f;
        auto& c = f.make();
        c.setTool(Tool::freehand);
        c.styleAdjuster().setLineWidth(30);
        auto canvas = std::make_unique<QWidget>();
        const qint64 ring =
            CanvasCursors::brushCursor(15, c.strokeColor(), canvas->devicePixelRatioF()).pixmap().cacheKey();

        ScheduledWork work =
            CanvasCursorChoice::refreshBrushCursorAfterAdjust(canvas.get(), c, 0.5, *f.clock);
        QVERIFY(work.isValid());
        QCOMPARE(canvas->cursor().pixmap().cacheKey(), ring);
        // Something else sets the pointer before the next turn of the event loop.
        canvas->setCursor(Qt::ArrowCursor);
        if (meanwhile == "tool")
            c.setTool(Tool::arrow);
        else if (meanwhile == "cancel")
            work.cancel();
        else if (meanwhile == "close")
            canvas.reset();
        f.clock->advance(0);
        if (canvas)
            QCOMPARE(canvas->cursor().shape() == Qt::BitmapCursor &&
                         canvas->cursor().pixmap().cacheKey() == ring,
                     ringAgain);
        QCOMPARE(f.clock->pendingCount(), 0);
    }

    void noBrushRefreshForOtherTools() {
        EditorFixture f;
        auto& c = f.make();
        c.setTool(Tool::rectangle);
        QWidget canvas;
        canvas.setCursor(Qt::IBeamCursor);
        QVERIFY(!CanvasCursorChoice::refreshBrushCursorAfterAdjust(&canvas, c, 1, *f.clock).isValid());
        QCOMPARE(canvas.cursor().shape(), Qt::IBeamCursor);
        QCOMPARE(f.clock->pendingCount(), 0);
    }
};

QTEST_MAIN(TestCanvasCursorChoice)
#include "tst_canvas_cursor_choice.moc"
