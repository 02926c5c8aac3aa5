#include "recognition/LiveTextOverlayLookup.h"

#include "recognition/ImageAnalysisOverlayView.h"

ImageAnalysisOverlayView* LiveTextOverlayLookup::first(QWidget* view) {
    if (!view)
        return nullptr;
    if (auto* overlay = qobject_cast<ImageAnalysisOverlayView*>(view))
        return overlay;
    for (QObject* child : view->children())
        if (auto* widget = qobject_cast<QWidget*>(child))
            if (auto* overlay = first(widget))
                return overlay;
    return nullptr;
}
