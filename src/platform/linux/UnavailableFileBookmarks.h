#pragma once
#include "platform/FileBookmarks.h"

// Linux confines no program to the files its user chose, so there are no
// security-scoped bookmarks to make.
class UnavailableFileBookmarks final : public FileBookmarks {
public:
    QByteArray securityScopedBookmark(const QUrl&) override {
        throw Error("security-scoped bookmarks are not available on this system");
    }
};
