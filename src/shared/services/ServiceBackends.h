#pragma once
#include <memory>

class DesktopFiles;
class ImageAnalyzerEngine;
class TextRecognitionEngine;
class ThumbnailGenerating;

// The one place that chooses the backends of the system services: the Linux ones on
// first use unless tests or start-up installed others. Engines are shared, so work
// in flight keeps the one it started with.
namespace ServiceBackends {
DesktopFiles& desktopFiles();
void setDesktopFiles(std::unique_ptr<DesktopFiles> files);

std::shared_ptr<TextRecognitionEngine> textRecognitionEngine();
void setTextRecognitionEngine(std::shared_ptr<TextRecognitionEngine> engine);

std::shared_ptr<ImageAnalyzerEngine> imageAnalyzerEngine();
void setImageAnalyzerEngine(std::shared_ptr<ImageAnalyzerEngine> engine);

std::shared_ptr<ThumbnailGenerating> thumbnailGenerator();
void setThumbnailGenerator(std::shared_ptr<ThumbnailGenerating> generator);
} // namespace ServiceBackends
