#pragma once
// Fixtures of the diagnostics tests: a fresh launch-log folder, a clock the test
// moves, and a capture of standard error.
#include "diagnostics/LaunchDiagnostics.h"
#include "platform/PlatformServices.h"
#include "platform/fake/FakePrivacyAccess.h"
#include "platform/fake/FakeRunningApplications.h"
#include "support/ScopedBackend.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTemporaryFile>
#include <cstdio>
#include <memory>
#include <unistd.h>

// The launch log in a folder of its own, with fake running applications and
// permissions so that no test reaches the session bus or the display.
class FreshLaunchLog {
public:
    FreshLaunchLog() {
        LaunchDiagnostics::resetForTesting(folder_.path());
        applications_ = applicationsInstalled_.get();
        access_ = accessInstalled_.get();
    }
    ~FreshLaunchLog() {
        LaunchDiagnostics::setClockForTesting({});
        LaunchDiagnostics::resetForTesting(folder_.path());
    }
    QString folder() const { return folder_.path(); }
    QString path(const QString& name) const { return folder_.filePath(name); }
    QByteArray read(const QString& name = QStringLiteral("launch.log")) const {
        QFile file(path(name));
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }
    void write(const QString& name, const QByteArray& content) const {
        QFile file(path(name));
        if (file.open(QIODevice::WriteOnly | QIODevice::Truncate))
            file.write(content);
    }
    FakeRunningApplications& applications() const { return *applications_; }
    FakePrivacyAccess& access() const { return *access_; }

private:
    QTemporaryDir folder_;
    ScopedBackend<RunningApplications, FakeRunningApplications> applicationsInstalled_;
    ScopedBackend<PrivacyAccess, FakePrivacyAccess> accessInstalled_;
    FakeRunningApplications* applications_;
    FakePrivacyAccess* access_;
};

// Uptime that moves only when the test says so.
class FakeClock {
public:
    explicit FakeClock(double start = 100.0) : now(start) {
        LaunchDiagnostics::setClockForTesting([this] { return now; });
    }
    ~FakeClock() { LaunchDiagnostics::setClockForTesting({}); }
    double now;
};

// Everything written to standard error while alive.
class StderrCapture {
public:
    StderrCapture() {
        file_.open();
        std::fflush(stderr);
        saved_ = ::dup(STDERR_FILENO);
        ::dup2(file_.handle(), STDERR_FILENO);
    }
    ~StderrCapture() { restore(); }
    QByteArray text() {
        restore();
        QFile file(file_.fileName());
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }

private:
    void restore() {
        if (saved_ < 0)
            return;
        std::fflush(stderr);
        ::dup2(saved_, STDERR_FILENO);
        ::close(saved_);
        saved_ = -1;
    }
    QTemporaryFile file_;
    int saved_ = -1;
};

// The lines of a log that carry the time prefix, without it.
inline QStringList messages(const QByteArray& log) {
    QStringList result;
    for (const QByteArray& line : log.split('\n')) {
        const qsizetype end = line.indexOf("ms] ");
        if (line.size() > 24 && line.at(4) == '-' && end > 0)
            result.append(QString::fromUtf8(line.mid(end + 4)));
    }
    return result;
}
