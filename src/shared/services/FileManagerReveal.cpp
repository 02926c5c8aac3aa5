#include "shared/services/FileManagerReveal.h"

#include "platform/DesktopFiles.h"
#include "platform/Platform.h"
#include "shared/build/BuildTarget.h"

void FileManagerReveal::open(const QString& path) {
    Platform::desktopFiles().openURL(QUrl::fromLocalFile(path));
}

void FileManagerReveal::select(const QString& path) {
    select(QStringList{path});
}

void FileManagerReveal::select(const QStringList& paths) {
    if (paths.isEmpty())
        return;
    QList<QUrl> urls;
    for (const QString& path : paths)
        urls.append(QUrl::fromLocalFile(path));
    Platform::desktopFiles().revealURLs(urls);
}

bool FileManagerReveal::canOpenAncestors() {
    return BuildTarget::current().channel != BuildChannel::appStore;
}
