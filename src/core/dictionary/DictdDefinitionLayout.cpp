#include "core/dictionary/DictdDefinitionLayout.h"

#include <QHash>
#include <QRegularExpression>

namespace DictdDefinitionLayout {

namespace {

constexpr char16_t ratio = u'\u2236';          // for ":"
constexpr char16_t divides = u'\u2223';        // for "|"
constexpr char16_t bulletOperator = u'\u2219'; // for "•"
constexpr char16_t halfwidthStop = u'\uFF61';  // for "。"
constexpr char16_t noBreakSpace = u'\u00A0';   // after a lone number
constexpr char16_t wordJoiner = u'\u2060';     // inside a section heading
constexpr char16_t fullwidthColon = u'\uFE55'; // for "：" (small colon)

const QStringList& headings() {
    static const QStringList list{QStringLiteral("PHRASAL VERBS"), QStringLiteral("PHRASES"),
                                  QStringLiteral("DERIVATIVES"), QStringLiteral("ORIGIN"),
                                  QStringLiteral("USAGE")};
    return list;
}

QString simplified(QString text) {
    // Cross references are braced; the words stay.
    text.remove(u'{').remove(u'}');
    return text.simplified();
}

QString partOfSpeechOfWordNet(const QString& code) {
    static const QHash<QString, QString> names{{QStringLiteral("n"), QStringLiteral("noun")},
                                               {QStringLiteral("v"), QStringLiteral("verb")},
                                               {QStringLiteral("adj"), QStringLiteral("adjective")},
                                               {QStringLiteral("adv"), QStringLiteral("adverb")}};
    return names.value(code);
}

QString partOfSpeechOfGcide(const QString& abbreviation) {
    static const QList<std::pair<QString, QString>> names{
        {QStringLiteral("n."), QStringLiteral("noun")},
        {QStringLiteral("v. t."), QStringLiteral("verb")},
        {QStringLiteral("v. i."), QStringLiteral("verb")},
        {QStringLiteral("v."), QStringLiteral("verb")},
        {QStringLiteral("a."), QStringLiteral("adjective")},
        {QStringLiteral("adv."), QStringLiteral("adverb")},
        {QStringLiteral("prep."), QStringLiteral("preposition")},
        {QStringLiteral("conj."), QStringLiteral("conjunction")},
        {QStringLiteral("interj."), QStringLiteral("interjection")},
        {QStringLiteral("pron."), QStringLiteral("pronoun")}};
    for (const auto& [prefix, name] : names)
        if (abbreviation.startsWith(prefix))
            return name;
    return {};
}

// The letter codes of GCIDE's pronunciations.
const QHash<QString, QString>& letterCodes() {
    static const QHash<QString, QString> codes{
        {QStringLiteral("a^"), QStringLiteral("ă")},   {QStringLiteral("=a"), QStringLiteral("ā")},
        {QStringLiteral(".a"), QStringLiteral("ȧ")},   {QStringLiteral("aum"), QStringLiteral("ä")},
        {QStringLiteral("ae"), QStringLiteral("æ")},   {QStringLiteral("AE"), QStringLiteral("Æ")},
        {QStringLiteral("^a"), QStringLiteral("â")},   {QStringLiteral("`a"), QStringLiteral("à")},
        {QStringLiteral("'a"), QStringLiteral("á")},   {QStringLiteral("=e"), QStringLiteral("ē")},
        {QStringLiteral("e^"), QStringLiteral("ĕ")},   {QStringLiteral("'e"), QStringLiteral("é")},
        {QStringLiteral("\"e"), QStringLiteral("ë")},  {QStringLiteral("~e"), QStringLiteral("ẽ")},
        {QStringLiteral("`e"), QStringLiteral("è")},   {QStringLiteral("^e"), QStringLiteral("ê")},
        {QStringLiteral("imac"), QStringLiteral("ī")}, {QStringLiteral("i^"), QStringLiteral("ĭ")},
        {QStringLiteral("\"i"), QStringLiteral("ï")},  {QStringLiteral("=o"), QStringLiteral("ō")},
        {QStringLiteral("o^"), QStringLiteral("ŏ")},   {QStringLiteral("\"o"), QStringLiteral("ö")},
        {QStringLiteral("^o"), QStringLiteral("ô")},   {QStringLiteral("oe"), QStringLiteral("œ")},
        {QStringLiteral("=u"), QStringLiteral("ū")},   {QStringLiteral("u^"), QStringLiteral("ŭ")},
        {QStringLiteral("\"u"), QStringLiteral("ü")},  {QStringLiteral("^u"), QStringLiteral("û")},
        {QStringLiteral("y^"), QStringLiteral("y̆")},   {QStringLiteral("=oo"), QStringLiteral("o͞o")},
        {QStringLiteral("oo^"), QStringLiteral("o͝o")}, {QStringLiteral("ng"), QStringLiteral("ŋ")},
        {QStringLiteral("th"), QStringLiteral("th")},  {QStringLiteral("=ae"), QStringLiteral("ǣ")}};
    return codes;
}

} // namespace

QString guarded(const QString& text) {
    QString out;
    out.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        switch (c.unicode()) {
        case u':':
            out.append(QChar(ratio));
            continue;
        case u'\uFF1A':
            out.append(QChar(fullwidthColon));
            continue;
        case u'|':
            out.append(QChar(divides));
            continue;
        case u'\u2022':
            out.append(QChar(bulletOperator));
            continue;
        case u'\u3002':
            out.append(QChar(halfwidthStop));
            continue;
        default:
            break;
        }
        out.append(c);
        // A lone number between spaces would start a sense: the space after it is
        // written as a no-break space.
        const bool afterSpace = i == 0 || text[i - 1] == u' ';
        if (c.isNumber() && afterSpace) {
            if (i + 1 < text.size() && text[i + 1] == u' ') {
                out.append(QChar(noBreakSpace));
                ++i;
            } else if (i + 1 == text.size()) {
                // The layout puts a space after the text; the parser trims this one away.
                out.append(QChar(noBreakSpace));
            }
        }
        // Circled numbers start senses wherever they stand.
        if (c.unicode() >= 0x2460 && c.unicode() <= 0x2473)
            out.append(QChar(wordJoiner));
    }
    for (const QString& heading : headings())
        out.replace(heading, heading.left(1) + QChar(wordJoiner) + heading.mid(1));
    return out;
}

QString unguarded(const QString& text) {
    QString out = text;
    out.remove(QChar(wordJoiner));
    out.replace(QChar(ratio), u':');
    out.replace(QChar(fullwidthColon), QChar(u'\uFF1A'));
    out.replace(QChar(divides), u'|');
    out.replace(QChar(bulletOperator), QChar(u'\u2022'));
    out.replace(QChar(halfwidthStop), QChar(u'\u3002'));
    out.replace(QChar(noBreakSpace), u' ');
    return out;
}

DictionaryEntry unguarded(const DictionaryEntry& entry) {
    DictionaryEntry out = entry;
    out.headword = unguarded(out.headword);
    for (auto& phonetic : out.phonetics)
        phonetic.value = unguarded(phonetic.value);
    for (auto& form : out.forms)
        form.value = unguarded(form.value);
    for (auto& sense : out.senses) {
        sense.definition = unguarded(sense.definition);
        for (auto& example : sense.examples)
            example.text = unguarded(example.text);
    }
    for (auto& phrase : out.phrases)
        phrase.text = unguarded(phrase.text);
    return out;
}

QList<Sense> wordNetSenses(const QString& text) {
    static const QRegularExpression senseStart(QStringLiteral(R"(^\s+(?:(n|v|adj|adv)\s+)?(\d+):\s*(.*)$)"));
    static const QRegularExpression crossReferences(
        QStringLiteral(R"(\s*\[(?:syn|ant|also|see|pertainym)[^\]]*\])"));
    static const QRegularExpression quoted(QStringLiteral(R"x("([^"]*)")x"));
    QStringList bodies;
    QStringList kinds;
    QString kind;
    const QStringList lines = text.split(u'\n');
    for (qsizetype i = 1; i < lines.size(); ++i) {
        const QString& line = lines[i];
        const auto match = senseStart.match(line);
        if (match.hasMatch()) {
            if (!match.captured(1).isEmpty())
                kind = match.captured(1);
            kinds.append(kind);
            bodies.append(match.captured(3));
        } else if (!bodies.isEmpty() && !line.trimmed().isEmpty()) {
            bodies.last() += u' ' + line.trimmed();
        }
    }
    QList<Sense> senses;
    for (qsizetype i = 0; i < bodies.size(); ++i) {
        QString body = bodies[i];
        body.remove(crossReferences);
        body = simplified(body);
        const qsizetype firstQuote = body.indexOf(QStringLiteral("; \""));
        Sense sense{partOfSpeechOfWordNet(kinds[i]), {}, {}};
        if (firstQuote < 0) {
            sense.definition = body;
        } else {
            sense.definition = body.left(firstQuote).trimmed();
            auto quotes = quoted.globalMatch(body, firstQuote);
            while (quotes.hasNext()) {
                const QString example = quotes.next().captured(1).trimmed();
                if (!example.isEmpty())
                    sense.examples.append(example);
            }
        }
        if (!sense.definition.isEmpty())
            senses.append(sense);
    }
    return senses;
}

QList<Sense> gcideSenses(const QString& text) {
    static const QRegularExpression headwordLine(
        QStringLiteral(R"(^[^\n]*?\\[^\\\n]*\\\s*(?:\([^)]*\))?\s*,?\s*([a-z][a-z. ]*\.)?)"));
    static const QRegularExpression sourceNote(
        QStringLiteral(R"(\[(?:\d{4} Webster|PJC|WordNet|Century)[^\]]*\])"));
    static const QRegularExpression citation(QStringLiteral(R"(--[A-Z][^.]*\.)"));
    static const QRegularExpression numbered(QStringLiteral(R"(^(\d+)\.\s+)"));
    const auto header = headwordLine.match(text);
    const QString partOfSpeech =
        header.hasMatch() ? partOfSpeechOfGcide(header.captured(1).trimmed()) : QString();
    // Paragraphs of the body: a blank line ends one. Quotations stand indented deeper.
    QStringList paragraphs;
    QString current;
    bool quotation = false;
    QStringList lines = text.split(u'\n');
    // The etymology of the headword line may run on over the next lines.
    bool inEtymology = lines.value(0).count(u'[') > lines.value(0).count(u']');
    for (qsizetype i = 1; i < lines.size(); ++i) {
        QString& line = lines[i];
        if (inEtymology) {
            const qsizetype close = line.indexOf(u']');
            if (close < 0) {
                line.clear();
                continue;
            }
            inEtymology = false;
            line = QStringLiteral("   ") + line.mid(close + 1).trimmed();
        }
        if (line.trimmed().isEmpty()) {
            if (!current.isEmpty() && !quotation)
                paragraphs.append(current);
            current.clear();
            quotation = false;
            continue;
        }
        if (current.isEmpty())
            quotation = line.startsWith(QStringLiteral("         "));
        current += u' ' + line.trimmed();
    }
    if (!current.isEmpty() && !quotation)
        paragraphs.append(current);

    QList<Sense> senses;
    bool anyNumbered = false;
    for (const QString& paragraph : paragraphs)
        anyNumbered = anyNumbered || numbered.match(paragraph.trimmed()).hasMatch();
    for (QString paragraph : paragraphs) {
        paragraph = paragraph.trimmed();
        const auto number = numbered.match(paragraph);
        if (anyNumbered != number.hasMatch())
            continue;
        if (paragraph.startsWith(QStringLiteral("Syn:")) || paragraph.startsWith(u'{'))
            continue;
        paragraph.remove(0, number.capturedLength());
        paragraph.remove(sourceNote);
        paragraph.remove(citation);
        paragraph = simplified(paragraph);
        Sense sense{partOfSpeech, paragraph, {}};
        const qsizetype as = paragraph.indexOf(QStringLiteral("; as, "));
        if (as >= 0) {
            sense.definition = paragraph.left(as).trimmed();
            QString examples = paragraph.mid(as + 6).trimmed();
            if (examples.endsWith(u'.'))
                examples.chop(1);
            for (const QString& example : examples.split(QStringLiteral("; "), Qt::SkipEmptyParts))
                sense.examples.append(example.trimmed());
        }
        if (!sense.definition.isEmpty())
            senses.append(sense);
        if (!anyNumbered)
            break;
    }
    return senses;
}

namespace {

// The headword line's pronunciation in parentheses after the backslashed headword.
const QRegularExpression& pronunciationHeader() {
    static const QRegularExpression header(QStringLiteral(R"(^[^\n]*?\\[^\\\n]*\\\s*\(([^)]*)\))"));
    return header;
}

std::optional<QString> lettersOf(const QString& pronunciation) {
    static const QRegularExpression code(QStringLiteral(R"(\[([^\]]*)\])"));
    QString out;
    qsizetype from = 0;
    auto codes = code.globalMatch(pronunciation);
    while (codes.hasNext()) {
        const auto found = codes.next();
        const auto letter = letterCodes().constFind(found.captured(1));
        if (letter == letterCodes().constEnd())
            return std::nullopt;
        out += pronunciation.mid(from, found.capturedStart() - from) + *letter;
        from = found.capturedEnd();
    }
    out += pronunciation.mid(from);
    // Stress marks stand after their syllables; the letters are what a reader needs.
    out.remove(u'"').remove(u'`').remove(u'*');
    out = out.simplified();
    if (out.isEmpty() || out.contains(u'|') || out.contains(u'[') || out.contains(u'?'))
        return std::nullopt;
    return out;
}

} // namespace

std::optional<QString> gcidePronunciation(const QString& text) {
    const auto match = pronunciationHeader().match(text);
    if (!match.hasMatch())
        return std::nullopt;
    return lettersOf(match.captured(1));
}

StartPronunciation gcidePronunciationOfStart(const QString& start) {
    // The pattern is anchored and reads forwards only: a match found in the start is the one
    // the whole text gives, and only a match cut by the start's end leaves it open.
    const auto match = pronunciationHeader().match(start, 0, QRegularExpression::PartialPreferCompleteMatch);
    if (match.hasMatch())
        return {true, lettersOf(match.captured(1))};
    if (match.hasPartialMatch())
        return {false, std::nullopt};
    return {true, std::nullopt};
}

QString englishLayout(const QString& headword, const std::optional<QString>& pronunciation,
                      const QList<Sense>& senses) {
    QString text = headword;
    if (pronunciation)
        text += QStringLiteral(" | ") + guarded(*pronunciation) + QStringLiteral(" |");
    const int count = std::min<int>(int(senses.size()), maximumSenses);
    for (int i = 0; i < count; ++i) {
        const Sense& sense = senses[i];
        text += u' ' + QString(QChar(char16_t(0x2460 + i)));
        if (!sense.partOfSpeech.isEmpty())
            text += u' ' + sense.partOfSpeech;
        text += u' ' + guarded(sense.definition);
        if (!sense.examples.isEmpty()) {
            QStringList examples;
            for (const QString& example : sense.examples)
                examples.append(guarded(example));
            text += QStringLiteral(": ") + examples.join(QStringLiteral(" | "));
        }
    }
    return text;
}

} // namespace DictdDefinitionLayout
