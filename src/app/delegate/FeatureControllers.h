#pragma once
// The composition root's feature controllers: made in one place, in order, over the
// platform's services, and ended in reverse before the services go. Each receives what
// it uses through its constructor or the capture context; none reaches for a global.
#include "screen/CaptureContext.h"

#include <functional>
#include <memory>

template <typename T> class QFuture;
class AnnotationTooltip;
class AnnotationWindowController;
class AudioPreviewPlayer;
class AudioRecordingControlling;
class AudioRecordingHUDPresenting;
class CaptureCardController;
class CaptureChromeRegistry;
class CaptureWarmer;
class FilePreviewPanelHolder;
class LiveAppSettings;
class NotificationCenter;
class LocalizationManager;
class PinchGestureRouter;
class PresentationControlling;
class PlatformServices;
class RecordingArmedPreviews;
class RecordingControlling;
class RecordingSessionWindows;
class RegionScreenshotController;
class RegionTranslating;
class SettingsWindowPresenting;
class ScrollCaptureController;
class SettingsDeepLinks;
class TextRecognizing;
class TranslateRowServices;
class TranslationSystem;
class CaptureHost;
class CaptureRecents;
struct AppSettings;
struct CaptureCoordinatorServices;
struct CaptureRoadServices;
struct CaptureRoads;
struct LaunchFeatures;
struct TranslationSettingsServices;

class FeatureControllers {
public:
    // The services and the interface's texts must outlive the controllers.
    FeatureControllers(PlatformServices& services, LocalizationManager& localization);
    FeatureControllers(const FeatureControllers&) = delete;
    FeatureControllers& operator=(const FeatureControllers&) = delete;
    ~FeatureControllers();

    PlatformServices& services() const { return services_; }
    LocalizationManager& localization() const { return localization_; }
    LiveAppSettings& liveSettings() const { return *liveSettings_; }
    const CaptureContext& captureContext() const { return context_; }
    CaptureChromeRegistry& chrome() const { return *chrome_; }
    // The program's one notification centre.
    NotificationCenter& notifications() const { return *notifications_; }
    // How callers outside the settings window open it at a deep link.
    SettingsDeepLinks& settingsDeepLinks() const { return *settingsDeepLinks_; }
    AnnotationTooltip& tooltip() const { return *tooltip_; }
    AudioPreviewPlayer& audioPreview() const { return *audioPreview_; }

    RecordingControlling& recorder() const { return *recorder_; }
    AudioRecordingControlling& audioRecorder() const { return *audioRecorder_; }
    AudioRecordingHUDPresenting& audioHUD() const { return *audioHUD_; }
    ScrollCaptureController& scrollCapture() const { return *scrollCapture_; }
    RegionTranslating& translationCards() const { return *translationCards_; }
    TranslationSystem& translation() const { return *translation_; }
    AnnotationWindowController& editorWindow() const { return *editorWindow_; }
    CaptureCardController& captureCards() const { return *captureCards_; }
    RegionScreenshotController& regionScreenshots() const { return *regionScreenshots_; }
    CaptureWarmer& captureWarmer() const { return *captureWarmer_; }

    // What the capture coordinator itself works with: the region sessions, translation
    // cards, the countdown, the toast and the translation log.
    CaptureCoordinatorServices coordinatorServices() const;
    // What the roads of finished captures work with: these controllers, the stickers, the
    // program's own save panel, toast, drop shadow, recogniser and movie frames, and the
    // recent captures.
    CaptureRoadServices roadServices(CaptureRecents& recents, std::function<AppSettings()> settings) const;
    // The delivery pipeline and its steps, the sticker route and the card made over it, and
    // each feature's route, wired to each other over the services.
    static std::unique_ptr<CaptureRoads> captureRoads(CaptureRoadServices services);

    // The features the delegate starts and wires at launch, made over these controllers,
    // which must outlive what the features make.
    LaunchFeatures launchFeatures();
    // The program's settings window, and presentation mode over the services, which must
    // outlive it.
    static std::unique_ptr<SettingsWindowPresenting>
    standardSettingsWindow(std::function<void()> onUserClose, PresentationControlling& presentation,
                           std::function<QFuture<bool>()> cameraCheck = {},
                           std::function<TranslationSettingsServices()> translation = {},
                           SettingsDeepLinks* deepLinks = nullptr);
    static std::unique_ptr<PresentationControlling>
    standardPresentation(const PlatformServices& services, CaptureChromeRegistry& chrome,
                         NotificationCenter& notifications, AnnotationTooltip* tooltip = nullptr);

    // Presentation mode as the delegate made it (null once it ends): a recording admits its
    // windows and pauses its own drawing while it runs.
    void attachPresentation(PresentationControlling* presentation) { presentation_ = presentation; }
    void presentationDidChange();

private:
    // The editor's and its toolbar's translation services, made when first asked for.
    CaptureTranslationServices captureTranslation();

    PlatformServices& services_;
    LocalizationManager& localization_;
    // Declared in the order they are made; they end in reverse.
    // The one registry of our panels kept out of our own grabs.
    std::unique_ptr<CaptureChromeRegistry> chrome_;
    // The one router of pinches, for the editor canvases, stickers, cards and camera bubble.
    std::unique_ptr<PinchGestureRouter> pinches_;
    // The one help-text tooltip of the toolbars.
    std::unique_ptr<AnnotationTooltip> tooltip_;
    // The one player of audio captures, for the cards and the library.
    std::unique_ptr<AudioPreviewPlayer> audioPreview_;
    // The one file preview panel, made when first shown.
    std::unique_ptr<FilePreviewPanelHolder> previewPanels_;
    std::unique_ptr<LiveAppSettings> liveSettings_;
    std::unique_ptr<NotificationCenter> notifications_;
    std::unique_ptr<SettingsDeepLinks> settingsDeepLinks_;
    // The armed bar and the previews over a region armed for recording; the overlays and
    // the recording's windows made below use it.
    std::unique_ptr<RecordingArmedPreviews> armedPreviews_;
    CaptureContext context_;
    // Preferences, availability, history and the service of translation.
    std::unique_ptr<TranslationSystem> translation_;
    std::unique_ptr<TranslateRowServices> translateRow_;
    std::shared_ptr<EditorLanguageServices> editorLanguage_;
    std::shared_ptr<EditorTranslationPipeline> editorPipeline_;
    PresentationControlling* presentation_ = nullptr;
    std::shared_ptr<RecordingSessionWindows> recordingWindows_;
    // Made once the region controller exists; it ends after it.
    std::unique_ptr<RecordingControlling> recorder_;
    std::unique_ptr<AudioRecordingControlling> audioRecorder_;
    std::unique_ptr<AudioRecordingHUDPresenting> audioHUD_;
    std::unique_ptr<ScrollCaptureController> scrollCapture_;
    std::unique_ptr<RegionTranslating> translationCards_;
    std::unique_ptr<AnnotationWindowController> editorWindow_;
    std::unique_ptr<CaptureCardController> captureCards_;
    std::unique_ptr<RegionScreenshotController> regionScreenshots_;
    std::shared_ptr<TextRecognizing> textRecognizer_;
    std::unique_ptr<CaptureWarmer> captureWarmer_;
};
