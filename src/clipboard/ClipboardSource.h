#pragma once
// A look at the clipboard at one moment, and where the clipboard monitor gets it.
#include "core/clips/Representation.h"
#include "core/clips/SourceApp.h"

#include <optional>

struct RawClipboard {
    qint64 changeCount = 0;
    Representations representations;
    std::optional<SourceApp> source;
    std::optional<QString> activeApplicationID;

    bool operator==(const RawClipboard&) const = default;
};

inline size_t qHash(const RawClipboard& raw, size_t seed = 0) {
    return qHashMulti(seed, raw.changeCount, raw.representations, raw.source.has_value(),
                      raw.source.value_or(SourceApp{}), raw.activeApplicationID.value_or(QString()));
}

// Called from the clipboard monitor's queue, never from the main thread's event loop
// alone: both calls must be safe from any thread and must not wait for the main thread.
class ClipboardSource {
public:
    virtual ~ClipboardSource() = default;
    // Cheap to read.
    virtual qint64 changeCount() const = 0;
    virtual RawClipboard snapshot() = 0;
};
