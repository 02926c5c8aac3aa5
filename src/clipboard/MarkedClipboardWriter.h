#pragma once
#include "platform/ClipboardWriting.h"

#include <QHash>
#include <QList>
#include <memory>
#include <utility>

// Wraps a clipboard writer so that marker types travel with its content: it offers
// the inner writer's types followed by the marker types, and gives each marker's data.
class MarkedClipboardWriter final : public ClipboardWriting {
public:
    using Marker = std::pair<QString, QByteArray>;

    // When a marker type is given twice, the first pair's data wins.
    MarkedClipboardWriter(std::shared_ptr<ClipboardWriting> inner, const QList<Marker>& markers);
    MarkedClipboardWriter() = delete;

    QStringList writableTypes(const Clipboard& clipboard) const override;
    ClipboardWritingOptions writingOptions(const QString& type, const Clipboard& clipboard) const override;
    std::optional<QByteArray> propertyList(const QString& type) const override;

    const std::shared_ptr<ClipboardWriting>& inner() const { return inner_; }
    const QStringList& markerOrder() const { return markerOrder_; }

private:
    std::shared_ptr<ClipboardWriting> inner_;
    QHash<QString, QByteArray> markers_;
    QStringList markerOrder_;
};
