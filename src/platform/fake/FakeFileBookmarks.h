#pragma once
#include "platform/FileBookmarks.h"

#include <QSet>
#include <QString>

// Bookmark data is "bookmark:" and the path; listed paths fail.
class FakeFileBookmarks final : public FileBookmarks {
public:
    QSet<QString> failingPaths;

    QByteArray securityScopedBookmark(const QUrl& fileURL) override {
        if (failingPaths.contains(fileURL.path()))
            throw Error("bookmark refused");
        return "bookmark:" + fileURL.path().toUtf8();
    }
};
