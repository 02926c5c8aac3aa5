#pragma once
#include <QImage>
#include <QJsonObject>
#include <QString>
#include <QThreadPool>
#include <QtGlobal>
#include <chrono>
#include <functional>
#include <memory>
#include <stdexcept>
#include <vector>

// A "meta.json" that is not a recorded session's index (a key missing or of the wrong kind).
class ScrollSessionDecodingError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// A debugging aid: writes every frame a scroll-capture session feeds to its stitcher
// as a PNG, with a "meta.json" index of what the stitcher made of each, so that the
// session can be replayed away from the screen.
class ScrollSessionRecorder final {
public:
    struct FrameEntry {
        int i = 0;      // frame number, as in the file name
        double t = 0.0; // seconds from the recorder's creation to the frame's hand-over
        QString file;   // "frame-%06d.png"
        QString kind;   // the stitcher's result case
        int rows = 0;   // rows added by "appended" and "prepended", else 0
        int total = 0;  // the stitcher's totalHeight after the frame

        bool operator==(const FrameEntry&) const = default;
    };

    struct Meta {
        int version = 1;
        double createdAt = 0.0; // seconds since 1970 (UTC)
        int frameWidth = 0;
        int frameHeight = 0;
        double scale = 0.0;
        std::vector<FrameEntry> frames;

        QJsonObject toJson() const;
        // Throws ScrollSessionDecodingError when a key is missing or of the wrong kind.
        static Meta fromJson(const QByteArray& json);
        bool operator==(const Meta&) const = default;
    };

    static constexpr const char* kEnvironmentVariable = "TOVRA_SCROLL_RECORD";
    static constexpr const char* kPreferenceKey = "TovraScrollRecord";
    static constexpr const char* kQueueLabel = "app.tovra.scrollcapture.recorder";

    // A recorder for a new session folder when recording is switched on, else null.
    static std::unique_ptr<ScrollSessionRecorder> ifEnabled();
    // Whether recording is switched on: the environment variable is exactly "1", or
    // else the user default is true.
    static bool isEnabled();
    // The folder that holds the recorded sessions.
    static QString sessionsFolder();
    // Creates a new private session folder under parent, named after the local time;
    // a suffix keeps two sessions of the same second apart. Empty on failure, with
    // the folder and the reason in error.
    static QString makeSessionFolder(const QString& parent, QString* error = nullptr);

    // "frame-%06d.png": six digits at least.
    static QString frameFileName(int index);

    // A recorder writing into directory (created when missing); null when it cannot be created.
    static std::unique_ptr<ScrollSessionRecorder> make(const QString& directory);
    ~ScrollSessionRecorder();

    // Returns at once; the frame is written on the recorder's queue.
    void record(const QImage& frame, const QString& kind, int rows, int totalHeight, double scale);
    // Writes "meta.json" after every frame recorded before, and returns once it is written.
    void finish();

    QString directory() const { return directory_; }
    QString queueLabel() const { return queue_.objectName(); }
    QThread::Priority queuePriority() const { return queue_.threadPriority(); }
    std::chrono::system_clock::time_point started() const { return startedAt_; }
    // A copy of the index as it stands after every queued frame.
    Meta meta();

private:
    explicit ScrollSessionRecorder(const QString& directory);
    void flushMeta();
    void runSync(const std::function<void()>& task);

    QString directory_;
    QThreadPool queue_; // one thread: a serial queue
    Meta meta_;
    int index_ = 0;
    std::chrono::steady_clock::time_point started_;
    std::chrono::system_clock::time_point startedAt_;
};
