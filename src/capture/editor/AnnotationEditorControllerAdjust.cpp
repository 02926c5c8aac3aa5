// Colour, fill opacity, line width, outline, shadow and dash adjustments of the selection
// and of the style tool's memory.
#include "capture/editor/AnnotationEditorController.h"

#include <QPointer>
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

bool isShapeOutline(Kind k) {
    return k == Kind::arrow || k == Kind::line;
}
bool isGlyph(Kind k) {
    return k == Kind::text || k == Kind::stepBadge || k == Kind::watermark;
}
bool isEffect(Kind k) {
    return k == Kind::mosaic || k == Kind::blur || k == Kind::magnifier || k == Kind::spotlight;
}
bool isFillable(Kind k) {
    return k == Kind::rectangle || k == Kind::ellipse;
}
bool takesLongDashes(Kind k) {
    return k == Kind::arrow || k == Kind::line || k == Kind::freehand;
}
double clamped(double value, AnnotationEditorController::Range range) {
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
    if (isFillable(e.kind.kind()) && e.style.fillColor)
        e.style.fillColor = c.withAlpha(e.style.fillColor->alpha);
}
} // namespace

std::optional<AnnotationElement> AnnotationEditorController::primaryElement() const {
    return selectedID_ ? element(*selectedID_) : std::nullopt;
}

std::optional<AnnotationElement> AnnotationEditorController::existingWatermark() const {
    for (const auto& e : document_.elements) {
        if (e.kind.is(Kind::watermark))
            return e;
    }
    return std::nullopt;
}

// MARK: Colour

void AnnotationEditorController::setStrokeColor(const RGBAColor& color) {
    publish(strokeColor_, color, &AnnotationEditorController::strokeColorChanged);
    applyStyleToSelection([color](AnnotationElement& e) { colourElement(e, color); });
    persistDefaults();
}

void AnnotationEditorController::setStrokeColorLive(const RGBAColor& color) {
    if (!colorGestureBaseline_)
        colorGestureBaseline_ = document_.snapshot();
    publish(strokeColor_, color, &AnnotationEditorController::strokeColorChanged);
    mutateSelection([color](AnnotationElement& e) { colourElement(e, color); });
    colorGestureCommit_.cancel();
    QPointer<AnnotationEditorController> self(this);
    colorGestureCommit_ = Platform::scheduler().schedule(colorCommitSeconds, [self] {
        if (self)
            self->commitColorGesture();
    });
}

// MARK: Switches

void AnnotationEditorController::setSwitch(bool& flag, void (AnnotationEditorController::*changed)(bool),
                                           QHash<AnnotationTool, bool>& memory, bool on,
                                           const ElementChange& change) {
    const auto t = styleStateTool();
    publish(flag, on, changed);
    memory.insert(t, on);
    applyStyleToSelection(change);
    persistDefaults();
}

void AnnotationEditorController::setOutline(bool on) {
    setSwitch(outlineEnabled_, &AnnotationEditorController::outlineEnabledChanged, toolOutline_, on,
              [on](AnnotationElement& e) {
                  if (isShapeOutline(e.kind.kind()))
                      e.style.outline = on;
              });
}

void AnnotationEditorController::setTextOutline(bool on) {
    setSwitch(outlineEnabled_, &AnnotationEditorController::outlineEnabledChanged, toolOutline_, on,
              [on](AnnotationElement& e) {
                  if (isGlyph(e.kind.kind()))
                      e.style.textOutline = on;
              });
}

void AnnotationEditorController::setEffectOutline(bool on) {
    setSwitch(outlineEnabled_, &AnnotationEditorController::outlineEnabledChanged, toolOutline_, on,
              [on](AnnotationElement& e) {
                  if (isEffect(e.kind.kind()))
                      e.style.textOutline = on;
              });
}

void AnnotationEditorController::setDashed(bool on) {
    setSwitch(dashed_, &AnnotationEditorController::dashedChanged, toolDashed_, on,
              [on](AnnotationElement& e) { e.style.dashed = on; });
}

void AnnotationEditorController::setShadow(bool on) {
    setSwitch(shadowEnabled_, &AnnotationEditorController::shadowEnabledChanged, toolShadow_, on,
              [on](AnnotationElement& e) { e.style.shadow = on; });
}

void AnnotationEditorController::setFilled(bool on) {
    const auto t = styleStateTool();
    publish(fillEnabled_, on, &AnnotationEditorController::fillEnabledChanged);
    toolFill_.insert(t, on);
    const double alpha = toolFillOpacity_.value(t, 1.0);
    applyStyleToSelection([on, alpha](AnnotationElement& e) {
        if (!isFillable(e.kind.kind()))
            return;
        e.style.fillColor = on ? std::optional(e.style.strokeColor.withAlpha(alpha)) : std::nullopt;
    });
    persistDefaults();
}

void AnnotationEditorController::setLineWidth(double width) {
    publish(lineWidth_, width, &AnnotationEditorController::lineWidthChanged);
    if (toolWidths_.contains(tool_))
        toolWidths_.insert(tool_, width);
    mutateSelection([width](AnnotationElement& e) { e.style.lineWidth = width; });
    persistDefaults();
}

// MARK: Values shown

double AnnotationEditorController::effectiveFillOpacity() const {
    if (const auto p = primaryElement(); p && p->style.fillColor)
        return p->style.fillColor->alpha;
    return toolFillOpacity_.value(styleStateTool(), 1.0);
}

std::optional<double> AnnotationEditorController::selectedFillOpacity() const {
    std::optional<double> value;
    if (const auto p = primaryElement(); p && p->style.fillColor)
        value = p->style.fillColor->alpha;
    else if (toolFillOpacity_.contains(styleStateTool()))
        value = toolFillOpacity_.value(styleStateTool());
    return value && *value < fullOpacity ? value : std::nullopt;
}

std::optional<AnnotationElement> AnnotationEditorController::outlineTarget() const {
    const auto p = primaryElement();
    if (p && (isShapeOutline(p->kind.kind()) || isGlyph(p->kind.kind()) || isEffect(p->kind.kind())))
        return p;
    return std::nullopt;
}

std::optional<double> AnnotationEditorController::selectedOutlineWidth() const {
    if (const auto target = outlineTarget(); target && target->style.outlineWidth)
        return target->style.outlineWidth;
    const auto t = styleStateTool();
    return toolOutlineWidth_.contains(t) ? std::optional(toolOutlineWidth_.value(t)) : std::nullopt;
}

double AnnotationEditorController::effectiveOutlineWidth() const {
    if (const auto width = selectedOutlineWidth())
        return *width;
    return derivedOutlineWidth(styleStateTool());
}

double AnnotationEditorController::derivedOutlineWidth(AnnotationTool tool) const {
    switch (tool) {
    case Tool::text:
        return 6;
    case Tool::stepBadge:
        return textFontSize_ < 12 ? 2 : std::max(textFontSize_ / 10, 2.0);
    case Tool::watermark: {
        const auto watermark = existingWatermark();
        const double size = watermark ? watermark->style.fontSize : textFontSize_;
        return std::max(size / 12, 1.5);
    }
    case Tool::mosaic:
    case Tool::blur:
    case Tool::magnifier:
    case Tool::spotlight:
        return AnnotationStyle::defaultStyle().lineWidth;
    default:
        return std::max(toolWidths_.value(tool, lineWidth_) * 0.25, 2.0);
    }
}

std::optional<double> AnnotationEditorController::selectedShadowRadius() const {
    if (const auto p = primaryElement())
        return p->style.shadowRadius;
    const auto t = styleStateTool();
    return toolShadowRadius_.contains(t) ? std::optional(toolShadowRadius_.value(t)) : std::nullopt;
}

double AnnotationEditorController::effectiveShadowRadius() const {
    return selectedShadowRadius().value_or(defaultShadowRadius);
}

std::optional<double> AnnotationEditorController::selectedDashLength() const {
    if (const auto p = primaryElement())
        return p->style.dashLength;
    const auto t = styleStateTool();
    return toolDashLength_.contains(t) ? std::optional(toolDashLength_.value(t)) : std::nullopt;
}

double AnnotationEditorController::effectiveDashLength() const {
    if (const auto length = selectedDashLength())
        return *length;
    if (const auto p = primaryElement()) {
        const auto k = p->kind.kind();
        if (takesLongDashes(k))
            return 40;
        if (k == Kind::text || k == Kind::stepBadge)
            return 36;
        return std::max(p->style.lineWidth * 2.5, 4.0);
    }
    return defaultDashLength(styleStateTool());
}

double AnnotationEditorController::defaultDashLength(AnnotationTool tool) const {
    switch (tool) {
    case Tool::arrow:
    case Tool::line:
    case Tool::freehand:
        return 40;
    case Tool::text:
    case Tool::stepBadge:
        return 36;
    default:
        return std::max(toolWidths_.value(tool, lineWidth_) * 2.5, 4.0);
    }
}

// MARK: Adjusters

bool AnnotationEditorController::adjusterBlocked() const {
    const auto t = styleStateTool();
    return !selectedID_ && (t == Tool::select || t == Tool::crop);
}

void AnnotationEditorController::finishAdjustment(const ElementChange& change) {
    if (!selectedID_) {
        persistDefaults();
        onChange();
        return;
    }
    transientChange([&] { mutateSelection(change); });
    persistDefaults();
}

void AnnotationEditorController::adjustOutlineWidth(double steps) {
    if (adjusterBlocked() || (selectedID_ && !outlineTarget()))
        return;
    const auto t = styleStateTool();
    const double width = clamped(effectiveOutlineWidth() + steps, outlineWidthRange);
    publish(outlineEnabled_, true, &AnnotationEditorController::outlineEnabledChanged);
    toolOutline_.insert(t, true);
    toolOutlineWidth_.insert(t, width);
    finishAdjustment([width](AnnotationElement& e) {
        const auto k = e.kind.kind();
        if (isShapeOutline(k)) {
            e.style.outline = true;
            e.style.outlineWidth = width;
        } else if (isGlyph(k) || isEffect(k)) {
            e.style.textOutline = true;
            e.style.outlineWidth = width;
        }
    });
}

void AnnotationEditorController::adjustShadowRadius(double steps) {
    if (adjusterBlocked())
        return;
    const auto t = styleStateTool();
    double current = defaultShadowRadius;
    if (const auto p = primaryElement(); p && p->style.shadowRadius)
        current = *p->style.shadowRadius;
    else if (toolShadowRadius_.contains(t))
        current = toolShadowRadius_.value(t);
    const double radius = clamped(current + steps, shadowRadiusRange);
    publish(shadowEnabled_, true, &AnnotationEditorController::shadowEnabledChanged);
    toolShadow_.insert(t, true);
    toolShadowRadius_.insert(t, radius);
    if (toolShadowOffset_.contains(t))
        toolShadowOffset_.insert(t, *rescaled(toolShadowOffset_.value(t), shadowOffsetShare * radius));
    finishAdjustment([radius](AnnotationElement& e) {
        e.style.shadow = true;
        e.style.shadowRadius = radius;
        e.style.shadowOffset = rescaled(e.style.shadowOffset, shadowOffsetShare * radius);
    });
}

void AnnotationEditorController::adjustShadowVector(const QSizeF& vector) {
    if (adjusterBlocked())
        return;
    const double length = std::hypot(vector.width(), vector.height());
    if (!(length > 0.5))
        return;
    const auto t = styleStateTool();
    const double radius = clamped(length / shadowDragPerRadius, shadowRadiusRange);
    const QSizeF offset(vector.width() / length * shadowOffsetShare * radius,
                        vector.height() / length * shadowOffsetShare * radius);
    publish(shadowEnabled_, true, &AnnotationEditorController::shadowEnabledChanged);
    toolShadow_.insert(t, true);
    toolShadowRadius_.insert(t, radius);
    toolShadowOffset_.insert(t, offset);
    finishAdjustment([radius, offset](AnnotationElement& e) {
        e.style.shadow = true;
        e.style.shadowRadius = radius;
        e.style.shadowOffset = offset;
    });
}

void AnnotationEditorController::adjustDashLength(double steps) {
    if (adjusterBlocked())
        return;
    const auto t = styleStateTool();
    const auto p = primaryElement();
    const bool longDashes =
        p ? takesLongDashes(p->kind.kind()) : (t == Tool::arrow || t == Tool::line || t == Tool::freehand);
    const Range range{dashLengthRange.lowerBound, longDashes ? longDashLimit : dashLengthRange.upperBound};
    const double length = clamped(effectiveDashLength() + dashLengthStep * steps, range);
    publish(dashed_, true, &AnnotationEditorController::dashedChanged);
    toolDashed_.insert(t, true);
    toolDashLength_.insert(t, length);
    finishAdjustment([length](AnnotationElement& e) {
        e.style.dashed = true;
        e.style.dashLength = length;
    });
}

void AnnotationEditorController::adjustFillOpacity(double steps) {
    const auto t = styleStateTool();
    if (!selectedID_ && t != Tool::rectangle && t != Tool::ellipse)
        return;
    const double alpha =
        clamped(effectiveFillOpacity() + fillOpacityStep * steps, Range{fillOpacityStep, 1.0});
    publish(fillEnabled_, true, &AnnotationEditorController::fillEnabledChanged);
    toolFill_.insert(t, true);
    toolFillOpacity_.insert(t, alpha);
    transientChange([&] {
        mutateSelection([alpha](AnnotationElement& e) {
            if (isFillable(e.kind.kind()))
                e.style.fillColor = e.style.strokeColor.withAlpha(alpha);
        });
    });
    persistDefaults();
    onChange();
}

// MARK: Resets

void AnnotationEditorController::resetDashedToDefault() {
    publish(dashed_, false, &AnnotationEditorController::dashedChanged);
    toolDashed_.insert(styleStateTool(), false);
    applyStyleToSelection([](AnnotationElement& e) {
        e.style.dashed = false;
        e.style.dashLength.reset();
    });
    persistDefaults();
}

void AnnotationEditorController::resetShadowToDefault() {
    publish(shadowEnabled_, false, &AnnotationEditorController::shadowEnabledChanged);
    toolShadow_.insert(styleStateTool(), false);
    applyStyleToSelection([](AnnotationElement& e) {
        e.style.shadow = false;
        e.style.shadowRadius.reset();
        e.style.shadowOffset.reset();
    });
    persistDefaults();
}

void AnnotationEditorController::resetOutlineToDefault() {
    const auto t = styleStateTool();
    publish(outlineEnabled_, defaultOutline(t), &AnnotationEditorController::outlineEnabledChanged);
    toolOutline_.remove(t);
    toolOutlineWidth_.remove(t);
    applyStyleToSelection([](AnnotationElement& e) {
        if (!isShapeOutline(e.kind.kind()))
            return;
        e.style.outline = e.kind.is(Kind::arrow);
        e.style.outlineWidth.reset();
    });
    persistDefaults();
}

void AnnotationEditorController::resetFillToDefault() {
    const auto t = styleStateTool();
    publish(fillEnabled_, false, &AnnotationEditorController::fillEnabledChanged);
    toolFill_.insert(t, false);
    toolFillOpacity_.remove(t);
    applyStyleToSelection([](AnnotationElement& e) {
        if (isFillable(e.kind.kind()))
            e.style.fillColor.reset();
    });
    persistDefaults();
}

void AnnotationEditorController::resetTextOutlineToDefault() {
    const auto t = styleStateTool();
    publish(outlineEnabled_, true, &AnnotationEditorController::outlineEnabledChanged);
    toolOutline_.insert(t, true);
    toolOutlineWidth_.remove(t);
    applyStyleToSelection([](AnnotationElement& e) {
        if (!e.kind.is(Kind::text) && !e.kind.is(Kind::stepBadge))
            return;
        e.style.textOutline = true;
        e.style.outlineWidth.reset();
    });
    persistDefaults();
}

void AnnotationEditorController::resetWatermarkOutlineToDefault() {
    const auto t = styleStateTool();
    publish(outlineEnabled_, false, &AnnotationEditorController::outlineEnabledChanged);
    toolOutline_.remove(t);
    toolOutlineWidth_.remove(t);
    applyStyleToSelection([](AnnotationElement& e) {
        if (!e.kind.is(Kind::watermark))
            return;
        e.style.textOutline = false;
        e.style.outlineWidth.reset();
    });
    persistDefaults();
}

void AnnotationEditorController::resetEffectOutlineToDefault() {
    const auto t = styleStateTool();
    const bool on = defaultOutline(t);
    publish(outlineEnabled_, on, &AnnotationEditorController::outlineEnabledChanged);
    toolOutline_.remove(t);
    toolOutlineWidth_.remove(t);
    applyStyleToSelection([on](AnnotationElement& e) {
        if (!isEffect(e.kind.kind()))
            return;
        e.style.textOutline = on;
        e.style.outlineWidth.reset();
    });
    persistDefaults();
}

void AnnotationEditorController::resetEffectShadowToDefault() {
    const auto t = styleStateTool();
    const bool on = t == Tool::magnifier;
    publish(shadowEnabled_, on, &AnnotationEditorController::shadowEnabledChanged);
    toolShadow_.remove(t);
    toolShadowRadius_.remove(t);
    toolShadowOffset_.remove(t);
    applyStyleToSelection([on](AnnotationElement& e) {
        e.style.shadow = on;
        e.style.shadowRadius.reset();
        e.style.shadowOffset.reset();
    });
    persistDefaults();
}
