// Text typed straight onto the canvas: the inline field's opening, fitting, effects,
// commit and cancel.
#include "editor/canvas/AnnotationCanvasView.h"
#include "editor/canvas/InlineEditorField.h"
#include "editor/canvas/TextEditorInteraction.h"

#include "annotation/render/ElementDrawing.h"
#include "annotation/render/StepBadgeLabel.h"
#include "editor/session/AnnotationEditorController.h"
#include "platform/PlatformServices.h"
#include "platform/Scheduler.h"
#include "shared/localization/Localization.h"

#include <QFontDatabase>
#include <QFontInfo>
#include <QTextCursor>
#include <QTextDocument>
#include <cmath>

namespace {

constexpr double smallestFieldFontSize = 8;

// The family the renderer draws annotation text in, so that the field matches the
// element; the system font where the font system offers nothing for it.
QString fieldFamily() {
    static const QString family = [] {
        const QString named = QStringLiteral("Helvetica");
        if (!QFontInfo(QFont(named)).family().isEmpty())
            return named;
        return QFontDatabase::systemFont(QFontDatabase::GeneralFont).family();
    }();
    return family;
}

} // namespace

void AnnotationCanvasView::beginInlineField(const QPointF& imageAnchor, const QString& initialText,
                                            double fontSize, const RGBAColor& color,
                                            const std::optional<AnnotationStyle>& style) {
    // An open field is dropped uncommitted; callers commit first where that is wanted.
    removeField();
    textAnchor_ = imageAnchor;
    inlineStyle_ = style;

    const double s = imageScale();
    const QPointF p = viewPoint(imageAnchor);
    const double z = std::max(fontSize * s, smallestFieldFontSize);
    const qsizetype n = std::max<qsizetype>(initialText.split(u'\n').size(), 1);
    const double h = z * 1.4 * double(n);
    const bool badge = inlineKind_ == InlineKind::stepBadge;

    auto* field = new InlineEditorField(this);
    field->setFrame(QRectF(p.x() - 3, p.y(), 260, h));
    TextEditorInteraction* editor = field->editor();
    editor->setFieldFont(fieldFamily(), badge, z);
    editor->setDefaultTextColor(color.toQColor());
    if (!badge && style)
        field->setAlphaValue(style->opacity);
    editor->setPlainText(initialText);
    if (initialText.isEmpty() && inlineKind_ == InlineKind::text)
        editor->setPlaceholderText(L(QStringLiteral("annotation.text.placeholder")));
    else if (initialText.isEmpty() && inlineKind_ == InlineKind::watermark)
        editor->setPlaceholderText(L(QStringLiteral("annotation.watermark.placeholder")));

    switch (inlineKind_) {
    case InlineKind::text:
        field->setTextAlignment(Qt::AlignLeft);
        inlineRotationDegrees_ = 0;
        break;
    case InlineKind::watermark:
        field->setTextAlignment(Qt::AlignHCenter);
        inlineRotationDegrees_ = -controller_.watermarkAngle();
        break;
    case InlineKind::stepBadge:
        field->setTextAlignment(Qt::AlignHCenter);
        inlineRotationDegrees_ = -(style && style->rotation ? *style->rotation : 0);
        break;
    }

    QPointer<AnnotationCanvasView> canvas(this);
    editor->onCommit = [canvas] {
        if (canvas)
            canvas->commitTextEditing();
    };
    editor->onCancel = [canvas] {
        if (canvas)
            canvas->cancelTextEditing();
    };
    editor->onTextChanged = [canvas] {
        if (canvas)
            canvas->inlineTextDidChange();
    };
    editor->onCompositionEdited = [canvas] {
        if (canvas)
            canvas->inlineCompositionDidChange();
    };
    field->onFocusLost = [canvas] {
        if (canvas)
            canvas->commitTextEditing();
    };

    field->show();
    field->raise();
    field->setFocus(Qt::OtherFocusReason);
    editor->setFocus(Qt::OtherFocusReason);
    // Like any field taking the keyboard, it starts with its whole text selected.
    QTextCursor all(editor->document());
    all.select(QTextCursor::Document);
    editor->setTextCursor(all);

    if (!badge && style)
        inlineEffects_ = editor;
    textField_ = field;
    applyInlineFieldLineMetrics();
    resizeFieldToFit();
    update();
}

void AnnotationCanvasView::beginWatermarkField(const QString& text, double fontSize, const RGBAColor& color) {
    const QSizeF size = controller_.document().pixelSize();
    const auto watermark = controller_.session().existingWatermark();
    const QSizeF offset = watermark ? watermark->style.watermarkOffset : QSizeF(0, 0);
    inlineKind_ = InlineKind::watermark;
    beginInlineField(QPointF(size.width() * 0.5 + offset.width(), size.height() * 0.5 + offset.height()),
                     text, fontSize, color,
                     watermark ? std::optional<AnnotationStyle>(watermark->style) : std::nullopt);
}

void AnnotationCanvasView::applyInlineFieldLineMetrics() {
    if (!textField_)
        return;
    TextEditorInteraction* editor = textField_->editor();
    const double lineHeight = editor->lineHeight();
    const double headroom = inlineKind_ == InlineKind::text ? lineHeight * 0.25 : 0;
    textField_->verticalInkHeadroom = headroom;
    editor->applyLineMetrics(lineHeight + headroom, headroom + editor->ascent(), textField_->textAlignment());
    refreshInlineEffects();
    textField_->relayout();
}

void AnnotationCanvasView::refreshInlineEffects() {
    if (!inlineEffects_)
        return;
    TextEditorInteraction& editor = *inlineEffects_;
    const double s = imageScale();
    const auto style = liveInlineStyle();
    if (inlineKind_ == InlineKind::stepBadge || !style) {
        editor.strokeWidth = 0;
        editor.shadow.reset();
    } else {
        if (style->textOutline) {
            const double w = style->outlineWidth.value_or(
                inlineKind_ == InlineKind::watermark ? std::max(style->fontSize / 12, 1.5) : 6);
            editor.strokeWidth = w * s;
            editor.strokeColor = ElementDrawing::outlineColor(style->strokeColor);
        } else {
            editor.strokeWidth = 0;
        }
        if (style->shadow) {
            const double b = style->shadowRadius.value_or(4);
            const QSizeF offset = style->shadowOffset.value_or(QSizeF(0, -b / 2));
            editor.shadow = TextEditorInteraction::Shadow{offset * s, b * s};
        } else {
            editor.shadow.reset();
        }
    }
    editor.effectsChanged();
    if (textField_)
        textField_->relayout();
}

void AnnotationCanvasView::resizeFieldToFit() {
    if (!textField_)
        return;
    InlineEditorField& field = *textField_;
    TextEditorInteraction& editor = *field.editor();
    QString text = editor.displayedString();
    if (text.isEmpty())
        text = editor.placeholderText();
    const QStringList lines = text.split(u'\n');
    const double n = double(std::max<qsizetype>(lines.size(), 1));
    const double lineHeight = editor.lineHeight();
    const double headroom = inlineKind_ == InlineKind::text ? lineHeight * 0.25 : 0;
    double widest = 0;
    for (const QString& line : lines)
        widest = std::max(widest, editor.widthOfLine(line));

    double w = widest + 12;
    if (inlineKind_ == InlineKind::watermark)
        w = std::max(widest + 24, 260.0);
    else if (inlineKind_ == InlineKind::stepBadge)
        w = std::max(widest + 24, 48.0);
    field.hugWidth = w;
    // Six em of spare width keep the next keystroke from wrapping before the refit.
    const double fieldWidth = w + 6 * editor.fontSize();
    const double contentHeight = (lineHeight + headroom) * n;

    if (inlineKind_ != InlineKind::text) {
        layoutCenteredField(QSizeF(fieldWidth, contentHeight + 2 * InlineEditorField::textInset));
        return;
    }
    field.setFrameRotation(0);
    const QRectF r = field.frame();
    const QRectF t = field.titleRect();
    const double height = contentHeight + 4;
    if (textAnchor_) {
        // The text's left edge on the anchor's x, the top of its ink on the anchor's y.
        const QPointF q = viewPoint(*textAnchor_);
        field.setFrame(QRectF(q.x() - t.x(), q.y() - t.y() - headroom, fieldWidth, height));
    } else {
        field.setFrame(QRectF(r.topLeft(), QSizeF(fieldWidth, height)));
    }
    applyInlineTextTilt();
}

void AnnotationCanvasView::layoutCenteredField(std::optional<QSizeF> size) {
    if (!textField_ || !textAnchor_)
        return;
    textField_->setFrameRotation(0);
    const QSizeF sz = size.value_or(textField_->frame().size());
    const QPointF q = viewPoint(*textAnchor_);
    textField_->setFrame(QRectF(q.x() - sz.width() / 2, q.y() - sz.height() / 2, sz.width(), sz.height()));
    textField_->setFrameRotation(inlineRotationDegrees_);
}

void AnnotationCanvasView::applyInlineTextTilt() {
    if (!textField_ || inlineKind_ != InlineKind::text)
        return;
    const auto style = liveInlineStyle();
    if (!style || !style->rotation || *style->rotation == 0)
        return;
    const double r = *style->rotation; // clockwise on screen
    const QRectF f = textField_->frame();
    const QRectF t = textField_->titleRect();
    // The text's top-left corner stays put while the field turns about it.
    const QPointF pivot(f.left() + t.x(), f.top() + t.y() + textField_->verticalInkHeadroom);
    const double theta = r * M_PI / 180;
    const QPointF d = f.center() - pivot;
    const QPointF turned(pivot.x() + std::cos(theta) * d.x() - std::sin(theta) * d.y(),
                         pivot.y() + std::sin(theta) * d.x() + std::cos(theta) * d.y());
    textField_->setFrame(f.translated(turned - f.center()));
    textField_->setFrameRotation(-r);
}

void AnnotationCanvasView::inlineTextDidChange() {
    if (!textField_)
        return;
    TextEditorInteraction& editor = *textField_->editor();
    if (inlineKind_ == InlineKind::stepBadge) {
        QString label = editor.string();
        if (label.isEmpty())
            label = QStringLiteral("0");
        editor.setFieldFont(fieldFamily(), true,
                            std::max(StepBadgeLabel::fittedFontSize(label, inlineBadgeRadius_) * imageScale(),
                                     smallestFieldFontSize));
    }
    applyInlineFieldLineMetrics();
    resizeFieldToFit();
    if (inlineKind_ == InlineKind::watermark)
        controller_.textEditing().updateWatermarkText(editor.string());
    else if (inlineKind_ == InlineKind::text)
        update();
}

void AnnotationCanvasView::inlineCompositionDidChange() {
    if (!textField_)
        return;
    QPointer<AnnotationCanvasView> canvas(this);
    QPointer<TextEditorInteraction> editor(textField_->editor());
    // The composition is laid out once the input method's event is done.
    platform_.scheduler().schedule(0, [canvas, editor] {
        if (!canvas || !canvas->textField_ || !editor || canvas->textField_->editor() != editor ||
            !editor->hasMarkedText())
            return;
        canvas->resizeFieldToFit();
        if (canvas->inlineKind_ != InlineKind::stepBadge)
            canvas->update();
    });
}

void AnnotationCanvasView::setInlineFieldFontSize(double imagePixels) {
    if (!textField_)
        return;
    textField_->editor()->setFieldFont(fieldFamily(), inlineKind_ == InlineKind::stepBadge,
                                       std::max(imagePixels * imageScale(), smallestFieldFontSize));
}

void AnnotationCanvasView::keepInlineFieldInStep() {
    if (!textField_)
        return;
    if (inlineKind_ == InlineKind::watermark) {
        const double r = -controller_.watermarkAngle();
        if (std::abs(r - inlineRotationDegrees_) > 0.01) {
            inlineRotationDegrees_ = r;
            layoutCenteredField();
        }
    }
    if (inlineKind_ == InlineKind::stepBadge)
        return;
    refreshInlineEffects();
    if (const auto style = liveInlineStyle(); style && textField_->alphaValue() != style->opacity)
        textField_->setAlphaValue(style->opacity);
}

void AnnotationCanvasView::commitTextEditing() {
    // The field's action and its loss of focus both commit; the second finds no field.
    if (!textField_ || !textAnchor_)
        return;
    const QString text = textField_->editor()->string();
    const InlineKind kind = inlineKind_;
    const QPointF anchor = *textAnchor_;
    removeField();
    switch (kind) {
    case InlineKind::stepBadge:
        controller_.textEditing().finishBadgeEdit(text);
        break;
    case InlineKind::watermark:
        controller_.textEditing().finishWatermarkEdit(text);
        break;
    case InlineKind::text:
        if (controller_.isEditingText())
            controller_.textEditing().finishTextEdit(text);
        else
            controller_.textEditing().placeText(text, anchor);
        break;
    }
}

void AnnotationCanvasView::cancelTextEditing() {
    if (!textField_)
        return;
    const InlineKind kind = inlineKind_;
    removeField();
    switch (kind) {
    case InlineKind::text:
        if (controller_.isEditingText())
            controller_.textEditing().cancelTextEdit();
        break;
    case InlineKind::watermark:
        if (controller_.isEditingWatermark())
            controller_.textEditing().cancelWatermarkEdit();
        break;
    case InlineKind::stepBadge:
        if (controller_.isEditingBadge())
            controller_.textEditing().cancelBadgeEdit();
        break;
    }
}

void AnnotationCanvasView::removeField() {
    if (!textField_)
        return;
    InlineEditorField* field = textField_;
    textField_ = nullptr;
    textAnchor_.reset();
    inlineStyle_.reset();
    if (inlineEffects_) {
        inlineEffects_->strokeWidth = 0;
        inlineEffects_->shadow.reset();
    }
    inlineEffects_ = nullptr;
    lastTextEntryEndedAt_ = platform_.scheduler().now();
    field->onFocusLost = nullptr;
    TextEditorInteraction* editor = field->editor();
    editor->onCommit = nullptr;
    editor->onCancel = nullptr;
    editor->onTextChanged = nullptr;
    editor->onCompositionEdited = nullptr;
    field->hide();
    // The field may be in the middle of its own key handler.
    field->deleteLater();
    setFocus(Qt::OtherFocusReason);
    update();
}
