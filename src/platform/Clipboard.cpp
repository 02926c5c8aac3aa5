#include "platform/Pasteboard.h"

QStringList Pasteboard::types() const {
    QStringList result;
    for (const PasteboardItem& item : items())
        for (const QString& type : item.types())
            if (!result.contains(type))
                result.append(type);
    return result;
}

void Pasteboard::readItems(ItemsDone done) const {
    QMetaObject::invokeMethod(
        const_cast<Pasteboard*>(this), [this, done = std::move(done)] { done(items()); },
        Qt::QueuedConnection);
}
