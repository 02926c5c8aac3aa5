#pragma once
// What a press of the primary button starts on an editing surface, decided in one place for
// the editor's canvas and the live canvas: the inline edit of a text or badge label, the drag
// of a handle, the lens of a magnifier, selecting and moving, leaving the selection, a
// marquee, or a draft of something new; while no button is held, what lies under the
// pointer (a handle, an element or empty canvas) and the pointer that shows it; and what a
// wheel step changes. The hit tests of elements, leaders and handles are all made here. The
// canvases gather what only they know (where the pointer is in their coordinates, which
// handles they show and how near) and carry out the answer; their own tools (the editor's
// crop, rotation and point edits, the live canvas's laser and eraser) come before or after
// it as each surface orders them, and choose the pointer of the tool that draws.
#include "annotation/AnnotationElement.h"
#include "annotation/Handle.h"
#include "editor/session/CanvasCursor.h"
#include "editor/session/SurfaceRules.h"

#include <QList>
#include <QPointF>
#include <QSizeF>
#include <QUuid>
#include <functional>
#include <optional>

class EditorDocumentSession;

// What a press starts.
enum class PressStart {
    // A double click on a text, or on a step badge away from its leader.
    textEdit,
    badgeEdit,
    // A handle of the primary element.
    handle,
    // Ctrl on a magnifier: its lens follows the pointer.
    lensPan,
    // An element joins or becomes the selection, which then moves with the pointer.
    selectAndMove,
    // Ctrl on a selected element takes it out of the selection.
    deselect,
    // Ctrl on empty canvas: a marquee that adds what it meets.
    marquee,
    // Anywhere else: the selection goes and the tool draws something new.
    draft
};

// A handle as a canvas shows it: where, in the canvas's view points, and how near a press
// must come to grab it.
struct HandleTarget {
    Handle handle;
    QPointF viewPoint;
    double reach = 0;
};

// What a canvas knows of a press.
struct PressInput {
    QPointF point;     // image pixels, y down
    QPointF viewPoint; // the handles' system
    int clickCount = 1;
    bool additive = false; // the selection modifier, Ctrl
    // The tool draws over elements rather than pressing them (the editor's crop).
    bool drawsOverElements = false;
    // The primary element's handles the canvas shows now.
    QList<HandleTarget> handles;
};

struct PressAnswer {
    PressStart start = PressStart::draft;
    // The topmost element under the press, whatever the press starts.
    std::optional<QUuid> hit;
    // The element the press starts on (the primary for a handle), and the handle.
    std::optional<QUuid> element;
    std::optional<Handle> handle;
    bool additive = false;
    // The primary, a text or a badge, pressed away from its leader on a surface whose clicks
    // edit it: a release where the press was opens its edit, whatever else the press started.
    bool editsOnClick = false;
    // selectAndMove of an element not selected, without Ctrl, where the surface switches to
    // the tool that draws it: the co-selection goes. Otherwise the session's press rule
    // (EditorDocumentSession::pressSelect) selects.
    bool takesElementTool = false;

    friend bool operator==(const PressAnswer&, const PressAnswer&) = default;
};

// What a press at the pointer's place would do, which the pointer's shape shows.
enum class PointerTarget { handle, insertPoint, element, marquee, tool };

// What a canvas knows of the pointer's place while no button is held.
struct PointerInput {
    // The handle within reach (CanvasInputRouter::handleAt).
    std::optional<Handle> handle;
    // An element under the pointer, and whether it is selected.
    bool overElement = false;
    bool overSelection = false;
    // Ctrl is held.
    bool command = false;
    // Whether a press would insert a point into the selected element here; asked only after
    // the handle, and only where the surface offers point insertion (Alt over the selection).
    std::function<bool()> insertsPoint;
};

// What a canvas knows of the pointer's place while no button is held, for CanvasInputRouter::hoverAt.
struct HoverInput {
    QPointF point;     // image pixels, y down
    QPointF viewPoint; // the handles' system
    // The primary element's handles the canvas shows now.
    QList<HandleTarget> handles;
    bool command = false; // Ctrl
    bool option = false;  // Alt
};

// What lies under the pointer and what a press there would do.
struct Hover {
    std::optional<Handle> handle;
    // The topmost element under the pointer, none over empty canvas.
    std::optional<QUuid> element;
    PointerTarget target = PointerTarget::tool;

    friend bool operator==(const Hover&, const Hover&) = default;
};

// What the pointer for a place depends on beside the surface's rules.
struct CursorSubject {
    PointerTarget target = PointerTarget::tool;
    std::optional<Handle> handle;
    // The primary element, whose turn and kind the handles' pointers follow.
    std::optional<AnnotationElement> selected;
    QSizeF documentPixelSize;
    bool option = false; // Alt
};

// What a wheel step (or a pinch) changes.
enum class WheelStart {
    // The opacity of the elements.
    opacity,
    // The width of the element's leader.
    leaderWidth,
    // The width or type size of the elements.
    size,
    // Nothing is selected: the size the tool gives what it draws next.
    toolSize,
    // Ctrl with no element to turn.
    nothing
};

// What a canvas knows of a wheel step.
struct WheelInput {
    QPointF point; // image pixels, y down
    // The element the pointer is over, as the canvas's hover last found it.
    std::optional<QUuid> hovered;
    bool command = false; // Ctrl
};

struct WheelAnswer {
    WheelStart start = WheelStart::toolSize;
    QList<QUuid> elements;

    friend bool operator==(const WheelAnswer&, const WheelAnswer&) = default;
};

class CanvasInputRouter {
public:
    // The slack of every hit test of an element body or a leader, in image pixels, on every
    // surface (the region overlay's too).
    static constexpr double hitTolerance = 6;

    CanvasInputRouter(const EditorDocumentSession& session, SurfaceRules rules);

    const SurfaceRules& rules() const { return rules_; }
    void setSelectionRequiresCommand(bool required) { rules_.presses.selectionRequiresCommand = required; }

    // The topmost element within the surface's slack of an image point.
    std::optional<QUuid> elementAt(const QPointF& point) const;
    // Whether the primary element offers its handles now.
    bool offersHandles() const;
    // The first target within its reach of a view point, while handles are offered.
    std::optional<Handle> handleAt(const QList<HandleTarget>& targets, const QPointF& viewPoint) const;
    // Whether the element takes inserted points at all: a line or an arrow, a stroke, a text or
    // a badge with a leader.
    static bool takesInsertedPoints(const AnnotationElement& element);
    // Whether Alt there adds a point to the element: on a line's or a stroke's body where it
    // is the topmost element, on a text's or a badge's leader; never on a surface without
    // point edits.
    bool insertsPointAt(const AnnotationElement& element, const QPointF& point) const;
    // What the press starts; the first rule that takes it wins: double-click edits, handles,
    // elements, the marquee, the draft.
    PressAnswer pressAt(const PressInput& input) const;
    // What the pointer shows; the first rule that takes it wins: handles, point insertion,
    // elements, the marquee, then the tool.
    static PointerTarget pointerTarget(const PressRules& rules, const PointerInput& input);
    PointerTarget pointerAt(const PointerInput& input) const { return pointerTarget(rules_.presses, input); }
    // The handle, the element and what the pointer offers at a place, by the same hit tests a
    // press takes.
    Hover hoverAt(const HoverInput& input) const;
    // What a wheel step changes; the first rule that takes it wins (see WheelRules). An open
    // inline field is the canvas's own and takes the wheel before it asks.
    WheelAnswer wheelAt(const WheelInput& input) const;
    // The pointer for what a place offers: a handle's own pointer (or the arrow where handles
    // show none), the bend point to add, the open hand over an element, the marquee. None for
    // PointerTarget::tool: the canvas shows the pointer of the tool that draws.
    static std::optional<CanvasCursor> cursorFor(const PressRules& rules, const CursorSubject& subject);
    std::optional<CanvasCursor> cursorAt(const Hover& hover, bool option) const;
    // The rotation arrow pointing from the watermark pattern's centre through its dial; the
    // arrow when the element is no watermark or has no dial.
    static CanvasCursor watermarkDialCursor(const std::optional<AnnotationElement>& selected,
                                            const QSizeF& documentPixelSize);

private:
    // Whether the element's leader passes within the slack of an image point.
    static bool isOverLeader(const AnnotationElement& element, const QPointF& point);

    const EditorDocumentSession& session_;
    SurfaceRules rules_;
};
