#include "recording/session/RecordingArmedBarControls.h"

#include "recording/onscreen/RecordingChromeWindow.h"
#include "shared/localization/Localization.h"
#include "shared/ui/AnnotationTooltip.h"
#include "shared/ui/HoverSensor.h"
#include "shared/ui/SymbolIcons.h"
#include "shared/ui/UiStyle.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QPointer>
#include <cmath>

namespace {
// A symbol of the system font at this point size is about this many points square.
double glyphSide(double fontPoints) {
    return std::round(fontPoints * 1.2);
}

void fillRounded(QPainter& painter, const QRectF& rect, double radius, const QColor& color) {
    QPainterPath path;
    path.addRoundedRect(rect, radius, radius);
    painter.fillPath(path, color);
}

bool releasedInside(QWidget* widget, QMouseEvent* event, bool& pressed) {
    if (event->button() != Qt::LeftButton || !pressed)
        return false;
    pressed = false;
    return widget->rect().contains(event->position().toPoint());
}
} // namespace

ArmedBarHoverControl::ArmedBarHoverControl(QWidget* parent) : QWidget(parent) {
    new HoverSensor(this, [this](bool inside, std::optional<QRectF>) {
        if (inside == hovering_)
            return;
        hovering_ = inside;
        hoverChanged();
    });
}

StartRecordingButton::StartRecordingButton(double height, std::function<void()> action, QWidget* parent)
    : ArmedBarHoverControl(parent), height_(height), action_(std::move(action)),
      title_(L(QStringLiteral("record.bar.start"))) {
    setFont(UiStyle::systemFont(12, QFont::DemiBold));
    setAccessibleName(title_);
    barTooltip(this, L(QStringLiteral("record.bar.startHelp")));
    setFixedSize(sizeHint());
}

QColor StartRecordingButton::fill(bool hovering) {
    return UiStyle::withOpacity(RecordingChromeWindow::recordingColor(), hovering ? hoverOpacity : 1.0);
}

QSize StartRecordingButton::sizeHint() const {
    const double text = QFontMetricsF(font()).horizontalAdvance(title_);
    return {int(std::ceil(2 * insetX + glyphSide(12) + spacing + text)), int(std::ceil(height_))};
}

void StartRecordingButton::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    fillRounded(painter, QRectF(rect()), cornerRadius, fill(isHovering()));
    const double side = glyphSide(12);
    const QRectF symbol(insetX, (height() - side) / 2, side, side);
    SymbolIcons::paint(painter, symbol, QStringLiteral("record.circle"), side, Qt::white);
    painter.setPen(Qt::white);
    painter.setFont(font());
    painter.drawText(QRectF(symbol.right() + spacing, 0, width(), height()), Qt::AlignLeft | Qt::AlignVCenter,
                     title_);
}

void StartRecordingButton::mousePressEvent(QMouseEvent* event) {
    pressed_ = event->button() == Qt::LeftButton;
    event->setAccepted(pressed_);
}

void StartRecordingButton::mouseReleaseEvent(QMouseEvent* event) {
    if (!releasedInside(this, event, pressed_))
        return;
    // Its own tooltip goes before the recording starts.
    if (AnnotationTooltip* tooltip = AnnotationTooltip::of(this))
        tooltip->cancel();
    if (action_)
        action_();
}

CompactToggle::CompactToggle(Options options, QWidget* parent)
    : ArmedBarHoverControl(parent), options_(std::move(options)) {
    setAccessibleName(options_.caption);
    barTooltip(this, options_.caption);
    setFixedSize(sizeHint());
}

QString CompactToggle::shownSymbol() const {
    return isOn() && options_.activeSymbol ? *options_.activeSymbol : options_.symbol;
}

QColor CompactToggle::glyphColor() const {
    return isOn() ? UiStyle::accentColor(this) : UiStyle::secondaryLabelColor(this);
}

void CompactToggle::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    if (isHovering())
        fillRounded(painter, QRectF(rect()), cornerRadius,
                    UiStyle::withOpacity(UiStyle::labelColor(this), hoverFillOpacity));
    SymbolIcons::paint(painter, QRectF(rect()), shownSymbol(), glyphSide(11), glyphColor());
}

void CompactToggle::mousePressEvent(QMouseEvent* event) {
    pressed_ = event->button() == Qt::LeftButton;
    event->setAccepted(pressed_);
}

void CompactToggle::mouseReleaseEvent(QMouseEvent* event) {
    if (!releasedInside(this, event, pressed_))
        return;
    if (options_.setOn)
        options_.setOn(!isOn());
    update();
}

IconValuePicker::IconValuePicker(Options options, QWidget* parent)
    : ArmedBarHoverControl(parent), options_(std::move(options)) {
    setFont(UiStyle::systemFont(11, QFont::Medium));
    setAccessibleName(options_.caption);
    barTooltip(this, options_.caption);
    presenter_ = [](QMenu& menu, const QPoint& point) { menu.exec(point); };
}

QString IconValuePicker::currentLabel() const {
    if (!options_.label || !options_.selection)
        return {};
    return options_.label(options_.selection());
}

QList<BarMenuEntry> IconValuePicker::menuEntries() const {
    QList<BarMenuEntry> entries;
    const std::optional<int> current =
        options_.selection ? std::optional<int>(options_.selection()) : std::nullopt;
    for (int value : options_.values) {
        BarMenuEntry entry;
        entry.title = options_.label ? options_.label(value) : QString::number(value);
        entry.isChecked = current == value;
        entry.action = [select = options_.select, value] {
            if (select)
                select(value);
        };
        entries.append(entry);
    }
    return entries;
}

void IconValuePicker::presentMenu() {
    if (AnnotationTooltip* tooltip = AnnotationTooltip::of(this))
        tooltip->cancel();
    BarMenuTarget target;
    QMenu menu;
    BarMenuButton::buildMenu(menu, target, menuEntries());
    // The check mark of the current value is the symbol, before its title.
    for (QAction* item : menu.actions())
        if (item->isChecked()) {
            item->setCheckable(false);
            item->setIcon(QIcon(SymbolIcons::pixmap(
                QStringLiteral("checkmark"), 14, menu.palette().color(QPalette::Text), devicePixelRatioF())));
        }
    const QPointer<IconValuePicker> self(this);
    presenter_(menu, mapToGlobal(QPoint(int(margin), height())));
    if (self)
        update();
}

QSize IconValuePicker::sizeHint() const {
    const double text = QFontMetricsF(font()).horizontalAdvance(currentLabel());
    const double label = 2 * labelInsetX + glyphSide(11) + spacing + text;
    return {int(std::ceil(label + 2 * margin)), int(labelHeight + 2 * margin)};
}

void IconValuePicker::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    if (isHovering())
        fillRounded(painter, QRectF(rect()), cornerRadius,
                    UiStyle::withOpacity(UiStyle::labelColor(this), hoverFillOpacity));
    const double side = glyphSide(11);
    const QRectF symbol(margin + labelInsetX, (height() - side) / 2, side, side);
    SymbolIcons::paint(painter, symbol, options_.symbol, side, UiStyle::secondaryLabelColor(this));
    painter.setPen(UiStyle::labelColor(this));
    painter.setFont(font());
    painter.drawText(QRectF(symbol.right() + spacing, 0, width(), height()),
                     Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, currentLabel());
}

void IconValuePicker::mousePressEvent(QMouseEvent* event) {
    pressed_ = event->button() == Qt::LeftButton;
    event->setAccepted(pressed_);
}

void IconValuePicker::mouseReleaseEvent(QMouseEvent* event) {
    if (releasedInside(this, event, pressed_))
        presentMenu();
}

namespace {

// One segment as a screen reader sees it: a radio button under its title that a press chooses.
class ArmedBarSegmentInterface final : public QAccessibleInterface, public QAccessibleActionInterface {
public:
    ArmedBarSegmentInterface(ArmedBarSegments* segments, int index) : segments_(segments), index_(index) {}

    bool isValid() const override { return segments_ && index_ < segments_->titles().size(); }
    QObject* object() const override { return nullptr; }
    QWindow* window() const override { return segments_ ? segments_->window()->windowHandle() : nullptr; }
    QAccessibleInterface* parent() const override { return QAccessible::queryAccessibleInterface(segments_); }
    QAccessibleInterface* child(int) const override { return nullptr; }
    int childCount() const override { return 0; }
    int indexOfChild(const QAccessibleInterface*) const override { return -1; }
    QAccessibleInterface* childAt(int, int) const override { return nullptr; }
    QString text(QAccessible::Text kind) const override {
        return kind == QAccessible::Name && isValid() ? segments_->titles().at(index_) : QString();
    }
    void setText(QAccessible::Text, const QString&) override {}
    QRect rect() const override {
        if (!isValid())
            return {};
        const QRect local = segments_->segmentRect(index_).toAlignedRect();
        return {segments_->mapToGlobal(local.topLeft()), local.size()};
    }
    QAccessible::Role role() const override { return QAccessible::RadioButton; }
    QAccessible::State state() const override {
        QAccessible::State state;
        if (!isValid()) {
            state.invalid = true;
            return state;
        }
        state.checkable = true;
        state.checked = segments_->selectedIndex() == index_;
        state.invisible = !segments_->isVisible();
        state.disabled = !segments_->isEnabled();
        return state;
    }
    void* interface_cast(QAccessible::InterfaceType type) override {
        return type == QAccessible::ActionInterface ? static_cast<QAccessibleActionInterface*>(this)
                                                    : nullptr;
    }
    QStringList actionNames() const override { return {pressAction()}; }
    void doAction(const QString& name) override {
        if (name == pressAction() && isValid())
            segments_->choose(index_);
    }
    QStringList keyBindingsForAction(const QString&) const override { return {}; }

private:
    QPointer<ArmedBarSegments> segments_;
    int index_;
};

// The segments: a panel whose children are the segments, made once each when first asked for
// and let go with the panel.
class ArmedBarSegmentsInterface final : public QAccessibleWidget {
public:
    explicit ArmedBarSegmentsInterface(ArmedBarSegments* segments)
        : QAccessibleWidget(segments, QAccessible::Grouping) {}
    ~ArmedBarSegmentsInterface() override {
        for (QAccessible::Id id : std::as_const(children_))
            QAccessible::deleteAccessibleInterface(id);
    }

    int childCount() const override { return int(segments()->titles().size()); }
    QAccessibleInterface* child(int index) const override {
        if (index < 0 || index >= childCount())
            return nullptr;
        while (children_.size() <= index)
            children_.append(QAccessible::registerAccessibleInterface(
                new ArmedBarSegmentInterface(segments(), int(children_.size()))));
        return QAccessible::accessibleInterface(children_.at(index));
    }
    int indexOfChild(const QAccessibleInterface* child) const override {
        for (int i = 0; i < children_.size(); ++i)
            if (QAccessible::accessibleInterface(children_.at(i)) == child)
                return i;
        return -1;
    }
    QAccessibleInterface* childAt(int x, int y) const override {
        const QPointF local = segments()->mapFromGlobal(QPointF(x, y));
        for (int i = 0; i < childCount(); ++i)
            if (segments()->segmentRect(i).contains(local))
                return child(i);
        return nullptr;
    }

private:
    ArmedBarSegments* segments() const { return static_cast<ArmedBarSegments*>(widget()); }
    mutable QList<QAccessible::Id> children_;
};

QAccessibleInterface* segmentsInterface(const QString&, QObject* object) {
    if (auto* segments = dynamic_cast<ArmedBarSegments*>(object))
        return new ArmedBarSegmentsInterface(segments);
    return nullptr;
}

} // namespace

ArmedBarSegments::ArmedBarSegments(QStringList titles, double width, std::function<int()> selected,
                                   std::function<void(int)> choose, QWidget* parent)
    : QWidget(parent), titles_(std::move(titles)), width_(width), selected_(std::move(selected)),
      choose_(std::move(choose)) {
    setFont(UiStyle::systemFont(11, QFont::DemiBold));
    setFixedSize(sizeHint());
    // Qt keeps the factory once; the interface is made when first asked for.
    QAccessible::installFactory(segmentsInterface);
}

void ArmedBarSegments::choose(int index) {
    if (index < 0 || index >= titles_.size())
        return;
    if (choose_)
        choose_(index);
    update();
}

QSize ArmedBarSegments::sizeHint() const {
    return {int(std::ceil(width_)), int(height)};
}

QRectF ArmedBarSegments::segmentRect(int index) const {
    const double w = width_ / std::max<qsizetype>(1, titles_.size());
    return {index * w, 0, w, height};
}

void ArmedBarSegments::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QColor label = UiStyle::labelColor(this);
    fillRounded(painter, QRectF(rect()), cornerRadius, UiStyle::withOpacity(label, 0.1));
    const int selected = selectedIndex();
    painter.setFont(font());
    for (int i = 0; i < titles_.size(); ++i) {
        const QRectF segment = segmentRect(i);
        if (i == selected)
            fillRounded(painter, segment.adjusted(2, 2, -2, -2), cornerRadius - 2,
                        UiStyle::withOpacity(label, 0.24));
        else if (i > 0 && i - 1 != selected)
            painter.fillRect(QRectF(segment.left() - 0.5, 6, 1, height - 12),
                             UiStyle::withOpacity(label, 0.2));
        painter.setPen(i == selected ? label : UiStyle::secondaryLabelColor(this));
        painter.drawText(segment, Qt::AlignCenter, titles_[i]);
    }
}

void ArmedBarSegments::mousePressEvent(QMouseEvent* event) {
    pressed_ = -1;
    if (event->button() != Qt::LeftButton) {
        event->ignore();
        return;
    }
    for (int i = 0; i < titles_.size(); ++i)
        if (segmentRect(i).contains(event->position()))
            pressed_ = i;
    event->accept();
}

void ArmedBarSegments::mouseReleaseEvent(QMouseEvent* event) {
    const int pressed = std::exchange(pressed_, -1);
    if (event->button() != Qt::LeftButton || pressed < 0 || !segmentRect(pressed).contains(event->position()))
        return;
    choose(pressed);
}
