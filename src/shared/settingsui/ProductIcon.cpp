#include "shared/settingsui/ProductIcon.h"

#include "shared/build/BuildTarget.h"
#include "shared/settingsui/SettingsStyle.h"
#include "shared/ui/SymbolIcons.h"

#include <QApplication>
#include <QIcon>
#include <QPainter>

ProductIcon::ProductIcon(int side, double symbolSize, QWidget* parent)
    : QWidget(parent), symbolSize_(symbolSize) {
    setFixedSize(side, side);
}

void ProductIcon::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    const QIcon icon = QApplication::windowIcon();
    if (!icon.isNull()) {
        painter.setRenderHint(QPainter::SmoothPixmapTransform);
        icon.paint(&painter, rect());
        return;
    }
    const QString symbol = BuildTarget::current().product == BuildProduct::tovra
                               ? QStringLiteral("doc.on.clipboard")
                               : QStringLiteral("camera.viewfinder");
    SymbolIcons::paint(painter, QRectF(rect()), symbol, symbolSize_, SettingsStyle::accent(this));
}
