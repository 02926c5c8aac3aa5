// Tools, tool defaults and the per-tool style memory of the editor controller.
#include "capture/editor/AnnotationEditorController.h"

#include <QGuiApplication>
#include <QStyleHints>
#include <cmath>

namespace {

using Tool = AnnotationTool;
using Kind = AnnotationKind::Case;

const QSet<Tool>& sharedColorTools() {
    static const QSet<Tool> tools{Tool::rectangle, Tool::ellipse,     Tool::freehand, Tool::highlighter,
                                  Tool::arrow,     Tool::line,        Tool::text};
    return tools;
}

Tool colorKey(Tool tool) {
    return sharedColorTools().contains(tool) ? Tool::arrow : tool;
}

bool isTextTool(Tool tool) {
    return tool == Tool::text || tool == Tool::stepBadge || tool == Tool::watermark;
}

bool closeColor(const RGBAColor& a, const RGBAColor& b) {
    // A difference of exactly 0.02 counts as distinct, so 0.25 against 0.23 (0.0199999… in
    // binary) must not fall under the bound by rounding.
    constexpr double bound = 0.02 - 1e-9;
    return std::abs(a.red - b.red) < bound && std::abs(a.green - b.green) < bound && std::abs(a.blue - b.blue) < bound;
}

// Stored numbers come from outside: only finite values inside the editor's ranges
// are used; anything else falls back to the default.
double sanitized(double value, AnnotationEditorController::Range range, double fallback) {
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
QHash<Tool, double> sanitizedValues(QHash<Tool, double> map, AnnotationEditorController::Range range) {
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

const QHash<AnnotationTool, double>& AnnotationEditorController::defaultToolWidths() {
    static const QHash<Tool, double> widths{{Tool::arrow, 12},    {Tool::line, 8},      {Tool::freehand, 8},
                                            {Tool::highlighter, 8}, {Tool::rectangle, 8}, {Tool::ellipse, 8}};
    return widths;
}

double AnnotationEditorController::defaultFontSize(AnnotationTool tool) {
    return tool == Tool::stepBadge ? defaultStepBadgeFontSize : defaultTextFontSize;
}

bool AnnotationEditorController::defaultOutline(AnnotationTool tool) {
    return tool == Tool::arrow || tool == Tool::text || tool == Tool::stepBadge || tool == Tool::magnifier;
}

bool AnnotationEditorController::defaultShadow(AnnotationTool tool) {
    return tool == Tool::magnifier;
}

QList<RGBAColor> AnnotationEditorController::colorPalette() {
    using P = RGBAColor::Palette;
    return {P::red, P::yellow, P::green, P::blue, P::white, P::black};
}

std::optional<AnnotationTool> AnnotationEditorController::toolFor(const AnnotationKind& kind) {
    switch (kind.kind()) {
    case Kind::arrow: return Tool::arrow;
    case Kind::line: return Tool::line;
    case Kind::rectangle: return Tool::rectangle;
    case Kind::ellipse: return Tool::ellipse;
    case Kind::freehand:
    case Kind::highlighter: return Tool::freehand;
    case Kind::text: return Tool::text;
    case Kind::stepBadge: return Tool::stepBadge;
    case Kind::watermark: return Tool::watermark;
    case Kind::mosaic: return Tool::mosaic;
    case Kind::blur: return Tool::blur;
    case Kind::magnifier: return Tool::magnifier;
    case Kind::spotlight: return Tool::spotlight;
    case Kind::image:
    case Kind::translatedText: return std::nullopt;
    }
    return std::nullopt;
}

AnnotationTool AnnotationEditorController::styleStateTool() const {
    if (selectedID_) {
        if (auto selected = element(*selectedID_)) {
            if (auto tool = toolFor(selected->kind))
                return *tool;
        }
    }
    return tool_;
}

double AnnotationEditorController::activeToolDefaultFontSize() const {
    return defaultFontSize(styleStateTool());
}

void AnnotationEditorController::toolSwitched(AnnotationTool previous, AnnotationTool next) {
    if (!keepSelectionOnToolChange_ && (selectedID_ || !coSelectedIDs_.isEmpty())) {
        setSelectedID(std::nullopt);
        setCoSelectedIDs({});
        onChange();
    }
    if (toolWidths_.contains(next))
        publish(lineWidth_, toolWidths_.value(next), &AnnotationEditorController::lineWidthChanged);
    if (isTextTool(next))
        publish(textFontSize_, rememberedFontSizes_.value(next, defaultFontSize(next)),
                &AnnotationEditorController::textFontSizeChanged);
    const auto previousKey = colorKey(previous);
    const auto nextKey = colorKey(next);
    if (previousKey != nextKey) {
        toolColors_.insert(previousKey, strokeColor_);
        if (toolColors_.contains(nextKey))
            publish(strokeColor_, toolColors_.value(nextKey), &AnnotationEditorController::strokeColorChanged);
        else if (next == Tool::magnifier)
            publish(strokeColor_, RGBAColor(RGBAColor::Palette::white),
                    &AnnotationEditorController::strokeColorChanged);
    }
    refreshStyleToggles();
    if (ocrMode_)
        publish(ocrMode_, false, &AnnotationEditorController::ocrModeChanged);
}

void AnnotationEditorController::refreshStyleToggles() {
    const auto t = tool_;
    publish(dashed_, toolDashed_.value(t, false), &AnnotationEditorController::dashedChanged);
    publish(shadowEnabled_, toolShadow_.value(t, defaultShadow(t)), &AnnotationEditorController::shadowEnabledChanged);
    publish(outlineEnabled_, toolOutline_.value(t, defaultOutline(t)),
            &AnnotationEditorController::outlineEnabledChanged);
    publish(fillEnabled_, toolFill_.value(t, false), &AnnotationEditorController::fillEnabledChanged);
    publish(elementOpacity_, toolOpacity_.value(t, 1.0), &AnnotationEditorController::elementOpacityChanged);
}

void AnnotationEditorController::syncStyleControls(const AnnotationElement& element) {
    const auto& s = element.style;
    const auto kind = element.kind.kind();
    publish(strokeColor_, s.strokeColor, &AnnotationEditorController::strokeColorChanged);
    publish(lineWidth_, s.lineWidth, &AnnotationEditorController::lineWidthChanged);
    publish(dashed_, s.dashed, &AnnotationEditorController::dashedChanged);
    publish(shadowEnabled_, s.shadow, &AnnotationEditorController::shadowEnabledChanged);
    if (supportsOpacity(element.kind))
        publish(elementOpacity_, s.opacity, &AnnotationEditorController::elementOpacityChanged);
    switch (kind) {
    case Kind::text:
    case Kind::stepBadge:
        publish(textFontSize_, s.fontSize, &AnnotationEditorController::textFontSizeChanged);
        publish(outlineEnabled_, s.textOutline, &AnnotationEditorController::outlineEnabledChanged);
        break;
    case Kind::arrow:
    case Kind::line: publish(outlineEnabled_, s.outline, &AnnotationEditorController::outlineEnabledChanged); break;
    case Kind::watermark:
        publish(textFontSize_, s.fontSize, &AnnotationEditorController::textFontSizeChanged);
        publish(watermarkAngle_, s.watermarkAngle, &AnnotationEditorController::watermarkAngleChanged);
        publish(watermarkSpacing_, s.watermarkSpacing, &AnnotationEditorController::watermarkSpacingChanged);
        publish(watermarkOpacity_, s.opacity, &AnnotationEditorController::watermarkOpacityChanged);
        break;
    case Kind::mosaic:
    case Kind::blur:
    case Kind::magnifier:
    case Kind::spotlight:
        publish(outlineEnabled_, s.textOutline, &AnnotationEditorController::outlineEnabledChanged);
        break;
    default: break;
    }
    if (kind == Kind::mosaic)
        publish(mosaicBlockSize_, s.mosaicBlockSize, &AnnotationEditorController::mosaicBlockSizeChanged);
    else if (kind == Kind::blur)
        publish(blurRadius_, s.blurRadius, &AnnotationEditorController::blurRadiusChanged);
    else if (kind == Kind::magnifier)
        publish(magnifierZoom_, s.magnifierZoom.value_or(4.0), &AnnotationEditorController::magnifierZoomChanged);
    else if (kind == Kind::spotlight)
        publish(spotlightVeilOpacity_, s.fillColor ? s.fillColor->alpha : defaultSpotlightVeilOpacity,
                &AnnotationEditorController::spotlightVeilOpacityChanged);
    if (kind == Kind::rectangle || kind == Kind::ellipse)
        publish(fillEnabled_, s.fillColor.has_value(), &AnnotationEditorController::fillEnabledChanged);
}

void AnnotationEditorController::rememberFontSize(double size) {
    const auto tool = styleStateTool();
    if (isTextTool(tool))
        rememberedFontSizes_.insert(tool, size);
}

void AnnotationEditorController::handleToolTap(AnnotationTool tool) {
    const double now = Platform::scheduler().now();
    const double interval = QGuiApplication::styleHints()->mouseDoubleClickInterval() / 1000.0;
    if (lastToolTap_ && lastToolTap_->tool == tool && now - lastToolTap_->time <= interval) {
        lastToolTap_.reset();
        setTool(tool);
        resetToolToDefault(tool);
        return;
    }
    lastToolTap_ = ToolTap{tool, now};
    setTool(tool == tool_ ? Tool::select : tool);
}

void AnnotationEditorController::resetToolToDefault(AnnotationTool tool) {
    switch (tool) {
    case Tool::arrow:
    case Tool::line:
    case Tool::rectangle:
    case Tool::ellipse:
    case Tool::freehand:
    case Tool::highlighter: {
        const double width = defaultToolWidths().value(tool, 8);
        toolWidths_.insert(tool, width);
        publish(lineWidth_, width, &AnnotationEditorController::lineWidthChanged);
        resetToggles(tool);
        applyStyleToSelection([tool, width](AnnotationElement& e) {
            if (toolFor(e.kind) != tool)
                return;
            auto& s = e.style;
            s.lineWidth = width;
            s.opacity = 1.0;
            s.dashed = false;
            s.shadow = false;
            s.dashLength.reset();
            s.shadowRadius.reset();
            s.shadowOffset.reset();
            s.rotation.reset();
            s.midPoints.reset();
            if (e.kind.is(Kind::rectangle) || e.kind.is(Kind::ellipse))
                s.fillColor.reset();
            if (e.kind.is(Kind::line) || e.kind.is(Kind::arrow)) {
                s.outline = e.kind.is(Kind::arrow);
                s.outlineWidth.reset();
            }
        });
        break;
    }
    case Tool::text:
    case Tool::stepBadge: {
        const double size = defaultFontSize(tool);
        publish(textFontSize_, size, &AnnotationEditorController::textFontSizeChanged);
        rememberFontSize(size);
        resetToggles(tool);
        applyStyleToSelection([](AnnotationElement& e) {
            if (!e.kind.is(Kind::text) && !e.kind.is(Kind::stepBadge))
                return;
            auto& s = e.style;
            s.fontSize = e.kind.is(Kind::stepBadge) ? defaultStepBadgeFontSize : defaultTextFontSize;
            s.opacity = 1.0;
            s.textOutline = true;
            s.shadow = false;
            s.outlineWidth.reset();
            s.shadowRadius.reset();
            s.shadowOffset.reset();
            s.leaderWidth.reset();
            s.rotation.reset();
        });
        break;
    }
    case Tool::watermark:
        publish(textFontSize_, defaultTextFontSize, &AnnotationEditorController::textFontSizeChanged);
        rememberFontSize(defaultTextFontSize);
        publish(watermarkAngle_, defaultWatermarkAngle, &AnnotationEditorController::watermarkAngleChanged);
        publish(watermarkOpacity_, defaultWatermarkOpacity, &AnnotationEditorController::watermarkOpacityChanged);
        publish(watermarkSpacing_, defaultWatermarkSpacing, &AnnotationEditorController::watermarkSpacingChanged);
        resetToggles(tool);
        applyStyleToSelection([](AnnotationElement& e) {
            if (!e.kind.is(Kind::watermark))
                return;
            auto& s = e.style;
            s.fontSize = defaultTextFontSize;
            s.opacity = defaultWatermarkOpacity;
            s.watermarkAngle = defaultWatermarkAngle;
            s.watermarkSpacing = defaultWatermarkSpacing;
            s.textOutline = false;
            s.shadow = false;
            s.outlineWidth.reset();
            s.shadowRadius.reset();
            s.shadowOffset.reset();
        });
        break;
    case Tool::mosaic:
    case Tool::blur:
        publish(mosaicBlockSize_, 16.0, &AnnotationEditorController::mosaicBlockSizeChanged);
        publish(blurRadius_, 12.0, &AnnotationEditorController::blurRadiusChanged);
        resetToggles(tool);
        applyStyleToSelection([](AnnotationElement& e) {
            if (!e.kind.is(Kind::mosaic) && !e.kind.is(Kind::blur))
                return;
            auto& s = e.style;
            if (e.kind.is(Kind::mosaic))
                s.mosaicBlockSize = 16;
            else
                s.blurRadius = 12;
            s.textOutline = false;
            s.shadow = false;
            s.outlineWidth.reset();
            s.shadowRadius.reset();
            s.shadowOffset.reset();
            s.rotation.reset();
        });
        break;
    case Tool::magnifier:
        publish(magnifierZoom_, 4.0, &AnnotationEditorController::magnifierZoomChanged);
        resetToggles(tool);
        applyStyleToSelection([](AnnotationElement& e) {
            if (!e.kind.is(Kind::magnifier))
                return;
            auto& s = e.style;
            s.magnifierZoom = 4.0;
            s.magnifierOffset.reset();
            s.cornerRadius = maxCornerRadius;
            s.textOutline = true;
            s.shadow = true;
            s.outlineWidth.reset();
            s.shadowRadius.reset();
            s.shadowOffset.reset();
            s.rotation.reset();
        });
        break;
    case Tool::spotlight: resetSpotlights(); break;
    case Tool::select:
    case Tool::crop: break;
    }
    persistDefaults();
}

void AnnotationEditorController::resetSpotlights() {
    resetToggles(Tool::spotlight);
    publish(spotlightVeilOpacity_, defaultSpotlightVeilOpacity,
            &AnnotationEditorController::spotlightVeilOpacityChanged);
    commitColorGesture();
    const auto before = document_.snapshot();
    const auto selectedList = allSelectedIDs();
    const QSet<QUuid> selected(selectedList.begin(), selectedList.end());
    for (qsizetype i = 0; i < document_.elements.size(); ++i) {
        if (!document_.elements[i].kind.is(Kind::spotlight))
            continue;
        changeDocument([&](AnnotationDocument& document) {
            auto& e = document.elements[i];
            if (selected.contains(e.id)) {
                e.style.textOutline = false;
                e.style.shadow = false;
                e.style.outlineWidth.reset();
                e.style.shadowRadius.reset();
                e.style.shadowOffset.reset();
                e.style.rotation.reset();
            }
            e.style.fillColor = RGBAColor::Palette::black.withAlpha(defaultSpotlightVeilOpacity);
        });
    }
    if (document_.snapshot() != before)
        recordStep(before);
    onChange();
}

void AnnotationEditorController::resetToggles(AnnotationTool tool) {
    toolDashed_.remove(tool);
    toolShadow_.remove(tool);
    toolOutline_.remove(tool);
    toolFill_.remove(tool);
    toolOutlineWidth_.remove(tool);
    toolShadowRadius_.remove(tool);
    toolShadowOffset_.remove(tool);
    toolDashLength_.remove(tool);
    toolOpacity_.remove(tool);
    if (tool == tool_)
        refreshStyleToggles();
}

void AnnotationEditorController::loadDefaults(const AnnotationStyleStore& store) {
    isLoadingDefaults_ = true;
    const auto& c = store.strokeColor;
    const bool colorOk = std::isfinite(c.red) && std::isfinite(c.green) && std::isfinite(c.blue) &&
                         std::isfinite(c.alpha);
    const Range unit{0, 1};
    publish(strokeColor_,
            colorOk ? RGBAColor{unit.clamp(c.red), unit.clamp(c.green), unit.clamp(c.blue), unit.clamp(c.alpha)}
                    : RGBAColor(RGBAColor::Palette::red),
            &AnnotationEditorController::strokeColorChanged);
    toolWidths_ = sanitizedValues(decodeToolValues(std::optional(store.toolWidths)), {1, 50});
    if (toolWidths_.contains(tool_))
        publish(lineWidth_, toolWidths_.value(tool_), &AnnotationEditorController::lineWidthChanged);
    toolDashed_ = decodeToolValues(store.toolDashed);
    toolShadow_ = decodeToolValues(store.toolShadow);
    toolOutline_ = decodeToolValues(store.toolOutline);
    toolFill_ = decodeToolValues(store.toolFill);
    toolOutlineWidth_ = sanitizedValues(decodeToolValues(store.toolOutlineWidth), {1, 24});
    toolShadowRadius_ = sanitizedValues(decodeToolValues(store.toolShadowRadius), {1, 24});
    toolDashLength_ = sanitizedValues(decodeToolValues(store.toolDashLength), {4, 120});
    toolShadowOffset_.clear();
    const auto storedOffsets = decodeToolValues(store.toolShadowOffset);
    for (auto [tool, numbers] : storedOffsets.asKeyValueRange()) {
        if (numbers.size() == 2 && std::isfinite(numbers[0]) && std::isfinite(numbers[1]))
            toolShadowOffset_.insert(tool, QSizeF(numbers[0], numbers[1]));
    }
    refreshStyleToggles();
    const double fontSize = sanitized(store.textFontSize, {10, 200}, defaultTextFontSize);
    publish(textFontSize_, fontSize, &AnnotationEditorController::textFontSizeChanged);
    rememberedFontSizes_ = {{Tool::text, fontSize}, {Tool::watermark, fontSize}, {Tool::stepBadge, 32}};
    publish(mosaicBlockSize_, sanitized(store.mosaicBlockSize, {4, 80}, 16),
            &AnnotationEditorController::mosaicBlockSizeChanged);
    publish(blurRadius_, sanitized(store.blurRadius, {2, 60}, 12), &AnnotationEditorController::blurRadiusChanged);
    publish(magnifierZoom_, sanitized(store.magnifierZoom.value_or(4), {1, 8}, 4),
            &AnnotationEditorController::magnifierZoomChanged);
    publish(watermarkAngle_, sanitized(store.watermarkAngle.value_or(-45), {-360, 360}, defaultWatermarkAngle),
            &AnnotationEditorController::watermarkAngleChanged);
    publish(watermarkOpacity_,
            sanitized(store.watermarkOpacity.value_or(0.25), watermarkOpacityRange, defaultWatermarkOpacity),
            &AnnotationEditorController::watermarkOpacityChanged);
    publish(watermarkSpacing_,
            sanitized(store.watermarkSpacing.value_or(1.0), {0.1, 10}, defaultWatermarkSpacing),
            &AnnotationEditorController::watermarkSpacingChanged);
    publish(spotlightVeilOpacity_,
            sanitized(store.spotlightVeilOpacity.value_or(0.5), spotlightVeilRange, defaultSpotlightVeilOpacity),
            &AnnotationEditorController::spotlightVeilOpacityChanged);
    toolOpacity_ = sanitizedValues(decodeToolValues(store.toolOpacity), {0, 1});
    toolFillOpacity_ = sanitizedValues(decodeToolValues(store.toolFillOpacity), {0, 1});
    publish(elementOpacity_, toolOpacity_.value(tool_, 1.0), &AnnotationEditorController::elementOpacityChanged);
    isLoadingDefaults_ = false;
}

RGBAColor AnnotationEditorController::persistableSharedColor() const {
    if (sharedColorTools().contains(tool_))
        return strokeColor_;
    return toolColors_.value(Tool::arrow, strokeColor_);
}

void AnnotationEditorController::persistDefaults() {
    if (!persistsDefaults_ || isLoadingDefaults_)
        return;
    AnnotationStyleStore store;
    store.strokeColor = persistableSharedColor();
    store.toolWidths = encodeToolValues(toolWidths_);
    store.toolDashed = encodeToolValues(toolDashed_);
    store.toolShadow = encodeToolValues(toolShadow_);
    store.toolOutline = encodeToolValues(toolOutline_);
    store.toolFill = encodeToolValues(toolFill_);
    store.toolOutlineWidth = encodeToolValues(toolOutlineWidth_);
    store.toolShadowRadius = encodeToolValues(toolShadowRadius_);
    QMap<QString, QList<double>> offsets;
    for (auto [tool, offset] : toolShadowOffset_.asKeyValueRange())
        offsets.insert(toRawValue(tool), {offset.width(), offset.height()});
    store.toolShadowOffset = offsets;
    store.toolDashLength = encodeToolValues(toolDashLength_);
    store.textFontSize = textFontSize_;
    store.mosaicBlockSize = mosaicBlockSize_;
    store.blurRadius = blurRadius_;
    store.magnifierZoom = magnifierZoom_;
    store.watermarkAngle = watermarkAngle_;
    store.watermarkOpacity = watermarkOpacity_;
    store.watermarkSpacing = watermarkSpacing_;
    store.spotlightVeilOpacity = spotlightVeilOpacity_;
    store.toolOpacity = encodeToolValues(toolOpacity_);
    store.toolFillOpacity = encodeToolValues(toolFillOpacity_);
    store.version = AnnotationStyleStore::currentVersion;
    store.save();
}

QList<RGBAColor> AnnotationEditorController::availableColors() const {
    auto colors = colorPalette();
    if (!recentColors)
        return colors;
    for (const auto& recent : recentColors()) {
        const bool known =
            std::any_of(colors.begin(), colors.end(), [&](const RGBAColor& c) { return closeColor(c, recent); });
        if (!known)
            colors.append(recent);
    }
    return colors;
}
