#pragma once
#include <QList>
#include <QString>
#include <QUrl>
#include <functional>

// The desktop's handling of files: opening them with their default application and
// showing them selected in the file manager.
class DesktopFiles {
public:
    // Told, on the main thread, the local path nothing on this desktop could open or show
    // (no file manager, no application for it); once for each.
    using Unopened = std::function<void(const QString& path)>;

    virtual ~DesktopFiles() = default;
    // Opens a file with its default application, or a folder in the file manager.
    virtual void openURL(const QUrl& url, Unopened unopened = {}) = 0;
    // Shows the files selected in file-manager windows; `unopened` gets the folder that
    // could not be shown.
    virtual void revealURLs(const QList<QUrl>& urls, Unopened unopened = {}) = 0;
};
