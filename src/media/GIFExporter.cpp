#include "media/GIFExporter.h"

#include "media/APNGAnimationWriter.h"
#include "media/GIFAnimationWriter.h"
#include "media/GIFColorQuantizer.h"
#include "media/MedianCut.h"
#include "media/OrderedConversions.h"
#include "platform/MediaDecoders.h"
#include "platform/MovieReader.h"
#include "platform/Platform.h"

#include <QPromise>
#include <QSaveFile>
#include <QThreadPool>
#include <algorithm>
#include <cmath>
#include <cstring>
#include <memory>
#include <optional>

namespace GIFExporter {

const char* ExportError::what() const noexcept {
    switch (m_case) {
    case Case::unreadableMovie:
        return "Could not read the recorded movie";
    case Case::encodeFailed:
        return "GIF encoding failed";
    }
    return "";
}

namespace {

constexpr int paletteFrameCount = 5;
constexpr int samplesPerFrame = 12000;
constexpr double matchTolerance = 0.0005;

[[noreturn]] void fail(ExportError::Case errorCase) {
    throw ExportError(errorCase);
}

struct ScaledPixels {
    std::vector<uint8_t> bytes; // BGRA, rows without gaps
    int width = 0;
    int height = 0;
};

// Fits the frame into maxWidth (never enlarging); a frame already that size is only copied.
std::optional<ScaledPixels> scaledBGRA(const QImage& frame, double maxWidth) {
    if (frame.isNull() || frame.width() < 1 || frame.height() < 1)
        return std::nullopt;
    double scale = std::min(maxWidth / frame.width(), 1.0);
    if (!(scale > 0))
        scale = 0;
    ScaledPixels out;
    out.width = std::max(1, static_cast<int>(std::lround(frame.width() * scale)));
    out.height = std::max(1, static_cast<int>(std::lround(frame.height() * scale)));

    QImage source = frame;
    if (source.format() != QImage::Format_ARGB32 && source.format() != QImage::Format_ARGB32_Premultiplied &&
        source.format() != QImage::Format_RGB32)
        source = source.convertToFormat(QImage::Format_ARGB32);
    if (out.width != source.width() || out.height != source.height())
        source = source.scaled(out.width, out.height, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    if (source.isNull() || source.width() != out.width || source.height() != out.height)
        return std::nullopt;

    const size_t rowBytes = static_cast<size_t>(out.width) * 4;
    out.bytes.resize(rowBytes * static_cast<size_t>(out.height));
    for (int y = 0; y < out.height; ++y)
        std::memcpy(out.bytes.data() + rowBytes * static_cast<size_t>(y), source.constScanLine(y), rowBytes);
    return out;
}

// One shared palette from up to five frames spread over the kept times, the first and last among them.
std::shared_ptr<const GIFColorQuantizer> buildQuantizer(MovieReader& movie, const std::vector<double>& times,
                                                        double maxWidth) {
    const size_t n = times.size();
    const size_t k = std::min<size_t>(n, paletteFrameCount);
    const int maxSide = std::max(1, static_cast<int>(std::lround(std::min(maxWidth, 1e9))));
    std::vector<uint32_t> samples;
    for (size_t j = 0; j < k; ++j) {
        const size_t position = k > 1 ? (n - 1) * j / (k - 1) : 0;
        const QImage frame = movie.frameNear(times[position], maxSide);
        if (frame.isNull())
            continue;
        const std::vector<uint32_t> some = GIFColorQuantizer::samplePixels(frame, samplesPerFrame);
        samples.insert(samples.end(), some.begin(), some.end());
    }
    if (samples.empty())
        return nullptr;
    auto quantizer = std::make_shared<const GIFColorQuantizer>(MedianCut::palette(samples, 256));
    if (quantizer->palette().empty())
        return nullptr;
    return quantizer;
}

struct ConvertedFrame {
    IndexedFrame indexed;
    APNGFrameData png;
};

// Runs on a conversion thread: scale, then dither through the shared palette, or make the
// frame's own palette when there is none (GIF needs indexed frames), or compress it for APNG.
std::optional<ConvertedFrame> convertFrame(const QImage& frame, double maxWidth, Container container,
                                           const GIFColorQuantizer* quantizer) {
    std::optional<ScaledPixels> scaled = scaledBGRA(frame, maxWidth);
    if (!scaled)
        return std::nullopt;
    ConvertedFrame converted;
    if (container == Container::apng) {
        const QImage image = GIFColorQuantizer::imageFromBGRA(scaled->bytes, scaled->width, scaled->height);
        if (image.isNull())
            return std::nullopt;
        converted.png = APNGAnimationWriter::compressedFrame(image);
        if (converted.png.isEmpty())
            return std::nullopt;
        return converted;
    }
    IndexedFrame& indexed = converted.indexed;
    indexed.width = scaled->width;
    indexed.height = scaled->height;
    if (quantizer) {
        indexed.indices = quantizer->ditherToIndices(scaled->bytes, scaled->width, scaled->height);
        indexed.palette = quantizer->palette();
    } else {
        const QImage view(scaled->bytes.data(), scaled->width, scaled->height, scaled->width * 4,
                          QImage::Format_ARGB32_Premultiplied);
        const GIFColorQuantizer own(GIFColorQuantizer::samplePixels(view, samplesPerFrame), 256);
        indexed.indices = own.nearestIndices(scaled->bytes, scaled->width, scaled->height);
        indexed.palette = own.palette();
    }
    if (indexed.indices.empty())
        return std::nullopt;
    return converted;
}

class ReadingGuard {
public:
    explicit ReadingGuard(MovieReader& movie) : m_movie(movie) {}
    ~ReadingGuard() {
        if (m_active)
            m_movie.cancelReading();
    }
    void stop() {
        m_active = false;
        m_movie.cancelReading();
    }

private:
    MovieReader& m_movie;
    bool m_active = true;
};

void encode(MovieReader& movie, const std::vector<double>& keptTimes, const std::vector<double>& delays,
            const QString& destination, double maxWidth, Container container,
            std::shared_ptr<const GIFColorQuantizer> quantizer, const Progress& progress) {
    if (!movie.startReading())
        fail(ExportError::Case::unreadableMovie);
    ReadingGuard reading(movie);

    // Written beside the destination and moved into place only on success.
    QSaveFile file(destination);
    if (!file.open(QIODevice::WriteOnly))
        fail(ExportError::Case::encodeFailed);
    GIFAnimationWriter gif(&file);
    APNGAnimationWriter apng(&file);
    const int frameCount = static_cast<int>(keptTimes.size());
    bool begun = false;

    OrderedConversions<std::optional<ConvertedFrame>> conversions(
        OrderedConversions<std::optional<ConvertedFrame>>::defaultWorkerCount(),
        [&](int index, std::optional<ConvertedFrame>&& frame) {
            if (!frame)
                fail(ExportError::Case::encodeFailed);
            const double delay = delays[static_cast<size_t>(index)];
            bool written = false;
            if (container == Container::gif) {
                if (!begun)
                    begun = gif.begin(frame->indexed.width, frame->indexed.height,
                                      quantizer ? quantizer->palette() : std::vector<uint32_t>{});
                written = begun && gif.addFrame(frame->indexed, delay);
            } else {
                if (!begun)
                    begun = apng.begin(frame->png.width, frame->png.height, frameCount);
                written = begun && apng.addFrame(frame->png, delay);
            }
            if (!written)
                fail(ExportError::Case::encodeFailed);
            if (progress)
                progress(static_cast<double>(index + 1) / frameCount);
        });

    for (int i = 0; i < frameCount; ++i) {
        const double wanted = keptTimes[static_cast<size_t>(i)];
        std::optional<MovieFrame> frame;
        while ((frame = movie.readNextFrame())) {
            if (std::abs(frame->timeSeconds - wanted) < matchTolerance || frame->timeSeconds > wanted)
                break;
        }
        if (!frame)
            break; // the movie ran out; fewer frames than kept fails below
        if (frame->image.isNull())
            fail(ExportError::Case::encodeFailed);
        conversions.submit(i, [image = std::move(frame->image), maxWidth, container, quantizer] {
            return convertFrame(image, maxWidth, container, quantizer.get());
        });
    }
    reading.stop();
    conversions.finish();

    if (conversions.written() != frameCount)
        fail(ExportError::Case::encodeFailed);
    const bool finished = container == Container::gif ? gif.finish() : apng.finish();
    // QSaveFile::commit() ignores a failed flush of what is still buffered (a full disk) and
    // puts the cut file in place: the flush is checked first.
    if (!finished || !file.flush() || !file.commit())
        fail(ExportError::Case::encodeFailed);
}

} // namespace

std::vector<int> keptIndices(const std::vector<double>& times, int fps) {
    std::vector<int> kept;
    if (times.empty())
        return kept;
    const double step = 1.0 / static_cast<double>(fps);
    double next = times[0] - 0.001;
    for (size_t i = 0; i < times.size(); ++i) {
        if (times[i] >= next) {
            kept.push_back(static_cast<int>(i));
            next = times[i] + step - 0.001;
        }
    }
    return kept;
}

std::vector<double> frameDelays(const std::vector<double>& times, double fallback) {
    std::vector<double> delays;
    delays.reserve(times.size());
    for (size_t i = 0; i < times.size(); ++i) {
        double delay = i + 1 < times.size() ? times[i + 1] - times[i] : fallback;
        if (delay <= 0.02)
            delay = 0.02;
        else if (delay > 10.0)
            delay = 10.0;
        delays.push_back(delay);
    }
    return delays;
}

void exportMovie(MovieReader& movie, const QString& destination, const Settings& settings,
                 const Progress& progress) {
    if (!movie.hasVideoTrack())
        fail(ExportError::Case::unreadableMovie);
    const std::optional<std::vector<double>> times = movie.videoFrameTimes();
    if (!times)
        fail(ExportError::Case::unreadableMovie);
    const std::vector<int> kept = keptIndices(*times, settings.fps);
    if (kept.empty())
        fail(ExportError::Case::unreadableMovie);
    std::vector<double> keptTimes;
    keptTimes.reserve(kept.size());
    for (int index : kept)
        keptTimes.push_back((*times)[static_cast<size_t>(index)]);
    const std::vector<double> delays = frameDelays(keptTimes, 1.0 / static_cast<double>(settings.fps));

    std::shared_ptr<const GIFColorQuantizer> quantizer;
    if (settings.highQualityPalette && settings.container == Container::gif)
        quantizer = buildQuantizer(movie, keptTimes, settings.maxWidthPixels);
    encode(movie, keptTimes, delays, destination, settings.maxWidthPixels, settings.container,
           std::move(quantizer), progress);
}

void exportMovie(const QString& movie, const QString& destination, const Settings& settings,
                 const Progress& progress) {
    const std::unique_ptr<MovieReader> reader = Platform::mediaDecoders().movieReader(movie);
    exportMovie(*reader, destination, settings, progress);
}

QFuture<void> exportMovieAsync(const QString& movie, const QString& destination, const Settings& settings,
                               Progress progress) {
    // Exports run at low priority off the caller's thread; their conversions inherit it.
    static QThreadPool* pool = [] {
        auto* exports = new QThreadPool;
        exports->setThreadPriority(QThread::LowPriority);
        return exports;
    }();
    auto promise = std::make_shared<QPromise<void>>();
    QFuture<void> future = promise->future();
    promise->start();
    pool->start([promise, movie, destination, settings, progress = std::move(progress)] {
        try {
            exportMovie(movie, destination, settings, progress);
        } catch (...) {
            promise->setException(std::current_exception());
        }
        promise->finish();
    });
    return future;
}

} // namespace GIFExporter
