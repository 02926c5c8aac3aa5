#pragma once
#include "annotation/AnnotationKind.h"
#include "annotation/AnnotationTool.h"
#include "screen/ScreenshotOverlayMode.h"

#include <QString>
#include <optional>

class AnnotationEditorController;
class PreferencesStore;

// What the overlay's editor is doing, as far as the hint panel cares.
struct HintEditorFacts {
    // A text, a step-badge label or the watermark is being edited in place.
    bool editingText = false;
    bool ocrMode = false;
    bool hasSelection = false;
    // Further elements are selected beside the primary one.
    bool hasCoSelection = false;
    AnnotationTool tool = AnnotationTool::select;
    // The kind of the primary selected element; none when nothing is selected or the
    // document holds no element of that id.
    std::optional<AnnotationKind::Case> selectedKind;

    static HintEditorFacts of(const AnnotationEditorController& editor);
    bool operator==(const HintEditorFacts&) const = default;
};

// Everything the overlay knows that decides what its hint panel shows.
struct HintPanelInputs {
    // The user switched the panel off ("screenshot.hintPanelHidden").
    bool panelHidden = false;
    // The overlay's phase is annotating (a region is committed), else drawing.
    bool annotating = false;
    ScreenshotOverlayMode mode = ScreenshotOverlayMode::annotate;
    // None while the overlay has no editor.
    std::optional<HintEditorFacts> editor;
    // The capture composite has windows that can be removed.
    bool hasRemovableWindows = false;
    // The overlay's window exists and is the focused window.
    bool windowIsFocused = false;
    bool elementModeActive = false;
    // A selection rectangle is being dragged and is at least 2 × 2 points.
    bool liveSelection = false;
    // A commit is under way (its rectangle is drawn highlighted).
    bool pendingCapture = false;
};

// What the hint panel shows: one case, with the payload of that case only.
struct HintPanelState {
    enum class Case { idle, pointer, tool, selected, dragging, elementPick, textEditing, ocr, recordArmed };

    // Hints for a selected element.
    struct SelectedHint {
        // Localization key of the element kind's name; none when unknown or several
        // elements are selected.
        std::optional<QString> titleToolKey;
        bool editableText = false;
        bool isMagnifier = false;

        static SelectedHint generic() { return {}; }
        static SelectedHint forKind(std::optional<AnnotationKind::Case> kind);
        bool operator==(const SelectedHint&) const = default;
    };

    Case kind = Case::idle;
    ScreenshotOverlayMode mode = ScreenshotOverlayMode::annotate; // idle
    bool hasRemovableWindows = false;                             // pointer
    AnnotationTool activeTool = AnnotationTool::select;           // tool
    SelectedHint selectedHint;                                    // selected

    static HintPanelState idle(ScreenshotOverlayMode mode);
    static HintPanelState pointer(bool hasRemovableWindows);
    static HintPanelState tool(AnnotationTool tool);
    static HintPanelState selected(SelectedHint hint);
    static HintPanelState plain(Case kind); // dragging, elementPick, textEditing, ocr, recordArmed

    // The user setting that switches the panel off; missing reads as false.
    static inline const QString hiddenKey = QStringLiteral("screenshot.hintPanelHidden");
    static bool isHidden(const PreferencesStore& defaults);
    // The hint toggle key: stores the negation of the setting.
    static void toggleHidden(PreferencesStore& defaults);

    // What the panel should show for the overlay's state; none hides it. The overlay's
    // desiredHintState() is this over the inputs it gathers.
    static std::optional<HintPanelState> desired(const HintPanelInputs& inputs);

    bool operator==(const HintPanelState&) const = default;
};
