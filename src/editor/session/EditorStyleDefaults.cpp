#include "editor/session/EditorStyleDefaults.h"

#include <algorithm>

namespace {
using Tool = AnnotationTool;
using Kind = AnnotationKind::Case;

constexpr std::initializer_list<Tool> opacityTools{Tool::arrow,   Tool::line,     Tool::rectangle,
                                                   Tool::ellipse, Tool::freehand, Tool::highlighter,
                                                   Tool::text,    Tool::stepBadge};
} // namespace

double EditorStyleDefaults::Range::clamp(double value) const {
    if (!(value >= lowerBound)) // NaN lands on the lower bound too
        return lowerBound;
    return std::min(value, upperBound);
}

const QHash<AnnotationTool, double>& EditorStyleDefaults::toolWidths() {
    static const QHash<Tool, double> widths{{Tool::arrow, 12},      {Tool::line, 8},      {Tool::freehand, 8},
                                            {Tool::highlighter, 8}, {Tool::rectangle, 8}, {Tool::ellipse, 8}};
    return widths;
}

double EditorStyleDefaults::fontSize(AnnotationTool tool) {
    return tool == Tool::stepBadge ? stepBadgeFontSize : textFontSize;
}

bool EditorStyleDefaults::outline(AnnotationTool tool) {
    return tool == Tool::arrow || tool == Tool::text || tool == Tool::stepBadge || tool == Tool::magnifier;
}

bool EditorStyleDefaults::shadow(AnnotationTool tool) {
    return tool == Tool::magnifier;
}

QList<RGBAColor> EditorStyleDefaults::colorPalette() {
    using P = RGBAColor::Palette;
    return {P::red, P::yellow, P::green, P::blue, P::white, P::black};
}

bool EditorStyleDefaults::supportsOpacity(AnnotationTool tool) {
    return std::find(opacityTools.begin(), opacityTools.end(), tool) != opacityTools.end();
}

bool EditorStyleDefaults::supportsOpacity(const AnnotationKind& kind) {
    switch (kind.kind()) {
    case Kind::arrow:
    case Kind::line:
    case Kind::rectangle:
    case Kind::ellipse:
    case Kind::freehand:
    case Kind::highlighter:
    case Kind::text:
    case Kind::stepBadge:
        return true;
    default:
        return false;
    }
}

std::optional<AnnotationTool> EditorStyleDefaults::toolFor(const AnnotationKind& kind) {
    switch (kind.kind()) {
    case Kind::arrow:
        return Tool::arrow;
    case Kind::line:
        return Tool::line;
    case Kind::rectangle:
        return Tool::rectangle;
    case Kind::ellipse:
        return Tool::ellipse;
    case Kind::freehand:
    case Kind::highlighter:
        return Tool::freehand;
    case Kind::text:
        return Tool::text;
    case Kind::stepBadge:
        return Tool::stepBadge;
    case Kind::watermark:
        return Tool::watermark;
    case Kind::mosaic:
        return Tool::mosaic;
    case Kind::blur:
        return Tool::blur;
    case Kind::magnifier:
        return Tool::magnifier;
    case Kind::spotlight:
        return Tool::spotlight;
    case Kind::image:
    case Kind::translatedText:
        return std::nullopt;
    }
    return std::nullopt;
}

bool EditorStyleDefaults::isTextTool(AnnotationTool tool) {
    return tool == Tool::text || tool == Tool::stepBadge || tool == Tool::watermark;
}

bool EditorStyleDefaults::isShapeOutline(AnnotationKind::Case kind) {
    return kind == Kind::arrow || kind == Kind::line;
}

bool EditorStyleDefaults::isEffect(AnnotationKind::Case kind) {
    return kind == Kind::mosaic || kind == Kind::blur || kind == Kind::magnifier || kind == Kind::spotlight;
}

bool EditorStyleDefaults::isFillable(AnnotationKind::Case kind) {
    return kind == Kind::rectangle || kind == Kind::ellipse;
}
