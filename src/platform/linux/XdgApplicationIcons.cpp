#include "platform/linux/XdgApplicationIcons.h"

#include <QFile>
#include <QFileInfo>
#include <QMimeDatabase>
#include <QRegularExpression>
#include <QStandardPaths>

namespace {
// An identifier becomes a file name; anything that could leave the applications
// folder (separators, a leading dot) is refused.
bool isSafeIdentifier(const QString& identifier) {
    static const QRegularExpression allowed(QStringLiteral("^[A-Za-z0-9_][A-Za-z0-9._-]*$"));
    return identifier.size() <= 255 && allowed.match(identifier).hasMatch();
}

QIcon themedOrPixmap(const QString& name) {
    if (QFileInfo(name).isAbsolute())
        return QFileInfo::exists(name) ? QIcon(name) : QIcon();
    if (name.contains(QLatin1Char('/')))
        return {};
    QIcon icon = QIcon::fromTheme(name);
    if (!icon.isNull())
        return icon;
    for (const char* suffix : {".png", ".svg", ".xpm"}) {
        const QString file = QStandardPaths::locate(
            QStandardPaths::GenericDataLocation, QStringLiteral("pixmaps/") + name + QLatin1String(suffix));
        if (!file.isEmpty())
            return QIcon(file);
    }
    return {};
}
} // namespace

std::optional<QString> XdgApplicationIcons::applicationPath(const QString& identifier) const {
    if (!isSafeIdentifier(identifier))
        return std::nullopt;
    for (const QString& name : {identifier, identifier.toLower()}) {
        const QString path =
            QStandardPaths::locate(QStandardPaths::ApplicationsLocation, name + QStringLiteral(".desktop"));
        if (!path.isEmpty())
            return path;
    }
    return std::nullopt;
}

std::optional<QString> XdgApplicationIcons::desktopEntryIcon(const QByteArray& contents) {
    bool inMainGroup = false;
    for (const QByteArray& rawLine : contents.split('\n')) {
        const QByteArray line = rawLine.trimmed();
        if (line.isEmpty() || line.startsWith('#'))
            continue;
        if (line.startsWith('[')) {
            inMainGroup = line == "[Desktop Entry]";
            continue;
        }
        if (!inMainGroup)
            continue;
        const int equals = line.indexOf('=');
        if (equals <= 0 || line.left(equals).trimmed() != "Icon")
            continue;
        const QString value = QString::fromUtf8(line.mid(equals + 1)).trimmed();
        return value.isEmpty() ? std::nullopt : std::optional<QString>(value);
    }
    return std::nullopt;
}

QIcon XdgApplicationIcons::iconForFile(const QString& path) const {
    if (path.endsWith(QStringLiteral(".desktop"))) {
        QFile file(path);
        if (file.open(QIODevice::ReadOnly)) {
            if (auto name = desktopEntryIcon(file.read(1 << 20))) {
                QIcon icon = themedOrPixmap(*name);
                if (!icon.isNull())
                    return icon;
            }
        }
        return QIcon::fromTheme(QStringLiteral("application-x-executable"));
    }
    const QMimeType type = QMimeDatabase().mimeTypeForFile(path);
    QIcon icon = QIcon::fromTheme(type.iconName());
    return icon.isNull() ? QIcon::fromTheme(type.genericIconName()) : icon;
}
