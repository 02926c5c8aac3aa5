#pragma once
// A private Xvfb for a benchmark that needs an X server and finds none in DISPLAY: it
// goes with the benchmark however that ends, and is stopped when the object goes.
#include <QByteArray>
#include <csignal>
#include <cstdlib>
#include <string>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

class BenchXServer {
public:
    // Starts a server only when DISPLAY is empty; `screen` is Xvfb's WIDTHxHEIGHTxDEPTH.
    explicit BenchXServer(const char* screen = "1920x1200x24") {
        if (!qEnvironmentVariableIsEmpty("DISPLAY"))
            return;
        int fds[2];
        if (::pipe(fds) != 0)
            return;
        const pid_t pid = ::fork();
        if (pid == 0) {
            ::prctl(PR_SET_PDEATHSIG, SIGTERM);
            ::close(fds[0]);
            const std::string fd = std::to_string(fds[1]);
            // No reset when the last client leaves, which would drop clients connecting meanwhile.
            ::execlp("Xvfb", "Xvfb", "-displayfd", fd.c_str(), "-nolisten", "tcp", "-noreset", "-screen", "0",
                     screen, static_cast<char*>(nullptr));
            ::_exit(127);
        }
        ::close(fds[1]);
        if (pid < 0) {
            ::close(fds[0]);
            return;
        }
        pid_ = pid;
        // Xvfb writes its display number and a line feed once it takes clients.
        char buffer[32] = {};
        ssize_t total = 0;
        while (total < ssize_t(sizeof buffer) - 1) {
            const ssize_t n = ::read(fds[0], buffer + total, sizeof buffer - 1 - total);
            if (n <= 0)
                break;
            total += n;
            if (buffer[total - 1] == '\n')
                break;
        }
        ::close(fds[0]);
        const QByteArray number = QByteArray(buffer, total).trimmed();
        if (!number.isEmpty())
            ::setenv("DISPLAY", (":" + number).constData(), 1);
    }
    ~BenchXServer() {
        if (pid_ > 0) {
            ::kill(pid_, SIGTERM);
            ::waitpid(pid_, nullptr, 0);
        }
    }
    BenchXServer(const BenchXServer&) = delete;
    BenchXServer& operator=(const BenchXServer&) = delete;

private:
    pid_t pid_ = -1;
};
