#include "platform/ClipboardItem.h"

ClipboardWritingOptions ClipboardWriting::writingOptions(const QString&, const Clipboard&) const {
    return {};
}

ClipboardItem::ClipboardItem(QList<Representation> representations) {
    for (const auto& [type, data] : representations)
        setData(data, type);
}

void ClipboardItem::setData(const QByteArray& data, const QString& type) {
    for (auto& representation : representations_) {
        if (representation.first == type) {
            representation.second = data;
            return;
        }
    }
    representations_.append({type, data});
}

void ClipboardItem::setString(const QString& string, const QString& type) {
    setData(string.toUtf8(), type);
}

QStringList ClipboardItem::types() const {
    QStringList result;
    for (const auto& representation : representations_)
        result.append(representation.first);
    return result;
}

std::optional<QByteArray> ClipboardItem::data(const QString& type) const {
    for (const auto& [t, data] : representations_)
        if (t == type)
            return data;
    return std::nullopt;
}

std::optional<QString> ClipboardItem::string(const QString& type) const {
    if (const auto bytes = data(type))
        return QString::fromUtf8(*bytes);
    return std::nullopt;
}

QStringList ClipboardItem::writableTypes(const Clipboard&) const {
    return types();
}

std::optional<QByteArray> ClipboardItem::propertyList(const QString& type) const {
    return data(type);
}

ClipboardItem ClipboardItem::fromWriter(const ClipboardWriting& writer, const Clipboard& clipboard) {
    ClipboardItem item;
    for (const QString& type : writer.writableTypes(clipboard))
        if (!item.data(type))
            if (const auto data = writer.propertyList(type))
                item.setData(*data, type);
    return item;
}
