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
    return ClipboardItem::fromFormats(data_.formats(),
                                      [this](const QString& format) { return data_.data(format); });
}
