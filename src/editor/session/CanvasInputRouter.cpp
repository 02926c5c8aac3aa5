#include "editor/session/CanvasInputRouter.h"

#include "annotation/ElementRotation.h"
#include "annotation/HandleLayout.h"
#include "annotation/HitTesting.h"
#include "editor/session/EditorDocumentSession.h"

#include <algorithm>
#include <cmath>
#include <numbers>

using Kind = AnnotationKind::Case;
using Shape = CanvasCursor::Shape;

namespace {

// A handle's own pointer: box handles turn their resize arrow with the element (a watermark
// with its tiling), Alt over a bend point offers its removal, the others show what they do.
CanvasCursor handleCursor(const CursorSubject& subject, const Handle& handle) {
    const std::optional<AnnotationElement>& selected = subject.selected;
    switch (handle.kind()) {
    case Handle::Case::curveMid:
    case Handle::Case::midPoint:
        if (subject.option)
            return CanvasCursor::of(Shape::pointDelete);
        break;
    case Handle::Case::cornerRadius: {
        CanvasCursor cursor = CanvasCursor::of(Shape::cornerRadius);
        cursor.degrees = selected ? ElementRotation::degrees(*selected) : 0.0;
        return cursor;
    }
    case Handle::Case::leaderSpawn:
        return CanvasCursor::of(Shape::leaderSpawn);
    case Handle::Case::watermarkDial:
        return CanvasInputRouter::watermarkDialCursor(selected, subject.documentPixelSize);
    case Handle::Case::lensPan:
        return CanvasCursor::of(Shape::openHand);
    case Handle::Case::lensZoom:
        return CanvasCursor::of(Shape::resizeLeftRight);
    default:
        break;
    }
    // Only box handles have a drawn arrow; the others keep the system arrow.
    if (!handle.is(Handle::Case::rect))
        return CanvasCursor::of(Shape::arrow);
    CanvasCursor cursor = CanvasCursor::of(Shape::resize);
    cursor.rectHandle = handle.rectHandle();
    if (selected)
        cursor.degrees = selected->kind.is(Kind::watermark) ? selected->style.watermarkAngle
                                                            : ElementRotation::degrees(*selected);
    return cursor;
}

} // namespace

CanvasInputRouter::CanvasInputRouter(const EditorDocumentSession& session, SurfaceRules rules)
    : session_(session), rules_(rules) {}

std::optional<QUuid> CanvasInputRouter::elementAt(const QPointF& point) const {
    return HitTesting::topmost(session_.document().elements, point, hitTolerance);
}

bool CanvasInputRouter::isOverLeader(const AnnotationElement& element, const QPointF& point) {
    return HitTesting::isOverLeader(element, point, hitTolerance);
}

bool CanvasInputRouter::takesInsertedPoints(const AnnotationElement& element) {
    if (element.geometry.asSegment() || element.kind.is(Kind::freehand))
        return true;
    return (element.kind.is(Kind::text) || element.kind.is(Kind::stepBadge)) &&
           element.style.leaderTip.has_value();
}

bool CanvasInputRouter::insertsPointAt(const AnnotationElement& element, const QPointF& point) const {
    if (!rules_.presses.pointerInsertsPoints || !takesInsertedPoints(element))
        return false;
    if (element.kind.is(Kind::text) || element.kind.is(Kind::stepBadge))
        return isOverLeader(element, point);
    return elementAt(point) == element.id;
}

bool CanvasInputRouter::offersHandles() const {
    const PressRules& rules = rules_.presses;
    if (rules.handlesNeedSingleSelection && !session_.coSelectedIDs().isEmpty())
        return false;
    const std::optional<AnnotationElement> primary = session_.primaryElement();
    return primary && (rules.strokesHaveHandles || !primary->geometry.asPath());
}

std::optional<Handle> CanvasInputRouter::handleAt(const QList<HandleTarget>& targets,
                                                  const QPointF& viewPoint) const {
    if (!offersHandles())
        return std::nullopt;
    for (const HandleTarget& target : targets) {
        const QPointF d = target.viewPoint - viewPoint;
        const bool within = rules_.presses.handleReachIsRound
                                ? std::hypot(d.x(), d.y()) <= target.reach
                                : std::abs(d.x()) <= target.reach && std::abs(d.y()) <= target.reach;
        if (within)
            return target.handle;
    }
    return std::nullopt;
}

PressAnswer CanvasInputRouter::pressAt(const PressInput& input) const {
    const PressRules& rules = rules_.presses;
    PressAnswer answer;
    answer.additive = input.additive;
    answer.hit = elementAt(input.point);
    const std::optional<AnnotationElement> hit = answer.hit ? session_.element(*answer.hit) : std::nullopt;
    const bool textual = hit && (hit->kind.is(Kind::text) || hit->kind.is(Kind::stepBadge));
    const bool offLeader = textual && !isOverLeader(*hit, input.point);
    const bool clickEdits = rules.clickEditsSelectedText && offLeader && hit->id == session_.selectedID();
    const auto starts = [&](PressStart start, std::optional<QUuid> element = std::nullopt) {
        answer.start = start;
        answer.element = element;
        // A handle's drag is never a click on the element.
        answer.editsOnClick = clickEdits && start != PressStart::handle;
        return answer;
    };

    if (input.clickCount >= 2 && hit) {
        if (hit->kind.is(Kind::text))
            return starts(PressStart::textEdit, hit->id);
        if (hit->kind.is(Kind::stepBadge) && offLeader)
            return starts(PressStart::badgeEdit, hit->id);
    }

    if (const std::optional<Handle> handle = handleAt(input.handles, input.viewPoint)) {
        answer.handle = handle;
        return starts(PressStart::handle, session_.selectedID());
    }

    if (answer.hit && !input.drawsOverElements) {
        const QUuid id = *answer.hit;
        const bool selected = session_.selectedID() == id || session_.coSelectedIDs().contains(id);
        const bool drawsOver = rules.selectionRequiresCommand && !input.additive && !selected;
        if (!drawsOver) {
            if (input.additive && rules.additivePressPansLens && hit && hit->kind.is(Kind::magnifier))
                return starts(PressStart::lensPan, id);
            if (input.additive && selected)
                return starts(PressStart::deselect, id);
            answer.takesElementTool = rules.pressTakesElementTool && !input.additive && !selected;
            return starts(PressStart::selectAndMove, id);
        }
    }

    if (input.additive)
        return starts(PressStart::marquee);
    return starts(PressStart::draft);
}

PointerTarget CanvasInputRouter::pointerTarget(const PressRules& rules, const PointerInput& input) {
    if (input.handle)
        return PointerTarget::handle;
    if (input.insertsPoint && input.insertsPoint())
        return PointerTarget::insertPoint;
    if (input.overSelection || (rules.pointerMovesAnyElement && input.overElement))
        return PointerTarget::element;
    if (rules.pointerShowsMarquee && input.command)
        return PointerTarget::marquee;
    return PointerTarget::tool;
}

Hover CanvasInputRouter::hoverAt(const HoverInput& input) const {
    Hover hover;
    hover.handle = handleAt(input.handles, input.viewPoint);
    hover.element = elementAt(input.point);
    PointerInput pointer;
    pointer.handle = hover.handle;
    pointer.command = input.command;
    if (hover.element) {
        pointer.overElement = true;
        pointer.overSelection =
            session_.selectedID() == hover.element || session_.coSelectedIDs().contains(*hover.element);
    }
    if (rules_.presses.pointerInsertsPoints && input.option && !input.command && hover.element &&
        hover.element == session_.selectedID()) {
        pointer.insertsPoint = [&] {
            const std::optional<AnnotationElement> primary = session_.primaryElement();
            return primary && insertsPointAt(*primary, input.point);
        };
    }
    hover.target = pointerAt(pointer);
    return hover;
}

WheelAnswer CanvasInputRouter::wheelAt(const WheelInput& input) const {
    if (!rules_.wheel.followsPointer) {
        const QList<QUuid> selection = session_.selectionTargets();
        if (selection.isEmpty())
            return {WheelStart::toolSize, {}};
        return {input.command ? WheelStart::opacity : WheelStart::size, selection};
    }
    const std::optional<QUuid> target = input.hovered ? input.hovered : session_.selectedID();
    if (input.command)
        return target ? WheelAnswer{WheelStart::opacity, {*target}} : WheelAnswer{WheelStart::nothing, {}};
    if (target) {
        const std::optional<AnnotationElement> element = session_.element(*target);
        if (element && isOverLeader(*element, input.point))
            return {WheelStart::leaderWidth, {*target}};
    }
    // Any primary takes the step, even one whose element is gone: the tool's size stays.
    if (session_.selectedID())
        return {WheelStart::size, session_.selectionTargets()};
    return {WheelStart::toolSize, {}};
}

std::optional<CanvasCursor> CanvasInputRouter::cursorFor(const PressRules& rules,
                                                         const CursorSubject& subject) {
    switch (subject.target) {
    case PointerTarget::handle:
        if (!rules.handlesShowOwnPointers || !subject.handle)
            return CanvasCursor::of(Shape::arrow);
        return handleCursor(subject, *subject.handle);
    case PointerTarget::insertPoint:
        return CanvasCursor::of(Shape::pointAdd);
    case PointerTarget::element:
        return CanvasCursor::of(Shape::openHand);
    case PointerTarget::marquee:
        return CanvasCursor::of(Shape::marquee);
    case PointerTarget::tool:
        break;
    }
    return std::nullopt;
}

std::optional<CanvasCursor> CanvasInputRouter::cursorAt(const Hover& hover, bool option) const {
    return cursorFor(rules_.presses, {hover.target, hover.handle, session_.primaryElement(),
                                      session_.document().pixelSize(), option});
}

CanvasCursor CanvasInputRouter::watermarkDialCursor(const std::optional<AnnotationElement>& selected,
                                                    const QSizeF& documentPixelSize) {
    if (!selected || !selected->kind.is(Kind::watermark))
        return CanvasCursor::of(Shape::arrow);
    const QList<HandlePlacement> handles = HandleLayout::handles(*selected);
    const auto dial = std::find_if(handles.cbegin(), handles.cend(), [](const HandlePlacement& placement) {
        return placement.handle.is(Handle::Case::watermarkDial);
    });
    if (dial == handles.cend())
        return CanvasCursor::of(Shape::arrow);
    const QSizeF offset = selected->style.watermarkOffset;
    const QPointF centre(documentPixelSize.width() * 0.5 + offset.width(),
                         documentPixelSize.height() * 0.5 + offset.height());
    // Image to view points is a positive scale with y turned upward, so the direction on
    // screen needs only the flip of the vertical difference.
    const double radians = std::atan2(-(dial->point.y() - centre.y()), dial->point.x() - centre.x());
    CanvasCursor cursor = CanvasCursor::of(Shape::rotation);
    cursor.degrees = radians * 180.0 / std::numbers::pi;
    return cursor;
}
