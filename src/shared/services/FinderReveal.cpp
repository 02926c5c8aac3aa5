#include "shared/services/FinderReveal.h"

#include "platform/DesktopFiles.h"
#include "platform/Platform.h"
#include "shared/build/BuildTarget.h"
#include "shared/services/SecurityScopedFileAccess.h"

void FinderReveal::open(const QString& path) {
    const SecurityScopedFileAccess::Handle handle = SecurityScopedFileAccess::begin({path});
    if (!handle.accesses.isEmpty())
        Platform::desktopFiles().openURL(handle.accesses.first().url);
    handle.stop();
}

void FinderReveal::select(const QString& path) {
    select(QStringList{path});
}

void FinderReveal::select(const QStringList& paths) {
    if (paths.isEmpty())
        return;
    const SecurityScopedFileAccess::Handle handle = SecurityScopedFileAccess::begin(paths);
    const QList<QUrl> urls = handle.urls();
    if (!urls.isEmpty())
        Platform::desktopFiles().revealURLs(urls);
    handle.stop();
}

bool FinderReveal::canOpenAncestors() {
    return BuildTarget::current().channel != BuildChannel::appStore;
}
