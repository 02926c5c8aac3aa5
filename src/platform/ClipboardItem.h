#pragma once
#include "platform/ClipboardWriting.h"

#include <QList>
#include <functional>
#include <utility>

// One clipboard item: several representations of the same content, each a type
// identifier with its data, in the order they were set.
class ClipboardItem final : public ClipboardWriting {
public:
    using Representation = std::pair<QString, QByteArray>;

    ClipboardItem() = default;
    explicit ClipboardItem(QList<Representation> representations);

    // Sets the data of a type; a type already present keeps its place.
    void setData(const QByteArray& data, const QString& type);
    void setString(const QString& string, const QString& type);

    QStringList types() const;
    std::optional<QByteArray> data(const QString& type) const;
    std::optional<QString> string(const QString& type) const;
    const QList<Representation>& representations() const { return representations_; }

    QStringList writableTypes(const Clipboard& clipboard) const override;
    std::optional<QByteArray> propertyList(const QString& type) const override;

    // The item a writer puts on the clipboard: its writable types with their data.
    static ClipboardItem fromWriter(const ClipboardWriting& writer, const Clipboard& clipboard);
    // The items another program offers in these MIME formats, each format's data asked for
    // as needed: one item of every type, plus one more for each further file URL.
    static QList<ClipboardItem> fromFormats(const QStringList& formats,
                                            const std::function<QByteArray(const QString&)>& dataOf);

    bool operator==(const ClipboardItem& other) const { return representations_ == other.representations_; }

private:
    QList<Representation> representations_;
};
