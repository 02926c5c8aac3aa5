#pragma once
#include "platform/ImageAnalyzerEngine.h"

#include <QMutex>
#include <QSemaphore>
#include <atomic>
#include <functional>

// Analyses by a script: the result for an image is the script's answer. Records how
// many analyses ran at the same time, and can hold each analysis until released. The QR
// pass answers with the QR codes of the script's answer unless a QR script is set; it
// is never held.
class ScriptedImageAnalyzerEngine final : public ImageAnalyzerEngine {
public:
    using Script = std::function<std::optional<ImageAnalysis>(const QImage&)>;
    using QRScript = std::function<QList<ImageAnalysis::Code>(const QImage&)>;

    explicit ScriptedImageAnalyzerEngine(Script script, bool supported = true)
        : script_(std::move(script)), supported_(supported) {}

    std::atomic<bool> holdsAnalyses{false};
    // Lets one held analysis finish.
    void releaseOne() { gate_.release(); }

    bool isSupported() override { return supported_; }
    std::optional<ImageAnalysis> analyze(const QImage& image) override {
        {
            QMutexLocker lock(&mutex_);
            ++running_;
            ++started_;
            maximumRunning_ = std::max(maximumRunning_, running_);
        }
        if (holdsAnalyses)
            gate_.acquire();
        auto result = script_(image);
        QMutexLocker lock(&mutex_);
        --running_;
        return result;
    }
    QList<ImageAnalysis::Code> qrCodes(const QImage& image) override {
        {
            QMutexLocker lock(&mutex_);
            ++qrPasses_;
        }
        if (qrScript)
            return qrScript(image);
        QList<ImageAnalysis::Code> codes;
        if (const auto analysis = script_(image))
            for (const ImageAnalysis::Code& code : analysis->codes)
                if (code.symbology == QLatin1String("QRCode"))
                    codes.append(code);
        return codes;
    }
    // Set before the engine is used.
    QRScript qrScript;
    int qrPasses() const {
        QMutexLocker lock(&mutex_);
        return qrPasses_;
    }
    int started() const {
        QMutexLocker lock(&mutex_);
        return started_;
    }
    int maximumRunning() const {
        QMutexLocker lock(&mutex_);
        return maximumRunning_;
    }

private:
    Script script_;
    bool supported_;
    QSemaphore gate_;
    mutable QMutex mutex_;
    int running_ = 0;
    int started_ = 0;
    int maximumRunning_ = 0;
    int qrPasses_ = 0;
};
