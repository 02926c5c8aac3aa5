#pragma once
#include "capture/output/CaptureOutputSink.h"

#include <QDateTime>
#include <functional>

class CaptureRecents;

// This product's output sink: every finished capture reaches the save folder, the
// clipboard when asked and the recent captures through it.
class FileCaptureSink final : public CaptureOutputSink {
public:
    using Clock = std::function<QDateTime()>;

    explicit FileCaptureSink(
        CaptureRecents& recents, Clock now = [] { return QDateTime::currentDateTime(); });

    // Clipboard first, then the file; a failed write shows a notice and still delivers.
    void deliver(const QByteArray& png, bool copyToClipboard) override;
    // The recorder has written the file already: record it, copy it, report it.
    void deliver(const QUrl& mediaFile) override;
    using CaptureOutputSink::deliver;

    static constexpr double failureToastSeconds = 1.6;

private:
    CaptureRecents& recents_;
    Clock now_;
};
