// The desktop's pointer images: the X cursor theme through libXcursor, and the drawn
// pointers used where a theme has none.
#include "platform/CursorTheme.h"
#include "platform/linux/XcursorCursorTheme.h"

#include <QDir>
#include <QTest>

Q_DECLARE_METATYPE(CursorRole)

namespace {

bool hasInkNear(const CursorThemeImage& pointer, double reach) {
    const QImage& image = pointer.image;
    const double ratio = image.devicePixelRatio();
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (qAlpha(image.pixel(x, y)) > 128 &&
                std::hypot((x + 0.5) / ratio - pointer.hotSpot.x(),
                           (y + 0.5) / ratio - pointer.hotSpot.y()) <= reach)
                return true;
    return false;
}

// Whether the default theme that libXcursor searches has a pointer of this name.
bool installedThemeHas(const QString& name) {
    for (const QString& folder : {QStringLiteral("/usr/share/icons/default/cursors"),
                                  QStringLiteral("/usr/share/icons/Adwaita/cursors")})
        if (QFileInfo::exists(QDir(folder).filePath(name)))
            return true;
    return false;
}

} // namespace

class TestCursorTheme : public QObject {
    Q_OBJECT

    static void roles() {
        QTest::addColumn<CursorRole>("role");
        QTest::addColumn<QPointF>("drawnHotSpot");
        QTest::newRow("arrow") << CursorRole::arrow << QPointF(4, 3);
        QTest::newRow("crosshair") << CursorRole::crosshair << QPointF(12, 12);
        QTest::newRow("I-beam") << CursorRole::iBeam << QPointF(12, 12);
        QTest::newRow("open hand") << CursorRole::openHand << QPointF(12, 12);
        QTest::newRow("resize left-right") << CursorRole::resizeLeftRight << QPointF(12, 12);
    }

private slots:
    void drawnPointers_data() { roles(); }
    void themePointers_data() { roles(); }

    // The drawn pointers: 24 device-independent pixels at every ratio, the hot spot on
    // the shape.
    void drawnPointers() {
        QFETCH(CursorRole, role);
        QFETCH(QPointF, drawnHotSpot);
        for (const qreal ratio : {1.0, 2.0}) {
            const CursorThemeImage pointer = CursorTheme::drawn(role, ratio);
            QCOMPARE(pointer.logicalSize(), QSizeF(24, 24));
            QCOMPARE(pointer.image.size(), QSize(24, 24) * ratio);
            QCOMPARE(pointer.hotSpot, drawnHotSpot);
            QVERIFY(hasInkNear(pointer, 3));
        }
    }

    // The theme's pointers keep the desktop's size at every ratio (sharper at 2x when
    // the theme has the size), with the hot spot on the shape.
    void themePointers() {
        QFETCH(CursorRole, role);
        const XcursorCursorTheme theme;
        const double size = XcursorCursorTheme::currentSettings().logicalSize;
        QVERIFY(size > 0);
        for (const qreal ratio : {1.0, 2.0}) {
            const CursorThemeImage pointer = theme.image(role, ratio);
            QVERIFY(!pointer.image.isNull());
            QVERIFY(QRectF(QPointF(0, 0), pointer.logicalSize()).contains(pointer.hotSpot));
            QVERIFY2(
                std::abs(pointer.logicalSize().height() - size) <= size * 0.5,
                qPrintable(
                    QStringLiteral("%1 for a size of %2").arg(pointer.logicalSize().height()).arg(size)));
            QVERIFY(hasInkNear(pointer, 4));
        }
    }

    void arrowComesFromTheInstalledTheme() {
        if (!installedThemeHas(QStringLiteral("left_ptr")))
            QSKIP("no cursor theme with left_ptr is installed");
        // A drawn arrow is exactly the fallback; the theme's differs from it.
        const CursorThemeImage themed = XcursorCursorTheme().image(CursorRole::arrow, 1);
        QVERIFY(themed.image != CursorTheme::drawn(CursorRole::arrow, 1).image);
    }
};

QTEST_MAIN(TestCursorTheme)
#include "tst_CursorTheme.moc"
