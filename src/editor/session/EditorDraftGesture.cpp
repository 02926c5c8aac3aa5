// The pointer gesture that makes something new: drafts of new elements with the eased bend
// of an arrow or leader while it is drawn, text drafts, and the crop rectangle.
#include "editor/session/EditorDraftGesture.h"

#include "annotation/HandleLayout.h"
#include "annotation/LeaderSupport.h"
#include "annotation/PathSimplify.h"
#include "annotation/ToolDraft.h"
#include "annotation/render/StepBadgeLabel.h"
#include "editor/session/EditorDocumentSession.h"
#include "editor/session/EditorStyleMemory.h"

#include <QPointer>
#include <cmath>
#include <limits>

using Kind = AnnotationKind::Case;
using Tool = AnnotationTool;

namespace {
constexpr double snapStepDegrees = 30;
constexpr double snapToleranceDegrees = 2;
constexpr double textLeaderMinimum = 10;

constexpr double curveSnapDistance = 0.5;

double distance(const QPointF& a, const QPointF& b) {
    return std::hypot(a.x() - b.x(), a.y() - b.y());
}

QRectF spanned(const QPointF& a, const QPointF& b) {
    return QRectF(std::min(a.x(), b.x()), std::min(a.y(), b.y()), std::abs(a.x() - b.x()),
                  std::abs(a.y() - b.y()));
}

} // namespace

EditorDraftGesture::EditorDraftGesture(EditorDocumentSession& session, EditorStyleMemory* style,
                                       EditorDraftRules rules)
    : session_(session), style_(style), rules_(rules) {}

EditorDraftGesture::~EditorDraftGesture() {
    curveAnimation_.cancel();
}

void EditorDraftGesture::setModifiers(bool constrained, bool fromCenter) {
    constrained_ = constrained;
    fromCenter_ = fromCenter;
}

void EditorDraftGesture::begin(AnnotationTool tool, const QPointF& point) {
    if (tool == Tool::crop) {
        cropStart_ = point;
        return;
    }
    if (style_)
        begin(tool, point, style_->currentStyle());
}

void EditorDraftGesture::begin(AnnotationTool tool, const QPointF& point, const AnnotationStyle& style) {
    switch (tool) {
    case Tool::select:
    case Tool::text:
    case Tool::watermark:
    case Tool::crop:
        return;
    default:
        break;
    }
    const bool badge = tool == Tool::stepBadge;
    const auto draft =
        ToolDraft::element(tool, point, point, style, badge ? nextStepLabel() : QStringLiteral("1"),
                           constrained_, fromCenter_, QUuid::createUuid());
    if (!draft)
        return;
    // Effect regions go below the rest, everything else on top.
    session_.insertRespectingZOrder(*draft);
    draftID_ = draft->id;
    draftStart_ = point;
    draftTool_ = tool;
    if (badge && rules_.selectsNewBadge)
        session_.setSelectedID(draft->id);
    resetCurveGesture(point);
}

bool EditorDraftGesture::drag(const QPointF& point) {
    if (cropStart_) {
        const auto rect = spanned(*cropStart_, point);
        session_.changeDocument([&](AnnotationDocument& document) { document.cropRect = rect; });
        return true;
    }
    if (draftID_ && draftStart_) {
        updateDraft(*draftID_, *draftStart_, point);
        return true;
    }
    return false;
}

void EditorDraftGesture::finishShape() {
    const auto& document = session_.document();
    if (cropStart_) {
        if (document.cropRect &&
            (document.cropRect->width() < minimumCropSide || document.cropRect->height() < minimumCropSide)) {
            const auto& baseline = session_.gestureBaseline();
            const auto restored = baseline ? baseline->cropRect : std::nullopt;
            session_.changeDocument([&](AnnotationDocument& document) { document.cropRect = restored; });
        }
        cropStart_.reset();
    } else if (draftID_) {
        if (const auto draft = session_.element(*draftID_); draft && tooSmall(draft->geometry)) {
            if (!rules_.dropRevertsToPress || !session_.revertToGestureBaseline())
                session_.removeElement(*draftID_);
        }
    }
}

bool EditorDraftGesture::tooSmall(const Geometry& geometry) const {
    if (const auto* s = geometry.asSegment())
        return distance(s->from, s->to) < minimumDraftSize;
    if (const auto* r = geometry.asRect()) {
        const bool narrow = std::abs(r->width()) < minimumDraftSize;
        const bool low = std::abs(r->height()) < minimumDraftSize;
        return rules_.dropsRectWithOneShortSide ? narrow || low : narrow && low;
    }
    if (const auto* p = geometry.asPath())
        return p->size() < 2;
    return false;
}

void EditorDraftGesture::simplifyFreehand() {
    if (draftID_) {
        if (const auto draft = session_.element(*draftID_);
            draft && (draft->kind.is(Kind::freehand) ||
                      (rules_.simplifiesHighlighter && draft->kind.is(Kind::highlighter)))) {
            if (const auto* path = draft->geometry.asPath()) {
                const auto simplified = PathSimplify::simplify(*path, rules_.strokeSimplifyTolerance);
                if (simplified.size() != path->size())
                    session_.mutate(draft->id,
                                    [&](AnnotationElement& e) { e.geometry = Geometry::path(simplified); });
            }
        }
    }
}

std::optional<QUuid> EditorDraftGesture::takeFinishedDraft() {
    const auto id = draftID_ && session_.element(*draftID_) ? draftID_ : std::nullopt;
    draftID_.reset();
    draftStart_.reset();
    return id;
}

void EditorDraftGesture::updateDraft(const QUuid& id, const QPointF& start, const QPointF& current) {
    const auto draft = session_.element(id);
    if (!draft)
        return;
    const auto kind = draft->kind.kind();
    if (kind == Kind::text || kind == Kind::stepBadge) {
        if (!draft->geometry.asPoint())
            return;
        const auto centre = LeaderSupport::center(*draft);
        const auto tip =
            constrained_ ? ToolDraft::snappedToAngle(centre, current, snapStepDegrees, snapToleranceDegrees)
                         : current;
        const double reach = distance(tip, centre);
        const bool leader =
            kind == Kind::text
                ? distance(current, start) >= textLeaderMinimum &&
                      !HandleLayout::textFrameBox(LeaderSupport::bodyRect(*draft), draft->style.fontSize)
                           .contains(current)
                : reach > rules_.badgeLeaderMinimum ||
                      (rules_.badgeLeaderAtMinimum && reach == rules_.badgeLeaderMinimum);
        const bool bends = kind == Kind::text || rules_.badgeLeaderBends;
        double target = 0;
        if (leader && bends) {
            if (constrained_)
                bendGesture_.pinStraight(current);
            else
                target = bendGesture_.update(centre, tip, current);
        }
        curveTarget_ = target;
        const double displayed = curveDisplayed_;
        session_.mutate(id, [&](AnnotationElement& e) {
            e.style.leaderTip = leader ? std::optional<QPointF>(tip) : std::nullopt;
            if (bends)
                e.style.curvature = displayed;
        });
    } else if (kind == Kind::freehand || kind == Kind::highlighter) {
        const auto* path = draft->geometry.asPath();
        if (!path)
            return;
        QList<QPointF> points = *path;
        if (constrained_ && !points.isEmpty()) {
            const auto first = points.first();
            points = {first,
                      ToolDraft::snappedToAngle(first, current, snapStepDegrees, snapToleranceDegrees)};
        } else {
            points.append(current);
        }
        session_.mutate(id, [&](AnnotationElement& e) { e.geometry = Geometry::path(points); });
    } else {
        std::optional<AnnotationTool> tool;
        if (rules_.rebuildsWithSurfaceTool)
            tool = surfaceTool ? surfaceTool() : std::optional<AnnotationTool>(draftTool_);
        else
            tool = EditorStyleDefaults::toolFor(draft->kind).value_or(style_ ? style_->tool() : draftTool_);
        if (!tool)
            return;
        // Only the geometry is taken (and, by the surface's tool, the kind): the draft keeps
        // its own style.
        const auto rebuilt = ToolDraft::element(*tool, start, current, draft->style, QStringLiteral("1"),
                                                constrained_, fromCenter_, id);
        if (!rebuilt)
            return;
        const bool bends = kind == Kind::arrow &&
                           (!draft->style.midPoints || draft->style.midPoints->isEmpty()) &&
                           rebuilt->geometry.asSegment();
        if (bends) {
            const auto* s = rebuilt->geometry.asSegment();
            double target = 0;
            if (constrained_)
                bendGesture_.pinStraight(current);
            else
                target = bendGesture_.update(s->from, s->to, current);
            curveTarget_ = target;
        }
        const double displayed = curveDisplayed_;
        session_.mutate(id, [&](AnnotationElement& e) {
            if (rules_.rebuildsWithSurfaceTool)
                e.kind = rebuilt->kind;
            e.geometry = rebuilt->geometry;
            if (bends)
                e.style.curvature = displayed;
        });
    }
    ensureCurveAnimation();
}

// MARK: Text drafts

void EditorDraftGesture::beginTextDraft(const QPointF& anchor) {
    session_.beginGesture();
    const AnnotationElement draft{QUuid::createUuid(), AnnotationKind::text(QString()),
                                  Geometry::point(anchor),
                                  style_ ? style_->currentStyle() : AnnotationStyle()};
    session_.changeDocument([&](AnnotationDocument& document) { document.elements.append(draft); });
    draftID_ = draft.id;
    draftStart_ = anchor;
    session_.setSelectedID(draft.id);
    resetCurveGesture(anchor);
    session_.changed();
}

std::optional<AnnotationElement> EditorDraftGesture::takeTextDraft() {
    if (!draftID_)
        return std::nullopt;
    const auto draft = session_.element(*draftID_);
    if (!draft || !draft->kind.is(Kind::text) || !draft->geometry.asPoint())
        return std::nullopt;
    draftID_.reset();
    draftStart_.reset();
    return draft;
}

QString EditorDraftGesture::nextStepLabel() const {
    QStringList labels;
    for (const auto& e : session_.document().elements) {
        if (e.kind.is(Kind::stepBadge))
            labels.append(*e.kind.textPayload());
    }
    return StepBadgeLabel::nextInSequence(labels);
}

// MARK: Bend while drawing

bool EditorDraftGesture::bendsWhileDrawn(const QUuid& id) const {
    const auto e = session_.element(id);
    return e && (e->kind.is(Kind::text) || (rules_.badgeLeaderBends && e->kind.is(Kind::stepBadge)) ||
                 e->kind.is(Kind::arrow));
}

void EditorDraftGesture::resetCurveGesture(const QPointF& point) {
    bendGesture_.reset(point);
    curveTarget_ = 0;
    curveDisplayed_ = 0;
    curveAnimation_.cancel();
    curveAnimation_ = {};
}

void EditorDraftGesture::ensureCurveAnimation() {
    if (curveAnimation_.isValid() || curveTarget_ == curveDisplayed_)
        return;
    QPointer<EditorDraftGesture> self(this);
    curveAnimation_ = session_.scheduler().repeat(draftCurveInterval, [self] {
        if (self)
            self->stepCurveAnimation();
    });
}

void EditorDraftGesture::stepCurveAnimation() {
    if (!draftID_ || !bendsWhileDrawn(*draftID_)) {
        curveAnimation_.cancel();
        curveAnimation_ = {};
        return;
    }
    const double gap = curveTarget_ - curveDisplayed_;
    if (std::abs(gap) >= curveSnapDistance) {
        curveDisplayed_ += gap * draftCurveEasing;
    } else {
        curveDisplayed_ = curveTarget_;
        curveAnimation_.cancel();
        curveAnimation_ = {};
    }
    const auto step = [this] {
        const double displayed = curveDisplayed_;
        session_.mutate(*draftID_, [&](AnnotationElement& e) { e.style.curvature = displayed; });
    };
    if (curveStepper) {
        curveStepper(step);
        return;
    }
    step();
    session_.changed();
}

void EditorDraftGesture::finishCurveAnimation() {
    curveAnimation_.cancel();
    curveAnimation_ = {};
    if (draftID_ && bendsWhileDrawn(*draftID_) && curveDisplayed_ != curveTarget_) {
        curveDisplayed_ = curveTarget_;
        const double displayed = curveDisplayed_;
        session_.mutate(*draftID_, [&](AnnotationElement& e) { e.style.curvature = displayed; });
    }
}
