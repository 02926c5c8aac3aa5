#include "core/clips/ClipboardWritePlanner.h"

#include "core/clips/FileURLPathDecoder.h"
#include "platform/ClipboardTypes.h"

#include <QFileInfo>
#include <QUrl>
#include <QXmlStreamWriter>

namespace {

QList<Representations> multiFileGroups(const Representations& fileURLReps, const Representations& all) {
    QList<Representations> groups;
    for (const Representation& fileURL : fileURLReps) {
        Representations group{fileURL};
        for (const Representation& representation : all) {
            if (representation.uti == ClipboardTypes::furlPboardType && representation.data == fileURL.data) {
                group.append(representation);
                break;
            }
        }
        groups.append(group);
    }
    Representations legacyLists;
    for (const Representation& representation : all)
        if (representation.uti == ClipboardTypes::filenamesPboardType ||
            representation.uti == ClipboardTypes::legacyURLPboardType)
            legacyLists.append(representation);
    if (!legacyLists.isEmpty()) {
        groups.first().append(legacyLists);
    } else {
        QStringList paths;
        for (const Representation& fileURL : fileURLReps)
            paths.append(FileURLPathDecoder::paths({fileURL}));
        if (const auto list = ClipboardWritePlanner::filenamesPboardRepresentation(paths))
            groups.first().append(*list);
    }
    return groups;
}

QList<Representations> synthesizeFileGroups(const QStringList& paths, const Representations& all) {
    QList<Representations> groups;
    for (const QString& path : paths)
        groups.append(Representations{ClipboardWritePlanner::fileURLRepresentation(path)});
    if (const Representation* existing = firstOfType(all, ClipboardTypes::filenamesPboardType))
        groups.first().append(*existing);
    else if (const auto list = ClipboardWritePlanner::filenamesPboardRepresentation(paths))
        groups.first().append(*list);
    return groups;
}

Representations synthesizeSingleFileGroup(const QString& path, const Representations& all) {
    Representations group{ClipboardWritePlanner::fileURLRepresentation(path)};
    if (!firstOfType(all, ClipboardTypes::filenamesPboardType))
        if (const auto list = ClipboardWritePlanner::filenamesPboardRepresentation({path}))
            group.append(*list);
    group.append(all);
    return group;
}

} // namespace

Representation ClipboardWritePlanner::fileURLRepresentation(const QString& path) {
    QString local = path;
    if (!local.endsWith(u'/') && QFileInfo(local).isDir())
        local += u'/';
    return {ClipboardTypes::fileURL, QUrl::fromLocalFile(local).toEncoded()};
}

std::optional<Representation> ClipboardWritePlanner::filenamesPboardRepresentation(const QStringList& paths) {
    if (paths.isEmpty())
        return std::nullopt;
    QByteArray bytes;
    QXmlStreamWriter xml(&bytes);
    xml.setAutoFormatting(true);
    xml.writeStartDocument(QStringLiteral("1.0"));
    xml.writeDTD(QStringLiteral("<!DOCTYPE plist PUBLIC \"-//Apple//DTD PLIST 1.0//EN\" "
                                "\"http://www.apple.com/DTDs/PropertyList-1.0.dtd\">"));
    xml.writeStartElement(QStringLiteral("plist"));
    xml.writeAttribute(QStringLiteral("version"), QStringLiteral("1.0"));
    xml.writeStartElement(QStringLiteral("array"));
    for (const QString& path : paths)
        xml.writeTextElement(QStringLiteral("string"), path);
    xml.writeEndElement();
    xml.writeEndElement();
    xml.writeEndDocument();
    if (xml.hasError())
        return std::nullopt;
    return Representation{ClipboardTypes::filenamesPboardType, bytes};
}

QList<Representations> ClipboardWritePlanner::itemGroups(const Representations& representations) {
    Representations fileURLReps;
    for (const Representation& representation : representations)
        if (representation.uti == ClipboardTypes::fileURL)
            fileURLReps.append(representation);
    if (fileURLReps.size() >= 2)
        return multiFileGroups(fileURLReps, representations);
    if (fileURLReps.size() == 1)
        return {representations};
    const QStringList paths = FileURLPathDecoder::paths(representations);
    if (paths.size() >= 2)
        return synthesizeFileGroups(paths, representations);
    if (paths.size() == 1)
        return {synthesizeSingleFileGroup(paths.first(), representations)};
    return {representations};
}
