#pragma once
#include "clipboard/OwnClipboardWrite.h"

#include <QList>
#include <QMutex>
#include <optional>

// The clipboard change counts that our own writes produced, with their kinds, so
// that our clipboard reading recognises its own writes. The newest 64 are kept.
// Any thread may use it.
class OwnClipboardLedger {
public:
    struct Entry {
        qint64 changeCount = 0;
        OwnClipboardWrite kind = OwnClipboardWrite::transient;
        bool operator==(const Entry&) const = default;
    };

    static constexpr qsizetype capacity = 64;

    OwnClipboardLedger() = default;
    OwnClipboardLedger(const OwnClipboardLedger&) = delete;
    OwnClipboardLedger& operator=(const OwnClipboardLedger&) = delete;

    // The process-wide ledger.
    static OwnClipboardLedger& shared();

    // Records the change count as the newest entry, replacing any entry it had.
    void registerChangeCount(qint64 changeCount, OwnClipboardWrite kind);
    void forgetChangeCount(qint64 changeCount);
    // The kind of the newest entry for the change count, or none.
    std::optional<OwnClipboardWrite> kindForChangeCount(qint64 changeCount) const;
    // The entries, oldest first.
    QList<Entry> entries() const;

private:
    mutable QMutex mutex_;
    QList<Entry> entries_;
};
