#pragma once
#include "platform/PasteboardWriting.h"

#include <QList>
#include <utility>

// One pasteboard item: several representations of the same content, each a type
// identifier with its data, in the order they were set.
class PasteboardItem final : public PasteboardWriting {
public:
    using Representation = std::pair<QString, QByteArray>;

    PasteboardItem() = default;
    explicit PasteboardItem(QList<Representation> representations);

    // Sets the data of a type; a type already present keeps its place.
    void setData(const QByteArray& data, const QString& type);
    void setString(const QString& string, const QString& type);

    QStringList types() const;
    std::optional<QByteArray> data(const QString& type) const;
    std::optional<QString> string(const QString& type) const;
    const QList<Representation>& representations() const { return representations_; }

    QStringList writableTypes(const Pasteboard& pasteboard) const override;
    std::optional<QByteArray> propertyList(const QString& type) const override;

    // The item a writer puts on the pasteboard: its writable types with their data.
    static PasteboardItem fromWriter(const PasteboardWriting& writer, const Pasteboard& pasteboard);

    bool operator==(const PasteboardItem& other) const { return representations_ == other.representations_; }

private:
    QList<Representation> representations_;
};
