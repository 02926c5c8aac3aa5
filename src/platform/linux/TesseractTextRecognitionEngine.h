#pragma once
#include "platform/TextRecognitionEngine.h"

#include <QMutex>
#include <QString>
#include <memory>
#include <optional>
#include <vector>

namespace tesseract {
class TessBaseAPI;
}

// Text recognition with Tesseract. Starting an engine for a set of languages costs far
// more than recognising a screen region, so started engines are kept and reused; each
// serves one call at a time, so concurrent calls start engines of their own.
class TesseractTextRecognitionEngine final : public TextRecognitionEngine {
public:
    // Language data from the given folder; none looks in TESSDATA_PREFIX and the
    // system's folders.
    explicit TesseractTextRecognitionEngine(std::optional<QString> dataFolder = std::nullopt);
    ~TesseractTextRecognitionEngine() override;

    QStringList supportedLanguages() override;
    std::optional<QList<TextObservation>> recognize(const QImage& image, const QStringList& languages,
                                                    bool usesLanguageCorrection) override;

    // The Tesseract language of a settings code ("de-DE" gives "deu"); none when unknown.
    static std::optional<QString> tesseractLanguage(const QString& code);
    // The installed Tesseract languages ("eng", "deu").
    QStringList installedLanguages();

private:
    struct Engine;

    std::unique_ptr<Engine> acquire(const QString& key, const QString& languages,
                                    bool usesLanguageCorrection);
    void release(std::unique_ptr<Engine> engine);

    std::optional<QString> dataFolder_;
    QMutex mutex_;
    std::optional<QStringList> installed_;
    std::vector<std::unique_ptr<Engine>> idle_;
};
