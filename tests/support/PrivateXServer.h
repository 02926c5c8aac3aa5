#pragma once
// Starts a private Xvfb for one test program, so grabs and synthetic key presses
// never meet those of tests running beside it. Call before the application exists.
#include <QByteArray>
#include <QFile>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>
#include <xcb/xcb.h>

class PrivateXServer {
public:
    // `screen` is Xvfb's WIDTHxHEIGHTxDEPTH of screen 0.
    explicit PrivateXServer(const std::string& screen = "800x600x24") {
        // Numbers away from the low ones that desktops and Xvfb's own choice take, spread by
        // process so that programs starting together rarely try the same one.
        // A server that just ended leaves its number to the next one of the same program only
        // after a while: every server of a program takes a number of its own.
        static int started = 0;
        const int first = int(::getpid() % 700) + 11 * started++;
        for (int attempt = 0; attempt < 40 && display_.isEmpty(); ++attempt) {
            const int number = 200 + (first + attempt * 7) % 700;
            if (inUse(number))
                continue;
            start(number, screen);
        }
        if (!display_.isEmpty())
            ::setenv("DISPLAY", display_.constData(), 1);
    }
    ~PrivateXServer() {
        if (pid_ > 0) {
            ::kill(pid_, SIGTERM);
            ::waitpid(pid_, nullptr, 0);
        }
    }
    bool isRunning() const { return !display_.isEmpty(); }
    QByteArray display() const { return display_; }
    pid_t processId() const { return pid_; }

private:
    // A lock file, a socket file or a socket in the abstract namespace: clients try the
    // abstract one first, so a server whose files were removed still answers there.
    static bool inUse(int number) {
        const QByteArray n = QByteArray::number(number);
        if (QFile::exists("/tmp/.X" + n + "-lock") || QFile::exists("/tmp/.X11-unix/X" + n))
            return true;
        QFile sockets(QStringLiteral("/proc/net/unix"));
        if (!sockets.open(QIODevice::ReadOnly))
            return false;
        return sockets.readAll().contains(" @/tmp/.X11-unix/X" + n + "\n");
    }

    void start(int number, const std::string& screen) {
        int fds[2];
        if (::pipe(fds) != 0)
            return;
        const pid_t pid = ::fork();
        if (pid == 0) {
            ::close(fds[0]);
            // Goes with the test program, however that ends.
            ::prctl(PR_SET_PDEATHSIG, SIGTERM);
            const std::string display = ":" + std::to_string(number);
            const std::string fd = std::to_string(fds[1]);
            // No reset when the last client leaves: a resetting server drops the clients that
            // connect meanwhile (a probe's quick connect after the last program quit failed so).
            ::execlp("Xvfb", "Xvfb", display.c_str(), "-displayfd", fd.c_str(), "-nolisten", "tcp",
                     "-noreset", "-screen", "0", screen.c_str(), static_cast<char*>(nullptr));
            ::_exit(127);
        }
        ::close(fds[1]);
        if (pid < 0) {
            ::close(fds[0]);
            return;
        }
        char buffer[32] = {};
        ssize_t total = 0;
        // Xvfb writes the display number and a line feed once it accepts clients; it ends
        // without a word when another server took the number first.
        while (total < static_cast<ssize_t>(sizeof buffer) - 1) {
            const ssize_t n = ::read(fds[0], buffer + total, sizeof buffer - 1 - total);
            if (n <= 0)
                break;
            total += n;
            if (buffer[total - 1] == '\n')
                break;
        }
        ::close(fds[0]);
        const QByteArray reported = QByteArray(buffer, total).trimmed();
        if (reported != QByteArray::number(number)) {
            ::kill(pid, SIGTERM);
            ::waitpid(pid, nullptr, 0);
            return;
        }
        // Said to be ready, it may still refuse the first clients for a moment under load.
        const QByteArray display = ":" + reported;
        for (int wait = 0; wait < 250; ++wait) {
            xcb_connection_t* connection = xcb_connect(display.constData(), nullptr);
            const bool connected = !xcb_connection_has_error(connection);
            xcb_disconnect(connection);
            if (connected) {
                pid_ = pid;
                display_ = display;
                return;
            }
            ::usleep(20000);
        }
        ::kill(pid, SIGTERM);
        ::waitpid(pid, nullptr, 0);
    }

    pid_t pid_ = -1;
    QByteArray display_;
};
