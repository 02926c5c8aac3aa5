#pragma once
#include "scroll/ScrollFullGray.h"

#include <QImage>
#include <QMutex>
#include <memory>
#include <utility>
#include <vector>

// The two most recent full-resolution grey frames, keyed by the identity of the image
// they were made from. Shared by copies of a stitcher; guards itself with its lock.
class ScrollFullGrayCache final {
public:
    static constexpr int kCapacity = 2;

    // The cached grey frame of this very image, else a newly made one (stored when it
    // could be made); null when none can be made. The trailing inset is not part of the key.
    std::shared_ptr<const ScrollFullGray> gray(const QImage& image, int trailingInset);

    // The cache keys of the stored images, oldest first.
    std::vector<qint64> cachedKeys() const;

private:
    struct Entry {
        QImage image; // kept so that its identity cannot be reused while cached
        std::shared_ptr<const ScrollFullGray> gray;
    };
    mutable QMutex lock_;
    std::vector<Entry> entries_;
};
