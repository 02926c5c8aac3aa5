#include "shared/services/OwnPasteboard.h"

#include "pasteboard/OwnPasteboardLedger.h"
#include "pasteboard/UTI.h"
#include "platform/BuildInfo.h"
#include "shared/services/MarkedPasteboardWriter.h"

#include <QSet>

namespace {

// A file URL as the pasteboard carries it: the URL's encoded text.
class FileURLWriter final : public PasteboardWriting {
public:
    explicit FileURLWriter(QUrl url) : url_(std::move(url)) {}
    QStringList writableTypes(const Pasteboard&) const override { return {UTI::fileURL}; }
    std::optional<QByteArray> propertyList(const QString& type) const override {
        if (type != UTI::fileURL)
            return std::nullopt;
        return url_.toEncoded();
    }

private:
    QUrl url_;
};

OwnPasteboardLedger* ledgerFor(const Pasteboard& pasteboard, OwnPasteboardLedger* ledger) {
    if (ledger)
        return ledger;
    return pasteboard.name() == Pasteboard::generalName ? &OwnPasteboardLedger::shared() : nullptr;
}

} // namespace

QList<OwnPasteboard::Marker> OwnPasteboard::markers(OwnPasteboardWrite kind, bool stampsSource,
                                                    const std::optional<QString>& bundleID) {
    QList<Marker> list;
    if (stampsSource && bundleID)
        list.append({UTI::source, bundleID->toUtf8()});
    if (kind == OwnPasteboardWrite::transient)
        list.append({UTI::transient, QByteArray()});
    return list;
}

bool OwnPasteboard::writeObjects(OwnPasteboardWrite kind, QList<std::shared_ptr<PasteboardWriting>> objects,
                                 Pasteboard& pasteboard, OwnPasteboardLedger* ledger, bool stampsSource) {
    OwnPasteboardLedger* used = ledgerFor(pasteboard, ledger);
    // Registered before anything is written, so a reader that sees the new count
    // already knows it; a failed write keeps the entry.
    const qint64 changeCount = pasteboard.clearContents();
    if (used)
        used->registerChangeCount(changeCount, kind);
    if (objects.isEmpty())
        return true;
    const QList<Marker> list = markers(kind, stampsSource, BuildInfo::bundleIdentifier());
    if (!list.isEmpty()) {
        if (auto item = std::dynamic_pointer_cast<PasteboardItem>(objects.first())) {
            for (const auto& [type, data] : list)
                item->setData(data, type);
        } else {
            objects.first() = std::make_shared<MarkedPasteboardWriter>(objects.first(), list);
        }
    }
    return pasteboard.writeObjects(objects);
}

bool OwnPasteboard::writeString(OwnPasteboardWrite kind, const QString& string, Pasteboard& pasteboard,
                                OwnPasteboardLedger* ledger) {
    auto item = std::make_shared<PasteboardItem>();
    item->setString(string, UTI::plainText);
    return writeObjects(kind, {item}, pasteboard, ledger);
}

bool OwnPasteboard::writeData(OwnPasteboardWrite kind, const QByteArray& data, const QString& type,
                              Pasteboard& pasteboard, OwnPasteboardLedger* ledger) {
    auto item = std::make_shared<PasteboardItem>();
    item->setData(data, type);
    return writeObjects(kind, {item}, pasteboard, ledger);
}

bool OwnPasteboard::writeFileURLs(OwnPasteboardWrite kind, const QList<QUrl>& fileURLs,
                                  Pasteboard& pasteboard, OwnPasteboardLedger* ledger) {
    QList<std::shared_ptr<PasteboardWriting>> objects;
    for (const QUrl& url : fileURLs)
        objects.append(std::make_shared<FileURLWriter>(url));
    return writeObjects(kind, objects, pasteboard, ledger);
}

OwnPasteboard::Relay OwnPasteboard::relay(OwnPasteboardWrite kind, Pasteboard& pasteboard,
                                          OwnPasteboardLedger* ledger, const std::optional<QString>& bundleID,
                                          const std::function<bool()>& action) {
    OwnPasteboardLedger* used = ledgerFor(pasteboard, ledger);
    const qint64 before = pasteboard.changeCount();
    const qint64 expected = before + 1;
    // Registered before the action runs, for a reader that notices the new count
    // while the action is still writing.
    if (used)
        used->registerChangeCount(expected, kind);
    const bool handled = action ? action() : false;
    const qint64 after = pasteboard.changeCount();
    if (handled && after == expected) {
        if (used)
            used->registerChangeCount(after, kind);
    } else {
        if (used)
            used->forgetChangeCount(expected);
        if (!handled)
            return {false, false};
        if (after == before)
            return {true, false};
        if (used)
            used->registerChangeCount(after, kind);
    }
    const QList<PasteboardItem> items = pasteboard.items();
    if (items.isEmpty())
        return {true, true};
    QSet<QString> present;
    for (const PasteboardItem& item : items)
        for (const QString& type : item.types())
            present.insert(type);
    QList<PasteboardItem::Representation> missing;
    for (const auto& marker : markers(kind, true, bundleID))
        if (!present.contains(marker.first))
            missing.append(marker);
    if (!missing.isEmpty()) {
        pasteboard.addRepresentations(missing);
        const qint64 now = pasteboard.changeCount();
        if (now != after && used)
            used->registerChangeCount(now, kind);
    }
    return {true, true};
}
