// The windows the region overlay offers for picking: the list filter, the lookup by
// number, the tightening to opaque content and the program's own windows.
#include "capture/screenshot/WindowPicking.h"
#include "platform/CaptureDisplays.h"
#include "screen/CaptureChromeRegistry.h"
#include "screen/CaptureChromeWindow.h"
#include "shared/ui/CaptureProcessVisibility.h"

#include <QApplication>
#include <QTest>
#include <QWidget>
#include <cmath>
#include <limits>

Q_DECLARE_METATYPE(WindowListEntry)

namespace {

constexpr qint64 ownPID = 100;
constexpr qint64 otherPID = 200;
constexpr quint32 pickableOwn = 7;

// A primary display of 1512 × 982 points, and a taller one to its right whose top
// lies 18 points above the primary's top.
const QRectF primaryOverlay(0, 0, 1512, 982);
const QRectF secondOverlay(1512, -200, 1920, 1200);

WindowPicking::Context context() {
    WindowPicking::Context c;
    c.mainDisplayHeight = 982;
    c.ownPID = ownPID;
    c.pickableOwnWindows = {pickableOwn};
    c.activeDisplayBounds = {QRectF(0, 0, 1512, 982), QRectF(1512, -18, 1920, 1200)};
    return c;
}

// A normal window of another program, fully opaque by omission of its alpha.
WindowListEntry window(qint64 number, QRectF bounds, qint64 layer = 0) {
    WindowListEntry e;
    e.number = number;
    e.layer = layer;
    e.ownerPID = otherPID;
    e.bounds = bounds;
    return e;
}

template <typename F> WindowListEntry with(WindowListEntry e, F change) {
    change(e);
    return e;
}

class NonPickableChrome : public QWidget, public CaptureChromeWindow {};

} // namespace

class TestWindowPicking : public QObject {
    Q_OBJECT

private slots:
    void filter_data() {
        QTest::addColumn<QRectF>("overlay");
        QTest::addColumn<WindowListEntry>("entry");
        // Empty when the window is not offered.
        QTest::addColumn<QRectF>("rect");
        QTest::addColumn<QRectF>("fullRect");

        const QRectF box(100, 100, 400, 300);
        const QRectF flipped(100, 582, 400, 300);
        QTest::newRow("normal window, y flipped") << primaryOverlay << window(5, box) << flipped << flipped;
        QTest::newRow("alpha 0.05") << primaryOverlay << with(window(5, box), [](auto& e) { e.alpha = 0.05; })
                                    << QRectF() << QRectF();
        QTest::newRow("alpha 0.06") << primaryOverlay << with(window(5, box), [](auto& e) { e.alpha = 0.06; })
                                    << flipped << flipped;

        const QRectF nearlyFull(0, 0, 1400, 900);
        const QRectF nearlyFullFlipped(0, 82, 1400, 900);
        QTest::newRow("floating layer at 90 % of a display")
            << primaryOverlay << window(5, nearlyFull, 3) << QRectF() << QRectF();
        QTest::newRow("normal layer at 90 % of a display")
            << primaryOverlay << window(5, nearlyFull) << nearlyFullFlipped << nearlyFullFlipped;
        QTest::newRow("floating layer 90 % high but narrower")
            << primaryOverlay << window(5, QRectF(0, 0, 1350, 900), 3) << QRectF(0, 82, 1350, 900)
            << QRectF(0, 82, 1350, 900);
        // Our own override-redirect overlays list as menus covering a display.
        QTest::newRow("menu layer over the second display")
            << primaryOverlay << window(5, QRectF(1512, -18, 1920, 1200), WindowLevels::popUpMenu) << QRectF()
            << QRectF();
        QTest::newRow("desktop layer")
            << primaryOverlay << window(5, box, WindowLevels::desktop) << QRectF() << QRectF();
        QTest::newRow("screen-saver layer")
            << primaryOverlay << window(5, box, WindowLevels::screenSaver) << QRectF() << QRectF();
        QTest::newRow("just below the screen-saver layer")
            << primaryOverlay << window(5, box, WindowLevels::screenSaver - 1) << flipped << flipped;

        // Bottom edges 1021 and 1020 in the list's top-left space leave 11 and 12 points.
        QTest::newRow("11 points after clipping")
            << primaryOverlay << window(5, QRectF(100, 971, 200, 50)) << QRectF() << QRectF();
        QTest::newRow("12 points after clipping") << primaryOverlay << window(5, QRectF(100, 970, 200, 50))
                                                  << QRectF(100, 0, 200, 12) << QRectF(100, -38, 200, 50);
        QTest::newRow("11 points wide at the right edge")
            << primaryOverlay << window(5, QRectF(1501, 100, 300, 300)) << QRectF() << QRectF();
        QTest::newRow("partly off the left edge") << primaryOverlay << window(5, QRectF(-100, 100, 400, 300))
                                                  << QRectF(0, 582, 300, 300) << QRectF(-100, 582, 400, 300);
        QTest::newRow("on another display")
            << primaryOverlay << window(5, QRectF(1600, 0, 500, 400)) << QRectF() << QRectF();
        QTest::newRow("relative to the second display's overlay")
            << secondOverlay << window(5, QRectF(1600, 0, 500, 400)) << QRectF(88, 782, 500, 400)
            << QRectF(88, 782, 500, 400);

        const auto own = [](qint64 number) {
            return [number](auto& e) {
                e.ownerPID = ownPID;
                e.number = number;
            };
        };
        QTest::newRow("own pickable window")
            << primaryOverlay << with(window(5, box), own(pickableOwn)) << flipped << flipped;
        QTest::newRow("own other window")
            << primaryOverlay << with(window(5, box), own(8)) << QRectF() << QRectF();
        QTest::newRow("other program's window 0") << primaryOverlay << window(0, box) << flipped << flipped;
        QTest::newRow("largest 32-bit number")
            << primaryOverlay << window(0xffffffffLL, box) << flipped << flipped;

        QTest::newRow("no layer") << primaryOverlay << with(window(5, box), [](auto& e) { e.layer.reset(); })
                                  << QRectF() << QRectF();
        // Many override-redirect windows name no process, nor does anything else tell it.
        QTest::newRow("no owner") << primaryOverlay
                                  << with(window(5, box), [](auto& e) { e.ownerPID.reset(); }) << flipped
                                  << flipped;
        QTest::newRow("no number") << primaryOverlay
                                   << with(window(5, box), [](auto& e) { e.number.reset(); }) << QRectF()
                                   << QRectF();
        QTest::newRow("negative number") << primaryOverlay << window(-1, box) << QRectF() << QRectF();
        QTest::newRow("number past 32 bits")
            << primaryOverlay << window(0x100000000LL, box) << QRectF() << QRectF();
        QTest::newRow("no bounds") << primaryOverlay
                                   << with(window(5, box), [](auto& e) { e.bounds.reset(); }) << QRectF()
                                   << QRectF();
        QTest::newRow("bounds not finite")
            << primaryOverlay << window(5, QRectF(std::nan(""), 100, 400, 300)) << QRectF() << QRectF();
        QTest::newRow("negative size")
            << primaryOverlay << window(5, QRectF(500, 400, -400, -300)) << QRectF() << QRectF();
    }

    void filter() {
        QFETCH(QRectF, overlay);
        QFETCH(WindowListEntry, entry);
        QFETCH(QRectF, rect);
        QFETCH(QRectF, fullRect);
        const QList<PickableWindow> windows = WindowPicking::onScreenWindowRects(overlay, {entry}, context());
        if (rect.isNull()) {
            QVERIFY(windows.isEmpty());
            return;
        }
        QCOMPARE(windows.size(), 1);
        const PickableWindow expected{quint32(*entry.number),
                                      qint32(entry.ownerPID.value_or(PickableWindow::unknownOwner)), rect,
                                      fullRect};
        QCOMPARE(windows.first(), expected);
    }

    void skippedEntriesLeaveTheRestInOrderAndPickGivesStacking() {
        const QList<WindowListEntry> list = {
            window(11, QRectF(10, 10, 100, 100)),
            with(window(12, QRectF(20, 20, 100, 100)), [](auto& e) { e.bounds.reset(); }),
            window(13, QRectF(30, 30, 100, 100)),
            window(11, QRectF(40, 40, 100, 100)),
        };
        const QList<PickableWindow> windows =
            WindowPicking::onScreenWindowRects(primaryOverlay, list, context());
        QCOMPARE(windows.size(), 3);
        QCOMPARE(windows[0].id, 11u);
        QCOMPARE(windows[1].id, 13u);
        QCOMPARE(windows[1].rect, QRectF(30, 852, 100, 100));

        const WindowPick second{13, windows[1].rect, windows[1].fullRect, 1};
        QCOMPARE(WindowPicking::pick(windows, 13u), second);
        // A number listed twice is the front-most one.
        QCOMPARE(WindowPicking::pick(windows, 11u)->z, 0);
        QCOMPARE(WindowPicking::pick(windows, 11u)->rect, QRectF(10, 872, 100, 100));
        QVERIFY(!WindowPicking::pick(windows, 12u));
        QVERIFY(!WindowPicking::pick(windows, std::nullopt));
    }

    void noMainDisplayHeightOffersNothing() {
        WindowPicking::Context c = context();
        c.mainDisplayHeight = 0;
        QVERIFY(WindowPicking::onScreenWindowRects(primaryOverlay, {window(5, QRectF(0, 0, 100, 100))}, c)
                    .isEmpty());
        QVERIFY(WindowPicking::onScreenWindowRects(primaryOverlay, {}, context()).isEmpty());
    }

    void mainDisplayHeight_data() {
        QTest::addColumn<QList<CaptureScreen>>("screens");
        QTest::addColumn<double>("main");
        QTest::addColumn<double>("primary");
        const auto s = [](QRectF frame) { return CaptureScreen{1, frame, 1, QString()}; };
        QTest::newRow("primary first")
            << QList{s({0, 0, 1512, 982}), s({1512, -200, 1920, 1200})} << 982.0 << 982.0;
        QTest::newRow("first has no height, one at the origin")
            << QList{s({-300, 0, 300, 0}), s({1512, -200, 1920, 1200}), s({0, 0, 1440, 900})} << 900.0
            << 900.0;
        QTest::newRow("none at the origin")
            << QList{s({10, 10, 1440, 900}), s({1450, 0, 800, 600})} << 900.0 << 900.0;
        QTest::newRow("first at the origin is not first")
            << QList{s({-1920, 0, 1920, 1080}), s({0, 0, 1440, 900})} << 1080.0 << 900.0;
        QTest::newRow("no displays") << QList<CaptureScreen>() << 0.0 << 0.0;
    }

    void mainDisplayHeight() {
        QFETCH(QList<CaptureScreen>, screens);
        QFETCH(double, main);
        QFETCH(double, primary);
        QCOMPARE(WindowPicking::primaryDisplayHeight(screens), main);
        QCOMPARE(WindowPicking::primaryScreenHeight(screens), primary);
    }

    void ownWindowsOfferedOnlyWhenPickable() {
        QWidget plain;
        QWidget hidden;
        QWidget unshared;
        QWidget registered;
        NonPickableChrome chrome;
        CaptureProcessVisibility::apply(&unshared, WindowSharingType::none);
        CaptureChromeRegistry registry;
        registry.add(&registered, WindowSharingType::readOnly);
        for (QWidget* w : {&plain, &hidden, &unshared, &registered, static_cast<QWidget*>(&chrome)}) {
            w->resize(100, 100);
            w->show();
        }
        hidden.hide();
        const QList<QWidget*> all = {&plain, &hidden, &unshared, &registered, &chrome};
        for (QWidget* w : all)
            QVERIFY(w->internalWinId() != 0);

        const QSet<quint32> expected = {quint32(plain.internalWinId())};
        QCOMPARE(WindowPicking::pickableOwnWindows(all, registry), expected);
        // The application's own list finds the same among its top-level widgets.
        QCOMPARE(WindowPicking::pickableOwnWindows(registry), expected);
    }

    void tighten_data() {
        QTest::addColumn<QRectF>("rect");
        QTest::addColumn<QSize>("imageSize");
        QTest::addColumn<QRect>("trimBox");
        QTest::addColumn<QRectF>("expected");

        // Scale 2: an 800 × 600 image is a 400 × 300 point window; the box leaves 10
        // points left, 5 top, 10 right and 15 bottom.
        const QRect box(20, 10, 760, 560);
        QTest::newRow("matching size")
            << QRectF(100, 200, 400, 300) << QSize(800, 600) << box << QRectF(110, 215, 380, 280);
        QTest::newRow("2 points off")
            << QRectF(100, 200, 402, 298) << QSize(800, 600) << box << QRectF(110, 215, 380, 280);
        QTest::newRow("3 points wider")
            << QRectF(100, 200, 403, 300) << QSize(800, 600) << box << QRectF(100, 200, 403, 300);
        QTest::newRow("3 points lower")
            << QRectF(100, 200, 400, 297) << QSize(800, 600) << box << QRectF(100, 200, 400, 297);
        QTest::newRow("clipped by the display edge")
            << QRectF(0, 582, 300, 300) << QSize(800, 600) << box << QRectF(0, 582, 300, 300);
        QTest::newRow("no trim") << QRectF(100, 200, 400, 300) << QSize(800, 600) << QRect()
                                 << QRectF(100, 200, 400, 300);
        QTest::newRow("no image") << QRectF(100, 200, 400, 300) << QSize() << box
                                  << QRectF(100, 200, 400, 300);
    }

    void tighten() {
        QFETCH(QRectF, rect);
        QFETCH(QSize, imageSize);
        QFETCH(QRect, trimBox);
        QFETCH(QRectF, expected);
        const QRectF full(-100, rect.y(), 400, 300);
        QList<PickableWindow> windows = {{5, 1, rect, full},
                                         {6, 1, QRectF(0, 0, 50, 50), QRectF(0, 0, 50, 50)}};
        QHash<quint32, QSize> sizes;
        if (imageSize.isValid())
            sizes.insert(5, imageSize);
        // Another window's trim is always there, so the list of trims is never empty.
        QHash<quint32, TrimmedWindowImage> trims = {{6, {QImage(), QRect(0, 0, 10, 10)}}};
        if (!trimBox.isNull())
            trims.insert(5, {QImage(), trimBox});

        const QList<quint32> changed = WindowPicking::tightenPickableWindows(windows, sizes, trims, 2);
        QCOMPARE(windows[0].rect, expected);
        QCOMPARE(windows[0].fullRect, full);
        QCOMPARE(changed, expected == rect ? QList<quint32>() : QList<quint32>{5});
        QCOMPARE(windows[1].rect, QRectF(0, 0, 50, 50));
    }
};

QTEST_MAIN(TestWindowPicking)
#include "tst_screenshot_window_picking.moc"
