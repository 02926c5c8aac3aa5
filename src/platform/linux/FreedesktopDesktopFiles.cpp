#include "platform/linux/FreedesktopDesktopFiles.h"

#include "platform/SystemLog.h"

#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QFileInfo>
#include <QProcess>

namespace {
void openParentFolders(const FreedesktopDesktopFiles::Opener& opener, const QList<QUrl>& urls,
                       const DesktopFiles::Unopened& unopened) {
    QList<QUrl> folders;
    for (const QUrl& url : urls) {
        if (!url.isLocalFile())
            continue;
        const QUrl folder = QUrl::fromLocalFile(QFileInfo(url.toLocalFile()).absolutePath());
        if (!folders.contains(folder))
            folders.append(folder);
    }
    for (const QUrl& folder : folders)
        opener(folder, [unopened, folder] {
            if (unopened)
                unopened(folder.toLocalFile());
        });
}

const QString service = QStringLiteral("org.freedesktop.FileManager1");
const QString objectPath = QStringLiteral("/org/freedesktop/FileManager1");
const QString interfaceName = QStringLiteral("org.freedesktop.FileManager1");
} // namespace

FreedesktopDesktopFiles::FreedesktopDesktopFiles()
    : FreedesktopDesktopFiles(
          QDBusConnection::sessionBus(),
          [](const QUrl& url, std::function<void()> failed) { xdgOpen(url, std::move(failed)); }) {}

FreedesktopDesktopFiles::FreedesktopDesktopFiles(QDBusConnection bus, Opener opener)
    : bus_(std::move(bus)), opener_(std::move(opener)) {}

void FreedesktopDesktopFiles::xdgOpen(const QUrl& url, std::function<void()> failed, const QString& program) {
    // Not detached, to hear how it ended; without a parent, so that a file manager it runs in
    // the foreground outlives this program.
    auto* process = new QProcess;
    process->setProgram(program);
    process->setArguments({url.isLocalFile() ? url.toLocalFile() : QString::fromUtf8(url.toEncoded())});
    process->setStandardOutputFile(QProcess::nullDevice());
    process->setStandardErrorFile(QProcess::nullDevice());
    const QString what = url.isLocalFile() ? url.toLocalFile() : url.toDisplayString();
    const auto fail = [process, program, what, failed](const QString& how) {
        consoleLine(QStringLiteral("files: nothing opened %1: %2 %3").arg(what, program, how));
        process->deleteLater();
        if (failed)
            failed();
    };
    QObject::connect(process, &QProcess::finished, process,
                     [process, fail](int code, QProcess::ExitStatus status) {
                         if (status == QProcess::NormalExit && code == 0) {
                             process->deleteLater();
                             return;
                         }
                         fail(status == QProcess::NormalExit ? QStringLiteral("ended with %1").arg(code)
                                                             : QStringLiteral("crashed"));
                     });
    QObject::connect(process, &QProcess::errorOccurred, process, [fail](QProcess::ProcessError error) {
        if (error == QProcess::FailedToStart)
            fail(QStringLiteral("could not start"));
    });
    process->start();
}

void FreedesktopDesktopFiles::openURL(const QUrl& url, Unopened unopened) {
    if (!url.isValid())
        return;
    opener_(url, [unopened, url] {
        if (unopened)
            unopened(url.isLocalFile() ? url.toLocalFile() : url.toDisplayString());
    });
}

void FreedesktopDesktopFiles::revealURLs(const QList<QUrl>& urls, Unopened unopened) {
    if (urls.isEmpty())
        return;
    if (!bus_.isConnected()) {
        openParentFolders(opener_, urls, unopened);
        return;
    }
    QStringList uris;
    for (const QUrl& url : urls)
        uris.append(QString::fromUtf8(url.toEncoded()));
    QDBusMessage call =
        QDBusMessage::createMethodCall(service, objectPath, interfaceName, QStringLiteral("ShowItems"));
    call << uris << QString();
    auto* watcher = new QDBusPendingCallWatcher(bus_.asyncCall(call), nullptr);
    const Opener opener = opener_;
    // The file manager may be missing or refuse; its folders open instead.
    QObject::connect(watcher, &QDBusPendingCallWatcher::finished,
                     [opener, watcher, urls, unopened](QDBusPendingCallWatcher*) {
                         if (watcher->isError())
                             openParentFolders(opener, urls, unopened);
                         watcher->deleteLater();
                     });
}
