// The canvas's drawing pass and selection chrome, read back from its rendered pixels: what
// a selection, a hover, a crop, a draft, a marquee and the opacity pill add to the picture.
#include "CanvasTestSupport.h"
#include "annotation/ElementBounds.h"
#include "shared/ui/UiStyle.h"
#include "translation/TranslationDiagnostics.h"

#include <QDebug>
#include <QTest>
#include <cmath>
#include <limits>

namespace {

using Access = CanvasTestAccess;

// Within `slack` pixels of the expected rectangle on every side.
bool around(const QRect& actual, const QRectF& expected, double slack) {
    return std::abs(actual.left() - expected.left()) <= slack &&
           std::abs(actual.top() - expected.top()) <= slack &&
           std::abs(actual.right() + 1 - expected.right()) <= slack &&
           std::abs(actual.bottom() + 1 - expected.bottom()) <= slack;
}

bool dark(const QImage& image, int x, int y) {
    return QColor(image.pixel(x, y)).red() < 60;
}

QColor blend(const QColor& over, double alpha, const QColor& under) {
    auto mix = [&](int a, int b) { return int(std::lround(alpha * a + (1 - alpha) * b)); };
    return QColor(mix(over.red(), under.red()), mix(over.green(), under.green()),
                  mix(over.blue(), under.blue()));
}

} // namespace

class TestCanvasDrawing : public QObject {
    Q_OBJECT
private slots:
    void singleSelectionHandles();
    void multiSelectionShowsSegmentHandlesFaintly();
    void cropDimming_data();
    void cropDimming();
    void hoverOutline();
    void draftBorderOnlyForRegionEffects();
    void marquee();
    void liveTextFrameFollowsTyping();
    void opacityPillPlacement_data();
    void opacityPillPlacement();
    void opacityPillText_data();
    void opacityPillText();
    void opacityPillGoesAfterLastStep();
    void slowRedrawReport_data();
    void slowRedrawReport();
    void slowRedrawReportsAreLimited();
};

void TestCanvasDrawing::singleSelectionHandles() {
    const auto box = editorRect(AnnotationKind::rectangle(), QRectF(100, 100, 200, 100));
    CanvasFixture f({box});
    const QColor accent = UiStyle::accentColor(f.canvas.get());
    const QImage plain = f.render();

    f.select({box.id});
    const QImage selected = f.render();
    QCOMPARE(QColor(selected.pixel(100, 100)), QColor(Qt::white)); // a handle dot on the corner
    QCOMPARE(QColor(selected.pixel(200, 200)), QColor(Qt::white)); // and on the bottom edge's middle
    // Frame and dots, nothing else: within the dots' reach of the box.
    QVERIFY(around(differenceBounds(plain, selected), QRectF(100, 100, 200, 100), 6));

    Access::hoveredHandle(*f.canvas) = Handle::rect(RectHandle::topLeft);
    const QImage hovered = f.render();
    QVERIFY(near(QColor(hovered.pixel(100, 100)), accent));
    QCOMPARE(QColor(hovered.pixel(200, 200)), QColor(Qt::white));
    // The hovered dot is larger: 11 points against 8.
    QVERIFY(near(QColor(hovered.pixel(103, 100)), accent));
    QVERIFY(!near(QColor(selected.pixel(103, 100)), accent));

    // The corner-radius grip shows only while the pointer is over the box.
    const QImage boxHovered = [&] {
        Access::hoveredHandle(*f.canvas).reset();
        Access::selectedRectHovered(*f.canvas) = true;
        return f.render();
    }();
    const QRect grip = differenceBounds(selected, boxHovered);
    QVERIFY(!grip.isEmpty());
    QVERIFY(QRectF(100, 100, 200, 100).contains(grip.center()));
}

void TestCanvasDrawing::multiSelectionShowsSegmentHandlesFaintly() {
    const auto arrow = editorElement(AnnotationKind::line(), Geometry::segment({100, 300}, {400, 300}));
    const auto box = editorRect(AnnotationKind::rectangle(), QRectF(500, 100, 100, 100));
    CanvasFixture f({arrow, box});
    const QColor under = QColor(f.render().pixel(100, 300));

    f.select({arrow.id});
    QCOMPARE(QColor(f.render().pixel(100, 300)), QColor(Qt::white));
    f.select({box.id, arrow.id});
    const QImage both = f.render();
    QVERIFY(near(QColor(both.pixel(100, 300)), blend(Qt::white, 0.55, under)));
    // No box handles in a multi-selection: the box's corner shows only its frame.
    QVERIFY(QColor(both.pixel(500, 100)) != QColor(Qt::white));
}

void TestCanvasDrawing::cropDimming_data() {
    QTest::addColumn<bool>("cropRegionMode");
    QTest::addColumn<int>("outside");
    QTest::newRow("the canvas dims") << false << 64;
    QTest::newRow("the host draws the crop") << true << 128;
}

void TestCanvasDrawing::cropDimming() {
    QFETCH(bool, cropRegionMode);
    QFETCH(int, outside);
    CanvasFixture f;
    f.canvas->setCropRegionMode(true);
    f.canvas->setCropRectFromViewRect(QRectF(200, 200, 200, 100));
    f.canvas->setCropRegionMode(cropRegionMode);
    const QImage image = f.render();
    QVERIFY(std::abs(QColor(image.pixel(50, 50)).red() - outside) <= 1);
    QCOMPARE(QColor(image.pixel(300, 250)).red(), 128);
    QCOMPARE(QColor(image.pixel(300, 250)).blue(), 128);
}

void TestCanvasDrawing::hoverOutline() {
    const auto box = editorRect(AnnotationKind::rectangle(), QRectF(100, 100, 200, 100));
    const auto line = editorElement(AnnotationKind::line(), Geometry::segment({100, 400}, {400, 400}));
    auto mark = editorElement(AnnotationKind::watermark("DRAFT"), Geometry::rect(QRectF(0, 0, 800, 600)));
    mark.style.fontSize = 40;
    CanvasFixture f({mark, box, line});
    const QImage plain = f.render();
    auto hovering = [&](const AnnotationElement& element) {
        Access::hoveredID(*f.canvas) = element.id;
        const QRect bounds = differenceBounds(plain, f.render());
        Access::hoveredID(*f.canvas).reset();
        return bounds;
    };

    QVERIFY(around(hovering(box), f.canvas->viewRect(AnnotationCanvasView::frameBox(box)), 2));
    // A line shows its end handles faintly instead of a frame.
    QVERIFY(around(hovering(line), QRectF(96, 396, 308, 8), 2));
    const QRect tile = hovering(mark);
    QVERIFY(!tile.isEmpty());
    QVERIFY(tile.contains(400, 300) && tile.width() < 700);

    // A selected element gets no hover outline.
    f.select({box.id});
    const QImage selected = f.render();
    Access::hoveredID(*f.canvas) = box.id;
    QVERIFY(differenceBounds(selected, f.render()).isEmpty());
}

void TestCanvasDrawing::draftBorderOnlyForRegionEffects() {
    for (const auto tool : {AnnotationTool::mosaic, AnnotationTool::spotlight}) {
        QImage during;
        QList<AnnotationElement> elements;
        {
            CanvasFixture drafting;
            drafting.controller->setTool(tool);
            drafting.controller->pointerDown(QPointF(100, 100), false, false, false);
            drafting.controller->pointerDragged(QPointF(300, 250), false, false);
            QVERIFY(drafting.controller->draftGesture().activeDraftID());
            during = drafting.render();
            elements = drafting.controller->document().elements;
        }
        CanvasFixture settled(elements);
        const QRect border = differenceBounds(settled.render(), during);
        if (tool == AnnotationTool::mosaic)
            QVERIFY2(around(border, QRectF(100, 100, 200, 150), 1), qPrintable(QDebug::toString(border)));
        else
            QVERIFY(border.isEmpty());
    }
}

void TestCanvasDrawing::marquee() {
    CanvasFixture f;
    const QImage plain = f.render();
    f.controller->pointerDown(QPointF(100, 100), false, false, true);
    f.controller->pointerDragged(QPointF(300, 200), false, false);
    QVERIFY(f.controller->moves().marqueeRect());
    QVERIFY(around(differenceBounds(plain, f.render()), QRectF(100, 100, 200, 100), 1));
}

void TestCanvasDrawing::liveTextFrameFollowsTyping() {
    auto text = editorElement(AnnotationKind::text("Hi"), Geometry::point({100, 100}));
    CanvasFixture f({text});
    QVERIFY(f.controller->textEditing().beginTextEdit(text.id));
    InlineEditorField* field = Access::openTextField(*f.canvas, QPointF(100, 100), QStringLiteral("Hi"));
    QVERIFY(field);
    // Only the canvas's own frame is compared, not the field's text.
    field->hide();
    auto frameWidth = [&](const QString& typed) {
        field->editor()->setPlainText(typed);
        return f.render();
    };
    const QImage shortText = frameWidth(QStringLiteral("Hi"));
    const QImage longText = frameWidth(QStringLiteral("Hello, wide world"));
    const QRect grown = differenceBounds(shortText, longText);
    // The frame reaches past the longer text, 20 pixels of padding beyond its end.
    QVERIFY(!grown.isEmpty());
    const double longWidth =
        ElementBounds::textSize(QStringLiteral("Hello, wide world"), text.style.fontSize).width();
    QVERIFY(std::abs(grown.right() - (100 + longWidth + 20)) <= 2);
    // An empty field frames the placeholder.
    const QImage placeholder = frameWidth(QString());
    const QImage typedPlaceholder = frameWidth(field->editor()->placeholderText());
    QVERIFY(differenceBounds(placeholder, typedPlaceholder).isEmpty());
}

void TestCanvasDrawing::opacityPillPlacement_data() {
    QTest::addColumn<QPointF>("pointer");
    QTest::addColumn<QPoint>("darkAt");
    QTest::addColumn<QPoint>("clearAt");
    QTest::newRow("below the pointer") << QPointF(400, 300) << QPoint(400, 317) << QPoint(400, 283);
    QTest::newRow("above it at the bottom edge") << QPointF(400, 590) << QPoint(400, 572) << QPoint(400, 595);
    QTest::newRow("2 points inside the left edge") << QPointF(0, 300) << QPoint(5, 317) << QPoint(1, 317);
    QTest::newRow("2 points inside the right edge")
        << QPointF(800, 300) << QPoint(794, 317) << QPoint(798, 317);
}

void TestCanvasDrawing::opacityPillPlacement() {
    QFETCH(QPointF, pointer);
    QFETCH(QPoint, darkAt);
    QFETCH(QPoint, clearAt);
    CanvasFixture f;
    Access::showOpacityReadout(*f.canvas, 0.5, pointer);
    const QImage image = f.render();
    QVERIFY(dark(image, darkAt.x(), darkAt.y()));
    QCOMPARE(QColor(image.pixel(clearAt)).red(), 128);
}

void TestCanvasDrawing::opacityPillText_data() {
    QTest::addColumn<double>("value");
    QTest::addColumn<QString>("text");
    QTest::newRow("half") << 0.5 << "50%";
    QTest::newRow("a half percent rounds up") << 0.125 << "13%";
    QTest::newRow("none") << 0.0 << "0%";
    QTest::newRow("full") << 1.0 << "100%";
    // Not a number shows no pill at all.
    QTest::newRow("not a number") << std::nan("") << QString();
    QTest::newRow("infinite") << std::numeric_limits<double>::infinity() << QString();
}

void TestCanvasDrawing::opacityPillText() {
    QFETCH(double, value);
    QFETCH(QString, text);
    CanvasFixture f;
    Access::showOpacityReadout(*f.canvas, value, QPointF(10, 10));
    QCOMPARE(Access::readoutText(*f.canvas).value_or(QString()), text);
}

void TestCanvasDrawing::opacityPillGoesAfterLastStep() {
    CanvasFixture f;
    auto& clock = *f.editor.clock;
    Access::showOpacityReadout(*f.canvas, 0.4, QPointF(100, 100));
    clock.advance(0.1);
    Access::showOpacityReadout(*f.canvas, 0.45, QPointF(100, 100));
    clock.advance(0.15);
    QCOMPARE(Access::readoutText(*f.canvas), QStringLiteral("45%"));
    clock.advance(0.06);
    QVERIFY(!Access::readoutText(*f.canvas));
    QCOMPARE(QColor(f.render().pixel(100, 117)).red(), 128);

    // A canvas gone before its pill leaves nothing behind to run.
    Access::showOpacityReadout(*f.canvas, 0.5, QPointF(100, 100));
    f.canvas.reset();
    clock.advance(1);
}

void TestCanvasDrawing::slowRedrawReport_data() {
    QTest::addColumn<double>("seconds");
    QTest::addColumn<int>("translated");
    QTest::addColumn<int>("others");
    QTest::addColumn<QString>("line");
    const QString slow =
        QStringLiteral("note  SLOW canvas redraw: 50ms with 2 translated block(s) of 5 element(s)");
    QTest::newRow("slow with translations") << 0.05 << 2 << 3 << slow;
    QTest::newRow("just 40 ms") << 0.04 << 2 << 3 << QString();
    QTest::newRow("no translations") << 0.05 << 0 << 5 << QString();
    QTest::newRow("no elements") << 0.05 << 0 << 0 << QString();
}

void TestCanvasDrawing::slowRedrawReport() {
    QFETCH(double, seconds);
    QFETCH(int, translated);
    QFETCH(int, others);
    QFETCH(QString, line);
    QStringList lines;
    TranslationDiagnostics::setEchoForTesting([&](const QString& echoed) { lines << echoed.trimmed(); });
    Access::resetSlowDrawReports();
    QList<AnnotationElement> elements;
    for (int i = 0; i < translated; ++i)
        elements << editorRect(AnnotationKind::translatedText(TranslatedBlock{}));
    for (int i = 0; i < others; ++i)
        elements << editorRect();
    QCOMPARE(AnnotationCanvasView::reportTranslatedDrawIfSlow(seconds, elements), !line.isEmpty());
    TranslationDiagnostics::setEchoForTesting(nullptr);
    QCOMPARE(lines.size(), line.isEmpty() ? 0 : 1);
    if (!line.isEmpty())
        QVERIFY2(lines.first().endsWith(line), qPrintable(lines.first()));
}

void TestCanvasDrawing::slowRedrawReportsAreLimited() {
    Access::resetSlowDrawReports();
    const QList<AnnotationElement> elements{editorRect(AnnotationKind::translatedText(TranslatedBlock{}))};
    for (int i = 0; i < AnnotationCanvasView::slowDrawReportLimit; ++i)
        QVERIFY(AnnotationCanvasView::reportTranslatedDrawIfSlow(0.1, elements));
    QVERIFY(!AnnotationCanvasView::reportTranslatedDrawIfSlow(0.1, elements));
}

QTEST_MAIN(TestCanvasDrawing)
#include "tst_canvas_drawing.moc"
