#pragma once
// Qt's own X connection, which the X11 keyboard backends share; it ends with the
// application object.
#include <QString>
#include <optional>

typedef struct xcb_connection_t xcb_connection_t;

struct QtX11Connection {
    xcb_connection_t* connection = nullptr;
    // The root window of the first screen.
    quint32 root = 0;

    // The connection of the running application; none, with the reason, off X11.
    static std::optional<QtX11Connection> find(QString& reason);
};
