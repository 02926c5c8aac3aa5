#pragma once
#include <QByteArray>
#include <QFlags>
#include <QString>
#include <QStringList>
#include <optional>

class Pasteboard;

enum class PasteboardWritingOption {
    // The data is produced only when a reader asks for it.
    promised = 0x1,
};
Q_DECLARE_FLAGS(PasteboardWritingOptions, PasteboardWritingOption)
Q_DECLARE_OPERATORS_FOR_FLAGS(PasteboardWritingOptions)

// Something that can put itself on a pasteboard. The pasteboard asks for the data of
// a type only when a reader wants it, possibly long after the write, so a writer
// keeps what it needs for as long as the pasteboard holds it.
class PasteboardWriting {
public:
    virtual ~PasteboardWriting() = default;
    // The type identifiers this writer offers, most faithful first.
    virtual QStringList writableTypes(const Pasteboard& pasteboard) const = 0;
    virtual PasteboardWritingOptions writingOptions(const QString& type, const Pasteboard& pasteboard) const;
    // The data for one of the writable types; none when it has nothing for the type.
    virtual std::optional<QByteArray> propertyList(const QString& type) const = 0;
};
