#pragma once
#include "platform/Trash.h"

#include <QString>

// The freedesktop trash of the user's data folder (or of the file's own volume) through
// QFile::moveToTrash, on a worker thread.
class FreedesktopTrash final : public Trash {
public:
    void moveToTrash(const QStringList& paths, Completion completion) override;

    // Moves one file; true when it is gone from its path afterwards. The home trash
    // folders are made first: without them Qt 6.4 moves the file into "files" under
    // the working folder and reports success, so such a move is undone and fails.
    static bool moveOne(const QString& path);
    // "$XDG_DATA_HOME/Trash" (default ~/.local/share/Trash) with its two folders, owner only.
    static bool ensureHomeTrash();
};
