#include "shared/settingsui/SettingsSegmentedPicker.h"

#include "shared/settingsui/SettingsPageContext.h"
#include "shared/settingsui/SettingsStyle.h"
#include "shared/ui/UiStyle.h"

#include <QAbstractButton>
#include <QHBoxLayout>
#include <QPainter>

namespace {
constexpr double cornerRadius = 6;

class PickerSegment final : public QAbstractButton {
public:
    explicit PickerSegment(QWidget* parent) : QAbstractButton(parent) {
        setCheckable(true);
        setAutoExclusive(false);
        setFocusPolicy(Qt::NoFocus);
    }
    QSize sizeHint() const override {
        const QFontMetrics metrics(SettingsStyle::system(13));
        return {metrics.horizontalAdvance(text()) + 20, metrics.height() + 6};
    }
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    bool hitButton(const QPoint& pos) const override { return rect().contains(pos); }
    void nextCheckState() override {} // the picker decides which segment is on
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        const QColor primary = SettingsStyle::primary(this);
        if (isChecked()) {
            const QRectF r = QRectF(rect()).adjusted(1, 1, -1, -1);
            painter.setPen(Qt::NoPen);
            painter.setBrush(QColor(0, 0, 0, 30));
            painter.drawRoundedRect(r.translated(0, 0.5), cornerRadius - 1, cornerRadius - 1);
            painter.setBrush(SettingsStyle::isDark(this) ? UiStyle::withOpacity(Qt::white, 0.22)
                                                         : SettingsStyle::textBackground(this));
            painter.drawRoundedRect(r, cornerRadius - 1, cornerRadius - 1);
        } else if (isDown()) {
            painter.setPen(Qt::NoPen);
            painter.setBrush(UiStyle::withOpacity(primary, 0.08));
            painter.drawRoundedRect(QRectF(rect()).adjusted(1, 1, -1, -1), cornerRadius - 1,
                                    cornerRadius - 1);
        }
        painter.setFont(SettingsStyle::system(13));
        painter.setPen(isEnabled() ? primary : SettingsStyle::tertiary(this));
        painter.drawText(rect(), Qt::AlignCenter | Qt::TextSingleLine, text());
    }
};
} // namespace

SettingsSegmentedPicker::SettingsSegmentedPicker(const QList<SettingsChoice>& items, QWidget* parent)
    : QWidget(parent), items_(items) {
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(1, 1, 1, 1);
    row->setSpacing(0);
    row->setSizeConstraint(QLayout::SetFixedSize);
    for (const SettingsChoice& item : items_) {
        auto* segment = new PickerSegment(this);
        segment->setText(item.title);
        const QVariant tag = item.tag;
        connect(segment, &QAbstractButton::clicked, this, [this, tag] {
            setValue(tag);
            if (access_.set)
                access_.set(tag);
            emit chosen(tag);
        });
        row->addWidget(segment);
        segments_.append(segment);
    }
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    setMinimumSize(2, 2);
}

int SettingsSegmentedPicker::selectedIndex() const {
    if (!value_.isValid())
        return -1;
    for (int i = 0; i < items_.size(); ++i) {
        if (items_[i].tag == value_)
            return i;
    }
    return -1;
}

void SettingsSegmentedPicker::setValue(const QVariant& value) {
    value_ = value;
    const int selected = selectedIndex();
    for (int i = 0; i < segments_.size(); ++i)
        segments_[i]->setChecked(i == selected);
    update();
}

void SettingsSegmentedPicker::retitle(const QStringList& titles) {
    for (int i = 0; i < segments_.size() && i < titles.size(); ++i) {
        items_[i].title = titles[i];
        segments_[i]->setText(titles[i]);
        segments_[i]->updateGeometry();
    }
}

void SettingsSegmentedPicker::bind(SettingsValueAccess access) {
    access_ = std::move(access);
    if (access_.changes)
        connect(access_.changes, &SettingsBinding::changed, this, &SettingsSegmentedPicker::refresh);
    refresh();
}

void SettingsSegmentedPicker::refresh() {
    if (access_.get)
        setValue(access_.get());
}

void SettingsSegmentedPicker::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QColor primary = SettingsStyle::primary(this);
    const QRectF track = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    painter.setPen(QPen(UiStyle::withOpacity(primary, 0.12), 1));
    painter.setBrush(UiStyle::withOpacity(primary, 0.06));
    painter.drawRoundedRect(track, cornerRadius, cornerRadius);
    // Separators between two unselected neighbours, as a standard segmented control draws.
    const int selected = selectedIndex();
    painter.setPen(QPen(UiStyle::withOpacity(primary, 0.15), 1));
    for (int i = 1; i < segments_.size(); ++i) {
        if (i == selected || i - 1 == selected)
            continue;
        const double x = segments_[i]->geometry().left() + 0.5;
        painter.drawLine(QPointF(x, track.top() + 5), QPointF(x, track.bottom() - 5));
    }
}
