#pragma once
#include <QByteArray>
#include <functional>

// The lines of a server-sent event stream as its chunks arrive. A line may not grow past
// maxLineBytes: a service that never ends its line stops the reading with an error
// instead of making the program hold everything it sends.
class EventStreamLines {
public:
    // Far more than any event of a translation carries.
    static constexpr qsizetype maxLineBytes = qsizetype(1) << 20;

    enum class Outcome {
        more,     // every whole line was handed over; the rest waits for more
        stopped,  // the handler asked to stop
        overlong, // a line passed maxLineBytes
    };

    // Hands each whole line, without its "\n", to `line`, which returns false to stop.
    Outcome append(const QByteArray& chunk, const std::function<bool(const QByteArray&)>& line);
    // What follows the last line break: the last line of a stream that ends without one.
    const QByteArray& pending() const { return pending_; }

private:
    QByteArray pending_;
};
