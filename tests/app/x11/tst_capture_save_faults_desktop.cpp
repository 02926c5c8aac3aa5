// The real program saving a capture into a save folder it may not write to (Xvfb 1280x800,
// openbox, a private bus): the capture taken by Ctrl+Shift+2 and Return is still on the
// clipboard, the failure toast shows, naming the folder and the reason as the log does, and
// the folder keeps what it held.
#include "shared/localization/Localization.h"
#include "support/DesktopSession.h"
#include "support/FaultInjection.h"
#include "support/XTestInput.h"

#include <QDir>
#include <QFile>
#include <QTest>

class TestCaptureSaveFaultsDesktop : public QObject {
    Q_OBJECT

private slots:
    void readOnlySaveFolderKeepsTheCopyAndShowsTheFailure() {
        DesktopSession session;
        QVERIFY2(session.isReady(), qPrintable(session.error()));
        const QString folder = session.capturesFolder();
        QVERIFY(QDir().mkpath(folder));
        QFile earlier(folder + QStringLiteral("/earlier.png"));
        QVERIFY(earlier.open(QIODevice::WriteOnly));
        earlier.write("an earlier capture");
        earlier.close();
        QVERIFY2(session.startProgram(BRENZA_EXECUTABLE), qPrintable(session.error()));
        ReadOnlyFolder readOnly(folder);
        if (!readOnly.isReadOnly())
            QSKIP("the folder could not be made read-only for this user");

        QImage pattern(QSize(300, 220), QImage::Format_RGB32);
        for (int y = 0; y < pattern.height(); ++y)
            for (int x = 0; x < pattern.width(); ++x)
                pattern.setPixel(x, y, qRgb(x & 0xff, y & 0xff, 0x80));
        const std::optional<QRect> window = session.showImageWindow(pattern, QPoint(20, 20));
        QVERIFY(window);
        const QRect dragged(window->topLeft() + QPoint(40, 30), QSize(200, 140));
        const QRect patch(dragged.center() - QPoint(10, 10), QSize(20, 20));
        const QImage plain = session.grabScreen(patch);
        const QList<QRect> before = session.programOverrideRedirectWindows();
        session.input().moveTo(QPoint(5, 5));
        session.input().chord({XTestInput::control, XTestInput::shift}, '2');
        QTRY_VERIFY_WITH_TIMEOUT(session.programOverrideRedirectWindows().contains(session.screenRect()),
                                 5000);
        // The overlay dims the screen once it has drawn, and lifts the dimming off a selection.
        (void)QTest::qWaitFor([&] { return session.grabScreen(patch) != plain; }, 5000);
        session.input().drag(dragged.topLeft(),
                             dragged.topLeft() + QPoint(dragged.width(), dragged.height()));
        (void)QTest::qWaitFor([&] { return session.grabScreen(patch) == plain; }, 5000);
        session.input().tap(XTestInput::returnKey);

        // The toast: a small panel of the program's, low in the middle of the screen.
        const auto toast = [&]() -> std::optional<QRect> {
            for (const QRect& rect : session.programOverrideRedirectWindows())
                if (!before.contains(rect) && rect.width() < 1280 && rect.height() < 120 &&
                    qAbs(rect.center().x() - 640) < 20 && rect.top() > 600)
                    return rect;
            return std::nullopt;
        };
        std::optional<QRect> shown;
        QTRY_VERIFY_WITH_TIMEOUT((shown = toast()).has_value(), 10000);
        if (const QString shot = qEnvironmentVariable("BRENZA_TEST_SCREENSHOT"); !shot.isEmpty())
            session.grabScreen().save(shot);
        // The log names the folder and the reason, as the toast does: the folder refuses a
        // user (EACCES), and root through its immutable flag (EPERM).
        const QByteArray logged =
            "[Tovra] capture: the capture could not be saved in the save folder " + folder.toUtf8() + ": ";
        QTRY_VERIFY_WITH_TIMEOUT(session.programErrors().contains(logged + "Permission denied") ||
                                     session.programErrors().contains(logged + "Operation not permitted"),
                                 5000);

        // The capture is on the clipboard, whole.
        QImage copied;
        QTRY_VERIFY_WITH_TIMEOUT(
            (copied = QImage::fromData(session.clipboard(QStringLiteral("image/png")), "PNG")).size() ==
                dragged.size(),
            5000);
        QCOMPARE(copied.pixel(copied.rect().center()),
                 session.grabScreen(dragged).pixel(copied.rect().center()));

        // The folder holds what it held.
        QCOMPARE(QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
                 QStringList{QStringLiteral("earlier.png")});
        QVERIFY(earlier.open(QIODevice::ReadOnly));
        QCOMPARE(earlier.readAll(), QByteArray("an earlier capture"));
        QTRY_VERIFY_WITH_TIMEOUT(!toast(), 5000);
    }
};

QTEST_GUILESS_MAIN(TestCaptureSaveFaultsDesktop)
#include "tst_capture_save_faults_desktop.moc"
