#include "platform/linux/XdgAutostartLoginItem.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QSaveFile>
#include <QStandardPaths>

namespace {

// Escapes of a desktop entry "string" value; applied after the Exec quoting.
QString escapeStringValue(const QString& text) {
    QString out;
    for (const QChar c : text) {
        switch (c.unicode()) {
        case '\\':
            out += QStringLiteral("\\\\");
            break;
        case '\n':
            out += QStringLiteral("\\n");
            break;
        case '\t':
            out += QStringLiteral("\\t");
            break;
        case '\r':
            out += QStringLiteral("\\r");
            break;
        default:
            out += c;
        }
    }
    return out;
}

QString unescapeStringValue(const QString& text) {
    QString out;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        if (c != '\\' || i + 1 == text.size()) {
            out += c;
            continue;
        }
        const QChar next = text.at(++i);
        switch (next.unicode()) {
        case 'n':
            out += '\n';
            break;
        case 't':
            out += '\t';
            break;
        case 'r':
            out += '\r';
            break;
        case 's':
            out += ' ';
            break;
        default:
            out += next;
        }
    }
    return out;
}

// The keys of the [Desktop Entry] group, values still escaped.
QHash<QString, QString> desktopEntryKeys(const QByteArray& content) {
    QHash<QString, QString> keys;
    bool inEntry = false;
    for (const QByteArray& raw : content.split('\n')) {
        const QString line = QString::fromUtf8(raw).trimmed();
        if (line.isEmpty() || line.startsWith('#'))
            continue;
        if (line.startsWith('[')) {
            inEntry = line == QLatin1String("[Desktop Entry]");
            continue;
        }
        const qsizetype equals = line.indexOf('=');
        if (!inEntry || equals <= 0)
            continue;
        const QString key = line.left(equals).trimmed();
        if (!keys.contains(key))
            keys.insert(key, line.mid(equals + 1).trimmed());
    }
    return keys;
}

bool isFalse(const QString& value) {
    return value == QLatin1String("false");
}
bool isTrue(const QString& value) {
    return value == QLatin1String("true");
}

QString configHome() {
    const QString value = qEnvironmentVariable("XDG_CONFIG_HOME");
    if (!value.isEmpty() && QDir::isAbsolutePath(value))
        return QDir::cleanPath(value);
    return QDir::cleanPath(QDir::homePath() + QStringLiteral("/.config"));
}

} // namespace

XdgAutostartLoginItem::XdgAutostartLoginItem(QString entryPath, std::optional<QString> executablePath,
                                             QString displayName)
    : entryPath_(std::move(entryPath)), executablePath_(std::move(executablePath)),
      displayName_(std::move(displayName)) {}

QString XdgAutostartLoginItem::defaultEntryPath(const QString& applicationID) {
    return configHome() + QStringLiteral("/autostart/") + applicationID + QStringLiteral(".desktop");
}

QString XdgAutostartLoginItem::execValue(const QString& executablePath) {
    // Quoted argument: ", `, $ and \ take a backslash; % is doubled so it is never a field code.
    QString quoted = QStringLiteral("\"");
    for (const QChar c : executablePath) {
        if (c == '"' || c == '`' || c == '$' || c == '\\')
            quoted += '\\';
        if (c == '%')
            quoted += '%';
        quoted += c;
    }
    quoted += '"';
    return escapeStringValue(quoted);
}

std::optional<QString> XdgAutostartLoginItem::programOfExecValue(const QString& value) {
    const QString line = unescapeStringValue(value);
    QString program;
    if (line.startsWith('"')) {
        qsizetype i = 1;
        for (; i < line.size(); ++i) {
            const QChar c = line.at(i);
            if (c == '\\' && i + 1 < line.size()) {
                program += line.at(++i);
            } else if (c == '"') {
                break;
            } else {
                program += c;
            }
        }
        if (i >= line.size())
            return std::nullopt;
    } else {
        program = line.section(' ', 0, 0);
    }
    program.replace(QStringLiteral("%%"), QStringLiteral("%"));
    if (program.isEmpty())
        return std::nullopt;
    return program;
}

std::optional<QString> XdgAutostartLoginItem::installedProgram(const QString& installedPath,
                                                               const QString& buildFolder,
                                                               const QStringList& searchPaths) {
    const QString build = buildFolder.isEmpty() ? QString() : QDir::cleanPath(buildFolder) + '/';
    const auto outsideBuild = [&](const QString& path) {
        return build.isEmpty() || !QFileInfo(path).absoluteFilePath().startsWith(build);
    };
    const QFileInfo installed(installedPath);
    if (!installedPath.isEmpty() && installed.isFile() && installed.isExecutable() &&
        outsideBuild(installedPath))
        return installed.absoluteFilePath();
    const QString name = installed.fileName().isEmpty() ? QStringLiteral("brenza") : installed.fileName();
    QStringList paths = searchPaths;
    if (paths.isEmpty())
        paths = qEnvironmentVariable("PATH").split(':', Qt::SkipEmptyParts);
    for (const QString& folder : paths) {
        const QString found = QStandardPaths::findExecutable(name, {folder});
        if (!found.isEmpty() && outsideBuild(found))
            return found;
    }
    return std::nullopt;
}

LoginItem::Status XdgAutostartLoginItem::status() const {
    if (!executablePath_)
        return Status::notFound;
    QFile file(entryPath_);
    if (!file.open(QIODevice::ReadOnly))
        return Status::notRegistered;
    const QHash<QString, QString> keys = desktopEntryKeys(file.readAll());
    // An entry left by another installation is not ours: registering replaces it.
    const std::optional<QString> program = programOfExecValue(keys.value(QStringLiteral("Exec")));
    if (!program ||
        QFileInfo(*program).canonicalFilePath() != QFileInfo(*executablePath_).canonicalFilePath())
        return Status::notRegistered;
    // The desktop's own autostart settings switch an entry off this way.
    if (isTrue(keys.value(QStringLiteral("Hidden"))) ||
        isFalse(keys.value(QStringLiteral("X-GNOME-Autostart-enabled"))))
        return Status::requiresApproval;
    return Status::enabled;
}

void XdgAutostartLoginItem::registerItem() {
    if (!executablePath_)
        throw Error("the program's own executable could not be found");
    const QString folder = QFileInfo(entryPath_).absolutePath();
    if (!QDir().mkpath(folder))
        throw Error(QStringLiteral("cannot create %1").arg(folder).toStdString());
    QSaveFile file(entryPath_);
    // Unbuffered, so that a short write shows in the count.
    if (!file.open(QIODevice::WriteOnly | QIODevice::Unbuffered))
        throw Error(QStringLiteral("cannot write %1: %2").arg(entryPath_, file.errorString()).toStdString());
    QString text = QStringLiteral("[Desktop Entry]\nType=Application\n");
    text += QStringLiteral("Name=") + escapeStringValue(displayName_) + '\n';
    text += QStringLiteral("Exec=") + execValue(*executablePath_) + '\n';
    text += QStringLiteral("X-GNOME-Autostart-enabled=true\n");
    const QByteArray bytes = text.toUtf8();
    if (file.write(bytes) != bytes.size()) {
        const QString reason = file.errorString();
        file.cancelWriting();
        throw Error(QStringLiteral("cannot write %1: %2").arg(entryPath_, reason).toStdString());
    }
    if (!file.commit())
        throw Error(QStringLiteral("cannot write %1: %2").arg(entryPath_, file.errorString()).toStdString());
}

void XdgAutostartLoginItem::unregisterItem() {
    QFile file(entryPath_);
    if (!file.exists())
        return;
    if (!file.remove())
        throw Error(QStringLiteral("cannot remove %1: %2").arg(entryPath_, file.errorString()).toStdString());
}
