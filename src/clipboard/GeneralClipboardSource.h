#pragma once
// The system clipboard as a source for the clipboard monitor. Each change is read as
// it happens, with the application then in front, through the clipboard's
// asynchronous read: another program's content arrives later on the main thread, which
// never waits for that program. A change counts (changeCount() moves) once its content
// has arrived, so the monitor's queue always finds the look that goes with the count,
// without waiting for the main thread.
#include "clipboard/ClipboardSource.h"

#include <QObject>
#include <QPointer>
#include <atomic>
#include <functional>
#include <mutex>

class ActiveApplications;
class Clipboard;
class ClipboardItem;

class GeneralClipboardSource final : public QObject, public ClipboardSource {
    Q_OBJECT
public:
    // Main thread; both must outlive this source.
    GeneralClipboardSource(Clipboard& clipboard, const ActiveApplications& applications);

    qint64 changeCount() const override;
    RawClipboard snapshot() override;

    // Every representation of every item, in order; for concealed content only the
    // markers, so a secret is never held longer than the clipboard holds it.
    static Representations flattened(const QList<QList<std::pair<QString, QByteArray>>>& items);

    // Called with each look as it is published; main thread.
    std::function<void(const RawClipboard&)> onSnapshot;

private:
    void read(qint64 changeCount);
    void publish(qint64 changeCount, const QList<ClipboardItem>& items,
                 const std::optional<SourceApp>& activeApp);

    Clipboard& clipboard_;
    const ActiveApplications& applications_;
    std::atomic<qint64> changeCount_;
    // The newest change whose look was published; main thread.
    qint64 published_ = -1;
    mutable std::mutex mutex_;
    RawClipboard latest_;
};
