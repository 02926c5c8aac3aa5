#pragma once
#include <QList>
#include <QUrl>

// The desktop's handling of files: opening them with their default application and
// showing them selected in the file manager.
class DesktopFiles {
public:
    virtual ~DesktopFiles() = default;
    // Opens a file with its default application, or a folder in the file manager.
    virtual void openURL(const QUrl& url) = 0;
    // Shows the files selected in file-manager windows.
    virtual void revealURLs(const QList<QUrl>& urls) = 0;
};
