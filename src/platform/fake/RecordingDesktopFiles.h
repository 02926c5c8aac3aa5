#pragma once
#include "platform/DesktopFiles.h"

// Records what would have been opened or revealed; with `nothingOpens`, reports each as
// unopened at once, as a desktop without a file manager does.
class RecordingDesktopFiles final : public DesktopFiles {
public:
    QList<QUrl> opened;
    QList<QList<QUrl>> revealed;
    bool nothingOpens = false;

    void openURL(const QUrl& url, Unopened unopened = {}) override {
        opened.append(url);
        if (nothingOpens && unopened)
            unopened(url.toLocalFile());
    }
    void revealURLs(const QList<QUrl>& urls, Unopened unopened = {}) override {
        revealed.append(urls);
        if (nothingOpens && unopened && !urls.isEmpty())
            unopened(urls.first().adjusted(QUrl::RemoveFilename | QUrl::StripTrailingSlash).toLocalFile());
    }
};
