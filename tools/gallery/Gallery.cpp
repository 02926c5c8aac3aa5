#include "Gallery.h"

#include "shared/ui/PanelTheme.h"
#include "shared/ui/UiStyle.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEnterEvent>
#include <QLabel>
#include <QPainter>
#include <QVBoxLayout>

QPalette Gallery::palette(bool dark) {
    QPalette p;
    const QColor window = dark ? QColor(0x24, 0x26, 0x2E) : QColor(0xF6, 0xF6, 0xF7);
    const QColor text = dark ? QColor(0xF2, 0xF2, 0xF4) : QColor(0x1C, 0x1D, 0x22);
    p.setColor(QPalette::Window, window);
    p.setColor(QPalette::WindowText, text);
    p.setColor(QPalette::Base, dark ? QColor(0x1B, 0x1C, 0x22) : QColor(Qt::white));
    p.setColor(QPalette::AlternateBase, dark ? QColor(0x2C, 0x2E, 0x37) : QColor(0xEE, 0xEF, 0xF1));
    p.setColor(QPalette::Text, text);
    p.setColor(QPalette::Button, dark ? QColor(0x31, 0x33, 0x3C) : QColor(0xEC, 0xEC, 0xEE));
    p.setColor(QPalette::ButtonText, text);
    p.setColor(QPalette::Highlight, dark ? QColor(0x3B, 0x8E, 0xF0) : QColor(0x25, 0x74, 0xE0));
    p.setColor(QPalette::HighlightedText, Qt::white);
    p.setColor(QPalette::PlaceholderText, dark ? QColor(0x9D, 0x9F, 0xA3) : QColor(0x6C, 0x6E, 0x75));
    p.setColor(QPalette::ToolTipBase, dark ? QColor(0x3C, 0x40, 0x4B) : QColor(Qt::white));
    p.setColor(QPalette::ToolTipText, text);
    p.setColor(QPalette::Disabled, QPalette::WindowText,
               dark ? QColor(0x70, 0x72, 0x7A) : QColor(0xA0, 0xA2, 0xA8));
    p.setColor(QPalette::Disabled, QPalette::Text,
               dark ? QColor(0x70, 0x72, 0x7A) : QColor(0xA0, 0xA2, 0xA8));
    return p;
}

QWidget* Gallery::card(bool dark, const QString& title, QWidget* content) {
    auto* card = new QWidget();
    card->setPalette(palette(dark));
    card->setAutoFillBackground(true);
    PanelTheme::write(card, {dark, AccentColor::blue});
    auto* layout = new QVBoxLayout(card);
    layout->setContentsMargins(20, 16, 20, 20);
    layout->setSpacing(14);
    auto* heading = new QLabel(title);
    heading->setFont(UiStyle::systemFont(15, QFont::DemiBold));
    layout->addWidget(heading);
    layout->addWidget(content);
    card->adjustSize();
    return card;
}

QWidget* Gallery::captioned(QWidget* control, const QString& caption) {
    auto* box = new QWidget();
    auto* layout = new QVBoxLayout(box);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(6);
    layout->addWidget(control, 0, Qt::AlignHCenter);
    auto* label = new QLabel(caption);
    label->setFont(UiStyle::systemFont(10.5));
    label->setForegroundRole(QPalette::PlaceholderText);
    label->setAlignment(Qt::AlignHCenter);
    layout->addWidget(label, 0, Qt::AlignHCenter);
    return box;
}

void Gallery::hover(QWidget* widget) {
    const QPointF local = QRectF(widget->rect()).center();
    QEnterEvent event(local, widget->mapToGlobal(local), widget->mapToGlobal(local));
    QCoreApplication::sendEvent(widget, &event);
}

QPixmap Gallery::snapshotOf(QWidget* panel) {
    QPixmap pixmap(panel->size() * panel->devicePixelRatioF());
    pixmap.setDevicePixelRatio(panel->devicePixelRatioF());
    pixmap.fill(Qt::transparent);
    panel->render(&pixmap, QPoint(), QRegion(), QWidget::DrawChildren);
    return pixmap;
}

void Gallery::settle(int milliseconds) {
    QElapsedTimer timer;
    timer.start();
    while (timer.elapsed() < milliseconds)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
}
