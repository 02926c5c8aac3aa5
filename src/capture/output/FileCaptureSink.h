#pragma once
#include "capture/output/CaptureOutputSink.h"

#include <QDateTime>
#include <QString>
#include <functional>
#include <memory>
#include <optional>

class CaptureRecents;
class PreferencesStore;
class QObject;
class SerialQueue;

// This product's output sink: every finished capture reaches the save folder, the
// clipboard when asked and the recent captures through it.
class FileCaptureSink final : public CaptureOutputSink {
public:
    using Clock = std::function<QDateTime()>;
    // Puts the PNG of a capture taken at the date into the save folder, whole or not
    // at all; the path written, or none. Runs on the sink's write queue.
    using Writer = std::function<std::optional<QString>(const QByteArray& png, const QDateTime& date)>;
    // Encodes a capture's pixels to PNG; empty on failure. Runs on the sink's write queue.
    using Encoder = std::function<QByteArray(const QImage& image)>;

    static constexpr const char* writeQueueLabel = "app.tovra.capture.files";

    // Without a writer, CaptureOutputPolicy::writePNGToDisk into the folder the preferences
    // name for the current build target.
    FileCaptureSink(
        CaptureRecents& recents, PreferencesStore& preferences,
        Clock now = [] { return QDateTime::currentDateTime(); }, Writer write = {}, Encoder encode = {});
    // Finishes the writes already queued (no capture is lost); their results are no
    // longer reported.
    ~FileCaptureSink() override;

    // Encoded on the sink's own queue (PngWriter unless told otherwise); the clipboard
    // and `encoded` get the bytes on the main thread as soon as they exist, then the file
    // is written and synced on the queue; onDelivered follows on the main thread once it
    // is in place. A failed encode shows the failure notice and delivers nothing.
    void deliver(const CaptureResult& capture, bool copyToClipboard, Encoded encoded) override;
    // Clipboard first (at once), then the file, written and synced on the sink's own
    // queue; onDelivered follows on the main thread once the file is in place. A failed
    // write shows a notice and still delivers, without a file.
    void deliver(const QByteArray& png, bool copyToClipboard) override;
    // The recorder has written the file already: record it, copy it, report it.
    void deliver(const QUrl& mediaFile) override;
    using CaptureOutputSink::deliver;

    static constexpr double failureToastSeconds = 1.6;

private:
    void finish(const CaptureDelivery::Content& content, bool copyToClipboard,
                const std::optional<QString>& path);

    CaptureRecents& recents_;
    Clock now_;
    Writer write_;
    Encoder encode_;
    // Results come back through this main-thread object; declared before the queue so
    // that the queue drains first when the sink goes.
    std::unique_ptr<QObject> context_;
    std::unique_ptr<SerialQueue> writes_;
};
