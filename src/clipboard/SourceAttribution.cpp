#include "clipboard/SourceAttribution.h"

#include "core/clips/PlainTextDecoding.h"

namespace {

bool isTrimmed(char32_t scalar) {
    const QChar::Category category = QChar::category(scalar);
    return QChar::isSpace(scalar) || category == QChar::Other_Control;
}

bool isIdentifierCharacter(QChar c) {
    return (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z') || (c >= u'0' && c <= u'9') || c == u'-' ||
           c == u'.' || c == u'_';
}

} // namespace

std::optional<QString> SourceAttribution::markerApplicationID(const std::optional<QByteArray>& data) {
    if (!data)
        return std::nullopt;
    const auto text = PlainTextDecoding::decodeUTF8(*data);
    if (!text)
        return std::nullopt;
    const QList<uint> scalars = text->toUcs4();
    qsizetype start = 0;
    qsizetype end = scalars.size();
    while (start < end && isTrimmed(scalars.at(start)))
        ++start;
    while (end > start && isTrimmed(scalars.at(end - 1)))
        --end;
    const qsizetype length = end - start;
    if (length == 0 || length >= 256)
        return std::nullopt;
    QString result;
    for (qsizetype i = start; i < end; ++i) {
        const uint scalar = scalars.at(i);
        if (scalar > 0x7F || !isIdentifierCharacter(QChar(char16_t(scalar))))
            return std::nullopt;
        result.append(QChar(char16_t(scalar)));
    }
    return result;
}

std::optional<SourceApp>
SourceAttribution::resolve(const std::optional<QString>& markerApplicationID,
                           const std::optional<SourceApp>& activeApp,
                           const std::function<std::optional<QString>(const QString&)>& name) {
    if (markerApplicationID &&
        (!activeApp || !activeApp->applicationID || *activeApp->applicationID != *markerApplicationID))
        return SourceApp{markerApplicationID, name ? name(*markerApplicationID) : std::nullopt};
    return activeApp;
}
