#pragma once
#include "platform/TextRecognitionEngine.h"

#include <QMutex>
#include <QString>
#include <QThreadPool>
#include <atomic>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace tesseract {
class TessBaseAPI;
}

// Text recognition with Tesseract. Starting an engine for a set of languages costs far
// more than recognising a screen region, so started engines are kept and reused; each
// serves one call at a time, so concurrent calls start engines of their own. A large image
// of many lines is read in parts on a pool of worker threads, each part on an engine of its
// own, and the parts' lines are joined in the order one engine reads them. A tall image (a
// scrolling capture) is read in bands of a bounded height, cut where possible at rows of
// plain background and overlapping their neighbours, so that its time grows with its
// height: the engine's layout analysis of a whole tall page grows far faster.
class TesseractTextRecognitionEngine final : public TextRecognitionEngine {
public:
    // Language data from the given folder; none looks in TESSDATA_PREFIX and the
    // system's folders. Large images are read on up to workerThreads threads (0: one per
    // core, at most eight; 1: always one engine). Images taller than half again bandRows
    // are read in bands of at most bandRows (0: the default).
    explicit TesseractTextRecognitionEngine(std::optional<QString> dataFolder = std::nullopt,
                                            int workerThreads = 0, int bandRows = 0);
    ~TesseractTextRecognitionEngine() override;

    QStringList supportedLanguages() override;
    std::optional<QList<TextObservation>> recognize(const QImage& image, const QStringList& languages,
                                                    bool usesLanguageCorrection,
                                                    const std::function<bool()>& isCancelled = {}) override;

    // The Tesseract language of a settings code ("de-DE" gives "deu"); none when unknown.
    static std::optional<QString> tesseractLanguage(const QString& code);
    // The installed Tesseract languages ("eng", "deu").
    QStringList installedLanguages();
    // How many parts (or bands) the latest call was read in; 1 when one engine read it whole.
    int partsOfLatestCall() const { return partsOfLatestCall_; }

    static constexpr int defaultBandRows = 2048;
    // The rows where an image of the given height is cut into bands of at most bandRows:
    // each near an even share of the height, moved within a short reach to the middle of
    // the nearest run of rows without ink (else to the row with the least); none when the
    // image is read whole. The number of bands is rounded up to a multiple of bandMultiple
    // (the workers reading them, so that none idles in the last round) while a band keeps at
    // least a quarter of bandRows.
    static QList<int> bandCuts(const QImage& image, int bandRows, int bandMultiple = 1);

private:
    struct Engine;
    struct Part;
    struct Call;

    std::optional<QList<TextObservation>> recognizeWhole(const QImage& paper, const Call& call);
    std::optional<QList<TextObservation>> recognizeBands(const QImage& paper, const QList<int>& cuts,
                                                         const Call& call);
    std::optional<std::vector<Part>> partsOfLayout(Engine& engine, const QSize& size);
    std::optional<QList<TextObservation>> recognizeParts(const QImage& paper, const std::vector<Part>& parts,
                                                         const Call& call);

    std::unique_ptr<Engine> acquire(const QString& key, const QString& languages,
                                    bool usesLanguageCorrection);
    void release(std::unique_ptr<Engine> engine);

    std::optional<QString> dataFolder_;
    int bandRows_;
    QMutex mutex_;
    std::optional<QStringList> installed_;
    std::vector<std::unique_ptr<Engine>> idle_;
    QThreadPool workers_;
    std::atomic<int> partsOfLatestCall_ = 0;
};
