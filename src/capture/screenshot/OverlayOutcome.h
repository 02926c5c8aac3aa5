#pragma once
#include <QRectF>
#include <QtGlobal>
#include <optional>

// What became of the committed region, as the completion tells the parts above it: the
// editor stands over it (its canvas shown), the editor and what sits over the region went,
// the region was given up (the overlay draws again), or it was chosen for a recording.
struct OverlayOutcome {
    enum class Kind { editorShown, editorDropped, regionAbandoned, recordingChosen };

    Kind kind = Kind::editorShown;
    // recordingChosen: the region and the window it came from, if any.
    QRectF region;
    std::optional<quint32> windowID;

    static OverlayOutcome of(Kind kind) { return {kind, QRectF(), std::nullopt}; }
    static OverlayOutcome recording(const QRectF& region, std::optional<quint32> windowID) {
        return {Kind::recordingChosen, region, windowID};
    }

    bool operator==(const OverlayOutcome&) const = default;
};
