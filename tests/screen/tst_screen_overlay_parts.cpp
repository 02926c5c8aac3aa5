// The size badge, the selection chrome and the mode-key table.
#include "screen/CaptureModeShortcuts.h"
#include "screen/RegionBadgeLayout.h"
#include "screen/RegionInfoBadgePainter.h"
#include "screen/RegionInfoBadgeView.h"
#include "screen/RegionSelectionChrome.h"
#include "support/ScopedOverrides.h"

#include <QApplication>
#include <QFontMetricsF>
#include <QPainter>
#include <QTest>

using Corner = RegionBadgeLayout::Corner;
using Slot = RegionBadgeLayout::Slot;
Q_DECLARE_METATYPE(Corner)
Q_DECLARE_METATYPE(Slot)
Q_DECLARE_METATYPE(RectHandle)
Q_DECLARE_METATYPE(std::optional<RectHandle>)

class TestScreenOverlayParts : public QObject {
    Q_OBJECT
private slots:
    void sizeText();
    void measureAndToggleArea();
    void placement_data();
    void placement();
    void nearestCorner_data();
    void nearestCorner();
    void badgeClickTogglesShadow();
    void badgeDragReportsFrames();
    void badgeWithoutLabelNeverToggles();
    void badgePaintsCheckBox();

    void handleHit_data();
    void handleHit();
    void resized_data();
    void resized();
    void handleEntriesAndCursors();
    void borderRadiusAndStrokes();
    void distanceToSegment();

    void modeTable();
    void modeLookups();
};

void TestScreenOverlayParts::sizeText() {
    QCOMPARE(RegionInfoBadgePainter::sizeText({0, 0, 640, 360}, 2), QStringLiteral("1280 × 720"));
    QCOMPARE(RegionInfoBadgePainter::sizeText({0, 0, 100.6, 50.2}, 1), QStringLiteral("100 × 50"));
}

void TestScreenOverlayParts::measureAndToggleArea() {
    const QString text = QStringLiteral("1280 × 720");
    const QFontMetricsF size(RegionInfoBadgePainter::sizeFont()), label(RegionInfoBadgePainter::labelFont());
    QCOMPARE(RegionInfoBadgePainter::measure(text, std::nullopt),
             QSizeF(std::ceil(size.horizontalAdvance(text) + 12), std::ceil(size.height() + 6)));
    const QSizeF withLabel = RegionInfoBadgePainter::measure(text, QStringLiteral("Shadow"));
    QCOMPARE(withLabel.width(), std::ceil(size.horizontalAdvance(text) + 12 +
                                          label.horizontalAdvance(QStringLiteral("Shadow")) + 27));
    const QRectF badge(QPointF(100, 50), withLabel);
    const auto area = RegionInfoBadgePainter::toggleRect(badge, text, QStringLiteral("Shadow"));
    QVERIFY(area);
    QCOMPARE(area->left(), 100 + 6 + size.horizontalAdvance(text) + 5);
    QCOMPARE(area->right(), badge.right());
    QCOMPARE(area->height(), badge.height());
    QVERIFY(!RegionInfoBadgePainter::toggleRect(badge, text, std::nullopt));
}

void TestScreenOverlayParts::placement_data() {
    // y grows upwards; bounds 1000 × 800, badge 80 × 20.
    QTest::addColumn<QRectF>("region");
    QTest::addColumn<Corner>("corner");
    QTest::addColumn<QList<QRectF>>("avoiding");
    QTest::addColumn<Slot>("slot");
    QTest::addColumn<QRectF>("frame");
    const QRectF middle(200, 200, 400, 300);
    QTest::newRow("topLeft above") << middle << Corner::topLeft << QList<QRectF>() << Slot::above
                                   << QRectF(200, 504, 80, 20);
    QTest::newRow("bottomRight below")
        << middle << Corner::bottomRight << QList<QRectF>() << Slot::below << QRectF(520, 176, 80, 20);
    QTest::newRow("touching the top: below") << QRectF(200, 300, 400, 500) << Corner::topRight
                                             << QList<QRectF>() << Slot::below << QRectF(520, 276, 80, 20);
    QTest::newRow("filling the bounds: inside")
        << QRectF(0, 0, 1000, 800) << Corner::topRight << QList<QRectF>() << Slot::inside
        << QRectF(916, 776, 80, 20);
    QTest::newRow("near the left edge: clamped") << QRectF(1, 200, 400, 300) << Corner::topLeft
                                                 << QList<QRectF>() << Slot::above << QRectF(4, 504, 80, 20);
    QTest::newRow("avoided rectangle: below")
        << middle << Corner::topLeft << QList<QRectF>{{250, 510, 10, 10}} << Slot::below
        << QRectF(200, 176, 80, 20);
    QTest::newRow("bottom corner inside") << QRectF(0, 0, 1000, 800) << Corner::bottomLeft << QList<QRectF>()
                                          << Slot::inside << QRectF(4, 4, 80, 20);
}

void TestScreenOverlayParts::placement() {
    QFETCH(QRectF, region);
    QFETCH(Corner, corner);
    QFETCH(QList<QRectF>, avoiding);
    const QRectF bounds(0, 0, 1000, 800);
    const auto [slot, frame] = RegionBadgeLayout::placement({80, 20}, region, bounds, corner, avoiding);
    QTEST(slot, "slot");
    QTEST(frame, "frame");
    QCOMPARE(RegionBadgeLayout::frame({80, 20}, region, bounds, corner, avoiding), frame);
}

void TestScreenOverlayParts::nearestCorner_data() {
    QTest::addColumn<QPointF>("point");
    QTest::addColumn<Corner>("corner");
    // Rectangle (0, 0, 100, 50), y upwards: top is y = 50.
    QTest::newRow("near top right") << QPointF(90, 45) << Corner::topRight;
    QTest::newRow("near bottom right") << QPointF(95, 2) << Corner::bottomRight;
    QTest::newRow("tie left: top wins") << QPointF(0, 25) << Corner::topLeft;
    QTest::newRow("centre: top left wins") << QPointF(50, 25) << Corner::topLeft;
    QTest::newRow("tie bottom: left wins") << QPointF(50, -10) << Corner::bottomLeft;
}

void TestScreenOverlayParts::nearestCorner() {
    QFETCH(QPointF, point);
    QTEST(RegionBadgeLayout::nearestCorner(point, {0, 0, 100, 50}), "corner");
}

void TestScreenOverlayParts::badgeClickTogglesShadow() {
    ScopedPreferencesStore defaults;
    defaults->setBool(QStringLiteral("screenshotDropShadow"), true);
    QWidget overlay;
    overlay.resize(600, 400);
    RegionInfoBadgeView badge(QStringLiteral("Shadow"), *defaults, &overlay);
    overlay.show();
    QVERIFY(badge.shadowOn);
    badge.sizeText = QStringLiteral("640 × 360");
    badge.setGeometry(
        QRect(QPoint(100, 100), RegionInfoBadgePainter::measure(badge.sizeText, badge.toggleLabel).toSize()));
    QList<bool> toggles;
    badge.onToggle = [&](bool on) { toggles.append(on); };
    const QRectF area =
        *RegionInfoBadgePainter::toggleRect(QRectF(badge.geometry()), badge.sizeText, badge.toggleLabel);
    const QPoint onBox = (area.center() - QPointF(badge.pos())).toPoint();
    // A press moved by 3 points is still a click.
    QTest::mousePress(&badge, Qt::LeftButton, {}, onBox);
    QTest::mouseMove(&badge, onBox + QPoint(3, 0));
    QTest::mouseRelease(&badge, Qt::LeftButton, {}, onBox + QPoint(3, 0));
    QCOMPARE(toggles, QList<bool>{false});
    QVERIFY(!defaults->boolForKey(QStringLiteral("screenshotDropShadow")));
    // A click on the size text switches nothing.
    QTest::mouseClick(&badge, Qt::LeftButton, {}, QPoint(8, 5));
    QCOMPARE(toggles.size(), 1);
}

void TestScreenOverlayParts::badgeDragReportsFrames() {
    ScopedPreferencesStore defaults;
    QWidget overlay;
    overlay.resize(600, 400);
    RegionInfoBadgeView badge(QStringLiteral("Shadow"), *defaults, &overlay);
    badge.sizeText = QStringLiteral("10 × 10");
    badge.setGeometry(200, 100, 150, 22);
    QList<QRectF> moves;
    QList<QPointF> ends;
    QList<bool> toggles;
    badge.onDragMoved = [&](const QRectF& frame) { moves.append(frame); };
    badge.onDragEnded = [&](const QPointF& centre) { ends.append(centre); };
    badge.onToggle = [&](bool on) { toggles.append(on); };
    const QPoint onBox(140, 11);
    QTest::mousePress(&badge, Qt::LeftButton, {}, onBox);
    QTest::mouseMove(&badge, onBox + QPoint(2, 0));
    QVERIFY(moves.isEmpty());
    QTest::mouseMove(&badge, onBox + QPoint(5, 0));
    QCOMPARE(moves, QList<QRectF>{QRectF(205, 100, 150, 22)});
    QTest::mouseRelease(&badge, Qt::LeftButton, {}, onBox + QPoint(5, 0));
    QCOMPARE(ends, QList<QPointF>{QRectF(200, 100, 150, 22).center()});
    QVERIFY(toggles.isEmpty());
    QVERIFY(!badge.isDragging());
}

void TestScreenOverlayParts::badgeWithoutLabelNeverToggles() {
    ScopedPreferencesStore defaults;
    QWidget overlay;
    overlay.resize(600, 400);
    RegionInfoBadgeView badge(std::nullopt, *defaults, &overlay);
    overlay.show();
    badge.sizeText = QStringLiteral("10 × 10");
    badge.setGeometry(10, 10, 200, 22);
    bool toggled = false;
    badge.onToggle = [&](bool) { toggled = true; };
    QTest::mouseClick(&badge, Qt::LeftButton, {}, QPoint(190, 11));
    QVERIFY(!toggled);
    QVERIFY(!defaults->storedObjectForKey(QStringLiteral("screenshotDropShadow")));
}

void TestScreenOverlayParts::badgePaintsCheckBox() {
    const QString text = QStringLiteral("640 × 360");
    const QSizeF size = RegionInfoBadgePainter::measure(text, QStringLiteral("Shadow"));
    auto render = [&](std::optional<bool> on) {
        QImage image(size.toSize(), QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::transparent);
        QPainter painter(&image);
        RegionInfoBadgePainter::paint(painter, QRectF(QPointF(), size), text, QStringLiteral("Shadow"), on,
                                      false);
        return image;
    };
    const double boxLeft = 6 + QFontMetricsF(RegionInfoBadgePainter::sizeFont()).horizontalAdvance(text) + 10;
    // The filled box's corner area is white when on, the dark badge when off.
    const QPoint inBox(int(boxLeft + 3.5), int(size.height() / 2 - 3));
    QVERIFY(qGray(render(true).pixel(inBox)) > 200);
    QVERIFY(qGray(render(false).pixel(inBox)) < 100);
    // The background is black at 0.75.
    QCOMPARE(qAlpha(render(false).pixel(2, int(size.height() / 2))), 191);
}

void TestScreenOverlayParts::handleHit_data() {
    QTest::addColumn<QPointF>("point");
    QTest::addColumn<double>("inner"); // negative: none
    QTest::addColumn<std::optional<RectHandle>>("handle");
    // Rectangle (100, 100, 200, 200).
    QTest::newRow("3 outside the left middle") << QPointF(97, 200) << 4.0 << std::optional(RectHandle::left);
    QTest::newRow("6 inside, inner 4") << QPointF(106, 200) << 4.0 << std::optional<RectHandle>();
    QTest::newRow("6 inside, no inner") << QPointF(106, 200) << -1.0 << std::optional(RectHandle::left);
    QTest::newRow("near a corner leg and an edge")
        << QPointF(95, 118) << 4.0 << std::optional(RectHandle::topLeft);
    QTest::newRow("centre") << QPointF(200, 200) << 4.0 << std::optional<RectHandle>();
    QTest::newRow("centre, no inner") << QPointF(200, 200) << -1.0 << std::optional<RectHandle>();
    QTest::newRow("bottom edge away from its bar")
        << QPointF(130, 305) << 4.0 << std::optional(RectHandle::bottom);
    QTest::newRow("bottom right") << QPointF(302, 298) << 4.0 << std::optional(RectHandle::bottomRight);
    QTest::newRow("too far") << QPointF(200, 85) << 4.0 << std::optional<RectHandle>();
}

void TestScreenOverlayParts::handleHit() {
    QFETCH(QPointF, point);
    QFETCH(double, inner);
    QTEST(RegionSelectionChrome::handleHit({100, 100, 200, 200}, point, 10, 20,
                                           inner < 0 ? std::nullopt : std::optional(inner)),
          "handle");
}

void TestScreenOverlayParts::resized_data() {
    QTest::addColumn<RectHandle>("handle");
    QTest::addColumn<QPointF>("pointer");
    QTest::addColumn<QRectF>("result");
    // Rectangle (100, 100)-(300, 300), minimum 10, bounds (0, 0, 500, 400).
    QTest::newRow("topLeft past the opposite corner")
        << RectHandle::topLeft << QPointF(450, 390) << QRectF(QPointF(290, 290), QPointF(300, 300));
    QTest::newRow("right beyond the bounds")
        << RectHandle::right << QPointF(900, 50) << QRectF(QPointF(100, 100), QPointF(500, 300));
    QTest::newRow("top follows") << RectHandle::top << QPointF(10, 40)
                                 << QRectF(QPointF(100, 40), QPointF(300, 300));
    QTest::newRow("bottomLeft") << RectHandle::bottomLeft << QPointF(50, 350)
                                << QRectF(QPointF(50, 100), QPointF(300, 350));
    QTest::newRow("left past right stops short")
        << RectHandle::left << QPointF(400, 0) << QRectF(QPointF(290, 100), QPointF(300, 300));
}

void TestScreenOverlayParts::resized() {
    QFETCH(RectHandle, handle);
    QFETCH(QPointF, pointer);
    QTEST(RegionSelectionChrome::resized(QRectF(QPointF(100, 100), QPointF(300, 300)), handle, pointer, 10,
                                         {0, 0, 500, 400}),
          "result");
}

void TestScreenOverlayParts::handleEntriesAndCursors() {
    const auto entries = RegionSelectionChrome::handleEntries({0, 0, 100, 50});
    QCOMPARE(entries.size(), 8);
    QCOMPARE(entries[0], std::make_pair(RectHandle::topLeft, QPointF(0, 0)));
    QCOMPARE(entries[3], std::make_pair(RectHandle::right, QPointF(100, 25)));
    QCOMPARE(entries[5], std::make_pair(RectHandle::bottom, QPointF(50, 50)));
    QCOMPARE(RegionSelectionChrome::cursorHandle(RectHandle::topLeft), RectHandle::bottomLeft);
    QCOMPARE(RegionSelectionChrome::cursorHandle(RectHandle::bottom), RectHandle::top);
    QCOMPARE(RegionSelectionChrome::cursorHandle(RectHandle::right), RectHandle::right);
    QCOMPARE(RegionSelectionChrome::cursorHandle(RectHandle::bottomRight), RectHandle::topRight);
}

void TestScreenOverlayParts::borderRadiusAndStrokes() {
    QCOMPARE(RegionSelectionChrome::borderRadius({0, 0, 40, 10}, 12), 5.0);
    QCOMPARE(RegionSelectionChrome::borderRadius({0, 0, 40, 10}, 0), 0.0);
    const QRectF rect(10, 10, 200, 100);
    const auto plain = RegionSelectionChrome::handleStrokes(rect, std::nullopt);
    QCOMPARE(plain.size(), 2);
    QCOMPARE(plain[0].width, 5.5);
    QVERIFY(!plain[0].accent && plain[1].accent);
    QCOMPARE(plain[1].width, 3.5);
    const auto marked = RegionSelectionChrome::handleStrokes(rect, RectHandle::right);
    QCOMPARE(marked.size(), 4);
    QCOMPARE(marked[2].width, 7.0);
    QCOMPARE(marked[3].width, 5.0);
    QCOMPARE(marked[3].path, RegionSelectionChrome::handleShape(rect, RectHandle::right));
    // The highlighted handle is left out of the common pass.
    QVERIFY(!marked[0].path.intersects(QRectF(209, 50, 2, 10)));
    QVERIFY(plain[0].path.intersects(QRectF(209, 50, 2, 10)) ||
            plain[0].path.controlPointRect().contains(QPointF(210, 60)));
    // The corner bracket has 20-point legs.
    QCOMPARE(RegionSelectionChrome::handleShape(rect, RectHandle::topLeft).boundingRect(),
             QRectF(10, 10, 20, 20));
    // Drawing paints the border in the accent colour.
    QImage image(240, 140, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::black);
    QPainter painter(&image);
    RegionSelectionChrome::strokeBorder(painter, rect.translated(0.5, 0.5), 0);
    painter.end();
    QCOMPARE(image.pixelColor(100, 10).rgb(), RegionSelectionChrome::accentColor().rgb());
}

void TestScreenOverlayParts::distanceToSegment() {
    QCOMPARE(RegionSelectionChrome::distanceToSegment({3, 4}, {0, 0}, {0, 0}), 5.0);
    QCOMPARE(RegionSelectionChrome::distanceToSegment({5, 3}, {0, 0}, {10, 0}), 3.0);
    QCOMPARE(RegionSelectionChrome::distanceToSegment({13, 4}, {0, 0}, {10, 0}), 5.0);
}

void TestScreenOverlayParts::modeTable() {
    const auto& table = CaptureModeShortcuts::all();
    QCOMPARE(table.size(), 7);
    QStringList keys, titles, symbols;
    QList<quint16> codes;
    for (const auto& row : table) {
        keys.append(row.id());
        codes.append(row.keyCode);
        titles.append(row.titleKey);
        symbols.append(row.symbol);
    }
    QCOMPARE(keys, QStringList({"s", "r", "l", "t", "e", "a", "p"}));
    QCOMPARE(codes, (QList<quint16>{1, 15, 37, 17, 14, 0, 35}));
    QCOMPARE(titles, QStringList({"capture.mode.shot", "capture.mode.record", "capture.mode.scroll",
                                  "capture.mode.translate", "capture.mode.text", "capture.mode.audio",
                                  "capture.mode.present"}));
    QCOMPARE(symbols, QStringList({"camera.viewfinder", "record.circle", "scroll", "translate",
                                   "text.viewfinder", "mic", "person.and.background.dotted"}));
    QCOMPARE(table[0].keyLabel(), QStringLiteral("S"));
    QCOMPARE(table[0].target, CaptureModeTarget::overlay(ScreenshotOverlayMode::annotate));
    QVERIFY(!table[4].startsImmediately());
    QVERIFY(table[5].startsImmediately() && table[6].startsImmediately());
    QCOMPARE(CaptureModeShortcuts::immediateGroupStart(), std::optional<int>(5));
}

void TestScreenOverlayParts::modeLookups() {
    QCOMPARE(CaptureModeShortcuts::shortcutForKeyCode(1)->target,
             CaptureModeTarget::overlay(ScreenshotOverlayMode::annotate));
    QCOMPARE(CaptureModeShortcuts::shortcutForKeyCode(0)->target, CaptureModeTarget::audio());
    QCOMPARE(CaptureModeShortcuts::shortcutForKeyCode(35)->target, CaptureModeTarget::presentation());
    QVERIFY(!CaptureModeShortcuts::shortcutForKeyCode(2));
    QCOMPARE(
        CaptureModeShortcuts::shortcutFor(CaptureModeTarget::overlay(ScreenshotOverlayMode::translate))->key,
        QChar(u't'));
    QVERIFY(CaptureModeTarget::audio() != CaptureModeTarget::presentation());
    // Command (bit 20) or Shift (bit 17) blocks the lookup; Caps Lock, numeric pad and Fn do not.
    QVERIFY(CaptureModeShortcuts::modifiersAllowLookup(0));
    QVERIFY(CaptureModeShortcuts::modifiersAllowLookup((1u << 16) | (1u << 21) | (1u << 23)));
    QVERIFY(!CaptureModeShortcuts::modifiersAllowLookup(1u << 20));
    QVERIFY(!CaptureModeShortcuts::modifiersAllowLookup(1u << 17));
    QVERIFY(!CaptureModeShortcuts::modifiersAllowLookup(1u << 22));
    QVERIFY(!CaptureModeShortcuts::modifiersAllowLookup(1ull << 31));
}

QTEST_MAIN(TestScreenOverlayParts)
#include "tst_screen_overlay_parts.moc"
