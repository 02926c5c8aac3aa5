#include "platform/linux/XcursorCursorTheme.h"

#include <QGuiApplication>
#include <QScreen>
#include <X11/Xcursor/Xcursor.h>
#include <X11/Xlib.h>
#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <memory>

namespace {

constexpr double fallbackLogicalSize = 24;

struct XcursorImageDeleter {
    void operator()(XcursorImage* image) const { XcursorImageDestroy(image); }
};
using XcursorImagePointer = std::unique_ptr<XcursorImage, XcursorImageDeleter>;

Display* qtDisplay() {
    auto* app = qobject_cast<QGuiApplication*>(QCoreApplication::instance());
    if (!app)
        return nullptr;
    auto* x11 = app->nativeInterface<QNativeInterface::QX11Application>();
    return x11 ? x11->display() : nullptr;
}

int environmentSize() {
    const QByteArray size = qgetenv("XCURSOR_SIZE");
    bool ok = false;
    const int value = size.toInt(&ok);
    return ok && value > 0 ? value : 0;
}

} // namespace

QStringList XcursorCursorTheme::themeNames(CursorRole role) {
    switch (role) {
    case CursorRole::arrow:
        return {QStringLiteral("left_ptr"), QStringLiteral("default"), QStringLiteral("arrow")};
    case CursorRole::crosshair:
        return {QStringLiteral("crosshair"), QStringLiteral("cross"), QStringLiteral("tcross")};
    case CursorRole::iBeam:
        return {QStringLiteral("xterm"), QStringLiteral("text"), QStringLiteral("ibeam")};
    case CursorRole::openHand:
        return {QStringLiteral("openhand"), QStringLiteral("grab")};
    case CursorRole::resizeLeftRight:
        return {QStringLiteral("sb_h_double_arrow"), QStringLiteral("ew-resize"),
                QStringLiteral("h_double_arrow"), QStringLiteral("size_hor"), QStringLiteral("col-resize")};
    }
    return {};
}

XcursorCursorTheme::Settings XcursorCursorTheme::currentSettings() {
    Settings settings{{}, fallbackLogicalSize};
    if (Display* display = qtDisplay()) {
        if (const char* theme = XcursorGetTheme(display))
            settings.theme = QByteArray(theme);
        // The X size is in device pixels of the screen; Qt's ratio turns it into the
        // device-independent size every other measure here uses.
        const int deviceSize = XcursorGetDefaultSize(display);
        const QScreen* screen = QGuiApplication::primaryScreen();
        const double ratio = screen ? std::max(screen->devicePixelRatio(), 0.25) : 1.0;
        if (deviceSize > 0)
            settings.logicalSize = deviceSize / ratio;
        return settings;
    }
    settings.theme = qgetenv("XCURSOR_THEME");
    if (const int size = environmentSize())
        settings.logicalSize = size;
    return settings;
}

CursorThemeImage XcursorCursorTheme::image(CursorRole role, qreal devicePixelRatio) const {
    const qreal ratio = devicePixelRatio > 0 ? devicePixelRatio : 1;
    const Settings settings = currentSettings();
    const int requested = std::max(1, int(std::lround(settings.logicalSize * ratio)));
    const char* theme = settings.theme.isEmpty() ? nullptr : settings.theme.constData();
    for (const QString& name : themeNames(role)) {
        XcursorImagePointer loaded(XcursorLibraryLoadImage(name.toLatin1().constData(), theme, requested));
        if (!loaded || loaded->width == 0 || loaded->height == 0)
            continue;
        // Xcursor pixels are premultiplied ARGB, as QImage's premultiplied format.
        QImage image(int(loaded->width), int(loaded->height), QImage::Format_ARGB32_Premultiplied);
        for (int y = 0; y < image.height(); ++y)
            std::memcpy(image.scanLine(y), loaded->pixels + size_t(y) * loaded->width,
                        size_t(loaded->width) * 4);
        // A theme without the requested size gives its nearest one; its nominal size
        // decides how large it shows, so the pointer keeps the desktop's size.
        const double nominal = loaded->size > 0 ? double(loaded->size) : double(loaded->height);
        const double imageRatio = std::max(nominal / settings.logicalSize, 0.01);
        image.setDevicePixelRatio(imageRatio);
        return {image, QPointF(loaded->xhot / imageRatio, loaded->yhot / imageRatio)};
    }
    return drawn(role, ratio);
}
