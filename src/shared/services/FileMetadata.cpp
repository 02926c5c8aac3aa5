#include "shared/services/FileMetadata.h"

#include "shared/localization/Localization.h"
#include "shared/services/ByteCount.h"

#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QLocale>
#include <memory>
#include <unicode/datefmt.h>
#include <unicode/locid.h>
#include <unicode/unistr.h>

namespace {

// Abbreviated date with shortened time in the user's locale ("Jan 5, 2024, 3:04 PM").
QString formattedDate(const QDateTime& date) {
    const QByteArray localeName = QLocale::system().name().toUtf8();
    std::unique_ptr<icu::DateFormat> format(icu::DateFormat::createDateTimeInstance(
        icu::DateFormat::kMedium, icu::DateFormat::kShort, icu::Locale(localeName.constData())));
    if (!format)
        return QLocale::system().toString(date, QLocale::ShortFormat);
    icu::UnicodeString text;
    format->format(static_cast<UDate>(date.toMSecsSinceEpoch()), text);
    return QString(reinterpret_cast<const QChar*>(text.getBuffer()), text.length());
}

} // namespace

std::optional<QString> FileMetadata::kindDescription(const QString& path) {
    const QString name = QFileInfo(QDir::cleanPath(path)).fileName();
    const qsizetype dot = name.lastIndexOf(u'.');
    // A name that only begins with a dot (".profile") has no extension.
    if (dot <= 0 || dot == name.size() - 1)
        return std::nullopt;
    return name.mid(dot + 1).toUpper();
}

std::optional<QString> FileMetadata::describe(const QString& path) {
    if (path.isEmpty())
        return std::nullopt;
    QFileInfo info(path);
    if (!info.exists())
        return std::nullopt;
    QStringList parts;
    if (info.isDir()) {
        parts.append(L(QStringLiteral("fileMetadata.folder")));
    } else {
        // The size comes from the same status call that found the file.
        parts.append(ByteCount::format(info.size()));
    }
    if (const auto kind = kindDescription(path))
        parts.append(*kind);
    const QDateTime modified = info.lastModified();
    if (modified.isValid())
        parts.append(formattedDate(modified));
    if (parts.isEmpty())
        return std::nullopt;
    return parts.join(QStringLiteral(" \u00B7 "));
}
