// Handle gestures on the primary element: resize, rotation, the magnifier's lens, curve
// points, and the eased bend of an arrow or leader while it is drawn.
#include "capture/editor/AnnotationEditorController.h"

#include "annotation/ElementRotation.h"
#include "annotation/HandleLayout.h"

#include <QPointer>
#include <cmath>

using Kind = AnnotationKind::Case;

namespace {
constexpr double defaultLensZoom = 4;
constexpr double maximumLensZoom = 8;
constexpr double curveSnapDistance = 0.5;

bool isCorner(RectHandle handle) {
    return handle == RectHandle::topLeft || handle == RectHandle::topRight ||
           handle == RectHandle::bottomRight || handle == RectHandle::bottomLeft;
}
} // namespace

void AnnotationEditorController::replaceElement(const QUuid& id, const AnnotationElement& replacement) {
    mutate(id, [&](AnnotationElement& e) { e = replacement; });
}

// One undo step around a change made in one go.
void AnnotationEditorController::recordedChange(const std::function<void()>& change) {
    const auto before = document_.snapshot();
    change();
    recordStep(before);
    onChange();
}

// MARK: Resize and rotation

void AnnotationEditorController::beginResize(const Handle& handle) {
    if (!selectedID_)
        return;
    const auto primary = element(*selectedID_);
    if (!primary)
        return;
    gestureBaseline_ = document_.snapshot();
    activeHandle_ = handle;
    resizeOriginalElement_ = primary;
}

std::optional<Handle> AnnotationEditorController::updateResize(const QPointF& point, bool constrained,
                                                               bool fromCenter) {
    if (!activeHandle_ || !selectedID_ || !resizeOriginalElement_)
        return std::nullopt;
    const auto handle = *activeHandle_;
    const auto original = *resizeOriginalElement_;
    const bool magnifier = original.kind.is(Kind::magnifier);
    const bool centred = fromCenter || magnifier;
    bool constraint = constrained;
    if (magnifier && handle.is(Handle::Case::rect) && isCorner(handle.rectHandle()))
        constraint = true;
    const auto resized = HandleLayout::resizeRotated(original, handle, point, constraint, centred);
    replaceElement(*selectedID_, resized);

    const auto kind = resized.kind.kind();
    if (kind == Kind::text || kind == Kind::stepBadge || kind == Kind::watermark)
        publish(textFontSize_, resized.style.fontSize, &AnnotationEditorController::textFontSizeChanged);
    if (kind == Kind::watermark) {
        publish(watermarkAngle_, resized.style.watermarkAngle,
                &AnnotationEditorController::watermarkAngleChanged);
        publish(watermarkSpacing_, resized.style.watermarkSpacing,
                &AnnotationEditorController::watermarkSpacingChanged);
    }
    onChange();

    if (handle.is(Handle::Case::rect)) {
        if (const auto* rect = original.geometry.asRect()) {
            const auto local = ElementRotation::toLocal(point, original);
            return Handle::rect(
                HandleLayout::effectiveHandle(handle.rectHandle(), rect->normalized(), local));
        }
    }
    return handle;
}

void AnnotationEditorController::beginRotation() {
    if (selectedID_)
        gestureBaseline_ = document_.snapshot();
}

void AnnotationEditorController::updateRotation(double degrees) {
    if (!selectedID_)
        return;
    mutate(*selectedID_, [&](AnnotationElement& e) {
        e.style.rotation = degrees == 0 ? std::nullopt : std::optional(degrees);
    });
    onChange();
}

// MARK: Magnifier lens

void AnnotationEditorController::beginLensPan(const QPointF& point) {
    if (!selectedID_)
        return;
    const auto primary = element(*selectedID_);
    if (!primary || !primary->kind.is(Kind::magnifier))
        return;
    gestureBaseline_ = document_.snapshot();
    lensPanID_ = primary->id;
    lensPanLast_ = point;
}

// The spot moves against the drag and slower by the zoom, so the content follows the pointer.
void AnnotationEditorController::panLens(const QUuid& id, const QPointF& from, const QPointF& to) {
    const auto lens = element(id);
    if (!lens || !lens->geometry.asRect())
        return;
    const auto rect = lens->geometry.asRect()->normalized();
    const double zoom =
        lens->style.magnifierZoom ? std::max(*lens->style.magnifierZoom, 1.0) : defaultLensZoom;
    const auto offset = lens->style.magnifierOffset.value_or(QSizeF(0, 0));
    double x = offset.width() - (to.x() - from.x()) / zoom;
    double y = offset.height() - (to.y() - from.y()) / zoom;
    const auto size = document_.pixelSize();
    x = std::min(std::max(x, -rect.center().x()), size.width() - rect.center().x());
    y = std::min(std::max(y, -rect.center().y()), size.height() - rect.center().y());
    mutate(id, [&](AnnotationElement& e) { e.style.magnifierOffset = QSizeF(x, y); });
}

void AnnotationEditorController::setLensZoom(double zoom) {
    const double value = !(zoom >= 1) ? 1.0 : std::round(std::min(zoom, maximumLensZoom) * 10) / 10;
    if (value == magnifierZoom_)
        return;
    publish(magnifierZoom_, value, &AnnotationEditorController::magnifierZoomChanged);
    mutateSelection([&](AnnotationElement& e) {
        if (e.kind.is(Kind::magnifier))
            e.style.magnifierZoom = value;
    });
    onChange();
    persistDefaults();
}

// MARK: Curve points

void AnnotationEditorController::insertMidPoint(const QPointF& point) {
    if (!selectedID_)
        return;
    const auto primary = element(*selectedID_);
    if (!primary)
        return;
    const auto changed = HandleLayout::insertingMidPoint(*primary, point);
    if (changed == *primary)
        return;
    recordedChange([&] { replaceElement(primary->id, changed); });
}

void AnnotationEditorController::removeMidPoint(int index) {
    if (!selectedID_)
        return;
    const auto primary = element(*selectedID_);
    if (!primary)
        return;
    const auto changed = HandleLayout::removingMidPoint(*primary, index);
    if (changed == *primary)
        return;
    recordedChange([&] { replaceElement(primary->id, changed); });
}

void AnnotationEditorController::straightenSelectedCurve() {
    if (!selectedID_)
        return;
    const auto primary = element(*selectedID_);
    if (!primary || primary->style.curvature == 0)
        return;
    recordedChange([&] { mutate(primary->id, [](AnnotationElement& e) { e.style.curvature = 0; }); });
}

// MARK: Bend while drawing

bool AnnotationEditorController::bendsWhileDrawn(const QUuid& id) const {
    const auto e = element(id);
    return e && (e->kind.is(Kind::text) || e->kind.is(Kind::stepBadge) || e->kind.is(Kind::arrow));
}

void AnnotationEditorController::resetDraftCurveGesture(const QPointF& point) {
    bendGesture_.reset(point);
    draftCurveTarget_ = 0;
    draftCurveDisplayed_ = 0;
    draftCurveAnimation_.cancel();
    draftCurveAnimation_ = {};
}

void AnnotationEditorController::ensureDraftCurveAnimation() {
    if (draftCurveAnimation_.isValid() || draftCurveTarget_ == draftCurveDisplayed_)
        return;
    QPointer<AnnotationEditorController> self(this);
    draftCurveAnimation_ = Platform::scheduler().repeat(draftCurveInterval, [self] {
        if (self)
            self->stepDraftCurveAnimation();
    });
}

void AnnotationEditorController::stepDraftCurveAnimation() {
    if (!draftID_ || !bendsWhileDrawn(*draftID_)) {
        draftCurveAnimation_.cancel();
        draftCurveAnimation_ = {};
        return;
    }
    const double gap = draftCurveTarget_ - draftCurveDisplayed_;
    if (std::abs(gap) >= curveSnapDistance) {
        draftCurveDisplayed_ += gap * draftCurveEasing;
    } else {
        draftCurveDisplayed_ = draftCurveTarget_;
        draftCurveAnimation_.cancel();
        draftCurveAnimation_ = {};
    }
    const double displayed = draftCurveDisplayed_;
    mutate(*draftID_, [&](AnnotationElement& e) { e.style.curvature = displayed; });
    onChange();
}

void AnnotationEditorController::finishDraftCurveAnimation() {
    draftCurveAnimation_.cancel();
    draftCurveAnimation_ = {};
    if (draftID_ && bendsWhileDrawn(*draftID_) && draftCurveDisplayed_ != draftCurveTarget_) {
        draftCurveDisplayed_ = draftCurveTarget_;
        const double displayed = draftCurveDisplayed_;
        mutate(*draftID_, [&](AnnotationElement& e) { e.style.curvature = displayed; });
    }
}
