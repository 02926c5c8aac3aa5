#pragma once
#include "clipboard/OwnClipboardWrite.h"
#include "platform/Clipboard.h"
#include "platform/Platform.h"

#include <QUrl>
#include <functional>
#include <optional>

class OwnClipboardLedger;

// Every write of ours to a clipboard. Besides the content, a write stamps the marker
// types clipboard tools read (who wrote it, whether it is transient) and records the
// change count it produces in the own-write ledger. When no ledger is given, the
// shared one is used for the general clipboard and none for any other.
// Main thread, like the clipboard.
namespace OwnClipboard {
using Marker = std::pair<QString, QByteArray>;

// The outcome of a write made by someone else's action.
struct Relay {
    bool handled = false;
    bool wrote = false;
    bool operator==(const Relay&) const = default;
};

// The source marker (when stamped and an identifier is given), then the transient
// marker for a transient write.
QList<Marker> markers(OwnClipboardWrite kind, bool stampsSource, const std::optional<QString>& applicationID);

// One item holding the text as UTF-8 plain text.
bool writeString(OwnClipboardWrite kind, const QString& string,
                 Clipboard& clipboard = Platform::generalClipboard(), OwnClipboardLedger* ledger = nullptr);
// One item holding the data for the type.
bool writeData(OwnClipboardWrite kind, const QByteArray& data, const QString& type,
               Clipboard& clipboard = Platform::generalClipboard(), OwnClipboardLedger* ledger = nullptr);
// One item per file URL, in order; only the first carries the markers. An empty
// list leaves the clipboard cleared and succeeds.
bool writeFileURLs(OwnClipboardWrite kind, const QList<QUrl>& fileURLs,
                   Clipboard& clipboard = Platform::generalClipboard(), OwnClipboardLedger* ledger = nullptr);
// The writers, in order; only the first carries the markers.
bool writeObjects(OwnClipboardWrite kind, QList<std::shared_ptr<ClipboardWriting>> objects,
                  Clipboard& clipboard = Platform::generalClipboard(), OwnClipboardLedger* ledger = nullptr,
                  bool stampsSource = true);
// Runs an action that writes the clipboard by itself (true when it acted), records
// the change it made and adds the markers its content lacks.
Relay relay(OwnClipboardWrite kind, Clipboard& clipboard, OwnClipboardLedger* ledger,
            const std::optional<QString>& applicationID, const std::function<bool()>& action);
} // namespace OwnClipboard
