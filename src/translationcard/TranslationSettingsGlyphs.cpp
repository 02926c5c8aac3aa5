#include "translationcard/TranslationSettingsGlyphs.h"

#include "shared/settingsui/SettingsStyle.h"
#include "shared/ui/SymbolIcons.h"
#include "shared/ui/UiStyle.h"

#include <QEvent>
#include <QPainter>
#include <QPainterPath>
#include <algorithm>

SettingsSymbolGlyph::SettingsSymbolGlyph(const QString& symbol, double side, Ink ink, QSize frame,
                                         QWidget* parent)
    : QWidget(parent), symbol_(symbol), side_(side), ink_(std::move(ink)), frame_(frame) {
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
}

void SettingsSymbolGlyph::setSymbol(const QString& symbol, Ink ink) {
    symbol_ = symbol;
    ink_ = std::move(ink);
    update();
}

void SettingsSymbolGlyph::paintEvent(QPaintEvent*) {
    if (symbol_.isEmpty())
        return;
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    SymbolIcons::paint(painter, QRectF(rect()), symbol_, side_,
                       ink_ ? ink_(this) : SettingsStyle::primary(this), true);
}

SettingsSpinner::SettingsSpinner(QWidget* parent) : QWidget(parent) {
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    setAttribute(Qt::WA_TransparentForMouseEvents);
    timer_.setInterval(50);
    connect(&timer_, &QTimer::timeout, this, [this] {
        angle_ = (angle_ + 30) % 360;
        update();
    });
}

void SettingsSpinner::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    timer_.start();
}

void SettingsSpinner::hideEvent(QHideEvent* event) {
    QWidget::hideEvent(event);
    timer_.stop();
}

void SettingsSpinner::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const double side = std::min(width(), height()) - 2.0;
    const QRectF box((width() - side) / 2.0, (height() - side) / 2.0, side, side);
    painter.setPen(QPen(UiStyle::withOpacity(SettingsStyle::secondary(this), 0.25), 1.8));
    painter.drawEllipse(box);
    painter.setPen(QPen(SettingsStyle::secondary(this), 1.8, Qt::SolidLine, Qt::RoundCap));
    painter.drawArc(box, -angle_ * 16, 100 * 16);
}

MiddleElidedLabel::MiddleElidedLabel(QWidget* parent) : QWidget(parent) {
    setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Fixed);
}

void MiddleElidedLabel::setText(const QString& text) {
    if (text == text_)
        return;
    text_ = text;
    setAccessibleName(text);
    updateGeometry();
    update();
}

QSize MiddleElidedLabel::sizeHint() const {
    const QFontMetrics metrics(font());
    return {metrics.horizontalAdvance(text_), metrics.height()};
}

QSize MiddleElidedLabel::minimumSizeHint() const {
    return {0, QFontMetrics(font()).height()};
}

void MiddleElidedLabel::paintEvent(QPaintEvent*) {
    if (text_.isEmpty())
        return;
    QPainter painter(this);
    painter.setPen(SettingsStyle::secondary(this));
    painter.drawText(rect(), Qt::AlignLeft | Qt::AlignVCenter,
                     fontMetrics().elidedText(text_, Qt::ElideMiddle, width()));
}

void MiddleElidedLabel::changeEvent(QEvent* event) {
    QWidget::changeEvent(event);
    if (event->type() == QEvent::FontChange)
        updateGeometry();
}

AccentCapsuleLabel::AccentCapsuleLabel(const QString& text, QWidget* parent) : QWidget(parent), text_(text) {
    setFont(SettingsStyle::system(9, QFont::DemiBold));
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    setAccessibleName(text);
}

QSize AccentCapsuleLabel::sizeHint() const {
    const QFontMetrics metrics(font());
    return {metrics.horizontalAdvance(text_) + 10, metrics.height() + 2};
}

void AccentCapsuleLabel::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QColor accent = SettingsStyle::accent(this);
    painter.setPen(Qt::NoPen);
    painter.setBrush(UiStyle::withOpacity(accent, 0.16));
    const QRectF box = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    painter.drawRoundedRect(box, box.height() / 2, box.height() / 2);
    painter.setPen(accent);
    painter.drawText(rect(), Qt::AlignCenter, text_);
}

InkedLabel::InkedLabel(Ink ink, QWidget* parent) : QLabel(parent), ink_(std::move(ink)) {
    setTextFormat(Qt::PlainText);
    reink();
}

void InkedLabel::setInk(Ink ink) {
    ink_ = std::move(ink);
    reink();
}

void InkedLabel::changeEvent(QEvent* event) {
    QLabel::changeEvent(event);
    if (event->type() == QEvent::PaletteChange || event->type() == QEvent::ParentChange)
        reink();
}

void InkedLabel::reink() {
    if (!ink_)
        return;
    const QColor color = ink_(parentWidget());
    if (palette().color(QPalette::WindowText) == color)
        return;
    QPalette inked = palette();
    inked.setColor(QPalette::WindowText, color);
    setPalette(inked);
}

SymbolToolButton::SymbolToolButton(const QString& symbol, const QString& tooltip, QWidget* parent)
    : QToolButton(parent), symbol_(symbol) {
    setAutoRaise(true);
    setFocusPolicy(Qt::TabFocus);
    setToolTip(tooltip);
    setAccessibleName(tooltip);
    setIconSize(QSize(14, 14));
    redraw();
}

void SymbolToolButton::changeEvent(QEvent* event) {
    QToolButton::changeEvent(event);
    if (event->type() == QEvent::PaletteChange || event->type() == QEvent::ParentChange)
        redraw();
}

void SymbolToolButton::redraw() {
    const QWidget* source = parentWidget() ? parentWidget() : this;
    setIcon(QIcon(SymbolIcons::pixmap(symbol_, 14, SettingsStyle::secondary(source), devicePixelRatioF())));
}
