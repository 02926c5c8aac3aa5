#include "editor/session/CanvasInputRouter.h"

#include "annotation/HitTesting.h"
#include "editor/session/EditorDocumentSession.h"

#include <cmath>

using Kind = AnnotationKind::Case;

CanvasInputRouter::CanvasInputRouter(const EditorDocumentSession& session, SurfaceRules rules)
    : session_(session), rules_(rules) {}

std::optional<QUuid> CanvasInputRouter::elementAt(const QPointF& point) const {
    return HitTesting::topmost(session_.document().elements, point, rules_.presses.hitTolerance);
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
    const auto starts = [&](PressStart start, std::optional<QUuid> element = std::nullopt) {
        answer.start = start;
        answer.element = element;
        return answer;
    };

    if (input.clickCount >= 2 && hit) {
        if (hit->kind.is(Kind::text))
            return starts(PressStart::textEdit, hit->id);
        if (hit->kind.is(Kind::stepBadge) && !HitTesting::isOverLeader(*hit, input.point, rules.hitTolerance))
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
