#include "app/coordinator/CaptureCoordinator.h"

#include "app/coordinator/CaptureRoads.h"
#include "capture/delivery/CaptureDeliveryPipeline.h"
#include "capture/delivery/CapturedTextRoute.h"
#include "capture/delivery/PresentationSnapshotRoute.h"
#include "capture/delivery/ScrollCaptureRoute.h"
#include "platform/PlatformServices.h"
#include "platform/Scheduler.h"
#include "platform/Screens.h"
#include "recording/route/RecordingRoute.h"
#include "recording/session/RecordingCountdown.h"
#include "shared/localization/Localization.h"
#include "shared/settings/LiveAppSettings.h"
#include "stickers/route/StickerRoute.h"
#include "translation/TranslationAvailability.h"
#include "translationcard/TranslationCardRoute.h"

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

void requireAll(const CaptureCoordinatorServices& services, const CaptureRoads* roads) {
    require(services.regions, "regions");
    require(services.translationCards, "translationCards");
    require(services.translationAvailability, "translationAvailability");
    require(services.makeCountdown, "makeCountdown");
    require(services.showToast, "showToast");
    require(services.writeTranslationLog, "writeTranslationLog");
    require(roads, "roads");
    require(roads->stickers, "sticker route");
    require(roads->pipeline, "delivery pipeline");
    require(roads->recording, "recording route");
    require(roads->scroll, "scroll route");
    require(roads->translationCards, "translation card route");
    require(roads->capturedText, "captured text route");
}

} // namespace

CaptureCoordinator::CaptureCoordinator(const CaptureContext& context, CaptureHost* host,
                                       SettingsProvider settings, CaptureCoordinatorServices services,
                                       std::unique_ptr<CaptureRoads> roads)
    : context_(context), settings_(std::move(settings)), services_(std::move(services)),
      roads_(std::move(roads)) {
    if (host)
        host_ = host->weakReference();
    if (!settings_)
        settings_ = [live = &context_.settings] { return live->settings(); };
    requireAll(services_, roads_.get());
    const QPointer<CaptureCoordinator> self(this);
    roads_->stickers->onStickersChanged = [self] {
        if (self && self->onStickersChanged)
            self->onStickersChanged();
    };
    roads_->recording->onStateChange = [self] {
        if (self && self->onRecordingStateChange)
            self->onRecordingStateChange();
    };
    roads_->recording->onTick = [self](double seconds) {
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
    // Every report of a region session lands here, once.
    services_.regions->setReportReceiver(
        [self, toggle = onPresentationToggleRequested](const RegionScreenshotReport::Any& report,
                                                       std::optional<ScreenshotOverlayMode> startedIn) {
            namespace R = RegionScreenshotReport;
            using Mode = ScreenshotOverlayMode;
            std::visit(Overloaded{
                           [&](const R::Finished& r) {
                               if (!self)
                                   return;
                               // The display's frame of a full-screen grab is not used: the shadow
                               // takes the main screen's scale.
                               if (!startedIn)
                                   self->applyAnnotationResult(r.result, std::nullopt, true, std::nullopt);
                               // A session started for text, a scrolling capture or a translation
                               // drops what was annotated in it.
                               else if (*startedIn == Mode::annotate || *startedIn == Mode::record)
                                   self->applyAnnotationResult(r.result, r.rect, true, std::nullopt);
                           },
                           [&](const R::TextCaptured& r) {
                               if (self)
                                   self->roads_->capturedText->announce(r.text);
                           },
                           // Also a region armed in a screenshot session (R, then Return).
                           [&](const R::RecordStart& r) {
                               if (self)
                                   self->roads_->recording->startRecordingFromPicker(
                                       {r.rect, r.windowID, r.format, r.pinAfterGIF});
                           },
                           [&](const R::ScrollRegion& r) {
                               if (self)
                                   self->roads_->scroll->begin(r.rect, r.windowID);
                           },
                           [&](const R::TranslateRegion& r) {
                               if (self)
                                   self->roads_->translationCards->present(r.image, r.rect);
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
        return self->roads_->translationCards->actions();
    };
    roads_->recording->wire();
    if (presentation)
        PresentationSnapshotRoute::wire(*presentation, *roads_->pipeline);
}

// Each entry starts its session once the host is ready; the report comes back to start()'s
// receiver.
void CaptureCoordinator::startRegionSession(double extraDelay, ScreenshotOverlayMode mode) {
    prepare(extraDelay, [regions = services_.regions, mode] { regions->start(mode); });
}

void CaptureCoordinator::captureRegion(double extraDelay) {
    startRegionSession(extraDelay, ScreenshotOverlayMode::annotate);
}

void CaptureCoordinator::captureFullScreen(double extraDelay) {
    prepare(extraDelay, [regions = services_.regions] { regions->captureFullScreen(); });
}

void CaptureCoordinator::captureText(double extraDelay) {
    startRegionSession(extraDelay, ScreenshotOverlayMode::captureText);
}

void CaptureCoordinator::captureScrolling(double extraDelay) {
    startRegionSession(extraDelay, ScreenshotOverlayMode::scrollCapture);
}

void CaptureCoordinator::translateRegion(double extraDelay) {
    services_.writeTranslationLog(QStringLiteral("note  region translate requested"));
    services_.translationCards->dismissTransient();
    if (!services_.translationAvailability->isAvailable()) {
        services_.showToast(L(services_.translationAvailability->unavailableReasonKey()),
                            unavailableToastSeconds);
        return;
    }
    startRegionSession(extraDelay, ScreenshotOverlayMode::translate);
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
    roads_->pipeline->deliver(CaptureDeliveryRequest::edit(result, pinFrame, freshCapture, captureScale));
}

void CaptureCoordinator::toggleRecording() {
    roads_->recording->toggleRecording();
}

void CaptureCoordinator::recordFullScreen() {
    roads_->recording->recordFullScreen();
}

void CaptureCoordinator::toggleRecordingPause() {
    roads_->recording->toggleRecordingPause();
}

void CaptureCoordinator::toggleAudioRecording() {
    roads_->recording->toggleAudioRecording();
}

void CaptureCoordinator::toggleAudioRecordingPause() {
    roads_->recording->toggleAudioRecordingPause();
}

void CaptureCoordinator::discardAudioRecording() {
    roads_->recording->discardAudioRecording();
}

RecordingControlling::State CaptureCoordinator::recordingState() const {
    return roads_->recording->recordingState();
}

AudioRecordingControlling::State CaptureCoordinator::audioRecordingState() const {
    return roads_->recording->audioRecordingState();
}

bool CaptureCoordinator::isRecording() const {
    return roads_->recording->isRecording();
}

bool CaptureCoordinator::isRecordingPaused() const {
    return roads_->recording->isRecordingPaused();
}

bool CaptureCoordinator::isAudioRecordingActive() const {
    return roads_->recording->isAudioRecordingActive();
}

bool CaptureCoordinator::isAudioRecordingPaused() const {
    return roads_->recording->isAudioRecordingPaused();
}

void CaptureCoordinator::pin(const QList<StickerPayload>& payloads) {
    roads_->stickers->pin(payloads);
}

void CaptureCoordinator::annotate(const QImage& image, double scale, bool translating, bool freshCapture) {
    roads_->stickers->annotate(image, scale, translating, freshCapture);
}

void CaptureCoordinator::annotateClipboardImage() {
    roads_->stickers->annotateClipboardImage();
}

void CaptureCoordinator::pinClipboard() {
    roads_->stickers->pinClipboard();
}

void CaptureCoordinator::toggleAllStickers() {
    roads_->stickers->toggleAll();
}

int CaptureCoordinator::stickerCount() const {
    return roads_->stickers->count();
}

int CaptureCoordinator::hiddenStickerCount() const {
    return roads_->stickers->hiddenCount();
}

StickerPinning& CaptureCoordinator::pinnedStickers() const {
    return roads_->stickers->stickers();
}
