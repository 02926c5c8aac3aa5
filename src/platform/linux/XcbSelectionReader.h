#pragma once
#include <QByteArray>
#include <QStringList>
#include <atomic>
#include <functional>
#include <memory>
#include <optional>

class SerialQueue;

// Reads the CLIPBOARD selection from its X owner on a thread of its own, over an X
// connection of its own: a slow or stalled owner holds up no other thread, and each
// conversion gives up after the timeout. Formats are named as the toolkit names them:
// MIME names, the string targets as "text/plain" (UTF-8).
class XcbSelectionReader {
public:
    static constexpr const char* queueLabel = "app.tovra.pasteboard.selection";

    // The data of one offered format; none when the owner refused or did not answer.
    using Fetch = std::function<std::optional<QByteArray>(const QString& format)>;
    // Runs on the reader's thread with the formats now offered, in order (none when
    // nobody owns the selection or the X server cannot be reached).
    using Work = std::function<void(const QStringList& formats, const Fetch& fetch)>;

    explicit XcbSelectionReader(int timeoutMilliseconds = 5000);
    // Abandons the conversion under way and drops reads not begun.
    ~XcbSelectionReader();
    XcbSelectionReader(const XcbSelectionReader&) = delete;
    XcbSelectionReader& operator=(const XcbSelectionReader&) = delete;

    // Queues a read; reads run one after another.
    void read(Work work);

private:
    struct Connection;

    int timeoutMilliseconds_;
    std::shared_ptr<std::atomic<bool>> stopping_;
    // Made and used on the queue only.
    std::shared_ptr<Connection> connection_;
    // Last, so that it stops before the connection goes.
    std::unique_ptr<SerialQueue> queue_;
};
