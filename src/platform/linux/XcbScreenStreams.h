#pragma once
#include "platform/ScreenStream.h"

// Screen streams of the X display (XcbScreenStream), each on a connection of its own.
class XcbScreenStreams final : public ScreenStreams {
public:
    QString unavailableReason() const override;
    Opening start(const ScreenStreamConfiguration& configuration, ScreenStream::Handlers handlers) override;
};
