// The small controls the card's sections share: panel buttons, the hover-only action row,
// the hover plate of a section, the spinner, the status line, dividers and entry blocks.
#include "translationcard/TranslationCardParts.h"

#include "shared/localization/Localization.h"
#include "shared/ui/EasedValue.h"
#include "shared/ui/SymbolIcons.h"
#include "translationcard/DictionaryEntryView.h"
#include "translationcard/TranslationResultModel.h"
#include "translationcard/TranslationResultView.h"

#include <QGraphicsOpacityEffect>
#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>

namespace TranslationCardParts {

QFont font(double pixelSize, int weight) {
    QFont font;
    font.setPixelSize(static_cast<int>(pixelSize));
    font.setWeight(static_cast<QFont::Weight>(weight));
    return font;
}

void retire(QWidget* widget) {
    if (!widget)
        return;
    if (QWidget* parent = widget->parentWidget(); parent && parent->layout())
        parent->layout()->removeWidget(widget);
    widget->hide();
    widget->setObjectName(QString());
    widget->deleteLater();
}

QLabel* label(const QString& text, double pixelSize, QWidget* parent, int weight) {
    auto* label = new QLabel(parent);
    label->setTextFormat(Qt::PlainText);
    label->setText(text);
    label->setFont(font(pixelSize, weight));
    return label;
}

void setColour(QWidget* widget, const QColor& colour) {
    QPalette palette = widget->palette();
    if (palette.color(QPalette::WindowText) == colour && palette.color(QPalette::Text) == colour)
        return;
    palette.setColor(QPalette::WindowText, colour);
    palette.setColor(QPalette::Text, colour);
    widget->setPalette(palette);
}

// Panel button

PanelButton::PanelButton(TranslationResultView& view, QString id, QWidget* parent)
    : QWidget(parent), view_(view), id_(std::move(id)) {
    setObjectName(id_);
    setFixedSize(panelButtonSide, panelButtonSide);
    setCursor(Qt::ArrowCursor);
    connect(&view_, &TranslationResultView::hoverChanged, this, qOverload<>(&QWidget::update));
}

bool PanelButton::isHovered() const {
    return view_.hoveredButton() == id_;
}

QColor PanelButton::symbolColour() const {
    if (tint) {
        if (const auto colour = tint())
            return *colour;
    }
    const PanelTheme& theme = view_.model().theme();
    return isHovered() ? theme.accent() : theme.fgSecondary();
}

void PanelButton::enterEvent(QEnterEvent*) {
    view_.setHoveredButton(id_);
}

void PanelButton::leaveEvent(QEvent*) {
    view_.clearHoveredButton(id_);
}

void PanelButton::mousePressEvent(QMouseEvent* event) {
    event->accept();
}

void PanelButton::mouseReleaseEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()) && action)
        action(event->modifiers());
}

void PanelButton::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    if (isHovered()) {
        painter.setPen(Qt::NoPen);
        painter.setBrush(view_.model().theme().accentSoft());
        painter.drawRoundedRect(QRectF(rect()), 6, 6);
    }
    SymbolIcons::paint(painter, QRectF(rect()), symbol ? symbol() : QString(), 11, symbolColour(), false,
                       rotation);
}

// Action row

ActionRow::ActionRow(TranslationResultView& view, QString id, QWidget* parent)
    : QWidget(parent), view_(view), id_(std::move(id)) {
    setObjectName(QStringLiteral("actions-") + id_);
    setFixedHeight(actionRowHeight);
    row_ = new QHBoxLayout(this);
    row_->setContentsMargins(4, 0, 4, 0);
    row_->setSpacing(2);
    row_->addStretch(1);
    auto* effect = new QGraphicsOpacityEffect(this);
    effect->setOpacity(0);
    setGraphicsEffect(effect);
    fade_ = new EasedValue(this, 0, actionRowFadeSeconds, QEasingCurve::OutCubic);
    connect(fade_, &EasedValue::changed, this, [effect](double value) { effect->setOpacity(value); });
    // Hidden buttons take no clicks.
    setAttribute(Qt::WA_TransparentForMouseEvents, true);
    connect(&view_, &TranslationResultView::hoverChanged, this, &ActionRow::sync);
}

void ActionRow::addButton(QWidget* button) {
    row_->addWidget(button);
}

double ActionRow::opacity() const {
    return fade_->value();
}

void ActionRow::sync() {
    const bool shown = view_.hoveredPanel() == id_;
    if (shown == shown_)
        return;
    shown_ = shown;
    setAttribute(Qt::WA_TransparentForMouseEvents, !shown);
    fade_->animateTo(shown ? 1 : 0);
}

void PinCopyButtons::setHasText(bool hasText) {
    // The row keeps its height; only the buttons go.
    pin->setVisible(hasText);
    copy->setVisible(hasText);
}

PinCopyButtons addPinAndCopy(TranslationResultView& view, ActionRow& row, const QString& prefix,
                             const QString& pinTooltipKey, const QString& copyTooltipKey,
                             std::function<bool()> copied, std::function<void(Qt::KeyboardModifiers)> pin,
                             std::function<void()> copy) {
    PinCopyButtons buttons;
    buttons.pin = new PanelButton(view, prefix + QStringLiteral("-pin"), &row);
    buttons.pin->symbol = [] { return QStringLiteral("pin"); };
    buttons.pin->rotation = 45;
    buttons.pin->setToolTip(L(pinTooltipKey));
    buttons.pin->action = std::move(pin);
    buttons.copy = new PanelButton(view, prefix + QStringLiteral("-copy"), &row);
    buttons.copy->symbol = [copied] {
        return copied() ? QStringLiteral("checkmark") : QStringLiteral("doc.on.doc");
    };
    buttons.copy->tint = [copied]() -> std::optional<QColor> {
        if (copied())
            return QColor(52, 199, 89);
        return std::nullopt;
    };
    buttons.copy->setToolTip(L(copyTooltipKey));
    buttons.copy->action = [copy = std::move(copy)](Qt::KeyboardModifiers) { copy(); };
    row.addButton(buttons.pin);
    row.addButton(buttons.copy);
    return buttons;
}

// Hover panel

HoverPanel::HoverPanel(TranslationResultView& view, QString id, QWidget* parent)
    : QWidget(parent), view_(view), id_(std::move(id)) {
    setObjectName(id_);
}

void HoverPanel::enterEvent(QEnterEvent*) {
    view_.setHoveredPanel(id_);
}

void HoverPanel::leaveEvent(QEvent*) {
    view_.clearHoveredPanel(id_);
}

void HoverPanel::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(view_.model().theme().backgroundSecondary());
    painter.drawRoundedRect(QRectF(rect()), sectionCorner, sectionCorner);
}

// Spinner

Spinner::Spinner(TranslationResultView& view, int side, QWidget* parent) : QWidget(parent), view_(view) {
    setObjectName(QStringLiteral("spinner"));
    setFixedSize(side, side);
    setAttribute(Qt::WA_TransparentForMouseEvents);
}

void Spinner::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    if (!timer_)
        timer_ = startTimer(80);
}

void Spinner::hideEvent(QHideEvent* event) {
    QWidget::hideEvent(event);
    if (timer_)
        killTimer(timer_);
    timer_ = 0;
}

void Spinner::timerEvent(QTimerEvent*) {
    angle_ = (angle_ + 30) % 360;
    update();
}

void Spinner::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QColor ink = view_.model().theme().fgSecondary();
    const double side = std::min(width(), height()) - 2.0;
    const QRectF box((width() - side) / 2.0, (height() - side) / 2.0, side, side);
    QColor track = ink;
    track.setAlphaF(0.25f);
    painter.setPen(QPen(track, 1.6));
    painter.drawEllipse(box);
    painter.setPen(QPen(ink, 1.6, Qt::SolidLine, Qt::RoundCap));
    painter.drawArc(box, -angle_ * 16, 100 * 16);
}

QWidget* statusLine(TranslationResultView& view, const QString& text, bool spinner, QWidget* parent) {
    auto* line = new QWidget(parent);
    line->setObjectName(QStringLiteral("status"));
    auto* row = new QHBoxLayout(line);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(6);
    if (spinner)
        row->addWidget(new Spinner(view, 14, line));
    QLabel* words = label(text, 12, line);
    words->setObjectName(QStringLiteral("statusText"));
    setColour(words, view.model().theme().fgSecondary());
    row->addWidget(words);
    row->addStretch(1);
    return line;
}

QPushButton* smallButton(TranslationResultView& view, const QString& title, QWidget* parent) {
    auto* button = new QPushButton(title, parent);
    button->setFont(font(11));
    button->setCursor(Qt::ArrowCursor);
    // A title is never squeezed; a row too wide for a narrow column runs past its edge.
    button->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    const PanelTheme& theme = view.model().theme();
    QColor plate = theme.fgPrimary();
    plate.setAlphaF(0.1f);
    QColor pressed = theme.fgPrimary();
    pressed.setAlphaF(0.2f);
    button->setStyleSheet(
        QStringLiteral("QPushButton { background: %1; color: %2; border: none; border-radius: 5px;"
                       " padding: 2px 8px; } QPushButton:pressed { background: %3; }")
            .arg(plate.name(QColor::HexArgb), theme.fgPrimary().name(), pressed.name(QColor::HexArgb)));
    return button;
}

namespace {

class Hairline : public QWidget {
public:
    Hairline(TranslationResultView& view, QWidget* parent) : QWidget(parent), view_(view) {
        setObjectName(QStringLiteral("divider"));
        setFixedHeight(1);
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        painter.fillRect(QRect(8, 0, width() - 16, 1), view_.model().theme().line());
    }

private:
    TranslationResultView& view_;
};

} // namespace

QWidget* divider(TranslationResultView& view, QWidget* parent) {
    return new Hairline(view, parent);
}

QWidget* dictionaryBlock(TranslationResultView& view, DictionaryEntryView* entry, bool scrolls,
                         QWidget* parent) {
    auto* block = new QWidget(parent);
    block->setObjectName(QStringLiteral("dictionary"));
    auto* column = new QVBoxLayout(block);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    column->addWidget(divider(view, block));
    auto* padded = new QWidget;
    auto* inside = new QVBoxLayout(padded);
    inside->setContentsMargins(8, 6, 8, 6);
    inside->addWidget(entry);
    if (!scrolls) {
        padded->setParent(block);
        column->addWidget(padded);
        return block;
    }
    auto* scroll = new QScrollArea(block);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidgetResizable(true);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll->viewport()->setAutoFillBackground(false);
    scroll->setWidget(padded);
    padded->setAutoFillBackground(false);
    column->addWidget(scroll, 1);
    return block;
}

} // namespace TranslationCardParts
