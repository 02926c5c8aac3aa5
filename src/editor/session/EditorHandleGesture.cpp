// Handle gestures on the primary element: resize, rotation, the magnifier's lens and
// curve points.
#include "editor/session/EditorHandleGesture.h"

#include "annotation/ElementRotation.h"
#include "annotation/HandleLayout.h"
#include "editor/session/EditorDocumentSession.h"
#include "editor/session/EditorStyleMemory.h"

#include <cmath>

using Kind = AnnotationKind::Case;

namespace {
constexpr double defaultLensZoom = 4;
constexpr double maximumLensZoom = 8;

bool isCorner(RectHandle handle) {
    return handle == RectHandle::topLeft || handle == RectHandle::topRight ||
           handle == RectHandle::bottomRight || handle == RectHandle::bottomLeft;
}
} // namespace

EditorHandleGesture::EditorHandleGesture(EditorDocumentSession& session, EditorStyleMemory* style,
                                         EditorHandleRules rules)
    : session_(session), style_(style), rules_(rules) {}

void EditorHandleGesture::endResize() {
    activeHandle_.reset();
    resizeOriginalElement_.reset();
}

void EditorHandleGesture::startLensPan(const QUuid& id, const QPointF& point) {
    lensPanID_ = id;
    lensPanLast_ = point;
}

bool EditorHandleGesture::panLensTo(const QPointF& point) {
    if (!lensPanID_ || !lensPanLast_)
        return false;
    panLens(*lensPanID_, *lensPanLast_, point);
    lensPanLast_ = point;
    return true;
}

void EditorHandleGesture::endLensPan() {
    lensPanID_.reset();
    lensPanLast_.reset();
}

// MARK: Resize and rotation

void EditorHandleGesture::beginResize(const Handle& handle) {
    if (!session_.selectedID())
        return;
    const auto primary = session_.element(*session_.selectedID());
    if (!primary)
        return;
    session_.beginGesture();
    activeHandle_ = handle;
    resizeOriginalElement_ = primary;
}

std::optional<Handle> EditorHandleGesture::updateResize(const QPointF& point, bool constrained,
                                                        bool fromCenter) {
    if (!activeHandle_ || !session_.selectedID() || !resizeOriginalElement_)
        return std::nullopt;
    const auto handle = *activeHandle_;
    const auto original = *resizeOriginalElement_;
    const bool magnifier = rules_.magnifierResizesFromCenter && original.kind.is(Kind::magnifier);
    const bool centred = fromCenter || magnifier;
    bool constraint = constrained;
    if (magnifier && handle.is(Handle::Case::rect) && isCorner(handle.rectHandle()))
        constraint = true;
    const auto resized = HandleLayout::resizeRotated(original, handle, point, constraint, centred);
    session_.replaceElement(*session_.selectedID(), resized);

    const auto kind = resized.kind.kind();
    if (style_ && (kind == Kind::text || kind == Kind::stepBadge || kind == Kind::watermark))
        style_->assignTextFontSize(resized.style.fontSize);
    if (style_ && kind == Kind::watermark) {
        style_->assignWatermarkAngle(resized.style.watermarkAngle);
        style_->assignWatermarkSpacing(resized.style.watermarkSpacing);
    }
    session_.changed();

    if (handle.is(Handle::Case::rect)) {
        if (const auto* rect = original.geometry.asRect()) {
            const auto local = ElementRotation::toLocal(point, original);
            return Handle::rect(
                HandleLayout::effectiveHandle(handle.rectHandle(), rect->normalized(), local));
        }
    }
    return handle;
}

void EditorHandleGesture::beginRotation() {
    if (session_.selectedID())
        session_.beginGesture();
}

void EditorHandleGesture::updateRotation(double degrees) {
    if (!session_.selectedID())
        return;
    session_.mutate(*session_.selectedID(), [&](AnnotationElement& e) {
        e.style.rotation = degrees == 0 ? std::nullopt : std::optional(degrees);
    });
    session_.changed();
}

// MARK: Magnifier lens

void EditorHandleGesture::beginLensPan(const QPointF& point) {
    if (!session_.selectedID())
        return;
    const auto primary = session_.element(*session_.selectedID());
    if (!primary || !primary->kind.is(Kind::magnifier))
        return;
    session_.beginGesture();
    lensPanID_ = primary->id;
    lensPanLast_ = point;
}

// The spot moves against the drag and slower by the zoom, so the content follows the pointer.
void EditorHandleGesture::panLens(const QUuid& id, const QPointF& from, const QPointF& to) {
    const auto lens = session_.element(id);
    if (!lens || !lens->geometry.asRect())
        return;
    const auto rect = lens->geometry.asRect()->normalized();
    const double zoom =
        lens->style.magnifierZoom ? std::max(*lens->style.magnifierZoom, 1.0) : defaultLensZoom;
    const auto offset = lens->style.magnifierOffset.value_or(QSizeF(0, 0));
    double x = offset.width() - (to.x() - from.x()) / zoom;
    double y = offset.height() - (to.y() - from.y()) / zoom;
    const auto size = session_.document().pixelSize();
    x = std::min(std::max(x, -rect.center().x()), size.width() - rect.center().x());
    y = std::min(std::max(y, -rect.center().y()), size.height() - rect.center().y());
    session_.mutate(id, [&](AnnotationElement& e) { e.style.magnifierOffset = QSizeF(x, y); });
}

void EditorHandleGesture::setLensZoom(double zoom) {
    if (!style_)
        return;
    const double value = !(zoom >= 1) ? 1.0 : std::round(std::min(zoom, maximumLensZoom) * 10) / 10;
    if (value == style_->magnifierZoom())
        return;
    style_->assignMagnifierZoom(value);
    session_.mutateSelection([&](AnnotationElement& e) {
        if (e.kind.is(Kind::magnifier))
            e.style.magnifierZoom = value;
    });
    session_.changed();
    style_->persist();
}

// MARK: Curve points

void EditorHandleGesture::insertMidPoint(const QPointF& point) {
    if (!session_.selectedID())
        return;
    const auto primary = session_.element(*session_.selectedID());
    if (!primary)
        return;
    const auto changed = HandleLayout::insertingMidPoint(*primary, point);
    if (changed == *primary)
        return;
    session_.recordedChange([&] { session_.replaceElement(primary->id, changed); });
}

void EditorHandleGesture::removeMidPoint(int index) {
    if (!session_.selectedID())
        return;
    const auto primary = session_.element(*session_.selectedID());
    if (!primary)
        return;
    const auto changed = HandleLayout::removingMidPoint(*primary, index);
    if (changed == *primary)
        return;
    session_.recordedChange([&] { session_.replaceElement(primary->id, changed); });
}

void EditorHandleGesture::straightenSelectedCurve() {
    if (!session_.selectedID())
        return;
    const auto primary = session_.element(*session_.selectedID());
    if (!primary || primary->style.curvature == 0)
        return;
    session_.recordedChange(
        [&] { session_.mutate(primary->id, [](AnnotationElement& e) { e.style.curvature = 0; }); });
}
