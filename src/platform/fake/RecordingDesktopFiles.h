#pragma once
#include "platform/DesktopFiles.h"

// Records what would have been opened or revealed.
class RecordingDesktopFiles final : public DesktopFiles {
public:
    QList<QUrl> opened;
    QList<QList<QUrl>> revealed;

    void openURL(const QUrl& url) override { opened.append(url); }
    void revealURLs(const QList<QUrl>& urls) override { revealed.append(urls); }
};
