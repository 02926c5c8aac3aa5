#include "capture/card/CaptureCardPicture.h"

#include "capture/card/CaptureCardGeometry.h"
#include "capture/output/WorkerHandOff.h"
#include "shared/services/ImageDownsampler.h"
#include "shared/services/PngRowDownsampler.h"

#include <QBuffer>
#include <QImageReader>
#include <algorithm>
#include <cmath>

std::optional<QSize> CaptureCardPicture::pixelSize(const QByteArray& data) {
    QBuffer buffer;
    buffer.setData(data);
    QImageReader reader(&buffer);
    const QSize size = reader.size();
    if (!size.isValid())
        return std::nullopt;
    return size;
}

bool CaptureCardPicture::isWorthRecognizing(QSize pixels) {
    const qint64 count = qint64(std::max(pixels.width(), 0)) * qint64(std::max(pixels.height(), 0));
    return count >= 1 && count <= ocrPixelCeiling;
}

QSize CaptureCardPicture::fillSize(QSize source, double devicePixelRatio) {
    if (source.isEmpty())
        return {};
    const QSizeF card = CaptureCardMetrics::size * devicePixelRatio;
    const double scale =
        std::min(1.0, std::max(card.width() / source.width(), card.height() / source.height()));
    // Rounded up, less what floating point adds to an exact fit.
    const auto side = [scale](int pixels) {
        return std::max(1, static_cast<int>(std::ceil(pixels * scale - 1e-6)));
    };
    return {side(source.width()), side(source.height())};
}

std::optional<QImage> CaptureCardPicture::decode(const QByteArray& data, double devicePixelRatio) {
    const std::optional<QSize> source = pixelSize(data);
    if (!source || source->isEmpty())
        return std::nullopt;
    const QSize target = fillSize(*source, devicePixelRatio);
    if (data.startsWith("\x89PNG"))
        if (auto image = PngRowDownsampler::decode(data, target))
            return image;
    // Interlaced PNGs and other formats: the decoder scales while it decodes.
    return ImageDownsampler::downsampledImage(data, std::max(target.width(), target.height()));
}

std::optional<QImage> CaptureCardPicture::scaled(const QImage& image, double devicePixelRatio) {
    if (image.isNull())
        return std::nullopt;
    const QSize target = fillSize(image.size(), devicePixelRatio);
    if (target == image.size())
        return image;
    // Qt's smooth scaling averages the source pixels behind each target pixel when it
    // shrinks, as the row decoder does.
    QImage picture = image.scaled(target, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    if (picture.isNull())
        return std::nullopt;
    return picture;
}

void CaptureCardPicture::make(const QByteArray& data, double devicePixelRatio,
                              std::function<void(std::optional<QImage>)> done) {
    WorkerHandOff::run([data, devicePixelRatio] { return decode(data, devicePixelRatio); }, std::move(done));
}

void CaptureCardPicture::make(const QImage& image, double devicePixelRatio,
                              std::function<void(std::optional<QImage>)> done) {
    WorkerHandOff::run([image, devicePixelRatio] { return scaled(image, devicePixelRatio); },
                       std::move(done));
}
