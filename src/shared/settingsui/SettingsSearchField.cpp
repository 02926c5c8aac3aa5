#include "shared/settingsui/SettingsSearchField.h"

#include "shared/localization/Localization.h"
#include "shared/settingsui/SettingsHoverButtonStyle.h"
#include "shared/settingsui/SettingsLabel.h"
#include "shared/settingsui/SettingsStyle.h"
#include "shared/ui/EasedValue.h"
#include "shared/ui/SymbolIcons.h"
#include "shared/ui/UiStyle.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QToolButton>

namespace {
// A symbol drawn in a fixed box, optionally turned.
class SymbolView final : public QWidget {
public:
    SymbolView(QString symbol, double side, std::function<QColor(const QWidget*)> ink, double rotation,
               QWidget* parent)
        : QWidget(parent), symbol_(std::move(symbol)), side_(side), ink_(std::move(ink)),
          rotation_(rotation) {
        setAttribute(Qt::WA_TransparentForMouseEvents);
    }
    QSize sizeHint() const override { return {static_cast<int>(side_ + 2), static_cast<int>(side_ + 2)}; }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        SymbolIcons::paint(painter, QRectF(rect()), symbol_, side_, ink_(this), false, rotation_);
    }

private:
    QString symbol_;
    double side_;
    std::function<QColor(const QWidget*)> ink_;
    double rotation_;
};
} // namespace

SettingsSearchField::SettingsSearchField(QWidget* parent)
    : QWidget(parent), field_(new QLineEdit(this)), clear_(new SettingsPlainButton(this)),
      focus_(new EasedValue(this, 0, 0.12, QEasingCurve::OutCubic)) {
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(9, 7, 9, 7);
    row->setSpacing(6);
    auto* glass = new SymbolView(
        QStringLiteral("magnifyingglass"), 12,
        [this](const QWidget*) {
            return isActive() ? SettingsStyle::accent(this) : SettingsStyle::secondary(this);
        },
        0, this);
    row->addWidget(glass);
    field_->setFrame(false);
    field_->setFont(SettingsStyle::system(13));
    field_->setAttribute(Qt::WA_MacShowFocusRect, false);
    // The rounded field behind it is ours; the line edit paints no base of its own.
    QPalette clear = field_->palette();
    clear.setColor(QPalette::Base, Qt::transparent);
    field_->setPalette(clear);
    field_->installEventFilter(this);
    row->addWidget(field_, 1);
    clear_->setFixedSize(14, 14);
    auto* clearLayout = new QHBoxLayout(clear_);
    clearLayout->setContentsMargins(0, 0, 0, 0);
    clearLayout->addWidget(new SymbolView(
        QStringLiteral("xmark.circle.fill"), 12, [](const QWidget* w) { return SettingsStyle::secondary(w); },
        0, clear_));
    clear_->hide();
    row->addWidget(clear_);
    connect(clear_, &QToolButton::clicked, this, [this] { field_->clear(); });
    connect(field_, &QLineEdit::textChanged, this, [this, glass](const QString& text) {
        clear_->setVisible(!text.isEmpty());
        glass->update();
        emit textChanged(text);
    });
    retranslate();
}

void SettingsSearchField::retranslate() {
    field_->setPlaceholderText(L("settings.search.placeholder"));
}

QString SettingsSearchField::text() const {
    return field_->text();
}

void SettingsSearchField::setText(const QString& text) {
    if (field_->text() != text)
        field_->setText(text);
}

bool SettingsSearchField::isFocused() const {
    return field_->hasFocus();
}
bool SettingsSearchField::isActive() const {
    return isFocused() || !field_->text().isEmpty();
}

bool SettingsSearchField::eventFilter(QObject* watched, QEvent* event) {
    if (watched == field_) {
        if (event->type() == QEvent::FocusIn || event->type() == QEvent::FocusOut) {
            focus_->animateTo(event->type() == QEvent::FocusIn ? 1.0 : 0.0);
            update();
            for (QWidget* child : findChildren<QWidget*>())
                child->update();
        } else if (event->type() == QEvent::KeyPress &&
                   static_cast<QKeyEvent*>(event)->key() == Qt::Key_Escape) {
            // Escape here empties the query and lets the field go; it does not close the window.
            field_->clear();
            field_->clearFocus();
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

void SettingsSearchField::mousePressEvent(QMouseEvent* event) {
    field_->setFocus(Qt::MouseFocusReason);
    QWidget::mousePressEvent(event);
}

void SettingsSearchField::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const double t = focus_->value();
    const QColor primary = SettingsStyle::primary(this);
    const QColor accent = SettingsStyle::accent(this);
    const QRectF shape = QRectF(rect()).adjusted(2, 2, -2, -2);
    const QColor rest = UiStyle::withOpacity(primary, 0.06);
    const QColor focused = SettingsStyle::textBackground(this);
    painter.setPen(Qt::NoPen);
    painter.setBrush(t >= 0.5 ? focused : rest);
    painter.drawRoundedRect(shape, 8, 8);
    if (t > 0) {
        painter.setPen(QPen(UiStyle::withOpacity(accent, 0.25 * t), 4));
        painter.setBrush(Qt::NoBrush);
        painter.drawRoundedRect(shape, 8, 8);
    }
    painter.setPen(t > 0 ? QPen(UiStyle::withOpacity(accent, t), 2)
                         : QPen(UiStyle::withOpacity(primary, 0.12), 1));
    painter.setBrush(Qt::NoBrush);
    painter.drawRoundedRect(shape, 8, 8);
}

SettingsSearchResults::SettingsSearchResults(QWidget* parent) : QScrollArea(parent) {
    auto* content = new QWidget;
    column_ = new QVBoxLayout(content);
    column_->setContentsMargins(12, 12, 12, 12);
    column_->setSpacing(2);
    setWidget(content);
    setWidgetResizable(true);
    setFrameShape(QFrame::NoFrame);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    viewport()->setAutoFillBackground(false);
    content->setAutoFillBackground(false);
}

QWidget* SettingsSearchResults::row(int index) const {
    return rows_.value(index);
}

void SettingsSearchResults::showResults(const QString& query, const QList<SettingsSearchEntry>& entries) {
    while (QLayoutItem* item = column_->takeAt(0)) {
        delete item->widget();
        delete item;
    }
    rows_.clear();
    listed_ = SettingsSearchMatching::matches(query, entries);
    QWidget* content = widget();
    if (listed_.isEmpty()) {
        column_->addSpacing(60 - 12);
        auto* none =
            new SettingsLabel(L("settings.search.noResults"), SettingsLabel::Ink::secondary, content);
        none->setAlignment(Qt::AlignHCenter);
        column_->addWidget(none);
    }
    for (const SettingsSearchEntry& entry : listed_) {
        auto* button = new SettingsPlainButton(content);
        auto* line = new QHBoxLayout(button);
        line->setContentsMargins(10, 7, 10, 7);
        line->setSpacing(10);
        const double rotation = SettingsSections::symbolRotation(entry.target.section);
        auto* symbol = new SymbolView(
            SettingsSections::symbol(entry.target.section), 13,
            [](const QWidget* w) { return SettingsStyle::secondary(w); }, rotation, button);
        symbol->setFixedWidth(20);
        line->addWidget(symbol);
        auto* texts = new QVBoxLayout;
        texts->setSpacing(1);
        auto* title = new QLabel(entry.title, button);
        title->setFont(SettingsStyle::body());
        auto* crumb = new SettingsLabel(SettingsSearchMatching::breadcrumb(entry.target),
                                        SettingsLabel::Ink::secondary, button);
        crumb->setFont(SettingsStyle::caption());
        texts->addWidget(title);
        texts->addWidget(crumb);
        line->addLayout(texts, 1);
        line->addWidget(new SymbolView(
            QStringLiteral("chevron.right"), 10, [](const QWidget* w) { return SettingsStyle::tertiary(w); },
            0, button));
        SettingsHoverButtonStyle::apply(button, 8);
        const SettingsTarget target = entry.target;
        connect(button, &QAbstractButton::clicked, this, [this, target] {
            if (onNavigate)
                onNavigate(target);
        });
        column_->addWidget(button);
        rows_.append(button);
    }
    column_->addStretch(1);
}
