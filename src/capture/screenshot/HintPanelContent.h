#pragma once
#include "capture/screenshot/HintPanelState.h"
#include "screen/CaptureModeShortcuts.h"

#include <QList>
#include <QString>
#include <optional>

// The texts of the hint panel for one state: a title, rows of a description and a key
// label, and, while a region is chosen, the mode chips with the current one marked.
struct HintPanelContent {
    struct Row {
        // The description, drawn on the left.
        QString text;
        // The key label, drawn in a chip on the right; may be empty.
        QString key;
        bool operator==(const Row&) const = default;
    };

    QString title;
    QList<Row> rows;
    // With a target the panel shows the chip row of CaptureModeShortcuts::all() and marks
    // the chip of this target; none for every state but idle.
    std::optional<CaptureModeTarget> modes;

    bool operator==(const HintPanelContent&) const = default;

    // The localized content of a state.
    static HintPanelContent contentFor(const HintPanelState& state);
    // A localized row text split at its first "|": description before, key label after;
    // without a "|" the whole text is the description and the key is empty.
    static Row splitRow(const QString& localized);
    // The row of a localization key.
    static Row row(const QString& key);
    // "annotation.tool.<short name>" of a tool, such as "annotation.tool.pen" for freehand.
    static QString toolNameKey(AnnotationTool tool);
    // A mode chip's key as Linux shows it ("S"), from the key table's one labelling function.
    static QString chipKeyLabel(const CaptureModeShortcut& shortcut);
};
