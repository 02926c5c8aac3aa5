#pragma once
#include "platform/PasteboardWriting.h"

#include <QHash>
#include <QList>
#include <memory>
#include <utility>

// Wraps a pasteboard writer so that marker types travel with its content: it offers
// the inner writer's types followed by the marker types, and gives each marker's data.
class MarkedPasteboardWriter final : public PasteboardWriting {
public:
    using Marker = std::pair<QString, QByteArray>;

    // When a marker type is given twice, the first pair's data wins.
    MarkedPasteboardWriter(std::shared_ptr<PasteboardWriting> inner, const QList<Marker>& markers);
    MarkedPasteboardWriter() = delete;

    QStringList writableTypes(const Pasteboard& pasteboard) const override;
    PasteboardWritingOptions writingOptions(const QString& type, const Pasteboard& pasteboard) const override;
    std::optional<QByteArray> propertyList(const QString& type) const override;

    const std::shared_ptr<PasteboardWriting>& inner() const { return inner_; }
    const QStringList& markerOrder() const { return markerOrder_; }

private:
    std::shared_ptr<PasteboardWriting> inner_;
    QHash<QString, QByteArray> markers_;
    QStringList markerOrder_;
};
