#pragma once
#include <QByteArray>
#include <QUrl>
#include <stdexcept>

// Bookmarks that reopen a user-chosen file later, with the user's consent kept.
class FileBookmarks {
public:
    class Error : public std::runtime_error {
    public:
        using std::runtime_error::runtime_error;
    };

    virtual ~FileBookmarks() = default;
    // Bookmark data of a file URL with a security scope; throws Error when none can be made.
    virtual QByteArray securityScopedBookmark(const QUrl& fileURL) = 0;
};
