#pragma once
#include "platform/SystemSound.h"

typedef struct xcb_connection_t xcb_connection_t;

// The X server's bell, on Qt's own connection; silent without one.
class XcbSystemSound final : public SystemSound {
public:
    XcbSystemSound(xcb_connection_t* connection, QString reason)
        : connection_(connection), reason_(std::move(reason)) {}

    QString unavailableReason() const override { return reason_; }
    void beep() override;

private:
    xcb_connection_t* connection_;
    QString reason_;
};
