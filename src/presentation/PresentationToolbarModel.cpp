#include "presentation/PresentationToolbarModel.h"

#include "shared/settings/LiveDrawingPalette.h"

const QList<RGBAColor>& PresentationToolbarModel::palette() {
    return LiveDrawingPalette::colors();
}
