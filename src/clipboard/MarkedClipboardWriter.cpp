#include "shared/services/MarkedPasteboardWriter.h"

MarkedPasteboardWriter::MarkedPasteboardWriter(std::shared_ptr<PasteboardWriting> inner,
                                               const QList<Marker>& markers)
    : inner_(std::move(inner)) {
    for (const auto& [type, data] : markers) {
        if (!markers_.contains(type))
            markers_.insert(type, data);
        markerOrder_.append(type);
    }
}

QStringList MarkedPasteboardWriter::writableTypes(const Pasteboard& pasteboard) const {
    return inner_->writableTypes(pasteboard) + markerOrder_;
}

PasteboardWritingOptions MarkedPasteboardWriter::writingOptions(const QString& type,
                                                                const Pasteboard& pasteboard) const {
    if (markers_.contains(type))
        return {};
    return inner_->writingOptions(type, pasteboard);
}

std::optional<QByteArray> MarkedPasteboardWriter::propertyList(const QString& type) const {
    const auto marker = markers_.constFind(type);
    if (marker != markers_.constEnd())
        return *marker;
    return inner_->propertyList(type);
}
