#pragma once
#include <QByteArray>
#include <QImage>
#include <QString>
#include <functional>
#include <memory>
#include <optional>

class AudioRecordingControlling;
class AudioRecordingHUDPresenting;
class CaptureCardController;
class CaptureCardPresenter;
class CaptureClipboardWriter;
class CaptureDeliveryPipeline;
class CaptureFileWriter;
class CaptureRecents;
class CapturedTextRoute;
class PlatformServices;
class RecordingControlling;
class RecordingRoute;
class RegionTranslating;
class ScreenshotDecoration;
class ScrollCaptureController;
class ScrollCaptureRoute;
class StickerPinning;
class StickerRoute;
class TextRecognizing;
class TranslationAvailability;
class TranslationCardRoute;
struct AppSettings;

// What the roads of finished captures are made over; none may be left empty.
struct CaptureRoadServices {
    PlatformServices* platform = nullptr;
    // Read at each use.
    std::function<AppSettings()> settings;
    // The recent-captures step: every delivered file is recorded there.
    CaptureRecents* recents = nullptr;
    // The file and clipboard steps; the standard ones when left empty.
    std::unique_ptr<CaptureFileWriter> files;
    std::unique_ptr<CaptureClipboardWriter> clipboard;
    std::unique_ptr<StickerPinning> stickers;
    // The save panel for a saved result; returns when it closes.
    std::function<void(const QByteArray& png)> saveFile;
    std::function<void(const QString& text, double seconds)> showToast;
    // Runs on a worker thread: the image with the screenshot shadow, or none.
    std::function<std::optional<QImage>(const QImage& image, double scale)> decorate;
    // A movie's first frame inside a square of the pixels; any thread.
    std::function<std::optional<QImage>(const QString& path, int maxPixel)> movieFirstFrame;
    RecordingControlling* recorder = nullptr;
    AudioRecordingControlling* audioRecorder = nullptr;
    AudioRecordingHUDPresenting* audioHUD = nullptr;
    ScrollCaptureController* scrollCapture = nullptr;
    RegionTranslating* translationCards = nullptr;
    TranslationAvailability* translationAvailability = nullptr;
    CaptureCardController* captureCards = nullptr;
    // Recognises the text of screenshots for their cards.
    std::shared_ptr<TextRecognizing> textRecognizer;

    // Out of line: the steps it may hold are only declared here.
    CaptureRoadServices();
    CaptureRoadServices(CaptureRoadServices&&) noexcept;
    CaptureRoadServices& operator=(CaptureRoadServices&&) noexcept;
    ~CaptureRoadServices();
};

// The roads a capture takes once its session has ended: the delivery pipeline with its
// steps (shadow, file, clipboard; the recent captures are the library's), the sticker
// route and the card, which the pipeline made over itself, and each feature's route. The
// composition root makes them wired to each other; the coordinator owns them and hands
// results to them. They end in reverse, the routes first, the pipeline after the sticker
// route and the card that deliver through it.
struct CaptureRoads {
    std::unique_ptr<ScreenshotDecoration> decoration;
    std::unique_ptr<CaptureFileWriter> files;
    std::unique_ptr<CaptureClipboardWriter> clipboard;
    std::unique_ptr<CaptureDeliveryPipeline> pipeline;
    std::unique_ptr<StickerRoute> stickers;
    std::unique_ptr<CaptureCardPresenter> cardPresenter;
    std::unique_ptr<RecordingRoute> recording;
    std::unique_ptr<ScrollCaptureRoute> scroll;
    std::unique_ptr<TranslationCardRoute> translationCards;
    std::unique_ptr<CapturedTextRoute> capturedText;

    CaptureRoads();
    ~CaptureRoads();
};
