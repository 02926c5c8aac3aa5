#pragma once
// A session bus of the bench's own, so that the accessibility bus it starts is the bench's
// alone: DBUS_SESSION_BUS_ADDRESS points at it, and the caller ends it by its process id.
#include <QProcess>
#include <QString>
#include <QStringList>
#include <optional>

inline std::optional<qint64> startPrivateSessionBus() {
    QProcess dbus;
    dbus.start(QStringLiteral("dbus-daemon"), {"--session", "--fork", "--print-address=1", "--print-pid=1"});
    if (!dbus.waitForFinished(10000))
        return std::nullopt;
    const QStringList lines =
        QString::fromUtf8(dbus.readAllStandardOutput()).split(u'\n', Qt::SkipEmptyParts);
    if (lines.size() != 2)
        return std::nullopt;
    qputenv("DBUS_SESSION_BUS_ADDRESS", lines[0].toUtf8());
    return lines[1].toLongLong();
}
