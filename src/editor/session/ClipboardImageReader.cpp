#include "editor/session/ClipboardImageReader.h"

#include "editor/session/AnnotationImageImport.h"
#include "platform/Clipboard.h"

std::optional<QImage> ClipboardImageReader::currentImage(const Clipboard& clipboard) {
    for (const QByteArray& data : AnnotationImageImport::imageData(clipboard.items()))
        if (auto image = AnnotationImageImport::decodeImage(data))
            return image;
    return std::nullopt;
}
