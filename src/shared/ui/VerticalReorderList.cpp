#include "shared/ui/VerticalReorderList.h"

#include "shared/ui/EasedValue.h"
#include "shared/ui/SpringCurve.h"

#include <QGraphicsDropShadowEffect>
#include <QMouseEvent>
#include <QPropertyAnimation>
#include <algorithm>
#include <cmath>

namespace {
constexpr double followResponse = 0.2;
constexpr double releaseResponse = 0.22;
constexpr double liftResponse = 0.16;
constexpr double shadowOpacity = 0.18;
} // namespace

VerticalReorderList::VerticalReorderList(QWidget* parent) : QWidget(parent) {}

void VerticalReorderList::addRow(QWidget* row, QWidget* grip) {
    row->setParent(this);
    Row entry;
    entry.widget = row;
    entry.grip = grip ? grip : row;
    entry.motion = new QPropertyAnimation(row, "pos", row);
    entry.motion->setEasingCurve(SpringCurve::curve());
    entry.lift = new EasedValue(row, 0, SpringCurve::settleSeconds(liftResponse), SpringCurve::curve());
    connect(entry.lift, &EasedValue::changed, row, [this, row](double amount) {
        for (Row& r : rows_) {
            if (r.widget != row || !r.shadow)
                continue;
            QColor color(0, 0, 0);
            color.setAlphaF(static_cast<float>(std::clamp(amount, 0.0, 1.0) * shadowOpacity));
            r.shadow->setColor(color);
            if (amount <= 0.001 && r.lift->target() == 0) {
                r.widget->setGraphicsEffect(nullptr);
                r.shadow = nullptr;
            }
        }
    });
    entry.grip->installEventFilter(this);
    entry.grip->setCursor(Qt::OpenHandCursor);
    // A row that grows or shrinks (a line shown or hidden) is measured again.
    if (entry.grip != row)
        row->installEventFilter(this);
    rows_.append(entry);
    row->show();
    measure();
    layoutRows(false, 0);
    updateGeometry();
}

void VerticalReorderList::moveRow(int from, int to) {
    if (from < 0 || from >= rows_.size() || to < 0 || to >= rows_.size() || from == to)
        return;
    rows_.move(from, to);
    measure();
}

QSize VerticalReorderList::sizeHint() const {
    int width = 0;
    int height = 0;
    for (const Row& row : rows_) {
        width = std::max(width, row.widget->sizeHint().width());
        height += static_cast<int>(rowHeight(row.widget));
    }
    return {width, height};
}

void VerticalReorderList::measure() {
    QMap<int, double> reported;
    for (int i = 0; i < rows_.size(); ++i)
        reported.insert(i, rowHeight(rows_[i].widget));
    reorder_.heights = VerticalReorder::mergeHeights({}, reported);
}

double VerticalReorderList::rowHeight(const QWidget* row) const {
    // Wrapping text is as tall as the list's width makes it.
    if (width() > 0 && row->hasHeightForWidth())
        return row->heightForWidth(width());
    return row->sizeHint().height();
}

double VerticalReorderList::baseY(int index) const {
    double y = 0;
    for (int i = 0; i < index && i < rows_.size(); ++i)
        y += reorder_.heights.value(i, 0);
    return y;
}

void VerticalReorderList::layoutRows(bool animateOthers, double springResponse) {
    for (int i = 0; i < rows_.size(); ++i) {
        Row& row = rows_[i];
        const QPoint target(0, static_cast<int>(std::lround(baseY(i) + reorder_.offset(i))));
        row.widget->resize(width(), static_cast<int>(reorder_.heights.value(i, rowHeight(row.widget))));
        const bool dragged = reorder_.session && reorder_.session->startIndex == i;
        // The dragged row tracks the pointer without lag; the others move on a spring.
        if (dragged) {
            row.motion->stop();
            row.widget->move(target);
            continue;
        }
        if (row.motion->state() == QAbstractAnimation::Running && row.motion->endValue().toPoint() == target)
            continue;
        if (row.widget->pos() == target)
            continue;
        if (!animateOthers) {
            row.motion->stop();
            row.widget->move(target);
            continue;
        }
        row.motion->stop();
        row.motion->setDuration(
            static_cast<int>(std::lround(SpringCurve::settleSeconds(springResponse) * 1000)));
        row.motion->setStartValue(row.widget->pos());
        row.motion->setEndValue(target);
        row.motion->start();
    }
}

void VerticalReorderList::setLifted(int index, bool lifted) {
    if (index < 0 || index >= rows_.size())
        return;
    Row& row = rows_[index];
    if (lifted) {
        if (!row.shadow) {
            row.shadow = new QGraphicsDropShadowEffect(row.widget);
            row.shadow->setBlurRadius(12);
            row.shadow->setOffset(0, 2);
            row.shadow->setColor(QColor(0, 0, 0, 0));
            row.widget->setGraphicsEffect(row.shadow);
        }
        row.widget->raise();
    }
    row.lift->animateTo(lifted ? 1 : 0);
}

void VerticalReorderList::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    if (!reorder_.session)
        measure();
    layoutRows(false, 0);
}

int VerticalReorderList::rowOfGrip(QObject* grip) const {
    for (int i = 0; i < rows_.size(); ++i)
        if (rows_[i].grip == grip)
            return i;
    return -1;
}

bool VerticalReorderList::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::LayoutRequest) {
        const bool isRow =
            std::any_of(rows_.begin(), rows_.end(), [watched](const Row& r) { return r.widget == watched; });
        if (isRow && !reorder_.session) {
            measure();
            layoutRows(false, 0);
            updateGeometry();
        }
        return false;
    }
    switch (event->type()) {
    case QEvent::MouseButtonPress: {
        auto* mouse = static_cast<QMouseEvent*>(event);
        const int index = rowOfGrip(watched);
        if (index < 0 || mouse->button() != Qt::LeftButton)
            return false;
        pressedRow_ = index;
        pressPosition_ = mapFromGlobal(mouse->globalPosition());
        return true;
    }
    case QEvent::MouseMove: {
        auto* mouse = static_cast<QMouseEvent*>(event);
        if (pressedRow_ < 0 || !(mouse->buttons() & Qt::LeftButton))
            return false;
        const QPointF translation = mapFromGlobal(mouse->globalPosition()) - pressPosition_;
        if (!reorder_.session) {
            if (std::hypot(translation.x(), translation.y()) < VerticalReorder::minimumDragDistance)
                return true;
            reorder_.session = VerticalReorder::Session{pressedRow_, pressedRow_, 0};
            setLifted(pressedRow_, true);
        }
        const int previousTarget = reorder_.session->targetIndex;
        reorder_.update(translation.y(), count());
        layoutRows(reorder_.session->targetIndex != previousTarget, followResponse);
        return true;
    }
    case QEvent::MouseButtonRelease: {
        auto* mouse = static_cast<QMouseEvent*>(event);
        if (pressedRow_ < 0 || mouse->button() != Qt::LeftButton)
            return false;
        pressedRow_ = -1;
        if (!reorder_.session)
            return true;
        const VerticalReorder::Session session = *reorder_.session;
        // The dragged row, wherever the owner moves it, is the one that settles down.
        QWidget* dragged = rows_[session.startIndex].widget;
        if (session.targetIndex != session.startIndex && onCommit)
            onCommit(session.startIndex, session.targetIndex);
        reorder_.session.reset();
        for (int i = 0; i < rows_.size(); ++i)
            if (rows_[i].widget == dragged)
                setLifted(i, false);
        layoutRows(true, releaseResponse);
        return true;
    }
    default:
        return false;
    }
}
