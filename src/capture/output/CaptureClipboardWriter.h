#pragma once
#include <QByteArray>
#include <QUrl>

// The clipboard step of a delivery: a capture's PNG or its file on the general clipboard,
// marked as our own already-recorded write. Main thread.
class CaptureClipboardWriter {
public:
    virtual ~CaptureClipboardWriter() = default;
    // False when the clipboard did not take it.
    virtual bool writePNG(const QByteArray& png);
    virtual bool writeFile(const QUrl& fileURL);
};
