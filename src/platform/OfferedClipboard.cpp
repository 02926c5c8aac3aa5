#include "platform/OfferedClipboard.h"

#include "platform/ClipboardTypes.h"

namespace Types = ClipboardTypes;

OfferedClipboard::OfferedClipboard(QStringList types, Fetch fetch)
    : types_(std::move(types)), fetch_(std::move(fetch)) {}

OfferedClipboard::OfferedClipboard(QList<ClipboardItem> items) {
    for (const ClipboardItem& item : items)
        for (const QString& type : item.types())
            if (!types_.contains(type))
                types_.append(type);
    fetch_ = [items = std::move(items)](const QStringList& types) { return only(items, types); };
}

std::unique_ptr<OfferedClipboard>
OfferedClipboard::fromFormats(const QStringList& formats,
                              std::function<QByteArray(const QString& format)> dataOf) {
    return std::make_unique<OfferedClipboard>(
        typesOfFormats(formats), [formats, dataOf = std::move(dataOf)](const QStringList& types) {
            QStringList asked;
            for (const QString& format : formats)
                if ((Types::isDataFormat(format) && types.contains(Types::typeForMimeType(format))) ||
                    (format == Types::passwordManagerHintMimeType && types.contains(Types::concealed)))
                    asked.append(format);
            return ClipboardItem::fromFormats(asked, dataOf);
        });
}

QStringList OfferedClipboard::typesOfFormats(const QStringList& formats) {
    QStringList types;
    for (const QString& format : formats) {
        if (!Types::isDataFormat(format))
            continue;
        const QString type = Types::typeForMimeType(format);
        if (!types.contains(type))
            types.append(type);
    }
    return types;
}

QList<ClipboardItem> OfferedClipboard::only(const QList<ClipboardItem>& items, const QStringList& types) {
    QList<ClipboardItem> result;
    for (const ClipboardItem& item : items) {
        ClipboardItem kept;
        for (const auto& [type, data] : item.representations())
            if (types.contains(type))
                kept.setData(data, type);
        if (!kept.representations().isEmpty())
            result.append(kept);
    }
    return result;
}

QList<ClipboardItem> OfferedClipboard::items() const {
    return fetch_(types_ + QStringList{Types::concealed});
}

QList<ClipboardItem> OfferedClipboard::itemsOfTypes(const QStringList& types) const {
    QStringList asked;
    for (const QString& type : types)
        if (types_.contains(type) && !asked.contains(type))
            asked.append(type);
    if (asked.isEmpty())
        return {};
    return fetch_(asked);
}
