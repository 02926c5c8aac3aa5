// Colour, fill, width, outline, shadow, dash, opacity and effect adjustments of the
// selection and of the style memory.
#include "editor/session/EditorStyleAdjuster.h"

#include "editor/session/EditorDocumentSession.h"
#include "editor/session/EditorStyleMemory.h"
#include "editor/session/EditorStyleVisibility.h"

#include <cmath>

using Kind = AnnotationKind::Case;
using Tool = AnnotationTool;

namespace {
constexpr double fullOpacity = 0.999;
constexpr double fillOpacityStep = 0.05;
constexpr double dashLengthStep = 4;
constexpr double defaultShadowRadius = 4;
constexpr double longDashLimit = 120;
constexpr double shadowOffsetShare = 0.75;
constexpr double shadowDragPerRadius = 6;

bool isGlyph(Kind k) {
    return k == Kind::text || k == Kind::stepBadge || k == Kind::watermark;
}
bool takesLongDashes(Kind k) {
    return k == Kind::arrow || k == Kind::line || k == Kind::freehand;
}
double clamped(double value, EditorStyleDefaults::Range range) {
    return range.clamp(value);
}
// Rescales a non-zero offset to the given length, keeping its direction.
std::optional<QSizeF> rescaled(const std::optional<QSizeF>& offset, double length) {
    if (!offset)
        return offset;
    const double current = std::hypot(offset->width(), offset->height());
    if (current == 0)
        return offset;
    return QSizeF(offset->width() / current * length, offset->height() / current * length);
}
void colourElement(AnnotationElement& e, const RGBAColor& c) {
    e.style.strokeColor = c;
    if (EditorStyleDefaults::isFillable(e.kind.kind()) && e.style.fillColor)
        e.style.fillColor = c.withAlpha(e.style.fillColor->alpha);
}
constexpr double colourMatchTolerance = 0.02;
} // namespace

EditorStyleAdjuster::EditorStyleAdjuster(EditorDocumentSession& session, EditorStyleMemory& style,
                                         const EditorStyleVisibility& visibility)
    : session_(session), style_(style), visibility_(visibility) {}

// MARK: Colour

void EditorStyleAdjuster::setStrokeColor(const RGBAColor& color) {
    style_.assignStrokeColor(color);
    const bool reachesElements = !session_.selectionTargets().isEmpty();
    session_.applyStyleToSelection([color](AnnotationElement& e) { colourElement(e, color); });
    reportToolOnlyChange(reachesElements);
    style_.persist();
}

void EditorStyleAdjuster::setStrokeColorLive(const RGBAColor& color) {
    session_.beginColorGesture();
    style_.assignStrokeColor(color);
    const bool reachesElements = !session_.selectionTargets().isEmpty();
    session_.mutateSelection([color](AnnotationElement& e) { colourElement(e, color); });
    reportToolOnlyChange(reachesElements);
    session_.armColorGestureCommit();
}

void EditorStyleAdjuster::reportToolOnlyChange(bool reachedElements) {
    // The brush ring shows the tool's width and colour: with no element to change, the
    // canvas still hears of it at once rather than at the next pointer move.
    if (!reachedElements)
        session_.changed();
}

// MARK: Switches

void EditorStyleAdjuster::setSwitch(void (EditorStyleMemory::*assign)(bool),
                                    QHash<AnnotationTool, bool>& memory, bool on,
                                    const ElementChange& change) {
    const auto t = style_.styleStateTool();
    (style_.*assign)(on);
    memory.insert(t, on);
    session_.applyStyleToSelection(change);
    style_.persist();
}

void EditorStyleAdjuster::setOutline(bool on) {
    setSwitch(&EditorStyleMemory::assignOutline, style_.perTool().outline, on, [on](AnnotationElement& e) {
        if (EditorStyleDefaults::isShapeOutline(e.kind.kind()))
            e.style.outline = on;
    });
}

void EditorStyleAdjuster::setTextOutline(bool on) {
    setSwitch(&EditorStyleMemory::assignOutline, style_.perTool().outline, on, [on](AnnotationElement& e) {
        if (isGlyph(e.kind.kind()))
            e.style.textOutline = on;
    });
}

void EditorStyleAdjuster::setEffectOutline(bool on) {
    setSwitch(&EditorStyleMemory::assignOutline, style_.perTool().outline, on, [on](AnnotationElement& e) {
        if (EditorStyleDefaults::isEffect(e.kind.kind()))
            e.style.textOutline = on;
    });
}

void EditorStyleAdjuster::setDashed(bool on) {
    setSwitch(&EditorStyleMemory::assignDashed, style_.perTool().dashed, on,
              [on](AnnotationElement& e) { e.style.dashed = on; });
}

void EditorStyleAdjuster::setShadow(bool on) {
    setSwitch(&EditorStyleMemory::assignShadow, style_.perTool().shadow, on,
              [on](AnnotationElement& e) { e.style.shadow = on; });
}

void EditorStyleAdjuster::setFilled(bool on) {
    const auto t = style_.styleStateTool();
    style_.assignFill(on);
    style_.perTool().fill.insert(t, on);
    const double alpha = style_.perTool().fillOpacity.value(t, 1.0);
    session_.applyStyleToSelection([on, alpha](AnnotationElement& e) {
        if (!EditorStyleDefaults::isFillable(e.kind.kind()))
            return;
        e.style.fillColor = on ? std::optional(e.style.strokeColor.withAlpha(alpha)) : std::nullopt;
    });
    style_.persist();
}

void EditorStyleAdjuster::setLineWidth(double width) {
    style_.assignLineWidth(width);
    if (style_.perTool().widths.contains(style_.tool()))
        style_.perTool().widths.insert(style_.tool(), width);
    const bool reachesElements = !session_.selectionTargets().isEmpty();
    session_.mutateSelection([width](AnnotationElement& e) { e.style.lineWidth = width; });
    reportToolOnlyChange(reachesElements);
    style_.persist();
}

// MARK: Values shown

double EditorStyleAdjuster::effectiveFillOpacity() const {
    if (const auto p = session_.primaryElement(); p && p->style.fillColor)
        return p->style.fillColor->alpha;
    return style_.perTool().fillOpacity.value(style_.styleStateTool(), 1.0);
}

std::optional<double> EditorStyleAdjuster::selectedFillOpacity() const {
    std::optional<double> value;
    if (const auto p = session_.primaryElement(); p && p->style.fillColor)
        value = p->style.fillColor->alpha;
    else if (style_.perTool().fillOpacity.contains(style_.styleStateTool()))
        value = style_.perTool().fillOpacity.value(style_.styleStateTool());
    return value && *value < fullOpacity ? value : std::nullopt;
}

std::optional<AnnotationElement> EditorStyleAdjuster::outlineTarget() const {
    const auto p = session_.primaryElement();
    if (p && (EditorStyleDefaults::isShapeOutline(p->kind.kind()) || isGlyph(p->kind.kind()) ||
              EditorStyleDefaults::isEffect(p->kind.kind())))
        return p;
    return std::nullopt;
}

std::optional<double> EditorStyleAdjuster::selectedOutlineWidth() const {
    if (const auto target = outlineTarget(); target && target->style.outlineWidth)
        return target->style.outlineWidth;
    const auto t = style_.styleStateTool();
    return style_.perTool().outlineWidth.contains(t) ? std::optional(style_.perTool().outlineWidth.value(t))
                                                     : std::nullopt;
}

double EditorStyleAdjuster::effectiveOutlineWidth() const {
    if (const auto width = selectedOutlineWidth())
        return *width;
    return derivedOutlineWidth(style_.styleStateTool());
}

double EditorStyleAdjuster::derivedOutlineWidth(AnnotationTool tool) const {
    switch (tool) {
    case Tool::text:
        return 6;
    case Tool::stepBadge:
        return style_.textFontSize() < 12 ? 2 : std::max(style_.textFontSize() / 10, 2.0);
    case Tool::watermark: {
        const auto watermark = session_.existingWatermark();
        const double size = watermark ? watermark->style.fontSize : style_.textFontSize();
        return std::max(size / 12, 1.5);
    }
    case Tool::mosaic:
    case Tool::blur:
    case Tool::magnifier:
    case Tool::spotlight:
        return AnnotationStyle::defaultStyle().lineWidth;
    default:
        return std::max(style_.perTool().widths.value(tool, style_.lineWidth()) * 0.25, 2.0);
    }
}

std::optional<double> EditorStyleAdjuster::selectedShadowRadius() const {
    if (const auto p = session_.primaryElement())
        return p->style.shadowRadius;
    const auto t = style_.styleStateTool();
    return style_.perTool().shadowRadius.contains(t) ? std::optional(style_.perTool().shadowRadius.value(t))
                                                     : std::nullopt;
}

double EditorStyleAdjuster::effectiveShadowRadius() const {
    return selectedShadowRadius().value_or(defaultShadowRadius);
}

std::optional<double> EditorStyleAdjuster::selectedDashLength() const {
    if (const auto p = session_.primaryElement())
        return p->style.dashLength;
    const auto t = style_.styleStateTool();
    return style_.perTool().dashLength.contains(t) ? std::optional(style_.perTool().dashLength.value(t))
                                                   : std::nullopt;
}

double EditorStyleAdjuster::effectiveDashLength() const {
    if (const auto length = selectedDashLength())
        return *length;
    if (const auto p = session_.primaryElement()) {
        const auto k = p->kind.kind();
        if (takesLongDashes(k))
            return 40;
        if (k == Kind::text || k == Kind::stepBadge)
            return 36;
        return std::max(p->style.lineWidth * 2.5, 4.0);
    }
    return defaultDashLength(style_.styleStateTool());
}

double EditorStyleAdjuster::defaultDashLength(AnnotationTool tool) const {
    switch (tool) {
    case Tool::arrow:
    case Tool::line:
    case Tool::freehand:
        return 40;
    case Tool::text:
    case Tool::stepBadge:
        return 36;
    default:
        return std::max(style_.perTool().widths.value(tool, style_.lineWidth()) * 2.5, 4.0);
    }
}

// MARK: Adjusters

bool EditorStyleAdjuster::adjusterBlocked() const {
    const auto t = style_.styleStateTool();
    return !session_.selectedID() && (t == Tool::select || t == Tool::crop);
}

void EditorStyleAdjuster::finishAdjustment(const ElementChange& change) {
    if (!session_.selectedID()) {
        style_.persist();
        session_.changed();
        return;
    }
    session_.transientChange([&] { session_.mutateSelection(change); });
    style_.persist();
}

void EditorStyleAdjuster::adjustOutlineWidth(double steps) {
    if (adjusterBlocked() || (session_.selectedID() && !outlineTarget()))
        return;
    const auto t = style_.styleStateTool();
    const double width = clamped(effectiveOutlineWidth() + steps, outlineWidthRange);
    style_.assignOutline(true);
    style_.perTool().outline.insert(t, true);
    style_.perTool().outlineWidth.insert(t, width);
    finishAdjustment([width](AnnotationElement& e) {
        const auto k = e.kind.kind();
        if (EditorStyleDefaults::isShapeOutline(k)) {
            e.style.outline = true;
            e.style.outlineWidth = width;
        } else if (isGlyph(k) || EditorStyleDefaults::isEffect(k)) {
            e.style.textOutline = true;
            e.style.outlineWidth = width;
        }
    });
}

void EditorStyleAdjuster::adjustShadowRadius(double steps) {
    if (adjusterBlocked())
        return;
    const auto t = style_.styleStateTool();
    double current = defaultShadowRadius;
    if (const auto p = session_.primaryElement(); p && p->style.shadowRadius)
        current = *p->style.shadowRadius;
    else if (style_.perTool().shadowRadius.contains(t))
        current = style_.perTool().shadowRadius.value(t);
    const double radius = clamped(current + steps, shadowRadiusRange);
    style_.assignShadow(true);
    style_.perTool().shadow.insert(t, true);
    style_.perTool().shadowRadius.insert(t, radius);
    if (style_.perTool().shadowOffset.contains(t))
        style_.perTool().shadowOffset.insert(
            t, *rescaled(style_.perTool().shadowOffset.value(t), shadowOffsetShare * radius));
    finishAdjustment([radius](AnnotationElement& e) {
        e.style.shadow = true;
        e.style.shadowRadius = radius;
        e.style.shadowOffset = rescaled(e.style.shadowOffset, shadowOffsetShare * radius);
    });
}

void EditorStyleAdjuster::adjustShadowVector(const QSizeF& vector) {
    if (adjusterBlocked())
        return;
    const double length = std::hypot(vector.width(), vector.height());
    if (!(length > 0.5))
        return;
    const auto t = style_.styleStateTool();
    const double radius = clamped(length / shadowDragPerRadius, shadowRadiusRange);
    const QSizeF offset(vector.width() / length * shadowOffsetShare * radius,
                        vector.height() / length * shadowOffsetShare * radius);
    style_.assignShadow(true);
    style_.perTool().shadow.insert(t, true);
    style_.perTool().shadowRadius.insert(t, radius);
    style_.perTool().shadowOffset.insert(t, offset);
    finishAdjustment([radius, offset](AnnotationElement& e) {
        e.style.shadow = true;
        e.style.shadowRadius = radius;
        e.style.shadowOffset = offset;
    });
}

void EditorStyleAdjuster::adjustDashLength(double steps) {
    if (adjusterBlocked())
        return;
    const auto t = style_.styleStateTool();
    const auto p = session_.primaryElement();
    const bool longDashes =
        p ? takesLongDashes(p->kind.kind()) : (t == Tool::arrow || t == Tool::line || t == Tool::freehand);
    const EditorStyleDefaults::Range range{dashLengthRange.lowerBound,
                                           longDashes ? longDashLimit : dashLengthRange.upperBound};
    const double length = clamped(effectiveDashLength() + dashLengthStep * steps, range);
    style_.assignDashed(true);
    style_.perTool().dashed.insert(t, true);
    style_.perTool().dashLength.insert(t, length);
    finishAdjustment([length](AnnotationElement& e) {
        e.style.dashed = true;
        e.style.dashLength = length;
    });
}

void EditorStyleAdjuster::adjustFillOpacity(double steps) {
    const auto t = style_.styleStateTool();
    if (!session_.selectedID() && t != Tool::rectangle && t != Tool::ellipse)
        return;
    const double alpha = clamped(effectiveFillOpacity() + fillOpacityStep * steps,
                                 EditorStyleDefaults::Range{fillOpacityStep, 1.0});
    style_.assignFill(true);
    style_.perTool().fill.insert(t, true);
    style_.perTool().fillOpacity.insert(t, alpha);
    session_.transientChange([&] {
        session_.mutateSelection([alpha](AnnotationElement& e) {
            if (EditorStyleDefaults::isFillable(e.kind.kind()))
                e.style.fillColor = e.style.strokeColor.withAlpha(alpha);
        });
    });
    style_.persist();
    session_.changed();
}

// MARK: Style commands

void EditorStyleAdjuster::setWatermarkAngle(double degrees) {
    style_.assignWatermarkAngle(degrees);
    session_.mutateSelection([degrees](AnnotationElement& e) {
        if (e.kind.is(Kind::watermark))
            e.style.watermarkAngle = degrees;
    });
    style_.persist();
}

void EditorStyleAdjuster::setWatermarkOpacity(double opacity) {
    style_.assignWatermarkOpacity(opacity);
    session_.mutateSelection([opacity](AnnotationElement& e) {
        if (e.kind.is(Kind::watermark))
            e.style.opacity = opacity;
    });
    style_.persist();
}

void EditorStyleAdjuster::setSpotlightVeilOpacity(double opacity) {
    style_.assignSpotlightVeilOpacity(opacity);
    applyVeilToAllSpotlights(opacity);
    style_.persist();
}

void EditorStyleAdjuster::applyVeilToAllSpotlights(double opacity) {
    const auto veil = RGBAColor::Palette::black.withAlpha(opacity);
    bool changed = false;
    for (qsizetype i = 0; i < session_.document().elements.size(); ++i) {
        const auto& e = session_.document().elements[i];
        if (!e.kind.is(Kind::spotlight) || e.style.fillColor == veil)
            continue;
        session_.changeDocument(
            [&](AnnotationDocument& document) { document.elements[i].style.fillColor = veil; });
        changed = true;
    }
    if (changed)
        session_.changed();
}

void EditorStyleAdjuster::setElementOpacity(double opacity) {
    const double value = EditorStyleDefaults::Range{0, 1}.clamp(opacity);
    style_.assignElementOpacity(value);
    style_.perTool().opacity.insert(style_.styleStateTool(), value);
    session_.mutateSelection([value](AnnotationElement& e) {
        if (EditorStyleDefaults::supportsOpacity(e.kind))
            e.style.opacity = value;
    });
    style_.persist();
}

void EditorStyleAdjuster::toggleElementOpacity() {
    const double value = style_.elementOpacity() > 0.99 ? 0.5 : 1.0;
    style_.assignElementOpacity(value);
    style_.perTool().opacity.insert(style_.styleStateTool(), value);
    session_.applyStyleToSelection([value](AnnotationElement& e) {
        if (EditorStyleDefaults::supportsOpacity(e.kind))
            e.style.opacity = value;
    });
    style_.persist();
}

void EditorStyleAdjuster::adjustElementOpacity(double steps) {
    const double value = EditorStyleDefaults::Range{0, 1}.clamp(style_.elementOpacity() + steps * 0.05);
    style_.assignElementOpacity(value);
    style_.perTool().opacity.insert(style_.styleStateTool(), value);
    session_.transientChange([&] {
        session_.mutateSelection([value](AnnotationElement& e) {
            if (EditorStyleDefaults::supportsOpacity(e.kind))
                e.style.opacity = value;
        });
    });
    style_.persist();
}

void EditorStyleAdjuster::resetElementOpacity() {
    style_.assignElementOpacity(1.0);
    style_.perTool().opacity.remove(style_.styleStateTool());
    session_.applyStyleToSelection([](AnnotationElement& e) {
        if (EditorStyleDefaults::supportsOpacity(e.kind))
            e.style.opacity = 1.0;
    });
    style_.persist();
}

void EditorStyleAdjuster::setEffectIntensity(double value) {
    const auto kind = visibility_.intensityKind();
    if (!kind)
        return;
    switch (*kind) {
    case EditorStyleVisibility::EffectIntensityKind::mosaic: {
        const double size = std::round(value);
        style_.assignMosaicBlockSize(size);
        session_.mutateSelection([size](AnnotationElement& e) {
            if (e.kind.is(Kind::mosaic))
                e.style.mosaicBlockSize = size;
        });
        break;
    }
    case EditorStyleVisibility::EffectIntensityKind::blur: {
        const double radius = std::round(value);
        style_.assignBlurRadius(radius);
        session_.mutateSelection([radius](AnnotationElement& e) {
            if (e.kind.is(Kind::blur))
                e.style.blurRadius = radius;
        });
        break;
    }
    case EditorStyleVisibility::EffectIntensityKind::magnifier: {
        const double zoom = std::round(value * 10) / 10;
        style_.assignMagnifierZoom(zoom);
        session_.mutateSelection([zoom](AnnotationElement& e) {
            if (e.kind.is(Kind::magnifier))
                e.style.magnifierZoom = zoom;
        });
        break;
    }
    }
    session_.changed();
    style_.persist();
}

void EditorStyleAdjuster::cycleColor(bool backward, const QList<RGBAColor>& colors) {
    const auto n = colors.size();
    if (n == 0)
        return;
    qsizetype next = 0;
    for (qsizetype i = 0; i < n; ++i) {
        const auto& c = colors[i];
        if (std::abs(c.red - style_.strokeColor().red) < colourMatchTolerance &&
            std::abs(c.green - style_.strokeColor().green) < colourMatchTolerance &&
            std::abs(c.blue - style_.strokeColor().blue) < colourMatchTolerance) {
            next = backward ? (i + n - 1) % n : (i + 1) % n;
            break;
        }
    }
    setStrokeColor(colors[next]);
}
