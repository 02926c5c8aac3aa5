#include "shared/settingsui/SettingsSegmentedTabs.h"

#include "shared/settingsui/SettingsStyle.h"
#include "shared/ui/EasedValue.h"
#include "shared/ui/UiStyle.h"

#include <QAbstractButton>
#include <QHBoxLayout>
#include <QPainter>

namespace {
// One segment: the text at its ideal size, the accent pill behind it when selected.
class Segment final : public QAbstractButton {
public:
    explicit Segment(QWidget* parent)
        : QAbstractButton(parent), pill_(new EasedValue(this, 0, 0.12, QEasingCurve::OutCubic)) {
        setFocusPolicy(Qt::NoFocus);
    }
    void setSelected(bool selected) {
        selected_ = selected;
        // A change on screen fades; the selection a hidden bar is given shows at once.
        if (isVisible())
            pill_->animateTo(selected ? 1.0 : 0.0);
        else
            pill_->set(selected ? 1.0 : 0.0);
        updateGeometry();
    }
    bool selected() const { return selected_; }
    QSize sizeHint() const override {
        const QFontMetrics metrics(SettingsStyle::system(13, QFont::DemiBold));
        return {metrics.horizontalAdvance(text()) + 24, metrics.height() + 14};
    }
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    bool hitButton(const QPoint& pos) const override { return rect().contains(pos); }
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        const double t = pill_->value();
        const QColor accent = SettingsStyle::accent(this);
        if (t > 0) {
            const QRectF r = QRectF(rect()).adjusted(0, 0, 0, -0.5);
            painter.setPen(Qt::NoPen);
            painter.setBrush(UiStyle::withOpacity(accent, 0.3 * t));
            painter.drawRoundedRect(r.translated(0, 0.5), 7, 7);
            painter.setBrush(UiStyle::withOpacity(accent, t));
            painter.drawRoundedRect(r, 7, 7);
        }
        painter.setFont(SettingsStyle::system(13, selected_ ? QFont::DemiBold : QFont::Normal));
        painter.setPen(selected_ ? QColor(Qt::white) : SettingsStyle::secondary(this));
        painter.drawText(rect(), Qt::AlignCenter | Qt::TextSingleLine, text());
    }

private:
    bool selected_ = false;
    EasedValue* pill_;
};
} // namespace

SettingsSegmentedTabs::SettingsSegmentedTabs(QList<QVariant> items,
                                             std::function<QString(const QVariant&)> title, QWidget* parent)
    : QWidget(parent), items_(std::move(items)), title_(std::move(title)) {
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(3, 3, 3, 3);
    row->setSpacing(3);
    row->setSizeConstraint(QLayout::SetFixedSize);
    for (const QVariant& item : items_) {
        auto* segment = new Segment(this);
        segment->setText(title_(item));
        connect(segment, &QAbstractButton::clicked, this, [this, item] {
            setSelection(item);
            emit activated(item);
        });
        row->addWidget(segment);
        segments_.append(segment);
    }
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    setMinimumSize(6, 6);
}

int SettingsSegmentedTabs::selectedIndex() const {
    return selection_.isValid() ? static_cast<int>(items_.indexOf(selection_)) : -1;
}

void SettingsSegmentedTabs::setSelection(const QVariant& value) {
    const bool changed = value != selection_;
    selection_ = value;
    const int selected = selectedIndex();
    for (int i = 0; i < segments_.size(); ++i)
        static_cast<Segment*>(segments_[i])->setSelected(i == selected);
    if (changed)
        emit selectionChanged(value);
}

void SettingsSegmentedTabs::retitle() {
    for (int i = 0; i < segments_.size(); ++i)
        segments_[i]->setText(title_(items_[i]));
}

void SettingsSegmentedTabs::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(UiStyle::withOpacity(SettingsStyle::primary(this), 0.07));
    painter.drawRoundedRect(QRectF(rect()), 9, 9);
}
