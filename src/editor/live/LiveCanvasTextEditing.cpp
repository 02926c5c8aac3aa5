// Inline text and badge label editing: the field laid on the canvas where the text will
// stand, its fixed line pitch and growth, and the keys that end it. What the typed text
// does to the document (a new text, an existing text's string or a badge's label, with one
// undo step) is the editor's text edit session's, by the live canvas's rules.
//
// The field takes the keyboard only through the canvas's panel, which can take it above
// other programs, and hands it back when editing ends; the panel stays on screen.
#include "editor/live/LiveAnnotationCanvasView.h"

#include "annotation/LeaderSupport.h"
#include "annotation/TextMeasuring.h"
#include "annotation/render/StepBadgeLabel.h"
#include "editor/canvas/InlineEditorField.h"
#include "editor/canvas/TextEditorInteraction.h"
#include "shared/ui/FocusableOverlayPanel.h"

#include <QApplication>
#include <QFontDatabase>
#include <QFontInfo>
#include <QTextCursor>
#include <QTextDocument>
#include <algorithm>
#include <cmath>

namespace {

// What an empty field shows and is measured as.
const QString placeholder = QStringLiteral("\u2026");

// The share of a line's natural height kept free above the glyphs of every line.
constexpr double lineHeadroomShare = 0.25;
// A text field is never narrower than this, and has six em to spare beyond its text.
constexpr double textFieldMinimumWidth = 200;
constexpr double textFieldSpareEms = 6;
// A badge field is the badge's width plus this, or its text plus the larger margin.
constexpr double badgeFieldMargin = 16;
constexpr double badgeFieldTextMargin = 24;
// The field's frame height beyond its lines, and the dashed frame's width beyond the text.
constexpr double fieldVerticalInsets = 4;
constexpr double hugMargin = 2;

struct FieldFont {
    QString family;
    bool bold = false;
};

// "Helvetica" and "Helvetica-Bold" as a family and weight; the system font's family
// where the font system offers nothing for the name.
FieldFont fieldFont(const QString& name) {
    FieldFont font;
    QString family = name;
    if (family.endsWith(QStringLiteral("-Bold"))) {
        family.chop(5);
        font.bold = true;
    }
    font.family = QFontInfo(QFont(family)).family().isEmpty()
                      ? QFontDatabase::systemFont(QFontDatabase::GeneralFont).family()
                      : family;
    return font;
}

// A type size the field can show: sizes that are not positive finite numbers give 1.
double usableFontSize(double size) {
    return std::isfinite(size) && size >= 1 ? size : 1.0;
}

// The natural line height (ascender - descender + leading) and the ascent of the field's
// type size, as the renderer measures them, so that the lines typed stand where the
// committed text's lines will.
struct LineMetrics {
    double natural = 0;
    double ascent = 0;
};

LineMetrics lineMetrics(const TextEditorInteraction& editor) {
    const std::shared_ptr<const TextMeasuring> measuring = TextMeasuring::current();
    return {measuring->lineHeight(editor.fontSize()), measuring->ascent(editor.fontSize())};
}

FocusableOverlayPanel* panelOf(QWidget& canvas) {
    return dynamic_cast<FocusableOverlayPanel*>(canvas.window());
}

// An edit still open goes without a word, as its field does (on the live canvas an edit
// left open changes nothing).
void dropOpenEdit(EditorTextEditSession& edit) {
    edit.cancelTextEdit();
    edit.cancelBadgeEdit();
}

} // namespace

// MARK: Beginning

std::optional<QUuid> LiveAnnotationCanvasView::editingElementID() const {
    if (const std::optional<QUuid> text = textEdit_.editingText())
        return text;
    return textEdit_.editingBadge();
}

void LiveAnnotationCanvasView::beginTextEditingAtView(const QPointF& viewPoint) {
    textAnchorImage_ = imagePointFromView(viewPoint);
    dropOpenEdit(textEdit_);
    editingBadgeRadius_.reset();
    installTextField(fontSize_, currentColor_, QString(), QStringLiteral("Helvetica"), false);
}

void LiveAnnotationCanvasView::beginTextEditing(const AnnotationElement& existing) {
    const QString* string = existing.kind.textPayload();
    const QPointF* point = existing.geometry.asPoint();
    if (!existing.kind.is(AnnotationKind::Case::text) || !string || !point)
        return;
    dropOpenEdit(textEdit_);
    // The selection goes while the element is edited.
    if (!textEdit_.beginTextEdit(existing.id))
        return;
    textAnchorImage_ = *point;
    editingBadgeRadius_.reset();
    installTextField(existing.style.fontSize, existing.style.strokeColor, *string,
                     QStringLiteral("Helvetica"), false);
    requestFullRepaint();
}

void LiveAnnotationCanvasView::beginBadgeEditing(const AnnotationElement& existing) {
    const QString* label = existing.kind.textPayload();
    if (!existing.kind.is(AnnotationKind::Case::stepBadge) || !label)
        return;
    dropOpenEdit(textEdit_);
    if (!textEdit_.beginBadgeEdit(existing.id))
        return;
    const double radius = LeaderSupport::bodyRect(existing).width() / 2;
    textAnchorImage_ = LeaderSupport::center(existing);
    editingBadgeRadius_ = radius;
    installTextField(StepBadgeLabel::fittedFontSize(*label, radius), RGBAColor::Palette::white, *label,
                     QStringLiteral("Helvetica-Bold"), true);
    requestFullRepaint();
}

// MARK: The field

void LiveAnnotationCanvasView::installTextField(double fontSize, const RGBAColor& color, const QString& text,
                                                const QString& fontName, bool centered) {
    // A second field would stay on screen with no owner: the begin operations expect none,
    // and an open one goes without a word.
    discardTextFieldWidget();

    auto* field = new InlineEditorField(this);
    field->setFrame(QRectF(0, 0, 260, 30));
    TextEditorInteraction* editor = field->editor();
    const FieldFont font = fieldFont(fontName);
    editor->setFieldFont(font.family, font.bold, usableFontSize(fontSize));
    editor->setDefaultTextColor(color.toQColor());
    field->setTextAlignment(centered ? Qt::AlignHCenter : Qt::AlignLeft);
    editor->setPlaceholderText(placeholder);
    editor->setPlainText(text);

    // The callbacks act only for the field that is still the canvas's own.
    QPointer<LiveAnnotationCanvasView> canvas(this);
    QPointer<InlineEditorField> self(field);
    const auto current = [canvas, self] { return canvas && self && canvas->textField_ == self; };
    editor->onCommit = [canvas, current] {
        if (current())
            canvas->commitTextEditing();
    };
    editor->onCancel = [canvas, current] {
        if (current())
            canvas->cancelTextEditing();
    };
    editor->onTextChanged = [canvas, current] {
        if (current())
            canvas->textFieldTextDidChange();
    };
    editor->onCompositionEdited = [canvas, current] {
        if (current())
            canvas->scheduleTextFieldLayout();
    };

    textField_ = field;
    field->show();
    field->raise();
    if (onTextEditingChange)
        onTextEditingChange();

    // The panel takes the keyboard above other programs (when its host allows it); the
    // field then has the keys within it.
    if (FocusableOverlayPanel* panel = panelOf(*this))
        panel->requestFocus();
    field->setFocus(Qt::OtherFocusReason);
    editor->setFocus(Qt::OtherFocusReason);
    // Like any field taking the keyboard, it starts with its whole text selected.
    QTextCursor all(editor->document());
    all.select(QTextCursor::Document);
    editor->setTextCursor(all);

    applyTextFieldLineMetrics();
    layoutTextField();
}

void LiveAnnotationCanvasView::applyTextFieldLineMetrics() {
    InlineEditorField* field = textField_.data();
    if (!field)
        return;
    TextEditorInteraction& editor = *field->editor();
    const LineMetrics metrics = lineMetrics(editor);
    const double extra = metrics.natural * lineHeadroomShare;
    field->verticalInkHeadroom = extra;
    // Every line has its baseline at the same depth, whatever its glyphs.
    editor.applyLineMetrics(metrics.natural + extra, extra + metrics.ascent, field->textAlignment());
}

void LiveAnnotationCanvasView::layoutTextField() {
    InlineEditorField* field = textField_.data();
    if (!field)
        return;
    TextEditorInteraction& editor = *field->editor();
    const double natural = lineMetrics(editor).natural;
    const double extra = natural * lineHeadroomShare;

    QString text = editor.displayedString();
    if (text.isEmpty())
        text = placeholder;
    const QStringList lines = text.split(u'\n');
    double widest = 0;
    for (const QString& line : lines)
        widest = std::max(widest, editor.widthOfLine(line));
    const double lineCount = double(std::max<qsizetype>(lines.size(), 1));

    // The frame in view points (origin bottom left, y up), as the anchor is placed there.
    const double h = (natural + extra) * lineCount + fieldVerticalInsets;
    const QPointF a = viewPointFromImage(textAnchorImage_);
    QRectF viewFrame;
    if (editingBadgeRadius_) {
        // Centred on the badge.
        const double w = std::max(2 * *editingBadgeRadius_ + badgeFieldMargin, widest + badgeFieldTextMargin);
        viewFrame = QRectF(a.x() - w / 2, a.y() - h / 2, w, h);
    } else {
        // The text's left edge on the anchor's x, the top of its first line's glyphs on the
        // anchor's y: the headroom and the field's inset lie above it.
        const double w = std::max(widest + textFieldSpareEms * editor.fontSize(), textFieldMinimumWidth);
        const QRectF title = field->titleRect();
        viewFrame = QRectF(a.x() - title.x(), a.y() + title.y() + extra - h, w, h);
    }
    // Its top edge in view points is its bottom + height; flipped, that is the widget's top.
    const QPointF topLeft =
        flipped(QPointF(viewFrame.left(), viewFrame.top() + viewFrame.height()), height());
    field->setFrame(QRectF(topLeft, viewFrame.size()));
    textFieldHugWidth_ = widest + hugMargin;
    requestFullRepaint();
}

void LiveAnnotationCanvasView::textFieldTextDidChange() {
    InlineEditorField* field = textField_.data();
    if (!field)
        return;
    if (editingBadgeRadius_) {
        TextEditorInteraction& editor = *field->editor();
        QString label = editor.string();
        if (label.isEmpty())
            label = QStringLiteral("0");
        const FieldFont font = fieldFont(QStringLiteral("Helvetica-Bold"));
        const double size = usableFontSize(StepBadgeLabel::fittedFontSize(label, *editingBadgeRadius_));
        if (editor.fontSize() != size)
            editor.setFieldFont(font.family, font.bold, size);
    }
    // The pitch follows a new font; a new line has it already (it takes the format of the
    // line it split), so mostly this only checks.
    applyTextFieldLineMetrics();
    layoutTextField();
    scheduleTextFieldLayout();
}

void LiveAnnotationCanvasView::scheduleTextFieldLayout() {
    // Once the edit in progress (a key, a composition) has been processed in full.
    QPointer<LiveAnnotationCanvasView> canvas(this);
    scheduler_.schedule(0, [canvas] {
        if (canvas && canvas->textField_)
            canvas->layoutTextField();
    });
}

void LiveAnnotationCanvasView::discardTextFieldWidget() {
    InlineEditorField* field = textField_.data();
    if (!field)
        return;
    textField_.clear();
    if (field->hasFocus() || field->isAncestorOf(QApplication::focusWidget()))
        field->clearFocus();
    // Deleted once the event loop is back: the field's own key handler may be running.
    field->hide();
    field->deleteLater();
}

// MARK: Ending

void LiveAnnotationCanvasView::commitTextEditing() {
    InlineEditorField* field = textField_.data();
    if (!field)
        return;
    // Trimmed by the session; inner line breaks stay.
    const QString typed = field->editor()->string();
    if (textEdit_.editingBadge()) {
        textEdit_.finishBadgeEdit(typed);
    } else if (textEdit_.editingText()) {
        textEdit_.finishTextEdit(typed);
    } else if (const std::optional<QUuid> placed =
                   textEdit_.placeText(typed, textAnchorImage_, currentStyle(LiveAnnotationTool::text))) {
        stampBirthday(*placed);
    }
    tearDownTextField();
    if (onDocumentChange)
        onDocumentChange();
}

void LiveAnnotationCanvasView::cancelTextEditing() {
    if (textField_)
        tearDownTextField();
}

void LiveAnnotationCanvasView::tearDownTextField() {
    discardTextFieldWidget();
    // The document stays as it is.
    dropOpenEdit(textEdit_);
    editingBadgeRadius_.reset();
    // The keys go back to the program that had them; the panel stays where it is, so the
    // ink stays in view.
    if (QWidget* focused = window()->focusWidget(); focused && (focused == this || isAncestorOf(focused)))
        focused->clearFocus();
    if (FocusableOverlayPanel* panel = panelOf(*this))
        panel->releaseFocus();
    requestFullRepaint();
    if (onTextEditingChange)
        onTextEditingChange();
}
