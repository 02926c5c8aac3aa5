#pragma once
#include "platform/Platform.h"
#include "shared/services/SupersedingTaskChain.h"

#include <QFuture>
#include <QImage>
#include <QObject>
#include <QRectF>
#include <functional>
#include <memory>

class TextRecognitionEngine;

// Finds the boxes of text in an image (normalized, origin at the lower-left corner).
// Like the live-text analyzer, each request supersedes the one before; only the
// current one delivers. Main thread.
class TextRegionDetector : public QObject {
    Q_OBJECT
public:
    using ResultAction = std::function<void(const QList<QRectF>&)>;

    explicit TextRegionDetector(
        std::shared_ptr<TextRecognitionEngine> engine = Platform::textRecognitionEngine(),
        QObject* parent = nullptr);
    ~TextRegionDetector() override;

    // Calls the action at once with no boxes and later, at most once more, with the boxes found.
    void detect(const QImage& image, ResultAction onResult);
    void cancel();

    int generation() const { return detections_.generation(); }

    // The boxes of every recognised line, without language correction, off the calling thread.
    static QFuture<QList<QRectF>> recognize(std::shared_ptr<TextRecognitionEngine> engine,
                                            const QImage& image, const QStringList& languages);

private:
    std::shared_ptr<TextRecognitionEngine> engine_;
    SupersedingTaskChain detections_;
};
