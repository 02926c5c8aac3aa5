#include "editor/canvas/TextEditorInteraction.h"

#include "annotation/render/LayerCompositor.h"

#include <QAbstractTextDocumentLayout>
#include <QClipboard>
#include <QFontInfo>
#include <QFontMetricsF>
#include <QGlyphRun>
#include <QGraphicsSceneContextMenuEvent>
#include <QGraphicsSceneMouseEvent>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QPainter>
#include <QPainterPath>
#include <QRawFont>
#include <QStyleOptionGraphicsItem>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextLayout>
#include <cmath>

namespace {

// The resolution the text layout turns point sizes into pixels with. Field sizes are
// view points, which are pixels here, so the font's point size is scaled by it.
double layoutDotsPerInch() {
    static const double dpi = [] {
        QFont probe;
        probe.setPointSizeF(720);
        const int pixels = QFontInfo(probe).pixelSize();
        return pixels > 0 ? pixels / 10.0 : 72.0;
    }();
    return dpi;
}

QString blockString(const QTextBlock& block, bool withComposition) {
    QString text = block.text();
    if (withComposition) {
        if (const QTextLayout* layout = block.layout(); layout && !layout->preeditAreaText().isEmpty())
            text.insert(layout->preeditAreaPosition(), layout->preeditAreaText());
    }
    text.replace(QChar::LineSeparator, u'\n');
    return text;
}

} // namespace

TextEditorInteraction::TextEditorInteraction(QGraphicsItem* parent) : QGraphicsTextItem(parent) {
    setTextInteractionFlags(Qt::TextEditorInteraction);
    setAcceptDrops(false);
    document()->setDocumentMargin(0);
    document()->setUndoRedoEnabled(true);
    QTextOption option = document()->defaultTextOption();
    option.setWrapMode(QTextOption::NoWrap);
    document()->setDefaultTextOption(option);
    connect(document(), &QTextDocument::contentsChanged, this, [this] {
        if (!formatting_ && onTextChanged)
            onTextChanged();
    });
    connect(document(), &QTextDocument::contentsChange, this, [this](int, int, int) {
        if (!formatting_ && hasMarkedText() && onCompositionEdited)
            onCompositionEdited();
    });
}

void TextEditorInteraction::effectsChanged() {
    prepareGeometryChange();
    update();
}

void TextEditorInteraction::setFieldFont(const QString& family, bool bold, double viewPoints) {
    QFont font(family);
    font.setBold(bold);
    font.setKerning(true);
    font.setHintingPreference(QFont::PreferNoHinting);
    font.setPointSizeF(viewPoints * 72.0 / layoutDotsPerInch());
    fontSize_ = viewPoints;
    prepareGeometryChange();
    formatting_ = true;
    setFont(font);
    formatting_ = false;
}

double TextEditorInteraction::lineHeight() const {
    const QFontMetricsF metrics(font());
    return metrics.ascent() + metrics.descent() + std::max(metrics.leading(), 0.0);
}

double TextEditorInteraction::ascent() const {
    return QFontMetricsF(font()).ascent();
}

double TextEditorInteraction::widthOfLine(const QString& line) const {
    return QFontMetricsF(font()).horizontalAdvance(line);
}

void TextEditorInteraction::applyLineMetrics(double pitch, double baselineAscent, Qt::Alignment alignment) {
    pitch_ = pitch;
    baselineAscent_ = baselineAscent;
    QTextOption option = document()->defaultTextOption();
    if (option.alignment() != alignment) {
        option.setAlignment(alignment);
        document()->setDefaultTextOption(option);
    }
    if (hasMarkedText())
        return;
    bool current = true;
    for (QTextBlock block = document()->begin(); block.isValid(); block = block.next()) {
        const QTextBlockFormat format = block.blockFormat();
        if (format.lineHeightType() != QTextBlockFormat::FixedHeight || format.lineHeight() != pitch ||
            format.alignment() != alignment) {
            current = false;
            break;
        }
    }
    if (current)
        return;
    // A format change would otherwise be an undo step of its own, and undoing it would
    // only bring it back; the typing history goes instead, which happens only when the
    // field's size changes.
    formatting_ = true;
    document()->setUndoRedoEnabled(false);
    QTextCursor all(document());
    all.select(QTextCursor::Document);
    QTextBlockFormat format;
    format.setLineHeight(pitch, QTextBlockFormat::FixedHeight);
    format.setAlignment(alignment);
    all.mergeBlockFormat(format);
    document()->setUndoRedoEnabled(true);
    formatting_ = false;
    prepareGeometryChange();
}

double TextEditorInteraction::baselineShift() const {
    if (!baselineAscent_)
        return 0;
    const QTextBlock first = document()->firstBlock();
    document()->documentLayout()->blockBoundingRect(first);
    const QTextLayout* layout = first.layout();
    if (!layout || layout->lineCount() == 0)
        return 0;
    const QTextLine line = layout->lineAt(0);
    return *baselineAscent_ - (layout->position().y() + line.y() + line.ascent());
}

void TextEditorInteraction::setPlaceholderText(const QString& text) {
    if (placeholder_ == text)
        return;
    prepareGeometryChange();
    placeholder_ = text;
    update();
}

QString TextEditorInteraction::string() const {
    return document()->toPlainText();
}

QString TextEditorInteraction::displayedString() const {
    QStringList lines;
    for (QTextBlock block = document()->begin(); block.isValid(); block = block.next())
        lines << blockString(block, true);
    return lines.join(u'\n');
}

bool TextEditorInteraction::hasMarkedText() const {
    for (QTextBlock block = document()->begin(); block.isValid(); block = block.next()) {
        if (const QTextLayout* layout = block.layout(); layout && !layout->preeditAreaText().isEmpty())
            return true;
    }
    return false;
}

double TextEditorInteraction::inkOverhang() const {
    double reach = strokeWidth / 2;
    if (shadow)
        reach += std::hypot(shadow->offset.width(), shadow->offset.height()) + 2 * shadow->blur;
    return std::ceil(reach) + 2;
}

QRectF TextEditorInteraction::boundingRect() const {
    QRectF rect = QGraphicsTextItem::boundingRect();
    if (!placeholder_.isEmpty())
        rect = rect.united(QRectF(0, 0, widthOfLine(placeholder_), std::max(pitch_, lineHeight())));
    const double o = inkOverhang();
    return rect.adjusted(-o, -o, o, o);
}

QPainterPath TextEditorInteraction::glyphOutlines() const {
    QPainterPath path;
    for (QTextBlock block = document()->begin(); block.isValid(); block = block.next()) {
        const QTextLayout* layout = block.layout();
        if (!layout)
            continue;
        for (int i = 0; i < layout->lineCount(); ++i) {
            for (const QGlyphRun& run : layout->lineAt(i).glyphRuns()) {
                const QRawFont raw = run.rawFont();
                const QList<quint32> indexes = run.glyphIndexes();
                const QList<QPointF> positions = run.positions();
                for (qsizetype i = 0; i < indexes.size() && i < positions.size(); ++i) {
                    QPainterPath glyph = raw.pathForGlyph(indexes[i]);
                    glyph.translate(positions[i] + layout->position());
                    path.addPath(glyph);
                }
            }
        }
    }
    return path;
}

void TextEditorInteraction::paint(QPainter* painter, const QStyleOptionGraphicsItem* givenOption,
                                  QWidget* widget) {
    // A focused text item outlines itself with a dashed rectangle: the field shows its text
    // and caret only, and its owner draws whatever frame it wants.
    QStyleOptionGraphicsItem plain(*givenOption);
    plain.state &= ~(QStyle::State_HasFocus | QStyle::State_Selected);
    const QStyleOptionGraphicsItem* option = &plain;
    painter->setRenderHint(QPainter::Antialiasing);
    painter->setRenderHint(QPainter::TextAntialiasing);
    if (document()->isEmpty() && !hasMarkedText() && !placeholder_.isEmpty()) {
        // The placeholder is the field's hint, not its text: no outline or shadow.
        const QTextLayout* layout = document()->firstBlock().layout();
        double baseline = ascent();
        if (layout && layout->lineCount() > 0)
            baseline = layout->position().y() + layout->lineAt(0).y() + layout->lineAt(0).ascent();
        double x = 0;
        const double width = widthOfLine(placeholder_);
        if (document()->defaultTextOption().alignment() & Qt::AlignHCenter)
            x = (document()->textWidth() - width) / 2;
        QColor color = defaultTextColor();
        color.setAlphaF(color.alphaF() * 0.5f);
        painter->save();
        painter->setFont(font());
        painter->setPen(color);
        painter->drawText(QPointF(x, baseline), placeholder_);
        painter->restore();
    }
    if (strokeWidth <= 0 && !shadow) {
        QGraphicsTextItem::paint(painter, option, widget);
        return;
    }
    std::optional<LayerCompositor::Shadow> cast;
    if (shadow)
        cast = LayerCompositor::Shadow{shadow->offset, shadow->blur, QColor::fromRgbF(0, 0, 0, 0.5f)};
    const QPainterPath outlines = strokeWidth > 0 ? glyphOutlines() : QPainterPath();
    // Outline, then fill, composited once under one shadow.
    LayerCompositor::paintInLayer(
        *painter,
        QGraphicsTextItem::boundingRect()
            .adjusted(-1, -1, 1, 1)
            .united(outlines.boundingRect().adjusted(-strokeWidth, -strokeWidth, strokeWidth, strokeWidth)),
        cast, true, [&](QPainter& layer) {
            if (strokeWidth > 0) {
                QPen pen(strokeColor, strokeWidth, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
                layer.setRenderHint(QPainter::Antialiasing);
                layer.strokePath(outlines, pen);
            }
            QGraphicsTextItem::paint(&layer, option, widget);
        });
}

void TextEditorInteraction::insertPlainText(const QString& text) {
    if (text.isEmpty())
        return;
    QTextCursor cursor = textCursor();
    cursor.insertText(text);
    setTextCursor(cursor);
}

void TextEditorInteraction::keyPressEvent(QKeyEvent* event) {
    switch (event->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
        event->accept();
        if (event->modifiers() & Qt::ShiftModifier) {
            insertPlainText(QStringLiteral("\n"));
        } else if (onCommit) {
            onCommit();
        }
        return;
    case Qt::Key_Escape:
        event->accept();
        if (onCancel)
            onCancel();
        return;
    case Qt::Key_Tab:
    case Qt::Key_Backtab:
        event->accept();
        if (onCommit)
            onCommit();
        return;
    default:
        break;
    }
    if (event->matches(QKeySequence::Paste)) {
        // The field holds plain text; pasted formatting would fight the element's style.
        event->accept();
        insertPlainText(QGuiApplication::clipboard()->text());
        return;
    }
    QGraphicsTextItem::keyPressEvent(event);
}

void TextEditorInteraction::mousePressEvent(QGraphicsSceneMouseEvent* event) {
    if (event->button() == Qt::MiddleButton) {
        event->accept();
        const int at = document()->documentLayout()->hitTest(event->pos(), Qt::FuzzyHit);
        if (at >= 0) {
            QTextCursor cursor = textCursor();
            cursor.setPosition(at);
            setTextCursor(cursor);
        }
        insertPlainText(QGuiApplication::clipboard()->text(QClipboard::Selection));
        return;
    }
    QGraphicsTextItem::mousePressEvent(event);
}

void TextEditorInteraction::contextMenuEvent(QGraphicsSceneContextMenuEvent* event) {
    // The text control's menu pastes rich text; the keys cover its actions.
    event->accept();
}

bool TextEditorInteraction::sceneEvent(QEvent* event) {
    if (event->type() == QEvent::ShortcutOverride) {
        // The keys that end editing belong to the field, whatever shortcuts the window has.
        auto* key = static_cast<QKeyEvent*>(event);
        switch (key->key()) {
        case Qt::Key_Return:
        case Qt::Key_Enter:
        case Qt::Key_Escape:
        case Qt::Key_Tab:
        case Qt::Key_Backtab:
            event->accept();
            return true;
        default:
            break;
        }
    }
    return QGraphicsTextItem::sceneEvent(event);
}
