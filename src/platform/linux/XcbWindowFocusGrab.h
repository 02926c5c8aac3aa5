#pragma once
#include "platform/WindowFocusGrab.h"

typedef struct xcb_connection_t xcb_connection_t;

// Input focus set on the window itself and keyboard and pointer grabs with owner
// events, on Qt's own X connection, so that Qt's requests and ours stay in order (a
// window shown just before is mapped when the grab arrives). Without a connection the
// window is only activated through Qt.
class XcbWindowFocusGrab final : public WindowFocusGrab {
public:
    // `connection` may be null; `reason` then says why.
    XcbWindowFocusGrab(xcb_connection_t* connection, QString reason);
    ~XcbWindowFocusGrab() override;

    QString unavailableReason() const override { return reason_; }
    Result take(quint32 window) override;
    void release() override;
    std::optional<quint32> holder() const override { return holder_; }

private:
    void ungrab();

    xcb_connection_t* connection_;
    QString reason_;
    std::optional<quint32> holder_;
    // The focus before the first take: a window, or PointerRoot/None.
    std::optional<quint32> previous_;
};
