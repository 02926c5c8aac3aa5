#pragma once
// A canvas over a grey document with a manual clock, and a window into the canvas's
// transient state for the parts that the gesture and inline-text handling drive.
#include "EditorTestSupport.h"
#include "editor/canvas/AnnotationCanvasView.h"
#include "editor/canvas/InlineEditorField.h"
#include "editor/canvas/TextEditorInteraction.h"
#include "shared/ui/PinchGestureRouter.h"

#include <QImage>
#include <QTextCursor>
#include <QWidget>

struct CanvasTestAccess {
    using Canvas = AnnotationCanvasView;
    static std::optional<QUuid>& hoveredID(Canvas& c) { return c.hoveredID_; }
    static std::optional<Handle>& hoveredHandle(Canvas& c) { return c.hoveredHandle_; }
    static bool& selectedRectHovered(Canvas& c) { return c.selectedRectHovered_; }
    static bool& draggingLensPan(Canvas& c) { return c.draggingLensPan_; }
    static bool& draggingLensDial(Canvas& c) { return c.draggingLensDial_; }
    static double& dialStartZoom(Canvas& c) { return c.dialStartZoom_; }
    static double& zoomScale(Canvas& c) { return c.zoomScale_; }
    static std::optional<QUuid>& pathEditID(Canvas& c) { return c.pathEditID_; }
    static std::optional<QString> readoutText(Canvas& c) {
        return c.opacityReadout_ ? std::optional<QString>(c.opacityReadout_->text) : std::nullopt;
    }
    static void showOpacityReadout(Canvas& c, double value, QPointF at) { c.showOpacityReadout(value, at); }
    static std::optional<Handle> handleHit(Canvas& c, QPointF v) { return c.handleHit(v); }
    static std::optional<RectHandle> rotateZoneHit(Canvas& c, QPointF v) { return c.rotateZoneHit(v); }
    static double outwardAngle(Canvas& c, RectHandle corner, const AnnotationElement& e) {
        return c.rotateZoneOutwardAngle(corner, e);
    }
    static std::optional<Handle> nearestMidPoint(Canvas& c, QPointF p) { return c.nearestMidPointHandle(p); }
    static QList<HandlePlacement> worldHandles(Canvas& c, const AnnotationElement& e) {
        return c.worldHandles(e);
    }
    static void resetSlowDrawReports() { Canvas::slowTranslatedDrawsLogged_ = 0; }
    // Inline fields, opened as the pointer gestures open them.
    using InlineKind = Canvas::InlineKind;
    static InlineEditorField* openField(Canvas& c, InlineKind kind, QPointF anchor, const QString& text,
                                        double fontSize = 24, RGBAColor color = RGBAColor::Palette::red,
                                        std::optional<AnnotationStyle> style = std::nullopt,
                                        double badgeRadius = 0) {
        c.inlineKind_ = kind;
        c.inlineBadgeRadius_ = badgeRadius;
        c.beginInlineField(anchor, text, fontSize, color, style);
        return c.textField_;
    }
    static InlineEditorField* openTextField(Canvas& c, QPointF anchor, const QString& text = QString()) {
        return openField(c, InlineKind::text, anchor, text);
    }
    static InlineEditorField* openWatermarkField(Canvas& c, const QString& text, double fontSize = 60) {
        c.beginWatermarkField(text, fontSize, RGBAColor::Palette::red);
        return c.textField_;
    }
    static InlineEditorField* field(Canvas& c) { return c.textField_; }
    // A field opens with its text selected; this puts the caret after the text instead.
    static void caretAtEnd(InlineEditorField* field) {
        QTextCursor cursor = field->editor()->textCursor();
        cursor.movePosition(QTextCursor::End);
        field->editor()->setTextCursor(cursor);
    }
    static void closeField(Canvas& c) { c.removeField(); }
    static void commitTextEditing(Canvas& c) { c.commitTextEditing(); }
    static double lastTextEntryEndedAt(Canvas& c) { return c.lastTextEntryEndedAt_; }
    static void keepInlineFieldInStep(Canvas& c) { c.keepInlineFieldInStep(); }
    static void setInlineFieldFontSize(Canvas& c, double size) { c.setInlineFieldFontSize(size); }
    static void refitInlineField(Canvas& c) {
        c.applyInlineFieldLineMetrics();
        c.resizeFieldToFit();
    }

    // Wheel, pinch and keys.
    static double inlineBadgeRadius(Canvas& c) { return c.inlineBadgeRadius_; }
    static bool& spacePanDragging(Canvas& c) { return c.spacePanDragging_; }
    static bool routeMagnify(Canvas& c, QNativeGestureEvent& e) { return c.routeMagnify(e); }
    // Pointer gestures.
    static bool& draggingHandle(Canvas& c) { return c.draggingHandle_; }
    static bool& draggingRotation(Canvas& c) { return c.draggingRotation_; }
    static bool& awaitingTextDraftEdit(Canvas& c) { return c.awaitingTextDraftEdit_; }
    static std::optional<QUuid>& pendingClickEditID(Canvas& c) { return c.pendingClickEditID_; }
    static std::optional<QPointF>& lastDragImagePoint(Canvas& c) { return c.lastDragImagePoint_; }
    static void setLastTextEntryEndedAt(Canvas& c, double seconds) { c.lastTextEntryEndedAt_ = seconds; }
    static double& inlineRotationDegrees(Canvas& c) { return c.inlineRotationDegrees_; }
    static std::optional<QRectF> interactionDirtyRect(Canvas& c) { return c.interactionDirtyRect(); }
    static QString inlineKind(Canvas& c) {
        if (!c.isEditingText())
            return {};
        switch (c.inlineKind_) {
        case Canvas::InlineKind::text:
            return QStringLiteral("text");
        case Canvas::InlineKind::watermark:
            return QStringLiteral("watermark");
        case Canvas::InlineKind::stepBadge:
            return QStringLiteral("stepBadge");
        }
        return {};
    }
};

inline AnnotationDocument greyDocument(QList<AnnotationElement> elements, QSize size = QSize(800, 600)) {
    QImage base(size, QImage::Format_ARGB32_Premultiplied);
    base.fill(QColor(128, 128, 128));
    return AnnotationDocument(base, 1.0, std::nullopt, std::move(elements));
}

// A controller and its canvas, shown offscreen; the canvas redraws on every change as
// its host wires it.
class CanvasFixture {
public:
    explicit CanvasFixture(QList<AnnotationElement> elements = {}, QSize viewSize = QSize(800, 600),
                           QSize imageSize = QSize(800, 600))
        : CanvasFixture(greyDocument(std::move(elements), imageSize), viewSize) {}
    CanvasFixture(AnnotationDocument document, QSize viewSize) {
        controller = std::make_unique<AnnotationEditorController>(std::move(document), editor.services());
        canvas = std::make_unique<AnnotationCanvasView>(*controller, Platform::services(), &pinches);
        controller->onChange = [this] { canvas->update(); };
        canvas->resize(viewSize);
    }
    ~CanvasFixture() {
        canvas.reset();
        controller.reset();
    }

    void select(const QList<QUuid>& ids) {
        controller->setCoSelectedIDs(QSet<QUuid>(ids.begin(), ids.end() - 1));
        controller->setSelectedID(ids.last());
    }
    QImage render() { return canvas->grab().toImage().convertToFormat(QImage::Format_ARGB32); }

    EditorFixture editor;
    // The canvas's own router of pinches, as the program's one would be.
    PinchGestureRouter pinches;
    std::unique_ptr<AnnotationEditorController> controller;
    std::unique_ptr<AnnotationCanvasView> canvas;
};

// The smallest rectangle holding every pixel where two renderings differ; empty when none.
inline QRect differenceBounds(const QImage& a, const QImage& b) {
    QRect bounds;
    for (int y = 0; y < std::min(a.height(), b.height()); ++y) {
        for (int x = 0; x < std::min(a.width(), b.width()); ++x) {
            if (a.pixel(x, y) != b.pixel(x, y))
                bounds = bounds.united(QRect(x, y, 1, 1));
        }
    }
    return bounds;
}

inline bool near(const QColor& a, const QColor& b, int tolerance = 3) {
    return std::abs(a.red() - b.red()) <= tolerance && std::abs(a.green() - b.green()) <= tolerance &&
           std::abs(a.blue() - b.blue()) <= tolerance;
}
