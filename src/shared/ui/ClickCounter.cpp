#include "shared/ui/ClickCounter.h"

#include <QGuiApplication>
#include <QLineF>
#include <QStyleHints>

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
