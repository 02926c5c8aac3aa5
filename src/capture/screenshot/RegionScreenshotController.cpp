// The region capture session's entries and where its one report goes.
#include "capture/screenshot/RegionScreenshotController.h"

#include "screen/DisplayCapturing.h"

#include <QPointer>
#include <variant>

namespace {

template <typename... Cases> struct Overloaded : Cases... { using Cases::operator()...; };
template <typename... Cases> Overloaded(Cases...) -> Overloaded<Cases...>;

} // namespace

RegionScreenshotController::RegionScreenshotController(const CaptureContext& context,
                                                       std::unique_ptr<DisplayCapturing> capturer,
                                                       QObject* parent)
    : QObject(parent), context_(context) {
    CaptureDisplays& displays = capturer->displays();
    // Whenever the overlays close, the chrome hidden for the grabs comes back.
    presenter_ = std::make_unique<RegionScreenshotPresenter>(context_, displays, [this] {
        if (freezer_)
            freezer_->restoreChrome();
    });
    freezer_ = std::make_unique<RegionScreenshotFreezer>(context_, std::move(capturer), *presenter_);
}

RegionScreenshotController::~RegionScreenshotController() = default;

// --- Entries ---

void RegionScreenshotController::capture(ResultHandler onResult) {
    begin(Mode::annotate, {std::move(onResult), {}, {}, {}, {}});
}

void RegionScreenshotController::captureText(TextHandler onText) {
    begin(Mode::captureText,
          {[](const AnnotationResult&, std::optional<QRectF>) {}, std::move(onText), {}, {}, {}});
}

void RegionScreenshotController::pickRecordingTarget(RecordStartHandler onStart) {
    begin(Mode::record, {{}, {}, std::move(onStart), {}, {}});
}

void RegionScreenshotController::pickScrollRegion(RegionHandler onPicked) {
    begin(Mode::scrollCapture,
          {[](const AnnotationResult&, std::optional<QRectF>) {}, {}, {}, std::move(onPicked), {}});
}

void RegionScreenshotController::translateRegion(TranslateHandler onImage) {
    begin(Mode::translate,
          {[](const AnnotationResult&, std::optional<QRectF>) {}, {}, {}, {}, std::move(onImage)});
}

void RegionScreenshotController::captureFullScreen(ResultHandler onResult) {
    freezer_->captureFullScreen(std::move(onResult));
}

void RegionScreenshotController::begin(Mode mode, Handlers handlers) {
    QPointer<RegionScreenshotController> self(this);
    freezer_->begin(mode, [self, handlers](const RegionScreenshotReport::Any& report) {
        if (self)
            self->deliver(handlers, report);
    });
}

// --- The one channel out ---

void RegionScreenshotController::deliver(const Handlers& handlers,
                                         const RegionScreenshotReport::Any& report) {
    namespace R = RegionScreenshotReport;
    // Whether the entry asked for this report; what it did not ask for goes to the outlet.
    const bool asked =
        std::visit(Overloaded{
                       [&](const R::Finished& r) {
                           if (handlers.onResult)
                               handlers.onResult(r.result, r.rect);
                           return bool(handlers.onResult);
                       },
                       [&](const R::TextCaptured& r) {
                           if (handlers.onText)
                               handlers.onText(r.text);
                           return bool(handlers.onText);
                       },
                       [&](const R::RecordStart& r) {
                           if (handlers.onRecordStart)
                               handlers.onRecordStart(r.rect, r.windowID, r.format, r.pinAfterGIF);
                           return bool(handlers.onRecordStart);
                       },
                       [&](const R::ScrollRegion& r) {
                           if (handlers.onScrollRegion)
                               handlers.onScrollRegion(r.rect, r.windowID);
                           return bool(handlers.onScrollRegion);
                       },
                       [&](const R::TranslateRegion& r) {
                           if (handlers.onTranslateRegion)
                               handlers.onTranslateRegion(r.image, r.rect);
                           return bool(handlers.onTranslateRegion);
                       },
                       [](const R::SwitchToAudio&) { return false; },
                       [](const R::SwitchToPresentation&) { return false; },
                   },
                   report);
    if (!asked && outlet_)
        outlet_(report);
}
