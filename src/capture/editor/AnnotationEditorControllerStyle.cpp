// Style controls of the editor controller: the style of new elements, which controls
// the toolbar shows, and the commands whose whole effect is a style change.
#include "capture/editor/AnnotationEditorController.h"

#include <cmath>

namespace {
using Tool = AnnotationTool;
using Kind = AnnotationKind::Case;

constexpr std::initializer_list<Tool> opacityTools{Tool::arrow,    Tool::line,        Tool::rectangle, Tool::ellipse,
                                                   Tool::freehand, Tool::highlighter, Tool::text,      Tool::stepBadge};
} // namespace

bool AnnotationEditorController::supportsOpacity(AnnotationTool tool) {
    return std::find(opacityTools.begin(), opacityTools.end(), tool) != opacityTools.end();
}

bool AnnotationEditorController::supportsOpacity(const AnnotationKind& kind) {
    switch (kind.kind()) {
    case Kind::arrow:
    case Kind::line:
    case Kind::rectangle:
    case Kind::ellipse:
    case Kind::freehand:
    case Kind::highlighter:
    case Kind::text:
    case Kind::stepBadge: return true;
    default: return false;
    }
}

// The tool decides unless it is `select`; then the primary selected element's kind does.
bool AnnotationEditorController::visibleFor(std::initializer_list<AnnotationTool> tools,
                                            std::initializer_list<AnnotationKind::Case> kinds) const {
    if (tool_ != Tool::select)
        return std::find(tools.begin(), tools.end(), tool_) != tools.end();
    if (!selectedID_)
        return false;
    const auto selected = element(*selectedID_);
    return selected && std::find(kinds.begin(), kinds.end(), selected->kind.kind()) != kinds.end();
}

bool AnnotationEditorController::showsOpacityControl() const {
    return visibleFor(opacityTools, {Kind::arrow, Kind::line, Kind::rectangle, Kind::ellipse, Kind::freehand,
                                     Kind::highlighter, Kind::text, Kind::stepBadge});
}

bool AnnotationEditorController::isCensorActive() const {
    return visibleFor({Tool::mosaic, Tool::blur}, {Kind::mosaic, Kind::blur});
}

bool AnnotationEditorController::isBlurActive() const {
    return visibleFor({Tool::blur}, {Kind::blur});
}

bool AnnotationEditorController::showsTextControls() const {
    return visibleFor({Tool::text, Tool::stepBadge}, {Kind::text, Kind::stepBadge});
}

bool AnnotationEditorController::showsEffectStyleControls() const {
    return visibleFor({Tool::mosaic, Tool::blur, Tool::magnifier, Tool::spotlight},
                      {Kind::mosaic, Kind::blur, Kind::magnifier, Kind::spotlight});
}

bool AnnotationEditorController::showsFillControl() const {
    return visibleFor({Tool::rectangle, Tool::ellipse}, {Kind::rectangle, Kind::ellipse});
}

bool AnnotationEditorController::showsOutlineControl() const {
    return visibleFor({Tool::arrow, Tool::line}, {Kind::arrow, Kind::line});
}

bool AnnotationEditorController::showsWatermarkControls() const {
    return visibleFor({Tool::watermark}, {Kind::watermark});
}

bool AnnotationEditorController::showsSpotlightVeilControl() const {
    return visibleFor({Tool::spotlight}, {Kind::spotlight});
}

bool AnnotationEditorController::showsColorControl() const {
    return visibleFor({Tool::arrow, Tool::line, Tool::rectangle, Tool::ellipse, Tool::freehand, Tool::highlighter,
                       Tool::text, Tool::stepBadge, Tool::mosaic, Tool::blur, Tool::magnifier, Tool::spotlight},
                      {Kind::arrow, Kind::line, Kind::rectangle, Kind::ellipse, Kind::freehand, Kind::highlighter,
                       Kind::text, Kind::stepBadge, Kind::mosaic, Kind::blur, Kind::magnifier, Kind::spotlight,
                       Kind::translatedText});
}

bool AnnotationEditorController::showsWidthControl() const {
    return visibleFor({Tool::arrow, Tool::line, Tool::rectangle, Tool::ellipse, Tool::freehand, Tool::highlighter},
                      {Kind::arrow, Kind::line, Kind::rectangle, Kind::ellipse, Kind::freehand, Kind::highlighter});
}

// The one predicate that ignores the tool.
bool AnnotationEditorController::showsLeaderDashToggle() const {
    if (!selectedID_)
        return false;
    const auto selected = element(*selectedID_);
    return selected && (selected->kind.is(Kind::text) || selected->kind.is(Kind::stepBadge)) &&
           selected->style.leaderTip.has_value();
}

AnnotationTool AnnotationEditorController::activeCensorTool() const {
    return isBlurActive() ? Tool::blur : Tool::mosaic;
}

QString AnnotationEditorController::fillGlyph() const {
    return visibleFor({Tool::ellipse}, {Kind::ellipse}) ? QStringLiteral("circle.fill")
                                                        : QStringLiteral("square.fill");
}

std::optional<AnnotationEditorController::EffectIntensityKind> AnnotationEditorController::intensityKind() const {
    if (visibleFor({Tool::mosaic}, {Kind::mosaic}))
        return EffectIntensityKind::mosaic;
    if (visibleFor({Tool::blur}, {Kind::blur}))
        return EffectIntensityKind::blur;
    if (visibleFor({Tool::magnifier}, {Kind::magnifier}))
        return EffectIntensityKind::magnifier;
    return std::nullopt;
}

double AnnotationEditorController::effectIntensity() const {
    const auto kind = intensityKind();
    if (kind == EffectIntensityKind::mosaic)
        return mosaicBlockSize_;
    if (kind == EffectIntensityKind::blur)
        return blurRadius_;
    if (kind == EffectIntensityKind::magnifier)
        return magnifierZoom_;
    return 0;
}

AnnotationEditorController::Range AnnotationEditorController::effectIntensityRange() const {
    const auto kind = intensityKind();
    if (kind == EffectIntensityKind::blur)
        return {2, 60};
    if (kind == EffectIntensityKind::magnifier)
        return {1, 8};
    return {4, 80};
}

double AnnotationEditorController::defaultEffectIntensity() const {
    const auto kind = intensityKind();
    if (kind == EffectIntensityKind::blur)
        return 12;
    if (kind == EffectIntensityKind::magnifier)
        return 4;
    return 16;
}

double AnnotationEditorController::defaultLineWidth() const {
    auto tool = tool_;
    if (tool == Tool::select && selectedID_) {
        if (auto selected = element(*selectedID_)) {
            if (auto mapped = toolFor(selected->kind))
                tool = *mapped;
        }
    }
    return defaultToolWidths().value(tool, 8);
}

AnnotationStyle AnnotationEditorController::currentStyle() const {
    const auto t = styleStateTool();
    AnnotationStyle style = AnnotationStyle::defaultStyle();
    style.strokeColor = strokeColor_;
    style.lineWidth = lineWidth_;
    style.mosaicBlockSize = mosaicBlockSize_;
    style.blurRadius = blurRadius_;
    style.dashed = dashed_;
    style.shadow = shadowEnabled_;
    auto entry = [t](const auto& map) {
        return map.contains(t) ? std::optional(map.value(t)) : std::nullopt;
    };
    style.outlineWidth = entry(toolOutlineWidth_);
    style.shadowRadius = entry(toolShadowRadius_);
    style.shadowOffset = entry(toolShadowOffset_);
    style.dashLength = entry(toolDashLength_);
    switch (t) {
    case Tool::arrow:
    case Tool::line: style.outline = outlineEnabled_; break;
    case Tool::text:
    case Tool::stepBadge: style.textOutline = outlineEnabled_; break;
    case Tool::watermark:
        style.watermarkAngle = watermarkAngle_;
        style.watermarkSpacing = watermarkSpacing_;
        style.opacity = watermarkOpacity_;
        style.textOutline = outlineEnabled_;
        break;
    case Tool::mosaic:
    case Tool::blur:
        style.textOutline = outlineEnabled_;
        style.cornerRadius = 0;
        break;
    case Tool::magnifier:
        style.textOutline = outlineEnabled_;
        style.magnifierZoom = magnifierZoom_;
        style.strokeColor = RGBAColor::Palette::white;
        style.cornerRadius = maxCornerRadius;
        break;
    case Tool::spotlight:
        style.textOutline = outlineEnabled_;
        style.fillColor = RGBAColor::Palette::black.withAlpha(spotlightVeilOpacity_);
        break;
    default: break;
    }
    if (fillEnabled_ && (tool_ == Tool::rectangle || tool_ == Tool::ellipse))
        style.fillColor = strokeColor_.withAlpha(toolFillOpacity_.value(t, 1.0));
    style.fontSize = textFontSize_;
    if (supportsOpacity(t))
        style.opacity = elementOpacity_;
    return style;
}

void AnnotationEditorController::setCensorBlur(bool blur) {
    const bool hasSelection = selectedID_ || !coSelectedIDs_.isEmpty();
    if (hasSelection) {
        applyStyleToSelection([blur](AnnotationElement& e) {
            if (blur && e.kind.is(Kind::mosaic))
                e.kind = AnnotationKind::blur();
            else if (!blur && e.kind.is(Kind::blur))
                e.kind = AnnotationKind::mosaic();
        });
    }
    keepSelectionOnToolChange_ = selectedID_ || !coSelectedIDs_.isEmpty();
    setTool(blur ? Tool::blur : Tool::mosaic);
    keepSelectionOnToolChange_ = false;
    if (selectedID_) {
        if (auto selected = element(*selectedID_))
            syncStyleControls(*selected);
    }
    persistDefaults();
}

void AnnotationEditorController::setWatermarkAngle(double degrees) {
    publish(watermarkAngle_, degrees, &AnnotationEditorController::watermarkAngleChanged);
    mutateSelection([degrees](AnnotationElement& e) {
        if (e.kind.is(Kind::watermark))
            e.style.watermarkAngle = degrees;
    });
    persistDefaults();
}

void AnnotationEditorController::setWatermarkOpacity(double opacity) {
    publish(watermarkOpacity_, opacity, &AnnotationEditorController::watermarkOpacityChanged);
    mutateSelection([opacity](AnnotationElement& e) {
        if (e.kind.is(Kind::watermark))
            e.style.opacity = opacity;
    });
    persistDefaults();
}

void AnnotationEditorController::setSpotlightVeilOpacity(double opacity) {
    publish(spotlightVeilOpacity_, opacity, &AnnotationEditorController::spotlightVeilOpacityChanged);
    applyVeilToAllSpotlights(opacity);
    persistDefaults();
}

void AnnotationEditorController::applyVeilToAllSpotlights(double opacity) {
    const auto veil = RGBAColor::Palette::black.withAlpha(opacity);
    bool changed = false;
    for (qsizetype i = 0; i < document_.elements.size(); ++i) {
        const auto& e = document_.elements[i];
        if (!e.kind.is(Kind::spotlight) || e.style.fillColor == veil)
            continue;
        changeDocument([&](AnnotationDocument& document) { document.elements[i].style.fillColor = veil; });
        changed = true;
    }
    if (changed)
        onChange();
}

void AnnotationEditorController::setElementOpacity(double opacity) {
    const double value = Range{0, 1}.clamp(opacity);
    publish(elementOpacity_, value, &AnnotationEditorController::elementOpacityChanged);
    toolOpacity_.insert(styleStateTool(), value);
    mutateSelection([value](AnnotationElement& e) {
        if (supportsOpacity(e.kind))
            e.style.opacity = value;
    });
    persistDefaults();
}

void AnnotationEditorController::toggleElementOpacity() {
    const double value = elementOpacity_ > 0.99 ? 0.5 : 1.0;
    publish(elementOpacity_, value, &AnnotationEditorController::elementOpacityChanged);
    toolOpacity_.insert(styleStateTool(), value);
    applyStyleToSelection([value](AnnotationElement& e) {
        if (supportsOpacity(e.kind))
            e.style.opacity = value;
    });
    persistDefaults();
}

void AnnotationEditorController::adjustElementOpacity(double steps) {
    const double value = Range{0, 1}.clamp(elementOpacity_ + steps * 0.05);
    publish(elementOpacity_, value, &AnnotationEditorController::elementOpacityChanged);
    toolOpacity_.insert(styleStateTool(), value);
    transientChange([&] {
        mutateSelection([value](AnnotationElement& e) {
            if (supportsOpacity(e.kind))
                e.style.opacity = value;
        });
    });
    persistDefaults();
}

void AnnotationEditorController::resetElementOpacity() {
    publish(elementOpacity_, 1.0, &AnnotationEditorController::elementOpacityChanged);
    toolOpacity_.remove(styleStateTool());
    applyStyleToSelection([](AnnotationElement& e) {
        if (supportsOpacity(e.kind))
            e.style.opacity = 1.0;
    });
    persistDefaults();
}

void AnnotationEditorController::setEffectIntensity(double value) {
    const auto kind = intensityKind();
    if (!kind)
        return;
    switch (*kind) {
    case EffectIntensityKind::mosaic: {
        const double size = std::round(value);
        publish(mosaicBlockSize_, size, &AnnotationEditorController::mosaicBlockSizeChanged);
        mutateSelection([size](AnnotationElement& e) {
            if (e.kind.is(Kind::mosaic))
                e.style.mosaicBlockSize = size;
        });
        break;
    }
    case EffectIntensityKind::blur: {
        const double radius = std::round(value);
        publish(blurRadius_, radius, &AnnotationEditorController::blurRadiusChanged);
        mutateSelection([radius](AnnotationElement& e) {
            if (e.kind.is(Kind::blur))
                e.style.blurRadius = radius;
        });
        break;
    }
    case EffectIntensityKind::magnifier: {
        const double zoom = std::round(value * 10) / 10;
        publish(magnifierZoom_, zoom, &AnnotationEditorController::magnifierZoomChanged);
        mutateSelection([zoom](AnnotationElement& e) {
            if (e.kind.is(Kind::magnifier))
                e.style.magnifierZoom = zoom;
        });
        break;
    }
    }
    onChange();
    persistDefaults();
}
