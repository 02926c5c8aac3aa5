#include "clipboard/MarkedClipboardWriter.h"

MarkedClipboardWriter::MarkedClipboardWriter(std::shared_ptr<ClipboardWriting> inner,
                                             const QList<Marker>& markers)
    : inner_(std::move(inner)) {
    for (const auto& [type, data] : markers) {
        if (!markers_.contains(type))
            markers_.insert(type, data);
        markerOrder_.append(type);
    }
}

QStringList MarkedClipboardWriter::writableTypes(const Clipboard& clipboard) const {
    return inner_->writableTypes(clipboard) + markerOrder_;
}

ClipboardWritingOptions MarkedClipboardWriter::writingOptions(const QString& type,
                                                              const Clipboard& clipboard) const {
    if (markers_.contains(type))
        return {};
    return inner_->writingOptions(type, clipboard);
}

std::optional<QByteArray> MarkedClipboardWriter::propertyList(const QString& type) const {
    const auto marker = markers_.constFind(type);
    if (marker != markers_.constEnd())
        return *marker;
    return inner_->propertyList(type);
}
