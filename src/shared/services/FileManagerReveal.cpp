#include "shared/services/FileManagerReveal.h"

#include "platform/DesktopFiles.h"
#include "platform/Platform.h"
#include "shared/build/BuildTarget.h"
#include "shared/services/SecurityScopedFileAccess.h"

void FileManagerReveal::open(const QString& path) {
    const SecurityScopedFileAccess::Handle handle = SecurityScopedFileAccess::begin({path});
    if (!handle.accesses.isEmpty())
        Platform::desktopFiles().openURL(handle.accesses.first().url);
    handle.stop();
}

void FileManagerReveal::select(const QString& path) {
    select(QStringList{path});
}

void FileManagerReveal::select(const QStringList& paths) {
    if (paths.isEmpty())
        return;
    const SecurityScopedFileAccess::Handle handle = SecurityScopedFileAccess::begin(paths);
    const QList<QUrl> urls = handle.urls();
    if (!urls.isEmpty())
        Platform::desktopFiles().revealURLs(urls);
    handle.stop();
}

bool FileManagerReveal::canOpenAncestors() {
    return BuildTarget::current().channel != BuildChannel::appStore;
}
