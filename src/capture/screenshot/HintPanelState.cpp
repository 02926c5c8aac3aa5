#include "capture/screenshot/HintPanelState.h"

#include "editor/session/AnnotationEditorController.h"
#include "platform/PreferencesStore.h"

HintEditorFacts HintEditorFacts::of(const AnnotationEditorController& editor) {
    HintEditorFacts facts;
    facts.editingText = editor.isEditingText() || editor.isEditingBadge() || editor.isEditingWatermark();
    facts.ocrMode = editor.ocrMode();
    facts.tool = editor.tool();
    const std::optional<QUuid> selected = editor.selectedID();
    facts.hasSelection = selected.has_value();
    if (!selected)
        return facts;
    facts.hasCoSelection = !editor.coSelectedIDs().isEmpty();
    if (!facts.hasCoSelection) {
        for (const AnnotationElement& element : editor.document().elements)
            if (element.id == *selected) {
                facts.selectedKind = element.kind.kind();
                break;
            }
    }
    return facts;
}

HintPanelState::SelectedHint HintPanelState::SelectedHint::forKind(std::optional<AnnotationKind::Case> kind) {
    if (!kind)
        return generic();
    using K = AnnotationKind::Case;
    SelectedHint hint;
    switch (*kind) {
    case K::text:
        hint.titleToolKey = QStringLiteral("annotation.tool.text");
        hint.editableText = true;
        break;
    case K::stepBadge:
        hint.titleToolKey = QStringLiteral("annotation.tool.step");
        hint.editableText = true;
        break;
    case K::watermark:
        hint.titleToolKey = QStringLiteral("annotation.tool.watermark");
        hint.editableText = true;
        break;
    case K::image:
        hint.titleToolKey = QStringLiteral("annotation.tool.image");
        break;
    case K::translatedText:
        hint.titleToolKey = QStringLiteral("annotation.translate");
        break;
    case K::arrow:
        hint.titleToolKey = QStringLiteral("annotation.tool.arrow");
        break;
    case K::line:
        hint.titleToolKey = QStringLiteral("annotation.tool.line");
        break;
    case K::rectangle:
        hint.titleToolKey = QStringLiteral("annotation.tool.rectangle");
        break;
    case K::ellipse:
        hint.titleToolKey = QStringLiteral("annotation.tool.ellipse");
        break;
    case K::freehand:
        hint.titleToolKey = QStringLiteral("annotation.tool.pen");
        break;
    case K::highlighter:
        hint.titleToolKey = QStringLiteral("annotation.tool.highlighter");
        break;
    case K::mosaic:
        hint.titleToolKey = QStringLiteral("annotation.tool.mosaic");
        break;
    case K::blur:
        hint.titleToolKey = QStringLiteral("annotation.tool.blur");
        break;
    case K::magnifier:
        hint.titleToolKey = QStringLiteral("annotation.tool.magnifier");
        hint.isMagnifier = true;
        break;
    case K::spotlight:
        hint.titleToolKey = QStringLiteral("annotation.tool.spotlight");
        break;
    }
    return hint;
}

HintPanelState HintPanelState::idle(ScreenshotOverlayMode mode) {
    HintPanelState state;
    state.kind = Case::idle;
    state.mode = mode;
    return state;
}

HintPanelState HintPanelState::pointer(bool hasRemovableWindows) {
    HintPanelState state;
    state.kind = Case::pointer;
    state.hasRemovableWindows = hasRemovableWindows;
    return state;
}

HintPanelState HintPanelState::tool(AnnotationTool tool) {
    HintPanelState state;
    state.kind = Case::tool;
    state.activeTool = tool;
    return state;
}

HintPanelState HintPanelState::selected(SelectedHint hint) {
    HintPanelState state;
    state.kind = Case::selected;
    state.selectedHint = std::move(hint);
    return state;
}

HintPanelState HintPanelState::plain(Case kind) {
    HintPanelState state;
    state.kind = kind;
    return state;
}

bool HintPanelState::isHidden(const PreferencesStore& defaults) {
    return defaults.boolForKey(hiddenKey);
}

void HintPanelState::toggleHidden(PreferencesStore& defaults) {
    defaults.setBool(hiddenKey, !isHidden(defaults));
}

std::optional<HintPanelState> HintPanelState::desired(const HintPanelInputs& in) {
    if (in.panelHidden)
        return std::nullopt;
    if (in.annotating) {
        if (in.mode == ScreenshotOverlayMode::record)
            return plain(Case::recordArmed);
        if (!in.editor)
            return std::nullopt;
        const HintEditorFacts& editor = *in.editor;
        if (editor.editingText)
            return plain(Case::textEditing);
        if (editor.ocrMode)
            return plain(Case::ocr);
        if (!editor.hasSelection) {
            if (editor.tool != AnnotationTool::select)
                return tool(editor.tool);
            return pointer(in.mode == ScreenshotOverlayMode::annotate && in.hasRemovableWindows);
        }
        if (editor.hasCoSelection)
            return selected(SelectedHint::generic());
        return selected(SelectedHint::forKind(editor.selectedKind));
    }
    // Only the overlay on the key display shows a panel while a region is chosen.
    if (!in.windowIsFocused)
        return std::nullopt;
    if (in.elementModeActive)
        return plain(Case::elementPick);
    if (in.liveSelection)
        return plain(Case::dragging);
    if (in.pendingCapture)
        return std::nullopt;
    return idle(in.mode);
}
