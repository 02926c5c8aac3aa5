// The live canvas's state (a new canvas, the selection, the style of new elements, the flip
// between view and image points, history restores) and what it paints (erase dimming,
// marquees, selection dots, the ink picture, stacking order, the ink cache).
#include "LiveCanvasTestSupport.h"

#include "annotation/ElementBounds.h"
#include "annotation/HandleLayout.h"
#include "editor/live/LiveContextMenuHost.h"
#include "editor/session/AnnotationImageImport.h"

#include <QTest>
#include <algorithm>
#include <cmath>
#include <limits>

Q_DECLARE_METATYPE(std::optional<LiveAnnotationTool>)
Q_DECLARE_METATYPE(std::optional<double>)
Q_DECLARE_METATYPE(AnnotationKind)

namespace {

using Access = LiveCanvasTestAccess;
constexpr double notANumber = std::numeric_limits<double>::quiet_NaN();
constexpr double infinity = std::numeric_limits<double>::infinity();

bool near(const QColor& a, const QColor& b) {
    return std::abs(a.red() - b.red()) <= 2 && std::abs(a.green() - b.green()) <= 2 &&
           std::abs(a.blue() - b.blue()) <= 2 && std::abs(a.alpha() - b.alpha()) <= 2;
}

bool isWhiteDot(const QImage& image, QPointF at) {
    const QColor c = LiveCanvasFixture::pixel(image, at.toPoint());
    return c.alpha() > 240 && c.red() > 240 && c.green() > 240 && c.blue() > 240;
}

int opaquePixels(const QImage& image) {
    int count = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            count += qAlpha(image.pixel(x, y)) > 0;
    return count;
}

} // namespace

class TestLiveCanvas : public QObject {
    Q_OBJECT
private slots:
    // State.
    void newCanvas();
    void transparentBase_data();
    void transparentBase();
    void selectionViews();
    void currentStyle_data();
    void currentStyle();
    void liveTool_data();
    void liveTool();
    void flipBetweenViewAndImagePoints();
    void historyRestorePrunesSelectionAndNotifies();
    void contextMenuHostIsHeldWeakly();
    // Rendering.
    void eraseDimmingLeavesStoredOpacity();
    void marquees_data();
    void marquees();
    void dotsPerSelection();
    void textSelectionFrameAndCorners();
    void textFieldFrameHugsTheText();
    void renderInk_data();
    void renderInk();
    void renderInkLeavesChromeOut();
    void stackingOrder();
    void inkCacheFollowsDocumentChanges();
    void inkCacheRedrawsOnlyWhatChanged_data();
    void inkCacheRedrawsOnlyWhatChanged();
    void inkCacheKeepsTheInkUnderADraft();
    void inkCacheFollowsPastesAndCommands_data();
    void inkCacheFollowsPastesAndCommands();
};

// MARK: State

void TestLiveCanvas::newCanvas() {
    LiveCanvasFixture f(QSize(640, 480));
    LiveAnnotationCanvasView& c = *f.canvas;
    QVERIFY(!c.hasStrokes());
    QVERIFY(!c.hasSelection());
    QVERIFY(!c.canUndo());
    QVERIFY(!c.canRedo());
    QVERIFY(!c.isDrawingEnabled());
    QVERIFY(!c.selectionRequiresCommand());
    QVERIFY(!c.isEditingText());
    QCOMPARE(c.tool(), LiveAnnotationTool::pen);
    QCOMPARE(Access::currentColor(c), RGBAColor::Palette::red);
    QCOMPARE(c.fontSize(), 18.0);
    QCOMPARE(c.elementLifetime(), 0.0);
    QVERIFY(c.contextMenuHost() == nullptr);
    QCOMPARE(Access::undoStack(c).limit(), 100);
    QCOMPARE(c.size(), QSize(640, 480));
    const AnnotationDocument& document = Access::document(c);
    QCOMPARE(document.base.size(), QSize(640, 480));
    QCOMPARE(document.scale, 1.0);
    QVERIFY(!document.cropRect);
    QCOMPARE(document.base.pixel(10, 10), 0u);
    // Nothing scheduled until something fades or points.
    QCOMPARE(f.clock.pendingCount(), 0);

    c.setFontSize(28);
    c.setFontSize(notANumber);
    c.setFontSize(infinity);
    QCOMPARE(c.fontSize(), 28.0);
}

void TestLiveCanvas::transparentBase_data() {
    QTest::addColumn<QSizeF>("size");
    QTest::addColumn<QSize>("pixels");
    QTest::newRow("screen") << QSizeF(800, 600) << QSize(800, 600);
    QTest::newRow("halves away from zero") << QSizeF(10.5, 2.4) << QSize(11, 2);
    QTest::newRow("zero") << QSizeF(0, 0) << QSize(1, 1);
    QTest::newRow("negative") << QSizeF(-5, 3) << QSize(1, 3);
    QTest::newRow("not finite") << QSizeF(notANumber, infinity) << QSize(1, 1);
    QTest::newRow("minus infinity") << QSizeF(-infinity, 7) << QSize(1, 7);
}

void TestLiveCanvas::transparentBase() {
    QFETCH(QSizeF, size);
    QFETCH(QSize, pixels);
    const QImage base = LiveAnnotationCanvasView::transparentBase(size);
    QCOMPARE(base.size(), pixels);
    QCOMPARE(base.format(), QImage::Format_RGBA8888_Premultiplied);
    for (int y = 0; y < base.height(); ++y)
        for (int x = 0; x < base.width(); ++x)
            QCOMPARE(base.pixel(x, y), 0u);
    // A canvas made at such a size still has a valid document.
    ManualScheduler clock;
    LiveAnnotationCanvasView canvas(QRectF(QPointF(0, 0), size), clock);
    QCOMPARE(Access::document(canvas).base.size(), pixels);
}

void TestLiveCanvas::selectionViews() {
    LiveCanvasFixture f;
    LiveAnnotationCanvasView& c = *f.canvas;
    const QUuid primary = QUuid::createUuid(), a = QUuid::createUuid(), b = QUuid::createUuid();

    Access::setCoSelectedIDs(c, {a});
    QVERIFY(c.hasSelection()); // co-selected without a primary
    QCOMPARE(c.allSelectedIDs(), QList<QUuid>{a});

    Access::setCoSelectedIDs(c, {a, b});
    Access::setSelectedID(c, primary);
    QList<QUuid> ids = c.allSelectedIDs();
    QCOMPARE(ids.size(), 3);
    QCOMPARE(ids.last(), primary);
    QCOMPARE(QSet<QUuid>(ids.begin(), ids.end() - 1), (QSet<QUuid>{a, b}));

    // A primary also in the set is listed once, in the set's place.
    Access::setCoSelectedIDs(c, {a, primary});
    ids = c.allSelectedIDs();
    QCOMPARE(ids.size(), 2);
    QCOMPARE(ids.count(primary), 1);

    Access::setCoSelectedIDs(c, {});
    Access::setSelectedID(c, std::nullopt);
    QVERIFY(!c.hasSelection());
    QVERIFY(c.allSelectedIDs().isEmpty());

    const AnnotationElement first = liveStroke({{1, 1}, {5, 5}});
    const AnnotationElement second = liveStroke({{2, 2}, {6, 6}});
    f.add(first);
    f.add(second);
    QVERIFY(c.hasStrokes());
    QCOMPARE(c.element(second.id), std::optional(second));
    QCOMPARE(c.element(QUuid::createUuid()), std::optional<AnnotationElement>());
}

void TestLiveCanvas::currentStyle_data() {
    QTest::addColumn<LiveAnnotationTool>("tool");
    QTest::addColumn<std::optional<double>>("chosenForTool");
    QTest::addColumn<std::optional<double>>("chosenForText");
    QTest::addColumn<double>("lineWidth");
    QTest::addColumn<double>("fontSize");
    QTest::addColumn<bool>("outline");
    using D = std::optional<double>;
    QTest::newRow("arrow") << LiveAnnotationTool::arrow << D() << D() << 6.0 << 18.0 << true;
    QTest::newRow("highlighter") << LiveAnnotationTool::highlighter << D() << D() << 8.0 << 18.0 << false;
    QTest::newRow("pen") << LiveAnnotationTool::pen << D() << D() << 4.0 << 18.0 << false;
    QTest::newRow("pen chosen 12") << LiveAnnotationTool::pen << D(12) << D() << 12.0 << 18.0 << false;
    QTest::newRow("text chosen 30") << LiveAnnotationTool::text << D(30) << D(30) << 30.0 << 30.0 << false;
    QTest::newRow("pen beside text 30") << LiveAnnotationTool::pen << D() << D(30) << 4.0 << 18.0 << false;
    QTest::newRow("step chosen 40") << LiveAnnotationTool::step << D(40) << D() << 40.0 << 40.0 << false;
    QTest::newRow("step unchosen") << LiveAnnotationTool::step << D() << D() << 4.0 << 18.0 << false;
    QTest::newRow("not a number chosen")
        << LiveAnnotationTool::arrow << D(notANumber) << D() << 6.0 << 18.0 << true;
    QTest::newRow("text infinite chosen")
        << LiveAnnotationTool::text << D(infinity) << D(infinity) << 4.0 << 18.0 << false;
}

void TestLiveCanvas::currentStyle() {
    QFETCH(LiveAnnotationTool, tool);
    QFETCH(std::optional<double>, chosenForTool);
    QFETCH(std::optional<double>, chosenForText);
    QFETCH(double, lineWidth);
    QFETCH(double, fontSize);
    QFETCH(bool, outline);
    LiveCanvasFixture f;
    LiveAnnotationCanvasView& c = *f.canvas;
    if (chosenForText)
        Access::pendingSizes(c)[LiveAnnotationTool::text] = *chosenForText;
    if (chosenForTool)
        Access::pendingSizes(c)[tool] = *chosenForTool;
    Access::currentColor(c) = RGBAColor::Palette::blue;

    const AnnotationStyle style = c.currentStyle(tool);
    QCOMPARE(style.strokeColor, RGBAColor::Palette::blue);
    QCOMPARE(style.lineWidth, lineWidth);
    QCOMPARE(style.fontSize, fontSize);
    QCOMPARE(style.outline, outline);
    // Every other field keeps the default's value.
    AnnotationStyle expected = AnnotationStyle::defaultStyle();
    expected.strokeColor = style.strokeColor;
    expected.lineWidth = style.lineWidth;
    expected.fontSize = style.fontSize;
    expected.outline = style.outline;
    QCOMPARE(style, expected);
}

void TestLiveCanvas::liveTool_data() {
    QTest::addColumn<AnnotationKind>("kind");
    QTest::addColumn<std::optional<LiveAnnotationTool>>("tool");
    using T = std::optional<LiveAnnotationTool>;
    QTest::newRow("text") << AnnotationKind::text("hi") << T(LiveAnnotationTool::text);
    QTest::newRow("step badge") << AnnotationKind::stepBadge("1") << T(LiveAnnotationTool::step);
    QTest::newRow("freehand") << AnnotationKind::freehand() << T(LiveAnnotationTool::pen);
    QTest::newRow("highlighter") << AnnotationKind::highlighter() << T(LiveAnnotationTool::highlighter);
    QTest::newRow("arrow") << AnnotationKind::arrow() << T(LiveAnnotationTool::arrow);
    QTest::newRow("line") << AnnotationKind::line() << T(LiveAnnotationTool::line);
    QTest::newRow("rectangle") << AnnotationKind::rectangle() << T(LiveAnnotationTool::rectangle);
    QTest::newRow("ellipse") << AnnotationKind::ellipse() << T(LiveAnnotationTool::ellipse);
    QTest::newRow("mosaic") << AnnotationKind::mosaic() << T();
    QTest::newRow("watermark") << AnnotationKind::watermark("x") << T();
    QTest::newRow("spotlight") << AnnotationKind::spotlight() << T();
    QTest::newRow("image") << AnnotationKind::image(AnnotationImage()) << T();
}

void TestLiveCanvas::liveTool() {
    QFETCH(AnnotationKind, kind);
    QFETCH(std::optional<LiveAnnotationTool>, tool);
    QCOMPARE(LiveAnnotationCanvasView::liveTool(kind), tool);
}

void TestLiveCanvas::flipBetweenViewAndImagePoints() {
    QCOMPARE(LiveAnnotationCanvasView::flipped(QPointF(10, 20), 300), QPointF(10, 280));
    QCOMPARE(LiveAnnotationCanvasView::flipped(QPointF(10, 280), 300), QPointF(10, 20));
    QCOMPARE(LiveAnnotationCanvasView::flipped(QPointF(0, 0), 300), QPointF(0, 300));
    LiveCanvasFixture f(QSize(400, 300));
    QCOMPARE(f.canvas->imagePointFromView(QPointF(5, 0)), QPointF(5, 300));
    QCOMPARE(f.canvas->viewPointFromImage(QPointF(5, 299.5)), QPointF(5, 0.5));
    // The flip follows the canvas's height.
    f.canvas->resize(400, 100);
    QCOMPARE(f.canvas->imagePointFromView(QPointF(5, 0)), QPointF(5, 100));
}

void TestLiveCanvas::historyRestorePrunesSelectionAndNotifies() {
    LiveCanvasFixture f;
    LiveAnnotationCanvasView& c = *f.canvas;
    int notices = 0;
    c.onDocumentChange = [&] { ++notices; };
    const AnnotationElement kept = liveStroke({{1, 1}, {50, 50}});
    const AnnotationElement gone = liveStroke({{5, 1}, {80, 50}});
    f.add(kept);
    const AnnotationSnapshot before = Access::snapshot(c);
    Access::recordUndoStep(c, before);
    QVERIFY(c.canUndo());
    f.add(gone);
    Access::setSelectedID(c, gone.id);
    Access::setCoSelectedIDs(c, {kept.id, gone.id});

    f.repaintCount = 0;
    c.undo();
    QCOMPARE(Access::elements(c), QList<AnnotationElement>{kept});
    // The primary went: what is left of the co-selection gives the primary.
    QCOMPARE(Access::selectedID(c), std::optional<QUuid>(kept.id));
    QVERIFY(Access::coSelectedIDs(c).isEmpty());
    QCOMPARE(notices, 1);
    QVERIFY(f.repaintCount > 0);
    // Restored ink is stamped; lasting ink starts no timer.
    QVERIFY(Access::birthdays(c).contains(kept.id));
    QVERIFY(!Access::expiryRunning(c));
}

void TestLiveCanvas::contextMenuHostIsHeldWeakly() {
    // A host that is its own lifetime's owner, as presentation mode's surface is.
    class Host final : public QObject, public LiveContextMenuHost {
    public:
        std::optional<LiveContextMenuEnvironment> contextMenuEnvironment(LiveAnnotationCanvasView&) override {
            return std::nullopt;
        }
        void perform(const LiveContextMenuAction&, LiveAnnotationCanvasView&) override {}
    };
    LiveCanvasFixture f;
    auto host = std::make_unique<Host>();
    f.canvas->setContextMenuHost(host.get(), host.get());
    QVERIFY(f.canvas->contextMenuHost() == host.get());
    host.reset();
    QVERIFY(f.canvas->contextMenuHost() == nullptr);
    f.canvas->setContextMenuHost(nullptr, nullptr);
    QVERIFY(f.canvas->contextMenuHost() == nullptr);
}

// MARK: Rendering

void TestLiveCanvas::eraseDimmingLeavesStoredOpacity() {
    LiveCanvasFixture f;
    LiveAnnotationCanvasView& c = *f.canvas;
    const AnnotationElement stroke = liveStroke({{20, 100}, {380, 100}}, RGBAColor::Palette::blue, 20);
    const AnnotationElement other = liveStroke({{20, 200}, {380, 200}}, RGBAColor::Palette::blue, 20);
    f.add(stroke);
    f.add(other);
    const QPoint onStroke(200, 100), onOther(200, 200);
    QCOMPARE(LiveCanvasFixture::pixel(f.fullRender(), onStroke).alpha(), 255);

    // The band covers the stroke: it shows at half its opacity.
    Access::erasePending(c) = {stroke.id};
    QImage dimmed = f.fullRender();
    QVERIFY(std::abs(LiveCanvasFixture::pixel(dimmed, onStroke).alpha() - 128) <= 2);
    QCOMPARE(LiveCanvasFixture::pixel(dimmed, onOther).alpha(), 255);
    QCOMPARE(c.element(stroke.id)->style.opacity, 1.0);

    // Pulled back: full opacity again.
    Access::erasePending(c).clear();
    QCOMPARE(LiveCanvasFixture::pixel(f.fullRender(), onStroke).alpha(), 255);
    QCOMPARE(c.element(stroke.id)->style.opacity, 1.0);
}

void TestLiveCanvas::marquees_data() {
    QTest::addColumn<bool>("erase");
    QTest::addColumn<QRectF>("rect");
    QTest::addColumn<bool>("drawn");
    QTest::newRow("selection 1x1") << false << QRectF(100, 100, 1, 1) << false;
    QTest::newRow("selection 0x0") << false << QRectF(100, 100, 0, 0) << false;
    QTest::newRow("selection 2x0") << false << QRectF(100, 100, 2, 0) << true;
    QTest::newRow("selection 0x1.5") << false << QRectF(100, 100, 0, 1.5) << true;
    QTest::newRow("selection 120x80") << false << QRectF(100, 100, 120, 80) << true;
    QTest::newRow("erase 1x1") << true << QRectF(100, 100, 1, 1) << false;
    QTest::newRow("erase 2x0") << true << QRectF(100, 100, 2, 0) << true;
    QTest::newRow("erase 120x80") << true << QRectF(100, 100, 120, 80) << true;
}

void TestLiveCanvas::marquees() {
    QFETCH(bool, erase);
    QFETCH(QRectF, rect);
    QFETCH(bool, drawn);
    LiveCanvasFixture f;
    LiveAnnotationCanvasView& c = *f.canvas;
    if (erase)
        Access::eraseMarquee(c) = rect;
    else
        Access::setMarqueeRect(c, rect);
    const QImage image = f.fullRender();
    QCOMPARE(opaquePixels(image) > 0, drawn);
    if (drawn && rect.width() > 10) {
        // A dashed outline with a faint fill inside; nothing outside.
        QVERIFY(LiveCanvasFixture::pixel(image, rect.center().toPoint()).alpha() > 0);
        QVERIFY(LiveCanvasFixture::pixel(image, rect.center().toPoint()).alpha() < 40);
        QCOMPARE(LiveCanvasFixture::pixel(image, QPoint(50, 50)).alpha(), 0);
        // Erase bands take the secondary label colour (grey here), selection bands the accent.
        const QColor edge = LiveCanvasFixture::pixel(image, QPoint(int(rect.left()) + 1, int(rect.top())));
        QVERIFY(edge.alpha() > 0);
        if (erase)
            QVERIFY(edge.red() == edge.green() && edge.green() == edge.blue());
        else
            QVERIFY(edge.blue() > edge.red());
    }
}

void TestLiveCanvas::dotsPerSelection() {
    LiveCanvasFixture f(QSize(500, 400));
    LiveAnnotationCanvasView& c = *f.canvas;
    AnnotationStyle arrowStyle = c.currentStyle(LiveAnnotationTool::arrow);
    const AnnotationElement arrow =
        liveElement(AnnotationKind::arrow(), Geometry::segment({60, 300}, {300, 300}), arrowStyle);
    const AnnotationElement stroke = liveStroke({{60, 60}, {120, 140}, {200, 80}, {260, 150}});
    const AnnotationElement box = liveRectangle(QRectF(320, 40, 140, 120));
    for (const AnnotationElement& e : {arrow, stroke, box})
        f.add(e);

    // One arrow alone: every live handle shows a dot.
    Access::setSelectedID(c, arrow.id);
    QImage image = f.fullRender();
    const QList<HandlePlacement> arrowHandles = LiveAnnotationCanvasView::liveHandles(arrow);
    QVERIFY(arrowHandles.size() >= 3);
    for (const HandlePlacement& h : arrowHandles)
        QVERIFY2(isWhiteDot(image, h.point), qPrintable(QString::number(int(h.handle.kind()))));

    // With a second element co-selected: only the dots at its two ends.
    Access::setCoSelectedIDs(c, {box.id});
    image = f.fullRender();
    QVERIFY(isWhiteDot(image, {60, 300}));
    QVERIFY(isWhiteDot(image, {300, 300}));
    for (const HandlePlacement& h : arrowHandles)
        if (!h.handle.is(Handle::Case::segmentStart) && !h.handle.is(Handle::Case::segmentEnd))
            QVERIFY(!isWhiteDot(image, h.point));
    // The co-selected rectangle shows its dashed frame 3 outside, and no dots.
    QVERIFY(LiveCanvasFixture::pixel(image, QPoint(319, 37)).alpha() > 0);
    QVERIFY(!isWhiteDot(image, QPointF(320, 40)));

    // A stroke: exactly its first and last points, even when alone.
    Access::setCoSelectedIDs(c, {});
    Access::setSelectedID(c, stroke.id);
    image = f.fullRender();
    QVERIFY(isWhiteDot(image, {60, 60}));
    QVERIFY(isWhiteDot(image, {260, 150}));
    for (const HandlePlacement& h : HandleLayout::handles(stroke))
        if (h.point != QPointF(60, 60) && h.point != QPointF(260, 150))
            QVERIFY(!isWhiteDot(image, h.point));

    // A rectangle alone: box handles, but never the corner-radius grip.
    Access::setSelectedID(c, box.id);
    image = f.fullRender();
    const QList<HandlePlacement> boxHandles = LiveAnnotationCanvasView::liveHandles(box);
    bool sawCornerRadius = false;
    for (const HandlePlacement& h : boxHandles) {
        const bool cornerRadius = h.handle.is(Handle::Case::cornerRadius);
        sawCornerRadius |= cornerRadius;
        QCOMPARE(isWhiteDot(image, h.point), !cornerRadius);
    }
    QVERIFY(sawCornerRadius);

    // A selected id whose element is gone is skipped.
    Access::setSelectedID(c, std::nullopt);
    const QImage unselected = f.fullRender();
    Access::setSelectedID(c, QUuid::createUuid());
    Access::setCoSelectedIDs(c, {QUuid::createUuid()});
    QCOMPARE(f.fullRender(), unselected);
}

void TestLiveCanvas::textSelectionFrameAndCorners() {
    LiveCanvasFixture f(QSize(500, 300));
    LiveAnnotationCanvasView& c = *f.canvas;
    AnnotationStyle style = c.currentStyle(LiveAnnotationTool::text);
    const AnnotationElement text =
        liveElement(AnnotationKind::text(QStringLiteral("Hello")), Geometry::point({150, 120}), style);
    const AnnotationElement badge =
        liveElement(AnnotationKind::stepBadge(QStringLiteral("1")), Geometry::point({400, 150}), style);
    f.add(text);
    f.add(badge);
    Access::setSelectedID(c, text.id);
    const QImage image = f.fullRender();
    const QRectF frame = ElementBounds::visualBox(text).adjusted(-8, -8, 8, 8);
    const QList<HandlePlacement> corners = LiveAnnotationCanvasView::textHandles(text);
    QCOMPARE(corners.size(), 4);
    QCOMPARE(corners.at(0).handle, Handle::rect(RectHandle::topLeft));
    QCOMPARE(corners.at(0).point, frame.topLeft());
    QCOMPARE(corners.at(1).point, QPointF(frame.right(), frame.top()));
    QCOMPARE(corners.at(2).point, QPointF(frame.left(), frame.bottom()));
    QCOMPARE(corners.at(3).point, frame.bottomRight());
    QCOMPARE(LiveAnnotationCanvasView::liveHandles(text).size(), 4);
    for (const HandlePlacement& h : corners)
        QVERIFY(isWhiteDot(image, h.point));
    // The dashed frame runs along the top edge between the corner dots.
    int framePixels = 0;
    for (int x = int(frame.left()) + 6; x < int(frame.right()) - 6; ++x)
        framePixels += LiveCanvasFixture::pixel(image, QPoint(x, int(std::round(frame.top())))).alpha() > 0;
    QVERIFY(framePixels > 10);

    // Only step badges keep their leader-spawn handle.
    const auto hasSpawn = [](const QList<HandlePlacement>& handles) {
        return std::any_of(handles.begin(), handles.end(),
                           [](const HandlePlacement& h) { return h.handle.is(Handle::Case::leaderSpawn); });
    };
    QVERIFY(hasSpawn(HandleLayout::handles(badge)));
    QVERIFY(hasSpawn(LiveAnnotationCanvasView::liveHandles(badge)));
    QVERIFY(!hasSpawn(LiveAnnotationCanvasView::liveHandles(text)));
}

void TestLiveCanvas::textFieldFrameHugsTheText() {
    LiveCanvasFixture f;
    LiveAnnotationCanvasView& c = *f.canvas;
    auto* field = new InlineEditorField(&c);
    field->setFrame(QRectF(100, 100, 200, 40));
    Access::textField(c) = field;
    Access::textFieldHugWidth(c) = 80;
    QVERIFY(c.isEditingText());
    // A dashed frame 3 outside the typed text's width, not the field's.
    QImage image = f.fullRender();
    const auto columnInk = [&](int x) {
        int count = 0;
        for (int y = 90; y < 150; ++y)
            count += LiveCanvasFixture::pixel(image, QPoint(x, y)).alpha() > 0;
        return count;
    };
    QVERIFY(columnInk(97) > 10);  // the left side
    QVERIFY(columnInk(183) > 10); // the right side hugs 80 points
    QVERIFY(columnInk(140) >= 2); // top and bottom
    QCOMPARE(columnInk(250), 0);
    QCOMPARE(columnInk(303), 0);
    // While a badge label is edited there is no frame.
    Access::editingBadgeRadius(c) = 20;
    QCOMPARE(opaquePixels(f.fullRender()), 0);
    Access::editingBadgeRadius(c).reset();
    // A field wider than the text is framed to the field's width at most.
    Access::textFieldHugWidth(c) = 500;
    image = f.fullRender();
    QVERIFY(columnInk(303) > 10);
    QCOMPARE(columnInk(320), 0);
    delete field;
    QVERIFY(!c.isEditingText());
}

void TestLiveCanvas::renderInk_data() {
    QTest::addColumn<QSize>("canvasSize");
    QTest::addColumn<double>("scale");
    QTest::addColumn<QSize>("pixels");
    QTest::newRow("800x600 at 2") << QSize(800, 600) << 2.0 << QSize(1600, 1200);
    QTest::newRow("800x600 at 1") << QSize(800, 600) << 1.0 << QSize(800, 600);
    QTest::newRow("rounding 1.25") << QSize(3, 5) << 1.25 << QSize(4, 6);
    QTest::newRow("zero size") << QSize(0, 0) << 2.0 << QSize(1, 1);
    QTest::newRow("scale not a number") << QSize(800, 600) << notANumber << QSize(1, 1);
    QTest::newRow("negative scale") << QSize(800, 600) << -2.0 << QSize(1, 1);
}

void TestLiveCanvas::renderInk() {
    QFETCH(QSize, canvasSize);
    QFETCH(double, scale);
    QFETCH(QSize, pixels);
    LiveCanvasFixture f(canvasSize);
    const QImage ink = f.canvas->renderInk(scale);
    QCOMPARE(ink.size(), pixels);
    QCOMPARE(ink.format(), QImage::Format_RGBA8888_Premultiplied);
    QCOMPARE(opaquePixels(ink), 0);
}

void TestLiveCanvas::renderInkLeavesChromeOut() {
    LiveCanvasFixture f(QSize(800, 600));
    LiveAnnotationCanvasView& c = *f.canvas;
    const AnnotationElement stroke = liveStroke({{100, 100}, {400, 100}}, RGBAColor::Palette::green, 10);
    f.add(stroke);
    Access::setSelectedID(c, stroke.id);
    Access::erasePending(c) = {stroke.id};
    Access::setMarqueeRect(c, QRectF(500, 300, 100, 100));
    Access::startLaserStroke(c, QPointF(600, 200));

    const QImage ink = c.renderInk(2).convertToFormat(QImage::Format_ARGB32);
    QCOMPARE(ink.size(), QSize(1600, 1200));
    // The stroke at full opacity and in its place: no dimming, no dots, no band, no trail.
    const QColor middle = QColor::fromRgba(ink.pixel(500, 200));
    QVERIFY(near(middle, RGBAColor::Palette::green.toQColor()));
    QVERIFY(near(QColor::fromRgba(ink.pixel(202, 200)), middle)); // the first point has no dot
    QCOMPARE(qAlpha(ink.pixel(1100, 700)), 0);                    // marquee
    QCOMPARE(qAlpha(ink.pixel(1200, 800)), 0);                    // laser head (view y 200 is image y 400)
}

void TestLiveCanvas::stackingOrder() {
    // Six strokes through one point: the last one in the list is on top, whatever the order.
    LiveCanvasFixture f;
    LiveAnnotationCanvasView& c = *f.canvas;
    const QList<RGBAColor> colors{RGBAColor::Palette::red,   RGBAColor::Palette::yellow,
                                  RGBAColor::Palette::green, RGBAColor::Palette::blue,
                                  RGBAColor::Palette::white, RGBAColor::Palette::black};
    for (int i = 0; i < 6; ++i) {
        const double angle = i * M_PI / 6;
        const QPointF d(std::cos(angle) * 100, std::sin(angle) * 100);
        f.add(liveStroke({QPointF(200, 150) - d, QPointF(200, 150) + d}, colors.at(i), 16));
    }
    const QPoint centre(200, 150);
    QVERIFY(near(LiveCanvasFixture::pixel(f.fullRender(), centre), colors.at(5).toQColor()));
    // e2 brought to the top.
    QList<AnnotationElement>& elements = Access::elements(c);
    elements.move(2, 5);
    QVERIFY(near(LiveCanvasFixture::pixel(f.fullRender(), centre), colors.at(2).toQColor()));
    // e0 to the top; the picture agrees with the canvas.
    elements.move(0, 5);
    QVERIFY(near(LiveCanvasFixture::pixel(f.fullRender(), centre), colors.at(0).toQColor()));
    QVERIFY(near(QColor::fromRgba(c.renderInk(1).convertToFormat(QImage::Format_ARGB32).pixel(centre)),
                 colors.at(0).toQColor()));
}

void TestLiveCanvas::inkCacheFollowsDocumentChanges() {
    LiveCanvasFixture f;
    LiveAnnotationCanvasView& c = *f.canvas;
    f.add(liveStroke({{20, 100}, {380, 100}}, RGBAColor::Palette::blue, 12));
    const QPoint on(200, 100);
    QVERIFY(near(LiveCanvasFixture::pixel(f.fullRender(), on), RGBAColor::Palette::blue.toQColor()));
    // Changed in place, as commands change it: the next paint shows it.
    Access::elements(c)[0].style.strokeColor = RGBAColor::Palette::green;
    QVERIFY(near(LiveCanvasFixture::pixel(f.fullRender(), on), RGBAColor::Palette::green.toQColor()));
    // Replaced by an equal list: the same picture.
    Access::elements(c) = QList<AnnotationElement>(Access::elements(c));
    QVERIFY(near(LiveCanvasFixture::pixel(f.fullRender(), on), RGBAColor::Palette::green.toQColor()));
    Access::elements(c).clear();
    QCOMPARE(opaquePixels(f.fullRender()), 0);
    // A resized canvas paints at its new size.
    f.add(liveStroke({{20, 100}, {580, 100}}, RGBAColor::Palette::blue, 12));
    c.resize(600, 300);
    QCOMPARE(LiveCanvasFixture::pixel(f.fullRender(), QPoint(500, 100)).alpha(), 255);
}

using Change = std::function<void(LiveCanvasFixture&, QList<AnnotationElement>&)>;
Q_DECLARE_METATYPE(Change)

void TestLiveCanvas::inkCacheRedrawsOnlyWhatChanged_data() {
    QTest::addColumn<Change>("change");
    QTest::addColumn<bool>("whole"); // whether only a whole redraw will do
    QTest::newRow("stroke added") << Change([](LiveCanvasFixture&, QList<AnnotationElement>& e) {
        e.append(liveStroke({{30, 250}, {90, 270}, {150, 240}}, RGBAColor::Palette::black, 8));
    }) << false;
    QTest::newRow("draft grows") << Change([](LiveCanvasFixture&, QList<AnnotationElement>& e) {
        QList<QPointF> points = *e[1].geometry.asPath();
        points.append({330, 280});
        e[1].geometry = Geometry::path(points);
    }) << false;
    QTest::newRow("moved") << Change([](LiveCanvasFixture&, QList<AnnotationElement>& e) {
        e[2].geometry = e[2].geometry.translated({40, 30});
    }) << false;
    QTest::newRow("recoloured under others") << Change([](LiveCanvasFixture&, QList<AnnotationElement>& e) {
        e[0].style.strokeColor = RGBAColor::Palette::yellow;
    }) << false;
    QTest::newRow("arrow fading") << Change([](LiveCanvasFixture&, QList<AnnotationElement>& e) {
        e[3].style.opacity = 0.4;
    }) << false;
    QTest::newRow("text edited") << Change([](LiveCanvasFixture&, QList<AnnotationElement>& e) {
        e[4].kind = AnnotationKind::text(QStringLiteral("Changed text"));
    }) << false;
    QTest::newRow("removed") << Change([](LiveCanvasFixture&, QList<AnnotationElement>& e) { e.removeAt(2); })
                             << false;
    QTest::newRow("erase pending") << Change([](LiveCanvasFixture& f, QList<AnnotationElement>& e) {
        Access::erasePending(*f.canvas) = {e[1].id};
    }) << false;
    QTest::newRow("reordered") << Change([](LiveCanvasFixture&, QList<AnnotationElement>& e) {
        e.move(0, 4);
    }) << true;
    QTest::newRow("cleared") << Change([](LiveCanvasFixture&, QList<AnnotationElement>& e) { e.clear(); })
                             << true;
    QTest::newRow("spotlight added") << Change([](LiveCanvasFixture&, QList<AnnotationElement>& e) {
        e.append(liveElement(AnnotationKind::spotlight(), Geometry::rect({10, 10, 40, 40})));
    }) << true;
}

void TestLiveCanvas::inkCacheRedrawsOnlyWhatChanged() {
    QFETCH(Change, change);
    QFETCH(bool, whole);
    LiveCanvasFixture f(QSize(800, 600));
    LiveAnnotationCanvasView& c = *f.canvas;
    f.add(liveStroke({{20, 100}, {780, 140}}, RGBAColor::Palette::blue, 14));
    f.add(liveStroke({{100, 300}, {200, 200}, {300, 260}}, RGBAColor::Palette::red, 6));
    f.add(liveRectangle(QRectF(150, 60, 160, 120)));
    f.add(liveElement(AnnotationKind::arrow(), Geometry::segment({120, 90}, {330, 150}),
                      c.currentStyle(LiveAnnotationTool::arrow)));
    AnnotationStyle textStyle = c.currentStyle(LiveAnnotationTool::text);
    f.add(liveElement(AnnotationKind::text(QStringLiteral("Over the line")), Geometry::point({160, 95}),
                      textStyle));
    f.add(
        liveElement(AnnotationKind::stepBadge(QStringLiteral("3")), Geometry::point({700, 500}), textStyle));
    f.fullRender();
    const int wholeBefore = Access::inkCacheWholeRedraws(c);

    change(f, Access::elements(c));
    const QImage updated = f.fullRender();
    QCOMPARE(Access::inkCacheWholeRedraws(c) - wholeBefore, whole ? 1 : 0);
    Access::dropInkCache(c);
    const QImage fresh = f.fullRender();
    QVERIFY(updated == fresh);
}

void TestLiveCanvas::inkCacheKeepsTheInkUnderADraft() {
    LiveCanvasFixture f(QSize(600, 400));
    LiveAnnotationCanvasView& c = *f.canvas;
    for (int i = 0; i < 12; ++i)
        f.add(liveStroke({{20.0 + i * 40, 30}, {300.0 + i * 20, 380}},
                         i % 2 ? RGBAColor::Palette::blue : RGBAColor::Palette::green, 10));
    f.fullRender();
    const int wholeBefore = Access::inkCacheWholeRedraws(c);
    // What a canvas that never painted shows for the same ink.
    const auto fresh = [&] {
        LiveCanvasFixture other(QSize(600, 400));
        Access::elements(*other.canvas) = Access::elements(c);
        return other.fullRender();
    };

    // A stroke begins on top and grows point by point, over the others and past them.
    QList<QPointF> points{{100, 200}};
    f.add(liveStroke(points, RGBAColor::Palette::red, 16));
    QVERIFY(f.fullRender() == fresh());
    for (int i = 1; i <= 12; ++i) {
        points.append({100.0 + i * 35, 200 + 60 * std::sin(i * 0.7)});
        Access::elements(c).last().geometry = Geometry::path(points);
        QVERIFY2(f.fullRender() == fresh(), qPrintable(QString::number(i)));
    }
    // Its colour changes while it is on top; then it is dropped.
    Access::elements(c).last().style.strokeColor = RGBAColor::Palette::yellow;
    QVERIFY(f.fullRender() == fresh());
    Access::elements(c).removeLast();
    QVERIFY(f.fullRender() == fresh());
    QCOMPARE(Access::inkCacheWholeRedraws(c), wholeBefore);
}

// One command on the canvas, as a key or menu item would run it.
using CanvasStep = std::function<void(LiveAnnotationCanvasView&)>;
Q_DECLARE_METATYPE(QList<CanvasStep>)

namespace {

// A picture pasted at the point: an opaque block of the colour with a band across it.
CanvasStep paste(QColor color, QPointF at) {
    return [color, at](LiveAnnotationCanvasView& c) {
        QImage picture(180, 120, QImage::Format_ARGB32_Premultiplied);
        picture.fill(color);
        QPainter(&picture).fillRect(0, 50, 180, 20, QColor(255, 255, 255, 128));
        const auto image = AnnotationImageImport::payloadFromImage(picture, 4000);
        QVERIFY(image);
        c.insertImage(*image, at);
    };
}

// Selects the element at the index of the stacking order.
CanvasStep selectAt(int index) {
    return [index](LiveAnnotationCanvasView& c) {
        Access::setCoSelectedIDs(c, {});
        Access::setSelectedID(c, Access::elements(c).at(index).id);
    };
}

const CanvasStep undo = [](LiveAnnotationCanvasView& c) { c.undo(); };
const CanvasStep redo = [](LiveAnnotationCanvasView& c) { c.redo(); };
const CanvasStep nudge = [](LiveAnnotationCanvasView& c) { c.nudgeSelection(37, 21); };

} // namespace

void TestLiveCanvas::inkCacheFollowsPastesAndCommands_data() {
    QTest::addColumn<QList<CanvasStep>>("steps");
    const CanvasStep red = paste(Qt::red, {150, 120}), green = paste(Qt::darkGreen, {430, 280}),
                     blue = paste(Qt::blue, {620, 470});
    QTest::newRow("pasted") << QList<CanvasStep>{red};
    QTest::newRow("pasted on pasted") << QList<CanvasStep>{red, green, blue};
    QTest::newRow("pastes undone and redone") << QList<CanvasStep>{red, green, blue, undo, undo, redo, redo};
    QTest::newRow("pasted after an undo") << QList<CanvasStep>{red, green, undo, blue, green};
    QTest::newRow("top moved") << QList<CanvasStep>{red, green, nudge, nudge, undo, blue};
    QTest::newRow("under the top moved") << QList<CanvasStep>{red, green, selectAt(3), nudge, blue, undo};
    QTest::newRow("top deleted") << QList<CanvasStep>{
        red, green, [](LiveAnnotationCanvasView& c) {
                                                          c.deleteSelection(); }, blue, undo, undo};
    QTest::newRow("ink under the pastes deleted") << QList<CanvasStep>{
        red, selectAt(1), [](LiveAnnotationCanvasView& c) { c.deleteSelection(); }, green};
    QTest::newRow("top sent to the back") << QList<CanvasStep>{
        red, green, [](LiveAnnotationCanvasView& c) { c.changeSelectionLayer(false, true); }, blue, undo};
    QTest::newRow("bottom brought to the front")
        << QList<CanvasStep>{red, green, selectAt(0),
                             [](LiveAnnotationCanvasView& c) { c.changeSelectionLayer(true, true); }, blue};
    QTest::newRow("duplicated on top")
        << QList<CanvasStep>{red, [](LiveAnnotationCanvasView& c) { c.duplicateSelection(); }, nudge, green};
    QTest::newRow("canvas resized") << QList<CanvasStep>{red, green,
                                                         [](LiveAnnotationCanvasView& c) {
                                                             c.resizeTo(QSizeF(640, 400));
                                                             c.resize(640, 400);
                                                         },
                                                         blue};
}

// After each step the canvas, which redraws only what changed since its last paint, shows
// what a canvas painting the same ink and selection for the first time shows.
void TestLiveCanvas::inkCacheFollowsPastesAndCommands() {
    QFETCH(QList<CanvasStep>, steps);
    LiveCanvasFixture f(QSize(800, 600));
    LiveAnnotationCanvasView& c = *f.canvas;
    f.add(liveStroke({{20, 100}, {780, 340}}, RGBAColor::Palette::blue, 14));
    f.add(liveStroke({{100, 500}, {300, 180}, {600, 420}}, RGBAColor::Palette::yellow, 9));
    f.add(liveRectangle(QRectF(240, 160, 300, 200)));
    f.fullRender();
    LiveCanvasFixture fresh(QSize(800, 600));
    for (qsizetype i = 0; i < steps.size(); ++i) {
        steps[i](c);
        const QImage shown = f.fullRender();
        fresh.canvas->resize(c.size());
        Access::elements(*fresh.canvas) = Access::elements(c);
        Access::setSelectedID(*fresh.canvas, Access::selectedID(c));
        Access::setCoSelectedIDs(*fresh.canvas, Access::coSelectedIDs(c));
        Access::dropInkCache(*fresh.canvas);
        QVERIFY2(shown == fresh.fullRender(), qPrintable(QStringLiteral("after step %1").arg(i + 1)));
    }
}

QTEST_MAIN(TestLiveCanvas)
#include "tst_live_canvas.moc"
