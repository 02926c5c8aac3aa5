#include "annotation/AnnotationTool.h"

bool isDragCreated(AnnotationTool tool) {
    switch (tool) {
    case AnnotationTool::select:
    case AnnotationTool::text:
    case AnnotationTool::stepBadge:
    case AnnotationTool::watermark:
    case AnnotationTool::crop:
        return false;
    default:
        return true;
    }
}

std::optional<QChar> shortcutKey(AnnotationTool tool) {
    switch (tool) {
    case AnnotationTool::select:
        return QChar('v');
    case AnnotationTool::arrow:
        return QChar('a');
    case AnnotationTool::line:
        return QChar('l');
    case AnnotationTool::rectangle:
        return QChar('r');
    case AnnotationTool::ellipse:
        return QChar('o');
    case AnnotationTool::freehand:
        return QChar('p');
    case AnnotationTool::highlighter:
        return std::nullopt;
    case AnnotationTool::text:
        return QChar('t');
    case AnnotationTool::stepBadge:
        return QChar('n');
    case AnnotationTool::watermark:
        return QChar('w');
    case AnnotationTool::mosaic:
        return QChar('m');
    case AnnotationTool::blur:
        return QChar('b');
    case AnnotationTool::magnifier:
        return QChar('g');
    case AnnotationTool::spotlight:
        return QChar('s');
    case AnnotationTool::crop:
        return QChar('c');
    }
    return std::nullopt;
}

QString shortcutSuffix(AnnotationTool tool) {
    const auto key = shortcutKey(tool);
    if (!key)
        return {};
    return QStringLiteral(" (") + key->toUpper() + QLatin1Char(')');
}

std::optional<AnnotationTool> toolForKey(QChar key) {
    for (const auto& [tool, raw] : rawValueTable(AnnotationTool{})) {
        if (shortcutKey(tool) == key)
            return tool;
    }
    return std::nullopt;
}
