#pragma once
#include "pasteboard/OwnPasteboardWrite.h"
#include "platform/ClipboardRegistry.h"
#include "platform/Pasteboard.h"

#include <QUrl>
#include <functional>
#include <optional>

class OwnPasteboardLedger;

// Every write of ours to a pasteboard. Besides the content, a write stamps the marker
// types clipboard tools read (who wrote it, whether it is transient) and records the
// change count it produces in the own-write ledger. When no ledger is given, the
// shared one is used for the general pasteboard and none for any other.
// Main thread, like the pasteboard.
namespace OwnPasteboard {
using Marker = std::pair<QString, QByteArray>;

// The outcome of a write made by someone else's action.
struct Relay {
    bool handled = false;
    bool wrote = false;
    bool operator==(const Relay&) const = default;
};

// The source marker (when stamped and an identifier is given), then the transient
// marker for a transient write.
QList<Marker> markers(OwnPasteboardWrite kind, bool stampsSource, const std::optional<QString>& bundleID);

// One item holding the text as UTF-8 plain text.
bool writeString(OwnPasteboardWrite kind, const QString& string,
                 Pasteboard& pasteboard = Platform::generalPasteboard(),
                 OwnPasteboardLedger* ledger = nullptr);
// One item holding the data for the type.
bool writeData(OwnPasteboardWrite kind, const QByteArray& data, const QString& type,
               Pasteboard& pasteboard = Platform::generalPasteboard(), OwnPasteboardLedger* ledger = nullptr);
// One item per file URL, in order; only the first carries the markers. An empty
// list leaves the pasteboard cleared and succeeds.
bool writeFileURLs(OwnPasteboardWrite kind, const QList<QUrl>& fileURLs,
                   Pasteboard& pasteboard = Platform::generalPasteboard(),
                   OwnPasteboardLedger* ledger = nullptr);
// The writers, in order; only the first carries the markers.
bool writeObjects(OwnPasteboardWrite kind, QList<std::shared_ptr<PasteboardWriting>> objects,
                  Pasteboard& pasteboard = Platform::generalPasteboard(),
                  OwnPasteboardLedger* ledger = nullptr, bool stampsSource = true);
// Runs an action that writes the pasteboard by itself (true when it acted), records
// the change it made and adds the markers its content lacks.
Relay relay(OwnPasteboardWrite kind, Pasteboard& pasteboard, OwnPasteboardLedger* ledger,
            const std::optional<QString>& bundleID, const std::function<bool()>& action);
} // namespace OwnPasteboard
