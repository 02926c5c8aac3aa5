#include "app/coordinator/CaptureCoordinator.h"

#include "capture/card/CaptureCardController.h"
#include "capture/card/CaptureCardPresenter.h"
#include "capture/output/CaptureOutputSink.h"
#include "capture/screenshot/ScreenshotDecoration.h"
#include "clipboard/OwnClipboard.h"
#include "clipboard/ThumbnailMaker.h"
#include "platform/PlatformServices.h"
#include "platform/Scheduler.h"
#include "platform/Screens.h"
#include "recording/audio/AudioRecordingHUDPresenting.h"
#include "recording/session/RecordingCountdown.h"
#include "screen/ScreenshotDiagnostics.h"
#include "scroll/ScrollCaptureController.h"
#include "shared/localization/Localization.h"
#include "shared/settings/LiveAppSettings.h"
#include "stickers/StickerPinning.h"
#include "translation/TranslationAvailability.h"

#include <QPointer>

namespace {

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

CaptureCoordinator::CaptureCoordinator(const CaptureContext& context, CaptureOutputSink& sink,
                                       CaptureHost* host, SettingsProvider settings,
                                       CaptureCoordinatorServices services)
    : context_(context), sink_(sink), settings_(std::move(settings)), services_(std::move(services)) {
    if (host)
        host_ = host->weakReference();
    if (!settings_)
        settings_ = [live = &context_.settings] { return live->settings(); };
    requireAll(services_);
    stickers_ = services_.makeStickers();
    const QPointer<CaptureCoordinator> self(this);
    const auto changed = [self] {
        if (self && self->onStickersChanged)
            self->onStickersChanged();
    };
    stickers_->onStickersChanged = changed;
    stickers_->onVisibilityChanged = changed;
    decoration_ = std::make_unique<ScreenshotDecoration>(context_.services.preferencesStore(),
                                                         context_.services.screens(), services_.decorate);

    CaptureCardServices card;
    card.files = &context_.services.desktopFiles();
    card.defaults = &context_.services.preferencesStore();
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
    presenting.screens = &context_.services.screens();
    presenting.cards = services_.captureCards;
    presenting.textRecognizer = services_.textRecognizer;
    presenting.movieFirstFrame = services_.movieFirstFrame;
    presenting.settings = [self] { return self ? self->settings_() : AppSettings(); };
    cardPresenter_ =
        std::make_unique<CaptureCardPresenter>(std::move(presenting), CaptureCardActions(std::move(card)));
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
    RegionCapturing::Reports reports;
    reports.onAnnotationResult = [self](const AnnotationResult& result, std::optional<QRectF> rect) {
        if (self)
            self->applyAnnotationResult(result, rect, true, std::nullopt);
    };
    reports.onScrollCaptureRequested = [self](const QRectF& rect, std::optional<quint32> windowID) {
        if (self)
            self->beginScrollSession(rect, windowID);
    };
    reports.onTranslationCardRequested = [self](const QImage& image, const QRectF& rect) {
        if (self)
            self->presentTranslationCard(image, rect);
    };
    reports.onAudioRecordRequested = [self] {
        if (self)
            self->toggleAudioRecording();
    };
    // Presentation mode does not depend on the coordinator: the toggle still happens once it is gone.
    reports.onPresentationRequested = [self, toggle = onPresentationToggleRequested] {
        const auto& current = self ? self->onPresentationToggleRequested : toggle;
        if (current)
            current();
    };
    reports.onTextCaptureRequested = [self](const QString& text) {
        if (self)
            self->announceCapturedText(text);
    };
    services_.regions->setReports(std::move(reports));
    services_.translationCards->hostActions = [self]() -> std::optional<RegionTranslating::Actions> {
        if (!self)
            return std::nullopt;
        return self->translationCardActions();
    };
    wireRecorders();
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
                self->announceCapturedText(text);
        });
    });
}

void CaptureCoordinator::captureScrolling(double extraDelay) {
    const QPointer<CaptureCoordinator> self(this);
    RegionCapturing* regions = services_.regions;
    prepare(extraDelay, [self, regions] {
        regions->pickScrollRegion([self](const QRectF& rect, std::optional<quint32> windowID) {
            if (self)
                self->beginScrollSession(rect, windowID);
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
                self->presentTranslationCard(image, rect);
        });
    });
}

void CaptureCoordinator::presentTranslationCard(const QImage& image, const QRectF& rect) {
    services_.translationCards->present(image, rect, translationCardActions());
}

RegionTranslating::Actions CaptureCoordinator::translationCardActions() {
    const QPointer<CaptureCoordinator> self(this);
    RegionTranslating::Actions actions;
    actions.copyText = [](const QString& text) {
        OwnClipboard::writeString(OwnClipboardWrite::derived, text);
    };
    actions.pin = [self](const StickerPayload& payload, std::optional<QRectF> frame) {
        if (self)
            self->stickers_->pin(payload, nullptr, true, frame, 0);
    };
    return actions;
}

// The overlay has put non-empty text on the clipboard already; this only tells.
void CaptureCoordinator::announceCapturedText(const QString& text) {
    const QString key = text.isEmpty() ? QStringLiteral("screenshot.captureText.empty")
                                       : QStringLiteral("screenshot.captureText.copied");
    QMetaObject::invokeMethod(
        this, [this, key] { services_.showToast(L(key), textToastSeconds); }, Qt::QueuedConnection);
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
