#include "platform/Clipboard.h"

QStringList Clipboard::types() const {
    QStringList result;
    for (const ClipboardItem& item : items())
        for (const QString& type : item.types())
            if (!result.contains(type))
                result.append(type);
    return result;
}

void Clipboard::readItems(ItemsDone done) const {
    QMetaObject::invokeMethod(
        const_cast<Clipboard*>(this), [this, done = std::move(done)] { done(items()); },
        Qt::QueuedConnection);
}
