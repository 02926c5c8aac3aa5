#pragma once
#include <QString>
#include <optional>

class ImageAnalysisOverlayView;
class QWidget;

namespace LiveTextOverlayLookup {
// The first live-text overlay in the view's tree, depth first in child order.
ImageAnalysisOverlayView* first(QWidget* view);
} // namespace LiveTextOverlayLookup
