#include "platform/linux/FreedesktopTrash.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QPointer>
#include <QStandardPaths>
#include <QThreadPool>

bool FreedesktopTrash::ensureHomeTrash() {
    const QString data = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation);
    if (data.isEmpty())
        return false;
    const QString trash = data + QStringLiteral("/Trash");
    const auto ownerOnly = QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner;
    for (const QString& folder : {trash, trash + QStringLiteral("/files"), trash + QStringLiteral("/info")}) {
        if (QFileInfo(folder).isDir())
            continue;
        if (!QDir().mkpath(folder) || !QFile::setPermissions(folder, ownerOnly))
            return false;
    }
    return true;
}

bool FreedesktopTrash::moveOne(const QString& path) {
    const QFileInfo info(path);
    if (!info.exists() && !info.isSymLink())
        return true;
    ensureHomeTrash();
    QFile file(path);
    if (!file.moveToTrash())
        return !QFileInfo::exists(path);
    const QString placed = file.fileName();
    // A trash that could not be found leaves the file at a relative path (or nowhere
    // known): put it back where it was and report the failure.
    if (QDir::isRelativePath(placed) || !QFileInfo::exists(placed)) {
        const QString stray = QFileInfo(placed).absoluteFilePath();
        if (QFileInfo::exists(stray) && !QFileInfo::exists(path))
            QFile::rename(stray, path);
        return false;
    }
    return !QFileInfo::exists(path);
}

void FreedesktopTrash::moveToTrash(const QStringList& paths, Completion completion) {
    QPointer<QCoreApplication> app(QCoreApplication::instance());
    QThreadPool::globalInstance()->start([paths, completion = std::move(completion), app]() mutable {
        bool allGone = true;
        for (const QString& path : paths)
            allGone = moveOne(path) && allGone;
        if (!app)
            return;
        QMetaObject::invokeMethod(
            app.data(), [completion = std::move(completion), allGone] { completion(allGone); },
            Qt::QueuedConnection);
    });
}
