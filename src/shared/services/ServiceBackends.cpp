#include "shared/services/ServiceBackends.h"

#include "platform/linux/FreedesktopDesktopFiles.h"
#include "shared/services/OCRLanguagePreference.h"
#include "shared/services/linux/ContentThumbnailGenerator.h"
#include "shared/services/linux/TesseractImageAnalyzerEngine.h"
#include "shared/services/linux/TesseractTextRecognitionEngine.h"

#include <QMutex>

namespace {

QMutex backendsMutex;

// Never destroyed at exit: replies of the session bus and pool threads may still use them.
DesktopFiles*& desktopFilesSlot() {
    static DesktopFiles* instance = nullptr;
    return instance;
}

template <typename T> std::shared_ptr<T>& sharedSlot() {
    static auto* slot = new std::shared_ptr<T>();
    return *slot;
}

} // namespace

DesktopFiles& ServiceBackends::desktopFiles() {
    QMutexLocker lock(&backendsMutex);
    DesktopFiles*& slot = desktopFilesSlot();
    if (!slot)
        slot = new FreedesktopDesktopFiles();
    return *slot;
}

void ServiceBackends::setDesktopFiles(std::unique_ptr<DesktopFiles> files) {
    QMutexLocker lock(&backendsMutex);
    delete desktopFilesSlot();
    desktopFilesSlot() = files.release();
}

std::shared_ptr<TextRecognitionEngine> ServiceBackends::textRecognitionEngine() {
    QMutexLocker lock(&backendsMutex);
    auto& slot = sharedSlot<TextRecognitionEngine>();
    if (!slot)
        slot = std::make_shared<TesseractTextRecognitionEngine>();
    return slot;
}

void ServiceBackends::setTextRecognitionEngine(std::shared_ptr<TextRecognitionEngine> engine) {
    QMutexLocker lock(&backendsMutex);
    sharedSlot<TextRecognitionEngine>() = std::move(engine);
}

std::shared_ptr<ImageAnalyzerEngine> ServiceBackends::imageAnalyzerEngine() {
    {
        QMutexLocker lock(&backendsMutex);
        if (auto engine = sharedSlot<ImageAnalyzerEngine>())
            return engine;
    }
    auto engine = std::make_shared<TesseractImageAnalyzerEngine>(
        textRecognitionEngine(), [] { return OCRLanguagePreference::languages(); });
    QMutexLocker lock(&backendsMutex);
    auto& slot = sharedSlot<ImageAnalyzerEngine>();
    if (!slot)
        slot = engine;
    return slot;
}

void ServiceBackends::setImageAnalyzerEngine(std::shared_ptr<ImageAnalyzerEngine> engine) {
    QMutexLocker lock(&backendsMutex);
    sharedSlot<ImageAnalyzerEngine>() = std::move(engine);
}

std::shared_ptr<ThumbnailGenerating> ServiceBackends::thumbnailGenerator() {
    QMutexLocker lock(&backendsMutex);
    auto& slot = sharedSlot<ThumbnailGenerating>();
    if (!slot)
        slot = std::make_shared<ContentThumbnailGenerator>();
    return slot;
}

void ServiceBackends::setThumbnailGenerator(std::shared_ptr<ThumbnailGenerating> generator) {
    QMutexLocker lock(&backendsMutex);
    sharedSlot<ThumbnailGenerating>() = std::move(generator);
}
