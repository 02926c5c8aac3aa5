#pragma once
#include "platform/DesktopFiles.h"

#include <QDBusConnection>
#include <functional>

// Opens through the desktop's URL handlers (xdg-open) and reveals through the file
// manager's org.freedesktop.FileManager1 service. Without that service the folders holding
// the files are opened instead. No shell is involved: paths travel as arguments and URLs.
class FreedesktopDesktopFiles final : public DesktopFiles {
public:
    // Opens the URL; calls `failed` on the main thread when nothing could.
    using Opener = std::function<void(const QUrl& url, std::function<void()> failed)>;

    // The user's session bus and xdg-open.
    FreedesktopDesktopFiles();
    FreedesktopDesktopFiles(QDBusConnection bus, Opener opener);

    void openURL(const QUrl& url, Unopened unopened = {}) override;
    void revealURLs(const QList<QUrl>& urls, Unopened unopened = {}) override;

    // Runs `program` (xdg-open) on the URL without waiting; `failed` when it cannot start or
    // ends with a failure, which is logged in one line (its own output is dropped: without a
    // handler it writes a screenful of its search).
    static void xdgOpen(const QUrl& url, std::function<void()> failed,
                        const QString& program = QStringLiteral("xdg-open"));

private:
    QDBusConnection bus_;
    Opener opener_;
};
