#include "clipboard/OwnClipboard.h"

#include "clipboard/MarkedClipboardWriter.h"
#include "clipboard/OwnClipboardLedger.h"
#include "platform/BuildInfo.h"
#include "platform/ClipboardTypes.h"

#include <QSet>

namespace {

// A file URL as the clipboard carries it: the URL's encoded text.
class FileURLWriter final : public ClipboardWriting {
public:
    explicit FileURLWriter(QUrl url) : url_(std::move(url)) {}
    QStringList writableTypes(const Clipboard&) const override { return {ClipboardTypes::fileURL}; }
    std::optional<QByteArray> propertyList(const QString& type) const override {
        if (type != ClipboardTypes::fileURL)
            return std::nullopt;
        return url_.toEncoded();
    }

private:
    QUrl url_;
};

OwnClipboardLedger* ledgerFor(const Clipboard& clipboard, OwnClipboardLedger* ledger) {
    if (ledger)
        return ledger;
    return clipboard.name() == Clipboard::generalName ? &OwnClipboardLedger::shared() : nullptr;
}

} // namespace

QList<OwnClipboard::Marker> OwnClipboard::markers(OwnClipboardWrite kind, bool stampsSource,
                                                  const std::optional<QString>& applicationID) {
    QList<Marker> list;
    if (stampsSource && applicationID)
        list.append({ClipboardTypes::source, applicationID->toUtf8()});
    if (kind == OwnClipboardWrite::transient)
        list.append({ClipboardTypes::transient, QByteArray()});
    return list;
}

bool OwnClipboard::writeObjects(OwnClipboardWrite kind, QList<std::shared_ptr<ClipboardWriting>> objects,
                                Clipboard& clipboard, OwnClipboardLedger* ledger, bool stampsSource) {
    OwnClipboardLedger* used = ledgerFor(clipboard, ledger);
    // Registered before anything is written, so a reader that sees the new count
    // already knows it; a failed write keeps the entry.
    const qint64 changeCount = clipboard.clearContents();
    if (used)
        used->registerChangeCount(changeCount, kind);
    if (objects.isEmpty())
        return true;
    const QList<Marker> list = markers(kind, stampsSource, BuildInfo::applicationID());
    if (!list.isEmpty()) {
        if (auto item = std::dynamic_pointer_cast<ClipboardItem>(objects.first())) {
            for (const auto& [type, data] : list)
                item->setData(data, type);
        } else {
            objects.first() = std::make_shared<MarkedClipboardWriter>(objects.first(), list);
        }
    }
    return clipboard.writeObjects(objects);
}

bool OwnClipboard::writeString(OwnClipboardWrite kind, const QString& string, Clipboard& clipboard,
                               OwnClipboardLedger* ledger) {
    auto item = std::make_shared<ClipboardItem>();
    item->setString(string, ClipboardTypes::plainText);
    return writeObjects(kind, {item}, clipboard, ledger);
}

bool OwnClipboard::writeData(OwnClipboardWrite kind, const QByteArray& data, const QString& type,
                             Clipboard& clipboard, OwnClipboardLedger* ledger) {
    auto item = std::make_shared<ClipboardItem>();
    item->setData(data, type);
    return writeObjects(kind, {item}, clipboard, ledger);
}

bool OwnClipboard::writeFileURLs(OwnClipboardWrite kind, const QList<QUrl>& fileURLs, Clipboard& clipboard,
                                 OwnClipboardLedger* ledger) {
    QList<std::shared_ptr<ClipboardWriting>> objects;
    for (const QUrl& url : fileURLs)
        objects.append(std::make_shared<FileURLWriter>(url));
    return writeObjects(kind, objects, clipboard, ledger);
}

OwnClipboard::Relay OwnClipboard::relay(OwnClipboardWrite kind, Clipboard& clipboard,
                                        OwnClipboardLedger* ledger,
                                        const std::optional<QString>& applicationID,
                                        const std::function<bool()>& action) {
    OwnClipboardLedger* used = ledgerFor(clipboard, ledger);
    const qint64 before = clipboard.changeCount();
    const qint64 expected = before + 1;
    // Registered before the action runs, for a reader that notices the new count
    // while the action is still writing.
    if (used)
        used->registerChangeCount(expected, kind);
    const bool handled = action ? action() : false;
    const qint64 after = clipboard.changeCount();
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
    const QList<ClipboardItem> items = clipboard.items();
    if (items.isEmpty())
        return {true, true};
    QSet<QString> present;
    for (const ClipboardItem& item : items)
        for (const QString& type : item.types())
            present.insert(type);
    QList<ClipboardItem::Representation> missing;
    for (const auto& marker : markers(kind, true, applicationID))
        if (!present.contains(marker.first))
            missing.append(marker);
    if (!missing.isEmpty()) {
        clipboard.addRepresentations(missing);
        const qint64 now = clipboard.changeCount();
        if (now != after && used)
            used->registerChangeCount(now, kind);
    }
    return {true, true};
}
