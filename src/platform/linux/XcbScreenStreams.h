#pragma once
#include "platform/ScreenStream.h"

#include <memory>
#include <mutex>

class XcbFrameReserve;

// Screen streams of the X display (XcbScreenStream), each on a connection of its own, with
// frame memory readied ahead of them (XcbFrameReserve).
class XcbScreenStreams final : public ScreenStreams {
public:
    XcbScreenStreams();
    ~XcbScreenStreams() override;

    QString unavailableReason() const override;
    Opening start(const ScreenStreamConfiguration& configuration, ScreenStream::Handlers handlers) override;
    void prepare(quint32 displayID) override;

    // The reserve once something was readied, for tests.
    std::shared_ptr<XcbFrameReserve> reserve() const;

private:
    mutable std::mutex mutex_;
    std::shared_ptr<XcbFrameReserve> reserve_;
};
