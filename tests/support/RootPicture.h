#pragma once
// Puts a picture on the root window of the X server in DISPLAY (or of a connection given),
// in bands that fit a request, and waits until the server has it: the known screen of
// grab tests and benchmarks.
#include <QImage>
#include <algorithm>
#include <cstdlib>
#include <xcb/xcb.h>

namespace RootPicture {

// `image` holds 32-bit pixels (Format_RGB32), as a depth-24 root takes them.
inline void paint(xcb_connection_t* c, const xcb_screen_t* screen, const QImage& image) {
    const xcb_gcontext_t gc = xcb_generate_id(c);
    xcb_create_gc(c, gc, screen->root, 0, nullptr);
    const int rowsPerBand =
        std::max(1, int((xcb_get_maximum_request_length(c) * 4 - 64) / image.bytesPerLine()));
    for (int y = 0; y < image.height(); y += rowsPerBand) {
        const int rows = std::min(rowsPerBand, image.height() - y);
        xcb_put_image(c, XCB_IMAGE_FORMAT_Z_PIXMAP, screen->root, gc, uint16_t(image.width()), uint16_t(rows),
                      0, int16_t(y), 0, 24, uint32_t(image.bytesPerLine() * rows), image.constScanLine(y));
    }
    xcb_free_gc(c, gc);
    // A round trip: every band has reached the server.
    free(xcb_get_input_focus_reply(c, xcb_get_input_focus(c), nullptr));
}

inline void paint(const QImage& image) {
    xcb_connection_t* c = xcb_connect(nullptr, nullptr);
    if (xcb_connection_has_error(c) == 0)
        paint(c, xcb_setup_roots_iterator(xcb_get_setup(c)).data, image);
    xcb_disconnect(c);
}

} // namespace RootPicture
