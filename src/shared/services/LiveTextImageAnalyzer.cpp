#include "shared/services/LiveTextImageAnalyzer.h"

#include "platform/ImageAnalyzerEngine.h"
#include "shared/services/ChainedTask.h"
#include "shared/services/ImageAnalysisOverlayView.h"

#include <QCoreApplication>
#include <QPointer>
#include <QTimer>
#include <QtConcurrent/QtConcurrentRun>

bool LiveTextImageSupport::isSupported() {
    return ServiceBackends::imageAnalyzerEngine()->isSupported();
}

LiveTextImageAnalyzer::LiveTextImageAnalyzer(std::shared_ptr<ImageAnalyzerEngine> engine, QObject* parent)
    : QObject(parent), engine_(std::move(engine)) {}

LiveTextImageAnalyzer::~LiveTextImageAnalyzer() = default;

void LiveTextImageAnalyzer::analyze(const QImage& image, ImageAnalysisOverlayView* overlay,
                                    std::function<void()> onAnalysis) {
    if (!engine_->isSupported())
        return;
    const int generation = ++generation_;
    std::shared_ptr<ChainedTask> previous = analysisTask_;
    if (previous)
        previous->cancel();
    if (overlay)
        overlay->setAnalysis(std::nullopt);
    auto task = std::make_shared<ChainedTask>();
    analysisTask_ = task;

    QPointer<LiveTextImageAnalyzer> self(this);
    QPointer<ImageAnalysisOverlayView> target(overlay);
    auto engine = engine_;
    auto run = [self, task, generation, engine, image, target, onAnalysis]() {
        if (task->isCancelled() || !self || self->generation_ != generation) {
            task->finish();
            return;
        }
        QtConcurrent::run([engine, image] { return engine->analyze(image); })
            .then(QCoreApplication::instance(),
                  [self, task, generation, target, onAnalysis](std::optional<ImageAnalysis> result) {
                      const bool current = !task->isCancelled() && self && self->generation_ == generation;
                      if (current && result && target) {
                          target->setAnalysis(result);
                          if (onAnalysis)
                              onAnalysis();
                      }
                      task->finish();
                  });
    };
    // Starts on a later turn of the event loop, once the analysis before it has finished.
    QTimer::singleShot(0, this, [previous, run] {
        if (previous)
            previous->whenFinished(run);
        else
            run();
    });
}

void LiveTextImageAnalyzer::clear(ImageAnalysisOverlayView* overlay) {
    ++generation_;
    if (analysisTask_)
        analysisTask_->cancel();
    if (overlay)
        overlay->setAnalysis(std::nullopt);
}

void LiveTextImageAnalyzer::cancel() {
    ++generation_;
    if (analysisTask_)
        analysisTask_->cancel();
}
