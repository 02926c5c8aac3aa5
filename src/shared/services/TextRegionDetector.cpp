#include "shared/services/TextRegionDetector.h"

#include "platform/TextRecognitionEngine.h"
#include "shared/services/ChainedTask.h"
#include "shared/services/OCRLanguagePreference.h"

#include <QCoreApplication>
#include <QPointer>
#include <QTimer>
#include <QtConcurrent/QtConcurrentRun>

TextRegionDetector::TextRegionDetector(std::shared_ptr<TextRecognitionEngine> engine, QObject* parent)
    : QObject(parent), engine_(std::move(engine)) {}

TextRegionDetector::~TextRegionDetector() = default;

QFuture<QList<QRectF>> TextRegionDetector::recognize(std::shared_ptr<TextRecognitionEngine> engine,
                                                     const QImage& image, const QStringList& languages) {
    return QtConcurrent::run([engine, image, languages] {
        QList<QRectF> boxes;
        if (const auto lines = engine->recognize(image, languages, false))
            for (const TextObservation& line : *lines)
                boxes.append(line.normalizedBox);
        return boxes;
    });
}

void TextRegionDetector::detect(const QImage& image, ResultAction onResult) {
    const int generation = ++generation_;
    std::shared_ptr<ChainedTask> previous = task_;
    if (previous)
        previous->cancel();
    if (onResult)
        onResult({});
    if (image.isNull())
        return;
    const QStringList languages = OCRLanguagePreference::languages();
    auto task = std::make_shared<ChainedTask>();
    task_ = task;

    QPointer<TextRegionDetector> self(this);
    auto engine = engine_;
    auto run = [self, task, generation, engine, image, languages, onResult]() {
        if (task->isCancelled() || !self || self->generation_ != generation) {
            task->finish();
            return;
        }
        recognize(engine, image, languages)
            .then(QCoreApplication::instance(),
                  [self, task, generation, onResult](const QList<QRectF>& boxes) {
                      if (!task->isCancelled() && self && self->generation_ == generation && onResult)
                          onResult(boxes);
                      task->finish();
                  });
    };
    QTimer::singleShot(0, this, [previous, run] {
        if (previous)
            previous->whenFinished(run);
        else
            run();
    });
}

void TextRegionDetector::cancel() {
    ++generation_;
    if (task_)
        task_->cancel();
}
