#pragma once
#include "annotation/AnnotationElement.h"
#include "annotation/AnnotationKind.h"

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

    EditorTextEditSession(EditorDocumentSession& session, EditorStyleMemory& style);

    std::optional<QUuid> editingText() const { return editingText_; }
    std::optional<QUuid> editingBadge() const { return editingBadge_; }
    std::optional<QUuid> editingWatermark() const { return editingWatermark_; }
    // A text draft whose edit starts now.
    void adoptTextDraft(const QUuid& id) { editingText_ = id; }

    std::optional<TextEditRequest> beginTextEdit(const QUuid& id);
    void finishTextEdit(const QString& text);
    void cancelTextEdit();
    void placeText(const QString& text, const QPointF& point);
    std::optional<BadgeEditRequest> beginBadgeEdit(const QUuid& id);
    void finishBadgeEdit(const QString& text);
    void cancelBadgeEdit();
    static QString sanitizedBadgeLabel(const QString& label);
    WatermarkEditRequest beginWatermarkEdit(std::optional<QPointF> point);
    void updateWatermarkText(const QString& text);
    void finishWatermarkEdit(const QString& text);
    void cancelWatermarkEdit();
    double adjustEditingFontSize(double steps);
    void setTextFontSize(double size);

private:
    std::optional<AnnotationElement> beginInlineEdit(const QUuid& id, AnnotationKind::Case kind,
                                                     std::optional<QUuid>& editing);
    void finishRemovableEdit(std::optional<QUuid>& editing, const QString& text,
                             const std::function<void(AnnotationElement&, const QString&)>& write);
    bool cancelInlineEdit(std::optional<QUuid>& editing);

    EditorDocumentSession& session_;
    EditorStyleMemory& style_;
    std::optional<QUuid> editingText_;
    std::optional<QUuid> editingBadge_;
    std::optional<QUuid> editingWatermark_;
};
