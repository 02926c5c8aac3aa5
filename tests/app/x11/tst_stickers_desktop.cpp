// The real program's stickers on a desktop of its own (Xvfb 1440x900, openbox, a private
// bus with a tray host), without and with a compositing manager, driven by XTEST alone: a region capture
// pinned with Ctrl+P becomes one sticker exactly over the captured spot, above other
// windows and out of the taskbar, showing the captured pixels wherever a drag takes it;
// hovering its top edge shows its chrome above it; the tray's "Hide Stickers" is enabled
// then, hides it and shows it again without the keyboard, which a click gives it; Escape
// closes the sticker.
#include "shared/localization/Localization.h"
#include "support/DesktopSession.h"
#include "support/TestSteps.h"
#include "support/XProbe.h"
#include "support/XTestInput.h"

#include <QCoreApplication>
#include <QDir>
#include <QProcess>
#include <QStandardPaths>
#include <QTest>

namespace {

constexpr xcb_keysym_t escapeKey = 0xff1b;
const QRect spot(400, 250, 400, 300);

} // namespace

class TestStickersDesktop : public QObject {
    Q_OBJECT

    std::unique_ptr<DesktopSession> session;

    // Where a compositing manager runs, a sticker's window holds its shadow in a margin
    // around the sticker's own frame.
    int margin = 0;

    // The program's managed windows of the spot's size, with the sticker's frame as client.
    QList<DesktopSession::ManagedWindow> stickers() const {
        QList<DesktopSession::ManagedWindow> found;
        for (DesktopSession::ManagedWindow window : session->programWindows()) {
            window.client.adjust(margin, margin, -margin, -margin);
            if (window.viewable && window.client.size() == spot.size())
                found << window;
        }
        return found;
    }

    // The frames of the chrome groups that belong to the sticker and show now.
    QList<QRect> chromeOf(quint32 sticker) const {
        QList<QRect> found;
        for (const DesktopSession::ManagedWindow& window : session->programWindows())
            if (window.viewable && window.transientFor == sticker)
                found << window.client;
        return found;
    }

    bool hideStickersEnabled() {
        const std::optional<DBusMenuEntry> menu = session->trayMenu();
        const DBusMenuEntry* item = menu ? menu->find(L("menu.hideStickers")) : nullptr;
        return item && item->enabled();
    }

private slots:
    void cleanup() { session.reset(); }

    void pinnedRegionCaptureSitsOverTheSpotAndEscapeClosesIt_data() {
        QTest::addColumn<bool>("compositing");
        QTest::newRow("without a compositing manager") << false;
        QTest::newRow("with xcompmgr") << true;
    }
    void pinnedRegionCaptureSitsOverTheSpotAndEscapeClosesIt() {
        QFETCH(bool, compositing);
        DesktopSession::Options options;
        options.screen = QStringLiteral("1440x900x24");
        session = std::make_unique<DesktopSession>(options);
        QVERIFY2(session->isReady(), qPrintable(session->error()));
        QProcess compositor;
        margin = 0;
        if (compositing) {
            if (QStandardPaths::findExecutable(QStringLiteral("xcompmgr")).isEmpty())
                QSKIP("xcompmgr is not installed");
            compositor.setProcessEnvironment(session->environment());
            compositor.start(QStringLiteral("xcompmgr"), {});
            QVERIFY(compositor.waitForStarted());
            QTest::qWait(500);
            margin = 14;
        }
        // Pixels that tell every place apart, under the spot.
        const QImage pattern = patternImage(QSize(900, 600));
        const std::optional<QRect> below = session->showImageWindow(pattern, QPoint(200, 150));
        QVERIFY(below);
        QVERIFY2(session->startProgram(BRENZA_EXECUTABLE), qPrintable(session->error()));
        QVERIFY(!hideStickersEnabled());
        const QImage expected = session->grabScreen(spot);
        XTestInput& input = session->input();

        // Ctrl+Shift+2, a drag over the spot, Ctrl+P.
        input.moveTo(QPoint(40, 40));
        input.chord({XTestInput::control, XTestInput::shift}, '2');
        QTRY_VERIFY_WITH_TIMEOUT(session->programOverrideRedirectWindows().contains(session->screenRect()),
                                 10000);
        QTest::qWait(500);
        input.drag(spot.topLeft(), spot.topLeft() + QPoint(spot.width(), spot.height()), 20);
        QTest::qWait(500);
        input.chord({XTestInput::control}, 'p');

        QTRY_COMPARE_WITH_TIMEOUT(stickers().size(), qsizetype(1), 10000);
        QTRY_VERIFY_WITH_TIMEOUT(!session->programOverrideRedirectWindows().contains(session->screenRect()),
                                 5000);
        const DesktopSession::ManagedWindow sticker = stickers().first();
        QCOMPARE(sticker.client, spot);
        QVERIFY2(sticker.states.contains(QStringLiteral("_NET_WM_STATE_ABOVE")),
                 qPrintable(sticker.states.join(' ')));
        QVERIFY2(sticker.states.contains(QStringLiteral("_NET_WM_STATE_SKIP_TASKBAR")),
                 qPrintable(sticker.states.join(' ')));
        QTRY_VERIFY_WITH_TIMEOUT(hideStickersEnabled(), 5000);

        // The captured pixels, away from the rounded corners, pixel for pixel.
        QTest::qWait(300);
        const QImage shown = session->grabScreen(spot).convertToFormat(QImage::Format_RGB32);
        const QImage wanted = expected.convertToFormat(QImage::Format_RGB32);
        const QRect inner = QRect(QPoint(0, 0), spot.size()).adjusted(12, 12, -12, -12);
        shown.save(QDir::temp().filePath(QStringLiteral("brenza-pinned-sticker-%1.png").arg(compositing)));
        QCOMPARE(shown.copy(inner), wanted.copy(inner));

        // A drag carries the picture itself away from what lay beneath it.
        const QPoint travel(500, 0);
        input.drag(spot.center(), spot.center() + travel, 20);
        QTRY_COMPARE_WITH_TIMEOUT(stickers().value(0).client, spot.translated(travel), 5000);
        QTest::qWait(300);
        session->grabScreen().save(
            QDir::temp().filePath(QStringLiteral("brenza-pinned-sticker-moved-%1.png").arg(compositing)));
        QCOMPARE(
            session->grabScreen(spot.translated(travel)).convertToFormat(QImage::Format_RGB32).copy(inner),
            wanted.copy(inner));

        // The sticker took the keyboard when it was pinned.
        QTRY_COMPARE_WITH_TIMEOUT(session->activeWindow(), sticker.id, 5000);

        // The pointer near its top edge shows the chrome row just above it.
        const QRect moved = spot.translated(travel);
        input.moveTo(QPoint(moved.center().x(), moved.top() + 8));
        QTRY_VERIFY_WITH_TIMEOUT(!chromeOf(sticker.id).isEmpty(), 5000);
        for (const QRect& group : chromeOf(sticker.id))
            QVERIFY2(group.bottom() < moved.top() && group.bottom() >= moved.top() - 50,
                     qPrintable(QStringLiteral("%1,%2 %3x%4")
                                    .arg(group.x())
                                    .arg(group.y())
                                    .arg(group.width())
                                    .arg(group.height())));
        QTest::qWait(400);
        session->grabScreen().save(
            QDir::temp().filePath(QStringLiteral("brenza-pinned-sticker-chrome-%1.png").arg(compositing)));

        // "Hide Stickers" hides it, and again shows it without the keyboard; a click focuses it.
        input.moveTo(QPoint(40, 860));
        QString error;
        QVERIFY2(session->clickTrayMenu(L("menu.hideStickers"), &error), qPrintable(error));
        QTRY_COMPARE_WITH_TIMEOUT(stickers().size(), qsizetype(0), 5000);
        QVERIFY2(session->clickTrayMenu(L("menu.hideStickers"), &error), qPrintable(error));
        QTRY_COMPARE_WITH_TIMEOUT(stickers().size(), qsizetype(1), 5000);
        QCOMPARE(stickers().first().client, moved);
        QTest::qWait(300);
        QVERIFY(session->activeWindow() != sticker.id);
        input.click(moved.center());
        QTRY_COMPARE_WITH_TIMEOUT(session->activeWindow(), sticker.id, 5000);

        // Escape closes it.
        input.tap(escapeKey);
        QTRY_COMPARE_WITH_TIMEOUT(stickers().size(), qsizetype(0), 5000);
        QTRY_VERIFY_WITH_TIMEOUT(!hideStickersEnabled(), 5000);
        // Still running.
        QCOMPARE(session->program().state(), QProcess::Running);
        session.reset();
        if (compositing) {
            compositor.kill();
            compositor.waitForFinished();
        }
    }
};

int main(int argc, char** argv) {
    // The case brings its own X server; this process needs no GUI.
    QCoreApplication app(argc, argv);
    TestStickersDesktop test;
    return QTest::qExec(&test, argc, argv);
}
#include "tst_stickers_desktop.moc"
