#include "recognition/LiveTextSelectionCopy.h"

#include "recognition/ImageAnalysisOverlayView.h"
#include "recognition/LiveTextOverlayLookup.h"

std::optional<QString> LiveTextSelectionCopy::copySelection(QWidget* view) {
    ImageAnalysisOverlayView* overlay = LiveTextOverlayLookup::first(view);
    if (!overlay || !overlay->hasActiveTextSelection())
        return std::nullopt;
    const QString text = overlay->selectedText();
    if (text.isEmpty())
        return std::nullopt;
    return text;
}
