#include "platform/Clipboard.h"

#include "platform/OfferedClipboard.h"

#include <QThreadPool>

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

QList<ClipboardItem> Clipboard::itemsOfTypes(const QStringList& types) const {
    return OfferedClipboard::only(items(), types);
}

void Clipboard::readOffer(OfferWork work) const {
    QThreadPool::globalInstance()->start([items = items(), work = std::move(work)] {
        const OfferedClipboard offer(items);
        work(offer);
    });
}
