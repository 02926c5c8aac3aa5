#pragma once
// The system pasteboard as a source for the clipboard monitor. The window system's
// clipboard can only be read on the main thread, so each change is read there as it
// happens, with the application then in front; the monitor's queue takes the latest
// look without waiting for the main thread.
#include "pasteboard/PasteboardSource.h"

#include <QObject>
#include <QPointer>
#include <atomic>
#include <mutex>

class ActiveApplications;
class Pasteboard;

class GeneralPasteboardSource final : public QObject, public PasteboardSource {
    Q_OBJECT
public:
    // Main thread; both must outlive this source.
    GeneralPasteboardSource(Pasteboard& pasteboard, const ActiveApplications& applications);

    qint64 changeCount() const override;
    RawPasteboard snapshot() override;

    // Every representation of every item, in order; for concealed content only the
    // markers, so a secret is never held longer than the clipboard holds it.
    static Representations flattened(const QList<QList<std::pair<QString, QByteArray>>>& items);

private:
    void read(qint64 changeCount);

    Pasteboard& pasteboard_;
    const ActiveApplications& applications_;
    std::atomic<qint64> changeCount_;
    mutable std::mutex mutex_;
    RawPasteboard latest_;
};
