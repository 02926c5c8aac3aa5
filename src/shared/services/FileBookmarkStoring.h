#pragma once
#include <QByteArray>
#include <QHash>
#include <QList>
#include <QStringList>
#include <QUrl>
#include <functional>

// One file a bookmark store opened.
struct ScopedBookmarkEntry {
    QUrl url;
    bool isScoped = false;

    bool operator==(const ScopedBookmarkEntry&) const = default;
};

// What a store opened for a list of paths, and how to end it.
struct ScopedBookmarkAccess {
    QList<ScopedBookmarkEntry> entries;
    // Ends every access the store started; may be called from any thread.
    std::function<void()> onStop;

    void stop() const {
        if (onStop)
            onStop();
    }
};

// Keeps security-scoped bookmarks of user-chosen files and reopens them.
class FileBookmarkStoring {
public:
    virtual ~FileBookmarkStoring() = default;
    // The entries of the paths it could open, and the action that ends them all.
    virtual ScopedBookmarkAccess accessTo(const QStringList& paths) = 0;
    // Keeps bookmarks (path → data) for later calls.
    virtual void save(const QHash<QString, QByteArray>& bookmarks) = 0;
    // An entry exactly for the given paths that have a stored bookmark.
    virtual QHash<QString, QByteArray> bookmarksFor(const QStringList& paths) = 0;
    virtual int storedCount() = 0;
    // Drops bookmarks that no longer refer to anything in use.
    virtual void pruneUnreferenced() = 0;
};
