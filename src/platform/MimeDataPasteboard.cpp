#include "platform/MimeDataPasteboard.h"

#include "platform/PasteboardTypeTable.h"

#include <QMimeData>

namespace Types = PasteboardTypeTable;

MimeDataPasteboard::MimeDataPasteboard(const QMimeData& data) : data_(data) {}

QStringList MimeDataPasteboard::types() const {
    QStringList result;
    for (const QString& format : data_.formats()) {
        if (!Types::isDataFormat(format))
            continue;
        const QString type = Types::pasteboardType(format);
        if (!result.contains(type))
            result.append(type);
    }
    return result;
}

QList<PasteboardItem> MimeDataPasteboard::items() const {
    PasteboardItem first;
    QList<PasteboardItem> further;
    for (const QString& format : data_.formats()) {
        if (!Types::isDataFormat(format))
            continue;
        const QString type = Types::pasteboardType(format);
        if (first.data(type))
            continue;
        const QByteArray data = data_.data(format);
        if (type == Types::fileURLType) {
            QList<QByteArray> urls;
            for (const QByteArray& line : data.split('\n')) {
                const QByteArray url = line.trimmed();
                if (!url.isEmpty() && !url.startsWith('#'))
                    urls.append(url);
            }
            if (urls.isEmpty())
                continue;
            first.setData(urls.takeFirst(), type);
            for (const QByteArray& url : urls)
                further.append(PasteboardItem({{type, url}}));
            continue;
        }
        first.setData(data, type);
    }
    if (first.representations().isEmpty())
        return {};
    return QList<PasteboardItem>{first} + further;
}
