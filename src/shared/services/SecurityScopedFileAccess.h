#pragma once
#include "shared/services/FileBookmarkStoring.h"

#include <memory>
#include <optional>
#include <type_traits>

class QMimeData;

// The one gate through which user-chosen files are opened. Where the channel
// confines the program (the App Store channel), files are reopened through a
// configured bookmark store; everywhere else paths simply become file URLs.
// Every caller pairs begin() with the handle's stop(), also on error paths.
// All operations may be called from any thread.
class SecurityScopedFileAccess {
public:
    SecurityScopedFileAccess() = delete;

    struct Access {
        QUrl url;
        bool isScoped = false;

        bool operator==(const Access&) const = default;
    };

    struct Handle {
        std::optional<ScopedBookmarkAccess> scoped;
        QList<Access> accesses;

        QList<QUrl> urls() const;
        // Ends the store's access; nothing to end when no store opened the files.
        void stop() const;
    };

    static bool isNeeded();
    // Ignored unless access is needed; otherwise replaces the store.
    static void configure(std::shared_ptr<FileBookmarkStoring> store);
    static Handle begin(const QStringList& paths);
    // Runs the body with the accesses and stops them whether it returns or throws.
    template <typename Body> static auto withAccess(const QStringList& paths, Body&& body);
    // Keeps a bookmark of a file the program wrote or the user chose.
    static void mint(const QUrl& fileURL);
    // Keeps bookmarks of the files on a clipboard.
    static void captureFromClipboard(const QMimeData& clipboard);
    // The paths, in order and with repetitions, that have no stored bookmark.
    static QStringList inaccessibleAmong(const QStringList& paths);
    static std::optional<int> storedCount();
    static void pruneUnreferenced();

private:
    static std::shared_ptr<FileBookmarkStoring> activeStore();
};

template <typename Body> auto SecurityScopedFileAccess::withAccess(const QStringList& paths, Body&& body) {
    const Handle handle = begin(paths);
    struct StopOnExit {
        const Handle& handle;
        ~StopOnExit() { handle.stop(); }
    } stopOnExit{handle};
    return body(handle.accesses);
}
