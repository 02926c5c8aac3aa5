#include "shared/services/FileManagerReveal.h"

#include "platform/DesktopFiles.h"
#include "platform/Platform.h"
#include "shared/build/BuildTarget.h"
#include "shared/localization/Localization.h"

#include <QFileInfo>

void FileManagerReveal::open(const QString& path, DesktopFiles::Unopened unopened) {
    Platform::desktopFiles().openURL(QUrl::fromLocalFile(path), std::move(unopened));
}

void FileManagerReveal::select(const QString& path, DesktopFiles::Unopened unopened) {
    select(QStringList{path}, std::move(unopened));
}

void FileManagerReveal::select(const QStringList& paths, DesktopFiles::Unopened unopened) {
    if (paths.isEmpty())
        return;
    QList<QUrl> urls;
    for (const QString& path : paths)
        urls.append(QUrl::fromLocalFile(path));
    Platform::desktopFiles().revealURLs(urls, std::move(unopened));
}

QString FileManagerReveal::unopenedFolderText(const QString& path) {
    const QFileInfo info(path);
    const QString folder = info.isDir() ? info.absoluteFilePath() : info.absolutePath();
    return L(QStringLiteral("files.toast.noFileManager"), folder);
}

bool FileManagerReveal::canOpenAncestors() {
    return BuildTarget::current().channel != BuildChannel::appStore;
}
