// The capture library of the real program on a desktop of its own (DesktopSession), by
// XTEST alone: the tray's "Capture Library" opens one window of 820 x 560 with a tile per
// media file of the captures folder; Ctrl+A, Space previews them and Escape closes the
// preview; Delete, Return moves the media files to the trash (the text file stays); a
// second click brings back the same window.
#include "shared/localization/Localization.h"
#include "support/DesktopSession.h"
#include "support/TestSteps.h"
#include "support/XTestInput.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <QTest>

namespace {

const QString completedKey = QStringLiteral("brenza.onboardingCompleted");
constexpr xcb_keysym_t deleteKey = 0xffff;
constexpr xcb_keysym_t aKey = 'a';

std::optional<DesktopSession::ManagedWindow> shownWindow(const DesktopSession& session,
                                                         const QString& title) {
    for (const DesktopSession::ManagedWindow& window : session.programWindows())
        if (window.viewable && window.title == title)
            return window;
    return std::nullopt;
}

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
            QTRY_VERIFY_WITH_TIMEOUT((window = shownWindow(*session, title)).has_value(), 15000);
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
};

QTEST_GUILESS_MAIN(TestLibraryDesktop)
#include "tst_library_desktop.moc"
