#pragma once
#include "platform/DesktopFiles.h"

#include <QDBusConnection>
#include <functional>

// Opens through the desktop's URL handlers and reveals through the file manager's
// org.freedesktop.FileManager1 service. Without that service the folders holding
// the files are opened instead. No shell is involved: paths travel as URLs.
class FreedesktopDesktopFiles final : public DesktopFiles {
public:
    using Opener = std::function<void(const QUrl&)>;

    // The user's session bus and the desktop's URL handlers.
    FreedesktopDesktopFiles();
    FreedesktopDesktopFiles(QDBusConnection bus, Opener opener);

    void openURL(const QUrl& url) override;
    void revealURLs(const QList<QUrl>& urls) override;

private:
    QDBusConnection bus_;
    Opener opener_;
};
