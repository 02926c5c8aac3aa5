#pragma once
// A private desktop for black-box tests of the real program: an X server of the test's
// size, openbox, a session bus of its own (optionally with a StatusNotifierItem host, or
// an XEmbed tray by `trayer`), and fresh home and XDG folders in which the program's user
// defaults can be set before it starts. Nothing outlives the object: the program, the
// tray, the bus, the window manager and the X server end with it, in that order, and go
// with the test program even when that dies.
//
// The X server becomes this process's DISPLAY, so XTestInput and the helpers below reach
// it. The test process itself needs no GUI application.
#include "support/StatusNotifierHost.h"

#include <QByteArray>
#include <QImage>
#include <QMap>
#include <QProcess>
#include <QProcessEnvironment>
#include <QRect>
#include <QTemporaryDir>
#include <QVariantMap>
#include <memory>
#include <optional>

class PrivateXServer;
class WindowManagerSession;
class XTestInput;

class DesktopSession {
public:
    enum class Tray {
        // No tray at all: the program's icon has nowhere to go.
        none,
        // The test's StatusNotifierWatcher with a host: the program exports its menu over dbusmenu.
        statusNotifierHost,
        // A bare bus and `trayer` on the screen's top edge: the program docks an XEmbed icon.
        xembed,
    };
    struct Options {
        // Xvfb's WIDTHxHEIGHTxDEPTH.
        QString screen = QStringLiteral("1280x800x24");
        // RandR monitors set with `xrandr --setmonitor NAME GEOMETRY OUTPUTS` before anything
        // else connects: one screen split into several, as an ultrawide or tiled screen is.
        QList<QStringList> monitors;
        bool windowManager = true;
        Tray tray = Tray::statusNotifierHost;
        // Whether the bus may start services on demand (the accessibility bus, dconf).
        bool serviceActivation = false;
        // Stored in the program's preferences before it starts.
        QVariantMap defaults = {{QStringLiteral("brenza.onboardingCompleted"), true}};
        // Added to the program's environment (QT_LINUX_ACCESSIBILITY_ALWAYS_ON, PULSE_SERVER...).
        QMap<QString, QString> programEnvironment;
    };

    explicit DesktopSession(const Options& options);
    DesktopSession();
    ~DesktopSession();
    DesktopSession(const DesktopSession&) = delete;
    DesktopSession& operator=(const DesktopSession&) = delete;

    // False, with the reason, when a part of the desktop did not come up.
    bool isReady() const { return error_.isEmpty(); }
    QString error() const { return error_; }

    // The folders the program sees.
    QString home() const;
    QString configHome() const;
    QString dataHome() const;
    QString stateHome() const;
    // Where the program puts its captures unless told otherwise: ~/Pictures/Brenza.
    QString capturesFolder() const;
    // DISPLAY, the bus, HOME and the XDG folders: what the program and tools run with.
    QProcessEnvironment environment() const;
    QString busAddress() const { return busAddress_; }

    // Starts `trayer` now, as a panel that comes up after the program; false when it did not
    // take the tray.
    bool startXEmbedTray();

    // Merges values into the program's stored preferences (before it starts).
    bool writeDefaults(const QVariantMap& values);

    // Takes a key combination on the root window as another client would, held until the
    // session ends; false when someone holds it already. `modifiers` are X modifier masks.
    bool grabKeyAsAnotherClient(quint32 keysym, quint16 modifiers);

    // Starts the program and waits until its launch is complete (and, with a tray host, until
    // its item is registered).
    bool startProgram(const QString& executable, const QStringList& arguments = {},
                      int timeoutMilliseconds = 30000);
    QProcess& program() { return program_; }
    // Its launch log so far.
    QString launchLog() const;
    // Waits for the program to end by itself; its exit code, or none when it is still running
    // or crashed.
    std::optional<int> waitForProgramExit(int timeoutMilliseconds = 20000);
    // Its standard error so far (the launch log is mirrored there).
    QByteArray programErrors();

    // Null without that kind of tray.
    StatusNotifierHost* trayHost() { return host_.get(); }
    // The program's registered item (after startProgram with a tray host).
    std::optional<StatusNotifierItemAddress> trayItem() const { return item_; }
    // The program's tray menu as the host reads it now.
    std::optional<DBusMenuEntry> trayMenu(QString* error = nullptr);
    // Clicks the visible entry of the tray menu whose label reads `label`.
    bool clickTrayMenu(const QString& label, QString* error = nullptr);

    XTestInput& input();

    // Root coordinates of the program's icon docked in the XEmbed tray.
    std::optional<QRect> xembedIconGeometry() const;
    // Root coordinates of a mapped popup of the program: an override-redirect window (Qt
    // marks its menus as normal windows) smaller than the screen.
    std::optional<QRect> programPopupMenu() const;
    // Mapped override-redirect windows of the program (menus, overlays, pills).
    QList<QRect> programOverrideRedirectWindows() const;
    // A window the window manager looks after, as the desktop sees it.
    struct ManagedWindow {
        quint32 id = 0;
        QString title;
        // The client area in root coordinates.
        QRect client;
        // _NET_WM_WINDOW_TYPE atom names.
        QStringList types;
        bool viewable = false;
        // WM_TRANSIENT_FOR: the window it belongs to (0 for none).
        quint32 transientFor = 0;
        // _NET_WM_STATE atom names.
        QStringList states;
    };
    // The program's windows in the window manager's client list.
    QList<ManagedWindow> programWindows() const;
    // The program's viewable window of that title, if one is shown.
    std::optional<ManagedWindow> shownWindow(const QString& title) const;
    // The window _NET_ACTIVE_WINDOW names (0 for none).
    quint32 activeWindow() const;
    // Whether a client holds the keyboard grabbed (an overlay of the program, a menu).
    bool keyboardGrabbed() const;
    // The program's stored preferences as they are on disk now.
    QVariantMap readDefaults() const;

    // A managed top-level window at `topLeft` showing `image`, painted by the X server
    // itself; its client area in root coordinates once mapped.
    std::optional<QRect> showImageWindow(const QImage& image, QPoint topLeft);
    // The root window's area.
    QRect screenRect() const;
    // The screen's pixels (all of it for an empty rectangle; only what is on the screen of
    // a rectangle that passes its edge).
    QImage grabScreen(const QRect& rect = {}) const;
    // What the CLIPBOARD selection offers as `mimeType`, read by xclip.
    QByteArray clipboard(const QString& mimeType = QStringLiteral("image/png")) const;

    // Every process the session started (the X server, window manager, bus, tray, program).
    QList<qint64> processIds() const;

private:
    bool startBus(bool activation);
    void stopProgram();

    QTemporaryDir root_;
    std::unique_ptr<PrivateXServer> server_;
    std::unique_ptr<WindowManagerSession> windowManager_;
    QProcess bus_;
    QString busAddress_;
    std::unique_ptr<StatusNotifierHost> host_;
    QProcess trayer_;
    QProcess program_;
    QByteArray programErrors_;
    std::optional<StatusNotifierItemAddress> item_;
    std::unique_ptr<XTestInput> input_;
    // The other client's key grabs and the image windows' connection.
    struct Connection;
    std::unique_ptr<Connection> grabber_;
    std::unique_ptr<Connection> painter_;
    QList<qint64> processIds_;
    QMap<QString, QString> programEnvironment_;
    QString error_;
};
