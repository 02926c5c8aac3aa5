#include "platform/MimeDataClipboard.h"

#include "platform/ClipboardTypes.h"

#include <QMimeData>

namespace Types = ClipboardTypes;

MimeDataClipboard::MimeDataClipboard(const QMimeData& data) : data_(data) {}

QStringList MimeDataClipboard::types() const {
    QStringList result;
    for (const QString& format : data_.formats()) {
        if (!Types::isDataFormat(format))
            continue;
        const QString type = Types::typeForMimeType(format);
        if (!result.contains(type))
            result.append(type);
    }
    return result;
}

QList<ClipboardItem> MimeDataClipboard::items() const {
    ClipboardItem first;
    QList<ClipboardItem> further;
    for (const QString& format : data_.formats()) {
        if (!Types::isDataFormat(format))
            continue;
        const QString type = Types::typeForMimeType(format);
        if (first.data(type))
            continue;
        const QByteArray data = data_.data(format);
        if (type == Types::fileURL) {
            QList<QByteArray> urls = Types::uriListEntries(data);
            if (urls.isEmpty())
                continue;
            first.setData(urls.takeFirst(), type);
            for (const QByteArray& url : urls)
                further.append(ClipboardItem({{type, url}}));
            continue;
        }
        first.setData(data, type);
    }
    if (first.representations().isEmpty())
        return {};
    return QList<ClipboardItem>{first} + further;
}
