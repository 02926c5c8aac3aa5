#pragma once
#include "capture/output/CaptureFileOutcome.h"

#include <QByteArray>
#include <QDateTime>
#include <QImage>
#include <QString>
#include <functional>
#include <memory>
#include <optional>

class PreferencesStore;
class QObject;
class SerialQueue;

// The file step of a delivery: every still capture is encoded to PNG once and written
// into the save folder, whole or not at all, on the writer's own queue; the main thread
// never waits for the encoder or the disk. A failed write is logged with its folder and
// reason; telling the user is the caller's.
class CaptureFileWriter {
public:
    using Clock = std::function<QDateTime()>;
    // Puts the PNG of a capture taken at the date into the save folder, whole or not
    // at all; the path written, or why there is none. Runs on the write queue.
    using Writer = std::function<CaptureFileOutcome(const QByteArray& png, const QDateTime& date)>;
    // Encodes a capture's pixels to PNG; empty on failure. Runs on the write queue.
    using Encoder = std::function<QByteArray(const QImage& image)>;
    // Main thread: the PNG as soon as it exists; empty when it could not be encoded.
    using Encoded = std::function<void(const QByteArray& png)>;
    // Main thread, once the file is in place: its path, or where and why it could not be written.
    using Written = std::function<void(const QByteArray& png, const CaptureFileOutcome& outcome)>;

    static constexpr const char* writeQueueLabel = "app.tovra.capture.files";

    // Without a writer, CaptureOutputPolicy::writePNGToDisk into the folder the preferences
    // name for the current build target; without an encoder, PngWriter.
    CaptureFileWriter(
        PreferencesStore& preferences, Clock now = [] { return QDateTime::currentDateTime(); },
        Writer write = {}, Encoder encode = {});
    // Finishes the writes already queued (no capture is lost); their results are no
    // longer reported.
    virtual ~CaptureFileWriter();
    CaptureFileWriter(const CaptureFileWriter&) = delete;
    CaptureFileWriter& operator=(const CaptureFileWriter&) = delete;

    // Encodes the pixels, hands the bytes to `encoded`, then writes and syncs the file and
    // reports it to `written`. A failed encode writes nothing.
    virtual void encodeAndWrite(const QImage& image, Encoded encoded, Written written);
    // Bytes encoded already.
    virtual void write(const QByteArray& png, Written written);
    // Returns once the writes queued so far are on disk; their reports are still to come.
    void waitForWrites();

private:
    Clock now_;
    Writer write_;
    Encoder encode_;
    // Results come back through this main-thread object; declared before the queue so
    // that the queue drains first when the writer goes.
    std::unique_ptr<QObject> context_;
    std::unique_ptr<SerialQueue> writes_;
};
