#include "platform/StatusTray.h"

QString StatusTray::menuText(const QString& text) const {
    QString escaped = text;
    return escaped.replace(QLatin1Char('&'), QStringLiteral("&&"));
}
