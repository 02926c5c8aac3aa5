#pragma once
#include "capture/output/CaptureDelivery.h"
#include "capture/output/CaptureResult.h"

#include <functional>

// The one seam through which finished captures leave the capture features: still
// images as pixels (or as PNG data already encoded), recordings as files already
// written. Main thread.
class CaptureOutputSink {
public:
    // Gets the PNG of a still capture on the main thread; empty when it could not be encoded.
    using Encoded = std::function<void(const QByteArray& png)>;

    virtual ~CaptureOutputSink() = default;

    // Set by the sink's owner; called once per delivery.
    std::function<void(const CaptureDelivery&)> onDelivered;

    // A still capture: encoded to PNG once, off the main thread; the same bytes go to the
    // file, to the clipboard when asked, and to `encoded` before onDelivered.
    virtual void deliver(const CaptureResult& capture, bool copyToClipboard, Encoded encoded) = 0;
    // A still capture its producer encoded already (a presentation snapshot, a scroll capture).
    virtual void deliver(const QByteArray& png, bool copyToClipboard) = 0;
    virtual void deliver(const QUrl& mediaFile) = 0;
    void deliver(const QByteArray& png) { deliver(png, true); }

    // The PNG on the general clipboard, marked as our own already-recorded write; false
    // when the clipboard did not take it.
    static bool writePNGToClipboard(const QByteArray& png);
    // One file on the general clipboard, marked the same way.
    static bool writeFileToClipboard(const QUrl& fileURL);
};
