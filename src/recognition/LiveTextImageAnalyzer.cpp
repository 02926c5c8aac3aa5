#include "recognition/LiveTextImageAnalyzer.h"

#include "platform/ImageAnalyzerEngine.h"
#include "recognition/ImageAnalysisOverlayView.h"

#include <QPointer>
#include <QtConcurrent/QtConcurrentRun>

bool LiveTextImageSupport::isSupported() {
    return Platform::imageAnalyzerEngine()->isSupported();
}

LiveTextImageAnalyzer::LiveTextImageAnalyzer(std::shared_ptr<ImageAnalyzerEngine> engine, QObject* parent)
    : QObject(parent), engine_(std::move(engine)) {}

LiveTextImageAnalyzer::~LiveTextImageAnalyzer() = default;

void LiveTextImageAnalyzer::analyze(const QImage& image, ImageAnalysisOverlayView* overlay,
                                    std::function<void()> onAnalysis) {
    if (!engine_->isSupported())
        return;
    const auto request = analyses_.supersede();
    if (overlay)
        overlay->setAnalysis(std::nullopt);
    QPointer<ImageAnalysisOverlayView> target(overlay);
    auto engine = engine_;
    analyses_.start(
        this, request,
        [engine, image] { return QtConcurrent::run([engine, image] { return engine->analyze(image); }); },
        [target, onAnalysis](std::optional<ImageAnalysis> result) {
            if (result && target) {
                target->setAnalysis(result);
                if (onAnalysis)
                    onAnalysis();
            }
        });
}

void LiveTextImageAnalyzer::clear(ImageAnalysisOverlayView* overlay) {
    analyses_.cancel();
    if (overlay)
        overlay->setAnalysis(std::nullopt);
}

void LiveTextImageAnalyzer::cancel() {
    analyses_.cancel();
}
