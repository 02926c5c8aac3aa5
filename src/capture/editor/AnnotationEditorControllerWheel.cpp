// Wheel and key steps: opacity, leader width, the main size of the selection or the tool,
// the colour cycle and nudges. Steps that change the document merge into one undo step
// per burst.
#include "capture/editor/AnnotationEditorController.h"

#include "annotation/ToolDraft.h"
#include "annotation/TranslatedBlock.h"

#include <cmath>

using Kind = AnnotationKind::Case;
using Tool = AnnotationTool;

namespace {
constexpr double opacityStep = 0.03;
constexpr double defaultLeaderWidth = 8;
constexpr double colourMatchTolerance = 0.02;

double bounded(double value, double lower, double upper) {
    return std::min(upper, std::max(lower, value));
}
bool isStroke(Kind k) {
    return k == Kind::arrow || k == Kind::line || k == Kind::rectangle || k == Kind::ellipse ||
           k == Kind::freehand || k == Kind::highlighter;
}
} // namespace

std::optional<double> AnnotationEditorController::adjustOpacity(const QUuid& id, double steps) {
    const auto target = element(id);
    if (!target)
        return std::nullopt;
    const double opacity = bounded(target->style.opacity + steps * opacityStep, 0, 1);
    transientChange([&] { mutate(id, [opacity](AnnotationElement& e) { e.style.opacity = opacity; }); });
    const auto k = target->kind.kind();
    if (k == Kind::watermark) {
        publish(watermarkOpacity_, opacity, &AnnotationEditorController::watermarkOpacityChanged);
    } else if (k == Kind::text || k == Kind::stepBadge || isStroke(k)) {
        publish(elementOpacity_, opacity, &AnnotationEditorController::elementOpacityChanged);
        if (const auto owner = toolFor(target->kind))
            toolOpacity_.insert(*owner, opacity);
    }
    persistDefaults();
    onChange();
    return opacity;
}

void AnnotationEditorController::adjustLeaderWidth(const QUuid& id, double steps) {
    const auto target = element(id);
    if (!target || !(target->kind.is(Kind::text) || target->kind.is(Kind::stepBadge)) ||
        !target->style.leaderTip)
        return;
    const double width = bounded(target->style.leaderWidth.value_or(defaultLeaderWidth) + steps, 1.5, 60);
    transientChange([&] { mutate(id, [width](AnnotationElement& e) { e.style.leaderWidth = width; }); });
    onChange();
}

void AnnotationEditorController::adjustPrimaryProperty(double steps) {
    const auto targets = selectionTargets();
    if (targets.isEmpty())
        return;
    transientChange([&] {
        for (const auto& id : targets) {
            const auto e = element(id);
            if (!e)
                continue;
            const auto k = e->kind.kind();
            const auto& s = e->style;
            if (k == Kind::text || k == Kind::stepBadge || k == Kind::watermark) {
                const double size = bounded(s.fontSize + 2 * steps, 8, 200);
                mutate(id, [size](AnnotationElement& x) { x.style.fontSize = size; });
                publish(textFontSize_, size, &AnnotationEditorController::textFontSizeChanged);
            } else if (k == Kind::translatedText) {
                const double size = bounded(s.fontSize + steps, 6, 200);
                mutate(id, [size](AnnotationElement& x) {
                    x.style.fontSize = size;
                    auto block = *x.kind.blockPayload();
                    block.fontSizeLocked = true;
                    x.kind = AnnotationKind::translatedText(block);
                });
            } else if (isStroke(k)) {
                const double width = bounded(s.lineWidth + steps, 1, 50);
                mutate(id, [width](AnnotationElement& x) { x.style.lineWidth = width; });
                publish(lineWidth_, width, &AnnotationEditorController::lineWidthChanged);
            } else if (k == Kind::mosaic) {
                const double size = bounded(s.mosaicBlockSize + steps, 4, 80);
                mutate(id, [size](AnnotationElement& x) { x.style.mosaicBlockSize = size; });
                publish(mosaicBlockSize_, size, &AnnotationEditorController::mosaicBlockSizeChanged);
            } else if (k == Kind::blur) {
                const double radius = bounded(s.blurRadius + steps, 2, 60);
                mutate(id, [radius](AnnotationElement& x) { x.style.blurRadius = radius; });
                publish(blurRadius_, radius, &AnnotationEditorController::blurRadiusChanged);
            } else if (k == Kind::magnifier) {
                const double zoom = bounded(s.magnifierZoom.value_or(4) + steps, 1, 8);
                mutate(id, [zoom](AnnotationElement& x) { x.style.magnifierZoom = zoom; });
                publish(magnifierZoom_, zoom, &AnnotationEditorController::magnifierZoomChanged);
            }
        }
    });
    onChange();
    persistDefaults();
}

void AnnotationEditorController::adjustToolProperty(double steps) {
    switch (tool_) {
    case Tool::arrow:
    case Tool::line:
    case Tool::rectangle:
    case Tool::ellipse:
    case Tool::freehand:
    case Tool::highlighter: {
        const double width = bounded(lineWidth_ + steps, 1, 50);
        publish(lineWidth_, width, &AnnotationEditorController::lineWidthChanged);
        toolWidths_.insert(tool_, width);
        break;
    }
    case Tool::text:
    case Tool::stepBadge:
    case Tool::watermark: {
        const double size = bounded(textFontSize_ + 2 * steps, 10, 200);
        publish(textFontSize_, size, &AnnotationEditorController::textFontSizeChanged);
        rememberFontSize(size);
        break;
    }
    case Tool::mosaic:
        publish(mosaicBlockSize_, bounded(mosaicBlockSize_ + steps, 4, 80),
                &AnnotationEditorController::mosaicBlockSizeChanged);
        break;
    case Tool::blur:
        publish(blurRadius_, bounded(blurRadius_ + steps, 2, 60),
                &AnnotationEditorController::blurRadiusChanged);
        break;
    case Tool::magnifier:
        publish(magnifierZoom_, bounded(magnifierZoom_ + steps, 1, 8),
                &AnnotationEditorController::magnifierZoomChanged);
        break;
    default:
        break;
    }
    persistDefaults();
}

void AnnotationEditorController::cycleColor(bool backward) {
    const auto colors = availableColors();
    const auto n = colors.size();
    if (n == 0)
        return;
    qsizetype next = 0;
    for (qsizetype i = 0; i < n; ++i) {
        const auto& c = colors[i];
        if (std::abs(c.red - strokeColor_.red) < colourMatchTolerance &&
            std::abs(c.green - strokeColor_.green) < colourMatchTolerance &&
            std::abs(c.blue - strokeColor_.blue) < colourMatchTolerance) {
            next = backward ? (i + n - 1) % n : (i + 1) % n;
            break;
        }
    }
    setStrokeColor(colors[next]);
}

// Curve points move with the geometry they bend, as in a pointer move; leader tips stay.
void AnnotationEditorController::nudgeSelected(double dx, double dy) {
    const auto targets = selectionTargets();
    if (targets.isEmpty())
        return;
    const QSizeF d(dx, dy);
    transientChange([&] {
        for (const auto& id : targets) {
            mutate(id, [&](AnnotationElement& e) {
                if (e.kind.is(Kind::watermark)) {
                    e.style.watermarkOffset = clampWatermarkOffset(e.style.watermarkOffset + d);
                    return;
                }
                e.geometry = ToolDraft::translate(e.geometry, d);
                if (e.style.midPoints && e.geometry.kind() != Geometry::Case::point) {
                    for (auto& p : *e.style.midPoints)
                        p += QPointF(dx, dy);
                }
            });
        }
    });
    onChange();
}
