#pragma once
// Starts a private Xvfb for one test program, so grabs and synthetic key presses
// never meet those of tests running beside it. Call before the application exists.
#include <QByteArray>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <sys/wait.h>
#include <unistd.h>

class PrivateXServer {
public:
    // `screen` is Xvfb's WIDTHxHEIGHTxDEPTH of screen 0.
    explicit PrivateXServer(const std::string& screen = "800x600x24") {
        int fds[2];
        if (::pipe(fds) != 0)
            return;
        pid_ = ::fork();
        if (pid_ == 0) {
            ::close(fds[0]);
            const std::string fd = std::to_string(fds[1]);
            ::execlp("Xvfb", "Xvfb", "-displayfd", fd.c_str(), "-nolisten", "tcp", "-screen", "0",
                     screen.c_str(), static_cast<char*>(nullptr));
            ::_exit(127);
        }
        ::close(fds[1]);
        char buffer[32] = {};
        ssize_t total = 0;
        // Xvfb writes the display number and a line feed once it accepts clients.
        while (total < static_cast<ssize_t>(sizeof buffer) - 1) {
            const ssize_t n = ::read(fds[0], buffer + total, sizeof buffer - 1 - total);
            if (n <= 0)
                break;
            total += n;
            if (buffer[total - 1] == '\n')
                break;
        }
        ::close(fds[0]);
        const QByteArray number = QByteArray(buffer, total).trimmed();
        if (!number.isEmpty()) {
            display_ = ":" + number;
            ::setenv("DISPLAY", display_.constData(), 1);
        }
    }
    ~PrivateXServer() {
        if (pid_ > 0) {
            ::kill(pid_, SIGTERM);
            ::waitpid(pid_, nullptr, 0);
        }
    }
    bool isRunning() const { return !display_.isEmpty(); }
    QByteArray display() const { return display_; }

private:
    pid_t pid_ = -1;
    QByteArray display_;
};
