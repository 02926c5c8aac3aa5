#include "platform/PasteboardItem.h"

PasteboardWritingOptions PasteboardWriting::writingOptions(const QString&, const Pasteboard&) const {
    return {};
}

PasteboardItem::PasteboardItem(QList<Representation> representations) {
    for (const auto& [type, data] : representations)
        setData(data, type);
}

void PasteboardItem::setData(const QByteArray& data, const QString& type) {
    for (auto& representation : representations_) {
        if (representation.first == type) {
            representation.second = data;
            return;
        }
    }
    representations_.append({type, data});
}

void PasteboardItem::setString(const QString& string, const QString& type) {
    setData(string.toUtf8(), type);
}

QStringList PasteboardItem::types() const {
    QStringList result;
    for (const auto& representation : representations_)
        result.append(representation.first);
    return result;
}

std::optional<QByteArray> PasteboardItem::data(const QString& type) const {
    for (const auto& [t, data] : representations_)
        if (t == type)
            return data;
    return std::nullopt;
}

std::optional<QString> PasteboardItem::string(const QString& type) const {
    if (const auto bytes = data(type))
        return QString::fromUtf8(*bytes);
    return std::nullopt;
}

QStringList PasteboardItem::writableTypes(const Pasteboard&) const {
    return types();
}

std::optional<QByteArray> PasteboardItem::propertyList(const QString& type) const {
    return data(type);
}

PasteboardItem PasteboardItem::fromWriter(const PasteboardWriting& writer, const Pasteboard& pasteboard) {
    PasteboardItem item;
    for (const QString& type : writer.writableTypes(pasteboard))
        if (!item.data(type))
            if (const auto data = writer.propertyList(type))
                item.setData(*data, type);
    return item;
}
