#include "platform/Pasteboard.h"

QStringList Pasteboard::types() const {
    QStringList result;
    for (const PasteboardItem& item : items())
        for (const QString& type : item.types())
            if (!result.contains(type))
                result.append(type);
    return result;
}
