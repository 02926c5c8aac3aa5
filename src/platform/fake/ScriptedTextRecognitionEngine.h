#pragma once
#include "platform/TextRecognitionEngine.h"

#include <QMutex>
#include <QThread>

// Answers every recognition with the scripted lines (none: recognition fails) and
// records each call with the thread it ran on.
class ScriptedTextRecognitionEngine final : public TextRecognitionEngine {
public:
    struct Call {
        QSize imageSize;
        QStringList languages;
        bool usesLanguageCorrection = false;
        QThread* thread = nullptr;
    };

    explicit ScriptedTextRecognitionEngine(
        std::optional<QList<TextObservation>> lines = QList<TextObservation>{}, QStringList supported = {})
        : lines_(std::move(lines)), supported_(std::move(supported)) {}

    QStringList supportedLanguages() override {
        QMutexLocker lock(&mutex_);
        return supported_;
    }
    std::optional<QList<TextObservation>> recognize(const QImage& image, const QStringList& languages,
                                                    bool usesLanguageCorrection,
                                                    const std::function<bool()>& = {}) override {
        QMutexLocker lock(&mutex_);
        calls_.append({image.size(), languages, usesLanguageCorrection, QThread::currentThread()});
        return lines_;
    }
    QList<Call> calls() const {
        QMutexLocker lock(&mutex_);
        return calls_;
    }

private:
    mutable QMutex mutex_;
    std::optional<QList<TextObservation>> lines_;
    QStringList supported_;
    QList<Call> calls_;
};
