#include "shared/ui/HoverSensor.h"

#include "shared/ui/ScreenFrameHolder.h"

#include <QEvent>
#include <QWidget>

HoverSensor::HoverSensor(QWidget* watched, Callback onChange)
    : QObject(watched), watched_(watched), onChange_(std::move(onChange)) {
    watched->installEventFilter(this);
}

bool HoverSensor::eventFilter(QObject* watched, QEvent* event) {
    if (watched != watched_)
        return false;
    switch (event->type()) {
    case QEvent::Enter:
        inside_ = true;
        if (onChange_)
            onChange_(true, ScreenFrameHolder::screenFrameOf(watched_));
        break;
    case QEvent::Leave:
        inside_ = false;
        if (onChange_)
            onChange_(false, std::nullopt);
        break;
    case QEvent::Hide:
        // A widget that disappears under the pointer gets no leave event.
        if (inside_) {
            inside_ = false;
            if (onChange_)
                onChange_(false, std::nullopt);
        }
        break;
    default:
        break;
    }
    return false;
}
