// Pointer gestures on the canvas: presses, drags and releases, and the drafts of new elements.
#include "capture/editor/AnnotationEditorController.h"

#include "annotation/HandleLayout.h"
#include "annotation/HitTesting.h"
#include "annotation/LeaderSupport.h"
#include "annotation/PathSimplify.h"
#include "annotation/ToolDraft.h"
#include "annotation/render/StepBadgeLabel.h"

#include <cmath>
#include <limits>

using Kind = AnnotationKind::Case;
using Tool = AnnotationTool;

namespace {
constexpr double snapStepDegrees = 30;
constexpr double snapToleranceDegrees = 2;
constexpr double textLeaderMinimum = 10;
constexpr double badgeLeaderMinimum = 3;

double distance(const QPointF& a, const QPointF& b) {
    return std::hypot(a.x() - b.x(), a.y() - b.y());
}

QRectF spanned(const QPointF& a, const QPointF& b) {
    return QRectF(std::min(a.x(), b.x()), std::min(a.y(), b.y()), std::abs(a.x() - b.x()),
                  std::abs(a.y() - b.y()));
}

bool allDigits(const QString& label) {
    return std::all_of(label.begin(), label.end(), [](QChar c) { return c >= u'0' && c <= u'9'; });
}

// A signed decimal with an optional sign and at least one digit, within 64 bits.
std::optional<qint64> parsedLabel(const QString& label) {
    qsizetype i = 0;
    if (i < label.size() && (label[i] == u'+' || label[i] == u'-'))
        ++i;
    if (i == label.size() || !allDigits(label.mid(i)))
        return std::nullopt;
    bool ok = false;
    const qint64 value = label.toLongLong(&ok, 10);
    return ok ? std::optional<qint64>(value) : std::nullopt;
}

bool tooSmall(const Geometry& geometry) {
    if (const auto* s = geometry.asSegment())
        return distance(s->from, s->to) < 3;
    if (const auto* r = geometry.asRect())
        return std::abs(r->width()) < 3 || std::abs(r->height()) < 3;
    if (const auto* p = geometry.asPath())
        return p->size() < 2;
    return false;
}
} // namespace

// MARK: Press

void AnnotationEditorController::pointerDown(const QPointF& point, bool constrained, bool fromCenter,
                                             bool additive) {
    draftConstrained_ = constrained;
    draftFromCenter_ = fromCenter;
    gestureBaseline_ = document_.snapshot();
    moveAxisHorizontal_.reset();

    if (tool_ != Tool::crop) {
        if (const auto hit = HitTesting::topmost(document_.elements, point, hitTolerance)) {
            pressOnElement(*hit, point, additive);
            return;
        }
    }
    if (additive) {
        startMarquee(point);
        onChange();
        return;
    }
    setSelectedID(std::nullopt);
    setCoSelectedIDs({});
    switch (tool_) {
    case Tool::select:
    case Tool::text:
    case Tool::watermark:
        break;
    case Tool::crop:
        cropStart_ = point;
        break;
    case Tool::stepBadge:
        if (auto draft = ToolDraft::element(tool_, point, point, currentStyle(), nextStepLabel(), false,
                                            false, QUuid::createUuid())) {
            changeDocument([&](AnnotationDocument& document) { document.elements.append(*draft); });
            draftID_ = draft->id;
            draftStart_ = point;
            setSelectedID(draft->id);
            resetDraftCurveGesture(point);
        }
        break;
    default:
        if (auto draft = ToolDraft::element(tool_, point, point, currentStyle(), QStringLiteral("1"), false,
                                            false, QUuid::createUuid())) {
            insertRespectingZOrder(*draft);
            draftID_ = draft->id;
            draftStart_ = point;
            resetDraftCurveGesture(point);
        }
        break;
    }
    onChange();
}

void AnnotationEditorController::pressOnElement(const QUuid& id, const QPointF& point, bool additive) {
    const auto pressed = element(id);
    if (!pressed) {
        onChange();
        return;
    }
    const auto selected = allSelectedIDs();
    if (additive && pressed->kind.is(Kind::magnifier)) {
        setCoSelectedIDs({});
        setSelectedID(id);
        lensPanID_ = id;
        lensPanLast_ = point;
        syncStyleControls(*pressed);
        onChange();
        return;
    }
    if (additive && selected.contains(id)) {
        if (selectedID_ == id) {
            auto co = coSelectedIDs_;
            std::optional<QUuid> next;
            if (!co.isEmpty()) {
                next = *co.begin();
                co.remove(*next);
            }
            setCoSelectedIDs(co);
            setSelectedID(next);
        } else {
            auto co = coSelectedIDs_;
            co.remove(id);
            setCoSelectedIDs(co);
        }
        onChange();
        return;
    }
    if (additive || selected.contains(id)) {
        auto co = coSelectedIDs_;
        if (selectedID_ && *selectedID_ != id)
            co.insert(*selectedID_);
        if (!additive)
            co.remove(id);
        setCoSelectedIDs(co);
    } else {
        setCoSelectedIDs({});
        if (const auto owner = toolFor(pressed->kind); owner && *owner != tool_)
            setTool(*owner);
    }
    startMove(id, point);
}

void AnnotationEditorController::startMove(const QUuid& id, const QPointF& point) {
    setSelectedID(id);
    beginSelectionMove(point);
    if (auto e = element(id))
        syncStyleControls(*e);
    onChange();
}

// MARK: Drag

void AnnotationEditorController::pointerDragged(const QPointF& point, bool constrained, bool fromCenter) {
    draftConstrained_ = constrained;
    draftFromCenter_ = fromCenter;
    if (lensPanID_ && lensPanLast_) {
        panLens(*lensPanID_, *lensPanLast_, point);
        lensPanLast_ = point;
        onChange();
        return;
    }
    if (watermarkMove_) {
        watermarkMoveStep(point, constrained);
        return;
    }
    if (marqueeStart_) {
        updateMarquee(point);
        return;
    }
    if (cropStart_) {
        const auto rect = spanned(*cropStart_, point);
        changeDocument([&](AnnotationDocument& document) { document.cropRect = rect; });
        onChange();
        return;
    }
    if (draftID_ && draftStart_) {
        updateDraft(*draftID_, *draftStart_, point);
        onChange();
        return;
    }
    moveStep(point, constrained);
    onChange();
}

void AnnotationEditorController::updateDraft(const QUuid& id, const QPointF& start, const QPointF& current) {
    const auto draft = element(id);
    if (!draft)
        return;
    const auto kind = draft->kind.kind();
    if (kind == Kind::text || kind == Kind::stepBadge) {
        if (!draft->geometry.asPoint())
            return;
        const auto centre = LeaderSupport::center(*draft);
        const auto tip = draftConstrained_ ? ToolDraft::snappedToAngle(centre, current, snapStepDegrees,
                                                                       snapToleranceDegrees)
                                           : current;
        const bool leader =
            kind == Kind::text
                ? distance(current, start) >= textLeaderMinimum &&
                      !HandleLayout::textFrameBox(LeaderSupport::bodyRect(*draft), draft->style.fontSize)
                           .contains(current)
                : distance(tip, centre) > badgeLeaderMinimum;
        double target = 0;
        if (leader) {
            if (draftConstrained_)
                bendGesture_.pinStraight(current);
            else
                target = bendGesture_.update(centre, tip, current);
        }
        draftCurveTarget_ = target;
        const double displayed = draftCurveDisplayed_;
        mutate(id, [&](AnnotationElement& e) {
            e.style.leaderTip = leader ? std::optional<QPointF>(tip) : std::nullopt;
            e.style.curvature = displayed;
        });
    } else if (kind == Kind::freehand || kind == Kind::highlighter) {
        const auto* path = draft->geometry.asPath();
        if (!path)
            return;
        QList<QPointF> points = *path;
        if (draftConstrained_ && !points.isEmpty()) {
            const auto first = points.first();
            points = {first,
                      ToolDraft::snappedToAngle(first, current, snapStepDegrees, snapToleranceDegrees)};
        } else {
            points.append(current);
        }
        mutate(id, [&](AnnotationElement& e) { e.geometry = Geometry::path(points); });
    } else {
        const auto tool = toolFor(draft->kind).value_or(tool_);
        const auto rebuilt = ToolDraft::element(tool, start, current, currentStyle(), QStringLiteral("1"),
                                                draftConstrained_, draftFromCenter_, id);
        if (!rebuilt)
            return;
        const bool bends = kind == Kind::arrow &&
                           (!draft->style.midPoints || draft->style.midPoints->isEmpty()) &&
                           rebuilt->geometry.asSegment();
        if (bends) {
            const auto* s = rebuilt->geometry.asSegment();
            double target = 0;
            if (draftConstrained_)
                bendGesture_.pinStraight(current);
            else
                target = bendGesture_.update(s->from, s->to, current);
            draftCurveTarget_ = target;
        }
        const double displayed = draftCurveDisplayed_;
        mutate(id, [&](AnnotationElement& e) {
            e.geometry = rebuilt->geometry;
            if (bends)
                e.style.curvature = displayed;
        });
    }
    ensureDraftCurveAnimation();
}

// MARK: Release

void AnnotationEditorController::pointerUp() {
    if (marqueeStart_)
        endMarquee();
    lensPanID_.reset();
    lensPanLast_.reset();
    if (activeHandle_) {
        activeHandle_.reset();
        resizeOriginalElement_.reset();
    } else if (cropStart_) {
        if (document_.cropRect && (document_.cropRect->width() < minimumCropSide ||
                                   document_.cropRect->height() < minimumCropSide)) {
            const auto restored = gestureBaseline_ ? gestureBaseline_->cropRect : std::nullopt;
            changeDocument([&](AnnotationDocument& document) { document.cropRect = restored; });
        }
        cropStart_.reset();
    } else if (draftID_) {
        if (const auto draft = element(*draftID_); draft && tooSmall(draft->geometry)) {
            const auto id = *draftID_;
            changeDocument([&](AnnotationDocument& document) {
                document.elements.removeIf([&](const AnnotationElement& e) { return e.id == id; });
            });
        }
    }
    if (draftID_) {
        if (const auto draft = element(*draftID_); draft && draft->kind.is(Kind::freehand)) {
            if (const auto* path = draft->geometry.asPath()) {
                const auto simplified = PathSimplify::simplify(*path, PathSimplify::freehandTolerance);
                if (simplified.size() != path->size())
                    mutate(draft->id, [&](AnnotationElement& e) { e.geometry = Geometry::path(simplified); });
            }
        }
    }
    finishDraftCurveAnimation();
    commitBaseline(gestureBaseline_);
    if (draftID_ && element(*draftID_))
        setSelectedID(draftID_);
    draftID_.reset();
    draftStart_.reset();
    clearMoveState();
    onChange();
}

// MARK: Text drafts

void AnnotationEditorController::beginTextDraft(const QPointF& anchor) {
    gestureBaseline_ = document_.snapshot();
    const AnnotationElement draft{QUuid::createUuid(), AnnotationKind::text(QString()),
                                  Geometry::point(anchor), currentStyle()};
    changeDocument([&](AnnotationDocument& document) { document.elements.append(draft); });
    draftID_ = draft.id;
    draftStart_ = anchor;
    setSelectedID(draft.id);
    resetDraftCurveGesture(anchor);
    onChange();
}

std::optional<AnnotationEditorController::TextEditRequest>
AnnotationEditorController::promoteTextDraftToEdit() {
    if (!draftID_)
        return std::nullopt;
    const auto draft = element(*draftID_);
    if (!draft || !draft->kind.is(Kind::text) || !draft->geometry.asPoint())
        return std::nullopt;
    draftID_.reset();
    draftStart_.reset();
    editingText_ = draft->id;
    setSelectedID(draft->id);
    onChange();
    return TextEditRequest{QString(), *draft->geometry.asPoint(), draft->style.fontSize};
}

// MARK: Layers and labels

void AnnotationEditorController::insertRespectingZOrder(const AnnotationElement& element) {
    changeDocument([&](AnnotationDocument& document) {
        auto& elements = document.elements;
        if (!element.kind.isRegionEffect()) {
            elements.append(element);
            return;
        }
        qsizetype index = 0;
        for (qsizetype i = elements.size() - 1; i >= 0; --i) {
            if (elements[i].kind.isRegionEffect()) {
                index = i + 1;
                break;
            }
        }
        elements.insert(index, element);
    });
}

QString AnnotationEditorController::nextStepLabel() const {
    QStringList labels;
    for (const auto& e : document_.elements) {
        if (e.kind.is(Kind::stepBadge))
            labels.append(*e.kind.textPayload());
    }
    if (labels.isEmpty())
        return QStringLiteral("1");
    if (!allDigits(labels.last()))
        return StepBadgeLabel::next(labels.last());
    std::optional<qint64> largest;
    for (const auto& label : labels) {
        if (const auto value = parsedLabel(label))
            largest = largest ? std::max(*largest, *value) : *value;
    }
    if (!largest)
        return QStringLiteral("1");
    // The largest number has no successor; it is repeated rather than wrapped.
    if (*largest == std::numeric_limits<qint64>::max())
        return QString::number(*largest);
    return QString::number(*largest + 1);
}
