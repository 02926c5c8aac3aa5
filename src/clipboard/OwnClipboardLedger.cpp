#include "pasteboard/OwnPasteboardLedger.h"

OwnPasteboardLedger& OwnPasteboardLedger::shared() {
    static OwnPasteboardLedger ledger;
    return ledger;
}

void OwnPasteboardLedger::registerChangeCount(qint64 changeCount, OwnPasteboardWrite kind) {
    QMutexLocker lock(&mutex_);
    entries_.removeIf([&](const Entry& entry) { return entry.changeCount == changeCount; });
    entries_.append({changeCount, kind});
    if (entries_.size() > capacity)
        entries_.remove(0, entries_.size() - capacity);
}

void OwnPasteboardLedger::forgetChangeCount(qint64 changeCount) {
    QMutexLocker lock(&mutex_);
    entries_.removeIf([&](const Entry& entry) { return entry.changeCount == changeCount; });
}

QList<OwnPasteboardLedger::Entry> OwnPasteboardLedger::entries() const {
    QMutexLocker lock(&mutex_);
    return entries_;
}

std::optional<OwnPasteboardWrite> OwnPasteboardLedger::kindForChangeCount(qint64 changeCount) const {
    QMutexLocker lock(&mutex_);
    for (auto it = entries_.crbegin(); it != entries_.crend(); ++it)
        if (it->changeCount == changeCount)
            return it->kind;
    return std::nullopt;
}
