// The editor's style memory: the active tool, the values its toolbar shows and what each
// tool remembers, with loading and saving through the style storage.
#include "editor/session/EditorStyleMemory.h"

#include "annotation/AnnotationElement.h"
#include "editor/session/AnnotationStyleStore.h"
#include "editor/session/EditorDocumentSession.h"
#include "editor/session/EditorPublish.h"

#include <cmath>

namespace {

using Tool = AnnotationTool;
using Kind = AnnotationKind::Case;

const QSet<Tool>& sharedColorTools() {
    static const QSet<Tool> tools{Tool::rectangle, Tool::ellipse, Tool::freehand, Tool::highlighter,
                                  Tool::arrow,     Tool::line,    Tool::text};
    return tools;
}

Tool colorKey(Tool tool) {
    return sharedColorTools().contains(tool) ? Tool::arrow : tool;
}

bool closeColor(const RGBAColor& a, const RGBAColor& b) {
    // A difference of exactly 0.02 counts as distinct, so 0.25 against 0.23 (0.0199999… in
    // binary) must not fall under the bound by rounding.
    constexpr double bound = 0.02 - 1e-9;
    return std::abs(a.red - b.red) < bound && std::abs(a.green - b.green) < bound &&
           std::abs(a.blue - b.blue) < bound;
}

// Stored numbers come from outside: only finite values inside the editor's ranges
// are used; anything else falls back to the default.
double sanitized(double value, EditorStyleDefaults::Range range, double fallback) {
    return std::isfinite(value) ? range.clamp(value) : fallback;
}

template <typename T> QHash<Tool, T> decodeToolValues(const std::optional<QMap<QString, T>>& map) {
    QHash<Tool, T> result;
    if (!map)
        return result;
    for (auto it = map->begin(); it != map->end(); ++it) {
        if (auto tool = fromRawValue<Tool>(it.key()))
            result.insert(*tool, it.value());
    }
    return result;
}

template <typename T> QMap<QString, T> encodeToolValues(const QHash<Tool, T>& map) {
    QMap<QString, T> result;
    for (auto it = map.begin(); it != map.end(); ++it)
        result.insert(toRawValue(it.key()), it.value());
    return result;
}

// Drops non-finite entries and clamps the rest.
QHash<Tool, double> sanitizedValues(QHash<Tool, double> map, EditorStyleDefaults::Range range) {
    for (auto it = map.begin(); it != map.end();) {
        if (!std::isfinite(it.value())) {
            it = map.erase(it);
        } else {
            it.value() = range.clamp(it.value());
            ++it;
        }
    }
    return map;
}

} // namespace

EditorStyleMemory::EditorStyleMemory(const EditorDocumentSession& session,
                                     std::shared_ptr<AnnotationStyleStorage> storage, bool persists)
    : session_(session), storage_(std::move(storage)), persists_(persists) {}

AnnotationStyleStore EditorStyleMemory::stored() const {
    return storage_->load();
}

void EditorStyleMemory::assignTool(AnnotationTool tool) {
    publishField(this, tool_, tool, &EditorStyleMemory::toolChanged);
}

void EditorStyleMemory::assignStrokeColor(const RGBAColor& color) {
    publishField(this, strokeColor_, color, &EditorStyleMemory::strokeColorChanged);
}

void EditorStyleMemory::assignLineWidth(double width) {
    publishField(this, lineWidth_, width, &EditorStyleMemory::lineWidthChanged);
}

void EditorStyleMemory::assignMosaicBlockSize(double size) {
    publishField(this, mosaicBlockSize_, size, &EditorStyleMemory::mosaicBlockSizeChanged);
}

void EditorStyleMemory::assignBlurRadius(double radius) {
    publishField(this, blurRadius_, radius, &EditorStyleMemory::blurRadiusChanged);
}

void EditorStyleMemory::assignMagnifierZoom(double zoom) {
    publishField(this, magnifierZoom_, zoom, &EditorStyleMemory::magnifierZoomChanged);
}

void EditorStyleMemory::assignDashed(bool on) {
    publishField(this, dashed_, on, &EditorStyleMemory::dashedChanged);
}

void EditorStyleMemory::assignShadow(bool on) {
    publishField(this, shadowEnabled_, on, &EditorStyleMemory::shadowEnabledChanged);
}

void EditorStyleMemory::assignOutline(bool on) {
    publishField(this, outlineEnabled_, on, &EditorStyleMemory::outlineEnabledChanged);
}

void EditorStyleMemory::assignFill(bool on) {
    publishField(this, fillEnabled_, on, &EditorStyleMemory::fillEnabledChanged);
}

void EditorStyleMemory::assignTextFontSize(double size) {
    publishField(this, textFontSize_, size, &EditorStyleMemory::textFontSizeChanged);
}

void EditorStyleMemory::assignWatermarkAngle(double degrees) {
    publishField(this, watermarkAngle_, degrees, &EditorStyleMemory::watermarkAngleChanged);
}

void EditorStyleMemory::assignWatermarkOpacity(double opacity) {
    publishField(this, watermarkOpacity_, opacity, &EditorStyleMemory::watermarkOpacityChanged);
}

void EditorStyleMemory::assignWatermarkSpacing(double spacing) {
    publishField(this, watermarkSpacing_, spacing, &EditorStyleMemory::watermarkSpacingChanged);
}

void EditorStyleMemory::assignSpotlightVeilOpacity(double opacity) {
    publishField(this, spotlightVeilOpacity_, opacity, &EditorStyleMemory::spotlightVeilOpacityChanged);
}

void EditorStyleMemory::assignElementOpacity(double opacity) {
    publishField(this, elementOpacity_, opacity, &EditorStyleMemory::elementOpacityChanged);
}

AnnotationTool EditorStyleMemory::styleStateTool() const {
    if (const auto id = session_.selectedID()) {
        if (auto selected = session_.element(*id)) {
            if (auto tool = EditorStyleDefaults::toolFor(selected->kind))
                return *tool;
        }
    }
    return tool_;
}

void EditorStyleMemory::toolSwitched(AnnotationTool previous, AnnotationTool next) {
    if (perTool_.widths.contains(next))
        publishField(this, lineWidth_, perTool_.widths.value(next), &EditorStyleMemory::lineWidthChanged);
    if (EditorStyleDefaults::isTextTool(next))
        publishField(this, textFontSize_, perTool_.fontSizes.value(next, EditorStyleDefaults::fontSize(next)),
                     &EditorStyleMemory::textFontSizeChanged);
    const auto previousKey = colorKey(previous);
    const auto nextKey = colorKey(next);
    if (previousKey != nextKey) {
        perTool_.colors.insert(previousKey, strokeColor_);
        if (perTool_.colors.contains(nextKey))
            publishField(this, strokeColor_, perTool_.colors.value(nextKey),
                         &EditorStyleMemory::strokeColorChanged);
        else if (next == Tool::magnifier)
            publishField(this, strokeColor_, RGBAColor(RGBAColor::Palette::white),
                         &EditorStyleMemory::strokeColorChanged);
    }
    refreshStyleToggles();
}

void EditorStyleMemory::refreshStyleToggles() {
    const auto t = tool_;
    publishField(this, dashed_, perTool_.dashed.value(t, false), &EditorStyleMemory::dashedChanged);
    publishField(this, shadowEnabled_, perTool_.shadow.value(t, EditorStyleDefaults::shadow(t)),
                 &EditorStyleMemory::shadowEnabledChanged);
    publishField(this, outlineEnabled_, perTool_.outline.value(t, EditorStyleDefaults::outline(t)),
                 &EditorStyleMemory::outlineEnabledChanged);
    publishField(this, fillEnabled_, perTool_.fill.value(t, false), &EditorStyleMemory::fillEnabledChanged);
    publishField(this, elementOpacity_, perTool_.opacity.value(t, 1.0),
                 &EditorStyleMemory::elementOpacityChanged);
}

void EditorStyleMemory::syncStyleControls(const AnnotationElement& element) {
    const auto& s = element.style;
    const auto kind = element.kind.kind();
    publishField(this, strokeColor_, s.strokeColor, &EditorStyleMemory::strokeColorChanged);
    publishField(this, lineWidth_, s.lineWidth, &EditorStyleMemory::lineWidthChanged);
    publishField(this, dashed_, s.dashed, &EditorStyleMemory::dashedChanged);
    publishField(this, shadowEnabled_, s.shadow, &EditorStyleMemory::shadowEnabledChanged);
    if (EditorStyleDefaults::supportsOpacity(element.kind))
        publishField(this, elementOpacity_, s.opacity, &EditorStyleMemory::elementOpacityChanged);
    switch (kind) {
    case Kind::text:
    case Kind::stepBadge:
        publishField(this, textFontSize_, s.fontSize, &EditorStyleMemory::textFontSizeChanged);
        publishField(this, outlineEnabled_, s.textOutline, &EditorStyleMemory::outlineEnabledChanged);
        break;
    case Kind::arrow:
    case Kind::line:
        publishField(this, outlineEnabled_, s.outline, &EditorStyleMemory::outlineEnabledChanged);
        break;
    case Kind::watermark:
        publishField(this, textFontSize_, s.fontSize, &EditorStyleMemory::textFontSizeChanged);
        publishField(this, watermarkAngle_, s.watermarkAngle, &EditorStyleMemory::watermarkAngleChanged);
        publishField(this, watermarkSpacing_, s.watermarkSpacing,
                     &EditorStyleMemory::watermarkSpacingChanged);
        publishField(this, watermarkOpacity_, s.opacity, &EditorStyleMemory::watermarkOpacityChanged);
        break;
    case Kind::mosaic:
    case Kind::blur:
    case Kind::magnifier:
    case Kind::spotlight:
        publishField(this, outlineEnabled_, s.textOutline, &EditorStyleMemory::outlineEnabledChanged);
        break;
    default:
        break;
    }
    if (kind == Kind::mosaic)
        publishField(this, mosaicBlockSize_, s.mosaicBlockSize, &EditorStyleMemory::mosaicBlockSizeChanged);
    else if (kind == Kind::blur)
        publishField(this, blurRadius_, s.blurRadius, &EditorStyleMemory::blurRadiusChanged);
    else if (kind == Kind::magnifier)
        publishField(this, magnifierZoom_, s.magnifierZoom.value_or(4.0),
                     &EditorStyleMemory::magnifierZoomChanged);
    else if (kind == Kind::spotlight)
        publishField(this, spotlightVeilOpacity_,
                     s.fillColor ? s.fillColor->alpha : EditorStyleDefaults::spotlightVeilOpacity,
                     &EditorStyleMemory::spotlightVeilOpacityChanged);
    if (kind == Kind::rectangle || kind == Kind::ellipse)
        publishField(this, fillEnabled_, s.fillColor.has_value(), &EditorStyleMemory::fillEnabledChanged);
}

void EditorStyleMemory::rememberFontSize(double size) {
    const auto tool = styleStateTool();
    if (EditorStyleDefaults::isTextTool(tool))
        perTool_.fontSizes.insert(tool, size);
}

void EditorStyleMemory::resetToggles(AnnotationTool tool) {
    perTool_.dashed.remove(tool);
    perTool_.shadow.remove(tool);
    perTool_.outline.remove(tool);
    perTool_.fill.remove(tool);
    perTool_.outlineWidth.remove(tool);
    perTool_.shadowRadius.remove(tool);
    perTool_.shadowOffset.remove(tool);
    perTool_.dashLength.remove(tool);
    perTool_.opacity.remove(tool);
    if (tool == tool_)
        refreshStyleToggles();
}

void EditorStyleMemory::load(const AnnotationStyleStore& store) {
    isLoading_ = true;
    const auto& c = store.strokeColor;
    const bool colorOk =
        std::isfinite(c.red) && std::isfinite(c.green) && std::isfinite(c.blue) && std::isfinite(c.alpha);
    const EditorStyleDefaults::Range unit{0, 1};
    publishField(
        this, strokeColor_,
        colorOk ? RGBAColor{unit.clamp(c.red), unit.clamp(c.green), unit.clamp(c.blue), unit.clamp(c.alpha)}
                : RGBAColor(RGBAColor::Palette::red),
        &EditorStyleMemory::strokeColorChanged);
    perTool_.widths = sanitizedValues(decodeToolValues(std::optional(store.toolWidths)), {1, 50});
    if (perTool_.widths.contains(tool_))
        publishField(this, lineWidth_, perTool_.widths.value(tool_), &EditorStyleMemory::lineWidthChanged);
    perTool_.dashed = decodeToolValues(store.toolDashed);
    perTool_.shadow = decodeToolValues(store.toolShadow);
    perTool_.outline = decodeToolValues(store.toolOutline);
    perTool_.fill = decodeToolValues(store.toolFill);
    perTool_.outlineWidth = sanitizedValues(decodeToolValues(store.toolOutlineWidth), {1, 24});
    perTool_.shadowRadius = sanitizedValues(decodeToolValues(store.toolShadowRadius), {1, 24});
    perTool_.dashLength = sanitizedValues(decodeToolValues(store.toolDashLength), {4, 120});
    perTool_.shadowOffset.clear();
    const auto storedOffsets = decodeToolValues(store.toolShadowOffset);
    for (auto [tool, numbers] : storedOffsets.asKeyValueRange()) {
        if (numbers.size() == 2 && std::isfinite(numbers[0]) && std::isfinite(numbers[1]))
            perTool_.shadowOffset.insert(tool, QSizeF(numbers[0], numbers[1]));
    }
    refreshStyleToggles();
    const double fontSize = sanitized(store.textFontSize, {10, 200}, EditorStyleDefaults::textFontSize);
    publishField(this, textFontSize_, fontSize, &EditorStyleMemory::textFontSizeChanged);
    perTool_.fontSizes = {{Tool::text, fontSize}, {Tool::watermark, fontSize}, {Tool::stepBadge, 32}};
    publishField(this, mosaicBlockSize_, sanitized(store.mosaicBlockSize, {4, 80}, 16),
                 &EditorStyleMemory::mosaicBlockSizeChanged);
    publishField(this, blurRadius_, sanitized(store.blurRadius, {2, 60}, 12),
                 &EditorStyleMemory::blurRadiusChanged);
    publishField(this, magnifierZoom_, sanitized(store.magnifierZoom.value_or(4), {1, 8}, 4),
                 &EditorStyleMemory::magnifierZoomChanged);
    publishField(
        this, watermarkAngle_,
        sanitized(store.watermarkAngle.value_or(-45), {-360, 360}, EditorStyleDefaults::watermarkAngle),
        &EditorStyleMemory::watermarkAngleChanged);
    publishField(this, watermarkOpacity_,
                 sanitized(store.watermarkOpacity.value_or(0.25), EditorStyleDefaults::watermarkOpacityRange,
                           EditorStyleDefaults::watermarkOpacity),
                 &EditorStyleMemory::watermarkOpacityChanged);
    publishField(
        this, watermarkSpacing_,
        sanitized(store.watermarkSpacing.value_or(1.0), {0.1, 10}, EditorStyleDefaults::watermarkSpacing),
        &EditorStyleMemory::watermarkSpacingChanged);
    publishField(this, spotlightVeilOpacity_,
                 sanitized(store.spotlightVeilOpacity.value_or(0.5), EditorStyleDefaults::spotlightVeilRange,
                           EditorStyleDefaults::spotlightVeilOpacity),
                 &EditorStyleMemory::spotlightVeilOpacityChanged);
    perTool_.opacity = sanitizedValues(decodeToolValues(store.toolOpacity), {0, 1});
    perTool_.fillOpacity = sanitizedValues(decodeToolValues(store.toolFillOpacity), {0, 1});
    publishField(this, elementOpacity_, perTool_.opacity.value(tool_, 1.0),
                 &EditorStyleMemory::elementOpacityChanged);
    isLoading_ = false;
}

RGBAColor EditorStyleMemory::persistableSharedColor() const {
    if (sharedColorTools().contains(tool_))
        return strokeColor_;
    return perTool_.colors.value(Tool::arrow, strokeColor_);
}

void EditorStyleMemory::persist() {
    if (!persists_ || isLoading_)
        return;
    AnnotationStyleStore store;
    store.strokeColor = persistableSharedColor();
    store.toolWidths = encodeToolValues(perTool_.widths);
    store.toolDashed = encodeToolValues(perTool_.dashed);
    store.toolShadow = encodeToolValues(perTool_.shadow);
    store.toolOutline = encodeToolValues(perTool_.outline);
    store.toolFill = encodeToolValues(perTool_.fill);
    store.toolOutlineWidth = encodeToolValues(perTool_.outlineWidth);
    store.toolShadowRadius = encodeToolValues(perTool_.shadowRadius);
    QMap<QString, QList<double>> offsets;
    for (auto [tool, offset] : perTool_.shadowOffset.asKeyValueRange())
        offsets.insert(toRawValue(tool), {offset.width(), offset.height()});
    store.toolShadowOffset = offsets;
    store.toolDashLength = encodeToolValues(perTool_.dashLength);
    store.textFontSize = textFontSize_;
    store.mosaicBlockSize = mosaicBlockSize_;
    store.blurRadius = blurRadius_;
    store.magnifierZoom = magnifierZoom_;
    store.watermarkAngle = watermarkAngle_;
    store.watermarkOpacity = watermarkOpacity_;
    store.watermarkSpacing = watermarkSpacing_;
    store.spotlightVeilOpacity = spotlightVeilOpacity_;
    store.toolOpacity = encodeToolValues(perTool_.opacity);
    store.toolFillOpacity = encodeToolValues(perTool_.fillOpacity);
    store.version = AnnotationStyleStore::currentVersion;
    storage_->save(store);
}

QList<RGBAColor> EditorStyleMemory::availableColors(const QList<RGBAColor>& recentColors) {
    auto colors = EditorStyleDefaults::colorPalette();
    for (const auto& recent : recentColors) {
        const bool known = std::any_of(colors.begin(), colors.end(),
                                       [&](const RGBAColor& c) { return closeColor(c, recent); });
        if (!known)
            colors.append(recent);
    }
    return colors;
}

AnnotationStyle EditorStyleMemory::currentStyle() const {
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
    style.outlineWidth = entry(perTool_.outlineWidth);
    style.shadowRadius = entry(perTool_.shadowRadius);
    style.shadowOffset = entry(perTool_.shadowOffset);
    style.dashLength = entry(perTool_.dashLength);
    switch (t) {
    case Tool::arrow:
    case Tool::line:
        style.outline = outlineEnabled_;
        break;
    case Tool::text:
    case Tool::stepBadge:
        style.textOutline = outlineEnabled_;
        break;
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
        style.cornerRadius = EditorStyleDefaults::maxCornerRadius;
        break;
    case Tool::spotlight:
        style.textOutline = outlineEnabled_;
        style.fillColor = RGBAColor::Palette::black.withAlpha(spotlightVeilOpacity_);
        break;
    default:
        break;
    }
    if (fillEnabled_ && (tool_ == Tool::rectangle || tool_ == Tool::ellipse))
        style.fillColor = strokeColor_.withAlpha(perTool_.fillOpacity.value(t, 1.0));
    style.fontSize = textFontSize_;
    if (EditorStyleDefaults::supportsOpacity(t))
        style.opacity = elementOpacity_;
    return style;
}
