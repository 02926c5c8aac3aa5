#include "platform/linux/TesseractTextRecognitionEngine.h"

#include <QDir>
#include <QPainter>
#include <algorithm>
#include <array>
#include <tesseract/baseapi.h>
#include <tesseract/resultiterator.h>

namespace {

// Engines kept idle across calls; one per language set is the common case.
constexpr std::size_t maximumIdleEngines = 4;

// The settings codes offered for selection, in this order, with their Tesseract languages.
constexpr std::array<std::pair<const char*, const char*>, 18> offeredLanguages{{
    {"en-US", "eng"},
    {"fr-FR", "fra"},
    {"it-IT", "ita"},
    {"de-DE", "deu"},
    {"es-ES", "spa"},
    {"pt-BR", "por"},
    {"zh-Hans", "chi_sim"},
    {"zh-Hant", "chi_tra"},
    {"yue-Hans", "chi_sim"},
    {"yue-Hant", "chi_tra"},
    {"ko-KR", "kor"},
    {"ja-JP", "jpn"},
    {"ru-RU", "rus"},
    {"uk-UA", "ukr"},
    {"th-TH", "tha"},
    {"vi-VT", "vie"},
    {"ar-SA", "ara"},
    {"ars-SA", "ara"},
}};

// Tesseract languages by the language subtag of a code.
constexpr std::array<std::pair<const char*, const char*>, 14> languageSubtags{{
    {"en", "eng"},
    {"fr", "fra"},
    {"it", "ita"},
    {"de", "deu"},
    {"es", "spa"},
    {"pt", "por"},
    {"ko", "kor"},
    {"ja", "jpn"},
    {"ru", "rus"},
    {"uk", "ukr"},
    {"th", "tha"},
    {"vi", "vie"},
    {"ar", "ara"},
    {"ars", "ara"},
}};

QString dataFolderCandidate(const std::optional<QString>& configured) {
    // A folder named by the caller is the only one looked at: its languages are the offer.
    if (configured)
        return QDir(*configured).entryList({QStringLiteral("*.traineddata")}, QDir::Files).isEmpty()
                   ? QString()
                   : *configured;
    QStringList candidates;
    const QString prefix = qEnvironmentVariable("TESSDATA_PREFIX");
    if (!prefix.isEmpty())
        candidates << prefix << prefix + QStringLiteral("/tessdata");
    candidates << QStringLiteral("/usr/share/tesseract-ocr/5/tessdata")
               << QStringLiteral("/usr/share/tesseract-ocr/4.00/tessdata")
               << QStringLiteral("/usr/share/tessdata");
    for (const QString& folder : candidates)
        if (!QDir(folder).entryList({QStringLiteral("*.traineddata")}, QDir::Files).isEmpty())
            return folder;
    return {};
}

QString utf8Text(char* text) {
    const QString result = QString::fromUtf8(text);
    delete[] text;
    return result.trimmed();
}

QRectF normalized(int left, int top, int right, int bottom, int width, int height) {
    return QRectF(static_cast<double>(left) / width, static_cast<double>(height - bottom) / height,
                  static_cast<double>(right - left) / width, static_cast<double>(bottom - top) / height);
}

// Tesseract reads 8-bit RGB; transparent areas count as white paper.
QImage paperImage(const QImage& image) {
    if (!image.hasAlphaChannel())
        return image.convertToFormat(QImage::Format_RGB888);
    QImage paper(image.size(), QImage::Format_RGB888);
    paper.fill(Qt::white);
    QPainter painter(&paper);
    painter.drawImage(0, 0, image);
    painter.end();
    return paper;
}

} // namespace

struct TesseractTextRecognitionEngine::Engine {
    QString key;
    tesseract::TessBaseAPI api;
};

TesseractTextRecognitionEngine::TesseractTextRecognitionEngine(std::optional<QString> dataFolder)
    : dataFolder_(std::move(dataFolder)) {}

TesseractTextRecognitionEngine::~TesseractTextRecognitionEngine() = default;

std::optional<QString> TesseractTextRecognitionEngine::tesseractLanguage(const QString& code) {
    const QStringList subtags = code.split(u'-', Qt::SkipEmptyParts);
    if (subtags.isEmpty())
        return std::nullopt;
    const QString language = subtags.first().toLower();
    if (language == u"zh" || language == u"yue") {
        const bool traditional = subtags.contains(QStringLiteral("Hant"), Qt::CaseInsensitive) ||
                                 subtags.contains(QStringLiteral("TW"), Qt::CaseInsensitive) ||
                                 subtags.contains(QStringLiteral("HK"), Qt::CaseInsensitive) ||
                                 subtags.contains(QStringLiteral("MO"), Qt::CaseInsensitive);
        return traditional ? QStringLiteral("chi_tra") : QStringLiteral("chi_sim");
    }
    for (const auto& [subtag, tesseract] : languageSubtags)
        if (language == QLatin1String(subtag))
            return QString::fromLatin1(tesseract);
    return std::nullopt;
}

QStringList TesseractTextRecognitionEngine::installedLanguages() {
    QMutexLocker lock(&mutex_);
    if (!installed_) {
        QStringList languages;
        const QString folder = dataFolderCandidate(dataFolder_);
        if (!folder.isEmpty())
            for (const QString& file : QDir(folder).entryList({QStringLiteral("*.traineddata")}, QDir::Files))
                languages.append(file.chopped(QStringLiteral(".traineddata").size()));
        installed_ = languages;
    }
    return *installed_;
}

QStringList TesseractTextRecognitionEngine::supportedLanguages() {
    const QStringList installed = installedLanguages();
    QStringList result;
    for (const auto& [code, tesseract] : offeredLanguages)
        if (installed.contains(QLatin1String(tesseract)))
            result.append(QString::fromLatin1(code));
    return result;
}

std::unique_ptr<TesseractTextRecognitionEngine::Engine>
TesseractTextRecognitionEngine::acquire(const QString& key, const QString& languages,
                                        bool usesLanguageCorrection) {
    {
        QMutexLocker lock(&mutex_);
        for (auto it = idle_.begin(); it != idle_.end(); ++it) {
            if ((*it)->key == key) {
                auto engine = std::move(*it);
                idle_.erase(it);
                return engine;
            }
        }
    }
    // Started outside the lock: loading language data takes long.
    auto engine = std::make_unique<Engine>();
    engine->key = key;
    std::vector<std::string> names{"debug_file"};
    std::vector<std::string> values{"/dev/null"};
    if (!usesLanguageCorrection) {
        names.insert(names.end(), {"load_system_dawg", "load_freq_dawg"});
        values.insert(values.end(), {"0", "0"});
    }
    const QByteArray folder = dataFolderCandidate(dataFolder_).toUtf8();
    const QByteArray language = languages.toUtf8();
    if (engine->api.Init(folder.isEmpty() ? nullptr : folder.constData(), language.constData(),
                         tesseract::OEM_DEFAULT, nullptr, 0, &names, &values, false) != 0)
        return nullptr;
    engine->api.SetPageSegMode(tesseract::PSM_AUTO);
    return engine;
}

void TesseractTextRecognitionEngine::release(std::unique_ptr<Engine> engine) {
    engine->api.Clear();
    QMutexLocker lock(&mutex_);
    idle_.push_back(std::move(engine));
    // The least recently returned engines go first.
    while (idle_.size() > maximumIdleEngines)
        idle_.erase(idle_.begin());
}

std::optional<QList<TextObservation>> TesseractTextRecognitionEngine::recognize(const QImage& image,
                                                                                const QStringList& languages,
                                                                                bool usesLanguageCorrection) {
    if (image.isNull() || image.width() < 1 || image.height() < 1)
        return std::nullopt;
    const QStringList installed = installedLanguages();
    QStringList chosen;
    for (const QString& code : languages)
        if (const auto language = tesseractLanguage(code))
            if (installed.contains(*language) && !chosen.contains(*language))
                chosen.append(*language);
    // Without a usable language the engine reads English, as the system's recogniser does.
    if (chosen.isEmpty()) {
        if (!installed.contains(QStringLiteral("eng")))
            return std::nullopt;
        chosen.append(QStringLiteral("eng"));
    }
    const QString joined = chosen.join(u'+');
    const QString key =
        joined + (usesLanguageCorrection ? QStringLiteral("|dict") : QStringLiteral("|plain"));
    std::unique_ptr<Engine> engine = acquire(key, joined, usesLanguageCorrection);
    if (!engine)
        return std::nullopt;

    const QImage paper = paperImage(image);
    const int width = paper.width();
    const int height = paper.height();
    tesseract::TessBaseAPI& api = engine->api;
    api.SetImage(paper.constBits(), width, height, 3, static_cast<int>(paper.bytesPerLine()));
    api.SetSourceResolution(96);
    if (api.Recognize(nullptr) != 0) {
        release(std::move(engine));
        return std::nullopt;
    }
    QList<TextObservation> lines;
    std::unique_ptr<tesseract::ResultIterator> it(api.GetIterator());
    if (it) {
        it->Begin();
        do {
            if (it->Empty(tesseract::RIL_WORD))
                continue;
            if (lines.isEmpty() || it->IsAtBeginningOf(tesseract::RIL_TEXTLINE)) {
                TextObservation line;
                line.text = utf8Text(it->GetUTF8Text(tesseract::RIL_TEXTLINE));
                int left = 0, top = 0, right = 0, bottom = 0;
                it->BoundingBox(tesseract::RIL_TEXTLINE, &left, &top, &right, &bottom);
                line.normalizedBox = normalized(left, top, right, bottom, width, height);
                line.confidence = std::clamp(it->Confidence(tesseract::RIL_TEXTLINE) / 100.0f, 0.0f, 1.0f);
                lines.append(line);
            }
            RecognizedWordBox word;
            word.text = utf8Text(it->GetUTF8Text(tesseract::RIL_WORD));
            int left = 0, top = 0, right = 0, bottom = 0;
            it->BoundingBox(tesseract::RIL_WORD, &left, &top, &right, &bottom);
            word.normalizedBox = normalized(left, top, right, bottom, width, height);
            if (!word.text.isEmpty())
                lines.last().words.append(word);
        } while (it->Next(tesseract::RIL_WORD));
    }
    it.reset();
    release(std::move(engine));
    lines.removeIf([](const TextObservation& line) { return line.text.isEmpty(); });
    return lines;
}
