#include "annotation/AnnotationImageDecodeCache.h"
#include <QBuffer>
#include <QHash>
#include <QImageReader>
#include <QMutex>

namespace AnnotationImageDecodeCache {
namespace {

struct Store {
    QMutex lock;
    QHash<QUuid, QImage> images;
};

Store& store() {
    static Store instance;
    return instance;
}

} // namespace

std::optional<QImage> decode(const QByteArray& data) {
    QByteArray bytes = data; // shares the bytes; QBuffer needs a non-const array
    QBuffer buffer(&bytes);
    if (!buffer.open(QIODevice::ReadOnly))
        return std::nullopt;
    QImageReader reader(&buffer);
    QImage image = reader.read();
    if (image.isNull())
        return std::nullopt;
    return image;
}

std::optional<QImage> imageFor(const AnnotationImage& image) {
    Store& s = store();
    {
        QMutexLocker locker(&s.lock);
        const auto it = s.images.constFind(image.id);
        if (it != s.images.constEnd())
            return *it;
    }
    std::optional<QImage> decoded = decode(image.data);
    if (!decoded)
        return std::nullopt;
    QMutexLocker locker(&s.lock);
    if (s.images.size() >= capacity)
        s.images.clear();
    s.images.insert(image.id, *decoded);
    return decoded;
}

int cachedCount() {
    QMutexLocker locker(&store().lock);
    return int(store().images.size());
}

bool isCached(const QUuid& id) {
    QMutexLocker locker(&store().lock);
    return store().images.contains(id);
}

} // namespace AnnotationImageDecodeCache
