#pragma once
#include "platform/Platform.h"
#include "shared/services/SupersedingTaskChain.h"

#include <QImage>
#include <QObject>
#include <functional>
#include <memory>

class ImageAnalysisOverlayView;
class ImageAnalyzerEngine;

// Whether live-text analysis can run on this machine.
namespace LiveTextImageSupport {
bool isSupported();
} // namespace LiveTextImageSupport

// Runs one live-text analysis at a time for a view and puts its result into the
// view's overlay. Every request raises the generation; a result is delivered only
// while its generation is the current one, so a superseded or cancelled analysis
// delivers nothing. Main thread.
class LiveTextImageAnalyzer : public QObject {
    Q_OBJECT
public:
    explicit LiveTextImageAnalyzer(
        std::shared_ptr<ImageAnalyzerEngine> engine = Platform::imageAnalyzerEngine(),
        QObject* parent = nullptr);
    ~LiveTextImageAnalyzer() override;

    // Clears the overlay at once and returns; the analysis runs after the one before
    // it has finished. The action runs once the overlay has the result.
    void analyze(const QImage& image, ImageAnalysisOverlayView* overlay,
                 std::function<void()> onAnalysis = {});
    // Stops the current analysis and empties the overlay.
    void clear(ImageAnalysisOverlayView* overlay);
    // Stops the current analysis; the overlay keeps what it shows.
    void cancel();

    int generation() const { return analyses_.generation(); }

private:
    std::shared_ptr<ImageAnalyzerEngine> engine_;
    SupersedingTaskChain analyses_;
};
