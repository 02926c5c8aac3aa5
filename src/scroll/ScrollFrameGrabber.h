#pragma once
// Streams the pixels of one scroll-capture region for the length of a session: keeps the
// newest frame, measures how long taking a frame out of the stream costs, and tells the
// automatic loop how still the region has been.
#include <QImage>
#include <QList>
#include <QRectF>
#include <array>
#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>

class CaptureDisplays;
class Clock;
class ScreenStream;
class ScreenStreams;
class SerialQueue;
class SystemLog;
struct ScreenFrame;

class ScrollFrameGrabber {
public:
    struct Services {
        ScreenStreams& streams;
        CaptureDisplays& displays;
        // Settle times and the deferred flush of a held-back frame.
        Clock& clock;
        SystemLog& log;
    };

    struct SettleState {
        int quietFrames = 0;
        double sinceLastFrame = 0;
        double sinceLastChange = 0;
        quint64 frameCount = 0;
        quint64 changeCount = 0;
    };

    struct ConversionSample {
        double seconds = 0;
        quint64 counter = 0;
    };

    // The counters the automatic loop reads together, as one consistent reading.
    struct Counters {
        int quietFrames = 0;
        // Clock uptime of the last complete frame; none before the first.
        std::optional<double> lastFrameAt;
        quint64 changeCount = 0;
    };

    static constexpr int streamFPS = 30;
    static constexpr int gridSide = 24;
    // A sample cell changed when it moved by more than this many grey levels...
    static constexpr int cellThreshold = 8;
    // ...and a frame changed when at least this many cells did.
    static constexpr int changedCellsForChange = 7;
    static constexpr double trailingFlushDelay = 0.05;
    static constexpr double minimumRegionPoints = 8;

    // A grabber for a region in global screen coordinates (points, y upwards), read from
    // the first screen (primary first) the region meets and clipped to it; none when no
    // screen with an identifier meets it or the visible part is under 8 points wide or
    // high. With a window, frames are read from that window's own picture, so neither
    // covering windows nor our chrome enter them.
    static std::unique_ptr<ScrollFrameGrabber> make(const QRectF& screenRect, std::optional<quint32> windowID,
                                                    Services services);
    ~ScrollFrameGrabber();
    ScrollFrameGrabber(const ScrollFrameGrabber&) = delete;
    ScrollFrameGrabber& operator=(const ScrollFrameGrabber&) = delete;

    // Starts the stream; returns once it runs or has failed to start (logged).
    void prepare();
    // Ends the stream: no frame arrives once this returns. Safe without a stream.
    void stop();
    bool isRunning() const;

    quint32 displayID() const { return displayID_; }
    // Device pixels per point of the region's screen.
    double scale() const { return scale_; }
    // The region from the display's top-left corner, y downwards, in points.
    QRectF sourceRectPoints() const { return sourceRectPoints_; }
    // The clipped region in global screen coordinates.
    QRectF screenRect() const { return screenRect_; }
    int outputWidth() const { return outputWidth_; }
    int outputHeight() const { return outputHeight_; }
    std::optional<quint32> windowID() const { return windowID_; }

    // On demand, frames are taken out of the stream only when read.
    bool convertsOnDemand() const;
    void setConvertsOnDemand(bool onDemand);
    // The spacing the session wants between frames taken out eagerly.
    double conversionInterval() const;
    void setConversionInterval(double seconds);
    // Our windows the root frames must not show.
    void setHiddenWindows(QList<quint32> windowIDs);

    // The newest frame when it is new since the last grab() or latestFrame(); else null.
    QImage grab();
    // The newest frame, new or not (null before the first); marks it as handed out.
    QImage latestFrame();
    SettleState settleState() const;
    Counters counters() const;
    // The last eager conversion's seconds and the conversion count; none while the count
    // still equals `after`.
    std::optional<ConversionSample> conversionSample(quint64 after) const;

    // Waits until the frames the stream has handed over so far are taken in.
    void waitForIntake();

private:
    struct Flusher;
    using Grid = std::array<quint8, gridSide * gridSide>;

    ScrollFrameGrabber(Services services);
    // Stream thread: same pixels as the previous frame are an idle frame, not counted.
    void receive(const ScreenFrame& frame);
    // Sample queue from here on.
    void intake(const QImage& image, double time);
    void updateSettle(const QImage& image);
    void convertEagerly(const QImage& image, std::optional<double> time);
    void flushTrailing(quint64 generation);
    void convertPendingIfNeeded();
    // Either thread: the frame as premultiplied ARGB, on the stream's own memory where it can
    // be (the stream leaves a frame alone while anyone holds it).
    static QImage premultiplied(const QImage& image);

    Services services_;
    quint32 displayID_ = 0;
    double scale_ = 1;
    QRectF sourceRectPoints_;
    QRectF screenRect_;
    int outputWidth_ = 0;
    int outputHeight_ = 0;
    std::optional<quint32> windowID_;
    std::unique_ptr<SerialQueue> sampleQueue_;
    std::shared_ptr<Flusher> flusher_;
    std::unique_ptr<ScreenStream> stream_;
    mutable std::mutex streamMutex_;

    mutable std::mutex lock_;
    QImage latest_;
    bool hasNew_ = false;
    bool convertsOnDemand_ = false;
    double conversionInterval_ = 1.0 / streamFPS;
    double lastConversionSeconds_ = 0;
    quint64 conversionSamples_ = 0;
    QImage pendingBuffer_;
    bool pendingIsNew_ = false;
    Grid settleGrid_{};
    bool hasSettleGrid_ = false;
    int quietFrames_ = 0;
    std::optional<double> lastFrameAt_;
    std::optional<double> lastChangeAt_;
    quint64 frameCount_ = 0;
    quint64 changeCount_ = 0;

    // Stream thread only.
    QImage previousFrame_;
    // Sample queue only.
    std::optional<double> lastConvertedPTS_;
    QImage trailingBuffer_;
    std::optional<double> trailingPTS_;
    quint64 trailingGeneration_ = 0;
};
