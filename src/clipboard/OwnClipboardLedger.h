#pragma once
#include "pasteboard/OwnPasteboardWrite.h"

#include <QList>
#include <QMutex>
#include <optional>

// The pasteboard change counts that our own writes produced, with their kinds, so
// that our pasteboard reading recognises its own writes. The newest 64 are kept.
// Any thread may use it.
class OwnPasteboardLedger {
public:
    struct Entry {
        qint64 changeCount = 0;
        OwnPasteboardWrite kind = OwnPasteboardWrite::transient;
        bool operator==(const Entry&) const = default;
    };

    static constexpr qsizetype capacity = 64;

    OwnPasteboardLedger() = default;
    OwnPasteboardLedger(const OwnPasteboardLedger&) = delete;
    OwnPasteboardLedger& operator=(const OwnPasteboardLedger&) = delete;

    // The process-wide ledger.
    static OwnPasteboardLedger& shared();

    // Records the change count as the newest entry, replacing any entry it had.
    void registerChangeCount(qint64 changeCount, OwnPasteboardWrite kind);
    void forgetChangeCount(qint64 changeCount);
    // The kind of the newest entry for the change count, or none.
    std::optional<OwnPasteboardWrite> kindForChangeCount(qint64 changeCount) const;
    // The entries, oldest first.
    QList<Entry> entries() const;

private:
    mutable QMutex mutex_;
    QList<Entry> entries_;
};
