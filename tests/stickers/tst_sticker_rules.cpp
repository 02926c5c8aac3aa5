// The sticker's stateless rules: the two stored preferences, the opacity and font ranges,
// transparency, the geometry of anchored scaling, viewports, edge hit tests and resizing,
// the chrome row, the first fit of a picture, and the context-menu and focus model.
// Screen rectangles are y-up: QRectF(x, y, w, h) has its top edge at y + h.
#include "platform/fake/InMemoryPreferencesStore.h"
#include "shared/localization/Localization.h"
#include "stickers/content/StickerMenuModel.h"
#include "stickers/model/StickerPreferences.h"
#include "stickers/model/StickerRanges.h"
#include "stickers/model/StickerVisibilityState.h"
#include "stickers/panel/StickerFocusGate.h"
#include "stickers/session/StickerGeometry.h"
#include "stickers/session/StickerResizeGeometry.h"

#include <QTest>

using Edge = StickerResizeEdge;
using EdgeResult = std::optional<StickerResizeEdge>;
using MenuAction = StickerMenuModel::Action;

Q_DECLARE_METATYPE(EdgeResult)
Q_DECLARE_METATYPE(StickerResizeEdge)
Q_DECLARE_METATYPE(StickerMenuModel::Conditions)
Q_DECLARE_METATYPE(QList<StickerMenuModel::Action>)

class TestStickerRules : public QObject {
    Q_OBJECT
private slots:
    void preferencesReadAndWriteClamped();
    void scrollSteps_data();
    void scrollSteps();
    void transparency();
    void frameKeepingAnchor_data();
    void frameKeepingAnchor();
    void frameShifted_data();
    void frameShifted();
    void viewportGeometry();
    void textEdgeHitTests_data();
    void textEdgeHitTests();
    void resizeHitTest_data();
    void resizeHitTest();
    void edgeResize_data();
    void edgeResize();
    void freeResize_data();
    void freeResize();
    void chromeLayout_data();
    void chromeLayout();
    void initialFitAndSizes();
    void menuItems_data();
    void menuItems();
    void menuTitlesAndKeys();
    void escapeFocusGateAndVisibility();
};

void TestStickerRules::preferencesReadAndWriteClamped() {
    InMemoryPreferencesStore defaults;
    QCOMPARE(StickerPreferences::defaultOpacity(defaults), 1.0);
    // The page's one setter clamps what it stores.
    StickerPreferences::setDefaultOpacityPercent(defaults, 0);
    QCOMPARE(defaults.objectForKey("pin.defaultOpacityPercent"), std::optional<QVariant>(20));
    StickerPreferences::setDefaultOpacityPercent(defaults, 150);
    QCOMPARE(StickerPreferences::defaultOpacityPercent(defaults), 100);
    StickerPreferences::setDefaultOpacityPercent(defaults, 60);
    QCOMPARE(StickerPreferences::defaultOpacity(defaults), 0.6);
    QCOMPARE(PreferencesStore::kindOf(*defaults.objectForKey("pin.defaultOpacityPercent")),
             std::optional(PreferencesStore::Kind::Integer));
    StickerPreferences::setShowsShadow(defaults, false);
    QCOMPARE(StickerPreferences::showsShadow(defaults), false);
    QCOMPARE(defaults.storedKeys().size(), qsizetype(2));
}

void TestStickerRules::scrollSteps_data() {
    QTest::addColumn<bool>("font");
    QTest::addColumn<double>("current");
    QTest::addColumn<double>("deltaY");
    QTest::addColumn<bool>("precise");
    QTest::addColumn<double>("expected");
    QTest::newRow("opacity precise") << false << 0.5 << 10.0 << true << 0.65;
    QTest::newRow("opacity lines") << false << 0.5 << 10.0 << false << 0.55;
    QTest::newRow("opacity below 0") << false << 0.1 << -100.0 << true << 0.0;
    QTest::newRow("opacity above 1") << false << 0.9 << 100.0 << false << 1.0;
    QTest::newRow("font clamped at 100") << true << 99.0 << 10.0 << true << 100.0;
    QTest::newRow("font lines") << true << 12.0 << -1.0 << false << 11.92;
    QTest::newRow("font clamped at 10") << true << 10.5 << -10.0 << true << 10.0;
}

void TestStickerRules::scrollSteps() {
    QFETCH(bool, font);
    QFETCH(double, current);
    QFETCH(double, deltaY);
    QFETCH(bool, precise);
    QFETCH(double, expected);
    const double result = font ? StickerTextFontSizeScroll::adjustedFontSize(current, deltaY, precise)
                               : StickerOpacityScroll::adjustedOpacity(current, deltaY, precise);
    QVERIFY2(qAbs(result - expected) < 1e-9, qPrintable(QString::number(result)));
}

void TestStickerRules::transparency() {
    QVERIFY(StickerOpacityRange::isFullyTransparent(0.0001));
    QVERIFY(!StickerOpacityRange::isFullyTransparent(0.0002));
    // A sticker at 0.0002 still catches the mouse; at 0 only while revealed.
    QVERIFY(!StickerMousePassthroughPolicy::shouldIgnoreMouseEvents(0.0002, false));
    QVERIFY(StickerMousePassthroughPolicy::shouldIgnoreMouseEvents(0, false));
    QVERIFY(!StickerMousePassthroughPolicy::shouldIgnoreMouseEvents(0, true));
    QVERIFY(StickerTransparentRevealPolicy::shouldShowRevealBorder(0, true));
    QVERIFY(StickerTransparentRevealPolicy::hidesContent(0, true));
    QVERIFY(!StickerTransparentRevealPolicy::shouldShowRevealBorder(0.5, true));
    QCOMPARE(StickerTransparentRevealPolicy::hostViewOpacity(0, true), 1.0);
    QCOMPARE(StickerTransparentRevealPolicy::hostViewOpacity(0.4, true), 0.4);
    QCOMPARE(StickerTransparentRevealPolicy::hostViewOpacity(0, false), 0.0);
    QCOMPARE(StickerAppearance::shadowOpacity(true), 0.22f);
    QCOMPARE(StickerAppearance::shadowOpacity(false), 0.0f);
    QCOMPARE(duration(StickerScaleAnimation::interactive), 0.07);
    QCOMPARE(duration(StickerScaleAnimation::discrete), 0.14);
    QVERIFY(!isSelectable(StickerTextViewMode::readOnly));
}

void TestStickerRules::frameKeepingAnchor_data() {
    QTest::addColumn<QPointF>("anchor");
    QTest::addColumn<QRectF>("oldFrame");
    QTest::addColumn<QSizeF>("newSize");
    QTest::addColumn<QRectF>("expected");
    // The anchor at a quarter across and three quarters up stays there.
    QTest::newRow("anchor kept") << QPointF(125, 275) << QRectF(100, 200, 100, 100) << QSizeF(200, 200)
                                 << QRectF(75, 125, 200, 200);
    QTest::newRow("anchor outside: about the centre")
        << QPointF(0, 0) << QRectF(100, 200, 100, 100) << QSizeF(201, 51) << QRectF(50, 225, 201, 51);
    QTest::newRow("zero-width frame: about the centre")
        << QPointF(100, 250) << QRectF(100, 200, 0, 100) << QSizeF(40, 40) << QRectF(80, 230, 40, 40);
    // Halves round away from zero.
    QTest::newRow("halves away from zero")
        << QPointF(-10, -10) << QRectF(-20, -20, 20, 20) << QSizeF(21, 21) << QRectF(-21, -21, 21, 21);
}

void TestStickerRules::frameKeepingAnchor() {
    QFETCH(QPointF, anchor);
    QFETCH(QRectF, oldFrame);
    QFETCH(QSizeF, newSize);
    QFETCH(QRectF, expected);
    QCOMPARE(StickerScaleGeometry::frameKeepingAnchor(anchor, oldFrame, newSize), expected);
}

void TestStickerRules::frameShifted_data() {
    QTest::addColumn<QRectF>("frame");
    QTest::addColumn<QRectF>("expected");
    const QRectF inside(100, 100, 200, 100);
    QTest::newRow("inside stays") << inside << inside;
    QTest::newRow("off the right edge moves left")
        << QRectF(1400, 100, 200, 100) << QRectF(1240, 100, 200, 100);
    QTest::newRow("below moves up") << QRectF(100, -50, 200, 100) << QRectF(100, 0, 200, 100);
    // Taller than the screen, starting above it: down until its bottom meets the bottom.
    QTest::newRow("taller, from above") << QRectF(100, 200, 200, 1200) << QRectF(100, 0, 200, 1200);
    QTest::newRow("covering stays") << QRectF(100, -100, 200, 1200) << QRectF(100, -100, 200, 1200);
}

void TestStickerRules::frameShifted() {
    QFETCH(QRectF, frame);
    QFETCH(QRectF, expected);
    QCOMPARE(StickerScaleGeometry::frameShifted(QRectF(0, 0, 1440, 900), frame), expected);
}

void TestStickerRules::viewportGeometry() {
    using namespace StickerViewportGeometry;
    QVERIFY(!isCropped(QSizeF(100, 100), QSizeF(99.6, 100)));
    QVERIFY(isCropped(QSizeF(100, 100), QSizeF(100, 99.4)));
    // The content point under the anchor stays under it.
    QCOMPARE(virtualFrameKeepingAnchor(QPointF(150, 150), QRectF(100, 100, 100, 100), QPointF(50, 50), 2,
                                       QSizeF(400, 400)),
             QRectF(-50, -50, 400, 400));
    // An anchor outside the window zooms about the window's centre.
    QCOMPARE(virtualFrameKeepingAnchor(QPointF(900, 900), QRectF(100, 100, 100, 100), QPointF(100, 100), 2,
                                       QSizeF(200, 200)),
             QRectF(50, 50, 200, 200));
    const QRectF screen(0, 0, 1440, 900);
    const QRectF small(10, 10, 500, 500);
    QCOMPARE(windowFrame(small, screen, 6000), small);
    QCOMPARE(windowFrame(QRectF(-100, -100, 7000, 500), std::nullopt, 6000), QRectF(-100, -100, 7000, 500));
    QCOMPARE(windowFrame(QRectF(-100, -100, 7000, 500), screen, 6000), QRectF(0, 0, 1440, 400));
    // Wholly right of the screen: 1 point wide at the virtual frame's left edge.
    QCOMPARE(windowFrame(QRectF(2000, 0, 7000, 500), screen, 6000), QRectF(2000, 0, 1, 500));
}

void TestStickerRules::textEdgeHitTests_data() {
    QTest::addColumn<bool>("scrollView");
    QTest::addColumn<QPointF>("point");
    QTest::addColumn<EdgeResult>("expected");
    // The window tester, frame (100, 100, 200, 100), threshold 6: sides only.
    QTest::newRow("window: left, outside by 5") << false << QPointF(95, 150) << EdgeResult(Edge::left);
    QTest::newRow("window: left wins at the corner") << false << QPointF(102, 198) << EdgeResult(Edge::left);
    QTest::newRow("window: top") << false << QPointF(200, 203) << EdgeResult(Edge::top);
    QTest::newRow("window: bottom") << false << QPointF(200, 101) << EdgeResult(Edge::bottom);
    QTest::newRow("window: beyond the band") << false << QPointF(93, 150) << EdgeResult();
    QTest::newRow("window: middle") << false << QPointF(200, 150) << EdgeResult();
    // The flipped scroll view, bounds (0, 0, 200, 100) y-down, thresholds 10, 4, 12.
    QTest::newRow("scroll: lower right grip") << true << QPointF(197, 95) << EdgeResult(Edge::bottomRight);
    QTest::newRow("scroll: right band") << true << QPointF(197, 50) << EdgeResult(Edge::right);
    QTest::newRow("scroll: beyond the trailing band") << true << QPointF(194, 50) << EdgeResult();
    QTest::newRow("scroll: top is small y when flipped") << true << QPointF(100, 5) << EdgeResult(Edge::top);
    QTest::newRow("scroll: left") << true << QPointF(8, 50) << EdgeResult(Edge::left);
    QTest::newRow("scroll: outside") << true << QPointF(201, 50) << EdgeResult();
}

void TestStickerRules::textEdgeHitTests() {
    QFETCH(bool, scrollView);
    QFETCH(QPointF, point);
    QFETCH(EdgeResult, expected);
    using namespace StickerTextScrollResizeMetrics;
    const EdgeResult edge =
        scrollView
            ? StickerTextScrollResizeHitTester::edge(QRectF(0, 0, 200, 100), point, true, standardThreshold,
                                                     trailingThreshold, cornerThreshold)
            : StickerTextResizeEdgeHitTester::edge(QRectF(100, 100, 200, 100), point, 6);
    QCOMPARE(edge, expected);
}

void TestStickerRules::resizeHitTest_data() {
    QTest::addColumn<QPointF>("point");
    QTest::addColumn<EdgeResult>("expected");
    // Bounds (0, 0, 100, 100), edge threshold 8, corner threshold 16.
    QTest::newRow("5 left of the middle") << QPointF(-5, 50) << EdgeResult(Edge::left);
    QTest::newRow("9 left: nothing") << QPointF(-9, 50) << EdgeResult();
    QTest::newRow("corner band wins over the side") << QPointF(3, 90) << EdgeResult(Edge::topLeft);
    QTest::newRow("top right, outside") << QPointF(104, 104) << EdgeResult(Edge::topRight);
    QTest::newRow("bottom left") << QPointF(10, 10) << EdgeResult(Edge::bottomLeft);
    QTest::newRow("bottom right") << QPointF(90, 2) << EdgeResult(Edge::bottomRight);
    QTest::newRow("top") << QPointF(50, 95) << EdgeResult(Edge::top);
    QTest::newRow("bottom") << QPointF(50, 4) << EdgeResult(Edge::bottom);
    QTest::newRow("middle") << QPointF(50, 50) << EdgeResult();
}

void TestStickerRules::resizeHitTest() {
    QFETCH(QPointF, point);
    QFETCH(EdgeResult, expected);
    QCOMPARE(StickerResizeHitTester::edge(QRectF(0, 0, 100, 100), point, 8, 16), expected);
}

void TestStickerRules::edgeResize_data() {
    QTest::addColumn<QRectF>("start");
    QTest::addColumn<StickerResizeEdge>("edge");
    QTest::addColumn<QSizeF>("base");
    QTest::addColumn<QPointF>("delta");
    QTest::addColumn<double>("scale");
    QTest::addColumn<QRectF>("frame");
    const QRectF start(100, 100, 200, 100);
    // max(230/200, 95/100) = 1.15; left and bottom edges fixed.
    QTest::newRow("top right") << start << Edge::topRight << QSizeF(200, 100) << QPointF(30, -5) << 1.15
                               << QRectF(100, 100, 230, 115);
    QTest::newRow("left: right edge fixed, centred vertically")
        << start << Edge::left << QSizeF(200, 100) << QPointF(-100, 0) << 1.5 << QRectF(0, 75, 300, 150);
    QTest::newRow("bottom: top edge fixed")
        << start << Edge::bottom << QSizeF(200, 100) << QPointF(0, 50) << 0.5 << QRectF(150, 150, 100, 50);
    QTest::newRow("bottom left") << start << Edge::bottomLeft << QSizeF(200, 100) << QPointF(-20, -30) << 1.3
                                 << QRectF(40, 70, 260, 130);
    QTest::newRow("stops at the minimum")
        << start << Edge::right << QSizeF(200, 100) << QPointF(-500, 0) << 0.05 << QRectF(100, 148, 10, 5);
    QTest::newRow("stops at the maximum")
        << start << Edge::top << QSizeF(200, 100) << QPointF(0, 5000) << 5.0 << QRectF(-300, 100, 1000, 500);
    QTest::newRow("zero base: minimum, 1 by 1")
        << start << Edge::topLeft << QSizeF(0, 0) << QPointF(10, 10) << 0.05 << QRectF(299, 100, 1, 1);
}

void TestStickerRules::edgeResize() {
    QFETCH(QRectF, start);
    QFETCH(StickerResizeEdge, edge);
    QFETCH(QSizeF, base);
    QFETCH(QPointF, delta);
    QFETCH(double, scale);
    QFETCH(QRectF, frame);
    QVERIFY(qFuzzyCompare(StickerEdgeResizeGeometry::scale(start, edge, base, delta, 0.05, 5), scale));
    QCOMPARE(StickerEdgeResizeGeometry::frame(start, edge, base, delta, 0.05, 5), frame);
}

void TestStickerRules::freeResize_data() {
    QTest::addColumn<StickerResizeEdge>("edge");
    QTest::addColumn<QPointF>("delta");
    QTest::addColumn<QRectF>("expected");
    // Start (100.5, 100.5, 300, 200), minimum 160 × 90.
    QTest::newRow("left below the minimum keeps the right edge")
        << Edge::left << QPointF(250, 0) << QRectF(241, 100.5, 160, 200);
    QTest::newRow("right keeps x unrounded")
        << Edge::right << QPointF(20.4, 0) << QRectF(100.5, 100.5, 320, 200);
    QTest::newRow("top grows upwards") << Edge::top << QPointF(0, 30) << QRectF(100.5, 100.5, 300, 230);
    QTest::newRow("bottom keeps the top edge")
        << Edge::bottom << QPointF(0, 150) << QRectF(100.5, 211, 300, 90);
    QTest::newRow("top left") << Edge::topLeft << QPointF(-10, 10) << QRectF(91, 101, 310, 210);
    QTest::newRow("bottom right") << Edge::bottomRight << QPointF(10, -10) << QRectF(101, 91, 310, 210);
}

void TestStickerRules::freeResize() {
    QFETCH(StickerResizeEdge, edge);
    QFETCH(QPointF, delta);
    QFETCH(QRectF, expected);
    QCOMPARE(StickerFreeResizeGeometry::frame(QRectF(100.5, 100.5, 300, 200), edge, delta, QSizeF(160, 90)),
             expected);
}

void TestStickerRules::chromeLayout_data() {
    QTest::addColumn<QRectF>("sticker");
    QTest::addColumn<bool>("prefersOutside");
    QTest::addColumn<QRectF>("leading");
    QTest::addColumn<QRectF>("center");
    QTest::addColumn<QRectF>("trailing");
    // Groups 60 × 28, 40 × 28 and 50 × 28.
    QTest::newRow("spread inside") << QRectF(0, 0, 400, 300) << false << QRectF(8, 264, 60, 28)
                                   << QRectF(180, 264, 40, 28) << QRectF(342, 264, 50, 28);
    QTest::newRow("spread above, 6 points up") << QRectF(0, 0, 400, 300) << true << QRectF(8, 306, 60, 28)
                                               << QRectF(180, 306, 40, 28) << QRectF(342, 306, 50, 28);
    QTest::newRow("too low for inside: packed above")
        << QRectF(0, 0, 400, 30) << false << QRectF(8, 36, 60, 28) << QRectF(76, 36, 40, 28)
        << QRectF(124, 36, 50, 28);
    // Narrower than its groups: packed from the left, then centred.
    QTest::newRow("narrow: packed and centred") << QRectF(100, 0, 120, 80) << true << QRectF(77, 86, 60, 28)
                                                << QRectF(145, 86, 40, 28) << QRectF(193, 86, 50, 28);
}

void TestStickerRules::chromeLayout() {
    QFETCH(QRectF, sticker);
    QFETCH(bool, prefersOutside);
    QFETCH(QRectF, leading);
    QFETCH(QRectF, center);
    QFETCH(QRectF, trailing);
    const auto frames =
        StickerChromeLayout::frames(sticker, QSizeF(60, 28), QSizeF(40, 28), QSizeF(50, 28), prefersOutside);
    QCOMPARE(frames.leading, leading);
    QCOMPARE(frames.center, center);
    QCOMPARE(frames.trailing, trailing);
    QCOMPARE(StickerHoverRegion::interactionFrame(sticker, {frames.leading, frames.trailing}),
             sticker.united(frames.leading).united(frames.trailing));
    QCOMPARE(StickerHoverRegion::interactionFrame(sticker, {}), sticker);
}

void TestStickerRules::initialFitAndSizes() {
    const QRectF visible(0, 70, 1440, 875);
    const auto large = StickerInitialLayout::fit(QSizeF(4000, 3000), visible);
    QVERIFY(qAbs(large.scale - 875.0 / 3000) < 1e-12);
    QCOMPARE(large.frame, QRectF(137, 70, 1167, 875));
    const auto small = StickerInitialLayout::fit(QSizeF(400, 300), visible);
    QCOMPARE(small.scale, 1.0);
    QCOMPARE(small.frame, QRectF(520, 358, 400, 300));
    QCOMPARE(StickerImagePixelSize::of(QImage()), QSizeF(1, 1));
    QCOMPARE(StickerImagePixelSize::of(QImage(30, 20, QImage::Format_ARGB32)), QSizeF(30, 20));
    QCOMPARE(StickerReferenceSize::inPoints(QSizeF(400, 300), 2), QSizeF(200, 150));
    // A screen reporting no scale: one pixel a point, never infinite sizes.
    QCOMPARE(StickerReferenceSize::inPoints(QSizeF(400, 300), 0), QSizeF(400, 300));
    QCOMPARE(StickerReferenceSize::inPoints(QSizeF(400, 300), -1), QSizeF(400, 300));
}

void TestStickerRules::menuItems_data() {
    QTest::addColumn<StickerMenuModel::Conditions>("conditions");
    QTest::addColumn<QList<MenuAction>>("actions");
    using A = MenuAction;
    StickerMenuModel::Conditions movie;
    movie.allowsSaveToFile = true;
    movie.isVideoPlaying = false;
    movie.showsShadow = true;
    QTest::newRow("movie") << movie << QList<A>{A::toggleVideoPlayback,
                                                A::copy,
                                                A::saveToFile,
                                                A::hideAll,
                                                A::toggleShadow,
                                                A::zoomIn,
                                                A::zoomOut,
                                                A::resetZoom,
                                                A::close};
    StickerMenuModel::Conditions picture;
    picture.allowsImageTransforms = picture.allowsImageTextSelection = picture.allowsAnnotationEditing = true;
    picture.allowsSaveToFile = picture.allowsTranslation = true;
    QTest::newRow("still picture, 15 entries") << picture
                                               << QList<A>{A::editAnnotation,
                                                           A::toggleImageTextSelection,
                                                           A::copyAllImageText,
                                                           A::translate,
                                                           A::copy,
                                                           A::saveToFile,
                                                           A::hideAll,
                                                           A::toggleShadow,
                                                           A::zoomIn,
                                                           A::zoomOut,
                                                           A::resetZoom,
                                                           A::rotate90DegreesClockwise,
                                                           A::flipHorizontally,
                                                           A::flipVertically,
                                                           A::close};
    StickerMenuModel::Conditions text;
    text.allowsTextEditing = text.isEditingText = true;
    QTest::newRow("text being edited")
        << text << QList<A>{A::toggleTextEditing, A::copy,      A::hideAll, A::toggleShadow, A::zoomIn,
                            A::zoomOut,           A::resetZoom, A::close};
    StickerMenuModel::Conditions animated;
    animated.allowsTranslation = animated.allowsImageTransforms = animated.allowsSaveToFile = true;
    QTest::newRow("no translate without editing") << animated
                                                  << QList<A>{A::copy,
                                                              A::saveToFile,
                                                              A::hideAll,
                                                              A::toggleShadow,
                                                              A::zoomIn,
                                                              A::zoomOut,
                                                              A::resetZoom,
                                                              A::rotate90DegreesClockwise,
                                                              A::flipHorizontally,
                                                              A::flipVertically,
                                                              A::close};
}

void TestStickerRules::menuItems() {
    QFETCH(StickerMenuModel::Conditions, conditions);
    QFETCH(QList<MenuAction>, actions);
    const QList<StickerMenuModel::Item> items = StickerMenuModel::items(conditions);
    QList<MenuAction> found;
    for (const auto& item : items) {
        found.append(item.action);
        // Every entry has a text of its own in the table, not its key.
        QVERIFY2(!item.title.contains(u'.'), qPrintable(item.title));
    }
    QCOMPARE(found, actions);
}

void TestStickerRules::menuTitlesAndKeys() {
    using A = MenuAction;
    StickerMenuModel::Conditions c;
    c.allowsTextEditing = c.isEditingText = true;
    c.allowsImageTextSelection = true;
    c.allowsAnnotationEditing = c.allowsTranslation = true;
    c.isVideoPlaying = true;
    c.showsShadow = true;
    const auto items = StickerMenuModel::items(c);
    const auto find = [&](A action) {
        for (const auto& item : items)
            if (item.action == action)
                return item;
        return StickerMenuModel::Item{};
    };
    QCOMPARE(find(A::toggleTextEditing),
             (StickerMenuModel::Item{A::toggleTextEditing, L("sticker.finishEditing"), "Return", true}));
    QCOMPARE(find(A::toggleImageTextSelection).title, L("sticker.selectText"));
    QVERIFY(!find(A::toggleImageTextSelection).isChecked);
    QCOMPARE(find(A::toggleVideoPlayback).title, L("sticker.pauseVideo"));
    QCOMPARE(find(A::toggleShadow).isChecked, true);
    QCOMPARE(find(A::hideAll).title, QStringLiteral("Hide Stickers"));
    // Keys read as Linux writes them.
    QCOMPARE(find(A::translate).shortcut, std::optional<QString>("Shift+T"));
    QCOMPARE(StickerMenuPresentation::keyEquivalentDisplayOverride(find(A::close)),
             std::optional<QString>("Esc"));
    QCOMPARE(StickerMenuPresentation::keyEquivalentDisplayOverride(find(A::copy)), std::nullopt);
    QCOMPARE(StickerMenuPresentation::keyEquivalent(A::close), QString(QChar(27)));
    QCOMPARE(StickerMenuPresentation::keyEquivalent(A::copy), QString());
    QCOMPARE(StickerMenuPresentation::keyEquivalent(A::translate), QStringLiteral("T"));
    QCOMPARE(StickerMenuPresentation::keyEquivalentModifiers(A::translate), ModifierFlags::shift());
    QCOMPARE(StickerMenuPresentation::keyEquivalent(A::saveToFile), QStringLiteral("s"));
    QCOMPARE(StickerMenuPresentation::keyEquivalentModifiers(A::saveToFile), ModifierFlags::command());
    QCOMPARE(StickerMenuPresentation::keyEquivalent(A::hideAll), QStringLiteral("h"));
    QCOMPARE(StickerMenuPresentation::keyEquivalentModifiers(A::hideAll), ModifierFlags::control());
    QCOMPARE(StickerMenuPresentation::keyEquivalentModifiers(A::flipHorizontally), ModifierFlags());
}

void TestStickerRules::escapeFocusGateAndVisibility() {
    using Escape = StickerEscapeKeyRouter::Action;
    QCOMPARE(StickerEscapeKeyRouter::action(true, true), Escape::finishTextEditing);
    QCOMPARE(StickerEscapeKeyRouter::action(false, true), Escape::finishImageTextSelection);
    QCOMPARE(StickerEscapeKeyRouter::action(false, false), Escape::close);
    using Resign = StickerFocusRouter::WindowDidResignKeyAction;
    QCOMPARE(StickerFocusRouter::windowDidResignKeyAction(false, true), Resign::finishTransientMode);
    QCOMPARE(StickerFocusRouter::windowDidResignKeyAction(false, false), Resign::none);

    StickerFocusGate gate;
    QVERIFY(gate.takesFocus());
    gate.suppressPassiveFocusRestoration(false);
    QVERIFY(gate.takesFocus());
    gate.suppressPassiveFocusRestoration(true);
    QVERIFY(!gate.takesFocus());
    gate.suppressPassiveFocusRestoration(false);
    QVERIFY(!gate.takesFocus());
    gate.allowUserInitiatedFocus();
    QVERIFY(gate.takesFocus());
    gate.suppressPassiveFocusRestoration();
    QVERIFY(!gate.takesFocus());

    using State = StickerVisibilityState;
    using Item = StickerVisibilityMenuState::Item;
    QCOMPARE(StickerVisibilityMenuState::item(State::none), (Item{false, false}));
    QCOMPARE(StickerVisibilityMenuState::item(State::someVisible), (Item{true, false}));
    QCOMPARE(StickerVisibilityMenuState::item(State::allHidden), (Item{true, true}));
}

QTEST_MAIN(TestStickerRules)
#include "tst_sticker_rules.moc"
