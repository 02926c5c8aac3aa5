#include "app/delegate/TrayStatusItem.h"

#include "app/delegate/StatusMenuWidget.h"
#include "diagnostics/ApplicationInfo.h"
#include "platform/StatusTray.h"
#include "shared/build/BuildTarget.h"
#include "shared/ui/SymbolIcons.h"

#include <QDir>
#include <QFile>
#include <QPainter>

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
    const QIcon idle = live_ ? QIcon() : statusItemImage(ApplicationInfo::executableFolder());
    RecordingStatusItemStyle::apply(look_, live_, host_.recordingPaused(), idle);
    tray_.setIcon(look_.image);
    tray_.setToolTip(RecordingStatusItemStyle::toolTip(look_, BuildTarget::current().displayName()));
}

void TrayStatusItem::showRecordingTitle(double elapsedSeconds) {
    // A tick that arrives after the recording ended would leave a stale time for the next one.
    if (!live_)
        return;
    look_.title = RecordingStatusItemStyle::title(elapsedSeconds);
    tray_.setToolTip(RecordingStatusItemStyle::toolTip(look_, BuildTarget::current().displayName()));
}
