#include "scroll/ScrollFullGrayCache.h"

std::shared_ptr<const ScrollFullGray> ScrollFullGrayCache::gray(const QImage& image, int trailingInset) {
    {
        QMutexLocker locker(&lock_);
        for (const Entry& entry : entries_)
            if (entry.image.cacheKey() == image.cacheKey())
                return entry.gray;
    }
    // Converted with the lock released: a conversion is far slower than a lookup.
    auto converted = ScrollFullGray::fromImage(image, trailingInset);
    if (!converted)
        return nullptr;
    auto made = std::make_shared<const ScrollFullGray>(std::move(*converted));
    QMutexLocker locker(&lock_);
    if (int(entries_.size()) >= kCapacity)
        entries_.erase(entries_.begin());
    entries_.push_back(Entry{image, made});
    return made;
}

std::vector<qint64> ScrollFullGrayCache::cachedKeys() const {
    QMutexLocker locker(&lock_);
    std::vector<qint64> keys;
    for (const Entry& entry : entries_)
        keys.push_back(entry.image.cacheKey());
    return keys;
}
