#include "translation/EventStreamLines.h"

EventStreamLines::Outcome EventStreamLines::append(const QByteArray& chunk,
                                                   const std::function<bool(const QByteArray&)>& line) {
    pending_ += chunk;
    qsizetype start = 0;
    qsizetype end;
    Outcome outcome = Outcome::more;
    while ((end = pending_.indexOf('\n', start)) >= 0) {
        if (end - start > maxLineBytes) {
            outcome = Outcome::overlong;
            break;
        }
        const bool goOn = line(pending_.mid(start, end - start));
        start = end + 1;
        if (!goOn) {
            outcome = Outcome::stopped;
            break;
        }
    }
    // Removed once per chunk, not once per line: a chunk of many short lines stays linear.
    pending_.remove(0, start);
    if (outcome == Outcome::more && pending_.size() > maxLineBytes)
        outcome = Outcome::overlong;
    if (outcome == Outcome::overlong)
        pending_.clear();
    return outcome;
}
