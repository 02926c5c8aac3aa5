#include "app/delegate/TrayStatusItem.h"

#include "app/delegate/StatusMenuWidget.h"
#include "diagnostics/ApplicationInfo.h"
#include "platform/StatusTray.h"
#include "shared/build/BuildTarget.h"
#include "shared/ui/SymbolIcons.h"

#include <QDir>
#include <QFile>
#include <QPainter>
#include <cmath>

namespace {

// A symbol in a light colour with a dark rim, legible on light and dark panels alike.
QPixmap outlinedSymbol(const QString& symbol, int side, qreal ratio) {
    const double inner = side - 2;
    const QPixmap dark = SymbolIcons::pixmap(symbol, inner, QColor(20, 20, 20, 220), ratio);
    const QPixmap light = SymbolIcons::pixmap(symbol, inner, QColor(245, 245, 245), ratio);
    QPixmap result(QSize(side, side) * ratio);
    result.setDevicePixelRatio(ratio);
    result.fill(Qt::transparent);
    QPainter painter(&result);
    const QPointF origin(1, 1);
    for (const QPointF offset : {QPointF(-1, 0), QPointF(1, 0), QPointF(0, -1), QPointF(0, 1)})
        painter.drawPixmap(origin + offset, dark);
    painter.drawPixmap(origin, light);
    return result;
}

QIcon symbolIcon(const QString& symbol) {
    QIcon icon;
    for (int side : {16, 22, 24, 32, 48})
        icon.addPixmap(outlinedSymbol(symbol, side, 1));
    return icon;
}

} // namespace

TrayStatusItem::TrayStatusItem(StatusMenuHost& host, StatusTray& tray)
    : host_(host), tray_(tray), menu_(std::make_unique<StatusMenuWidget>()) {}

TrayStatusItem::~TrayStatusItem() {
    tray_.setMenu(nullptr);
}

QIcon TrayStatusItem::statusItemImage(const QString& executableFolder) {
    QIcon icon;
    for (const QString& name : {iconResource, iconResource2x}) {
        QFile file(QDir(executableFolder).filePath(name));
        if (!file.open(QIODevice::ReadOnly))
            continue;
        QPixmap pixmap;
        if (pixmap.loadFromData(file.readAll(), "PNG"))
            icon.addPixmap(pixmap);
    }
    if (!icon.isNull())
        return icon;
    return symbolIcon(QStringLiteral("camera.viewfinder"));
}

QIcon TrayStatusItem::recordingIcon(bool paused) {
    return symbolIcon(paused ? QStringLiteral("pause.circle.fill") : QStringLiteral("record.circle.fill"));
}

QString TrayStatusItem::elapsedText(double seconds) {
    const qint64 whole = std::isfinite(seconds) && seconds > 0 ? qint64(seconds) : 0;
    return QStringLiteral("%1:%2").arg(whole / 60).arg(whole % 60, 2, 10, QLatin1Char('0'));
}

void TrayStatusItem::setupStatusItem() {
    tray_.setIcon(statusItemImage(ApplicationInfo::executableFolder()));
    tray_.setToolTip(BuildTarget::current().displayName());
    rebuildStatusMenu();
    tray_.show();
}

void TrayStatusItem::rebuildStatusMenu() {
    menu_->fill(StatusMenu::build(host_.statusMenuState()), tray_,
                [this](const StatusMenuEntry& entry) { host_.performMenuCommand(entry); });
    tray_.setMenu(menu_.get());
}

void TrayStatusItem::updateStatusItemRecordingAppearance() {
    live_ = host_.recordingLive();
    const QString product = BuildTarget::current().displayName();
    if (!live_) {
        tray_.setIcon(statusItemImage(ApplicationInfo::executableFolder()));
        tray_.setToolTip(product);
        return;
    }
    tray_.setIcon(recordingIcon(host_.recordingPaused()));
    tray_.setToolTip(product + QStringLiteral(" ") + elapsedText(0));
}

void TrayStatusItem::showRecordingTitle(double elapsedSeconds) {
    if (live_)
        tray_.setToolTip(BuildTarget::current().displayName() + QStringLiteral(" ") +
                         elapsedText(elapsedSeconds));
}
