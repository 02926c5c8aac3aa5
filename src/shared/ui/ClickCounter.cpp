#include "shared/ui/ClickCounter.h"

#include <QGuiApplication>
#include <QLineF>
#include <QMouseEvent>
#include <QStyleHints>
#include <algorithm>

double ClickCounter::intervalSeconds() {
    return QGuiApplication::styleHints()->mouseDoubleClickInterval() / 1000.0;
}

double ClickCounter::distance() {
    return QGuiApplication::styleHints()->mouseDoubleClickDistance();
}

int ClickCounter::press(const QPointF& position, double timeSeconds, Qt::MouseButton button) {
    const bool continues = count_ > 0 && button == button_ && timeSeconds >= lastTime_ &&
                           timeSeconds - lastTime_ <= intervalSeconds() &&
                           QLineF(origin_, position).length() <= distance();
    if (continues) {
        ++count_;
    } else {
        count_ = 1;
        origin_ = position;
        button_ = button;
    }
    lastTime_ = timeSeconds;
    return count_;
}

std::optional<int> ClickCounter::pressEvent(const QMouseEvent& event) {
    const bool doubleClick = event.type() == QEvent::MouseButtonDblClick;
    if (doubleClick && lastEventTimestamp_ == event.timestamp())
        return std::nullopt;
    lastEventTimestamp_ = event.timestamp();
    const int clicks = press(event.globalPosition(), event.timestamp() / 1000.0, event.button());
    return doubleClick ? std::max(2, clicks) : clicks;
}
