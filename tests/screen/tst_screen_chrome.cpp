// Capture chrome registry and sharing types, and the capture warmer, on fakes.
#include "platform/fake/FakeCaptureDisplays.h"
#include "platform/fake/FakePrivacyAccess.h"
#include "platform/fake/FakeSleepWatcher.h"
#include "platform/fake/FakeWindowServer.h"
#include "platform/fake/ManualScheduler.h"
#include "screen/CaptureChromePanel.h"
#include "screen/CaptureChromeRegistry.h"
#include "screen/CaptureWarmer.h"
#include "shared/UiTestSupport.h"
#include "shared/ui/ScreenshotToast.h"
#include "support/ScopedOverrides.h"

#include <QApplication>
#include <QSignalSpy>
#include <QTest>
#include <thread>

class TestScreenChrome : public QObject {
    Q_OBJECT
private slots:
    void visibilitySettingDefaultsToHidden();
    void panelKeepsItsSharingType();
    void hiddenAroundOurGrabAndRestored();
    void nothingToHideMeansNoWait();
    void overlappingHoldsAndAWindowTakenAway();
    void asynchronousGrabAfterTheRepaint();
    void theToastOnScreenStaysOut_data();
    void theToastOnScreenStaysOut();

    void warmerStartsOnce();
    void warmerWithoutAccessWaitsForIt();
    void warmerWithoutWindowServerStaysIdle();
    void slowWarmUpLine_data();
    void slowWarmUpLine();
    void slowWarmUpIsLogged();
};

void TestScreenChrome::visibilitySettingDefaultsToHidden() {
    ScopedPreferencesStore defaults;
    QVERIFY(!CaptureProcessVisibility::isEnabled());
    QCOMPARE(CaptureProcessVisibility::settledChromeSharingType(), WindowSharingType::none);
    CaptureProcessVisibility::setEnabled(true);
    QVERIFY(defaults->boolForKey(QStringLiteral("captureProcessVisibleToOtherApps")));
    QCOMPARE(CaptureProcessVisibility::settledChromeSharingType(), WindowSharingType::readOnly);
}

void TestScreenChrome::panelKeepsItsSharingType() {
    ScopedPreferencesStore defaults;
    CaptureChromeRegistry chrome;
    CaptureChromePanel before(chrome);
    CaptureProcessVisibility::setEnabled(true);
    CaptureChromePanel after(chrome);
    QCOMPARE(before.sharingType(), WindowSharingType::none);
    QCOMPARE(after.sharingType(), WindowSharingType::readOnly);
    QVERIFY(chrome.contains(&before));
    QVERIFY(dynamic_cast<CaptureChromeWindow*>(static_cast<QWidget*>(&after)));
    QVERIFY(before.windowFlags().testFlag(Qt::WindowDoesNotAcceptFocus));
    QVERIFY(before.windowFlags().testFlag(Qt::FramelessWindowHint));
}

void TestScreenChrome::hiddenAroundOurGrabAndRestored() {
    ScopedPreferencesStore defaults;
    CaptureChromeRegistry chrome;
    auto hidden = std::make_unique<CaptureChromePanel>(chrome);
    CaptureProcessVisibility::setEnabled(true);
    CaptureChromePanel shown(chrome); // read-only sharing: may show in captures
    CaptureProcessVisibility::setEnabled(false);
    CaptureChromePanel offScreen(chrome); // never shown: stays hidden afterwards
    hidden->show();
    shown.show();
    QVERIFY(QTest::qWaitForWindowExposed(hidden.get()));
    FakeWindowServer windows;
    bool visibleDuringWait = true;
    windows.onRepaintWait = [&] { visibleDuringWait = hidden->isVisible(); };
    bool visibleDuringGrab = true, otherDuringGrab = false;
    chrome.withChromeHidden(windows, [&] {
        visibleDuringGrab = hidden->isVisible();
        otherDuringGrab = shown.isVisible();
    });
    QVERIFY(!visibleDuringWait);
    QVERIFY(!visibleDuringGrab);
    QVERIFY(otherDuringGrab);
    QCOMPARE(windows.repaintWaits(), QList<double>{CaptureChromeRegistry::repaintTimeoutSeconds});
    QVERIFY(hidden->isVisible());
    QVERIFY(!offScreen.isVisible());
    // A destroyed panel leaves the registry.
    QWidget* gone = hidden.get();
    hidden.reset();
    QVERIFY(!chrome.contains(gone));
}

void TestScreenChrome::nothingToHideMeansNoWait() {
    FakeWindowServer windows;
    CaptureChromeRegistry chrome;
    bool grabbed = false;
    chrome.withChromeHidden(windows, [&] { grabbed = true; });
    QVERIFY(grabbed);
    QVERIFY(windows.repaintWaits().isEmpty());
}

// What overlapping grabs hid comes back with the last hold; a window its owner took out of
// the registry meanwhile stays away; a hold ended on another thread ends on the main one.
void TestScreenChrome::overlappingHoldsAndAWindowTakenAway() {
    CaptureChromeRegistry chrome;
    QWidget card, closing;
    chrome.add(&card, WindowSharingType::none);
    chrome.add(&closing, WindowSharingType::none);
    card.show();
    auto first = chrome.hide();
    QVERIFY(first->hidAny());
    closing.show();
    auto second = chrome.hide();
    QVERIFY(second->hidAny());
    QVERIFY(!card.isVisible() && !closing.isVisible());
    first->release();
    QVERIFY(!card.isVisible());
    chrome.remove(&closing);
    std::thread([&second] { second.reset(); }).join();
    QVERIFY(!card.isVisible());
    QTRY_VERIFY(card.isVisible());
    QVERIFY(!closing.isVisible());
}

// The grab runs on a later turn of the main loop, after the repaint, the chrome hidden
// until the hold handed to it ends.
void TestScreenChrome::asynchronousGrabAfterTheRepaint() {
    CaptureChromeRegistry chrome;
    QWidget card;
    chrome.add(&card, WindowSharingType::none);
    card.show();
    FakeWindowServer windows;
    std::shared_ptr<CaptureChromeHold> held;
    chrome.whenChromeHidden(windows,
                            [&](std::shared_ptr<CaptureChromeHold> hold) { held = std::move(hold); });
    QVERIFY(!held);
    QCOMPARE(windows.repaintWaits(), QList<double>{CaptureChromeRegistry::repaintTimeoutSeconds});
    QTRY_VERIFY(held);
    QVERIFY(!card.isVisible());
    held.reset();
    QVERIFY(card.isVisible());
}

// A toast of any feature is hidden around our grab and comes back after it, unless the
// user lets our windows show in captures.
void TestScreenChrome::theToastOnScreenStaysOut_data() {
    QTest::addColumn<bool>("visibleToCaptures");
    QTest::newRow("default: kept out") << false;
    QTest::newRow("visible to captures: left in") << true;
}

void TestScreenChrome::theToastOnScreenStaysOut() {
    QFETCH(bool, visibleToCaptures);
    ScopedPreferencesStore defaults;
    ScopedScreens screens;
    ScopedManualScheduler scheduler;
    CaptureProcessVisibility::setEnabled(visibleToCaptures);
    CaptureChromeRegistry chrome;
    QPointer<QWidget> toast = ScreenshotToast::show(QStringLiteral("Copied"), 1.6);
    QVERIFY(toast && toast->isVisible());
    FakeWindowServer windows;
    bool visibleDuringGrab = false;
    chrome.withChromeHidden(windows, [&] { visibleDuringGrab = toast->isVisible(); });
    QCOMPARE(visibleDuringGrab, visibleToCaptures);
    QVERIFY(toast->isVisible());
    scheduler->advance(2);
    QTRY_VERIFY(!toast);
}

void TestScreenChrome::warmerStartsOnce() {
    FakeWindowServer windows;
    FakePrivacyAccess access;
    access.screen = true;
    FakeSleepWatcher sleep;
    ManualScheduler scheduler;
    // Every display the system names is prepared for its first grab, and only prepared.
    FakeCaptureDisplays displays;
    displays.addScreen({1, QRectF(0, 0, 80, 60), 1, {}});
    displays.addScreen({std::nullopt, QRectF(80, 0, 80, 60), 1, {}});
    displays.addScreen({2, QRectF(160, 0, 80, 60), 2, {}});
    CaptureWarmer warmer(windows, access, sleep, scheduler, &displays);
    QSignalSpy warmed(&warmer, &CaptureWarmer::warmedUp);
    warmer.start();
    warmer.start();
    QVERIFY(warmer.isRunning());
    QTRY_COMPARE(warmed.size(), 1);
    QCOMPARE(warmed.at(0).at(0).toString(), QStringLiteral("launch"));
    // One timer: one periodic warm-up per 240 seconds.
    scheduler.advance(239);
    QTest::qWait(50);
    QCOMPARE(warmed.size(), 1);
    scheduler.advance(1);
    QTRY_COMPARE(warmed.size(), 2);
    QCOMPARE(warmed.at(1).at(0).toString(), QStringLiteral("periodic"));
    // One wake observer.
    sleep.wake();
    QTRY_COMPARE(warmed.size(), 3);
    QTest::qWait(50);
    QCOMPARE(warmed.size(), 3);
    QCOMPARE(warmed.at(2).at(0).toString(), QStringLiteral("wake"));
    QCOMPARE(windows.listReads(), 3);
    QCOMPARE(displays.calls().count(QStringLiteral("prepare 1")), 3);
    QCOMPARE(displays.calls().count(QStringLiteral("prepare 2")), 3);
    QCOMPARE(displays.calls().size(), 6);
}

void TestScreenChrome::warmerWithoutAccessWaitsForIt() {
    FakeWindowServer windows;
    FakePrivacyAccess access;
    FakeSleepWatcher sleep;
    ManualScheduler scheduler;
    FakeCaptureDisplays displays;
    displays.addScreen({1, QRectF(0, 0, 80, 60), 1, {}});
    CaptureWarmer warmer(windows, access, sleep, scheduler, &displays);
    QSignalSpy warmed(&warmer, &CaptureWarmer::warmedUp);
    warmer.start();
    QVERIFY(warmer.isRunning());
    sleep.wake();
    scheduler.advance(240);
    QTest::qWait(50);
    QCOMPARE(windows.listReads(), 0);
    QVERIFY(displays.calls().isEmpty());
    access.screen = true;
    sleep.wake();
    QTRY_COMPARE(warmed.size(), 1);
    QCOMPARE(warmed.at(0).at(0).toString(), QStringLiteral("wake"));
}

void TestScreenChrome::warmerWithoutWindowServerStaysIdle() {
    FakeWindowServer windows;
    windows.reason = QStringLiteral("no X display");
    FakePrivacyAccess access;
    access.screen = true;
    FakeSleepWatcher sleep;
    ManualScheduler scheduler;
    CaptureWarmer warmer(windows, access, sleep, scheduler);
    warmer.start();
    QVERIFY(!warmer.isRunning());
    sleep.wake();
    scheduler.advance(500);
    QTest::qWait(50);
    QCOMPARE(windows.listReads(), 0);
}

void TestScreenChrome::slowWarmUpLine_data() {
    QTest::addColumn<QString>("reason");
    QTest::addColumn<double>("ms");
    QTest::addColumn<QString>("line");
    QTest::newRow("quick") << "periodic" << 150.0 << QString();
    QTest::newRow("at the threshold") << "launch" << 200.0 << QString();
    QTest::newRow("slow wake") << "wake" << 450.4 << "capture warm-up (wake) took 450ms";
    QTest::newRow("rounded up") << "launch" << 200.6 << "capture warm-up (launch) took 201ms";
}

void TestScreenChrome::slowWarmUpLine() {
    QFETCH(QString, reason);
    QFETCH(double, ms);
    QFETCH(QString, line);
    QCOMPARE(CaptureWarmer::slowWarmUpLine(reason, ms).value_or(QString()), line);
}

void TestScreenChrome::slowWarmUpIsLogged() {
    ScopedSystemLog log;
    FakeWindowServer windows;
    windows.setListDelay(260);
    FakePrivacyAccess access;
    access.screen = true;
    FakeSleepWatcher sleep;
    ManualScheduler scheduler;
    CaptureWarmer warmer(windows, access, sleep, scheduler);
    QSignalSpy warmed(&warmer, &CaptureWarmer::warmedUp);
    warmer.start();
    QTRY_COMPARE(warmed.size(), 1);
    const QStringList lines = log.lines();
    QCOMPARE(lines.size(), 1);
    QVERIFY2(QRegularExpression(QStringLiteral("^\\[Tovra\\] capture warm-up \\(launch\\) took \\d+ms$"))
                 .match(lines.first())
                 .hasMatch(),
             qPrintable(lines.first()));
}

QTEST_MAIN(TestScreenChrome)
#include "tst_screen_chrome.moc"
