// Random bytes as a picture another program pastes or drops into the editor: the drop's
// clipboard items into an image element's payload, and the clipboard's picture opened in
// the editor at full size. The first byte picks the offered type; the rest is its data.
//
// Size cap: a picture whose header claims more than maxPixels pixels is skipped, and the
// decoder may allocate no more than such a picture takes. The import refuses far larger
// ones (maxSourcePixels); those between are valid and merely slow to decode, which is
// time, not a fault.
// One megapixel: valid four-megapixel pictures took over the one-second limit an
// input has under the sanitizers.
#include "FuzzSupport.h"
#include "core/images/PngChunks.h"
#include "editor/session/AnnotationImageImport.h"
#include "editor/session/ClipboardImageReader.h"
#include "platform/ClipboardItem.h"
#include "platform/ClipboardTypes.h"
#include "platform/fake/FakeClipboard.h"

#include <QBuffer>
#include <QCoreApplication>
#include <QImageReader>

namespace {

constexpr qint64 maxPixels = qint64(1) << 20;

const QStringList& types() {
    static const QStringList list = [] {
        QStringList result{ClipboardTypes::png};
        for (const QString& type : AnnotationImageImport::imageTypes())
            if (!result.contains(type))
                result.append(type);
        return result;
    }();
    return list;
}

bool claimsTooMuch(const QByteArray& bytes) {
    QByteArray copy = bytes;
    QBuffer buffer(&copy);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer);
    reader.setDecideFormatFromContent(true);
    // Left to the import, which refuses it before anything sizes an allocation by it.
    if (PngChunks::claimMoreThanHeld(reader))
        return false;
    const QSize size = reader.size();
    return qint64(size.width()) * size.height() > maxPixels;
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
    static QCoreApplication application(*argc, *argv);
    // A header does not always bound the picture: the toolkit gives a GIF's first frame as
    // its size, and decodes it onto a canvas as large as the logical screen and the frame
    // together. The decoder's own limit holds every format to the cap (four bytes a pixel);
    // the import meets a refused decode as it meets any broken picture.
    QImageReader::setAllocationLimit(int(maxPixels * 4 / (1024 * 1024)));
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 1)
        return 0;
    const QByteArray bytes = FuzzSupport::bytes(data + 1, size - 1);
    if (claimsTooMuch(bytes))
        return 0;
    const QString type = types().at(data[0] % types().size());
    const QList<ClipboardItem> items{ClipboardItem({{type, bytes}})};
    const int maxPixel = 64 + (data[0] >> 4) * 64;
    if (const auto image = AnnotationImageImport::payload(items, maxPixel))
        FUZZ_CHECK(!image->data.isEmpty() && image->pixelWidth <= maxPixel && image->pixelHeight <= maxPixel);

    FakeClipboard clipboard;
    clipboard.simulateForeignWrite(items);
    if (const auto image = ClipboardImageReader::currentImage(clipboard))
        FUZZ_CHECK(!image->isNull() &&
                   qint64(image->width()) * image->height() <= AnnotationImageImport::maxSourcePixels);
    return 0;
}
