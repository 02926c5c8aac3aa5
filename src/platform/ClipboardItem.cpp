#include "platform/ClipboardItem.h"

#include "platform/ClipboardTypes.h"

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

QList<ClipboardItem> ClipboardItem::fromFormats(const QStringList& formats,
                                                const std::function<QByteArray(const QString&)>& dataOf) {
    ClipboardItem first;
    QList<ClipboardItem> further;
    // Password managers mark secrets with this KDE hint; it counts as the concealed marker.
    if (formats.contains(ClipboardTypes::passwordManagerHintMimeType) &&
        dataOf(ClipboardTypes::passwordManagerHintMimeType).trimmed() == "secret")
        first.setData(QByteArray(), ClipboardTypes::concealed);
    for (const QString& format : formats) {
        if (!ClipboardTypes::isDataFormat(format))
            continue;
        const QString type = ClipboardTypes::typeForMimeType(format);
        if (first.data(type))
            continue;
        const QByteArray data = dataOf(format);
        if (type == ClipboardTypes::fileURL) {
            QList<QByteArray> urls = ClipboardTypes::uriListEntries(data);
            if (urls.isEmpty())
                continue;
            first.setData(urls.takeFirst(), type);
            for (const QByteArray& url : urls)
                further.append(ClipboardItem({{type, url}}));
            continue;
        }
        // X11 also lists "text/plain" beside a URI list without giving it any data.
        if (data.isEmpty() && format == QLatin1String("text/plain"))
            continue;
        first.setData(data, type);
    }
    if (first.representations().isEmpty())
        return {};
    return QList<ClipboardItem>{first} + further;
}
