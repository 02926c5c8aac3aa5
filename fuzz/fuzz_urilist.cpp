// Random bytes as a text/uri-list another program offers on the clipboard or in a drop:
// read into clipboard items as the clipboard layer reads them, then into local paths.
#include "FuzzSupport.h"
#include "core/clips/FileURLPathDecoder.h"
#include "platform/ClipboardItem.h"
#include "platform/ClipboardTypes.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const QByteArray body = FuzzSupport::bytes(data, size);
    const QStringList formats{ClipboardTypes::uriListMimeType, QStringLiteral("text/plain")};
    const QList<ClipboardItem> items = ClipboardItem::fromFormats(formats, [&](const QString& format) {
        return format == ClipboardTypes::uriListMimeType ? body : QByteArray();
    });
    for (const QByteArray& entry : ClipboardTypes::uriListEntries(body))
        FUZZ_CHECK(!entry.isEmpty() && !entry.startsWith('#') && !entry.contains('\n'));
    for (const ClipboardItem& item : items) {
        const auto url = item.data(ClipboardTypes::fileURL);
        FUZZ_CHECK(url && !url->isEmpty());
        Representations representations;
        for (const auto& [type, bytes] : item.representations())
            representations.append({type, bytes});
        for (const QString& path : FileURLPathDecoder::paths(representations))
            FUZZ_CHECK(!path.isEmpty() && !path.contains(QChar(0)));
    }
    return 0;
}
