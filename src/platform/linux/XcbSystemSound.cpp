#include "platform/linux/XcbSystemSound.h"

#include <xcb/xcb.h>

void XcbSystemSound::beep() {
    if (!connection_)
        return;
    // 0: the volume the user set for the bell.
    xcb_bell(connection_, 0);
    xcb_flush(connection_);
}
