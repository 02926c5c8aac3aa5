#pragma once
// Where the editor window and the live canvas differ, in one value per surface: how they draw,
// move, resize, edit texts, run bursts and element commands, and what a press starts. Each
// part of the session takes its piece; a rule's default is the editor's.

// How a burst of small changes (wheel steps, nudges, key steps) ends. The editor closes it
// 0.6 s after its last change and records it only when the document differs; the live
// canvas closes its runs after 0.5 s and records each one, as it counts the run itself as
// the change.
struct EditorBurstRules {
    double seconds = 0.6;
    bool recordsUnchanged = false;
};

// Where the editor window and the live canvas draw differently.
struct EditorDraftRules {
    // A new step badge is selected at its press; the live canvas selects nothing it draws.
    bool selectsNewBadge = true;
    // A badge grows a leader once its tip is more than this from the centre (on the live
    // canvas at this distance already), and the leader bends while drawn; on the live canvas
    // it stays straight.
    double badgeLeaderMinimum = 3;
    bool badgeLeaderAtMinimum = false;
    bool badgeLeaderBends = true;
    // Shapes are rebuilt by the tool that draws their kind; on the live canvas by the
    // surface's current tool (see surfaceTool), and not at all while that tool draws no shapes.
    bool rebuildsWithSurfaceTool = false;
    // A rectangle narrower or lower than the minimum is dropped; on the live canvas only one
    // that is both.
    bool dropsRectWithOneShortSide = true;
    // Finished strokes are thinned by this tolerance; the editor keeps highlighter strokes as
    // drawn, the live canvas thins them too.
    double strokeSimplifyTolerance = 3;
    bool simplifiesHighlighter = false;
    // A dropped draft takes the document back to the press, so the gesture leaves no trace at
    // all (the live canvas counts any draft as a change); the editor removes the element and
    // compares documents at the release.
    bool dropRevertsToPress = false;
};

// Where the editor window and the live canvas move and marquee-select differently.
struct EditorMoveRules {
    // Curve points move with their element, and a watermark selected alone moves its tiling
    // rather than its geometry (a nudge moves every selected watermark's tiling). On the live
    // canvas a move or nudge translates the geometry alone.
    bool movesCurvePointsAndTiling = true;
    // A marquee meets an element's rotated bounds as well as its box, and never a watermark.
    // On the live canvas it meets the visual box of every element.
    bool marqueeMeetsRotatedBounds = true;
};

// Where the editor window and the live canvas resize differently.
struct EditorHandleRules {
    // A magnifier resizes from its centre, and its corners keep its proportions. On the live
    // canvas every element resizes from the opposite handle, constrained only by Shift.
    bool magnifierResizesFromCenter = true;
};

// Where the editor window and the live canvas edit texts and badge labels differently.
struct EditorTextEditRules {
    // The editor selects the element being edited, and a text once its edit is finished; the
    // live canvas clears the selection while an element is edited and leaves a finished text
    // unselected. A badge ends selected on both.
    bool selectsEditedText = true;
    // The editor measures an edit's step from the document as the edit began (type size
    // changes made meanwhile belong to the edit), records it when the document then differs
    // and restores that document at a cancel. The live canvas's ink fades and expires while
    // its field is open, with no step of its own, which such a step would record and its
    // undo bring back: it measures the step from the document as the edit ends, records it
    // only when the text changes, and leaves the document as it is at a cancel.
    bool baselineAtBegin = true;
    // A turned text keeps the corner at its anchor where it shows as its size changes. The
    // live canvas turns no texts; one pasted from the editor keeps its anchor point there.
    bool keepsTurnedAnchor = true;
};

// How a surface's element commands treat the selection. The editor acts on its primary
// element, within the element's band (effect regions stay below everything else), and what a
// command puts in becomes its primary beside the co-selection it had; the live canvas acts on
// the whole selection, as one block, knows no bands, and what a command puts in becomes the
// whole selection.
struct ElementCommandRules {
    enum class Scope { primaryInBand, selectionAsBlock };
    Scope scope = Scope::primaryInBand;
    // A duplicate's leader tip and curve points move with it, or stay where they point.
    bool copiesMoveAnchors = true;
    // A document holds at most one watermark: duplicating one does nothing, and a pasted one
    // takes the place of the one there.
    bool singleWatermark = true;
    // A delete of ids that name no element still records an undo step.
    bool deleteRecordsWithoutElement = false;

    friend bool operator==(const ElementCommandRules&, const ElementCommandRules&) = default;
};

// What a press of the primary button starts, where the surfaces differ (CanvasInputRouter).
struct PressRules {
    // Ctrl on a magnifier pans its lens; on the live canvas it selects it as any element.
    bool additivePressPansLens = true;
    // A plain press on an element not selected takes the tool that draws its kind.
    bool pressTakesElementTool = true;
    // A plain press on an element not selected draws there: the live canvas's host asks for
    // Ctrl to select when its ink lies over content the pointer works on.
    bool selectionRequiresCommand = false;
    // A click on the selected text or badge, away from its leader, opens its edit; on the
    // live canvas only a double click does.
    bool clickEditsSelectedText = true;
    // Handles show on the primary whatever else is selected, a stroke's too; the live canvas
    // shows them on a single element that is no stroke.
    bool handlesNeedSingleSelection = false;
    bool strokesHaveHandles = true;
    // A handle is grabbed within its reach along each axis (a square); on the live canvas
    // within a distance (a circle).
    bool handleReachIsRound = false;
    // The pointer offers a move over any element, and Ctrl over empty canvas a marquee; the
    // live canvas offers a move over the selection alone, and no marquee.
    bool pointerMovesAnyElement = true;
    bool pointerShowsMarquee = true;
    // Alt over the selected element offers (and Alt's press adds) a new bend point where it
    // takes one; the live canvas has no point edits.
    bool pointerInsertsPoints = true;
    // Each handle shows a pointer of its own (a turned resize arrow, the corner radius, the
    // dial's rotation…); on the live canvas every handle shows the arrow.
    bool handlesShowOwnPointers = true;
};

// What the wheel (and the pinch) changes, where the surfaces differ (CanvasInputRouter).
struct WheelRules {
    // The editor's wheel works on the element under the pointer, else the primary: Ctrl turns
    // its opacity (nothing without one), over its leader the leader's width steps, and
    // otherwise the selection's size. The live canvas's wheel works on the whole selection
    // wherever the pointer is (Ctrl: its opacity) and knows no leaders.
    bool followsPointer = true;
};

// Every rule of one surface.
struct SurfaceRules {
    EditorBurstRules bursts;
    EditorDraftRules drafts;
    EditorMoveRules moves;
    EditorHandleRules handles;
    EditorTextEditRules textEdits;
    ElementCommandRules commands;
    PressRules presses;
    WheelRules wheel;

    static constexpr SurfaceRules editor() { return {}; }
    static constexpr SurfaceRules live() {
        SurfaceRules rules;
        rules.bursts = {0.5, true};
        rules.drafts = {false, 12, true, false, true, false, 0.75, true, true};
        rules.moves = {false, false};
        rules.handles = {false};
        rules.textEdits = {false, false, false};
        rules.commands = {ElementCommandRules::Scope::selectionAsBlock, false, false, true};
        rules.presses.additivePressPansLens = false;
        rules.presses.pressTakesElementTool = false;
        rules.presses.clickEditsSelectedText = false;
        rules.presses.handlesNeedSingleSelection = true;
        rules.presses.strokesHaveHandles = false;
        rules.presses.handleReachIsRound = true;
        rules.presses.pointerMovesAnyElement = false;
        rules.presses.pointerShowsMarquee = false;
        rules.presses.pointerInsertsPoints = false;
        rules.presses.handlesShowOwnPointers = false;
        rules.wheel.followsPointer = false;
        return rules;
    }
};
