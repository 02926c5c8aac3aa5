#include "annotation/AnnotationElement.h"
#include "shared/presentation/PresentationLayout.h"

#include <QTest>

using namespace PresentationLayout;
using Dock = PresentationToolbarDock;

// The geometry of presentation mode, in y-up global coordinates: presented displays,
// toolbar places free and docked, the lens beside the pointer and ink fitted to new sizes.
class TestPresentationLayout : public QObject {
    Q_OBJECT
private slots:
    void presentedDisplays_data();
    void presentedDisplays();
    void toolbarPlaces_data();
    void toolbarPlaces();
    void relativePlacesRoundTrip();
    void dockEdges_data();
    void dockEdges();
    void dockedFramesAndAlong_data();
    void dockedFramesAndAlong();
    void lensOrigins_data();
    void lensOrigins();
    void rescaledInk();
    void conversionsFlipToTopLeft();
};

using Ids = QList<uint32_t>;
using OptId = std::optional<uint32_t>;
using OptDock = std::optional<Dock>;
using OptPoint = std::optional<QPointF>;
using OptBar = std::optional<HorizontalBar>;
Q_DECLARE_METATYPE(OptId)
Q_DECLARE_METATYPE(OptDock)
Q_DECLARE_METATYPE(OptPoint)
Q_DECLARE_METATYPE(OptBar)
Q_DECLARE_METATYPE(PresentationScope)
Q_DECLARE_METATYPE(Dock)

namespace {
// A visible frame on a second display, off the origin, so a formula forgetting minX or
// minY shows.
const QRectF frame(100, 50, 1000, 800);
const QSizeF bar(300, 40);
} // namespace

void TestPresentationLayout::presentedDisplays_data() {
    QTest::addColumn<PresentationScope>("scope");
    QTest::addColumn<OptId>("pinned");
    QTest::addColumn<OptId>("pointer");
    QTest::addColumn<Ids>("available");
    QTest::addColumn<Ids>("expected");
    const auto current = PresentationScope::currentScreen;
    QTest::newRow("all keeps order") << PresentationScope::allScreens << OptId(2) << OptId(3) << Ids{3, 1, 2}
                                     << Ids{3, 1, 2};
    QTest::newRow("pinned wins") << current << OptId(2) << OptId(3) << Ids{1, 2, 3} << Ids{2};
    QTest::newRow("pinned gone: pointer") << current << OptId(9) << OptId(3) << Ids{1, 2, 3} << Ids{3};
    QTest::newRow("neither: first") << current << OptId(9) << OptId(8) << Ids{5, 1} << Ids{5};
    QTest::newRow("nothing available") << current << OptId(1) << OptId(1) << Ids{} << Ids{};
}

void TestPresentationLayout::presentedDisplays() {
    QFETCH(PresentationScope, scope);
    QFETCH(OptId, pinned);
    QFETCH(OptId, pointer);
    QFETCH(Ids, available);
    QFETCH(Ids, expected);
    QCOMPARE(displaysToPresent(scope, pinned, pointer, available), expected);
}

void TestPresentationLayout::toolbarPlaces_data() {
    QTest::addColumn<QString>("how");
    QTest::addColumn<QPointF>("input");
    QTest::addColumn<QSizeF>("size");
    QTest::addColumn<QPointF>("expected");
    // Free area: x 112...788 (span 676), y 62...798 (span 736).
    QTest::newRow("default: centred, 12 below top") << "default" << QPointF() << bar << QPointF(450, 798);
    QTest::newRow("relative (0.5, 1)") << "relative" << QPointF(0.5, 1) << bar << QPointF(450, 798);
    QTest::newRow("relative (0, 0)") << "relative" << QPointF(0, 0) << bar << QPointF(112, 62);
    QTest::newRow("relative -3, 7 act as 0, 1") << "relative" << QPointF(-3, 7) << bar << QPointF(112, 798);
    QTest::newRow("wider bar stores x 0")
        << "toRelative" << QPointF(500, 62) << QSizeF(990, 40) << QPointF(0, 0);
    QTest::newRow("wider bar sits at minX+12")
        << "relative" << QPointF(0.7, 0) << QSizeF(990, 40) << QPointF(112, 62);
    QTest::newRow("inverse past the corner") << "toRelative" << QPointF(5000, -5000) << bar << QPointF(1, 0);
    QTest::newRow("clamp far above right") << "clamp" << QPointF(5000, 5000) << bar << QPointF(788, 798);
    QTest::newRow("clamp far below left") << "clamp" << QPointF(-5000, -5000) << bar << QPointF(112, 62);
    QTest::newRow("clamp inside stays") << "clamp" << QPointF(400, 300) << bar << QPointF(400, 300);
    QTest::newRow("clamp taller bar: bottom bound")
        << "clamp" << QPointF(400, 500) << QSizeF(300, 790) << QPointF(400, 62);
}

void TestPresentationLayout::toolbarPlaces() {
    QFETCH(QString, how);
    QFETCH(QPointF, input);
    QFETCH(QSizeF, size);
    QFETCH(QPointF, expected);
    QPointF result;
    if (how == "default")
        result = defaultToolbarOrigin(size, frame);
    else if (how == "relative")
        result = toolbarOrigin(input, size, frame);
    else if (how == "toRelative")
        result = toolbarRelativeOrigin(input, size, frame);
    else
        result = clampedToolbarOrigin(input, size, frame);
    QCOMPARE(result, expected);
}

void TestPresentationLayout::relativePlacesRoundTrip() {
    // A toolbar placed on one screen comes back at the same place on another size.
    for (const QPointF origin : {QPointF(112, 62), QPointF(300, 400), QPointF(788, 798)}) {
        const QPointF relative = toolbarRelativeOrigin(origin, bar, frame);
        QCOMPARE(toolbarOrigin(relative, bar, frame), origin);
    }
    const QRectF other(0, 0, 2000, 1000);
    const QPointF top = toolbarOrigin(toolbarRelativeOrigin(QPointF(450, 798), bar, frame), bar, other);
    QCOMPARE(top, QPointF(850, 1000 - 12 - 40));
}

void TestPresentationLayout::dockEdges_data() {
    QTest::addColumn<QPointF>("pointer");
    QTest::addColumn<OptPoint>("start");
    QTest::addColumn<OptBar>("horizontal");
    QTest::addColumn<OptDock>("expected");
    // The frame spans x 100...1100, y 50...850.
    QTest::newRow("50 below top") << QPointF(600, 800) << OptPoint() << OptBar() << OptDock(Dock::top);
    QTest::newRow("moved away from top")
        << QPointF(600, 800) << OptPoint(QPointF(600, 810)) << OptBar() << OptDock();
    QTest::newRow("moved towards top")
        << QPointF(600, 800) << OptPoint(QPointF(600, 500)) << OptBar() << OptDock(Dock::top);
    QTest::newRow("60 exactly qualifies")
        << QPointF(600, 110) << OptPoint() << OptBar() << OptDock(Dock::bottom);
    QTest::newRow("61 does not") << QPointF(600, 111) << OptPoint() << OptBar() << OptDock();
    QTest::newRow("tie top and left keeps top")
        << QPointF(150, 800) << OptPoint() << OptBar() << OptDock(Dock::top);
    QTest::newRow("nearer ratio wins") << QPointF(130, 800) << OptPoint() << OptBar() << OptDock(Dock::left);
    QTest::newRow("right by the grip")
        << QPointF(1000, 450) << OptPoint() << OptBar(HorizontalBar{300, 12}) << OptDock(Dock::right);
    QTest::newRow("right without the grip") << QPointF(1000, 450) << OptPoint() << OptBar() << OptDock();
    QTest::newRow("middle") << QPointF(600, 450) << OptPoint() << OptBar() << OptDock();
}

void TestPresentationLayout::dockEdges() {
    QFETCH(QPointF, pointer);
    QFETCH(OptPoint, start);
    QFETCH(OptBar, horizontal);
    QFETCH(OptDock, expected);
    QCOMPARE(dockEdge(pointer, start, frame, dockThreshold, horizontal), expected);
}

void TestPresentationLayout::dockedFramesAndAlong_data() {
    QTest::addColumn<Dock>("edge");
    QTest::addColumn<QSizeF>("size");
    QTest::addColumn<double>("along");
    QTest::addColumn<QRectF>("expected");
    // Inset frame: x 112...1088, y 62...838.
    QTest::newRow("left middle") << Dock::left << QSizeF(40, 300) << 0.5 << QRectF(112, 300, 40, 300);
    QTest::newRow("left bottom") << Dock::left << QSizeF(40, 300) << 0.0 << QRectF(112, 62, 40, 300);
    QTest::newRow("right top") << Dock::right << QSizeF(40, 300) << 1.0 << QRectF(1048, 538, 40, 300);
    QTest::newRow("top left end") << Dock::top << bar << 0.0 << QRectF(112, 798, 300, 40);
    QTest::newRow("bottom right end") << Dock::bottom << bar << 1.0 << QRectF(788, 62, 300, 40);
    QTest::newRow("bottom quarter") << Dock::bottom << bar << 0.25 << QRectF(281, 62, 300, 40);
}

void TestPresentationLayout::dockedFramesAndAlong() {
    QFETCH(Dock, edge);
    QFETCH(QSizeF, size);
    QFETCH(double, along);
    QFETCH(QRectF, expected);
    const QRectF docked = dockedFrame(edge, size, along, frame);
    QCOMPARE(docked, expected);
    // The two are inverses for a bar inside the inset frame.
    QCOMPARE(dockAlong(docked, edge, frame), along);
    QCOMPARE(dockedFrame(edge, size, -2, frame), dockedFrame(edge, size, 0, frame));
    QCOMPARE(dockedFrame(edge, size, 9, frame), dockedFrame(edge, size, 1, frame));
}

void TestPresentationLayout::lensOrigins_data() {
    QTest::addColumn<QPointF>("pointer");
    QTest::addColumn<QSizeF>("size");
    QTest::addColumn<QPointF>("expected");
    const double gap = magnifierGap(100); // 62
    QCOMPARE(gap, 62.0);
    QTest::newRow("above right") << QPointF(300, 300) << QSizeF(200, 200) << QPointF(362, 362);
    QTest::newRow("top-right corner: below left")
        << QPointF(1080, 830) << QSizeF(200, 200) << QPointF(818, 568);
    QTest::newRow("left edge flip clamps at minX")
        << QPointF(1080, 300) << QSizeF(1000, 200) << QPointF(100, 362);
    QTest::newRow("larger than the screen") << QPointF(600, 400) << QSizeF(1200, 900) << QPointF(100, 50);
}

void TestPresentationLayout::lensOrigins() {
    QFETCH(QPointF, pointer);
    QFETCH(QSizeF, size);
    QFETCH(QPointF, expected);
    QCOMPARE(magnifierOrigin(pointer, size, magnifierGap(100), frame), expected);
}

void TestPresentationLayout::rescaledInk() {
    AnnotationElement element;
    element.id = QUuid::createUuid();
    element.geometry = Geometry::path({{10, 10}, {50, 80}});
    element.style.lineWidth = 6;
    element.style.fontSize = 20;
    element.style.curvature = 0.4;
    element.style.leaderTip = QPointF(40, 40);
    const AnnotationElement fitted = rescaled(element, {100, 100}, {200, 50});
    QCOMPARE(fitted.id, element.id);
    QCOMPARE(fitted.geometry, Geometry::path({{20, 5}, {100, 40}}));
    QCOMPARE(fitted.style.lineWidth, 3.0);
    QCOMPARE(fitted.style.fontSize, 10.0);
    QCOMPARE(fitted.style.curvature, 0.2);
    QCOMPARE(fitted.style.leaderTip, std::optional<QPointF>(QPointF(80, 20)));
    QCOMPARE(rescaled(element, {0, 100}, {200, 50}), element);
    QCOMPARE(rescaled(element, {100, 100}, {100, 100}), element);
    QCOMPARE(rescaled(element, {100, 100}, {200, -1}), element);

    // A rectangle stored with a negative size is scaled as the normalized one.
    QCOMPARE(scaled(Geometry::rect(QRectF(50, 40, -20, -10)), 2, 3), Geometry::rect(QRectF(60, 90, 40, 30)));
    QCOMPARE(scaled(Geometry::segment({1, 2}, {3, 4}), 2, 3), Geometry::segment({2, 6}, {6, 12}));
    QCOMPARE(scaled(Geometry::point({5, 5}), 2, 0.5), Geometry::point({10, 2.5}));
    QCOMPARE(scaled(Geometry::path({}), 2, 2), Geometry::path({}));
}

void TestPresentationLayout::conversionsFlipToTopLeft() {
    // A 1920x1080 primary display and a second one to its right, 200 points higher.
    const QRectF onSecond(2000, 700, 100, 50);
    QCOMPARE(cgRect(onSecond, 1080), QRectF(2000, 330, 100, 50));
    QCOMPARE(displayLocalRect(onSecond, QRectF(1920, 200, 1280, 1024)), QRectF(80, 474, 100, 50));
    QCOMPARE(cgRect(QRectF(10, 20, 30, -10), 100), QRectF(10, 80, 30, 10));
}

QTEST_GUILESS_MAIN(TestPresentationLayout)
#include "tst_presentation_layout.moc"
