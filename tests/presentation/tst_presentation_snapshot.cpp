// Snapshots while presenting: which of our windows leave the picture, which display is taken,
// the ink alone, the keys and the menu that ask for them, and the notices.
#include "PresentationTestSupport.h"
#include "platform/fake/FakeCaptureDisplays.h"
#include "platform/fake/FakeWindowServer.h"
#include "presentation/PresentationMagnifier.h"
#include "presentation/PresentationSnapshot.h"
#include "screen/CaptureChromeRegistry.h"
#include "shared/localization/Localization.h"
#include "shared/ui/CaptureProcessVisibility.h"
#include "shared/ui/ScreenshotToast.h"
#include "support/DeferredDeletes.h"

#include <QAction>
#include <QApplication>
#include <QMenu>
#include <QScopeGuard>
#include <unistd.h>

using PresentationSnapshot::WindowRecord;
Q_DECLARE_METATYPE(QList<WindowRecord>)
Q_DECLARE_METATYPE(PresentationScope)

namespace {

// The ANSI "s" key.
constexpr quint32 sKey = 1;
const QColor primaryColour(40, 90, 200);
const QColor secondColour(200, 120, 30);

struct SnapshotFixture : ControllerFixture {
    FakeCaptureDisplays displays;
    FakeWindowServer server;
    QList<QByteArray> pngs;
    // Another program's window and one of ours that is neither surface nor lens.
    QWidget helper;

    SnapshotFixture() {
        displays.addScreen({primaryID, primary.frame, 1, "primary"}, primaryColour);
        displays.addScreen({secondID, second.frame, 1, "second"}, secondColour);
        controller.setScreenPixels({displays, server});
        controller.onSnapshot = [this](const QByteArray& png) { pngs.append(png); };
        helper.setGeometry(10, 10, 50, 50);
    }

    static qint32 ourPID() { return qint32(getpid()); }
    static quint32 idOf(QWidget* window) { return quint32(window->winId()); }

    // The desktop's list, front to back: the given windows of ours, then another program's.
    void listWindows(const QList<QWidget*>& ours) {
        QList<WindowListEntry> list;
        for (QWidget* window : ours)
            list.append({qint64(idOf(window)), WindowLevels::popUpMenu, ourPID(), 1.0, QRectF()});
        list.append({qint64(0x500001), WindowLevels::normal, qint64(4242), 1.0, QRectF()});
        list.append({qint64(0x500002), WindowLevels::normal, std::nullopt, 1.0, QRectF()});
        server.setWindowList(list);
    }

    QImage waitForPng() {
        if (!QTest::qWaitFor([&] { return !pngs.isEmpty(); }, 5000))
            return {};
        return QImage::fromData(pngs.last(), "PNG");
    }
};

} // namespace

class TestPresentationSnapshot : public QObject {
    Q_OBJECT
private slots:
    void windowsToExclude_data() {
        QTest::addColumn<QList<WindowRecord>>("windows");
        QTest::addColumn<QSet<quint32>>("keep");
        QTest::addColumn<QList<quint32>>("excluded");
        const QList<WindowRecord> mixed{{1, 10}, {2, 77}, {3, 10}, {4, -1}, {5, 10}};
        QTest::newRow("ours in order, others never") << mixed << QSet<quint32>{} << QList<quint32>{1, 3, 5};
        QTest::newRow("kept ones stay") << mixed << QSet<quint32>{3} << QList<quint32>{1, 5};
        QTest::newRow("keep of another program's window changes nothing")
            << mixed << QSet<quint32>{2, 4} << QList<quint32>{1, 3, 5};
        QTest::newRow("empty list") << QList<WindowRecord>{} << QSet<quint32>{1} << QList<quint32>{};
    }
    void windowsToExclude() {
        QFETCH(QList<WindowRecord>, windows);
        QFETCH(QSet<quint32>, keep);
        QFETCH(QList<quint32>, excluded);
        QCOMPARE(PresentationSnapshot::windowsToExclude(windows, 10, keep), excluded);
    }

    // The display under the pointer; on an unpresented display, the first surface's display.
    void displayUnderThePointer_data() {
        QTest::addColumn<PresentationScope>("scope");
        QTest::addColumn<QPointF>("pointer");
        QTest::addColumn<QString>("grab");
        QTest::addColumn<QSize>("size");
        QTest::addColumn<QColor>("colour");
        QTest::newRow("all screens, pointer on the second")
            << PresentationScope::allScreens << QPointF(900, 100) << "grab 3" << QSize(640, 480)
            << secondColour;
        QTest::newRow("all screens, pointer on the primary")
            << PresentationScope::allScreens << QPointF(100, 100) << "grab 7" << QSize(800, 600)
            << primaryColour;
        QTest::newRow("current screen, pointer moved to the unpresented one")
            << PresentationScope::currentScreen << QPointF(900, 100) << "grab 7" << QSize(800, 600)
            << primaryColour;
    }
    void displayUnderThePointer() {
        QFETCH(PresentationScope, scope);
        QFETCH(QPointF, pointer);
        QFETCH(QString, grab);
        QFETCH(QSize, size);
        QFETCH(QColor, colour);
        SnapshotFixture f;
        Prefs::setScope(scope, f.defaults);
        f.controller.start(true);
        f.screens.setPointer(pointer);
        f.controller.saveSnapshot(true);
        const QImage png = f.waitForPng();
        QCOMPARE(f.displays.calls(), QStringList{grab});
        QCOMPARE(png.size(), size);
        QCOMPARE(png.pixelColor(5, 5), colour);
        QCOMPARE(ScreenshotToast::text(), L("present.toast.snapshotSaved"));
        f.controller.stop();
    }

    // Every window of ours but the surfaces and the lens leaves the screen for the grab, also
    // where other programs may see our chrome, and comes back after it; a frame that had faded
    // out stays away; other programs' windows are left alone.
    void ourWindowsLeaveThePictureAndComeBack_data() {
        QTest::addColumn<bool>("visibleToOthers");
        QTest::newRow("chrome hidden from others") << false;
        QTest::newRow("chrome visible to others") << true;
    }
    void ourWindowsLeaveThePictureAndComeBack() {
        QFETCH(bool, visibleToOthers);
        SnapshotFixture f;
        CaptureProcessVisibility::setEnabled(visibleToOthers);
        const auto restore = qScopeGuard([] { CaptureProcessVisibility::setEnabled(false); });
        Prefs::setScope(PresentationScope::allScreens, f.defaults);
        f.controller.start(true);
        QWidget* frame = f.controller.frameIndicator(primaryID)->panel();
        QWidget* fadedFrame = f.controller.frameIndicator(secondID)->panel();
        fadedFrame->hide();
        f.helper.show();
        QWidget* primarySurface = f.controller.surface(primaryID)->panel();
        QWidget* secondSurface = f.controller.surface(secondID)->panel();
        f.controller.toggleMagnifier();
        QWidget* lens = f.controller.magnifier()->panel();
        QVERIFY(frame->isVisible() && primarySurface->isVisible() && lens->isVisible());
        f.listWindows({lens, frame, &f.helper, primarySurface, secondSurface, fadedFrame});

        QList<bool> duringGrab;
        f.server.onRepaintWait = [&] {
            duringGrab = {lens->isVisible(),           frame->isVisible(),         f.helper.isVisible(),
                          primarySurface->isVisible(), secondSurface->isVisible(), fadedFrame->isVisible()};
        };
        f.controller.saveSnapshot(true);
        QVERIFY(!f.waitForPng().isNull());
        QCOMPARE(f.server.repaintWaits().size(), 1);
        QCOMPARE(duringGrab, (QList<bool>{true, false, false, true, true, false}));
        QVERIFY(lens->isVisible());
        QVERIFY(frame->isVisible());
        QVERIFY(f.helper.isVisible());
        QVERIFY(!fadedFrame->isVisible());
        f.controller.stop();
    }

    // Nothing of ours to hide: no wait before the grab.
    void noWaitWithNothingToHide() {
        SnapshotFixture f;
        f.controller.start(false);
        f.listWindows({f.controller.surface(primaryID)->panel()});
        f.controller.saveSnapshot(true);
        QVERIFY(!f.waitForPng().isNull());
        QVERIFY(f.server.repaintWaits().isEmpty());
        f.controller.stop();
    }

    // A grab that fails both ways, or no screen pixels at all: no PNG, the failure notice.
    void failureNotice_data() {
        QTest::addColumn<bool>("withPixels");
        QTest::newRow("both grabs fail") << true;
        QTest::newRow("no screen pixels") << false;
    }
    void failureNotice() {
        QFETCH(bool, withPixels);
        InMemoryPreferencesStore defaults;
        FakeScreens screens{{primary}};
        FakePanelWindows windows;
        FakeWindowFocusGrab focus;
        ManualScheduler clock;
        NotificationCenter notifications;
        FakeGlobalKeyboardEvents keys;
        FakeGlobalPointerEvents pointers;
        FakeClipboard clipboard;
        FakeSecureInputFocus secureInput;
        FakeCaptureDisplays displays;
        FakeWindowServer server;
        displays.addScreen({primaryID, primary.frame, 1, "primary"});
        displays.failFirstGrab(primaryID);
        displays.failSecondGrab(primaryID);
        CaptureChromeRegistry chrome;
        const DeferredDeletesOnExit panelsGoFirst;
        PresentationController controller({defaults, screens, windows, focus, clock, notifications, keys,
                                           pointers, clipboard, secureInput, chrome});
        if (withPixels)
            controller.setScreenPixels({displays, server});
        int delivered = 0;
        controller.onSnapshot = [&](const QByteArray&) { ++delivered; };
        ScreenshotToast::show(QStringLiteral("before"), 60);
        controller.start(true);
        controller.saveSnapshot(true);
        QTRY_COMPARE(ScreenshotToast::text(), L("present.toast.snapshotFailed"));
        QCOMPARE(delivered, 0);
        QCOMPARE(displays.calls().size(), withPixels ? 2 : 0);
        controller.stop();
    }

    // Not presenting: nothing happens, no notice.
    void inactiveDoesNothing() {
        SnapshotFixture f;
        ScreenshotToast::show(QStringLiteral("before"), 60);
        f.controller.saveSnapshot(true);
        f.controller.saveSnapshot(false);
        QTest::qWait(100);
        QVERIFY(f.pngs.isEmpty());
        QVERIFY(f.displays.calls().isEmpty());
        QCOMPARE(ScreenshotToast::text(), QStringLiteral("before"));
    }

    // Ink only: a transparent PNG of the canvas at the display's density, the ink opaque;
    // an empty canvas gives a fully transparent one.
    void inkOnly_data() {
        QTest::addColumn<bool>("withInk");
        QTest::newRow("with ink") << true;
        QTest::newRow("empty canvas") << false;
    }
    void inkOnly() {
        QFETCH(bool, withInk);
        SnapshotFixture f;
        f.controller.start(true);
        if (withInk)
            f.addInk(primaryID);
        f.controller.saveSnapshot(false);
        const QImage png = f.waitForPng();
        QVERIFY(f.displays.calls().isEmpty());
        QCOMPARE(png.size(), QSize(800, 600));
        QVERIFY(png.hasAlphaChannel());
        QCOMPARE(qAlpha(png.pixel(400, 500)), 0);
        int opaque = 0;
        for (int y = 0; y < 60; ++y)
            for (int x = 0; x < 80; ++x)
                opaque += qAlpha(png.pixel(x, y)) > 200;
        QCOMPARE(opaque > 20, withInk);
        QCOMPARE(ScreenshotToast::text(), L("present.toast.snapshotSaved"));
        f.controller.stop();
    }

    // Ctrl+S takes the screen, Ctrl+Shift+S the ink alone, while drawing; the menu's first
    // item is the same as Ctrl+S, its second as Ctrl+Shift+S. In pass-through the keys pass.
    void keysAndMenuAskForTheSameSnapshots_data() {
        QTest::addColumn<bool>("shift");
        QTest::addColumn<int>("menuItem");
        QTest::addColumn<bool>("withBackground");
        QTest::newRow("Ctrl+S, with the screen") << false << -1 << true;
        QTest::newRow("Ctrl+Shift+S, ink only") << true << -1 << false;
        QTest::newRow("first menu item, with the screen") << false << 0 << true;
        QTest::newRow("second menu item, ink only") << false << 1 << false;
    }
    void keysAndMenuAskForTheSameSnapshots() {
        QFETCH(bool, shift);
        QFETCH(int, menuItem);
        QFETCH(bool, withBackground);
        SnapshotFixture f;
        f.controller.start(true);
        if (menuItem < 0) {
            KeyboardEvent event;
            event.keyCode = sKey;
            event.modifierFlags =
                shift ? ModifierFlags::command() | ModifierFlags::shift() : ModifierFlags::command();
            event.charactersIgnoringModifiers = shift ? QStringLiteral("S") : QStringLiteral("s");
            QVERIFY(f.controller.handleKeyDown(event));
        } else {
            f.controller.presentSnapshotMenu(std::nullopt);
            QMenu* menu = nullptr;
            QTRY_VERIFY((menu = qobject_cast<QMenu*>(QApplication::activePopupWidget())));
            const QList<QAction*> items = menu->actions();
            QCOMPARE(items.size(), 2);
            QVERIFY(items[0]->text().startsWith(L("present.snapshot.withBackground")));
            QVERIFY(items[0]->text().endsWith(QStringLiteral("Ctrl+S")));
            QVERIFY(items[1]->text().startsWith(L("present.snapshot.inkOnly")));
            QVERIFY(items[1]->text().endsWith(QStringLiteral("Ctrl+Shift+S")));
            items[menuItem]->trigger();
            menu->close();
        }
        const QImage png = f.waitForPng();
        QCOMPARE(f.pngs.size(), 1);
        QCOMPARE(f.displays.calls(), withBackground ? QStringList{"grab 7"} : QStringList{});
        QCOMPARE(png.pixelColor(5, 5) == primaryColour, withBackground);

        // Not drawing: the key goes on to the program that has the keyboard.
        f.controller.toggleAnnotate();
        QCOMPARE(f.controller.mode(), LiveDrawing::off);
        QVERIFY(!f.controller.handleKeyDown([] {
            KeyboardEvent event;
            event.keyCode = sKey;
            event.modifierFlags = ModifierFlags::command();
            event.charactersIgnoringModifiers = QStringLiteral("s");
            return event;
        }()));
        QTest::qWait(50);
        QCOMPARE(f.pngs.size(), 1);
        f.controller.stop();
    }

    // A snapshot that finishes after the presentation ended still arrives.
    void deliveredAfterStop() {
        SnapshotFixture f;
        f.controller.start(true);
        f.controller.saveSnapshot(true);
        f.controller.stop();
        QVERIFY(!f.waitForPng().isNull());
    }
};

QTEST_MAIN(TestPresentationSnapshot)
#include "tst_presentation_snapshot.moc"
