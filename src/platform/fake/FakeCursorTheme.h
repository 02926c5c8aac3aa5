#pragma once
#include "platform/CursorTheme.h"

#include <QHash>

// Pointer images as a test sets them; the plain drawn ones otherwise, so that sizes and
// hot spots never depend on the machine's theme.
class FakeCursorTheme final : public CursorTheme {
public:
    // The image is scaled by nothing: tests give it the ratio they will ask for.
    void set(CursorRole role, const CursorThemeImage& image) { images_.insert(int(role), image); }

    CursorThemeImage image(CursorRole role, qreal devicePixelRatio) const override {
        const auto it = images_.constFind(int(role));
        return it == images_.cend() ? drawn(role, devicePixelRatio) : *it;
    }

private:
    QHash<int, CursorThemeImage> images_;
};
