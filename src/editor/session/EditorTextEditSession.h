#pragma once
#include "annotation/AnnotationElement.h"
#include "annotation/AnnotationKind.h"
#include "annotation/AnnotationSnapshot.h"
#include "editor/session/SurfaceRules.h"

#include <QPointF>
#include <QString>
#include <QUuid>
#include <functional>
#include <optional>

class EditorDocumentSession;
class EditorStyleMemory;

// The inline edit of a text, a step badge's label or the watermark: which element is being
// edited, and the one undo step (or none) the edit becomes at its end.
class EditorTextEditSession {
public:
    struct TextEditRequest {
        QString text;
        QPointF anchor;
        double fontSize = 0;
        friend bool operator==(const TextEditRequest&, const TextEditRequest&) = default;
    };
    struct BadgeEditRequest {
        QString text;
        QPointF center;
        double radius = 0;
        friend bool operator==(const BadgeEditRequest&, const BadgeEditRequest&) = default;
    };
    struct WatermarkEditRequest {
        QString text;
        double fontSize = 0;
        friend bool operator==(const WatermarkEditRequest&, const WatermarkEditRequest&) = default;
    };

    // A new text takes its style from the style memory unless the caller passes one; the
    // watermark and the type size controls are the editor's and need the style memory.
    EditorTextEditSession(EditorDocumentSession& session, EditorStyleMemory* style,
                          EditorTextEditRules rules = {});

    std::optional<QUuid> editingText() const { return editingText_; }
    std::optional<QUuid> editingBadge() const { return editingBadge_; }
    std::optional<QUuid> editingWatermark() const { return editingWatermark_; }
    // A text draft whose edit starts now.
    void adoptTextDraft(const QUuid& id) { editingText_ = id; }

    std::optional<TextEditRequest> beginTextEdit(const QUuid& id);
    void finishTextEdit(const QString& text);
    void cancelTextEdit();
    // A new text at the point, selected, as one undo step; none for blank text. Returns its id.
    std::optional<QUuid> placeText(const QString& text, const QPointF& point,
                                   std::optional<AnnotationStyle> style = std::nullopt);
    std::optional<BadgeEditRequest> beginBadgeEdit(const QUuid& id);
    void finishBadgeEdit(const QString& text);
    void cancelBadgeEdit();
    static QString sanitizedBadgeLabel(const QString& label);
    WatermarkEditRequest beginWatermarkEdit(std::optional<QPointF> point);
    void updateWatermarkText(const QString& text);
    void finishWatermarkEdit(const QString& text);
    void cancelWatermarkEdit();
    // The new size, 10 to 200. A step badge's font size is its radius (drawn at least 12),
    // so for a badge the answer is the radius before that floor.
    double adjustEditingFontSize(double steps);
    void setTextFontSize(double size);

private:
    std::optional<AnnotationElement> beginInlineEdit(const QUuid& id, AnnotationKind::Case kind,
                                                     std::optional<QUuid>& editing);
    void finishRemovableEdit(std::optional<QUuid>& editing, const QString& text,
                             const std::function<void(AnnotationElement&, const QString&)>& write);
    bool cancelInlineEdit(std::optional<QUuid>& editing);
    // Records the finished edit's step by the rules: `before` is the document as it ended,
    // before the typed text went in.
    void recordEdit(const AnnotationSnapshot& before, bool textChanged);
    // The style controls take a type size chosen for a text.
    void rememberFontSize(double size);

    EditorDocumentSession& session_;
    EditorStyleMemory* style_;
    EditorTextEditRules rules_;
    std::optional<QUuid> editingText_;
    std::optional<QUuid> editingBadge_;
    std::optional<QUuid> editingWatermark_;
};
