#pragma once
// Windows that an owner leaves to the event loop (deleteLater) use, in their destructors, the
// services they were made with. A test that makes those services itself declares this after
// them and before the owner: when the test ends, what the owner left behind goes here, while
// the services still exist, not at the next event loop turn after them.
#include <QCoreApplication>
#include <QEvent>

struct DeferredDeletesOnExit {
    DeferredDeletesOnExit() = default;
    DeferredDeletesOnExit(const DeferredDeletesOnExit&) = delete;
    DeferredDeletesOnExit& operator=(const DeferredDeletesOnExit&) = delete;
    ~DeferredDeletesOnExit() { QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete); }
};
