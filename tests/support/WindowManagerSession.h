#pragma once
// Runs openbox on the current X display for one test program, configured to leave the
// Alt key to clients: with its stock bindings Alt-drag moves windows and Alt-wheel
// switches desktops, and the program under test would never see those gestures.
#include <QProcess>
#include <QTemporaryDir>

class WindowManagerSession {
public:
    WindowManagerSession();
    ~WindowManagerSession();

    // True once openbox manages the screen.
    bool isRunning() const { return running_; }
    QString error() const { return error_; }
    qint64 processId() const { return process_.processId(); }

private:
    QTemporaryDir dir_;
    QProcess process_;
    bool running_ = false;
    QString error_;
};
