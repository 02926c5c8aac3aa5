// The style row and the watermark row of the toolbar's second line: the colour group,
// the sliders, the adjustable style toggles, the opacity dial and the censor switch.
#include "editor/session/AnnotationColorPanel.h"
#include "editor/session/AnnotationEditorController.h"
#include "editor/session/RecentAnnotationColors.h"
#include "editor/toolbar/AnnotationToolbar.h"
#include "editor/toolbar/ColorSwatch.h"
#include "editor/toolbar/ToolbarRow.h"
#include "editor/toolbar/ToolbarSlider.h"
#include "editor/toolbar/ToolbarTexts.h"
#include "shared/localization/Localization.h"
#include "shared/ui/AdjustableGlyphButton.h"
#include "shared/ui/BarButton.h"

#include <QPointer>

using Line = AnnotationToolbar::SecondLine;
using Kind = AnnotationEditorController::EffectIntensityKind;
using Tool = AnnotationTool;

namespace {

// The shadow toggles show 4 as the radius in force when no shadow is set.
constexpr double defaultShadowHint = 4;

std::optional<QString> wholeText(std::optional<double> value) {
    const auto whole = ToolbarTexts::roundedWhole(value);
    return whole ? std::optional(QString::number(*whole)) : std::nullopt;
}

std::optional<QString> percentText(std::optional<double> value) {
    if (!value)
        return std::nullopt;
    const QString text = ToolbarTexts::percentReadout(*value);
    return text.isEmpty() ? std::nullopt : std::optional(text);
}

ToolbarRow* group(double spacing, QWidget* parent) {
    return new ToolbarRow(spacing, 34, parent);
}

} // namespace

void AnnotationToolbar::buildStyleRows() {
    auto* style = static_cast<ToolbarRow*>(rowWidget(Line::style));
    auto* watermark = static_cast<ToolbarRow*>(rowWidget(Line::watermark));

    auto* censor = group(4, style);
    BarButtonOptions mosaic;
    mosaic.symbol = QStringLiteral("square.grid.3x3.fill");
    censorMosaic_ = new BarButton(mosaic, censor);
    censor->addItem(censorMosaic_);
    BarButtonOptions blur;
    blur.symbol = QStringLiteral("drop.fill");
    censorBlur_ = new BarButton(blur, censor);
    censor->addItem(censorBlur_);
    censor->relayout();
    censorSwitch_ = censor;
    style->addItem(censor);

    // The colour groups: swatches are added as the list grows; the button follows them.
    for (auto* colors : {&styleColors_, &watermarkColors_}) {
        auto* row = colors == &styleColors_ ? style : watermark;
        colors->firstIndex = int(row->items().size());
        BarButtonOptions custom;
        custom.symbol = QStringLiteral("paintpalette");
        colors->customColor = new BarButton(custom, row);
        row->addItem(colors->customColor);
    }

    ToolbarSlider::Look plain;
    widthSlider_ = new ToolbarSlider(controller_, plain, style);
    style->addItem(widthSlider_);
    lineToggles_ = group(6, style);
    style->addItem(lineToggles_);
    fontSizeSlider_ = new ToolbarSlider(controller_, plain, style);
    style->addItem(fontSizeSlider_);
    textToggles_ = group(6, style);
    style->addItem(textToggles_);

    ToolbarSlider::Look intensity;
    intensity.icon = QStringLiteral("square.grid.3x3");
    intensity.tooltip = L(QStringLiteral("annotation.intensity"));
    intensitySlider_ = new ToolbarSlider(controller_, intensity, style);
    style->addItem(intensitySlider_);
    ToolbarSlider::Look zoom = intensity;
    zoom.icon = QStringLiteral("magnifyingglass");
    zoom.readout = ToolbarSlider::Readout::percent;
    zoom.readoutWidth = 34;
    magnifierZoomSlider_ = new ToolbarSlider(controller_, zoom, style);
    style->addItem(magnifierZoomSlider_);

    ToolbarSlider::Look veil;
    veil.icon = QStringLiteral("circle.lefthalf.filled");
    veil.sliderWidth = 90;
    veil.readoutWidth = 30;
    veil.readout = ToolbarSlider::Readout::percent;
    veil.tooltip = L(QStringLiteral("annotation.spotlight.veil"));
    veilSlider_ = new ToolbarSlider(controller_, veil, style);
    style->addItem(veilSlider_);
    effectToggles_ = group(6, style);
    style->addItem(effectToggles_);

    AdjustableGlyphButtonOptions dial;
    dial.symbol = QStringLiteral("circle.lefthalf.filled");
    opacityDial_ = new AdjustableGlyphButton(dial, style);
    style->addItem(opacityDial_, -4);
    AdjustableGlyphButtonOptions leader;
    leader.symbol = QStringLiteral("square.dashed");
    leaderDash_ = new AdjustableGlyphButton(leader, style);
    style->addItem(leaderDash_);

    ToolbarSlider::Look opacity = veil;
    opacity.tooltip = L(QStringLiteral("annotation.watermark.opacity"));
    watermarkOpacitySlider_ = new ToolbarSlider(controller_, opacity, watermark);
    watermark->addItem(watermarkOpacitySlider_);
    watermarkToggles_ = group(6, watermark);
    watermark->addItem(watermarkToggles_);
}

QList<ColorSwatch*> AnnotationToolbar::swatches(SecondLine line) const {
    const auto& colors = line == Line::watermark ? watermarkColors_ : styleColors_;
    QList<ColorSwatch*> shown;
    for (auto* swatch : colors.swatches)
        if (!swatch->isHidden())
            shown.append(swatch);
    return shown;
}

BarButton* AnnotationToolbar::customColorButton(SecondLine line) const {
    return (line == Line::watermark ? watermarkColors_ : styleColors_).customColor;
}

void AnnotationToolbar::refreshSwatches(SecondLine line) {
    auto& colors = line == Line::watermark ? watermarkColors_ : styleColors_;
    auto* row = static_cast<ToolbarRow*>(rowWidget(line));
    const auto available = controller_.availableColors();
    const auto stroke = controller_.strokeColor();
    // Swatches stand for places in the list, not for colours.
    while (colors.swatches.size() < available.size()) {
        auto* swatch = new ColorSwatch(row);
        row->insertItem(colors.firstIndex + int(colors.swatches.size()), swatch);
        colors.swatches.append(swatch);
    }
    for (int i = 0; i < colors.swatches.size(); ++i) {
        auto* swatch = colors.swatches[i];
        if (i >= available.size()) {
            swatch->hide();
            continue;
        }
        const RGBAColor color = available[i];
        swatch->setColor(color, ColorSwatch::matches(color, stroke));
        swatch->setOnClick([this, color](int count) { swatchClicked(color, count); });
        swatch->show();
    }
    BarButtonOptions custom;
    custom.symbol = QStringLiteral("paintpalette");
    custom.caption = L(QStringLiteral("annotation.customColor"));
    custom.action = [this] { openColorPanel(controller_.strokeColor()); };
    colors.customColor->setOptions(std::move(custom));
}

void AnnotationToolbar::swatchClicked(const RGBAColor& color, int clickCount) {
    if (clickCount < 2) {
        controller_.styleAdjuster().setStrokeColor(color);
        return;
    }
    // The first click of the run has made the colour the stroke colour already.
    openColorPanel(color);
}

void AnnotationToolbar::openColorPanel(std::optional<RGBAColor> initial) {
    // The panel outlives the toolbar; a colour picked after the editor has gone still
    // reaches the recent colours.
    QPointer<AnnotationToolbar> self(this);
    QPointer<AnnotationEditorController> controller(&controller_);
    QPointer<RecentAnnotationColors> recents(recentColors_);
    AnnotationColorPanel::shared().present(initial, [controller, recents](const RGBAColor& picked) {
        if (controller)
            controller->styleAdjuster().setStrokeColorLive(picked);
        if (recents)
            recents->noteUse(picked);
    });
}

AnnotationToolbar::StyleToggle AnnotationToolbar::adjustableToggle(
    const QString& symbol, const QString& captionKey, bool isActive, std::optional<double> value,
    std::optional<std::optional<double>> effective, std::function<void()> toggle,
    std::function<void(double)> adjust, std::function<void()> reset, bool vector) const {
    StyleToggle result;
    result.symbol = symbol;
    result.caption = L(captionKey);
    result.isActive = isActive;
    result.value = wholeText(value);
    if (effective)
        result.hoverValue = wholeText(*effective);
    result.toggle = std::move(toggle);
    result.adjust = std::move(adjust);
    result.reset = std::move(reset);
    if (vector)
        result.adjustVector = [this](QSizeF step) { controller_.styleAdjuster().adjustShadowVector(step); };
    return result;
}

QList<AnnotationToolbar::StyleToggle> AnnotationToolbar::lineStyleToggles() const {
    auto& c = controller_;
    const auto shadow = c.styleAdjuster().selectedShadowRadius();
    QList<StyleToggle> toggles;
    toggles.append(leaderDashToggle());
    toggles.append(adjustableToggle(
        QStringLiteral("shadow"), QStringLiteral("annotation.shadow"), c.shadowEnabled(), shadow,
        shadow.value_or(defaultShadowHint), [&c] { c.styleAdjuster().setShadow(!c.shadowEnabled()); },
        [&c](double s) { c.styleAdjuster().adjustShadowRadius(s); },
        [&c] { c.styleResets().resetShadowToDefault(); }, true));
    if (c.styleVisibility().showsOutlineControl())
        toggles.append(adjustableToggle(
            QStringLiteral("circle.inset.filled"), QStringLiteral("annotation.outline"), c.outlineEnabled(),
            c.styleAdjuster().selectedOutlineWidth(), c.styleAdjuster().effectiveOutlineWidth(),
            [&c] { c.styleAdjuster().setOutline(!c.outlineEnabled()); },
            [&c](double s) { c.styleAdjuster().adjustOutlineWidth(s); },
            [&c] { c.styleResets().resetOutlineToDefault(); }, false));
    if (c.styleVisibility().showsFillControl()) {
        StyleToggle fill;
        fill.symbol = c.styleVisibility().fillGlyph();
        fill.caption = L(QStringLiteral("annotation.fill"));
        fill.isActive = c.fillEnabled();
        fill.value = percentText(c.styleAdjuster().selectedFillOpacity());
        fill.hoverValue = percentText(c.styleAdjuster().effectiveFillOpacity());
        fill.toggle = [&c] { c.styleAdjuster().setFilled(!c.fillEnabled()); };
        fill.adjust = [&c](double s) { c.styleAdjuster().adjustFillOpacity(s); };
        fill.reset = [&c] { c.styleResets().resetFillToDefault(); };
        toggles.append(fill);
    }
    return toggles;
}

QList<AnnotationToolbar::StyleToggle> AnnotationToolbar::textStyleToggles() const {
    auto& c = controller_;
    const auto shadow = c.styleAdjuster().selectedShadowRadius();
    return {adjustableToggle(
                QStringLiteral("a.circle"), QStringLiteral("annotation.textOutline"), c.outlineEnabled(),
                c.styleAdjuster().selectedOutlineWidth(), c.styleAdjuster().effectiveOutlineWidth(),
                [&c] { c.styleAdjuster().setTextOutline(!c.outlineEnabled()); },
                [&c](double s) { c.styleAdjuster().adjustOutlineWidth(s); },
                [&c] { c.styleResets().resetTextOutlineToDefault(); }, false),
            adjustableToggle(
                QStringLiteral("shadow"), QStringLiteral("annotation.shadow"), c.shadowEnabled(), shadow,
                shadow.value_or(defaultShadowHint), [&c] { c.styleAdjuster().setShadow(!c.shadowEnabled()); },
                [&c](double s) { c.styleAdjuster().adjustShadowRadius(s); },
                [&c] { c.styleResets().resetShadowToDefault(); }, true)};
}

QList<AnnotationToolbar::StyleToggle> AnnotationToolbar::effectStyleToggles() const {
    auto& c = controller_;
    const auto shadow = c.styleAdjuster().selectedShadowRadius();
    return {adjustableToggle(
                QStringLiteral("square.dashed"), QStringLiteral("annotation.textOutline"), c.outlineEnabled(),
                c.styleAdjuster().selectedOutlineWidth(), c.styleAdjuster().effectiveOutlineWidth(),
                [&c] { c.styleAdjuster().setEffectOutline(!c.outlineEnabled()); },
                [&c](double s) { c.styleAdjuster().adjustOutlineWidth(s); },
                [&c] { c.styleResets().resetEffectOutlineToDefault(); }, false),
            adjustableToggle(
                QStringLiteral("shadow"), QStringLiteral("annotation.shadow"), c.shadowEnabled(), shadow,
                shadow.value_or(defaultShadowHint), [&c] { c.styleAdjuster().setShadow(!c.shadowEnabled()); },
                [&c](double s) { c.styleAdjuster().adjustShadowRadius(s); },
                [&c] { c.styleResets().resetEffectShadowToDefault(); }, true)};
}

QList<AnnotationToolbar::StyleToggle> AnnotationToolbar::watermarkStyleToggles() const {
    auto& c = controller_;
    const auto shadow = c.styleAdjuster().selectedShadowRadius();
    return {adjustableToggle(
                QStringLiteral("a.circle"), QStringLiteral("annotation.textOutline"), c.outlineEnabled(),
                c.styleAdjuster().selectedOutlineWidth(), std::nullopt,
                [&c] { c.styleAdjuster().setTextOutline(!c.outlineEnabled()); },
                [&c](double s) { c.styleAdjuster().adjustOutlineWidth(s); },
                [&c] { c.styleResets().resetWatermarkOutlineToDefault(); }, false),
            adjustableToggle(
                QStringLiteral("shadow"), QStringLiteral("annotation.shadow"), c.shadowEnabled(), shadow,
                shadow.value_or(defaultShadowHint), [&c] { c.styleAdjuster().setShadow(!c.shadowEnabled()); },
                [&c](double s) { c.styleAdjuster().adjustShadowRadius(s); },
                [&c] { c.styleResets().resetShadowToDefault(); }, true)};
}

AnnotationToolbar::StyleToggle AnnotationToolbar::leaderDashToggle() const {
    auto& c = controller_;
    return adjustableToggle(
        QStringLiteral("square.dashed"), QStringLiteral("annotation.dashed"), c.dashed(),
        c.styleAdjuster().selectedDashLength(), c.styleAdjuster().effectiveDashLength(),
        [&c] { c.styleAdjuster().setDashed(!c.dashed()); },
        [&c](double s) { c.styleAdjuster().adjustDashLength(s); },
        [&c] { c.styleResets().resetDashedToDefault(); }, false);
}

AdjustableGlyphButtonOptions AnnotationToolbar::glyphOptions(const StyleToggle& toggle) {
    AdjustableGlyphButtonOptions options;
    options.symbol = toggle.symbol;
    options.caption = toggle.caption;
    options.isActive = toggle.isActive;
    options.value = [value = toggle.value] { return value; };
    options.onToggle = toggle.toggle;
    options.onAdjust = toggle.adjust;
    options.onReset = toggle.reset;
    options.onAdjustVector = toggle.adjustVector;
    options.adjustable = true;
    if (toggle.hoverValue)
        options.hoverValue = [hover = *toggle.hoverValue] { return hover; };
    return options;
}

AdjustableGlyphButtonOptions AnnotationToolbar::guardedOptions(const StyleToggle& toggle) {
    auto options = glyphOptions(toggle);
    // The button runs these from its own event handlers: while one runs, the toolbar
    // leaves the buttons' options alone (see refreshToggles).
    auto guard = [this](std::function<void()> action) {
        return [this, action] {
            ++glyphActionDepth_;
            action();
            --glyphActionDepth_;
        };
    };
    options.onToggle = guard(toggle.toggle);
    options.onReset = guard(toggle.reset);
    options.onAdjust = [this, adjust = toggle.adjust](double step) {
        ++glyphActionDepth_;
        adjust(step);
        --glyphActionDepth_;
    };
    if (toggle.adjustVector)
        options.onAdjustVector = [this, adjust = toggle.adjustVector](QSizeF step) {
            ++glyphActionDepth_;
            adjust(step);
            --glyphActionDepth_;
        };
    return options;
}

void AnnotationToolbar::setGlyphOptions(AdjustableGlyphButton* button, const StyleToggle& toggle) {
    if (glyphActionDepth_ > 0) {
        // New options would replace the action that is running; they follow right after.
        if (!glyphRefreshQueued_) {
            glyphRefreshQueued_ = true;
            QMetaObject::invokeMethod(
                this,
                [this] {
                    glyphRefreshQueued_ = false;
                    refresh();
                },
                Qt::QueuedConnection);
        }
        return;
    }
    button->setOptions(guardedOptions(toggle));
}

void AnnotationToolbar::refreshToggles(QList<AdjustableGlyphButton*>& buttons, QWidget* groupWidget,
                                       const QList<StyleToggle>& toggles) {
    auto* row = static_cast<ToolbarRow*>(groupWidget);
    while (buttons.size() < toggles.size()) {
        auto* button = new AdjustableGlyphButton({}, row);
        row->addItem(button);
        buttons.append(button);
    }
    for (int i = 0; i < buttons.size(); ++i) {
        if (i < toggles.size()) {
            setGlyphOptions(buttons[i], toggles[i]);
            buttons[i]->show();
        } else {
            buttons[i]->hide();
        }
    }
    row->relayout();
}

AdjustableGlyphButtonOptions AnnotationToolbar::opacityDialOptions() const {
    auto& c = controller_;
    AdjustableGlyphButtonOptions options;
    options.symbol = QStringLiteral("circle.lefthalf.filled");
    options.isActive = c.elementOpacity() < 0.999;
    options.caption = L(QStringLiteral("annotation.opacity"));
    options.value = [text = ToolbarTexts::opacityValueText(c.elementOpacity())] { return text; };
    options.hoverValue = [text = ToolbarTexts::percentReadout(c.elementOpacity())] {
        return text.isEmpty() ? std::nullopt : std::optional(text);
    };
    options.adjustable = true;
    return options;
}

void AnnotationToolbar::refreshSliders() {
    auto& c = controller_;
    if (!widthSlider_->isHidden())
        widthSlider_->setBinding({[&c] { return c.lineWidth(); },
                                  [&c](double v) { c.styleAdjuster().setLineWidth(v); },
                                  {1, 50},
                                  c.styleVisibility().defaultLineWidth()});
    if (!fontSizeSlider_->isHidden())
        fontSizeSlider_->setBinding({[&c] { return c.textFontSize(); },
                                     [&c](double v) { c.textEditing().setTextFontSize(v); },
                                     {10, 200},
                                     c.activeToolDefaultFontSize()});
    const auto kind = c.styleVisibility().intensityKind();
    if (kind && *kind != Kind::magnifier) {
        intensitySlider_->setIcon(*kind == Kind::blur ? QStringLiteral("drop")
                                                      : QStringLiteral("square.grid.3x3"));
        intensitySlider_->setBinding(
            {[&c, k = *kind] { return k == Kind::blur ? c.blurRadius() : c.mosaicBlockSize(); },
             [&c](double v) { c.styleAdjuster().setEffectIntensity(v); },
             c.styleVisibility().effectIntensityRange(), c.styleVisibility().defaultEffectIntensity()});
    }
    if (kind && *kind == Kind::magnifier)
        magnifierZoomSlider_->setBinding(
            {[&c] { return c.magnifierZoom(); }, [&c](double v) { c.styleAdjuster().setEffectIntensity(v); },
             c.styleVisibility().effectIntensityRange(), c.styleVisibility().defaultEffectIntensity()});
    if (!veilSlider_->isHidden())
        veilSlider_->setBinding({[&c] { return c.spotlightVeilOpacity(); },
                                 [&c](double v) { c.styleAdjuster().setSpotlightVeilOpacity(v); },
                                 AnnotationEditorController::spotlightVeilRange,
                                 AnnotationEditorController::defaultSpotlightVeilOpacity});
}

void AnnotationToolbar::refreshStyleRow() {
    auto& c = controller_;
    auto* row = static_cast<ToolbarRow*>(rowWidget(Line::style));

    censorSwitch_->setVisible(c.styleVisibility().isCensorActive());
    if (c.styleVisibility().isCensorActive()) {
        const bool blur = c.styleVisibility().isBlurActive();
        BarButtonOptions mosaic;
        mosaic.symbol = QStringLiteral("square.grid.3x3.fill");
        mosaic.caption = L(QStringLiteral("annotation.tool.mosaic"));
        mosaic.isActive = !blur;
        mosaic.toggles = true;
        mosaic.action = [&c] { c.setCensorBlur(false); };
        censorMosaic_->setOptions(std::move(mosaic));
        BarButtonOptions blurOptions;
        blurOptions.symbol = QStringLiteral("drop.fill");
        blurOptions.caption = L(QStringLiteral("annotation.tool.blur"));
        blurOptions.isActive = blur;
        blurOptions.toggles = true;
        blurOptions.action = [&c] { c.setCensorBlur(true); };
        censorBlur_->setOptions(std::move(blurOptions));
    }

    const bool color = c.styleVisibility().showsColorControl();
    if (color)
        refreshSwatches(Line::style);
    else
        for (auto* swatch : styleColors_.swatches)
            swatch->hide();
    styleColors_.customColor->setVisible(color);

    const bool width = c.styleVisibility().showsWidthControl();
    widthSlider_->setVisible(width);
    lineToggles_->setVisible(width);
    if (width)
        refreshToggles(lineToggleButtons_, lineToggles_, lineStyleToggles());
    const bool text = c.styleVisibility().showsTextControls();
    fontSizeSlider_->setVisible(text);
    textToggles_->setVisible(text);
    if (text)
        refreshToggles(textToggleButtons_, textToggles_, textStyleToggles());
    const auto kind = c.styleVisibility().intensityKind();
    intensitySlider_->setVisible(kind && *kind != Kind::magnifier);
    magnifierZoomSlider_->setVisible(kind && *kind == Kind::magnifier);
    veilSlider_->setVisible(c.styleVisibility().showsSpotlightVeilControl());
    const bool effects = c.styleVisibility().showsEffectStyleControls();
    effectToggles_->setVisible(effects);
    if (effects)
        refreshToggles(effectToggleButtons_, effectToggles_, effectStyleToggles());
    refreshSliders();

    const bool opacity = c.styleVisibility().showsOpacityControl();
    opacityDial_->setVisible(opacity);
    if (opacity) {
        auto options = opacityDialOptions();
        if (glyphActionDepth_ == 0) {
            options.onToggle = [this, &c] {
                ++glyphActionDepth_;
                c.styleAdjuster().toggleElementOpacity();
                --glyphActionDepth_;
            };
            options.onAdjust = [this, &c](double steps) {
                ++glyphActionDepth_;
                c.styleAdjuster().adjustElementOpacity(steps);
                --glyphActionDepth_;
            };
            options.onReset = [this, &c] {
                ++glyphActionDepth_;
                c.styleAdjuster().resetElementOpacity();
                --glyphActionDepth_;
            };
            opacityDial_->setOptions(std::move(options));
        } else {
            setGlyphOptions(opacityDial_, {});
        }
    }
    const bool leader = c.styleVisibility().showsLeaderDashToggle();
    leaderDash_->setVisible(leader);
    if (leader)
        setGlyphOptions(leaderDash_, leaderDashToggle());
    row->relayout();
}

void AnnotationToolbar::refreshWatermarkRow() {
    auto& c = controller_;
    refreshSwatches(Line::watermark);
    watermarkOpacitySlider_->setBinding({[&c] { return c.watermarkOpacity(); },
                                         [&c](double v) { c.styleAdjuster().setWatermarkOpacity(v); },
                                         AnnotationEditorController::watermarkOpacityRange,
                                         AnnotationEditorController::defaultWatermarkOpacity});
    refreshToggles(watermarkToggleButtons_, watermarkToggles_, watermarkStyleToggles());
    static_cast<ToolbarRow*>(rowWidget(Line::watermark))->relayout();
}
