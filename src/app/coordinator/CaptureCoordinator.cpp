#include "app/coordinator/CaptureCoordinator.h"

#include "app/coordinator/FeatureRoutes.h"
#include "app/coordinator/StickerRoute.h"
#include "capture/card/CaptureCardPresenter.h"
#include "capture/delivery/CaptureDeliveryPipeline.h"
#include "capture/screenshot/ScreenshotDecoration.h"
#include "platform/PlatformServices.h"
#include "platform/Scheduler.h"
#include "platform/Screens.h"
#include "recording/session/RecordingCountdown.h"
#include "shared/localization/Localization.h"
#include "shared/settings/LiveAppSettings.h"
#include "stickers/model/StickerPinning.h"
#include "translation/TranslationAvailability.h"

#include <QPointer>
#include <variant>

namespace {

template <typename... Cases> struct Overloaded : Cases... { using Cases::operator()...; };
template <typename... Cases> Overloaded(Cases...) -> Overloaded<Cases...>;

// A collaborator the composition root must hand over; its absence is a wiring fault.
template <typename T> void require(const T& collaborator, const char* name) {
    if (!collaborator)
        qFatal("CaptureCoordinator: no %s was given", name);
}

void requireAll(const CaptureCoordinatorServices& services) {
    require(services.regions, "regions");
    require(services.translationCards, "translationCards");
    require(services.translationAvailability, "translationAvailability");
    require(services.makeStickers, "makeStickers");
    require(services.makeCountdown, "makeCountdown");
    require(services.saveFile, "saveFile");
    require(services.showToast, "showToast");
    require(services.decorate, "decorate");
    require(services.writeTranslationLog, "writeTranslationLog");
    require(services.recorder, "recorder");
    require(services.audioRecorder, "audioRecorder");
    require(services.audioHUD, "audioHUD");
    require(services.scrollCapture, "scrollCapture");
    require(services.captureCards, "captureCards");
    require(services.textRecognizer, "textRecognizer");
    require(services.movieFirstFrame, "movieFirstFrame");
}

} // namespace

// The roads are made here, each over the services it uses; they call each other through
// the coordinator only while it lives.
CaptureCoordinator::CaptureCoordinator(const CaptureContext& context, CaptureOutputSink& sink,
                                       CaptureHost* host, SettingsProvider settings,
                                       CaptureCoordinatorServices services)
    : context_(context), settings_(std::move(settings)), services_(std::move(services)) {
    if (host)
        host_ = host->weakReference();
    if (!settings_)
        settings_ = [live = &context_.settings] { return live->settings(); };
    requireAll(services_);
    PlatformServices& platform = context_.services;
    const QPointer<CaptureCoordinator> self(this);

    decoration_ = std::make_unique<ScreenshotDecoration>(platform.preferencesStore(), platform.screens(),
                                                         services_.decorate);
    stickers_ = std::make_unique<StickerRoute>(
        services_.makeStickers(), [self] { return self ? self->host() : nullptr; },
        platform.generalClipboard(), platform.systemSound(), services_.movieFirstFrame,
        [self](const AnnotationResult& result, bool freshCapture, std::optional<double> scale) {
            if (self)
                self->applyAnnotationResult(result, std::nullopt, freshCapture, scale);
        });
    stickers_->onStickersChanged = [self] {
        if (self && self->onStickersChanged)
            self->onStickersChanged();
    };

    CaptureCardServices card;
    card.files = &platform.desktopFiles();
    card.defaults = &platform.preferencesStore();
    card.decoration = decoration_.get();
    card.showToast = services_.showToast;
    card.annotate = [self](const QImage& image, double scale, bool translating, bool freshCapture) {
        if (self)
            self->annotate(image, scale, translating, freshCapture);
    };
    card.pin = [self](const CaptureCardPin& pin) {
        if (self)
            self->pinFromCard(pin);
    };
    card.audioRecording =
        [audio = services_.audioRecorder](const QUrl& url) -> std::optional<CaptureCardRecording> {
        const std::optional<AudioRecordingControlling::Finished> last = audio->lastFinished();
        if (!last || last->url != url)
            return std::nullopt;
        return CaptureCardRecording{last->waveform, last->duration};
    };
    card.translationAvailable = [availability = services_.translationAvailability] {
        return availability->isAvailable();
    };
    CaptureCardPresenterServices presenting;
    presenting.screens = &platform.screens();
    presenting.cards = services_.captureCards;
    presenting.textRecognizer = services_.textRecognizer;
    presenting.movieFirstFrame = services_.movieFirstFrame;
    presenting.settings = [self] { return self ? self->settings_() : AppSettings(); };
    cardPresenter_ =
        std::make_unique<CaptureCardPresenter>(std::move(presenting), CaptureCardActions(std::move(card)));

    CaptureDeliveryPipeline::Steps steps;
    steps.decoration = decoration_.get();
    steps.output = &sink;
    steps.save = services_.saveFile;
    steps.pin = [self](const QImage& image, const QByteArray& png, std::optional<QRectF> frame) {
        if (self)
            self->stickers_->pinCapture(image, png, frame);
    };
    steps.card = [self](const CaptureDelivery& delivery) {
        if (self)
            self->cardPresenter_->present(delivery);
    };
    pipeline_ = std::make_unique<CaptureDeliveryPipeline>(std::move(steps));

    FeatureRoutes::Services roads;
    roads.recorder = services_.recorder;
    roads.audioRecorder = services_.audioRecorder;
    roads.audioHUD = services_.audioHUD;
    roads.scrollCapture = services_.scrollCapture;
    roads.translationCards = services_.translationCards;
    roads.pipeline = pipeline_.get();
    roads.stickers = stickers_.get();
    roads.showToast = services_.showToast;
    roads.settings = [self] { return self ? self->settings_() : AppSettings(); };
    routes_ = std::make_unique<FeatureRoutes>(std::move(roads));
    routes_->onStateChange = [self] {
        if (self && self->onRecordingStateChange)
            self->onRecordingStateChange();
    };
    routes_->onTick = [self](double seconds) {
        if (self && self->onRecordingTick)
            self->onRecordingTick(seconds);
    };
}

CaptureCoordinator::~CaptureCoordinator() = default;

void CaptureCoordinator::delay(Scheduler& scheduler, double seconds, std::function<void()> work) {
    if (seconds > 0)
        scheduler.schedule(seconds, std::move(work));
    else
        work();
}

CaptureHost* CaptureCoordinator::host() const {
    const std::shared_ptr<CaptureHost* const> held = host_.lock();
    return held ? *held : nullptr;
}

void CaptureCoordinator::prepare(double extraDelay, std::function<void()> body) {
    if (CaptureHost* living = host())
        living->prepareForCapture(extraDelay, std::move(body));
    else
        delay(context_.scheduler, extraDelay, std::move(body));
}

void CaptureCoordinator::start() {
    const QPointer<CaptureCoordinator> self(this);
    // Every report of a region session that its entry did not ask for lands here, once.
    services_.regions->setReportOutlet(
        [self, toggle = onPresentationToggleRequested,
         recorder = services_.recorder](const RegionScreenshotReport::Any& report) {
            namespace R = RegionScreenshotReport;
            std::visit(Overloaded{
                           [&](const R::Finished& r) {
                               if (self)
                                   self->applyAnnotationResult(r.result, r.rect, true, std::nullopt);
                           },
                           [&](const R::TextCaptured& r) {
                               if (self)
                                   self->routes_->announceCapturedText(r.text);
                           },
                           // A region armed in a screenshot session (R, then Return) starts a recording.
                           [&](const R::RecordStart& r) {
                               recorder->startFromPicker({r.rect, r.windowID, r.format, r.pinAfterGIF});
                           },
                           [&](const R::ScrollRegion& r) {
                               if (self)
                                   self->routes_->beginScrollSession(r.rect, r.windowID);
                           },
                           [&](const R::TranslateRegion& r) {
                               if (self)
                                   self->routes_->presentTranslationCard(r.image, r.rect);
                           },
                           [&](const R::SwitchToAudio&) {
                               if (self)
                                   self->toggleAudioRecording();
                           },
                           // Presentation mode does not depend on the coordinator: the toggle still
                           // happens once it is gone.
                           [&](const R::SwitchToPresentation&) {
                               const auto& current = self ? self->onPresentationToggleRequested : toggle;
                               if (current)
                                   current();
                           },
                       },
                       report);
        });
    services_.translationCards->hostActions = [self]() -> std::optional<RegionTranslating::Actions> {
        if (!self)
            return std::nullopt;
        return self->translationCardActions();
    };
    routes_->wire(presentation);
    pipeline_->wireOutput();
}

// The bodies below hold the session starter, not the coordinator: a coordinator gone by
// then drops the result in its callback.
void CaptureCoordinator::captureRegion(double extraDelay) {
    const QPointer<CaptureCoordinator> self(this);
    RegionCapturing* regions = services_.regions;
    prepare(extraDelay, [self, regions] {
        regions->capture([self](const AnnotationResult& result, std::optional<QRectF> rect) {
            if (self)
                self->applyAnnotationResult(result, rect, true, std::nullopt);
        });
    });
}

void CaptureCoordinator::captureFullScreen(double extraDelay) {
    const QPointer<CaptureCoordinator> self(this);
    RegionCapturing* regions = services_.regions;
    prepare(extraDelay, [self, regions] {
        // The display's frame is not used: the shadow takes the main screen's scale.
        regions->captureFullScreen([self](const AnnotationResult& result, std::optional<QRectF>) {
            if (self)
                self->applyAnnotationResult(result, std::nullopt, true, std::nullopt);
        });
    });
}

void CaptureCoordinator::captureText(double extraDelay) {
    const QPointer<CaptureCoordinator> self(this);
    RegionCapturing* regions = services_.regions;
    prepare(extraDelay, [self, regions] {
        regions->captureText([self](const QString& text) {
            if (self)
                self->routes_->announceCapturedText(text);
        });
    });
}

void CaptureCoordinator::captureScrolling(double extraDelay) {
    const QPointer<CaptureCoordinator> self(this);
    RegionCapturing* regions = services_.regions;
    prepare(extraDelay, [self, regions] {
        regions->pickScrollRegion([self](const QRectF& rect, std::optional<quint32> windowID) {
            if (self)
                self->routes_->beginScrollSession(rect, windowID);
        });
    });
}

void CaptureCoordinator::translateRegion(double extraDelay) {
    services_.writeTranslationLog(QStringLiteral("note  region translate requested"));
    services_.translationCards->dismissTransient();
    if (!services_.translationAvailability->isAvailable()) {
        services_.showToast(L(services_.translationAvailability->unavailableReasonKey()),
                            unavailableToastSeconds);
        return;
    }
    const QPointer<CaptureCoordinator> self(this);
    RegionCapturing* regions = services_.regions;
    prepare(extraDelay, [self, regions] {
        regions->translateRegion([self](const QImage& image, const QRectF& rect) {
            if (self)
                self->routes_->presentTranslationCard(image, rect);
        });
    });
}

RegionTranslating::Actions CaptureCoordinator::translationCardActions() {
    return routes_->translationCardActions();
}

void CaptureCoordinator::captureRegionAfterDelay(std::optional<int> seconds) {
    const qint64 n = seconds ? *seconds : settings_().screenshotDelaySeconds;
    if (n < 1) {
        captureRegion(0);
        return;
    }
    const Screens& screens = context_.services.screens();
    std::optional<ScreenDescription> screen = screens.screenContaining(screens.pointerLocation());
    if (!screen)
        screen = screens.mainScreen();
    // A pending countdown is replaced, and ends without completing.
    delayCountdown_ = services_.makeCountdown(int(std::min<qint64>(n, std::numeric_limits<int>::max())));
    const QPointer<CaptureCoordinator> self(this);
    delayCountdown_->run(screen ? screen->visibleFrame : QRectF(), [self] {
        if (!self)
            return;
        self->delayCountdown_.reset();
        self->captureRegion(0);
    });
}

bool CaptureCoordinator::cancelDelayedCapture() {
    if (!delayCountdown_)
        return false;
    delayCountdown_->cancel();
    delayCountdown_.reset();
    return true;
}

void CaptureCoordinator::applyAnnotationResult(const AnnotationResult& result, std::optional<QRectF> pinFrame,
                                               bool freshCapture, std::optional<double> captureScale) {
    pipeline_->deliverEdit(result, pinFrame, freshCapture, captureScale);
}

void CaptureCoordinator::toggleRecording() {
    routes_->toggleRecording();
}

void CaptureCoordinator::recordFullScreen() {
    routes_->recordFullScreen();
}

void CaptureCoordinator::toggleRecordingPause() {
    routes_->toggleRecordingPause();
}

void CaptureCoordinator::toggleAudioRecording() {
    routes_->toggleAudioRecording();
}

void CaptureCoordinator::toggleAudioRecordingPause() {
    routes_->toggleAudioRecordingPause();
}

void CaptureCoordinator::discardAudioRecording() {
    routes_->discardAudioRecording();
}

RecordingControlling::State CaptureCoordinator::recordingState() const {
    return routes_->recordingState();
}

AudioRecordingControlling::State CaptureCoordinator::audioRecordingState() const {
    return routes_->audioRecordingState();
}

bool CaptureCoordinator::isRecording() const {
    return routes_->isRecording();
}

bool CaptureCoordinator::isRecordingPaused() const {
    return routes_->isRecordingPaused();
}

bool CaptureCoordinator::isAudioRecordingActive() const {
    return routes_->isAudioRecordingActive();
}

bool CaptureCoordinator::isAudioRecordingPaused() const {
    return routes_->isAudioRecordingPaused();
}

void CaptureCoordinator::pin(const QList<StickerPayload>& payloads, bool notifyHost) {
    stickers_->pin(payloads, notifyHost);
}

void CaptureCoordinator::annotate(const QImage& image, double scale, bool translating, bool freshCapture) {
    stickers_->annotate(image, scale, translating, freshCapture);
}

void CaptureCoordinator::annotateClipboardImage() {
    stickers_->annotateClipboardImage();
}

void CaptureCoordinator::pinClipboard() {
    stickers_->pinClipboard();
}

void CaptureCoordinator::pinFromCard(const CaptureCardPin& pin) {
    stickers_->pinCard(pin);
}

void CaptureCoordinator::toggleAllStickers() {
    stickers_->toggleAll();
}

int CaptureCoordinator::stickerCount() const {
    return stickers_->count();
}

int CaptureCoordinator::hiddenStickerCount() const {
    return stickers_->hiddenCount();
}

StickerPinning& CaptureCoordinator::pinnedStickers() const {
    return stickers_->stickers();
}
