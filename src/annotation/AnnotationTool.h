#pragma once
#include "platform/RawEnum.h"
#include <QChar>
#include <QHash>
#include <QString>
#include <array>
#include <optional>

// What the pointer does in an annotation editor. The raw values are stored (the
// editor's style memory is keyed by them) and must stay exactly these strings.
enum class AnnotationTool {
    select,
    arrow,
    line,
    rectangle,
    ellipse,
    freehand,
    highlighter,
    text,
    stepBadge,
    watermark,
    mosaic,
    blur,
    magnifier,
    spotlight,
    crop
};

inline constexpr std::array<std::pair<AnnotationTool, const char*>, 15> rawValueTable(AnnotationTool) {
    using T = AnnotationTool;
    return {{{T::select, "select"},
             {T::arrow, "arrow"},
             {T::line, "line"},
             {T::rectangle, "rectangle"},
             {T::ellipse, "ellipse"},
             {T::freehand, "freehand"},
             {T::highlighter, "highlighter"},
             {T::text, "text"},
             {T::stepBadge, "stepBadge"},
             {T::watermark, "watermark"},
             {T::mosaic, "mosaic"},
             {T::blur, "blur"},
             {T::magnifier, "magnifier"},
             {T::spotlight, "spotlight"},
             {T::crop, "crop"}}};
}

// Whether a pointer drag creates the tool's element (the step badge is placed by a
// press, not a drag).
bool isDragCreated(AnnotationTool tool);

// Single-letter tool keys, all lower-case and distinct; the highlighter has none.
std::optional<QChar> shortcutKey(AnnotationTool tool);
// " (V)" for the select tool: a blank and the upper-case key in parentheses, as tooltips
// show it; empty for a tool without a key.
QString shortcutSuffix(AnnotationTool tool);
// The tool whose key is exactly this character (case-sensitive: callers lower-case a
// typed key first); none when no tool has it.
std::optional<AnnotationTool> toolForKey(QChar key);

inline size_t qHash(AnnotationTool tool, size_t seed = 0) {
    return qHash(toRawValue(tool), seed);
}
