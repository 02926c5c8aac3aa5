#include "core/translation/TranslationError.h"
#include "platform/fake/FakeScreens.h"
#include "platform/fake/FakeTranslationPackInstaller.h"
#include "support/WindowManagerSession.h"
#include "translation/TranslationPackDownloader.h"

#include <QApplication>
#include <QDir>
#include <QTest>
#include <QWidget>
#include <xcb/xcb.h>

namespace {

// Asks the window manager to close a window, as its close button does (_NET_CLOSE_WINDOW;
// openbox then sends the window WM_DELETE_WINDOW).
bool closeThroughWindowManager(xcb_window_t window) {
    xcb_connection_t* connection = xcb_connect(nullptr, nullptr);
    if (xcb_connection_has_error(connection)) {
        xcb_disconnect(connection);
        return false;
    }
    const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(connection)).data->root;
    const char name[] = "_NET_CLOSE_WINDOW";
    auto* reply =
        xcb_intern_atom_reply(connection, xcb_intern_atom(connection, 0, sizeof name - 1, name), nullptr);
    if (!reply) {
        xcb_disconnect(connection);
        return false;
    }
    xcb_client_message_event_t event{};
    event.response_type = XCB_CLIENT_MESSAGE;
    event.format = 32;
    event.window = window;
    event.type = reply->atom;
    event.data.data32[0] = XCB_CURRENT_TIME;
    event.data.data32[1] = 2;
    free(reply);
    xcb_send_event(connection, 0, root,
                   XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT | XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY,
                   reinterpret_cast<const char*>(&event));
    free(xcb_get_input_focus_reply(connection, xcb_get_input_focus(connection), nullptr));
    xcb_disconnect(connection);
    return true;
}

} // namespace

class TestPackDownloaderX11 : public QObject {
    Q_OBJECT

    // No display described: the window manager places the window.
    FakeScreens screens;

private slots:
    // The person closes the download window with the window manager: the install stops and
    // the caller hears once that it was cancelled.
    void closingTheWindowCancelsTheDownload() {
        WindowManagerSession windowManager;
        QVERIFY2(windowManager.isRunning(), qPrintable(windowManager.error()));
        FakeTranslationPackInstaller installer;
        TranslationPackDownloader downloader(installer, screens);
        QList<bool> cancelled;
        downloader.download(QStringLiteral("en"), QStringLiteral("es"), [&](AsyncResult<bool> result) {
            try {
                result.get();
                cancelled.append(false);
            } catch (const TranslationError& error) {
                cancelled.append(error.errorCase() == TranslationError::Case::cancelled);
            }
        });
        QWidget* window = downloader.window();
        QVERIFY(QTest::qWaitForWindowExposed(window));
        // For the gallery: the window as the person sees it.
        QTest::qWait(200);
        QVERIFY(window->grab().save(
            QDir(QCoreApplication::applicationDirPath()).filePath("pack-download-window.png")));

        QVERIFY(closeThroughWindowManager(static_cast<xcb_window_t>(window->winId())));
        QTRY_COMPARE_WITH_TIMEOUT(cancelled, QList<bool>{true}, 10000);
        QCOMPARE(installer.cancels, 1);
        QVERIFY(!downloader.isDownloading());
        installer.finish();
        QCOMPARE(cancelled.size(), 1);
    }
};

QTEST_MAIN(TestPackDownloaderX11)
#include "tst_PackDownloader_x11.moc"
