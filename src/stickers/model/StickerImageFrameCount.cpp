#include "stickers/model/StickerImageFrameCount.h"

#include <QBuffer>
#include <QImageReader>

bool StickerImageFrameCount::isMultiFrame(const QByteArray& data) {
    if (data.isEmpty())
        return false;
    QByteArray bytes = data; // shares the bytes; QBuffer wants a mutable array
    QBuffer buffer(&bytes);
    if (!buffer.open(QIODevice::ReadOnly))
        return false;
    QImageReader reader(&buffer);
    reader.setDecideFormatFromContent(true);
    return reader.canRead() && reader.supportsAnimation() && reader.imageCount() > 1;
}
