#pragma once
// The desktop's trash: files go there, never deleted outright.
#include <QStringList>
#include <functional>

class Trash {
public:
    // True when every file is gone from its path: moved to the trash, or missing already.
    using Completion = std::function<void(bool everyFileGone)>;

    virtual ~Trash() = default;
    // Moves the files away from the main thread; the completion runs once, on the main
    // thread, after the last file.
    virtual void moveToTrash(const QStringList& paths, Completion completion) = 0;
};

namespace Platform {
// The installed services' trash.
Trash& trash();
} // namespace Platform
