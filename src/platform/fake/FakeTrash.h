#pragma once
#include "platform/Trash.h"

#include <QFile>
#include <QSet>
#include <utility>

// Moves files into a folder the test chooses (or only records them), and fails the
// paths the test names. Completes on the next main-loop turn when asked to, else at once.
class FakeTrash final : public Trash {
public:
    // Where moved files go; empty: files are only recorded and left in place.
    QString folder;
    QSet<QString> failing;
    QList<QStringList> requests;
    bool deferred = false;
    QList<std::function<void()>> pending;

    void moveToTrash(const QStringList& paths, Completion completion) override {
        requests.append(paths);
        bool allGone = true;
        for (const QString& path : paths) {
            if (failing.contains(path)) {
                allGone = false;
                continue;
            }
            if (!folder.isEmpty() && QFile::exists(path))
                allGone =
                    QFile::rename(path, folder + QLatin1Char('/') + path.section(QLatin1Char('/'), -1)) &&
                    allGone;
        }
        if (deferred)
            pending.append([completion = std::move(completion), allGone] { completion(allGone); });
        else
            completion(allGone);
    }

    // Runs the completions held back so far.
    void finishPending() {
        const auto work = std::exchange(pending, {});
        for (const auto& done : work)
            done();
    }
};
