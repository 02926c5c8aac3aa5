#pragma once
#include "capture/output/CaptureDelivery.h"

#include <functional>

// The one seam through which finished captures leave the capture features: still
// images as PNG data, recordings as files already written. Main thread.
class CaptureOutputSink {
public:
    virtual ~CaptureOutputSink() = default;

    // Set by the sink's owner; called once per delivery.
    std::function<void(const CaptureDelivery&)> onDelivered;

    virtual void deliver(const QByteArray& png, bool copyToClipboard) = 0;
    virtual void deliver(const QUrl& mediaFile) = 0;
    void deliver(const QByteArray& png) { deliver(png, true); }

    // The PNG on the general clipboard, marked as our own already-recorded write; false
    // when the clipboard did not take it.
    static bool writePNGToClipboard(const QByteArray& png);
    // One file on the general clipboard, marked the same way.
    static bool writeFileToClipboard(const QUrl& fileURL);
};
