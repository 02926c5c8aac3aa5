#include "shared/services/LiveTextSelectionCopy.h"

#include "shared/services/ImageAnalysisOverlayView.h"
#include "shared/services/LiveTextOverlayLookup.h"

std::optional<QString> LiveTextSelectionCopy::copySelection(QWidget* view) {
    ImageAnalysisOverlayView* overlay = LiveTextOverlayLookup::first(view);
    if (!overlay || !overlay->hasActiveTextSelection())
        return std::nullopt;
    const QString text = overlay->selectedText();
    if (text.isEmpty())
        return std::nullopt;
    return text;
}
