#pragma once
#include "capture/coordinator/CaptureCoordinating.h"
#include "capture/coordinator/CaptureHost.h"
#include "capture/coordinator/RegionCapturing.h"
#include "capture/translate/RegionTranslationController.h"

#include <QByteArray>
#include <QObject>
#include <QRectF>
#include <functional>
#include <memory>
#include <optional>

class CaptureOutputSink;
class PinnedImageManager;
class RecordingCountdown;
class TranslationAvailability;
struct AppSettings;

// What the coordinator works with besides its sink and host; each left empty is the
// program's own.
struct CaptureCoordinatorServices {
    RegionCapturing* regions = nullptr;
    RegionTranslationController* translationCards = nullptr;
    TranslationAvailability* translationAvailability = nullptr;
    std::function<std::unique_ptr<PinnedImageManager>()> makeStickers;
    std::function<std::unique_ptr<RecordingCountdown>(int seconds)> makeCountdown;
    // The save panel for a saved result; returns when it closes.
    std::function<void(const QByteArray& png)> saveFile;
    std::function<void(const QString& text, double seconds)> showToast;
    // Runs on a worker thread: the PNG with the screenshot shadow, or none.
    std::function<std::optional<QByteArray>(const QByteArray& png, double scale)> decorate;
    // A line of the translation timing log.
    std::function<void(const QString& line)> writeTranslationLog;
    // A picked scroll region; the scroll-capture session takes it from here.
    std::function<void(const QRectF& rect, std::optional<quint32> windowID)> beginScrollSession;
};

// The one object every capture action passes through: it lets the host prepare,
// starts the right region session and routes each result to the output sink, a
// sticker, a translation card or a toast. Main thread; results computed elsewhere
// come back to it there.
class CaptureCoordinator final : public QObject, public CaptureCoordinating {
    Q_OBJECT
public:
    using SettingsProvider = std::function<AppSettings()>;
    // A delivered drop-shadowed PNG, the same capture before the shadow, and its scale.
    struct UndecoratedCapture {
        QByteArray decorated;
        QByteArray png;
        double scale = 2;
        bool operator==(const UndecoratedCapture&) const = default;
    };
    enum class RecordingState { idle, countingDown, starting, recording, paused, stopping };

    static constexpr int undecoratedLimit = 4;
    static constexpr double cascadeStep = 28;
    static constexpr double textToastSeconds = 1.6;
    static constexpr double unavailableToastSeconds = 2.4;

    // The settings are read at each use; empty reads the stored settings afresh.
    CaptureCoordinator(CaptureOutputSink& sink, CaptureHost* host, SettingsProvider settings = {},
                       CaptureCoordinatorServices services = {});
    ~CaptureCoordinator() override;

    // Runs the work at once when the delay is not above 0, otherwise on the main thread
    // after it (through the scheduler).
    static void delay(double seconds, std::function<void()> work);

    void start() override;
    void captureRegion(double extraDelay) override;
    void captureText(double extraDelay) override;
    void translateRegion(double extraDelay) override;
    void captureScrolling(double extraDelay) override;
    void captureFullScreen(double extraDelay) override;
    void captureRegionAfterDelay(std::optional<int> seconds) override;
    bool cancelDelayedCapture() override;
    const RecordingCountdown* delayCountdown() const { return delayCountdown_.get(); }

    // Recording routes arrive with the recorders; until then nothing records.
    void toggleRecording() override {}
    void recordFullScreen() override {}
    void toggleRecordingPause() override {}
    void toggleAudioRecording() override {}
    void toggleAudioRecordingPause() override {}
    RecordingState recordingState() const { return RecordingState::idle; }
    RecordingState audioRecordingState() const { return RecordingState::idle; }
    bool isRecording() const override { return false; }
    bool isRecordingPaused() const override { return false; }
    bool isAudioRecordingActive() const override { return false; }
    bool isAudioRecordingPaused() const override { return false; }
    bool isRecordingAnything() const { return isRecording() || isAudioRecordingActive(); }

    // A finished edit becomes a delivery: a file always, the clipboard for a copy, the
    // save panel for a save, a sticker at the frame for a pin. Fresh copies and saves get
    // the drop shadow when it is switched on, drawn off the main thread.
    void applyAnnotationResult(const AnnotationResult& result, std::optional<QRectF> pinFrame,
                               bool freshCapture, std::optional<double> captureScale);
    void pin(const QList<PinnedContentPayload>& payloads, bool notifyHost) override;
    void annotate(const QImage& image, double scale, bool translating, bool freshCapture) override;
    void annotateClipboardImage() override;
    void toggleAllStickers() override;
    int stickerCount() const override;
    int hiddenStickerCount() const override;

    PinnedImageManager& pinnedImages() const { return *pinnedImages_; }
    // Oldest first, the newest four.
    const QList<UndecoratedCapture>& undecoratedCaptures() const { return undecoratedCaptures_; }
    // The plain PNG of a delivered decorated one, when it is still remembered.
    std::optional<UndecoratedCapture> undecoratedCapture(const QByteArray& decorated) const;
    // What every translation card's copy and pin buttons do.
    RegionTranslationController::Actions translationCardActions();

    // "dropShadow ok in=1200B out=3400B scale=2.0 12ms".
    static QString dropShadowLogLine(bool succeeded, qsizetype inBytes, qsizetype outBytes, double scale,
                                     qint64 milliseconds);
    // The shortest decimal that reads back as the value, with at least one fraction digit.
    static QString shortestDecimal(double value);

private:
    CaptureHost* host() const;
    void prepare(double extraDelay, std::function<void()> body);
    void announceCapturedText(const QString& text);
    void presentTranslationCard(const QImage& image, const QRectF& rect);
    void deliver(const QByteArray& png, AnnotationAction action, std::optional<QRectF> pinFrame);
    void rememberUndecorated(const QByteArray& png, double scale, const QByteArray& decorated);
    void pinAnnotatedImage(const QByteArray& png, std::optional<QRectF> frame);
    void decorateAndDeliver(const QByteArray& png, double scale, AnnotationAction action,
                            std::optional<QRectF> pinFrame);

    CaptureOutputSink& sink_;
    std::weak_ptr<CaptureHost* const> host_;
    SettingsProvider settings_;
    CaptureCoordinatorServices services_;
    std::unique_ptr<RecordingCountdown> delayCountdown_;
    std::unique_ptr<PinnedImageManager> pinnedImages_;
    QList<UndecoratedCapture> undecoratedCaptures_;
};
