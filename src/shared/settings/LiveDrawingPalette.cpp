#include "shared/settings/LiveDrawingPalette.h"

const QList<RGBAColor>& LiveDrawingPalette::colors() {
    static const QList<RGBAColor> colors{RGBAColor::Palette::red,   RGBAColor::Palette::yellow,
                                         RGBAColor::Palette::green, RGBAColor::Palette::blue,
                                         RGBAColor::Palette::white, RGBAColor::Palette::black};
    return colors;
}
