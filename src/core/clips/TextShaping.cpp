#include "core/clips/TextShaping.h"

#include "core/clips/ClipClassification.h"
#include "core/text/Graphemes.h"

#include <QRegularExpression>

const QString& TitleHeuristic::lineBreakSymbol() {
    static const QString symbol = QStringLiteral(" \u21A9\uFE0E ");
    return symbol;
}

QStringList TitleHeuristic::normalizedLines(const QString& text) {
    static const QRegularExpression lineBreaks(QStringLiteral("\r\n|[\n\v\f\r\u0085\u2028\u2029]"));
    static const QRegularExpression blanks(QStringLiteral("[ \t]+"));
    QStringList lines;
    for (QString piece : text.split(lineBreaks, Qt::SkipEmptyParts)) {
        piece.replace(blanks, QStringLiteral(" "));
        piece = Graphemes::trimmingBlanks(piece);
        if (!piece.isEmpty())
            lines.append(piece);
    }
    return lines;
}

QString TitleHeuristic::title(const QString& plainText) {
    const QStringList lines = normalizedLines(plainText);
    if (lines.isEmpty())
        return {};
    if (lines.size() == 1)
        return lines.first();
    const QStringList characters = Graphemes::split(lines.join(lineBreakSymbol()));
    return characters.mid(0, 200).join(QString());
}

QString TitleHeuristic::name(const QString& plainText) {
    const QStringList lines = normalizedLines(plainText);
    return lines.isEmpty() ? QString() : lines.first();
}

QString StoragePolicy::truncateToByteLimit(const QString& text, qsizetype maxBytes) {
    if (text.toUtf8().size() <= maxBytes)
        return text;
    QString result;
    qsizetype total = 0;
    for (const QString& character : Graphemes::split(text)) {
        total += character.toUtf8().size();
        if (total > maxBytes)
            break;
        result += character;
    }
    return result;
}

PlainTextPreview PlainTextPreview::make(const QString& text, qint64 totalByteSize, qint64 displayLimit) {
    const qint64 size = text.toUtf8().size();
    PlainTextPreview preview;
    if (size <= displayLimit) {
        preview.text = text;
        preview.isTruncated = size < totalByteSize;
    } else {
        preview.text = StoragePolicy::truncateToByteLimit(text, displayLimit);
        preview.isTruncated = true;
    }
    preview.totalCharacterCount = std::max<qint64>(Graphemes::count(text), totalByteSize);
    return preview;
}

QString TextNormalizer::normalize(const QString& text) {
    QString result = text;
    result.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    result.replace(u'\r', u'\n');
    return trimmedClipText(result).normalized(QString::NormalizationForm_C);
}
