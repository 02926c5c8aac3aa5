// Inline edits of texts, step-badge labels and the watermark. Everything an edit does
// becomes one undo step at its end, or nothing when the document ends as it began.
#include "editor/session/EditorTextEditSession.h"

#include "annotation/ElementRotation.h"
#include "annotation/LeaderSupport.h"
#include "editor/session/EditorDocumentSession.h"
#include "editor/session/EditorStyleMemory.h"

#include <cmath>

using Kind = AnnotationKind::Case;

namespace {
constexpr double smallestBadgeRadius = 12;
constexpr double editingFontRange[2] = {10, 200};
} // namespace

EditorTextEditSession::EditorTextEditSession(EditorDocumentSession& session, EditorStyleMemory& style)
    : session_(session), style_(style) {}

QString EditorTextEditSession::sanitizedBadgeLabel(const QString& label) {
    return label.trimmed();
}

// Starts an inline edit of an element of the kind that sits at a point.
std::optional<AnnotationElement> EditorTextEditSession::beginInlineEdit(const QUuid& id,
                                                                        AnnotationKind::Case kind,
                                                                        std::optional<QUuid>& editing) {
    const auto e = session_.element(id);
    if (!e || !e->kind.is(kind) || !e->geometry.asPoint())
        return std::nullopt;
    session_.beginGesture();
    editing = id;
    session_.setSelectedID(id);
    session_.changed();
    return e;
}

// Ends an inline edit whose element goes away when its text ends empty.
void EditorTextEditSession::finishRemovableEdit(
    std::optional<QUuid>& editing, const QString& text,
    const std::function<void(AnnotationElement&, const QString&)>& write) {
    if (!editing)
        return;
    const auto id = *editing;
    editing.reset();
    const auto trimmed = text.trimmed();
    if (trimmed.isEmpty()) {
        session_.removeElement(id);
        if (session_.selectedID() == id)
            session_.setSelectedID(std::nullopt);
    } else {
        session_.mutate(id, [&](AnnotationElement& e) { write(e, trimmed); });
        session_.setSelectedID(id);
    }
    session_.commitGesture();
    session_.changed();
}

// Ends an inline edit by restoring the document of its start; false when none was running.
bool EditorTextEditSession::cancelInlineEdit(std::optional<QUuid>& editing) {
    if (!editing || !session_.hasGestureBaseline())
        return false;
    editing.reset();
    session_.revertToGestureBaseline();
    return true;
}

// MARK: Text

std::optional<EditorTextEditSession::TextEditRequest> EditorTextEditSession::beginTextEdit(const QUuid& id) {
    const auto e = beginInlineEdit(id, Kind::text, editingText_);
    if (!e)
        return std::nullopt;
    return TextEditRequest{*e->kind.textPayload(), *e->geometry.asPoint(), e->style.fontSize};
}

void EditorTextEditSession::finishTextEdit(const QString& text) {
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

void EditorTextEditSession::cancelTextEdit() {
    if (!cancelInlineEdit(editingText_))
        return;
    if (session_.selectedID() && !session_.element(*session_.selectedID()))
        session_.setSelectedID(std::nullopt);
    session_.changed();
}

void EditorTextEditSession::placeText(const QString& text, const QPointF& point) {
    const auto trimmed = text.trimmed();
    if (trimmed.isEmpty())
        return;
    const auto before = session_.document().snapshot();
    const AnnotationElement placed{QUuid::createUuid(), AnnotationKind::text(trimmed), Geometry::point(point),
                                   style_.currentStyle()};
    session_.changeDocument([&](AnnotationDocument& document) { document.elements.append(placed); });
    session_.setSelectedID(placed.id);
    session_.recordStep(before);
    session_.changed();
}

// MARK: Step badges

std::optional<EditorTextEditSession::BadgeEditRequest>
EditorTextEditSession::beginBadgeEdit(const QUuid& id) {
    const auto e = beginInlineEdit(id, Kind::stepBadge, editingBadge_);
    if (!e)
        return std::nullopt;
    return BadgeEditRequest{*e->kind.textPayload(), *e->geometry.asPoint(),
                            std::max(e->style.fontSize, smallestBadgeRadius)};
}

void EditorTextEditSession::finishBadgeEdit(const QString& text) {
    if (!editingBadge_)
        return;
    const auto id = *editingBadge_;
    editingBadge_.reset();
    const auto label = sanitizedBadgeLabel(text);
    if (!label.isEmpty())
        session_.mutate(id, [&](AnnotationElement& e) { e.kind = AnnotationKind::stepBadge(label); });
    session_.setSelectedID(id);
    session_.commitGesture();
    session_.changed();
}

void EditorTextEditSession::cancelBadgeEdit() {
    if (cancelInlineEdit(editingBadge_))
        session_.changed();
}

// MARK: Watermark

EditorTextEditSession::WatermarkEditRequest
EditorTextEditSession::beginWatermarkEdit(std::optional<QPointF> point) {
    session_.beginGesture();
    if (const auto existing = session_.existingWatermark()) {
        editingWatermark_ = existing->id;
        session_.setSelectedID(existing->id);
        session_.setCoSelectedIDs({});
        style_.syncStyleControls(*existing);
        session_.changed();
        return WatermarkEditRequest{*existing->kind.textPayload(), existing->style.fontSize};
    }
    auto style = style_.currentStyle();
    const auto bounds = session_.document().imageBounds();
    if (point)
        style.watermarkOffset = QSizeF(point->x() - bounds.center().x(), point->y() - bounds.center().y());
    const AnnotationElement created{QUuid::createUuid(), AnnotationKind::watermark(QString()),
                                    Geometry::rect(bounds), style};
    session_.insertRespectingZOrder(created);
    editingWatermark_ = created.id;
    session_.setSelectedID(created.id);
    session_.setCoSelectedIDs({});
    session_.changed();
    return WatermarkEditRequest{QString(), style.fontSize};
}

void EditorTextEditSession::updateWatermarkText(const QString& text) {
    if (!editingWatermark_)
        return;
    session_.mutate(*editingWatermark_,
                    [&](AnnotationElement& e) { e.kind = AnnotationKind::watermark(text); });
    session_.changed();
}

void EditorTextEditSession::finishWatermarkEdit(const QString& text) {
    finishRemovableEdit(editingWatermark_, text, [](AnnotationElement& e, const QString& trimmed) {
        e.kind = AnnotationKind::watermark(trimmed);
    });
}

void EditorTextEditSession::cancelWatermarkEdit() {
    if (!cancelInlineEdit(editingWatermark_))
        return;
    const auto watermark = session_.existingWatermark();
    session_.setSelectedID(watermark ? std::optional(watermark->id) : std::nullopt);
    session_.changed();
}

// MARK: Font size

double EditorTextEditSession::adjustEditingFontSize(double steps) {
    const auto target = editingText_ ? editingText_ : editingWatermark_ ? editingWatermark_ : editingBadge_;
    const auto e = target ? session_.element(*target) : std::nullopt;
    const double base = e ? e->style.fontSize : style_.textFontSize();
    const double size = std::min(editingFontRange[1], std::max(editingFontRange[0], base + 2 * steps));
    style_.assignTextFontSize(size);
    style_.rememberFontSize(size);
    if (target) {
        session_.mutate(*target, [size](AnnotationElement& x) { x.style.fontSize = size; });
        session_.changed();
    }
    return size;
}

void EditorTextEditSession::setTextFontSize(double size) {
    style_.assignTextFontSize(size);
    style_.rememberFontSize(size);
    session_.mutateSelection([size](AnnotationElement& e) { e.style.fontSize = size; });
    style_.persist();
}
