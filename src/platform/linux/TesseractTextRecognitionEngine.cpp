#include "platform/linux/TesseractTextRecognitionEngine.h"

#include <QDir>
#include <QMargins>
#include <QPainter>
#include <QThread>
#include <algorithm>
#include <array>
#include <cmath>
#include <dlfcn.h>
#include <functional>
#include <latch>
#include <limits>
#include <tesseract/baseapi.h>
#include <tesseract/ocrclass.h>
#include <tesseract/resultiterator.h>

namespace {

// Engines kept idle across calls beyond those the worker threads use at once.
constexpr std::size_t spareIdleEngines = 4;

// Below this many pixels or lines one engine reads the image: starting the workers' parts
// would cost more than it saves.
constexpr int partedMinimumArea = 1280 * 720;
constexpr int partedMinimumLines = 12;
// Parts per worker thread, so that a slow part does not leave the others idle at the end.
constexpr int partsPerWorker = 2;
// Pixels a part reaches past its own lines into the gap (and the neighbour's glyphs when
// lines touch); a line read there belongs to the part holding its middle.
constexpr int partOverlap = 6;
// Rows a band reads past each of its edges, so that a line its edge cuts is read whole by
// one band or the other: more than the tallest line a screen shows. A line belongs to the
// band holding its middle.
constexpr int bandOverlap = 96;
// A cut in a run of plain rows at least this far either way cuts no line: the bands there
// reach only gapOverlap rows past it, for the faint edges of glyphs. Every line a band's
// overlap holds beyond its own rows is read again by its neighbour and dropped, so a wide
// overlap over text costs a tenth of a tall page's reading.
constexpr int gapClearance = 2;
constexpr int gapOverlap = 16;
// Two neighbouring channels differing by more than this in sum are ink; finer steps are
// gradients and noise of the background.
constexpr int inkStep = 48;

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

// The lines of the engine's last recognition, with boxes moved by origin and normalized to
// size; a line is kept when keeps accepts its box (in the image's pixels).
QList<TextObservation> recognizedLines(tesseract::TessBaseAPI& api, const QPoint& origin, const QSize& size,
                                       const std::function<bool(const QRect&)>& keeps) {
    QList<TextObservation> lines;
    std::unique_ptr<tesseract::ResultIterator> it(api.GetIterator());
    if (!it)
        return lines;
    const int width = size.width();
    const int height = size.height();
    bool keeping = false;
    bool started = false;
    it->Begin();
    do {
        if (it->Empty(tesseract::RIL_WORD))
            continue;
        if (!started || it->IsAtBeginningOf(tesseract::RIL_TEXTLINE)) {
            started = true;
            int left = 0, top = 0, right = 0, bottom = 0;
            it->BoundingBox(tesseract::RIL_TEXTLINE, &left, &top, &right, &bottom);
            left += origin.x();
            right += origin.x();
            top += origin.y();
            bottom += origin.y();
            keeping = keeps(QRect(QPoint(left, top), QPoint(right - 1, bottom - 1)));
            if (keeping) {
                TextObservation line;
                line.text = utf8Text(it->GetUTF8Text(tesseract::RIL_TEXTLINE));
                line.normalizedBox = normalized(left, top, right, bottom, width, height);
                line.confidence = std::clamp(it->Confidence(tesseract::RIL_TEXTLINE) / 100.0f, 0.0f, 1.0f);
                lines.append(line);
            }
        }
        if (!keeping)
            continue;
        RecognizedWordBox word;
        word.text = utf8Text(it->GetUTF8Text(tesseract::RIL_WORD));
        int left = 0, top = 0, right = 0, bottom = 0;
        it->BoundingBox(tesseract::RIL_WORD, &left, &top, &right, &bottom);
        word.normalizedBox = normalized(left + origin.x(), top + origin.y(), right + origin.x(),
                                        bottom + origin.y(), width, height);
        if (!word.text.isEmpty())
            lines.last().words.append(word);
    } while (it->Next(tesseract::RIL_WORD));
    return lines;
}

// Tesseract runs each line's network steps on a team of OpenMP threads. Parts already keep
// every core busy, so a team per worker would only oversubscribe the cores and spin; and
// one engine reading a whole page gained little from its team on a quiet machine (2.0 s
// against 2.1 s for a 1080p desktop) while on a busy one the team's spinning made the read
// four times slower (6 s, and a capture card hid before its text came). Every thread that
// reads runs its engine's parallel regions on itself alone. The runtime is the one
// Tesseract brought, looked up rather than linked: a build without OpenMP has none.
void keepParallelRegionsOnThisThread() {
    using SetMaxActiveLevels = void (*)(int);
    static const auto setMaxActiveLevels =
        reinterpret_cast<SetMaxActiveLevels>(dlsym(RTLD_DEFAULT, "omp_set_max_active_levels"));
    thread_local bool kept = false;
    if (setMaxActiveLevels && !kept) {
        setMaxActiveLevels(0);
        kept = true;
    }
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

// Tesseract asks its monitor between words: a cancelled call stops within a word or so.
// Its layout analysis asks nothing, which is one reason a tall image is read in bands.
class CancelMonitor {
public:
    explicit CancelMonitor(const std::function<bool()>& isCancelled) : isCancelled_(isCancelled) {
        monitor_.cancel = [](void* data, int) {
            return (*static_cast<const std::function<bool()>*>(data))();
        };
        monitor_.cancel_this = const_cast<std::function<bool()>*>(&isCancelled_);
    }
    tesseract::ETEXT_DESC* get() { return isCancelled_ ? &monitor_ : nullptr; }

private:
    const std::function<bool()>& isCancelled_;
    tesseract::ETEXT_DESC monitor_;
};

// Pixels of a row of 8-bit RGB that differ from their left neighbour: text, icons, rules
// across it. A row of plain background, however shaded, has none.
int inkOfRow(const QImage& rgb, int y) {
    const uchar* row = rgb.constScanLine(y);
    int ink = 0;
    for (int x = 1; x < rgb.width(); ++x) {
        const uchar* a = row + (x - 1) * 3;
        const uchar* b = row + x * 3;
        if (std::abs(a[0] - b[0]) + std::abs(a[1] - b[1]) + std::abs(a[2] - b[2]) > inkStep)
            ++ink;
    }
    return ink;
}

// Whether the two boxes (of neighbouring bands) cover mostly the same place.
bool samePlace(const QRectF& a, const QRectF& b) {
    const QRectF common = a.intersected(b);
    const double smaller = std::min(a.width() * a.height(), b.width() * b.height());
    return !common.isEmpty() && common.width() * common.height() > smaller / 2;
}

} // namespace

// What one recognize call reads with, shared by its workers.
struct TesseractTextRecognitionEngine::Call {
    QString key;
    QString languages;
    bool usesLanguageCorrection = false;
    const std::function<bool()>& isCancelled;

    bool cancelled() const { return isCancelled && isCancelled(); }
};

struct TesseractTextRecognitionEngine::Engine {
    QString key;
    tesseract::TessBaseAPI api;
};

// A run of consecutive lines of one text block, read on its own: the area given to the
// engine, and the rows whose lines it answers for (a line's middle decides).
struct TesseractTextRecognitionEngine::Part {
    QRect area;
    int firstRow = 0;
    int endRow = 0;
    // The part's share of the recognition work, in the units the parts are balanced by.
    double work = 0;
};

TesseractTextRecognitionEngine::TesseractTextRecognitionEngine(std::optional<QString> dataFolder,
                                                               int workerThreads, int bandRows)
    : dataFolder_(std::move(dataFolder)), bandRows_(bandRows > 0 ? bandRows : defaultBandRows) {
    workers_.setMaxThreadCount(workerThreads > 0 ? workerThreads
                                                 : std::clamp(QThread::idealThreadCount(), 1, 8));
}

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
    while (idle_.size() > static_cast<std::size_t>(workers_.maxThreadCount()) + spareIdleEngines)
        idle_.erase(idle_.begin());
}

std::optional<QList<TextObservation>>
TesseractTextRecognitionEngine::recognize(const QImage& image, const QStringList& languages,
                                          bool usesLanguageCorrection,
                                          const std::function<bool()>& isCancelled) {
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
    const Call call{joined + (usesLanguageCorrection ? QStringLiteral("|dict") : QStringLiteral("|plain")),
                    joined, usesLanguageCorrection, isCancelled};
    if (call.cancelled())
        return std::nullopt;
    keepParallelRegionsOnThisThread();
    const QImage paper = paperImage(image);
    const QList<int> cuts = bandCuts(paper, bandRows_, workers_.maxThreadCount());
    std::optional<QList<TextObservation>> lines =
        cuts.isEmpty() ? recognizeWhole(paper, call) : recognizeBands(paper, cuts, call);
    // A cancelled call gives none, whatever was read before the cancel.
    if (!lines || call.cancelled())
        return std::nullopt;
    lines->removeIf([](const TextObservation& line) { return line.text.isEmpty(); });
    return lines;
}

std::optional<QList<TextObservation>> TesseractTextRecognitionEngine::recognizeWhole(const QImage& paper,
                                                                                     const Call& call) {
    std::unique_ptr<Engine> engine = acquire(call.key, call.languages, call.usesLanguageCorrection);
    if (!engine)
        return std::nullopt;
    tesseract::TessBaseAPI& api = engine->api;
    api.SetImage(paper.constBits(), paper.width(), paper.height(), 3, static_cast<int>(paper.bytesPerLine()));
    api.SetSourceResolution(96);
    if (const auto parts = partsOfLayout(*engine, paper.size())) {
        partsOfLatestCall_ = static_cast<int>(parts->size());
        release(std::move(engine));
        return recognizeParts(paper, *parts, call);
    }
    partsOfLatestCall_ = 1;
    // Recognition keeps a layout already found.
    CancelMonitor monitor(call.isCancelled);
    if (call.cancelled() || api.Recognize(monitor.get()) != 0) {
        release(std::move(engine));
        return std::nullopt;
    }
    QList<TextObservation> lines =
        recognizedLines(api, QPoint(), paper.size(), [](const QRect&) { return true; });
    release(std::move(engine));
    return lines;
}

QList<int> TesseractTextRecognitionEngine::bandCuts(const QImage& image, int bandRows, int bandMultiple) {
    const int height = image.height();
    if (bandRows < 8 || image.width() < 1 || height <= bandRows + bandRows / 2)
        return {};
    const QImage rgb = image.format() == QImage::Format_RGB888 ? image : paperImage(image);
    // A cut moves by at most reach either way; the even shares leave room for that.
    const int longestShare = bandRows - 2 * (bandRows / 8);
    int bands = (height + longestShare - 1) / longestShare;
    // As many bands as the workers take in full rounds, unless that makes them short.
    const int multiple = std::max(1, bandMultiple);
    const int rounded = (bands + multiple - 1) / multiple * multiple;
    if (height / rounded >= bandRows / 4)
        bands = rounded;
    const int reach = std::min(bandRows / 8, height / bands / 4);
    QList<int> cuts;
    for (int band = 1; band < bands; ++band) {
        const int nominal = static_cast<int>(static_cast<qint64>(height) * band / bands);
        const int from = std::max(nominal - reach, cuts.isEmpty() ? 1 : cuts.last() + 1);
        const int to = std::min(nominal + reach, height - 1);
        std::vector<int> ink;
        for (int y = from; y <= to; ++y)
            ink.push_back(inkOfRow(rgb, y));
        // The middle of the run of rows without ink nearest the even share; else the row
        // with the least ink, the nearest of those.
        std::optional<int> best;
        const auto nearer = [nominal, &best](int row) {
            return !best || std::abs(row - nominal) < std::abs(*best - nominal);
        };
        for (int start = 0; start < static_cast<int>(ink.size());) {
            if (ink[start] != 0) {
                ++start;
                continue;
            }
            int end = start;
            while (end < static_cast<int>(ink.size()) && ink[end] == 0)
                ++end;
            const int middle = from + (start + end - 1) / 2;
            if (nearer(middle))
                best = middle;
            start = end;
        }
        if (!best) {
            int least = std::numeric_limits<int>::max();
            for (int row = 0; row < static_cast<int>(ink.size()); ++row)
                if (ink[row] < least || (ink[row] == least && nearer(from + row))) {
                    least = ink[row];
                    best = from + row;
                }
        }
        cuts.append(*best);
    }
    return cuts;
}

// Each band is read on a worker by an engine of its own, its own layout analysis bounded
// by the band's height. A band reads past its edges; a line belongs to the band holding
// its middle, and a line the band above already gave at the same place is dropped.
std::optional<QList<TextObservation>> TesseractTextRecognitionEngine::recognizeBands(const QImage& paper,
                                                                                     const QList<int>& cuts,
                                                                                     const Call& call) {
    QList<int> edges{0};
    edges.append(cuts);
    edges.append(paper.height());
    const int bands = static_cast<int>(edges.size()) - 1;
    partsOfLatestCall_ = bands;
    const int overlap = std::min(bandOverlap, bandRows_ / 4);
    // How far the bands on either side of each edge reach past it.
    std::vector<int> reach(edges.size(), 0);
    for (int edge = 1; edge < bands; ++edge) {
        const int cut = edges[edge];
        bool plain = cut - gapClearance >= 0 && cut + gapClearance < paper.height();
        for (int y = cut - gapClearance; plain && y <= cut + gapClearance; ++y)
            plain = inkOfRow(paper, y) == 0;
        reach[static_cast<std::size_t>(edge)] = plain ? std::min(gapOverlap, overlap) : overlap;
    }
    std::vector<std::optional<QList<TextObservation>>> results(static_cast<std::size_t>(bands));
    std::latch done(bands);
    // Top to bottom: on a pool smaller than the bands, the text comes in reading order.
    for (int index = 0; index < bands; ++index) {
        workers_.start([&, index] {
            const int first = edges[index];
            const int end = edges[index + 1];
            const int top = std::max(0, first - reach[static_cast<std::size_t>(index)]);
            const int bottom = std::min(paper.height(), end + reach[static_cast<std::size_t>(index) + 1]);
            const QRect area(0, top, paper.width(), bottom - top);
            std::unique_ptr<Engine> engine;
            if (!call.cancelled())
                engine = acquire(call.key, call.languages, call.usesLanguageCorrection);
            if (engine) {
                keepParallelRegionsOnThisThread();
                tesseract::TessBaseAPI& api = engine->api;
                api.SetImage(paper.constBits() + area.top() * paper.bytesPerLine(), area.width(),
                             area.height(), 3, static_cast<int>(paper.bytesPerLine()));
                api.SetSourceResolution(96);
                CancelMonitor monitor(call.isCancelled);
                if (!call.cancelled() && api.Recognize(monitor.get()) == 0 && !call.cancelled())
                    results[static_cast<std::size_t>(index)] =
                        recognizedLines(api, area.topLeft(), paper.size(), [first, end](const QRect& box) {
                            const int middle = box.center().y();
                            return middle >= first && middle < end;
                        });
                release(std::move(engine));
            }
            done.count_down();
        });
    }
    done.wait();
    QList<TextObservation> lines;
    QList<TextObservation> above;
    for (std::optional<QList<TextObservation>>& band : results) {
        // A band that could not be read would lose its lines: the whole call fails instead.
        if (!band)
            return std::nullopt;
        QList<TextObservation> kept;
        for (TextObservation& line : *band) {
            const bool twice = std::any_of(above.begin(), above.end(), [&line](const TextObservation& other) {
                return other.text == line.text && samePlace(other.normalizedBox, line.normalizedBox);
            });
            if (!twice)
                kept.append(std::move(line));
        }
        lines.append(kept);
        above = std::move(kept);
    }
    return lines;
}

std::optional<std::vector<TesseractTextRecognitionEngine::Part>>
TesseractTextRecognitionEngine::partsOfLayout(Engine& engine, const QSize& size) {
    if (size.width() * size.height() < partedMinimumArea || workers_.maxThreadCount() < 2)
        return std::nullopt;
    std::unique_ptr<tesseract::PageIterator> it(engine.api.AnalyseLayout());
    if (!it)
        return std::nullopt;
    // The text lines of each block, in the order the engine reads them.
    std::vector<std::vector<QRect>> blocks;
    // What one engine leaves unread (pictures, rules, noise): parts keep clear of it too.
    std::vector<QRect> unread;
    int lineCount = 0;
    it->Begin();
    do {
        const tesseract::PolyBlockType type = it->BlockType();
        if (!PTIsTextType(type)) {
            int left = 0, top = 0, right = 0, bottom = 0;
            if (it->BoundingBox(tesseract::RIL_BLOCK, &left, &top, &right, &bottom))
                unread.push_back(QRect(QPoint(left, top), QPoint(right - 1, bottom - 1)));
            continue;
        }
        // Tables and vertical text are read as a whole page: their lines are not rows.
        if (type == tesseract::PT_TABLE || type == tesseract::PT_VERTICAL_TEXT)
            return std::nullopt;
        tesseract::Orientation orientation;
        tesseract::WritingDirection direction;
        tesseract::TextlineOrder order;
        float deskew = 0;
        it->Orientation(&orientation, &direction, &order, &deskew);
        if (orientation != tesseract::ORIENTATION_PAGE_UP || order != tesseract::TEXTLINE_ORDER_TOP_TO_BOTTOM)
            return std::nullopt;
        int left = 0, top = 0, right = 0, bottom = 0;
        if (!it->BoundingBox(tesseract::RIL_TEXTLINE, &left, &top, &right, &bottom))
            continue;
        if (blocks.empty() || it->IsAtBeginningOf(tesseract::RIL_BLOCK))
            blocks.emplace_back();
        blocks.back().push_back(QRect(QPoint(left, top), QPoint(right - 1, bottom - 1)));
        ++lineCount;
    } while (it->Next(tesseract::RIL_TEXTLINE));
    if (lineCount < partedMinimumLines)
        return std::nullopt;

    // Blocks whose areas cross (indented lines among others, text around a picture) would
    // read each other's lines in their parts: one engine reads such a page.
    std::vector<QRect> areas;
    for (const std::vector<QRect>& rows : blocks) {
        QRect area;
        for (const QRect& row : rows)
            area |= row;
        for (const QRect& other : areas)
            if (other.intersects(area))
                return std::nullopt;
        areas.push_back(area);
    }
    const std::size_t textBlocks = areas.size();
    for (const QRect& other : unread) {
        for (std::size_t block = 0; block < textBlocks; ++block)
            if (areas[block].intersects(other))
                return std::nullopt;
        areas.push_back(other);
    }
    // A part reaches past its block's lines, but never more than halfway to a neighbouring
    // block: no part sees another block's glyphs.
    std::vector<QMargins> reach(textBlocks, QMargins(partOverlap, partOverlap, partOverlap, partOverlap));
    for (std::size_t one = 0; one < textBlocks; ++one) {
        const QRect& a = areas[one];
        for (const QRect& b : areas) {
            if (&b == &a)
                continue;
            const bool sharesRows =
                b.top() <= a.bottom() + partOverlap && b.bottom() >= a.top() - partOverlap;
            const bool sharesColumns =
                b.left() <= a.right() + partOverlap && b.right() >= a.left() - partOverlap;
            QMargins& margins = reach[one];
            if (sharesRows && b.right() < a.left())
                margins.setLeft(std::min(margins.left(), (a.left() - b.right() - 1) / 2));
            if (sharesRows && b.left() > a.right())
                margins.setRight(std::min(margins.right(), (b.left() - a.right() - 1) / 2));
            if (sharesColumns && b.bottom() < a.top())
                margins.setTop(std::min(margins.top(), (a.top() - b.bottom() - 1) / 2));
            if (sharesColumns && b.top() > a.bottom())
                margins.setBottom(std::min(margins.bottom(), (b.top() - a.bottom() - 1) / 2));
        }
    }

    // A line's network steps follow its width at the height the engine scales lines to: a
    // line's share of the work is its width over its height. Each block is cut into runs of
    // about equal work, so that the workers finish together.
    const auto workOf = [](const QRect& row) {
        return static_cast<double>(row.width()) / std::max(1, row.height());
    };
    double pageWork = 0;
    for (const std::vector<QRect>& rows : blocks)
        for (const QRect& row : rows)
            pageWork += workOf(row);
    const double workPerPart = pageWork / (workers_.maxThreadCount() * partsPerWorker);
    const QRect bounds(QPoint(), size);
    std::vector<Part> parts;
    for (std::size_t block = 0; block < blocks.size(); ++block) {
        std::vector<QRect>& rows = blocks[block];
        const QRect& area = areas[block];
        const QMargins& margins = reach[block];
        // Rows top to bottom; a row's middle is what assigns a recognised line to a part.
        std::sort(rows.begin(), rows.end(),
                  [](const QRect& a, const QRect& b) { return a.center().y() < b.center().y(); });
        double blockWork = 0;
        for (const QRect& row : rows)
            blockWork += workOf(row);
        // At least two lines a part, where the block has them: a part of one line costs its
        // own setup for little.
        const std::size_t runs =
            std::clamp<std::size_t>(static_cast<std::size_t>(std::lround(blockWork / workPerPart)), 1,
                                    std::max<std::size_t>(1, rows.size() / 2));
        std::size_t first = 0;
        double done = 0;
        for (std::size_t run = 1; run <= runs; ++run) {
            // The run ends where the block's work reaches this run's share, leaving a line
            // for each run still to come.
            std::size_t end = first + 1;
            double work = workOf(rows[first]);
            while (end < rows.size() - (runs - run) &&
                   (run == runs || done + work + workOf(rows[end]) / 2 <= blockWork * run / runs)) {
                work += workOf(rows[end]);
                ++end;
            }
            done += work;
            int top = rows[first].top();
            int bottom = rows[first].bottom();
            for (std::size_t row = first; row < end; ++row) {
                top = std::min(top, rows[row].top());
                bottom = std::max(bottom, rows[row].bottom());
            }
            // Within the block a part overlaps its neighbours; at the block's edges it keeps clear.
            top -= first == 0 ? margins.top() : partOverlap;
            bottom += end == rows.size() ? margins.bottom() : partOverlap;
            Part part;
            part.area = QRect(QPoint(area.left() - margins.left(), std::max(top, area.top() - margins.top())),
                              QPoint(area.right() + margins.right(),
                                     std::min(bottom, area.bottom() + margins.bottom())))
                            .intersected(bounds);
            part.firstRow = first == 0 ? std::numeric_limits<int>::min()
                                       : (rows[first - 1].center().y() + rows[first].center().y() + 1) / 2;
            part.endRow = end == rows.size() ? std::numeric_limits<int>::max()
                                             : (rows[end - 1].center().y() + rows[end].center().y() + 1) / 2;
            part.work = work;
            parts.push_back(part);
            first = end;
        }
    }
    return parts;
}

std::optional<QList<TextObservation>>
TesseractTextRecognitionEngine::recognizeParts(const QImage& paper, const std::vector<Part>& parts,
                                               const Call& call) {
    std::vector<std::optional<QList<TextObservation>>> results(parts.size());
    std::latch done(static_cast<std::ptrdiff_t>(parts.size()));
    // The largest parts start first, so that the small ones fill the workers' ends.
    std::vector<std::size_t> order(parts.size());
    for (std::size_t index = 0; index < order.size(); ++index)
        order[index] = index;
    std::stable_sort(order.begin(), order.end(),
                     [&parts](std::size_t a, std::size_t b) { return parts[a].work > parts[b].work; });
    for (const std::size_t index : order) {
        workers_.start([&, index] {
            const Part& part = parts[index];
            keepParallelRegionsOnThisThread();
            std::unique_ptr<Engine> engine;
            if (!call.cancelled())
                engine = acquire(call.key, call.languages, call.usesLanguageCorrection);
            if (engine) {
                tesseract::TessBaseAPI& api = engine->api;
                const uchar* origin =
                    paper.constBits() + part.area.top() * paper.bytesPerLine() + part.area.left() * 3;
                api.SetPageSegMode(tesseract::PSM_SINGLE_BLOCK);
                api.SetImage(origin, part.area.width(), part.area.height(), 3,
                             static_cast<int>(paper.bytesPerLine()));
                api.SetSourceResolution(96);
                CancelMonitor monitor(call.isCancelled);
                if (api.Recognize(monitor.get()) == 0 && !call.cancelled())
                    results[index] =
                        recognizedLines(api, part.area.topLeft(), paper.size(), [&part](const QRect& box) {
                            const int middle = box.center().y();
                            return middle >= part.firstRow && middle < part.endRow;
                        });
                api.SetPageSegMode(tesseract::PSM_AUTO);
                release(std::move(engine));
            }
            done.count_down();
        });
    }
    done.wait();
    QList<TextObservation> lines;
    for (std::optional<QList<TextObservation>>& part : results) {
        // A part that could not be read would lose its lines: the whole call fails instead.
        if (!part)
            return std::nullopt;
        lines.append(std::move(*part));
    }
    return lines;
}
