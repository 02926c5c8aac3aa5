#include "capture/screenshot/RegionChromeView.h"

#include <QEvent>
#include <QPainter>

RegionChromeView::RegionChromeView(QWidget* parent) : QWidget(parent) {
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setAttribute(Qt::WA_NoSystemBackground);
    setFocusPolicy(Qt::NoFocus);
    if (parent) {
        setGeometry(parent->rect());
        parent->installEventFilter(this);
    }
}

void RegionChromeView::paintEvent(QPaintEvent*) {
    if (!render)
        return;
    QPainter painter(this);
    render(painter);
}

bool RegionChromeView::eventFilter(QObject* watched, QEvent* event) {
    if (watched == parent() && event->type() == QEvent::Resize)
        setGeometry(parentWidget()->rect());
    return QWidget::eventFilter(watched, event);
}
