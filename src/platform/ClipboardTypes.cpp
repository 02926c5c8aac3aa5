#include "platform/PasteboardTypeTable.h"

#include <array>
#include <utility>

namespace {

const std::array<std::pair<QStringView, QStringView>, 7>& table() {
    static const std::array<std::pair<QStringView, QStringView>, 7> entries{{
        {u"public.png", u"image/png"},
        {u"public.utf8-plain-text", u"text/plain;charset=utf-8"},
        {u"public.file-url", u"text/uri-list"},
        {u"public.html", u"text/html"},
        {u"public.rtf", u"text/rtf"},
        {u"com.adobe.pdf", u"application/pdf"},
        {u"com.apple.cocoa.pasteboard.color", u"application/x-color"},
    }};
    return entries;
}

} // namespace

QString PasteboardTypeTable::mimeType(const QString& pasteboardType) {
    for (const auto& [type, mime] : table())
        if (type == pasteboardType)
            return mime.toString();
    return pasteboardType;
}

QStringList PasteboardTypeTable::offeredMimeTypes(const QString& pasteboardType) {
    QStringList result{mimeType(pasteboardType)};
    if (pasteboardType == plainTextType)
        result.append(QStringLiteral("text/plain"));
    return result;
}

QString PasteboardTypeTable::pasteboardType(const QString& mimeType) {
    const QString normalized = mimeType.trimmed();
    for (const auto& [type, mime] : table())
        if (normalized.compare(mime, Qt::CaseInsensitive) == 0)
            return type.toString();
    if (normalized.compare(u"text/plain", Qt::CaseInsensitive) == 0 ||
        normalized.compare(u"text/plain;charset=utf8", Qt::CaseInsensitive) == 0)
        return plainTextType;
    return mimeType;
}

bool PasteboardTypeTable::isDataFormat(const QString& mimeType) {
    return mimeType.contains(u'/') || mimeType.contains(u'.');
}
