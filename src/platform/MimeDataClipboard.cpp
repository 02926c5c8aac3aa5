#include "platform/MimeDataClipboard.h"

#include "platform/ClipboardTypes.h"
#include "platform/OfferedClipboard.h"

#include <QMimeData>

MimeDataClipboard::MimeDataClipboard(const QMimeData& data) : data_(data) {}

QStringList MimeDataClipboard::types() const {
    return OfferedClipboard::typesOfFormats(data_.formats());
}

QList<ClipboardItem> MimeDataClipboard::itemsOfTypes(const QStringList& types) const {
    return OfferedClipboard::fromFormats(data_.formats(),
                                         [this](const QString& format) { return data_.data(format); })
        ->itemsOfTypes(types);
}

QList<ClipboardItem> MimeDataClipboard::items() const {
    return ClipboardItem::fromFormats(data_.formats(),
                                      [this](const QString& format) { return data_.data(format); });
}
