// Wheel and key steps: opacity, leader width and the main size of the selection or the
// tool. Steps that change the document merge into one undo step per burst.
#include "editor/session/EditorWheelSteps.h"

#include "editor/session/EditorDocumentSession.h"
#include "editor/session/EditorStyleMemory.h"

#include "annotation/TranslatedBlock.h"

#include <cmath>

using Kind = AnnotationKind::Case;
using Tool = AnnotationTool;

namespace {
constexpr double opacityStep = 0.03;
constexpr double defaultLeaderWidth = 8;

double bounded(double value, double lower, double upper) {
    return std::min(upper, std::max(lower, value));
}
bool isStroke(Kind k) {
    return k == Kind::arrow || k == Kind::line || k == Kind::rectangle || k == Kind::ellipse ||
           k == Kind::freehand || k == Kind::highlighter;
}
} // namespace

EditorWheelSteps::EditorWheelSteps(EditorDocumentSession& session, EditorStyleMemory& style)
    : session_(session), style_(style) {}

std::optional<double> EditorWheelSteps::adjustOpacity(const QUuid& id, double steps) {
    const auto target = session_.element(id);
    if (!target)
        return std::nullopt;
    const double opacity = bounded(target->style.opacity + steps * opacityStep, 0, 1);
    session_.transientChange(
        [&] { session_.mutate(id, [opacity](AnnotationElement& e) { e.style.opacity = opacity; }); });
    const auto k = target->kind.kind();
    if (k == Kind::watermark) {
        style_.assignWatermarkOpacity(opacity);
    } else if (k == Kind::text || k == Kind::stepBadge || isStroke(k)) {
        style_.assignElementOpacity(opacity);
        if (const auto owner = EditorStyleDefaults::toolFor(target->kind))
            style_.perTool().opacity.insert(*owner, opacity);
    }
    style_.persist();
    session_.changed();
    return opacity;
}

void EditorWheelSteps::adjustLeaderWidth(const QUuid& id, double steps) {
    const auto target = session_.element(id);
    if (!target || !(target->kind.is(Kind::text) || target->kind.is(Kind::stepBadge)) ||
        !target->style.leaderTip)
        return;
    const double width = bounded(target->style.leaderWidth.value_or(defaultLeaderWidth) + steps, 1.5, 60);
    session_.transientChange(
        [&] { session_.mutate(id, [width](AnnotationElement& e) { e.style.leaderWidth = width; }); });
    session_.changed();
}

void EditorWheelSteps::adjustPrimaryProperty(double steps) {
    const auto targets = session_.selectionTargets();
    if (targets.isEmpty())
        return;
    session_.transientChange([&] {
        for (const auto& id : targets) {
            const auto e = session_.element(id);
            if (!e)
                continue;
            const auto k = e->kind.kind();
            const auto& s = e->style;
            if (k == Kind::text || k == Kind::stepBadge || k == Kind::watermark) {
                const double size = bounded(s.fontSize + 2 * steps, 8, 200);
                session_.mutate(id, [size](AnnotationElement& x) { x.style.fontSize = size; });
                style_.assignTextFontSize(size);
            } else if (k == Kind::translatedText) {
                const double size = bounded(s.fontSize + steps, 6, 200);
                session_.mutate(id, [size](AnnotationElement& x) {
                    x.style.fontSize = size;
                    auto block = *x.kind.blockPayload();
                    block.fontSizeLocked = true;
                    x.kind = AnnotationKind::translatedText(block);
                });
            } else if (isStroke(k)) {
                const double width = bounded(s.lineWidth + steps, 1, 50);
                session_.mutate(id, [width](AnnotationElement& x) { x.style.lineWidth = width; });
                style_.assignLineWidth(width);
            } else if (k == Kind::mosaic) {
                const double size = bounded(s.mosaicBlockSize + steps, 4, 80);
                session_.mutate(id, [size](AnnotationElement& x) { x.style.mosaicBlockSize = size; });
                style_.assignMosaicBlockSize(size);
            } else if (k == Kind::blur) {
                const double radius = bounded(s.blurRadius + steps, 2, 60);
                session_.mutate(id, [radius](AnnotationElement& x) { x.style.blurRadius = radius; });
                style_.assignBlurRadius(radius);
            } else if (k == Kind::magnifier) {
                const double zoom = bounded(s.magnifierZoom.value_or(4) + steps, 1, 8);
                session_.mutate(id, [zoom](AnnotationElement& x) { x.style.magnifierZoom = zoom; });
                style_.assignMagnifierZoom(zoom);
            }
        }
    });
    session_.changed();
    style_.persist();
}

void EditorWheelSteps::adjustToolProperty(double steps) {
    switch (style_.tool()) {
    case Tool::arrow:
    case Tool::line:
    case Tool::rectangle:
    case Tool::ellipse:
    case Tool::freehand:
    case Tool::highlighter: {
        const double width = bounded(style_.lineWidth() + steps, 1, 50);
        style_.assignLineWidth(width);
        style_.perTool().widths.insert(style_.tool(), width);
        break;
    }
    case Tool::text:
    case Tool::stepBadge:
    case Tool::watermark: {
        const double size = bounded(style_.textFontSize() + 2 * steps, 10, 200);
        style_.assignTextFontSize(size);
        style_.rememberFontSize(size);
        break;
    }
    case Tool::mosaic:
        style_.assignMosaicBlockSize(bounded(style_.mosaicBlockSize() + steps, 4, 80));
        break;
    case Tool::blur:
        style_.assignBlurRadius(bounded(style_.blurRadius() + steps, 2, 60));
        break;
    case Tool::magnifier:
        style_.assignMagnifierZoom(bounded(style_.magnifierZoom() + steps, 1, 8));
        break;
    default:
        break;
    }
    style_.persist();
}
