#include "scroll/ScrollSessionFixture.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImageReader>
#include <algorithm>

namespace ScrollSessionFixture {

LoadError::LoadError(Case which, QString detail) : which_(which), detail_(std::move(detail)) {
    message_ =
        (which_ == Case::missingMeta ? "missing meta: " : "unreadable frame: ") + detail_.toStdString();
}

QStringList sessions(const QString& folder) {
    const QDir dir(folder);
    if (folder.isEmpty() || !dir.exists())
        return {};
    QStringList names = dir.entryList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name);
    std::sort(names.begin(), names.end());
    QStringList found;
    for (const QString& name : names)
        if (QFileInfo::exists(dir.filePath(name + QStringLiteral("/meta.json"))))
            found.append(dir.filePath(name));
    return found;
}

Session load(const QString& directory) {
    const QDir dir(directory);
    const QString metaPath = dir.filePath(QStringLiteral("meta.json"));
    QFile file(metaPath);
    if (!file.open(QIODevice::ReadOnly))
        throw LoadError(LoadError::Case::missingMeta, metaPath);
    Session session;
    session.meta = ScrollSessionRecorder::Meta::fromJson(file.readAll());
    for (const ScrollSessionRecorder::FrameEntry& entry : session.meta.frames) {
        // Frame names come from the file: only plain names inside the session folder.
        const bool plainName = !entry.file.isEmpty() && !entry.file.contains(QLatin1Char('/')) &&
                               !entry.file.contains(QLatin1Char('\\')) && entry.file != QLatin1String(".") &&
                               entry.file != QLatin1String("..");
        if (!plainName)
            throw LoadError(LoadError::Case::unreadableFrame, entry.file);
        QImageReader reader(dir.filePath(entry.file));
        const QImage image = reader.read();
        if (image.isNull())
            throw LoadError(LoadError::Case::unreadableFrame, entry.file);
        session.frames.push_back(image);
    }
    return session;
}

} // namespace ScrollSessionFixture
