// Returning a tool, or one of its style switches, to its defaults: the memory, the shown
// values and the selected elements of the tool's kinds.
#include "editor/session/EditorStyleResets.h"

#include "editor/session/EditorDocumentSession.h"
#include "editor/session/EditorStyleMemory.h"

using Kind = AnnotationKind::Case;
using Tool = AnnotationTool;

EditorStyleResets::EditorStyleResets(EditorDocumentSession& session, EditorStyleMemory& style)
    : session_(session), style_(style) {}

void EditorStyleResets::resetDashedToDefault() {
    style_.assignDashed(false);
    style_.perTool().dashed.insert(style_.styleStateTool(), false);
    session_.applyStyleToSelection([](AnnotationElement& e) {
        e.style.dashed = false;
        e.style.dashLength.reset();
    });
    style_.persist();
}

void EditorStyleResets::resetShadowToDefault() {
    style_.assignShadow(false);
    style_.perTool().shadow.insert(style_.styleStateTool(), false);
    session_.applyStyleToSelection([](AnnotationElement& e) {
        e.style.shadow = false;
        e.style.shadowRadius.reset();
        e.style.shadowOffset.reset();
    });
    style_.persist();
}

void EditorStyleResets::resetOutlineToDefault() {
    const auto t = style_.styleStateTool();
    style_.assignOutline(EditorStyleDefaults::outline(t));
    style_.perTool().outline.remove(t);
    style_.perTool().outlineWidth.remove(t);
    session_.applyStyleToSelection([](AnnotationElement& e) {
        if (!EditorStyleDefaults::isShapeOutline(e.kind.kind()))
            return;
        e.style.outline = e.kind.is(Kind::arrow);
        e.style.outlineWidth.reset();
    });
    style_.persist();
}

void EditorStyleResets::resetFillToDefault() {
    const auto t = style_.styleStateTool();
    style_.assignFill(false);
    style_.perTool().fill.insert(t, false);
    style_.perTool().fillOpacity.remove(t);
    session_.applyStyleToSelection([](AnnotationElement& e) {
        if (EditorStyleDefaults::isFillable(e.kind.kind()))
            e.style.fillColor.reset();
    });
    style_.persist();
}

void EditorStyleResets::resetTextOutlineToDefault() {
    const auto t = style_.styleStateTool();
    style_.assignOutline(true);
    style_.perTool().outline.insert(t, true);
    style_.perTool().outlineWidth.remove(t);
    session_.applyStyleToSelection([](AnnotationElement& e) {
        if (!e.kind.is(Kind::text) && !e.kind.is(Kind::stepBadge))
            return;
        e.style.textOutline = true;
        e.style.outlineWidth.reset();
    });
    style_.persist();
}

void EditorStyleResets::resetWatermarkOutlineToDefault() {
    const auto t = style_.styleStateTool();
    style_.assignOutline(false);
    style_.perTool().outline.remove(t);
    style_.perTool().outlineWidth.remove(t);
    session_.applyStyleToSelection([](AnnotationElement& e) {
        if (!e.kind.is(Kind::watermark))
            return;
        e.style.textOutline = false;
        e.style.outlineWidth.reset();
    });
    style_.persist();
}

void EditorStyleResets::resetEffectOutlineToDefault() {
    const auto t = style_.styleStateTool();
    const bool on = EditorStyleDefaults::outline(t);
    style_.assignOutline(on);
    style_.perTool().outline.remove(t);
    style_.perTool().outlineWidth.remove(t);
    session_.applyStyleToSelection([on](AnnotationElement& e) {
        if (!EditorStyleDefaults::isEffect(e.kind.kind()))
            return;
        e.style.textOutline = on;
        e.style.outlineWidth.reset();
    });
    style_.persist();
}

void EditorStyleResets::resetEffectShadowToDefault() {
    const auto t = style_.styleStateTool();
    const bool on = t == Tool::magnifier;
    style_.assignShadow(on);
    style_.perTool().shadow.remove(t);
    style_.perTool().shadowRadius.remove(t);
    style_.perTool().shadowOffset.remove(t);
    session_.applyStyleToSelection([on](AnnotationElement& e) {
        e.style.shadow = on;
        e.style.shadowRadius.reset();
        e.style.shadowOffset.reset();
    });
    style_.persist();
}

void EditorStyleResets::resetToolToDefault(AnnotationTool tool) {
    switch (tool) {
    case Tool::arrow:
    case Tool::line:
    case Tool::rectangle:
    case Tool::ellipse:
    case Tool::freehand:
    case Tool::highlighter: {
        const double width = EditorStyleDefaults::toolWidths().value(tool, 8);
        style_.perTool().widths.insert(tool, width);
        style_.assignLineWidth(width);
        style_.resetToggles(tool);
        session_.applyStyleToSelection([tool, width](AnnotationElement& e) {
            if (EditorStyleDefaults::toolFor(e.kind) != tool)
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
        const double size = EditorStyleDefaults::fontSize(tool);
        style_.assignTextFontSize(size);
        style_.rememberFontSize(size);
        style_.resetToggles(tool);
        session_.applyStyleToSelection([](AnnotationElement& e) {
            if (!e.kind.is(Kind::text) && !e.kind.is(Kind::stepBadge))
                return;
            auto& s = e.style;
            s.fontSize = e.kind.is(Kind::stepBadge) ? EditorStyleDefaults::stepBadgeFontSize
                                                    : EditorStyleDefaults::textFontSize;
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
        style_.assignTextFontSize(EditorStyleDefaults::textFontSize);
        style_.rememberFontSize(EditorStyleDefaults::textFontSize);
        style_.assignWatermarkAngle(EditorStyleDefaults::watermarkAngle);
        style_.assignWatermarkOpacity(EditorStyleDefaults::watermarkOpacity);
        style_.assignWatermarkSpacing(EditorStyleDefaults::watermarkSpacing);
        style_.resetToggles(tool);
        session_.applyStyleToSelection([](AnnotationElement& e) {
            if (!e.kind.is(Kind::watermark))
                return;
            auto& s = e.style;
            s.fontSize = EditorStyleDefaults::textFontSize;
            s.opacity = EditorStyleDefaults::watermarkOpacity;
            s.watermarkAngle = EditorStyleDefaults::watermarkAngle;
            s.watermarkSpacing = EditorStyleDefaults::watermarkSpacing;
            s.textOutline = false;
            s.shadow = false;
            s.outlineWidth.reset();
            s.shadowRadius.reset();
            s.shadowOffset.reset();
        });
        break;
    case Tool::mosaic:
    case Tool::blur:
        style_.assignMosaicBlockSize(16.0);
        style_.assignBlurRadius(12.0);
        style_.resetToggles(tool);
        session_.applyStyleToSelection([](AnnotationElement& e) {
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
        style_.assignMagnifierZoom(4.0);
        style_.resetToggles(tool);
        session_.applyStyleToSelection([](AnnotationElement& e) {
            if (!e.kind.is(Kind::magnifier))
                return;
            auto& s = e.style;
            s.magnifierZoom = 4.0;
            s.magnifierOffset.reset();
            s.cornerRadius = EditorStyleDefaults::maxCornerRadius;
            s.textOutline = true;
            s.shadow = true;
            s.outlineWidth.reset();
            s.shadowRadius.reset();
            s.shadowOffset.reset();
            s.rotation.reset();
        });
        break;
    case Tool::spotlight:
        resetSpotlights();
        break;
    case Tool::select:
    case Tool::crop:
        break;
    }
    style_.persist();
}

void EditorStyleResets::resetSpotlights() {
    style_.resetToggles(Tool::spotlight);
    style_.assignSpotlightVeilOpacity(EditorStyleDefaults::spotlightVeilOpacity);
    session_.commitColorGesture();
    const auto before = session_.document().snapshot();
    const auto selectedList = session_.allSelectedIDs();
    const QSet<QUuid> selected(selectedList.begin(), selectedList.end());
    for (qsizetype i = 0; i < session_.document().elements.size(); ++i) {
        if (!session_.document().elements[i].kind.is(Kind::spotlight))
            continue;
        session_.changeDocument([&](AnnotationDocument& document) {
            auto& e = document.elements[i];
            if (selected.contains(e.id)) {
                e.style.textOutline = false;
                e.style.shadow = false;
                e.style.outlineWidth.reset();
                e.style.shadowRadius.reset();
                e.style.shadowOffset.reset();
                e.style.rotation.reset();
            }
            e.style.fillColor =
                RGBAColor::Palette::black.withAlpha(EditorStyleDefaults::spotlightVeilOpacity);
        });
    }
    if (session_.document().snapshot() != before)
        session_.recordStep(before);
    session_.changed();
}
