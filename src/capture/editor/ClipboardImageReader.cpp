#include "capture/editor/ClipboardImageReader.h"

#include "capture/editor/AnnotationImageImport.h"
#include "platform/Pasteboard.h"

std::optional<QImage> ClipboardImageReader::currentImage(const Pasteboard& pasteboard) {
    for (const QByteArray& data : AnnotationImageImport::imageData(pasteboard.items()))
        if (auto image = AnnotationImageImport::decodeImage(data))
            return image;
    return std::nullopt;
}
