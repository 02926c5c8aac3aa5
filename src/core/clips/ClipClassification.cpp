#include "core/clips/ClipClassification.h"

#include "platform/ClipboardTypes.h"

#include <array>

namespace {

bool isWhiteSpaceOrNewline(QChar c) {
    // Unicode separators, tab, LF...CR and NEL.
    return c.isSpace();
}

} // namespace

QString trimmedClipText(const QString& text) {
    qsizetype start = 0;
    qsizetype end = text.size();
    while (start < end && isWhiteSpaceOrNewline(text.at(start)))
        ++start;
    while (end > start && isWhiteSpaceOrNewline(text.at(end - 1)))
        --end;
    return text.mid(start, end - start);
}

ClipKind ClipKinds::classify(const QStringList& utis, const std::optional<QString>& plainText) {
    for (const QString& uti : utis)
        if (ClipboardTypes::isImage(uti))
            return ClipKind::image;
    if (utis.contains(ClipboardTypes::fileURL) || utis.contains(ClipboardTypes::filenamesPboardType))
        return ClipKind::fileURL;
    if (utis.contains(ClipboardTypes::rtf))
        return ClipKind::richText;
    if (utis.contains(ClipboardTypes::html))
        return ClipKind::html;
    if (utis.contains(ClipboardTypes::color))
        return ClipKind::color;
    if (plainText) {
        if (ClipSubkinds::looksLikeColor(*plainText))
            return ClipKind::color;
        if (utis.contains(ClipboardTypes::url) || ClipSubkinds::looksLikeURL(*plainText))
            return ClipKind::link;
    } else if (utis.contains(ClipboardTypes::url)) {
        return ClipKind::link;
    }
    if (utis.contains(ClipboardTypes::plainText) || utis.contains(ClipboardTypes::text) ||
        utis.contains(ClipboardTypes::utf16PlainText))
        return ClipKind::text;
    return ClipKind::other;
}

bool ClipSubkinds::looksLikeColor(const QString& text) {
    const QString value = trimmedClipText(text).toLower();
    if (value.startsWith(u'#') && (value.size() == 4 || value.size() == 7 || value.size() == 9)) {
        bool hex = true;
        for (qsizetype i = 1; i < value.size(); ++i) {
            const QChar c = value.at(i);
            hex = hex && ((c >= u'0' && c <= u'9') || (c >= u'a' && c <= u'f'));
        }
        if (hex)
            return true;
    }
    return value.startsWith(QLatin1String("rgb(")) || value.startsWith(QLatin1String("rgba(")) ||
           value.startsWith(QLatin1String("hsl("));
}

bool ClipSubkinds::looksLikeURL(const QString& text) {
    const QString value = trimmedClipText(text);
    if (value.contains(u'\n') || value.contains(u' '))
        return false;
    return value.startsWith(QLatin1String("http://")) || value.startsWith(QLatin1String("https://")) ||
           value.startsWith(QLatin1String("ftp://")) || value.startsWith(QLatin1String("mailto:"));
}

bool ClipSubkinds::looksLikeEmail(const QString& text) {
    const QString value = trimmedClipText(text);
    if (value.contains(u' '))
        return false;
    const qsizetype at = value.indexOf(u'@');
    if (at <= 0)
        return false;
    const QString rest = value.mid(at + 1);
    return rest.contains(u'.') && !rest.endsWith(u'.');
}

bool ClipSubkinds::looksLikeCode(const QString& text) {
    static const std::array<QLatin1StringView, 14> markers{
        QLatin1StringView("{"),      QLatin1StringView("}"),      QLatin1StringView(";"),
        QLatin1StringView("=>"),     QLatin1StringView("()"),     QLatin1StringView("func "),
        QLatin1StringView("def "),   QLatin1StringView("class "), QLatin1StringView("import "),
        QLatin1StringView("const "), QLatin1StringView("let "),   QLatin1StringView("var "),
        QLatin1StringView("</"),     QLatin1StringView("/>")};
    int count = 0;
    for (const auto marker : markers)
        if (text.contains(marker))
            ++count;
    return count >= 2;
}

ClipSubkind ClipSubkinds::detect(ClipKind kind, const std::optional<QString>& plainText) {
    if (kind == ClipKind::color || !plainText)
        return ClipSubkind::none;
    const QString trimmed = trimmedClipText(*plainText);
    if (trimmed.isEmpty())
        return ClipSubkind::none;
    if (looksLikeColor(trimmed))
        return ClipSubkind::color;
    const bool singleLine = !trimmed.contains(u'\n');
    if (singleLine && looksLikeURL(trimmed))
        return ClipSubkind::link;
    if (singleLine && looksLikeEmail(trimmed))
        return ClipSubkind::email;
    const QStringList lines = plainText->split(u'\n', Qt::SkipEmptyParts);
    if (lines.size() >= 2 &&
        std::all_of(lines.cbegin(), lines.cend(), [](const QString& line) { return line.contains(u'\t'); }))
        return ClipSubkind::table;
    if (looksLikeCode(*plainText))
        return ClipSubkind::code;
    return ClipSubkind::none;
}

std::optional<QUrl> ClipSubkinds::linkURL(const std::optional<QString>& text) {
    if (!text)
        return std::nullopt;
    const QString trimmed = trimmedClipText(*text);
    if (!looksLikeURL(trimmed))
        return std::nullopt;
    const QUrl url(trimmed, QUrl::StrictMode);
    if (!url.isValid())
        return std::nullopt;
    return url;
}
