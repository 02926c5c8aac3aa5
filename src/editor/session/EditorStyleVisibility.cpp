// Which style controls the toolbar shows and the effect intensity it offers: the tool
// decides unless it is `select`; then the primary selected element's kind does.
#include "editor/session/EditorStyleVisibility.h"

#include "editor/session/EditorDocumentSession.h"
#include "editor/session/EditorStyleMemory.h"

namespace {
using Tool = AnnotationTool;
using Kind = AnnotationKind::Case;
} // namespace

EditorStyleVisibility::EditorStyleVisibility(const EditorDocumentSession& session,
                                             const EditorStyleMemory& style)
    : session_(session), style_(style) {}

bool EditorStyleVisibility::visibleFor(std::initializer_list<AnnotationTool> tools,
                                       std::initializer_list<AnnotationKind::Case> kinds) const {
    if (style_.tool() != Tool::select)
        return std::find(tools.begin(), tools.end(), style_.tool()) != tools.end();
    if (!session_.selectedID())
        return false;
    const auto selected = session_.element(*session_.selectedID());
    return selected && std::find(kinds.begin(), kinds.end(), selected->kind.kind()) != kinds.end();
}

bool EditorStyleVisibility::showsOpacityControl() const {
    if (style_.tool() != Tool::select)
        return EditorStyleDefaults::supportsOpacity(style_.tool());
    const auto selected = session_.primaryElement();
    return selected && EditorStyleDefaults::supportsOpacity(selected->kind);
}

bool EditorStyleVisibility::isCensorActive() const {
    return visibleFor({Tool::mosaic, Tool::blur}, {Kind::mosaic, Kind::blur});
}

bool EditorStyleVisibility::isBlurActive() const {
    return visibleFor({Tool::blur}, {Kind::blur});
}

bool EditorStyleVisibility::showsTextControls() const {
    return visibleFor({Tool::text, Tool::stepBadge}, {Kind::text, Kind::stepBadge});
}

bool EditorStyleVisibility::showsEffectStyleControls() const {
    return visibleFor({Tool::mosaic, Tool::blur, Tool::magnifier, Tool::spotlight},
                      {Kind::mosaic, Kind::blur, Kind::magnifier, Kind::spotlight});
}

bool EditorStyleVisibility::showsFillControl() const {
    return visibleFor({Tool::rectangle, Tool::ellipse}, {Kind::rectangle, Kind::ellipse});
}

bool EditorStyleVisibility::showsOutlineControl() const {
    return visibleFor({Tool::arrow, Tool::line}, {Kind::arrow, Kind::line});
}

bool EditorStyleVisibility::showsWatermarkControls() const {
    return visibleFor({Tool::watermark}, {Kind::watermark});
}

bool EditorStyleVisibility::showsSpotlightVeilControl() const {
    return visibleFor({Tool::spotlight}, {Kind::spotlight});
}

bool EditorStyleVisibility::showsColorControl() const {
    return visibleFor({Tool::arrow, Tool::line, Tool::rectangle, Tool::ellipse, Tool::freehand,
                       Tool::highlighter, Tool::text, Tool::stepBadge, Tool::mosaic, Tool::blur,
                       Tool::magnifier, Tool::spotlight},
                      {Kind::arrow, Kind::line, Kind::rectangle, Kind::ellipse, Kind::freehand,
                       Kind::highlighter, Kind::text, Kind::stepBadge, Kind::mosaic, Kind::blur,
                       Kind::magnifier, Kind::spotlight, Kind::translatedText});
}

bool EditorStyleVisibility::showsWidthControl() const {
    return visibleFor(
        {Tool::arrow, Tool::line, Tool::rectangle, Tool::ellipse, Tool::freehand, Tool::highlighter},
        {Kind::arrow, Kind::line, Kind::rectangle, Kind::ellipse, Kind::freehand, Kind::highlighter});
}

// The one predicate that ignores the tool.
bool EditorStyleVisibility::showsLeaderDashToggle() const {
    if (!session_.selectedID())
        return false;
    const auto selected = session_.element(*session_.selectedID());
    return selected && (selected->kind.is(Kind::text) || selected->kind.is(Kind::stepBadge)) &&
           selected->style.leaderTip.has_value();
}

AnnotationTool EditorStyleVisibility::activeCensorTool() const {
    return isBlurActive() ? Tool::blur : Tool::mosaic;
}

QString EditorStyleVisibility::fillGlyph() const {
    return visibleFor({Tool::ellipse}, {Kind::ellipse}) ? QStringLiteral("circle.fill")
                                                        : QStringLiteral("square.fill");
}

std::optional<EditorStyleVisibility::EffectIntensityKind> EditorStyleVisibility::intensityKind() const {
    if (visibleFor({Tool::mosaic}, {Kind::mosaic}))
        return EffectIntensityKind::mosaic;
    if (visibleFor({Tool::blur}, {Kind::blur}))
        return EffectIntensityKind::blur;
    if (visibleFor({Tool::magnifier}, {Kind::magnifier}))
        return EffectIntensityKind::magnifier;
    return std::nullopt;
}

double EditorStyleVisibility::effectIntensity() const {
    const auto kind = intensityKind();
    if (kind == EffectIntensityKind::mosaic)
        return style_.mosaicBlockSize();
    if (kind == EffectIntensityKind::blur)
        return style_.blurRadius();
    if (kind == EffectIntensityKind::magnifier)
        return style_.magnifierZoom();
    return 0;
}

EditorStyleDefaults::Range EditorStyleVisibility::effectIntensityRange() const {
    const auto kind = intensityKind();
    if (kind == EffectIntensityKind::blur)
        return {2, 60};
    if (kind == EffectIntensityKind::magnifier)
        return {1, 8};
    return {4, 80};
}

double EditorStyleVisibility::defaultEffectIntensity() const {
    const auto kind = intensityKind();
    if (kind == EffectIntensityKind::blur)
        return 12;
    if (kind == EffectIntensityKind::magnifier)
        return 4;
    return 16;
}

double EditorStyleVisibility::defaultLineWidth() const {
    auto tool = style_.tool();
    if (tool == Tool::select && session_.selectedID()) {
        if (auto selected = session_.element(*session_.selectedID())) {
            if (auto mapped = EditorStyleDefaults::toolFor(selected->kind))
                tool = *mapped;
        }
    }
    return EditorStyleDefaults::toolWidths().value(tool, 8);
}

bool EditorStyleVisibility::showsStyleControls() const {
    return showsColorControl() || showsWidthControl() || intensityKind().has_value() ||
           showsEffectStyleControls();
}
