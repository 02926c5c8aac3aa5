#include "clipboard/OwnClipboardLedger.h"

OwnClipboardLedger& OwnClipboardLedger::shared() {
    static OwnClipboardLedger ledger;
    return ledger;
}

void OwnClipboardLedger::registerChangeCount(qint64 changeCount, OwnClipboardWrite kind) {
    QMutexLocker lock(&mutex_);
    entries_.removeIf([&](const Entry& entry) { return entry.changeCount == changeCount; });
    entries_.append({changeCount, kind});
    if (entries_.size() > capacity)
        entries_.remove(0, entries_.size() - capacity);
}

void OwnClipboardLedger::forgetChangeCount(qint64 changeCount) {
    QMutexLocker lock(&mutex_);
    entries_.removeIf([&](const Entry& entry) { return entry.changeCount == changeCount; });
}

QList<OwnClipboardLedger::Entry> OwnClipboardLedger::entries() const {
    QMutexLocker lock(&mutex_);
    return entries_;
}

std::optional<OwnClipboardWrite> OwnClipboardLedger::kindForChangeCount(qint64 changeCount) const {
    QMutexLocker lock(&mutex_);
    for (auto it = entries_.crbegin(); it != entries_.crend(); ++it)
        if (it->changeCount == changeCount)
            return it->kind;
    return std::nullopt;
}
