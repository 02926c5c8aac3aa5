#include "translationcard/CardTextEditor.h"

#include <QAbstractTextDocumentLayout>
#include <QKeyEvent>
#include <QPainter>
#include <QPointer>
#include <QScrollBar>
#include <QStyle>
#include <QTextBlock>
#include <QTimer>
#include <cmath>

CardTextEditor::CardTextEditor(const Config& config, QWidget* parent) : QPlainTextEdit(parent) {
    setObjectName(QStringLiteral("CardTextEditor"));
    setFrameShape(QFrame::NoFrame);
    setBackgroundVisible(false);
    viewport()->setAutoFillBackground(false);
    setLineWrapMode(QPlainTextEdit::WidgetWidth);
    setTabChangesFocus(false);
    document()->setDocumentMargin(0);
    // Qt's own bar would take its room beside the viewport at once; ours sits in the gutter,
    // which exists only while the text overflows.
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    gutterBar_ = new QScrollBar(Qt::Vertical, this);
    gutterBar_->hide();
    QScrollBar* inner = verticalScrollBar();
    connect(inner, &QScrollBar::rangeChanged, gutterBar_, &QScrollBar::setRange);
    connect(inner, &QScrollBar::valueChanged, gutterBar_, &QScrollBar::setValue);
    connect(gutterBar_, &QScrollBar::valueChanged, inner, &QScrollBar::setValue);
    connect(this, &QPlainTextEdit::textChanged, this, [this] {
        if (onChange)
            onChange(toPlainText());
        applyScrollerGutter();
        report();
    });

    QFont font = this->font();
    font.setPointSizeF(config.fontSize);
    setFont(font);
    placeholder_ = config.placeholder;
    bottomInset_ = config.bottomInset;
    {
        const QSignalBlocker blocker(this);
        setPlainText(config.text);
    }
    applyMargins();
    if (config.takesFocus) {
        QPointer<CardTextEditor> self(this);
        QTimer::singleShot(0, this, [self] {
            if (self && self->window())
                self->setFocus(Qt::OtherFocusReason);
        });
    }
}

void CardTextEditor::apply(const Config& config) {
    if (font().pointSizeF() != config.fontSize) {
        QFont font = this->font();
        font.setPointSizeF(config.fontSize);
        setFont(font);
    }
    if (placeholder_ != config.placeholder) {
        placeholder_ = config.placeholder;
        viewport()->update();
    }
    if (toPlainText() != config.text) {
        const QSignalBlocker blocker(this);
        setPlainText(config.text);
    }
    if (std::abs(bottomInset_ - config.bottomInset) > 0.5) {
        bottomInset_ = config.bottomInset;
        applyMargins();
    }
    applyScrollerGutter();
    report();
}

void CardTextEditor::applyMargins() {
    setViewportMargins(insetX, insetY, insetX + static_cast<int>(std::round(gutter_)),
                       insetY + static_cast<int>(std::round(bottomInset_)));
    gutterBar_->setGeometry(width() - static_cast<int>(gutter_), 0, static_cast<int>(gutter_),
                            height() - static_cast<int>(bottomInset_));
    gutterBar_->setVisible(gutter_ > 0);
}

double CardTextEditor::textHeight() const {
    double used = 0;
    for (QTextBlock block = document()->begin(); block.isValid(); block = block.next())
        used += blockBoundingRect(block).height();
    return used;
}

QRectF CardTextEditor::placeholderRect() const {
    // At (6, 6) of the field: the viewport starts at the inset.
    return {2, 0, std::max(1.0, viewport()->width() - 4.0), 1e6};
}

double CardTextEditor::neededHeight() const {
    double used = textHeight();
    // An empty field shows its placeholder whole, on as many lines as it takes.
    if (document()->isEmpty() && !placeholder_.isEmpty())
        used = std::max(used,
                        QFontMetricsF(font())
                            .boundingRect(placeholderRect(), Qt::TextWordWrap | Qt::AlignLeft, placeholder_)
                            .height());
    return std::ceil(used + 2 * insetY);
}

void CardTextEditor::applyScrollerGutter() {
    // Only text scrolls; a placeholder never does.
    const double needed = std::ceil(textHeight() + 2 * insetY);
    const double visible = height() - bottomInset_;
    const double gutter =
        visible + 1 < needed ? style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, gutterBar_) : 0;
    // The bottom inset stays as it is; only the right one follows the scroller.
    if (std::abs(gutter_ - gutter) <= 0.5)
        return;
    gutter_ = gutter;
    applyMargins();
}

void CardTextEditor::report() {
    if (!onHeightChange || width() < minimumReportWidth)
        return;
    const double height = neededHeight();
    if (std::abs(height - lastReported_) <= 0.5)
        return;
    lastReported_ = height;
    // Never from inside the update that measured it; the callback is the one of now.
    QTimer::singleShot(0, this, [callback = onHeightChange, height] { callback(height); });
}

void CardTextEditor::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        if (event->modifiers().testFlag(Qt::ShiftModifier)) {
            insertPlainText(QStringLiteral("\n"));
            return;
        }
        if (onSubmit) {
            onSubmit();
            return;
        }
    }
    QPlainTextEdit::keyPressEvent(event);
}

void CardTextEditor::paintEvent(QPaintEvent* event) {
    QPlainTextEdit::paintEvent(event);
    if (!document()->isEmpty() || placeholder_.isEmpty())
        return;
    QPainter painter(viewport());
    QColor colour = palette().color(QPalette::Text);
    colour.setAlphaF(0.3f);
    painter.setPen(colour);
    painter.setFont(font());
    painter.drawText(placeholderRect(), Qt::TextWordWrap | Qt::AlignLeft | Qt::AlignTop, placeholder_);
}

void CardTextEditor::resizeEvent(QResizeEvent* event) {
    QPlainTextEdit::resizeEvent(event);
    applyMargins();
    applyScrollerGutter();
    report();
}
