#include "app/delegate/FeatureControllers.h"

#include "app/coordinator/CaptureCoordinator.h"
#include "app/coordinator/CaptureRoads.h"
#include "app/delegate/LaunchFeatures.h"
#include "app/delegate/RecordingSessionServices.h"
#include "app/delegate/TrayStatusItem.h"
#include "app/onboarding/BrenzaOnboarding.h"
#include "app/settings/BrenzaSettingsWindowPresenter.h"
#include "app/settings/SettingsPages.h"
#include "capture/card/CaptureCardController.h"
#include "capture/card/CaptureCardPresenter.h"
#include "capture/delivery/CaptureDeliveryPipeline.h"
#include "capture/delivery/CapturedTextRoute.h"
#include "capture/delivery/ScrollCaptureRoute.h"
#include "capture/output/CaptureClipboardWriter.h"
#include "capture/output/CaptureFileWriter.h"
#include "capture/screenshot/OverlayWarmUp.h"
#include "capture/screenshot/RegionScreenshotController.h"
#include "capture/screenshot/ScreenshotDecoration.h"
#include "capture/screenshot/ScreenshotDropShadow.h"
#include "clipboard/ThumbnailMaker.h"
#include "editor/session/AnnotationFileSaver.h"
#include "editor/session/EditorLanguageServices.h"
#include "editor/session/EditorTranslationPipeline.h"
#include "editor/window/AnnotationWindowController.h"
#include "library/CaptureLibraryWindow.h"
#include "library/RecentCaptures.h"
#include "platform/CaptureDevices.h"
#include "platform/DesktopFiles.h"
#include "platform/NotificationCenter.h"
#include "platform/PlatformServices.h"
#include "platform/StandardFolders.h"
#include "platform/StatusTray.h"
#include "presentation/PresentationController.h"
#include "preview/AudioPreviewPlayer.h"
#include "preview/FilePreviewPanel.h"
#include "recognition/TextRecognizer.h"
#include "recording/audio/AudioRecorder.h"
#include "recording/audio/AudioRecordingControlling.h"
#include "recording/audio/AudioRecordingHUDPanel.h"
#include "recording/onscreen/RecordingCameraController.h"
#include "recording/route/RecordingRoute.h"
#include "recording/session/RecordingArmedPreviews.h"
#include "recording/session/RecordingCountdown.h"
#include "recording/session/RecordingSession.h"
#include "recording/session/RecordingSessionWindows.h"
#include "screen/CaptureChromeRegistry.h"
#include "screen/CaptureWarmer.h"
#include "screen/SystemDisplayCapturer.h"
#include "scroll/ScrollCaptureController.h"
#include "shared/build/BuildTarget.h"
#include "shared/presentation/PresentationControlling.h"
#include "shared/settings/AppSettings.h"
#include "shared/settings/LiveAppSettings.h"
#include "shared/settings/SettingsStore.h"
#include "shared/settingsui/SettingsDeepLinks.h"
#include "shared/ui/AnnotationTooltip.h"
#include "shared/ui/PinchGestureRouter.h"
#include "shared/ui/SaveFileDialog.h"
#include "shared/ui/ScreenshotToast.h"
#include "stickers/route/StickerRoute.h"
#include "stickers/window/StickerWindowManager.h"
#include "translation/TranslationAvailability.h"
#include "translation/TranslationDiagnostics.h"
#include "translation/TranslationSystem.h"
#include "translationcard/ConfiguredTranslateRowServices.h"
#include "translationcard/TranslationCardController.h"
#include "translationcard/TranslationCardRoute.h"
#include "translationcard/TranslationHistorySubPage.h"

#include <QPointer>
#include <functional>

FeatureControllers::FeatureControllers(PlatformServices& services, LocalizationManager& localization)
    : services_(services), localization_(localization), chrome_(std::make_unique<CaptureChromeRegistry>()),
      pinches_(std::make_unique<PinchGestureRouter>()),
      tooltip_(std::make_unique<AnnotationTooltip>(services.screens())),
      audioPreview_(std::make_unique<AudioPreviewPlayer>()),
      previewPanels_(std::make_unique<FilePreviewPanelHolder>(services.screens())),
      liveSettings_(std::make_unique<LiveAppSettings>(SettingsStore(services.preferencesStore()).load())),
      notifications_(std::make_unique<NotificationCenter>()),
      settingsDeepLinks_(std::make_unique<SettingsDeepLinks>(*notifications_)),
      armedPreviews_(std::make_unique<RecordingArmedPreviews>(
          RecordingArmedPreviews::Services::over(services, pinches_.get()))),
      context_{services,
               *liveSettings_,
               services.scheduler(),
               *chrome_,
               [this] { return captureTranslation(); },
               armedPreviews_.get(),
               tooltip_.get(),
               audioPreview_.get(),
               pinches_.get()},
      translation_(std::make_unique<TranslationSystem>(
          TranslationSystem::Services{
              services.preferencesStore(), services.systemLocale(), services.onDeviceTranslation(),
              *notifications_, services.dictionaryDatabases(),
              [&services]() -> SpeechSynthesis& { return services.speechSynthesis(); },
              services.translationPackInstaller(), localization, services.screens()},
          BuildTarget::current())),
      audioRecorder_(std::make_unique<AudioRecorder>(
          AudioRecorder::Services::over(services, BuildTarget::current().displayName()))),
      audioHUD_(std::make_unique<AudioRecordingHUDPanel>(services.screens(), tooltip_.get())),
      scrollCapture_(std::make_unique<ScrollCaptureController>(
          ScrollCaptureController::Services::over(services, *chrome_, tooltip_.get()))),
      translationCards_(std::make_unique<TranslationCardController>(TranslationCardController::Services{
          TranslationCardServices::live(*translation_, services.scheduler(), {}),
          services.panelWindows(),
          services.screens(),
          services.globalPointerEvents(),
          liveSettings_.get(),
          {},
          pinches_.get()})),
      editorWindow_(std::make_unique<AnnotationWindowController>(
          services, AnnotationWindowController::systemServices(context_),
          AnnotationToolbar::Services{context_.translateRow(), nullptr, nullptr, tooltip_.get()},
          pinches_.get())),
      captureCards_(std::make_unique<CaptureCardController>(context_)),
      regionScreenshots_(std::make_unique<RegionScreenshotController>(
          context_,
          std::make_unique<SystemDisplayCapturer>(services.captureDisplays(), services.windowServer()))),
      textRecognizer_(std::make_shared<TextRecognizer>()),
      captureWarmer_(std::make_unique<CaptureWarmer>(services)) {
    // The screen recorder picks its regions through the region controller made above.
    recordingWindows_ = std::make_shared<RecordingSessionWindows>(RecordingSessionWindows::Services::over(
        services, *chrome_, *armedPreviews_, tooltip_.get(),
        BuildTarget::current().channel == BuildChannel::direct,
        [this] { return presentation_ && presentation_->isActive(); },
        [this] { return presentation_ ? presentation_->overlayWindowIDs() : QList<quint32>{}; }));
    recorder_ = RecordingSessionServices::makeSession(services, context_.scheduler, *chrome_,
                                                      *regionScreenshots_, recordingWindows_);
}

// Members end in reverse: the warmer and the region session first (a session still up
// closes its overlays while the window server is there), the live settings last. An armed
// camera bubble goes before them, while its services are there.
FeatureControllers::~FeatureControllers() {
    armedPreviews_->endCameraPreview(true);
}

void FeatureControllers::presentationDidChange() {
    recordingWindows_->presentationDidChange();
}

CaptureTranslationServices FeatureControllers::captureTranslation() {
    if (!translateRow_) {
        translateRow_ = std::make_unique<ConfiguredTranslateRowServices>(
            translation_->availability(), translation_->preferences(), translation_->speaker());
        editorLanguage_ =
            EditorLanguageServices::over(translation_->packDownloader(), translation_->dictionaryService());
        editorPipeline_ = EditorTranslationPipeline::over(translation_->service());
    }
    return {editorLanguage_, editorPipeline_, translateRow_.get()};
}

CaptureCoordinatorServices FeatureControllers::coordinatorServices() const {
    CaptureCoordinatorServices made;
    made.regions = regionScreenshots_.get();
    made.translationCards = translationCards_.get();
    made.translationAvailability = &translation_->availability();
    made.makeCountdown = [scheduler = &context_.scheduler, screens = &services_.screens(),
                          server = &services_.windowServer(), chrome = chrome_.get()](int seconds) {
        return std::make_unique<RecordingCountdown>(*scheduler, *screens, *server, *chrome, seconds);
    };
    made.showToast = [](const QString& text, double seconds) { ScreenshotToast::show(text, seconds); };
    made.writeTranslationLog = [](const QString& line) { TranslationDiagnostics::write(line); };
    return made;
}

CaptureRoadServices FeatureControllers::roadServices(CaptureRecents& recents,
                                                     std::function<AppSettings()> settings) const {
    CaptureRoadServices made;
    made.platform = &services_;
    made.settings =
        settings ? std::move(settings)
                 : std::function<AppSettings()>([live = liveSettings_.get()] { return live->settings(); });
    made.recents = &recents;
    StickerServices stickers{
        services_.panelWindows(),
        services_.screens(),
        context_.scheduler,
        services_.globalPointerEvents(),
        services_.windowServer(),
        services_.applicationIcons(),
        services_.preferencesStore(),
        services_.generalClipboard(),
        textRecognizer_,
        services_.imageAnalyzerEngine(),
        SaveFileDialog::system(),
        [availability = &translation_->availability()] { return availability->isAvailable(); },
        {}};
    stickers.editorPlatform = &services_;
    stickers.openURL = [files = &services_.desktopFiles()](const QUrl& url) { files->openURL(url); };
    stickers.showToast = [](const QString& text, double seconds) { ScreenshotToast::show(text, seconds); };
    stickers.cacheFolder = StandardFolders::caches(BuildTarget::current().displayName());
    stickers.fetchesLinkPreviews = true;
    stickers.makeEditorServices = AnnotationWindowController::systemServices(context_);
    stickers.editToolbarServices = std::make_shared<AnnotationToolbarServices>(
        AnnotationToolbarServices{context_.translateRow(), nullptr, nullptr, tooltip_.get()});
    stickers.tooltip = tooltip_.get();
    stickers.pinches = pinches_.get();
    made.stickers = std::make_unique<StickerWindowManager>(std::move(stickers));
    made.saveFile = [](const QByteArray& png) { AnnotationFileSaver::save(png); };
    made.showToast = [](const QString& text, double seconds) { ScreenshotToast::show(text, seconds); };
    made.decorate = [](const QImage& image, double scale) {
        return ScreenshotDropShadow::decorate(image, scale);
    };
    made.movieFirstFrame = [](const QString& path, int maxPixel) {
        return VideoThumbnailMaker::firstFrame(path, maxPixel);
    };
    made.recorder = recorder_.get();
    made.audioRecorder = audioRecorder_.get();
    made.audioHUD = audioHUD_.get();
    made.scrollCapture = scrollCapture_.get();
    made.translationCards = translationCards_.get();
    made.translationAvailability = &translation_->availability();
    made.captureCards = captureCards_.get();
    made.textRecognizer = textRecognizer_;
    return made;
}

namespace {

template <typename T> void require(const T& collaborator, const char* name) {
    if (!collaborator)
        qFatal("captureRoads: no %s was given", name);
}

} // namespace

// Made in the order they use each other; each holds the ones it calls, never the
// coordinator.
std::unique_ptr<CaptureRoads> FeatureControllers::captureRoads(CaptureRoadServices services) {
    require(services.platform, "platform");
    require(services.settings, "settings");
    require(services.recents, "recents");
    require(services.stickers, "stickers");
    require(services.saveFile, "saveFile");
    require(services.showToast, "showToast");
    require(services.decorate, "decorate");
    require(services.movieFirstFrame, "movieFirstFrame");
    require(services.recorder, "recorder");
    require(services.audioRecorder, "audioRecorder");
    require(services.audioHUD, "audioHUD");
    require(services.scrollCapture, "scrollCapture");
    require(services.translationCards, "translationCards");
    require(services.translationAvailability, "translationAvailability");
    require(services.captureCards, "captureCards");
    require(services.textRecognizer, "textRecognizer");
    PlatformServices& platform = *services.platform;
    auto roads = std::make_unique<CaptureRoads>();

    roads->decoration = std::make_unique<ScreenshotDecoration>(platform.preferencesStore(),
                                                               platform.screens(), services.decorate);
    roads->files = services.files ? std::move(services.files)
                                  : std::make_unique<CaptureFileWriter>(platform.preferencesStore());
    roads->clipboard =
        services.clipboard ? std::move(services.clipboard) : std::make_unique<CaptureClipboardWriter>();

    CaptureDeliveryPipeline::Steps steps;
    steps.decoration = roads->decoration.get();
    steps.files = roads->files.get();
    steps.clipboard = roads->clipboard.get();
    steps.recents = services.recents;
    steps.save = services.saveFile;
    steps.showToast = services.showToast;
    // The sticker route and the card deliver their edits through the pipeline they are
    // made over.
    const auto outlets = [&](CaptureDelivering& delivery) {
        roads->stickers =
            std::make_unique<StickerRoute>(std::move(services.stickers), platform.generalClipboard(),
                                           platform.systemSound(), services.movieFirstFrame, delivery);
        StickerRoute* stickers = roads->stickers.get();

        CaptureCardServices card;
        card.files = &platform.desktopFiles();
        card.defaults = &platform.preferencesStore();
        card.decoration = roads->decoration.get();
        card.showToast = services.showToast;
        // A card may outlive the roads.
        const QPointer<StickerRoute> cardStickers(stickers);
        card.annotate = [cardStickers](const QImage& image, double scale, bool translating,
                                       bool freshCapture) {
            if (cardStickers)
                cardStickers->annotate(image, scale, translating, freshCapture);
        };
        card.pin = [cardStickers](const CaptureCardPin& pin) {
            if (cardStickers)
                cardStickers->pinCard(pin);
        };
        card.audioRecording =
            [audio = services.audioRecorder](const QUrl& url) -> std::optional<CaptureCardRecording> {
            const std::optional<AudioRecordingControlling::Finished> last = audio->lastFinished();
            if (!last || last->url != url)
                return std::nullopt;
            return CaptureCardRecording{last->waveform, last->duration};
        };
        card.translationAvailable = [availability = services.translationAvailability] {
            return availability->isAvailable();
        };
        CaptureCardPresenterServices presenting;
        presenting.screens = &platform.screens();
        presenting.cards = services.captureCards;
        presenting.textRecognizer = services.textRecognizer;
        presenting.movieFirstFrame = services.movieFirstFrame;
        presenting.settings = services.settings;
        roads->cardPresenter = std::make_unique<CaptureCardPresenter>(std::move(presenting),
                                                                      CaptureCardActions(std::move(card)));

        CaptureDeliveryPipeline::Outlets made;
        made.pin = [stickers](const QImage& image, const QByteArray& png, std::optional<QRectF> frame) {
            stickers->pinCapture(image, png, frame);
        };
        made.card = std::bind_front(&CaptureCardPresenter::present, roads->cardPresenter.get());
        return made;
    };
    roads->pipeline = std::make_unique<CaptureDeliveryPipeline>(std::move(steps), outlets);
    StickerRoute* stickers = roads->stickers.get();

    RecordingRoute::Services recording;
    recording.recorder = services.recorder;
    recording.audioRecorder = services.audioRecorder;
    recording.audioHUD = services.audioHUD;
    recording.delivery = roads->pipeline.get();
    // The routes end before the sticker route.
    recording.pinRecording = [stickers](const QUrl& file, const QRectF& frame) {
        stickers->pinRecording(file, frame);
    };
    recording.showToast = services.showToast;
    recording.settings = services.settings;
    roads->recording = std::make_unique<RecordingRoute>(std::move(recording));
    roads->scroll =
        std::make_unique<ScrollCaptureRoute>(*services.scrollCapture, *roads->pipeline, services.showToast);
    roads->translationCards = std::make_unique<TranslationCardRoute>(*services.translationCards, *stickers);
    roads->capturedText = std::make_unique<CapturedTextRoute>(services.showToast);
    return roads;
}

LaunchFeatures FeatureControllers::launchFeatures() {
    PlatformServices& services = services_;
    LaunchFeatures features;
    // The library window shows the store the delegate made first.
    auto recents = std::make_shared<RecentCaptures*>(nullptr);
    features.makeRecents = [&services, recents] {
        auto store = std::make_unique<RecentCaptures>(services.preferencesStore());
        *recents = store.get();
        return store;
    };
    features.translationAvailable = [availability = &translation().availability()] {
        return availability->isAvailable();
    };
    features.showToast = [](const QString& text, double seconds) { ScreenshotToast::show(text, seconds); };
    features.makeCoordinator =
        [this](CaptureRecents& recents, CaptureHost& host,
               std::function<AppSettings()> settings) -> std::unique_ptr<CaptureCoordinating> {
        std::unique_ptr<CaptureRoads> roads = captureRoads(roadServices(recents, settings));
        return std::make_unique<CaptureCoordinator>(captureContext(), &host, std::move(settings),
                                                    coordinatorServices(), std::move(roads));
    };
    features.makeStatusItem = [&services](StatusMenuHost& host) {
        return std::make_unique<TrayStatusItem>(host, services.statusTray());
    };
    features.makeOnboarding = [&services, this] {
        LiveAppSettings* live = &liveSettings();
        return std::make_unique<BrenzaOnboarding>(
            services.preferencesStore(), services.screens(),
            [live] { return live->settings().appearanceMode; }, BrenzaOnboarding::PickerFactory(),
            &localization());
    };
    features.makeLibrary = [&services, this, recents]() -> std::unique_ptr<CaptureLibraryPresenting> {
        Q_ASSERT(*recents);
        LiveAppSettings* live = &liveSettings();
        return std::make_unique<CaptureLibraryWindow>(CaptureLibraryWindow::Services{
            **recents, services.preferencesStore(), services.modalAlert(), services.generalClipboard(),
            services.mediaDecoders(), *audioPreview_, *previewPanels_, services.screens(),
            [live] { return live->settings().appearanceMode; }, &tooltip(), &localization()});
    };
    features.makeSettingsWindow = [&services, this](std::function<void()> onUserClose,
                                                    PresentationControlling& presentation) {
        return standardSettingsWindow(
            std::move(onUserClose), presentation,
            [&services] {
                return RecordingCameraController::prepareCamera(services.preferencesStore(),
                                                                services.backend<CaptureDevices>());
            },
            [&services, this] {
                TranslationSettingsServices settings = TranslationSettingsServices::over(
                    translation(), services.onDeviceTranslation(), notifications());
                settings.historyPage = [&services, this] {
                    return new TranslationHistorySubPage(TranslationHistorySubPage::Services::over(
                        translation(), notifications(),
                        {services.generalClipboard(), services.scheduler(), translationCards()}));
                };
                return settings;
            },
            &settingsDeepLinks());
    };
    features.makePresentation = [&services, this] {
        return standardPresentation(services, chrome(), notifications(), &tooltip());
    };
    features.attachPresentation = [this](PresentationControlling* presentation) {
        attachPresentation(presentation);
    };
    features.presentationDidChange = [this] { presentationDidChange(); };
    features.attachCaptureKeys = [this](LaunchFeatures::CaptureKeyHold hold) {
        scrollCapture().setKeyHold(std::move(hold));
    };
    features.startCaptureWarmer = [warmer = &captureWarmer(), regions = &regionScreenshots()] {
        warmer->start();
        OverlayWarmUp::start();
        regions->prepareWindows();
    };
    features.liveSettings = &liveSettings();
    features.localization = &localization();
    return features;
}

std::unique_ptr<SettingsWindowPresenting> FeatureControllers::standardSettingsWindow(
    std::function<void()> onUserClose, PresentationControlling& presentation,
    std::function<QFuture<bool>()> cameraCheck, std::function<TranslationSettingsServices()> translation,
    SettingsDeepLinks* deepLinks) {
    return std::make_unique<BrenzaSettingsWindowPresenter>(
        std::move(onUserClose),
        brenzaSettingsPages(presentation, std::move(cameraCheck), std::move(translation)), deepLinks);
}

std::unique_ptr<PresentationControlling>
FeatureControllers::standardPresentation(const PlatformServices& services, CaptureChromeRegistry& chrome,
                                         NotificationCenter& notifications, AnnotationTooltip* tooltip) {
    auto controller = std::make_unique<PresentationController>(PresentationController::Services{
        services.preferencesStore(), services.screens(), services.panelWindows(), services.windowFocusGrab(),
        services.scheduler(), notifications, services.globalKeyboardEvents(), services.globalPointerEvents(),
        services.generalClipboard(), services.secureInputFocus(), chrome, tooltip});
    controller->setScreenPixels({services.captureDisplays(), services.windowServer()});
    return controller;
}
