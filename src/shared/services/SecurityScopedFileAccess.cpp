#include "shared/services/SecurityScopedFileAccess.h"

#include "platform/FileBookmarks.h"
#include "platform/PlatformServices.h"
#include "shared/build/BuildTarget.h"
#include "shared/services/ServiceLog.h"

#include <QFileInfo>
#include <QMimeData>
#include <QMutex>

namespace {

QMutex storeLock;
std::shared_ptr<FileBookmarkStoring> configuredStore;

} // namespace

QList<QUrl> SecurityScopedFileAccess::Handle::urls() const {
    QList<QUrl> urls;
    for (const Access& access : accesses)
        urls.append(access.url);
    return urls;
}

void SecurityScopedFileAccess::Handle::stop() const {
    if (scoped)
        scoped->stop();
}

bool SecurityScopedFileAccess::isNeeded() {
    return BuildTarget::current().needsSecurityScopedFileAccess();
}

void SecurityScopedFileAccess::configure(std::shared_ptr<FileBookmarkStoring> store) {
    if (!isNeeded())
        return;
    QMutexLocker lock(&storeLock);
    configuredStore = std::move(store);
}

std::shared_ptr<FileBookmarkStoring> SecurityScopedFileAccess::activeStore() {
    if (!isNeeded())
        return nullptr;
    // Held only to read the slot: the store may call back into this gate.
    QMutexLocker lock(&storeLock);
    return configuredStore;
}

SecurityScopedFileAccess::Handle SecurityScopedFileAccess::begin(const QStringList& paths) {
    Handle handle;
    if (const auto store = activeStore()) {
        ScopedBookmarkAccess scoped = store->accessTo(paths);
        for (const ScopedBookmarkEntry& entry : scoped.entries)
            handle.accesses.append(Access{entry.url, entry.isScoped});
        handle.scoped = std::move(scoped);
        return handle;
    }
    for (const QString& path : paths)
        handle.accesses.append(Access{QUrl::fromLocalFile(path), false});
    return handle;
}

void SecurityScopedFileAccess::mint(const QUrl& fileURL) {
    const auto store = activeStore();
    if (!store)
        return;
    QByteArray bookmark;
    try {
        bookmark = Platform::fileBookmarks().securityScopedBookmark(fileURL);
    } catch (const FileBookmarks::Error&) {
        ServiceLog::write(QStringLiteral("[sandbox] mint failed for ") +
                          QFileInfo(fileURL.path()).fileName());
        return;
    }
    store->save({{fileURL.path(), bookmark}});
}

void SecurityScopedFileAccess::captureFromClipboard(const QMimeData& clipboard) {
    const auto store = activeStore();
    if (!store || !clipboard.hasUrls())
        return;
    QHash<QString, QByteArray> bookmarks;
    for (const QUrl& url : clipboard.urls()) {
        if (!url.isLocalFile())
            continue;
        try {
            bookmarks.insert(url.path(), Platform::fileBookmarks().securityScopedBookmark(url));
        } catch (const FileBookmarks::Error& error) {
            ServiceLog::write(QStringLiteral("[sandbox] bookmark mint failed for ") +
                              QFileInfo(url.path()).fileName() + QStringLiteral(": ") +
                              QString::fromUtf8(error.what()));
        }
    }
    if (!bookmarks.isEmpty())
        store->save(bookmarks);
}

QStringList SecurityScopedFileAccess::inaccessibleAmong(const QStringList& paths) {
    const auto store = activeStore();
    if (!store)
        return {};
    const QHash<QString, QByteArray> known = store->bookmarksFor(paths);
    QStringList missing;
    for (const QString& path : paths)
        if (!known.contains(path))
            missing.append(path);
    return missing;
}

std::optional<int> SecurityScopedFileAccess::storedCount() {
    const auto store = activeStore();
    if (!store)
        return std::nullopt;
    return store->storedCount();
}

void SecurityScopedFileAccess::pruneUnreferenced() {
    if (const auto store = activeStore())
        store->pruneUnreferenced();
}
