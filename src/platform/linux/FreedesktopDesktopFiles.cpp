#include "platform/linux/FreedesktopDesktopFiles.h"

#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QDesktopServices>
#include <QFileInfo>

namespace {
void openParentFolders(const FreedesktopDesktopFiles::Opener& opener, const QList<QUrl>& urls) {
    QList<QUrl> folders;
    for (const QUrl& url : urls) {
        if (!url.isLocalFile())
            continue;
        const QUrl folder = QUrl::fromLocalFile(QFileInfo(url.toLocalFile()).absolutePath());
        if (!folders.contains(folder))
            folders.append(folder);
    }
    for (const QUrl& folder : folders)
        opener(folder);
}

const QString service = QStringLiteral("org.freedesktop.FileManager1");
const QString objectPath = QStringLiteral("/org/freedesktop/FileManager1");
const QString interfaceName = QStringLiteral("org.freedesktop.FileManager1");
} // namespace

FreedesktopDesktopFiles::FreedesktopDesktopFiles()
    : FreedesktopDesktopFiles(QDBusConnection::sessionBus(),
                              [](const QUrl& url) { QDesktopServices::openUrl(url); }) {}

FreedesktopDesktopFiles::FreedesktopDesktopFiles(QDBusConnection bus, Opener opener)
    : bus_(std::move(bus)), opener_(std::move(opener)) {}

void FreedesktopDesktopFiles::openURL(const QUrl& url) {
    if (url.isValid())
        opener_(url);
}

void FreedesktopDesktopFiles::revealURLs(const QList<QUrl>& urls) {
    if (urls.isEmpty())
        return;
    if (!bus_.isConnected()) {
        openParentFolders(opener_, urls);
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
                     [opener, watcher, urls](QDBusPendingCallWatcher*) {
                         if (watcher->isError())
                             openParentFolders(opener, urls);
                         watcher->deleteLater();
                     });
}
