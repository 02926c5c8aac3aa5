// The capture library of the real program on a desktop of its own (DesktopSession), by
// XTEST alone: the tray's "Capture Library" opens one window of 820 x 560 with a tile per
// media file of the captures folder; Ctrl+A, Space previews them and Escape closes the
// preview; Delete, Return moves the media files to the trash (the text file stays); a
// second click brings back the same window. With a small limit, a new capture (Ctrl+Shift+2,
// a drag, Return) trashes only our oldest captures beyond it and heads "Recent Captures".
#include "shared/localization/Localization.h"
#include "support/DesktopSession.h"
#include "support/StatusNotifierHost.h"
#include "support/TestSteps.h"
#include "support/XTestInput.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QTest>

namespace {

const QString completedKey = QStringLiteral("brenza.onboardingCompleted");
constexpr xcb_keysym_t deleteKey = 0xffff;
constexpr xcb_keysym_t aKey = 'a';

int viewableWindows(const DesktopSession& session) {
    int count = 0;
    for (const DesktopSession::ManagedWindow& window : session.programWindows())
        count += window.viewable ? 1 : 0;
    return count;
}

} // namespace

class TestLibraryDesktop : public QObject {
    Q_OBJECT
    std::unique_ptr<DesktopSession> session;

private slots:
    void cleanup() { session.reset(); }

    void libraryFromTheTray() {
        DesktopSession::Options options;
        options.defaults = {{completedKey, true}};
        session = std::make_unique<DesktopSession>(options);
        QVERIFY2(session->isReady(), qPrintable(session->error()));
        const QString folder = session->capturesFolder();
        QVERIFY(QDir().mkpath(folder));
        const QStringList media{
            "Brenza Screenshot 2026-03-01 at 09.00.00.png", "Brenza Screenshot 2026-03-01 at 09.00.01.png",
            "Brenza Recording 2026-03-01 at 09.01.00.mov", "Brenza Audio 2026-03-01 at 09.02.00.m4a"};
        QImage picture(320, 200, QImage::Format_RGB32);
        picture.fill(QColor(0x4A, 0x7B, 0xC8));
        QVERIFY(picture.save(folder + "/" + media[0]));
        QVERIFY(picture.save(folder + "/" + media[1]));
        for (const QString& name : {media[2], media[3], QStringLiteral("notes.txt")}) {
            QFile file(folder + "/" + name);
            QVERIFY(file.open(QIODevice::WriteOnly));
            file.write("not much");
        }
        QVERIFY2(session->startProgram(BRENZA_EXECUTABLE), qPrintable(session->error()));

        const QString title = L(QStringLiteral("library.windowTitle"), QStringLiteral("Brenza"));
        QVERIFY(title.contains("Brenza"));
        std::optional<DesktopSession::ManagedWindow> window;
        const auto open = [&] {
            QString error;
            QVERIFY2(session->clickTrayMenu(L(QStringLiteral("library.title")), &error), qPrintable(error));
            QTRY_VERIFY_WITH_TIMEOUT((window = session->shownWindow(title)).has_value(), 15000);
            QTRY_COMPARE_WITH_TIMEOUT(session->activeWindow(), window->id, 5000);
        };
        STEP(open());
        QCOMPARE(window->client.size(), QSize(820, 560));
        QVERIFY(window->types.contains(QStringLiteral("_NET_WM_WINDOW_TYPE_NORMAL")));
        const quint32 first = window->id;

        // Every tile selected, then previewed in a window of its own; Escape closes it.
        const int before = viewableWindows(*session);
        session->input().chord({XTestInput::control}, aKey);
        session->input().tap(XTestInput::space);
        session->input().sync();
        QTRY_COMPARE_WITH_TIMEOUT(viewableWindows(*session), before + 1, 10000);
        // The preview takes the keyboard.
        QTRY_VERIFY_WITH_TIMEOUT(session->activeWindow() != first, 5000);
        session->input().tap(XTestInput::escape);
        session->input().sync();
        QTRY_COMPARE_WITH_TIMEOUT(viewableWindows(*session), before, 10000);
        QTRY_COMPARE_WITH_TIMEOUT(session->activeWindow(), first, 5000);

        // Delete asks first; Return confirms.
        session->input().tap(deleteKey);
        session->input().sync();
        QTRY_COMPARE_WITH_TIMEOUT(viewableWindows(*session), before + 1, 10000);
        session->input().tap(XTestInput::returnKey);
        session->input().sync();
        const QString trash = session->dataHome() + "/Trash/files";
        for (const QString& name : media)
            QTRY_VERIFY2_WITH_TIMEOUT(QFile::exists(trash + "/" + name), qPrintable(name), 15000);
        QVERIFY(QFile::exists(folder + "/notes.txt"));
        for (const QString& name : media)
            QVERIFY(!QFile::exists(folder + "/" + name));

        // Shown again: the same window.
        STEP(open());
        QCOMPARE(window->id, first);
    }

    // At every scale the window opens centred and whole on the screen, its title bar too
    // (at scale 2 a 1920x1080 display is 960x540 points, less than the window's 820x560), as
    // does the preview that Space opens from it; Escape closes each. A picture of each is
    // left beside the test for a person to look at.
    void libraryFitsTheScreenAndEscapeCloses_data() {
        QTest::addColumn<QString>("screen");
        QTest::addColumn<QString>("scale");
        QTest::newRow("1920x1080 at 1") << "1920x1080x24"
                                        << "1";
        QTest::newRow("1920x1080 at 2") << "1920x1080x24"
                                        << "2";
        QTest::newRow("1366x768 at 1.5") << "1366x768x24"
                                         << "1.5";
    }
    void libraryFitsTheScreenAndEscapeCloses() {
        QFETCH(QString, screen);
        QFETCH(QString, scale);
        DesktopSession::Options options;
        options.screen = screen;
        options.programEnvironment = {{QStringLiteral("QT_SCALE_FACTOR"), scale}};
        session = std::make_unique<DesktopSession>(options);
        QVERIFY2(session->isReady(), qPrintable(session->error()));
        const QString folder = session->capturesFolder();
        QVERIFY(QDir().mkpath(folder));
        QImage picture(320, 200, QImage::Format_RGB32);
        picture.fill(QColor(0x4A, 0x7B, 0xC8));
        for (int i = 0; i < 5; ++i)
            QVERIFY(picture.save(folder +
                                 QStringLiteral("/Brenza Screenshot 2026-03-01 at 09.00.0%1.png").arg(i)));
        QVERIFY2(session->startProgram(BRENZA_EXECUTABLE), qPrintable(session->error()));

        const QString title = L(QStringLiteral("library.windowTitle"), QStringLiteral("Brenza"));
        QString error;
        QVERIFY2(session->clickTrayMenu(L(QStringLiteral("library.title")), &error), qPrintable(error));
        std::optional<DesktopSession::ManagedWindow> window;
        QTRY_VERIFY_WITH_TIMEOUT((window = session->shownWindow(title)).has_value(), 15000);
        QTRY_COMPARE_WITH_TIMEOUT(session->activeWindow(), window->id, 5000);
        QTest::qWait(500);
        window = session->shownWindow(title);
        QVERIFY(window);
        const QRect root = session->screenRect();
        const QRect client = window->client;
        QVERIFY(session->grabScreen().save(QCoreApplication::applicationDirPath() + "/library-desktop-" +
                                           QString(QTest::currentDataTag()).replace(' ', '-') + ".png"));
        // Whole on the screen with a title bar's room above; centred across.
        QVERIFY2(root.contains(client) && client.top() >= 16, qPrintable(QStringLiteral("%1,%2 %3x%4")
                                                                             .arg(client.x())
                                                                             .arg(client.y())
                                                                             .arg(client.width())
                                                                             .arg(client.height())));
        QVERIFY(std::abs(client.center().x() - root.center().x()) <= 2);

        // Space on the tiles: the preview is whole on the screen too, title bar included.
        session->input().chord({XTestInput::control}, aKey);
        session->input().tap(XTestInput::space);
        session->input().sync();
        std::optional<DesktopSession::ManagedWindow> preview;
        const auto findPreview = [&] {
            preview.reset();
            for (const DesktopSession::ManagedWindow& each : session->programWindows())
                if (each.viewable && each.id != window->id)
                    preview = each;
            return preview.has_value();
        };
        QTRY_VERIFY_WITH_TIMEOUT(findPreview(), 10000);
        QTest::qWait(500);
        QVERIFY(findPreview());
        QVERIFY(session->grabScreen().save(QCoreApplication::applicationDirPath() + "/preview-desktop-" +
                                           QString(QTest::currentDataTag()).replace(' ', '-') + ".png"));
        const QRect shown = preview->client;
        QVERIFY2(root.contains(shown) && shown.top() >= 16, qPrintable(QStringLiteral("%1,%2 %3x%4")
                                                                           .arg(shown.x())
                                                                           .arg(shown.y())
                                                                           .arg(shown.width())
                                                                           .arg(shown.height())));
        session->input().tap(XTestInput::escape);
        session->input().sync();
        QTRY_VERIFY_WITH_TIMEOUT(!findPreview(), 5000);

        session->input().tap(XTestInput::escape);
        session->input().sync();
        QTRY_VERIFY_WITH_TIMEOUT(!session->shownWindow(title).has_value(), 5000);
    }

    // With a limit of two, a new capture trashes the oldest of our own captures beyond it
    // and nothing of the user's, and shows in the tray's recent captures.
    void retentionKeepsUserFiles() {
        DesktopSession::Options options;
        options.defaults = {{completedKey, true},
                            {QStringLiteral("captureLibraryLimit"), 2},
                            {QStringLiteral("captureCardEnabled"), false}};
        session = std::make_unique<DesktopSession>(options);
        QVERIFY2(session->isReady(), qPrintable(session->error()));
        const QString folder = session->capturesFolder();
        QVERIFY(QDir().mkpath(folder));
        const QDateTime old(QDate(2026, 3, 1), QTime(9, 0));
        const auto make = [&](const QString& name, int minutes) {
            QFile file(folder + "/" + name);
            QVERIFY(file.open(QIODevice::WriteOnly));
            file.write("x");
            file.flush();
            file.setFileTime(old.addSecs(minutes * 60), QFileDevice::FileModificationTime);
        };
        const QStringList own{"Brenza Screenshot 2026-03-01 at 09.01.00.png",
                              "Brenza Screenshot 2026-03-01 at 09.02.00.png",
                              "Brenza Screenshot 2026-03-01 at 09.03.00.png"};
        const QStringList users{"IMG_0001.jpg", "Brenza Screenshot of my desk.png"};
        make(users[0], -20);
        make(users[1], -10);
        for (int i = 0; i < own.size(); ++i)
            make(own[i], i + 1);
        QVERIFY2(session->startProgram(BRENZA_EXECUTABLE), qPrintable(session->error()));

        // A new capture the way a person takes one: Ctrl+Shift+2, a drag, Return.
        session->input().moveTo(QPoint(5, 5));
        session->input().chord({XTestInput::control, XTestInput::shift}, '2');
        QTRY_COMPARE_WITH_TIMEOUT(session->programOverrideRedirectWindows().count(session->screenRect()), 1,
                                  10000);
        QTest::qWait(300);
        session->input().drag(QPoint(400, 300), QPoint(720, 540));
        QTest::qWait(300);
        session->input().tap(XTestInput::returnKey);
        session->input().sync();
        QTRY_COMPARE_WITH_TIMEOUT(session->programOverrideRedirectWindows().count(session->screenRect()), 0,
                                  10000);
        const QString trash = session->dataHome() + "/Trash/files";
        QTRY_VERIFY_WITH_TIMEOUT(QFile::exists(trash + "/" + own[0]), 15000);
        QTRY_VERIFY_WITH_TIMEOUT(QFile::exists(trash + "/" + own[1]), 5000);
        QVERIFY(QFile::exists(folder + "/" + own[2]));
        for (const QString& name : users)
            QVERIFY2(QFile::exists(folder + "/" + name), qPrintable(name));
        QTest::qWait(500);
        QCOMPARE(QDir(trash).entryList(QDir::Files).size(), 2);

        // The new capture heads the tray's recent captures.
        const QStringList files = QDir(folder).entryList(QDir::Files, QDir::Time);
        QVERIFY(!files.isEmpty());
        const QString newest = files.first();
        QVERIFY(!own.contains(newest) && newest.startsWith("Brenza Screenshot 20"));
        QCOMPARE(QImage(folder + "/" + newest).size(), QSize(320, 240));
        std::optional<DBusMenuEntry> menu;
        const auto recentHolds = [&] {
            menu = session->trayMenu();
            if (!menu)
                return false;
            for (const DBusMenuEntry& entry : menu->children)
                if (entry.label() == L(QStringLiteral("brenza.menu.recent")))
                    for (const DBusMenuEntry& file : entry.children)
                        if (file.label() == newest)
                            return true;
            return false;
        };
        QTRY_VERIFY_WITH_TIMEOUT(recentHolds(), 10000);
    }
};

QTEST_GUILESS_MAIN(TestLibraryDesktop)
#include "tst_library_desktop.moc"
