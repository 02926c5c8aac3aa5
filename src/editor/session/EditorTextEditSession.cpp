// Inline edits of texts, step-badge labels and the watermark. Everything an edit does
// becomes one undo step at its end, or nothing when the document ends as it began (on the
// live canvas: when the text ends as it began).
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

EditorTextEditSession::EditorTextEditSession(EditorDocumentSession& session, EditorStyleMemory* style,
                                             EditorTextEditRules rules)
    : session_(session), style_(style), rules_(rules) {}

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
    if (rules_.baselineAtBegin)
        session_.beginGesture();
    editing = id;
    if (rules_.selectsEditedText)
        session_.setSelectedID(id);
    else
        session_.clearSelection();
    session_.changed();
    return e;
}

void EditorTextEditSession::recordEdit(const AnnotationSnapshot& before, bool textChanged) {
    if (rules_.baselineAtBegin)
        session_.commitGesture();
    else if (textChanged)
        session_.recordStep(before);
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
    const auto before = session_.document().snapshot();
    const auto edited = session_.element(id);
    const QString* was = edited ? edited->kind.textPayload() : nullptr;
    const bool textChanged = was && *was != trimmed;
    if (trimmed.isEmpty()) {
        if (rules_.baselineAtBegin || textChanged)
            session_.removeElement(id);
        if (session_.selectedID() == id)
            session_.setSelectedID(std::nullopt);
    } else {
        if (rules_.baselineAtBegin || textChanged)
            session_.mutate(id, [&](AnnotationElement& e) { write(e, trimmed); });
        if (rules_.selectsEditedText)
            session_.setSelectedID(id);
    }
    recordEdit(before, textChanged);
    session_.changed();
}

// Ends an inline edit by restoring the document of its start (by the live canvas's rules,
// leaving the document as it is); false when nothing was restored.
bool EditorTextEditSession::cancelInlineEdit(std::optional<QUuid>& editing) {
    if (!editing)
        return false;
    if (!rules_.baselineAtBegin) {
        editing.reset();
        return false;
    }
    if (!session_.hasGestureBaseline())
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
    finishRemovableEdit(editingText_, text, [this](AnnotationElement& e, const QString& trimmed) {
        const double theta = rules_.keepsTurnedAnchor ? ElementRotation::degrees(e) : 0;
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

std::optional<QUuid> EditorTextEditSession::placeText(const QString& text, const QPointF& point,
                                                      std::optional<AnnotationStyle> style) {
    const auto trimmed = text.trimmed();
    if (trimmed.isEmpty())
        return std::nullopt;
    if (!style)
        style = style_ ? style_->currentStyle() : AnnotationStyle();
    const auto before = session_.document().snapshot();
    const AnnotationElement placed{QUuid::createUuid(), AnnotationKind::text(trimmed), Geometry::point(point),
                                   *style};
    session_.changeDocument([&](AnnotationDocument& document) { document.elements.append(placed); });
    session_.setSelectedID(placed.id);
    session_.recordStep(before);
    session_.changed();
    return placed.id;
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
    const auto before = session_.document().snapshot();
    const auto badge = session_.element(id);
    // An empty label leaves the badge as it was.
    const QString* was = badge ? badge->kind.textPayload() : nullptr;
    const bool labelChanged = !label.isEmpty() && was && *was != label;
    if (labelChanged || (rules_.baselineAtBegin && !label.isEmpty()))
        session_.mutate(id, [&](AnnotationElement& e) { e.kind = AnnotationKind::stepBadge(label); });
    // It ends selected, while it is there.
    if (badge)
        session_.setSelectedID(id);
    recordEdit(before, labelChanged);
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
        if (style_)
            style_->syncStyleControls(*existing);
        session_.changed();
        return WatermarkEditRequest{*existing->kind.textPayload(), existing->style.fontSize};
    }
    auto style = style_ ? style_->currentStyle() : AnnotationStyle();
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
    const double base = e ? e->style.fontSize : style_ ? style_->textFontSize() : AnnotationStyle().fontSize;
    const double size = std::min(editingFontRange[1], std::max(editingFontRange[0], base + 2 * steps));
    rememberFontSize(size);
    if (target) {
        session_.mutate(*target, [size](AnnotationElement& x) { x.style.fontSize = size; });
        session_.changed();
    }
    return size;
}

void EditorTextEditSession::setTextFontSize(double size) {
    rememberFontSize(size);
    session_.mutateSelection([size](AnnotationElement& e) { e.style.fontSize = size; });
    if (style_)
        style_->persist();
}

void EditorTextEditSession::rememberFontSize(double size) {
    if (!style_)
        return;
    style_->assignTextFontSize(size);
    style_->rememberFontSize(size);
}
