// Display grabs, the early freeze, window grabs, window-list rules and trimming, on fakes.
#include "platform/fake/FakeCaptureDisplays.h"
#include "platform/fake/FakeWindowServer.h"
#include "screen/DisplaySpanningOverlays.h"
#include "screen/ScreenshotDiagnostics.h"
#include "screen/ScreenshotWindowList.h"
#include "screen/SystemDisplayCapturer.h"
#include "screen/WindowImageTrimmer.h"
#include "support/MainLoopWatch.h"
#include "support/ScopedOverrides.h"

#include <QElapsedTimer>
#include <QFile>
#include <QGuiApplication>
#include <QPainter>
#include <QTest>
#include <QThreadPool>
#include <atomic>

Q_DECLARE_METATYPE(WindowListEntry)

namespace {

CaptureScreen screen(quint32 id, QRectF frame, double scale = 1) {
    return {id, frame, scale, QString()};
}

// Two displays side by side, the second one taller and at scale 2.
void twoDisplays(FakeCaptureDisplays& displays) {
    displays.addScreen(screen(1, {0, 0, 1512, 982}, 2), Qt::red);
    displays.addScreen(screen(2, {1512, -200, 1920, 1200}), Qt::blue);
}

// An image of the size with a transparent margin around an opaque box.
QImage windowWithMargin(QSize size, QRect opaque,
                        QImage::Format format = QImage::Format_ARGB32_Premultiplied) {
    QImage image(size, format);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.fillRect(opaque, Qt::darkGreen);
    return image;
}

WindowListEntry entry(qint64 number, qint64 layer, qint64 pid, QRectF bounds,
                      std::optional<double> alpha = {}) {
    return {number, layer, pid, alpha, bounds};
}

} // namespace

class TestScreenDisplay : public QObject {
    Q_OBJECT
private slots:
    void grabsEveryDisplayAndLogsEachDuration();
    void scaleComesFromPixelsPerPoint();
    void failedFirstGrabIsRetriedAndAppendedLast();
    void withoutIdentifiersNothingIsGrabbed();
    void screenUnderCursorOrMain();
    void earlyFreezeWaitsAndRepeats();
    void earlyFreezeTimeoutStillCompletes();
    void earlyFreezeFailureEndsWithNothing();
    void earlyFreezeHandlersHoldNoThread();
    void spans_data();
    void spans();
    void activeDisplayBoundsAreTopLeft();

    void trimmer_data();
    void trimmer();
    void trimmerKeepsPixelsAndFormats();
    void trimsOnlyCutImages();
    void grabMatchesPickedWindow_data();
    void grabMatchesPickedWindow();
    void windowGrabFallsBackToClientImage();

    void windowListRules();
    void panelRules_data();
    void panelRules();
    void windowUnderCursorFlipsBounds();
    void concurrentWindowGrabs();
};

void TestScreenDisplay::grabsEveryDisplayAndLogsEachDuration() {
    ScopedSystemLog log;
    FakeCaptureDisplays displays;
    twoDisplays(displays);
    displays.setGrabDelay(2, 30);
    FakeWindowServer windows;
    SystemDisplayCapturer capturer(displays, windows);
    const QList<CapturedDisplay> all = capturer.captureAllScreens().result();
    QCOMPARE(all.size(), 2);
    QCOMPARE(all[0].screen.displayID, 1u);
    QCOMPARE(all[0].image.pixelColor(0, 0), QColor(Qt::red));
    QCOMPARE(all[1].screen.displayID, 2u);
    QCOMPARE(all[1].image.size(), QSize(1920, 1200));
    const QStringList lines = log.lines().filter(QStringLiteral("display grab: "));
    QCOMPARE(lines.size(), 1);
    QVERIFY2(QRegularExpression(QStringLiteral("^\\[Tovra\\] display grab: 1=\\d+ms 2=(\\d+)ms$"))
                 .match(lines.first())
                 .hasMatch(),
             qPrintable(lines.first()));
    // The line also lands in the diagnostics file, after an ISO 8601 time.
    QFile file(ScreenshotDiagnostics::logFilePath());
    QVERIFY(file.open(QIODevice::ReadOnly));
    QVERIFY(QRegularExpression(QStringLiteral("^\\d{4}-\\d\\d-\\d\\dT[^ ]+ display grab: 1="))
                .match(QString::fromUtf8(file.readAll()))
                .hasMatch());
    // The two grabs ran at once: the fast display did not wait for the slow one.
    QVERIFY(displays.calls().contains(QStringLiteral("grab 1")));
}

void TestScreenDisplay::scaleComesFromPixelsPerPoint() {
    FakeCaptureDisplays displays;
    displays.addScreen(screen(7, {0, 0, 1512, 982}, 1));
    // A grab at twice the points: the image's width decides the scale, not the backing scale.
    QImage wide(3024, 1964, QImage::Format_ARGB32_Premultiplied);
    wide.fill(Qt::black);
    displays.setImage(7, wide);
    auto targets = DisplayGrabber::targets(displays);
    QCOMPARE(DisplayGrabber::grab(displays, targets).front()->scale, 2.0);
    // Without a width the backing scale stands in.
    targets[0].pointWidth = 0;
    targets[0].fallbackScale = 3;
    QCOMPARE(DisplayGrabber::grab(displays, targets).front()->scale, 3.0);
}

void TestScreenDisplay::failedFirstGrabIsRetriedAndAppendedLast() {
    ScopedSystemLog log;
    FakeCaptureDisplays displays;
    twoDisplays(displays);
    displays.failFirstGrab(1);
    FakeWindowServer windows;
    SystemDisplayCapturer capturer(displays, windows);
    const QList<CapturedDisplay> all = capturer.captureAllScreens().result();
    QCOMPARE(all.size(), 2);
    QCOMPARE(all[0].screen.displayID, 2u);
    QCOMPARE(all[1].screen.displayID, 1u);
    // The retried display takes the backing scale.
    QCOMPARE(all[1].scale, 2.0);
    QCOMPARE(displays.calls().filter(QStringLiteral("again")), QStringList{QStringLiteral("again 1")});
    QVERIFY(log.lines()
                .filter(QStringLiteral("display grab: "))
                .first()
                .contains(QRegularExpression("1=\\d+ms\\(failed\\) 2=")));
    // A single display: the same retry, and both ways failing gives nothing.
    QCOMPARE(capturer.capture(displays.screens()[0]).result()->screen.displayID, 1u);
    displays.failSecondGrab(1);
    QVERIFY(!capturer.capture(displays.screens()[0]).result());
    QCOMPARE(capturer.captureAllScreens().result().size(), 1);
    // The synchronous path never retries.
    QCOMPARE(capturer.captureAllScreensSynchronously().size(), 1);
}

void TestScreenDisplay::withoutIdentifiersNothingIsGrabbed() {
    ScopedSystemLog log;
    FakeCaptureDisplays displays;
    displays.addScreen({std::nullopt, {0, 0, 800, 600}, 1, QString()});
    FakeWindowServer windows;
    SystemDisplayCapturer capturer(displays, windows);
    QVERIFY(DisplayGrabber::targets(displays).isEmpty());
    QVERIFY(DisplayGrabber::grab(displays, {}).empty());
    QVERIFY(capturer.captureAllScreens().result().isEmpty());
    QVERIFY(capturer.captureAllScreensSynchronously().isEmpty());
    QVERIFY(!capturer.capture(displays.screens()[0]).result());
    QVERIFY(!capturer.beginEarlyFreeze(displays.screens()[0]));
    QVERIFY(log.lines().isEmpty());
    QVERIFY(displays.calls().isEmpty());
}

void TestScreenDisplay::screenUnderCursorOrMain() {
    FakeCaptureDisplays displays;
    twoDisplays(displays);
    FakeWindowServer windows;
    SystemDisplayCapturer capturer(displays, windows);
    displays.setPointer({2000, 900});
    QCOMPARE(capturer.captureScreenUnderCursor().result()->screen.displayID, 2u);
    // Above the shorter first display, beside the taller second: no screen holds it.
    displays.setPointer({100, 990});
    QCOMPARE(capturer.captureScreenUnderCursor().result()->screen.displayID, 1u);
}

void TestScreenDisplay::earlyFreezeWaitsAndRepeats() {
    FakeCaptureDisplays displays;
    twoDisplays(displays);
    FakeWindowServer windows;
    SystemDisplayCapturer capturer(displays, windows);
    auto freeze = capturer.beginEarlyFreeze(displays.screens()[1]);
    QVERIFY(freeze);
    const auto first = freeze->wait(2000);
    QVERIFY(first);
    QCOMPARE(first->screen.displayID, 2u);
    QElapsedTimer clock;
    clock.start();
    const auto second = freeze->wait(2000);
    QVERIFY(clock.elapsed() < 500);
    QCOMPARE(second, first);
    QCOMPARE(displays.calls(), QStringList{QStringLiteral("grab 2")});
}

void TestScreenDisplay::earlyFreezeTimeoutStillCompletes() {
    FakeCaptureDisplays displays;
    twoDisplays(displays);
    displays.setGrabDelay(1, 300);
    FakeWindowServer windows;
    SystemDisplayCapturer capturer(displays, windows);
    auto freeze = capturer.beginEarlyFreeze(displays.screens()[0]);
    QVERIFY(!freeze->wait(10));
    std::optional<CapturedDisplay> late;
    bool onMain = false;
    freeze->onCompletion([&](std::optional<CapturedDisplay> captured) {
        late = captured;
        onMain = QThread::currentThread() == qApp->thread();
    });
    freeze.reset(); // the pending handler keeps the freeze alive
    QTRY_VERIFY(late.has_value());
    QCOMPARE(late->screen.displayID, 1u);
    QVERIFY(onMain);
}

void TestScreenDisplay::earlyFreezeFailureEndsWithNothing() {
    FakeCaptureDisplays displays;
    twoDisplays(displays);
    displays.failFirstGrab(1);
    FakeWindowServer windows;
    SystemDisplayCapturer capturer(displays, windows);
    auto freeze = capturer.beginEarlyFreeze(displays.screens()[0]);
    QElapsedTimer clock;
    clock.start();
    QVERIFY(!freeze->wait(3000));
    QVERIFY(clock.elapsed() < 2500);
    bool called = false;
    std::optional<CapturedDisplay> result = CapturedDisplay{};
    freeze->onCompletion([&](std::optional<CapturedDisplay> captured) {
        called = true;
        result = captured;
    });
    QTRY_VERIFY(called);
    QVERIFY(!result);
}

void TestScreenDisplay::earlyFreezeHandlersHoldNoThread() {
    // Rendering shares the global pool: waiting for a slow grab must not take its threads.
    QThreadPool& pool = *QThreadPool::globalInstance();
    const int previousMax = pool.maxThreadCount();
    pool.setMaxThreadCount(1);
    const auto restore = qScopeGuard([&] { pool.setMaxThreadCount(previousMax); });
    FakeCaptureDisplays displays;
    twoDisplays(displays);
    displays.setGrabDelay(1, 1000);
    displays.setGrabDelay(2, 1000);
    FakeWindowServer windows;
    SystemDisplayCapturer capturer(displays, windows);
    QList<quint32> completed;
    bool allOnMain = true;
    for (const CaptureScreen& screen : displays.screens()) {
        auto freeze = capturer.beginEarlyFreeze(screen);
        for (int i = 0; i < 3; ++i)
            freeze->onCompletion([&](std::optional<CapturedDisplay> captured) {
                allOnMain = allOnMain && QThread::currentThread() == qApp->thread();
                completed.append(captured ? captured->screen.displayID.value_or(0) : 0);
            });
    }
    MainLoopWatch watch;
    // Rendering gets the pool's one thread while both grabs are still under way: a handler
    // holding that thread would let it run only once the one-second grabs had finished.
    std::atomic<bool> rendered = false;
    std::atomic<int> grabsDoneWhenRendered = -1;
    pool.start([&] {
        grabsDoneWhenRendered = displays.finishedGrabs(1) + displays.finishedGrabs(2);
        rendered = true;
    });
    QTRY_VERIFY_WITH_TIMEOUT(rendered.load(), 5000);
    QCOMPARE(grabsDoneWhenRendered.load(), 0);
    QTRY_COMPARE_WITH_TIMEOUT(completed.size(), 6, 5000);
    QVERIFY(allOnMain);
    QCOMPARE(completed.count(1u), 3);
    QCOMPARE(completed.count(2u), 3);
    // Waiting for the grabs on the main thread would hold it for a second.
    QVERIFY2(watch.longestGapMilliseconds() < 300, qPrintable(watch.describe()));
}

void TestScreenDisplay::spans_data() {
    QTest::addColumn<QRectF>("rect");
    QTest::addColumn<QList<QRectF>>("displays");
    QTest::addColumn<bool>("expected");
    const QList<QRectF> one = {{0, 0, 1920, 1080}};
    QTest::newRow("0.94 x 0.93") << QRectF(0, 0, 1800, 1000) << one << true;
    QTest::newRow("0.885 of the width") << QRectF(0, 0, 1700, 1080) << one << false;
    QTest::newRow("exactly 0.9") << QRectF(0, 0, 1728, 972) << one << true;
    QTest::newRow("no displays") << QRectF(0, 0, 5000, 5000) << QList<QRectF>() << false;
    QTest::newRow("second display") << QRectF(0, 0, 800, 600) << (one + QList<QRectF>{{1920, 0, 800, 600}})
                                    << true;
}

void TestScreenDisplay::spans() {
    QFETCH(QRectF, rect);
    QFETCH(QList<QRectF>, displays);
    QTEST(DisplaySpanningOverlays::spans(rect, displays), "expected");
}

void TestScreenDisplay::activeDisplayBoundsAreTopLeft() {
    FakeCaptureDisplays displays;
    twoDisplays(displays);
    // The second display reaches 200 points lower than the first (bottom-left origin).
    QCOMPARE(DisplaySpanningOverlays::activeDisplayBounds(displays),
             (QList<QRectF>{{0, 0, 1512, 982}, {1512, 982 - 1000, 1920, 1200}}));
}

void TestScreenDisplay::trimmer_data() {
    QTest::addColumn<QImage>("image");
    QTest::addColumn<QRect>("box"); // empty: not trimmed
    QTest::newRow("20-px margin") << windowWithMargin({400, 300}, {20, 20, 360, 260})
                                  << QRect(20, 20, 360, 260);
    QTest::newRow("opaque row 150: third strip")
        << windowWithMargin({400, 400}, {10, 150, 300, 200}) << QRect(10, 150, 300, 200);
    QTest::newRow("opaque row 200: past the band")
        << windowWithMargin({400, 400}, {10, 200, 300, 150}) << QRect();
    QTest::newRow("touches every edge") << windowWithMargin({100, 80}, {0, 0, 100, 80}) << QRect();
    QTest::newRow("fully transparent") << windowWithMargin({100, 80}, {}) << QRect();
    QTest::newRow("one opaque pixel") << windowWithMargin({100, 80}, {37, 11, 1, 1}) << QRect(37, 11, 1, 1);
    QTest::newRow("no alpha channel")
        << windowWithMargin({100, 80}, {10, 10, 20, 20}, QImage::Format_RGB32) << QRect();
    QTest::newRow("empty image") << QImage() << QRect();
    QImage faint = windowWithMargin({60, 60}, {10, 10, 40, 40});
    // Alpha 26 is transparent, 27 opaque.
    faint.setPixelColor(0, 0, QColor(0, 0, 0, 26));
    faint.setPixelColor(59, 59, QColor(0, 0, 0, 26));
    QTest::newRow("alpha 26 ignored") << faint << QRect(10, 10, 40, 40);
    QImage visible = faint;
    visible.setPixelColor(59, 59, QColor(0, 0, 0, 27));
    QTest::newRow("alpha 27 counts") << visible << QRect(10, 10, 50, 50);
}

void TestScreenDisplay::trimmer() {
    QFETCH(QImage, image);
    QFETCH(QRect, box);
    const auto trimmed = WindowImageTrimmer::trimmedToOpaqueContent(image);
    if (box.isEmpty()) {
        QVERIFY(!trimmed);
        return;
    }
    QVERIFY(trimmed);
    QCOMPARE(trimmed->box, box);
    QCOMPARE(trimmed->image.size(), box.size());
}

void TestScreenDisplay::trimmerKeepsPixelsAndFormats() {
    // Non-premultiplied and 8-bit-alpha formats are read strip by strip the same way.
    for (QImage::Format format : {QImage::Format_ARGB32, QImage::Format_RGBA8888, QImage::Format_RGBA64}) {
        QImage image = windowWithMargin({300, 200}, {30, 25, 200, 150}, format);
        image.setPixelColor(50, 40, Qt::yellow);
        const auto trimmed = WindowImageTrimmer::trimmedToOpaqueContent(image);
        QVERIFY(trimmed);
        QCOMPARE(trimmed->box, QRect(30, 25, 200, 150));
        QCOMPARE(trimmed->image.pixelColor(20, 15), QColor(Qt::yellow));
    }
}

void TestScreenDisplay::trimsOnlyCutImages() {
    const QHash<quint32, QImage> images = {{5, windowWithMargin({100, 100}, {10, 10, 50, 50})},
                                           {6, windowWithMargin({100, 100}, {0, 0, 100, 100})}};
    const auto trims = WindowImageTrimmer::trims(images);
    QCOMPARE(trims.keys(), QList<quint32>{5});
    QCOMPARE(trims.value(5).box, QRect(10, 10, 50, 50));
}

void TestScreenDisplay::grabMatchesPickedWindow_data() {
    QTest::addColumn<QSize>("pixels");
    QTest::addColumn<bool>("expected");
    QTest::newRow("exact") << QSize(1600, 1200) << true;
    QTest::newRow("2 wider") << QSize(1602, 1200) << true;
    QTest::newRow("4 shorter") << QSize(1600, 1196) << true;
    QTest::newRow("10 wider") << QSize(1610, 1200) << false;
    QTest::newRow("5 taller") << QSize(1600, 1205) << false;
}

void TestScreenDisplay::grabMatchesPickedWindow() {
    QFETCH(QSize, pixels);
    QTEST(SystemDisplayCapturer::grabMatchesPickedWindow(pixels, QSizeF(800, 600), 2), "expected");
}

void TestScreenDisplay::windowGrabFallsBackToClientImage() {
    ScopedSystemLog log;
    FakeCaptureDisplays displays;
    FakeWindowServer windows;
    SystemDisplayCapturer capturer(displays, windows);
    const QImage own = windowWithMargin({50, 40}, {5, 5, 40, 30});
    QImage client(50, 40, QImage::Format_ARGB32_Premultiplied);
    client.fill(Qt::cyan);
    windows.setWindowImage(10, own);
    windows.setClientWindowImage(10, client);
    windows.setClientWindowImage(11, client);
    QCOMPARE(capturer.captureWindow(10).result(), std::optional<QImage>(own));
    QCOMPARE(capturer.captureWindow(11).result(), std::optional<QImage>(client));
    QVERIFY(!capturer.captureWindow(12).result());
    const QStringList lines = log.lines();
    QVERIFY(lines.contains(QStringLiteral("[Tovra] windowGrab id=10 window pixmap image=50x40 ok")));
    QVERIFY(lines.contains(QStringLiteral("[Tovra] windowGrab id=11 no window pixmap → client window grab")));
    QVERIFY(lines.contains(QStringLiteral(
        "[Tovra] windowGrab id=12 no window pixmap → client grab failed → frozen-crop fallback")));
}

void TestScreenDisplay::windowListRules() {
    constexpr qint64 own = 100;
    const QList<WindowListEntry> list = {
        entry(1, WindowLevels::popUpMenu, own, {0, 0, 200, 300}),           // our own menu
        entry(2, WindowLevels::popUpMenu, 7, {0, 0, 200, 300}),             // another program's menu
        {3, WindowLevels::popUpMenu, std::nullopt, std::nullopt, QRectF()}, // no owner: not a menu
        entry(4, WindowLevels::screenSaver, 7, {0, 0, 10, 10}),             // above the menus
        entry(5, WindowLevels::normal, own, {0, 0, 500, 500}),              // our sticker
        entry(-3, WindowLevels::normal, 8, {0, 0, 500, 500}),               // invalid number
        entry(6, WindowLevels::normal, 8, {0, 0, 500, 500}),
        entry(7, WindowLevels::normal, 9, {0, 0, 500, 500}),
    };
    QVERIFY(ScreenshotWindowList::hasOpenMenu(list, own));
    QCOMPARE(ScreenshotWindowList::openMenuWindowIDs(list, own), QList<quint32>{2});
    QCOMPARE(ScreenshotWindowList::topmostWindowID(list, own), std::optional<quint32>(6));
    QVERIFY(!ScreenshotWindowList::hasOpenMenu(list.mid(2), own));
    QVERIFY(!ScreenshotWindowList::hasOpenMenu({list[0], list[2], list[4]}, own));
    QVERIFY(!ScreenshotWindowList::topmostWindowID({list[4]}, own));
}

void TestScreenDisplay::panelRules_data() {
    QTest::addColumn<WindowListEntry>("panel");
    QTest::addColumn<bool>("listed");
    const QRectF box(100, 100, 300, 200);
    QTest::newRow("floating") << entry(1, WindowLevels::floating, 7, box) << true;
    QTest::newRow("notification") << entry(1, WindowLevels::notification, 7, box) << true;
    QTest::newRow("normal level") << entry(1, WindowLevels::normal, 7, box) << false;
    QTest::newRow("dock") << entry(1, WindowLevels::dock, 7, box) << false;
    QTest::newRow("menu level") << entry(1, WindowLevels::popUpMenu, 7, box) << false;
    QTest::newRow("own process") << entry(1, WindowLevels::floating, 100, box) << false;
    QTest::newRow("alpha 0.05") << entry(1, WindowLevels::floating, 7, box, 0.05) << false;
    QTest::newRow("alpha 0.06") << entry(1, WindowLevels::floating, 7, box, 0.06) << true;
    QTest::newRow("40 x 300") << entry(1, WindowLevels::floating, 7, {0, 0, 40, 300}) << false;
    QTest::newRow("50 x 50") << entry(1, WindowLevels::floating, 7, {0, 0, 50, 50}) << true;
    QTest::newRow("95% of the display") << entry(1, WindowLevels::floating, 7, {0, 0, 1824, 1026}) << false;
    QTest::newRow("no bounds") << WindowListEntry{1, WindowLevels::floating, 7, std::nullopt, std::nullopt}
                               << false;
}

void TestScreenDisplay::panelRules() {
    QFETCH(WindowListEntry, panel);
    QFETCH(bool, listed);
    const auto ids = ScreenshotWindowList::elevatedPanelWindowIDs({panel}, 100, {{0, 0, 1920, 1080}});
    QCOMPARE(ids, listed ? QList<quint32>{1} : QList<quint32>());
}

void TestScreenDisplay::windowUnderCursorFlipsBounds() {
    // Top-left bounds on a 1000-point-high main display; the pointer has y upwards.
    const QList<WindowListEntry> list = {
        entry(1, WindowLevels::normal, 100, {0, 0, 400, 400}),     // ours
        entry(2, WindowLevels::normal, 7, {0, 0, 400, 400}, 0.01), // invisible
        entry(3, WindowLevels::floating, 7, {0, 0, 400, 400}),     // not a normal window
        entry(4, WindowLevels::normal, 7, {100, 100, 200, 100}),
        entry(5, WindowLevels::normal, 7, {0, 0, 1000, 1000}),
    };
    QCOMPARE(ScreenshotWindowList::windowUnderCursor(list, 100, {150, 850}, 1000), std::optional<quint32>(4));
    QCOMPARE(ScreenshotWindowList::windowUnderCursor(list, 100, {150, 500}, 1000), std::optional<quint32>(5));
    QVERIFY(!ScreenshotWindowList::windowUnderCursor(list, 100, {150, 850}, 0));
}

void TestScreenDisplay::concurrentWindowGrabs() {
    FakeWindowServer windows;
    QImage image(10, 10, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::red);
    windows.setWindowImage(1, image);
    windows.setClientWindowImage(2, image);
    const auto grabbed = ScreenshotWindowList::captureWindowsConcurrently(windows, {1, 2, 3});
    QCOMPARE(grabbed.size(), 2);
    QVERIFY(grabbed.contains(1) && grabbed.contains(2));
    QVERIFY(ScreenshotWindowList::captureWindowsConcurrently(windows, {}).isEmpty());
    // With an overlay up the screen shows the overlay: only window pixmaps count.
    const auto own = ScreenshotWindowList::captureWindowsConcurrently(
        windows, {1, 2, 3}, ScreenshotWindowList::WindowImageSource::ownPixmapOnly);
    QCOMPARE(own.keys(), QList<quint32>{1});
}

QTEST_MAIN(TestScreenDisplay)
#include "tst_screen_display.moc"
