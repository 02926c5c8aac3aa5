#pragma once
#include "platform/CaptureDisplays.h"

#include <QImage>

// The frozen image of one display.
struct CapturedDisplay {
    // The whole display, top row first, as grabbed.
    QImage image;
    CaptureScreen screen;
    // Image pixels per screen point.
    double scale = 1;

    bool operator==(const CapturedDisplay&) const = default;
};
