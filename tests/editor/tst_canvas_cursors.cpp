// The annotation canvas's drawn pointers: cache keys, sizes and hot spots, which way
// the glyphs face, and the composites over the desktop's own pointers.
#include "editor/canvas/CanvasCursors.h"
#include "platform/fake/FakeCursorTheme.h"
#include "support/ScopedBackend.h"

#include <QPainter>
#include <QPixmap>
#include <QTest>

Q_DECLARE_METATYPE(RectHandle)

namespace {

QImage imageOf(const QCursor& cursor) {
    return cursor.pixmap().toImage();
}

// Alpha of the device pixel under a point given in device-independent pixels.
double alphaAt(const QCursor& cursor, double x, double y) {
    const QImage image = imageOf(cursor);
    const double ratio = image.devicePixelRatio();
    return image.pixelColor(int(x * ratio), int(y * ratio)).alphaF();
}

// A theme pointer of odd size with an off-centre hot spot, so that a composite that
// moved or rescaled it shows.
CursorThemeImage testPointer(QSize size, QPoint hotSpot, QColor color) {
    QImage image(size, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.fillRect(QRect(hotSpot, QSize(3, 3)), color);
    painter.fillRect(QRect(0, 0, size.width(), 1), color);
    painter.end();
    return {image, QPointF(hotSpot)};
}

} // namespace

class TestCanvasCursors : public QObject {
    Q_OBJECT

private slots:
    void resizeKeys_data() {
        QTest::addColumn<RectHandle>("handle");
        QTest::addColumn<double>("rotation");
        QTest::addColumn<int>("key");
        QTest::newRow("right, unturned") << RectHandle::right << 0.0 << 0;
        QTest::newRow("right, just under half a step") << RectHandle::right << 7.4 << 0;
        QTest::newRow("right, half a step rounds away from zero") << RectHandle::right << 7.5 << 165;
        QTest::newRow("top") << RectHandle::top << 0.0 << 90;
        QTest::newRow("bottom is the same axis") << RectHandle::bottom << 0.0 << 90;
        QTest::newRow("topLeft") << RectHandle::topLeft << 0.0 << 135;
        QTest::newRow("topRight") << RectHandle::topRight << 0.0 << 45;
        QTest::newRow("clockwise turn goes counter-clockwise on the key") << RectHandle::right << 30.0 << 150;
        QTest::newRow("negative turn") << RectHandle::right << -30.0 << 30;
        QTest::newRow("many turns") << RectHandle::left << 30.0 + 720 << 150;
        QTest::newRow("not a number") << RectHandle::right << qQNaN() << 0;
        QTest::newRow("infinite") << RectHandle::right << qInf() << 0;
    }
    void resizeKeys() {
        QFETCH(RectHandle, handle);
        QFETCH(double, rotation);
        QFETCH(int, key);
        QCOMPARE(CanvasCursors::resizeKey(handle, rotation), key);
    }

    void angleKeys_data() {
        QTest::addColumn<bool>("rotationCursor");
        QTest::addColumn<double>("degrees");
        QTest::addColumn<int>("key");
        QTest::newRow("corner -7.4") << false << -7.4 << 0;
        QTest::newRow("corner 359.9") << false << 359.9 << 0;
        QTest::newRow("corner 7.5") << false << 7.5 << 15;
        QTest::newRow("corner -7.5") << false << -7.5 << 345;
        QTest::newRow("rotation 350") << true << 350.0 << 345;
        QTest::newRow("rotation -10") << true << -10.0 << 345;
        QTest::newRow("rotation 352.5") << true << 352.5 << 0;
        QTest::newRow("rotation -720.1") << true << -720.1 << 0;
    }
    void angleKeys() {
        QFETCH(bool, rotationCursor);
        QFETCH(double, degrees);
        QFETCH(int, key);
        QCOMPARE(rotationCursor ? CanvasCursors::rotationKey(degrees)
                                : CanvasCursors::cornerRadiusKey(degrees),
                 key);
    }

    void stringKeys_data() {
        QTest::addColumn<QString>("key");
        QTest::addColumn<QString>("expected");
        const RGBAColor red = RGBAColor::Palette::red;
        QTest::newRow("brush below the minimum") << CanvasCursors::brushKey(2, red) << "4-1-0.23-0.19";
        QTest::newRow("brush rounds half up")
            << CanvasCursors::brushKey(10.5, RGBAColor::Palette::blue) << "11-0-0.48-1";
        QTest::newRow("brush above the maximum") << CanvasCursors::brushKey(500, red) << "96-1-0.23-0.19";
        QTest::newRow("brush ignores alpha")
            << CanvasCursors::brushKey(10, red.withAlpha(0.2)) << "10-1-0.23-0.19";
        QTest::newRow("shortest round-trip form")
            << CanvasCursors::brushKey(10, RGBAColor{0.1 + 0.2, 1e-7, -0.0, 1})
            << "10-0.30000000000000004-1e-07-0";
        QTest::newRow("badge clamps high")
            << CanvasCursors::badgeKey("12", RGBAColor::Palette::green, 300) << "12-0.2-0.78-0.35-128";
        QTest::newRow("badge clamps low")
            << CanvasCursors::badgeKey("a", RGBAColor::Palette::black, 10) << "a-0-0-0-16";
        QTest::newRow("badge keeps the whole label")
            << CanvasCursors::badgeKey("1\n2", RGBAColor::Palette::white, 40) << "1\n2-1-1-1-40";
    }
    void stringKeys() {
        QFETCH(QString, key);
        QFETCH(QString, expected);
        QCOMPARE(key, expected);
    }

    void sizesAndHotSpots_data() {
        QTest::addColumn<QCursor>("cursor");
        QTest::addColumn<QSize>("size");
        QTest::addColumn<QPoint>("hotSpot");
        const RGBAColor red = RGBAColor::Palette::red;
        for (const qreal ratio : {1.0, 2.0}) {
            const QByteArray at = ratio == 1 ? " @1x" : " @2x";
            QTest::newRow(QByteArray("resize" + at).constData())
                << *CanvasCursors::resizeCursor(Handle::rect(RectHandle::top), 10, ratio) << QSize(26, 26)
                << QPoint(13, 13);
            QTest::newRow(QByteArray("corner radius" + at).constData())
                << CanvasCursors::cornerRadiusCursor(ratio) << QSize(26, 26) << QPoint(13, 13);
            QTest::newRow(QByteArray("turned corner radius" + at).constData())
                << CanvasCursors::cornerRadiusCursor(45, ratio) << QSize(26, 26) << QPoint(13, 13);
            QTest::newRow(QByteArray("leader" + at).constData())
                << CanvasCursors::leaderSpawnCursor(ratio) << QSize(26, 26) << QPoint(13, 13);
            QTest::newRow(QByteArray("rotation" + at).constData())
                << CanvasCursors::rotationCursor(30, ratio) << QSize(28, 28) << QPoint(14, 14);
            QTest::newRow(QByteArray("brush 2 -> 4" + at).constData())
                << CanvasCursors::brushCursor(2, red, ratio) << QSize(10, 10) << QPoint(5, 5);
            // The centre of an odd-sized image is its middle pixel.
            QTest::newRow(QByteArray("brush 10.5 -> 11" + at).constData())
                << CanvasCursors::brushCursor(10.5, red, ratio) << QSize(17, 17) << QPoint(8, 8);
            QTest::newRow(QByteArray("brush 500 -> 96" + at).constData())
                << CanvasCursors::brushCursor(500, red, ratio) << QSize(102, 102) << QPoint(51, 51);
            QTest::newRow(QByteArray("badge 10 -> 16" + at).constData())
                << CanvasCursors::badgeCursor("1", red, 10, ratio) << QSize(16, 16) << QPoint(8, 8);
            QTest::newRow(QByteArray("badge 300 -> 128" + at).constData())
                << CanvasCursors::badgeCursor("1", red, 300, ratio) << QSize(128, 128) << QPoint(64, 64);
            QTest::newRow(QByteArray("badge 24.6 -> 25" + at).constData())
                << CanvasCursors::badgeCursor("1", red, 24.6, ratio) << QSize(25, 25) << QPoint(12, 12);
        }
    }
    void sizesAndHotSpots() {
        QFETCH(QCursor, cursor);
        QFETCH(QSize, size);
        QFETCH(QPoint, hotSpot);
        const QPixmap pixmap = cursor.pixmap();
        QCOMPARE(pixmap.deviceIndependentSize(), QSizeF(size));
        QCOMPARE(pixmap.size(), size * pixmap.devicePixelRatio());
        QCOMPARE(cursor.hotSpot(), hotSpot);
    }

    void cachedCursorsAreShared() {
        const RGBAColor red = RGBAColor::Palette::red;
        const auto key = [](const QCursor& cursor) { return cursor.pixmap().cacheKey(); };
        QCOMPARE(key(*CanvasCursors::resizeCursor(Handle::rect(RectHandle::right), 0, 1)),
                 key(*CanvasCursors::resizeCursor(Handle::rect(RectHandle::left), 7.4, 1)));
        QCOMPARE(key(CanvasCursors::rotationCursor(350, 1)), key(CanvasCursors::rotationCursor(-10, 1)));
        QCOMPARE(key(CanvasCursors::cornerRadiusCursor(359.9, 1)), key(CanvasCursors::cornerRadiusCursor(1)));
        QCOMPARE(key(CanvasCursors::brushCursor(10, red, 1)),
                 key(CanvasCursors::brushCursor(10.2, red.withAlpha(0.1), 1)));
        // Another ratio, colour or label is another image.
        QVERIFY(key(CanvasCursors::brushCursor(10, red, 1)) != key(CanvasCursors::brushCursor(10, red, 2)));
        QVERIFY(key(CanvasCursors::badgeCursor("3", red, 40, 1)) !=
                key(CanvasCursors::badgeCursor("3", RGBAColor::Palette::blue, 40, 1)));
    }

    void onlyBoxHandlesHaveAResizeArrow() {
        for (const Handle& handle : {Handle::segmentStart(), Handle::segmentEnd(), Handle::midPoint(0),
                                     Handle::cornerRadius(), Handle::curveMid(), Handle::lensZoom()})
            QVERIFY(!CanvasCursors::resizeCursor(handle, 0, 1));
        QVERIFY(CanvasCursors::resizeCursor(Handle::rect(RectHandle::bottomLeft), 0, 1));
    }

    // Where the glyphs have ink, at both ratios: the designs are y-up, so a missing or
    // doubled flip, or a turn the wrong way, moves the ink.
    void glyphsFaceTheRightWay_data() {
        QTest::addColumn<QCursor>("cursor");
        QTest::addColumn<QPointF>("ink");
        QTest::addColumn<QPointF>("blank");
        for (const qreal ratio : {1.0, 2.0}) {
            const QByteArray at = ratio == 1 ? " @1x" : " @2x";
            const auto resize = [ratio](RectHandle handle, double degrees) {
                return *CanvasCursors::resizeCursor(Handle::rect(handle), degrees, ratio);
            };
            QTest::newRow(QByteArray("horizontal arrow" + at).constData())
                << resize(RectHandle::right, 0) << QPointF(21, 13) << QPointF(13, 21);
            QTest::newRow(QByteArray("vertical arrow" + at).constData())
                << resize(RectHandle::top, 0) << QPointF(13, 21) << QPointF(21, 13);
            // topLeft: the axis from upper left to lower right on screen.
            QTest::newRow(QByteArray("diagonal arrow" + at).constData())
                << resize(RectHandle::topLeft, 0) << QPointF(19, 19) << QPointF(19, 7);
            // A box turned 45 degrees clockwise brings its right handle's axis to that diagonal.
            QTest::newRow(QByteArray("turned arrow" + at).constData())
                << resize(RectHandle::right, 45) << QPointF(19, 19) << QPointF(19, 7);
            QTest::newRow(QByteArray("corner at the upper left" + at).constData())
                << CanvasCursors::cornerRadiusCursor(ratio) << QPointF(17, 8) << QPointF(17, 17);
            QTest::newRow(QByteArray("corner's other leg" + at).constData())
                << CanvasCursors::cornerRadiusCursor(ratio) << QPointF(8, 17) << QPointF(18, 17);
            // Turned 90 degrees clockwise with the element: the corner is at the upper right.
            QTest::newRow(QByteArray("turned corner" + at).constData())
                << CanvasCursors::cornerRadiusCursor(90, ratio) << QPointF(18, 17) << QPointF(8, 17);
            QTest::newRow(QByteArray("leader head up and right" + at).constData())
                << CanvasCursors::leaderSpawnCursor(ratio) << QPointF(19, 8) << QPointF(19, 18);
            QTest::newRow(QByteArray("rotation bulges right" + at).constData())
                << CanvasCursors::rotationCursor(0, ratio) << QPointF(20.4, 14) << QPointF(7.6, 14);
            QTest::newRow(QByteArray("rotation bulges up" + at).constData())
                << CanvasCursors::rotationCursor(90, ratio) << QPointF(14, 7.6) << QPointF(14, 20.4);
        }
    }
    void glyphsFaceTheRightWay() {
        QFETCH(QCursor, cursor);
        QFETCH(QPointF, ink);
        QFETCH(QPointF, blank);
        QVERIFY2(alphaAt(cursor, ink.x(), ink.y()) > 0.5, "no ink where the glyph should be");
        QVERIFY2(alphaAt(cursor, blank.x(), blank.y()) < 0.05, "ink where the glyph should not be");
    }

    void brushRimContrastsWithTheColour_data() {
        QTest::addColumn<RGBAColor>("color");
        QTest::addColumn<bool>("darkRim");
        QTest::newRow("white") << RGBAColor::Palette::white << true;
        QTest::newRow("yellow") << RGBAColor::Palette::yellow << true;
        QTest::newRow("dark blue") << RGBAColor{0, 0, 0.5, 1} << false;
        QTest::newRow("black, translucent") << RGBAColor{0, 0, 0, 0.2} << false;
    }
    void brushRimContrastsWithTheColour() {
        QFETCH(RGBAColor, color);
        QFETCH(bool, darkRim);
        // Ring of diameter 20 about (13, 13): the pixel just inside it shows only the rim,
        // the one on it the colour, made opaque.
        const QImage image = imageOf(CanvasCursors::brushCursor(20, color, 1));
        const QColor rim = image.pixelColor(13, 4);
        QVERIFY(rim.alphaF() > 0.2);
        QCOMPARE(rim.lightnessF() < 0.3, darkRim);
        QCOMPARE(rim.lightnessF() > 0.7, !darkRim);
        const QColor ring = image.pixelColor(13, 2).toRgb();
        QVERIFY(ring.alphaF() > 0.9);
        QVERIFY(std::abs(ring.redF() - color.red) < 0.25 && std::abs(ring.blueF() - color.blue) < 0.25);
    }

    void badgeShowsTheFirstLineOnly() {
        const RGBAColor blue = RGBAColor::Palette::blue;
        const QImage firstLine = imageOf(CanvasCursors::badgeCursor("7", blue, 40, 1));
        QCOMPARE(imageOf(CanvasCursors::badgeCursor("7\nmore", blue, 40, 1)), firstLine);
        QVERIFY(imageOf(CanvasCursors::badgeCursor("8", blue, 40, 1)) != firstLine);
        // A white label in the middle of the opaque disc of the colour.
        const QImage wide = imageOf(CanvasCursors::badgeCursor("W", blue, 60, 1));
        int label = 0;
        for (int y = 20; y < 40; ++y)
            for (int x = 20; x < 40; ++x)
                label += wide.pixelColor(x, y).lightnessF() > 0.9;
        QVERIFY(label > 40);
        const QColor disc = wide.pixelColor(30, 8).toRgb();
        QVERIFY(disc.alphaF() > 0.99 && disc.blueF() > 0.95 && disc.redF() < 0.05);
    }

    // The theme's pointer sits unscaled at the top left, so its hot spot stays exact.
    void compositesKeepTheSystemPointer() {
        ScopedBackend<CursorTheme, FakeCursorTheme> theme;
        const CursorThemeImage cross = testPointer(QSize(21, 19), QPoint(9, 7), Qt::red);
        const CursorThemeImage arrow = testPointer(QSize(17, 23), QPoint(2, 1), Qt::blue);
        theme->set(CursorRole::crosshair, cross);
        theme->set(CursorRole::arrow, arrow);
        // Nothing else in this program asks for these at ratio 1, and they are made once
        // per ratio, so the fake theme's pointers are the ones used.
        const QCursor marquee = CanvasCursors::marqueeCursor(1);
        QCOMPARE(marquee.pixmap().deviceIndependentSize(), QSizeF(21 + 14, 19 + 12));
        QCOMPARE(marquee.hotSpot(), QPoint(9, 7));
        QCOMPARE(imageOf(marquee).copy(0, 0, 21, 19), cross.image);
        // The ants run round the frame at the lower right, black and white alternating.
        const QImage ants = imageOf(marquee);
        int black = 0, white = 0;
        for (int y = 12; y < 31; ++y)
            for (int x = 21; x < 35; ++x) {
                const QColor c = ants.pixelColor(x, y);
                if (c.alphaF() > 0.9 && c.lightnessF() < 0.2)
                    ++black;
                else if (c.alphaF() > 0.9 && c.lightnessF() > 0.8)
                    ++white;
            }
        QVERIFY(black > 10 && white > 10);

        for (const bool plus : {false, true}) {
            const QCursor badge =
                plus ? CanvasCursors::pointAddCursor(1) : CanvasCursors::pointDeleteCursor(1);
            // Badge square at (2 + 8, 1 + 11), 12 wide, with 1 to spare.
            QCOMPARE(badge.pixmap().deviceIndependentSize(), QSizeF(23, 25));
            QCOMPARE(badge.hotSpot(), QPoint(2, 1));
            QCOMPARE(imageOf(badge).copy(0, 0, 17, 10), arrow.image.copy(0, 0, 17, 10));
            // The badge's centre (16, 18): the bar of a plus is ink above it, a minus has none.
            const QColor bar = imageOf(badge).pixelColor(16, 15);
            QCOMPARE(bar.lightnessF() < 0.5, plus);
            QVERIFY(imageOf(badge).pixelColor(14, 18).lightnessF() < 0.5); // the minus
        }
    }
};

QTEST_MAIN(TestCanvasCursors)
#include "tst_canvas_cursors.moc"
