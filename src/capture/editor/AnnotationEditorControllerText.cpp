// Inline edits of texts, step-badge labels and the watermark. Everything an edit does
// becomes one undo step at its end, or nothing when the document ends as it began.
#include "capture/editor/AnnotationEditorController.h"

#include "annotation/ElementRotation.h"
#include "annotation/LeaderSupport.h"

#include <cmath>

using Kind = AnnotationKind::Case;

namespace {
constexpr double smallestBadgeRadius = 12;
constexpr double editingFontRange[2] = {10, 200};
} // namespace

QString AnnotationEditorController::sanitizedBadgeLabel(const QString& label) {
    return label.trimmed();
}

void AnnotationEditorController::removeElement(const QUuid& id) {
    changeDocument([&](AnnotationDocument& document) {
        document.elements.removeIf([&](const AnnotationElement& e) { return e.id == id; });
    });
}

// Restores the document of the edit's start; no undo step.
bool AnnotationEditorController::revertToGestureBaseline() {
    if (!gestureBaseline_)
        return false;
    const auto baseline = *gestureBaseline_;
    gestureBaseline_.reset();
    changeDocument([&](AnnotationDocument& document) { document.apply(baseline); });
    return true;
}

// Starts an inline edit of an element of the kind that sits at a point.
std::optional<AnnotationElement> AnnotationEditorController::beginInlineEdit(const QUuid& id,
                                                                             AnnotationKind::Case kind,
                                                                             std::optional<QUuid>& editing) {
    const auto e = element(id);
    if (!e || !e->kind.is(kind) || !e->geometry.asPoint())
        return std::nullopt;
    gestureBaseline_ = document_.snapshot();
    editing = id;
    setSelectedID(id);
    onChange();
    return e;
}

// Ends an inline edit whose element goes away when its text ends empty.
void AnnotationEditorController::finishRemovableEdit(
    std::optional<QUuid>& editing, const QString& text,
    const std::function<void(AnnotationElement&, const QString&)>& write) {
    if (!editing)
        return;
    const auto id = *editing;
    editing.reset();
    const auto trimmed = text.trimmed();
    if (trimmed.isEmpty()) {
        removeElement(id);
        if (selectedID_ == id)
            setSelectedID(std::nullopt);
    } else {
        mutate(id, [&](AnnotationElement& e) { write(e, trimmed); });
        setSelectedID(id);
    }
    commitBaseline(gestureBaseline_);
    onChange();
}

// Ends an inline edit by restoring the document of its start; false when none was running.
bool AnnotationEditorController::cancelInlineEdit(std::optional<QUuid>& editing) {
    if (!editing || !gestureBaseline_)
        return false;
    editing.reset();
    revertToGestureBaseline();
    return true;
}

// MARK: Text

std::optional<AnnotationEditorController::TextEditRequest>
AnnotationEditorController::beginTextEdit(const QUuid& id) {
    const auto e = beginInlineEdit(id, Kind::text, editingText_);
    if (!e)
        return std::nullopt;
    return TextEditRequest{*e->kind.textPayload(), *e->geometry.asPoint(), e->style.fontSize};
}

void AnnotationEditorController::finishTextEdit(const QString& text) {
    finishRemovableEdit(editingText_, text, [](AnnotationElement& e, const QString& trimmed) {
        const double theta = ElementRotation::degrees(e);
        const auto* anchor = e.geometry.asPoint();
        if (theta == 0 || !anchor) {
            e.kind = AnnotationKind::text(trimmed);
            return;
        }
        // The body's centre moves with its size; keep the anchor corner where it shows.
        const auto world = ElementRotation::toWorld(*anchor, e);
        e.kind = AnnotationKind::text(trimmed);
        const auto body = LeaderSupport::bodyRect(e);
        const double hw = body.width() / 2, hh = body.height() / 2;
        const double c = std::cos(theta * M_PI / 180), s = std::sin(theta * M_PI / 180);
        e.geometry =
            Geometry::point(QPointF(world.x() - hw + c * hw - s * hh, world.y() - hh + s * hw + c * hh));
    });
}

void AnnotationEditorController::cancelTextEdit() {
    if (!cancelInlineEdit(editingText_))
        return;
    if (selectedID_ && !element(*selectedID_))
        setSelectedID(std::nullopt);
    onChange();
}

void AnnotationEditorController::placeText(const QString& text, const QPointF& point) {
    const auto trimmed = text.trimmed();
    if (trimmed.isEmpty())
        return;
    const auto before = document_.snapshot();
    const AnnotationElement placed{QUuid::createUuid(), AnnotationKind::text(trimmed), Geometry::point(point),
                                   currentStyle()};
    changeDocument([&](AnnotationDocument& document) { document.elements.append(placed); });
    setSelectedID(placed.id);
    recordStep(before);
    onChange();
}

// MARK: Step badges

std::optional<AnnotationEditorController::BadgeEditRequest>
AnnotationEditorController::beginBadgeEdit(const QUuid& id) {
    const auto e = beginInlineEdit(id, Kind::stepBadge, editingBadge_);
    if (!e)
        return std::nullopt;
    return BadgeEditRequest{*e->kind.textPayload(), *e->geometry.asPoint(),
                            std::max(e->style.fontSize, smallestBadgeRadius)};
}

void AnnotationEditorController::finishBadgeEdit(const QString& text) {
    if (!editingBadge_)
        return;
    const auto id = *editingBadge_;
    editingBadge_.reset();
    const auto label = sanitizedBadgeLabel(text);
    if (!label.isEmpty())
        mutate(id, [&](AnnotationElement& e) { e.kind = AnnotationKind::stepBadge(label); });
    setSelectedID(id);
    commitBaseline(gestureBaseline_);
    onChange();
}

void AnnotationEditorController::cancelBadgeEdit() {
    if (cancelInlineEdit(editingBadge_))
        onChange();
}

// MARK: Watermark

AnnotationEditorController::WatermarkEditRequest
AnnotationEditorController::beginWatermarkEdit(std::optional<QPointF> point) {
    gestureBaseline_ = document_.snapshot();
    if (const auto existing = existingWatermark()) {
        editingWatermark_ = existing->id;
        setSelectedID(existing->id);
        setCoSelectedIDs({});
        syncStyleControls(*existing);
        onChange();
        return WatermarkEditRequest{*existing->kind.textPayload(), existing->style.fontSize};
    }
    auto style = currentStyle();
    const auto bounds = document_.imageBounds();
    if (point)
        style.watermarkOffset = QSizeF(point->x() - bounds.center().x(), point->y() - bounds.center().y());
    const AnnotationElement created{QUuid::createUuid(), AnnotationKind::watermark(QString()),
                                    Geometry::rect(bounds), style};
    insertRespectingZOrder(created);
    editingWatermark_ = created.id;
    setSelectedID(created.id);
    setCoSelectedIDs({});
    onChange();
    return WatermarkEditRequest{QString(), style.fontSize};
}

void AnnotationEditorController::updateWatermarkText(const QString& text) {
    if (!editingWatermark_)
        return;
    mutate(*editingWatermark_, [&](AnnotationElement& e) { e.kind = AnnotationKind::watermark(text); });
    onChange();
}

void AnnotationEditorController::finishWatermarkEdit(const QString& text) {
    finishRemovableEdit(editingWatermark_, text, [](AnnotationElement& e, const QString& trimmed) {
        e.kind = AnnotationKind::watermark(trimmed);
    });
}

void AnnotationEditorController::cancelWatermarkEdit() {
    if (!cancelInlineEdit(editingWatermark_))
        return;
    const auto watermark = existingWatermark();
    setSelectedID(watermark ? std::optional(watermark->id) : std::nullopt);
    onChange();
}

// MARK: Font size

double AnnotationEditorController::adjustEditingFontSize(double steps) {
    const auto target = editingText_ ? editingText_ : editingWatermark_ ? editingWatermark_ : editingBadge_;
    const auto e = target ? element(*target) : std::nullopt;
    const double base = e ? e->style.fontSize : textFontSize_;
    const double size = std::min(editingFontRange[1], std::max(editingFontRange[0], base + 2 * steps));
    publish(textFontSize_, size, &AnnotationEditorController::textFontSizeChanged);
    rememberFontSize(size);
    if (target) {
        mutate(*target, [size](AnnotationElement& x) { x.style.fontSize = size; });
        onChange();
    }
    return size;
}

void AnnotationEditorController::setTextFontSize(double size) {
    publish(textFontSize_, size, &AnnotationEditorController::textFontSizeChanged);
    rememberFontSize(size);
    mutateSelection([size](AnnotationElement& e) { e.style.fontSize = size; });
    persistDefaults();
}
