// The settings window under openbox, driven by real keys: a normal, active window of
// the right size, centred; Escape unmaps it; it reopens where it was with its section
// and query, active again also over another program's window; a saved frame off every
// screen is centred again.
#include "app/settings/BrenzaSettingsRoot.h"
#include "app/settings/BrenzaSettingsWindowPresenter.h"
#include "app/settings/BrenzaShortcutsPage.h"
#include "platform/Platform.h"
#include "platform/PreferencesStore.h"
#include "shared/hotkeys/HotkeyPillRecorder.h"
#include "shared/settings/SettingsStore.h"
#include "shared/settingsui/SettingsHotkeyField.h"
#include "shared/settingsui/SettingsNavigator.h"
#include "shared/settingsui/SettingsSearchField.h"
#include "shared/settingsui/SettingsWindow.h"
#include "support/PrivateXServer.h"
#include "support/WindowManagerSession.h"
#include "support/XTestInput.h"

#include <QAbstractButton>
#include <QApplication>
#include <QPushButton>
#include <QScreen>
#include <QTest>
#include <xcb/xcb.h>

namespace {
// The window type atoms of a window, as the window manager reads them.
QStringList windowTypes(xcb_window_t window) {
    QStringList names;
    xcb_connection_t* connection = xcb_connect(nullptr, nullptr);
    if (xcb_connection_has_error(connection)) {
        xcb_disconnect(connection);
        return names;
    }
    const char typeName[] = "_NET_WM_WINDOW_TYPE";
    auto* atom = xcb_intern_atom_reply(
        connection, xcb_intern_atom(connection, 0, sizeof typeName - 1, typeName), nullptr);
    if (atom) {
        auto* reply = xcb_get_property_reply(
            connection, xcb_get_property(connection, 0, window, atom->atom, XCB_ATOM_ATOM, 0, 16), nullptr);
        if (reply) {
            const auto* atoms = static_cast<const xcb_atom_t*>(xcb_get_property_value(reply));
            for (int i = 0; i < xcb_get_property_value_length(reply) / 4; ++i) {
                auto* name =
                    xcb_get_atom_name_reply(connection, xcb_get_atom_name(connection, atoms[i]), nullptr);
                if (name) {
                    names.append(QString::fromLatin1(xcb_get_atom_name_name(name),
                                                     xcb_get_atom_name_name_length(name)));
                    free(name);
                }
            }
            free(reply);
        }
        free(atom);
    }
    xcb_disconnect(connection);
    return names;
}

// Whether another client can grab the keyboard now (it lets go at once).
bool othersCanGrabKeyboard() {
    xcb_connection_t* connection = xcb_connect(nullptr, nullptr);
    if (xcb_connection_has_error(connection)) {
        xcb_disconnect(connection);
        return false;
    }
    const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(connection)).data->root;
    auto* reply = xcb_grab_keyboard_reply(
        connection,
        xcb_grab_keyboard(connection, 0, root, XCB_CURRENT_TIME, XCB_GRAB_MODE_ASYNC, XCB_GRAB_MODE_ASYNC),
        nullptr);
    const bool grabbed = reply && reply->status == XCB_GRAB_STATUS_SUCCESS;
    free(reply);
    if (grabbed)
        xcb_ungrab_keyboard(connection, XCB_CURRENT_TIME);
    xcb_flush(connection);
    xcb_disconnect(connection);
    return grabbed;
}

// The window the window manager names active on the root window.
xcb_window_t activeWindowOnRoot() {
    xcb_connection_t* connection = xcb_connect(nullptr, nullptr);
    xcb_window_t active = XCB_NONE;
    if (!xcb_connection_has_error(connection)) {
        const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(connection)).data->root;
        const char name[] = "_NET_ACTIVE_WINDOW";
        auto* atom =
            xcb_intern_atom_reply(connection, xcb_intern_atom(connection, 0, sizeof name - 1, name), nullptr);
        if (atom) {
            auto* reply = xcb_get_property_reply(
                connection, xcb_get_property(connection, 0, root, atom->atom, XCB_ATOM_WINDOW, 0, 1),
                nullptr);
            if (reply && xcb_get_property_value_length(reply) == 4)
                active = *static_cast<const xcb_window_t*>(xcb_get_property_value(reply));
            free(reply);
            free(atom);
        }
    }
    xcb_disconnect(connection);
    return active;
}

// Another program's plain managed window, mapped while the object lives.
struct ForeignWindow {
    xcb_connection_t* connection = xcb_connect(nullptr, nullptr);
    xcb_window_t window = XCB_NONE;
    ForeignWindow() {
        if (xcb_connection_has_error(connection))
            return;
        const xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(connection)).data;
        window = xcb_generate_id(connection);
        const uint32_t background = screen->white_pixel;
        xcb_create_window(connection, XCB_COPY_FROM_PARENT, window, screen->root, 100, 100, 300, 200, 0,
                          XCB_WINDOW_CLASS_INPUT_OUTPUT, screen->root_visual, XCB_CW_BACK_PIXEL, &background);
        xcb_map_window(connection, window);
        xcb_flush(connection);
    }
    ~ForeignWindow() { xcb_disconnect(connection); }
};

struct Owner {
    SettingsStore store{Platform::preferencesStore()};
    std::unique_ptr<BrenzaSettingsWindowPresenter> presenter;
    Owner() {
        presenter = std::make_unique<BrenzaSettingsWindowPresenter>([this] { presenter->hide(); });
    }
    void show() {
        SettingsRootContext context;
        context.store = &store;
        context.onClose = [this] { presenter->hide(); };
        presenter->show(context);
    }
    SettingsWindow* window() const { return presenter->window(); }
};
} // namespace

class TestSettingsWindowX11 : public QObject {
    Q_OBJECT
    std::unique_ptr<WindowManagerSession> windowManager;
    std::unique_ptr<XTestInput> input;

private slots:
    void initTestCase() {
        windowManager = std::make_unique<WindowManagerSession>();
        QVERIFY2(windowManager->isRunning(), qPrintable(windowManager->error()));
        input = std::make_unique<XTestInput>();
        QVERIFY(input->isConnected());
    }

    void normalActiveCentredAndEscapeUnmaps() {
        Platform::preferencesStore().removeObject(SettingsWindow::autosaveName());
        Owner owner;
        owner.show();
        SettingsWindow* window = owner.window();
        QTRY_VERIFY(window->isActiveWindow());
        QVERIFY(windowTypes(window->winId()).contains(QStringLiteral("_NET_WM_WINDOW_TYPE_NORMAL")));
        QCOMPARE(window->minimumSize(), QSize(700, 420));
        QCOMPARE(window->size(), QSize(700, 580));
        const QRect screen = QApplication::primaryScreen()->availableGeometry();
        QVERIFY(std::abs(window->geometry().center().x() - screen.center().x()) <= 2);
        QVERIFY(std::abs(window->geometry().center().y() - screen.center().y()) <= 2);

        BrenzaSettingsRoot* root = owner.presenter->root();
        root->navigator()->open({SettingsSection::shortcuts, {}, {}, {}, {}});
        root->searchField()->setText(QStringLiteral("shot"));
        // The query's field lets Escape go to it first; the next Escape hides.
        root->sidebarRow(SettingsSection::about)->setFocus();
        input->tap(XTestInput::escape);
        input->sync();
        QTRY_VERIFY(!window->isVisible());
        owner.show();
        QTRY_VERIFY(window->windowHandle()->isExposed());
        QTRY_VERIFY(window->isActiveWindow());
        QTRY_COMPARE(activeWindowOnRoot(), static_cast<xcb_window_t>(window->winId()));
        QCOMPARE(root->navigator()->selection(), SettingsSection::shortcuts);
        QCOMPARE(root->searchField()->text(), QStringLiteral("shot"));
    }

    // Shown again while another program's window is active, it becomes the active window.
    void secondShowOverAnotherWindowIsActive() {
        Owner owner;
        owner.show();
        SettingsWindow* window = owner.window();
        QTRY_VERIFY(window->isActiveWindow());
        owner.presenter->hide();
        QTRY_VERIFY(!window->isVisible());
        ForeignWindow other;
        QVERIFY(other.window != XCB_NONE);
        QTRY_COMPARE(activeWindowOnRoot(), other.window);
        for (int round = 0; round < 2; ++round) {
            owner.show();
            QTRY_COMPARE(activeWindowOnRoot(), static_cast<xcb_window_t>(window->winId()));
            QTRY_VERIFY(window->isActiveWindow());
            owner.presenter->hide();
            QTRY_VERIFY(!window->isVisible());
        }
    }

    // While a pill records, the window holds the keyboard so that keys others hold reach
    // it; Escape ends the recording and lets the keyboard go.
    void recordingPillHoldsTheKeyboardUntilEscape() {
        Owner owner;
        owner.show();
        QTRY_VERIFY(owner.window()->isActiveWindow());
        BrenzaSettingsRoot* root = owner.presenter->root();
        root->searchField()->setText(QString());
        root->navigator()->open({SettingsSection::shortcuts, {}, {}, {}, {}});
        auto* page = qobject_cast<BrenzaShortcutsPage*>(root->currentPage());
        QVERIFY(page);
        QVERIFY(othersCanGrabKeyboard());
        HotkeyPillRecorder* pill = page->field(HotkeyAction::captureText)->recorder();
        QWidget* button = pill->pillButton();
        page->ensureWidgetVisible(button);
        QTest::qWait(50);
        input->click(button->mapToGlobal(button->rect().center()));
        input->sync();
        QTRY_VERIFY(pill->isRecording());
        QTRY_VERIFY(page->field(HotkeyAction::captureText)->grabsKeyboard());
        QVERIFY(!othersCanGrabKeyboard());
        input->tap(XTestInput::escape);
        input->sync();
        QTRY_VERIFY(!pill->isRecording());
        QTRY_VERIFY(othersCanGrabKeyboard());
        QVERIFY(owner.window()->isVisible());
        owner.presenter->hide();
    }

    void movedPlaceIsKeptAcrossARestartAndOffScreenIsCentred() {
        QRectF moved;
        {
            Owner first;
            first.show();
            QTRY_VERIFY(first.window()->isActiveWindow());
            first.window()->move(60, 70);
            QTRY_COMPARE(first.window()->pos(), QPoint(60, 70));
            QTRY_VERIFY(
                Platform::preferencesStore().stringForKey(SettingsWindow::autosaveName()).has_value());
            moved = first.window()->globalFrame();
            first.presenter->hide();
        }
        {
            Owner again;
            again.show();
            QTRY_VERIFY(again.window()->isActiveWindow());
            QVERIFY(std::abs(again.window()->globalFrame().x() - moved.x()) <= 2);
            QVERIFY(std::abs(again.window()->globalFrame().y() - moved.y()) <= 2);
            again.presenter->hide();
        }
        Platform::preferencesStore().setString(SettingsWindow::autosaveName(),
                                               QStringLiteral("{{5000, 5000}, {700, 580}}"));
        Owner offScreen;
        offScreen.show();
        QTRY_VERIFY(offScreen.window()->isActiveWindow());
        const QRect screen = QApplication::primaryScreen()->availableGeometry();
        QVERIFY(std::abs(offScreen.window()->geometry().center().x() - screen.center().x()) <= 2);
    }
};

int main(int argc, char** argv) {
    PrivateXServer server("1280x1024x24");
    if (!server.isRunning()) {
        std::fputs("tst_settings_window_x11: could not start Xvfb\n", stderr);
        return 1;
    }
    QApplication app(argc, argv);
    TestSettingsWindowX11 test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_settings_window_x11.moc"
