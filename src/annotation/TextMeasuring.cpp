#include "annotation/TextMeasuring.h"
#include "annotation/HelveticaTextMeasuring.h"
#include <QMutex>

namespace {

struct Registry {
    QMutex lock;
    std::shared_ptr<const TextMeasuring> measuring;
};

Registry& registry() {
    static Registry instance;
    return instance;
}

} // namespace

std::shared_ptr<const TextMeasuring> TextMeasuring::current() {
    Registry& r = registry();
    QMutexLocker locker(&r.lock);
    if (!r.measuring)
        r.measuring = std::make_shared<HelveticaTextMeasuring>();
    return r.measuring;
}

void TextMeasuring::install(std::shared_ptr<const TextMeasuring> measuring) {
    Registry& r = registry();
    QMutexLocker locker(&r.lock);
    r.measuring = std::move(measuring);
}
