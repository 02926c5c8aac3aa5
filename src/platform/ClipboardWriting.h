#pragma once
#include <QByteArray>
#include <QFlags>
#include <QString>
#include <QStringList>
#include <optional>

class Clipboard;

enum class ClipboardWritingOption {
    // The data is produced only when a reader asks for it.
    promised = 0x1,
};
Q_DECLARE_FLAGS(ClipboardWritingOptions, ClipboardWritingOption)
Q_DECLARE_OPERATORS_FOR_FLAGS(ClipboardWritingOptions)

// Something that can put itself on a clipboard. The clipboard asks for the data of
// a type only when a reader wants it, possibly long after the write, so a writer
// keeps what it needs for as long as the clipboard holds it.
class ClipboardWriting {
public:
    virtual ~ClipboardWriting() = default;
    // The type identifiers this writer offers, most faithful first.
    virtual QStringList writableTypes(const Clipboard& clipboard) const = 0;
    virtual ClipboardWritingOptions writingOptions(const QString& type, const Clipboard& clipboard) const;
    // The data for one of the writable types; none when it has nothing for the type.
    virtual std::optional<QByteArray> propertyList(const QString& type) const = 0;
};
