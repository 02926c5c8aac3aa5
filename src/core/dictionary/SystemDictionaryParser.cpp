#include "core/dictionary/SystemDictionaryParser.h"

#include "core/text/Graphemes.h"
#include "core/translation/WordLookup.h"

#include <QRegularExpression>
#include <QTextBoundaryFinder>
#include <algorithm>
#include <unicode/uchar.h>

namespace {

using Phonetic = DictionaryEntry::Phonetic;
using WordForm = DictionaryEntry::WordForm;
using Sense = DictionaryEntry::Sense;
using Example = DictionaryEntry::Example;
using Phrase = DictionaryEntry::Phrase;

const QStringList kTrailingSections = {"DERIVATIVES", "ORIGIN", "USAGE"};
const QStringList kPhraseHeadings = {"PHRASES", "PHRASAL VERBS"};
const QStringList kPartsOfSpeech = {
    "noun",         "verb",        "adjective",  "adverb",       "pronoun", "preposition", "conjunction",
    "interjection", "exclamation", "determiner", "abbreviation", "prefix",  "suffix",      "名",
    "动",           "形",          "副",         "代",           "介",      "连",          "助",
    "叹",           "量",          "数",         "拟声"};
const QStringList kInflections = {"third singular present",
                                  "present participle",
                                  "past participle",
                                  "comparative",
                                  "superlative",
                                  "plural",
                                  "singular",
                                  "past"};
const QString kPinyinToneLetters = QStringLiteral("āáǎàēéěèīíǐìōóǒòūúǔùǖǘǚǜüńňǹ");

constexpr qsizetype kMaxPinyinCharacters = 24;
constexpr qsizetype kMaxFormCharacters = 40;
constexpr qsizetype kMinPhraseCharacters = 4;
constexpr qsizetype kMaxPhraseCharacters = 160;
constexpr qsizetype kMaxExamples = 3;
constexpr qsizetype kMaxPhrases = 6;

QString trimSpaces(const QString& text) {
    return Graphemes::trimmingBlanks(text);
}

bool isWhitespaceOrNewline(char32_t c) {
    const auto category = QChar::category(c);
    return category == QChar::Separator_Space || category == QChar::Separator_Line ||
           category == QChar::Separator_Paragraph || (c >= 0x09 && c <= 0x0D) || c == 0x85;
}

QString trimWhitespaceAndNewlines(const QString& text) {
    // Without surrogates, in place; otherwise by code points, as the pieces are trimmed.
    if (std::none_of(text.cbegin(), text.cend(), [](QChar c) { return c.isSurrogate(); })) {
        qsizetype begin = 0;
        qsizetype end = text.size();
        while (begin < end && isWhitespaceOrNewline(text.at(begin).unicode()))
            ++begin;
        while (end > begin && isWhitespaceOrNewline(text.at(end - 1).unicode()))
            --end;
        return text.mid(begin, end - begin);
    }
    const QList<uint> scalars = text.toUcs4();
    qsizetype begin = 0;
    qsizetype end = scalars.size();
    while (begin < end && isWhitespaceOrNewline(scalars.at(begin)))
        ++begin;
    while (end > begin && isWhitespaceOrNewline(scalars.at(end - 1)))
        --end;
    const QList<uint> kept = scalars.mid(begin, end - begin);
    return QString::fromUcs4(reinterpret_cast<const char32_t*>(kept.constData()), kept.size());
}

// Character-wise prefix test: the prefix must end on a character boundary of the text.
bool startsWithCharacters(const QString& text, const QString& prefix) {
    if (!text.startsWith(prefix))
        return false;
    if (text.size() == prefix.size())
        return true;
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, text);
    finder.setPosition(prefix.size());
    return finder.isAtBoundary();
}

bool isNumberCharacter(const QString& character) {
    const char32_t c = Graphemes::firstScalar(character);
    return c != 0 && u_getIntPropertyValue(static_cast<UChar32>(c), UCHAR_NUMERIC_TYPE) != U_NT_NONE;
}

bool isAsciiLetter(const QString& character) {
    return character.size() == 1 && ((character.at(0) >= 'a' && character.at(0) <= 'z') ||
                                     (character.at(0) >= 'A' && character.at(0) <= 'Z'));
}

const QRegularExpression& barGroups() {
    static const QRegularExpression expression(QStringLiteral("\\|[^|]*\\|"));
    return expression;
}

QStringList splitOmittingEmpty(const QString& text, const QString& separator) {
    return text.split(separator, Qt::SkipEmptyParts);
}

} // namespace

namespace SystemDictionaryParser {

std::pair<QString, QString> split(const QString& text, const QStringList& markers) {
    qsizetype best = -1;
    for (const QString& marker : markers) {
        const qsizetype at = text.indexOf(marker);
        if (at >= 0 && (best < 0 || at < best))
            best = at;
    }
    if (best < 0)
        return {text, QString()};
    return {trimSpaces(text.left(best)), trimSpaces(text.mid(best))};
}

std::pair<QList<Phonetic>, QString> pronunciation(const QString& text, const QString& headword) {
    if (text.startsWith(QLatin1Char('|'))) {
        const QString afterBar = text.mid(1);
        if (afterBar.isEmpty())
            return {{}, text};
        const qsizetype close = afterBar.indexOf(QLatin1Char('|'));
        if (close < 0)
            return {{}, text};
        const QString inner = trimSpaces(afterBar.left(close));
        const QString rest = trimSpaces(afterBar.mid(close + 1));
        QList<Phonetic> phonetics;
        for (const QString& piece : splitOmittingEmpty(inner, QStringLiteral(","))) {
            const QString value = trimSpaces(piece);
            if (!value.isEmpty())
                phonetics.append(Phonetic{QString(), value});
        }
        return {phonetics, rest};
    }
    if (headword.isEmpty() || !WordLookup::isCJK(headword))
        return {{}, text};
    qsizetype start = 0;
    while (start < text.size() && text.at(start) == QLatin1Char(' '))
        ++start;
    if (start >= text.size())
        return {{}, text};
    const qsizetype space = text.indexOf(QLatin1Char(' '), start);
    const QString token = space < 0 ? text.mid(start) : text.mid(start, space - start);
    const QString remainder = space < 0 ? QString() : text.mid(space + 1);
    const QStringList characters = Graphemes::split(token);
    if (characters.size() > kMaxPinyinCharacters)
        return {{}, text};
    for (const QString& c : characters)
        if (!isAsciiLetter(c) && !(c.toLower().size() == 1 && kPinyinToneLetters.contains(c.toLower())))
            return {{}, text};
    return {{Phonetic{QString(), token}}, remainder};
}

std::pair<QString, QString> leadingPartOfSpeech(const QString& text) {
    const QString trimmed = trimSpaces(text);
    for (const QString& label : kPartsOfSpeech)
        if (startsWithCharacters(trimmed, label))
            return {label, trimSpaces(trimmed.mid(label.size()))};
    return {QString(), trimmed};
}

std::optional<qsizetype> matchingParenthesis(const QString& text) {
    const QStringList characters = Graphemes::split(text);
    int depth = 0;
    for (qsizetype i = 0; i < characters.size(); ++i) {
        if (characters.at(i) == QStringLiteral("(")) {
            ++depth;
        } else if (characters.at(i) == QStringLiteral(")")) {
            --depth;
            if (depth == 0)
                return i;
        }
    }
    return std::nullopt;
}

QList<WordForm> formItems(const QString& text) {
    QString cleaned = text;
    cleaned.remove(barGroups());
    QList<WordForm> forms;
    std::optional<QString> pendingLabel;
    for (const QString& piece : splitOmittingEmpty(trimSpaces(cleaned), QStringLiteral(";"))) {
        qsizetype begin = 0;
        qsizetype end = piece.size();
        auto trimmable = [](QChar c) { return c == QLatin1Char(' ') || c == QLatin1Char(','); };
        while (begin < end && trimmable(piece.at(begin)))
            ++begin;
        while (end > begin && trimmable(piece.at(end - 1)))
            --end;
        const QString item = piece.mid(begin, end - begin);
        if (item.isEmpty())
            continue;
        if (kInflections.contains(item)) {
            pendingLabel = item;
            continue;
        }
        bool labelled = false;
        for (const QString& label : kInflections) {
            if (startsWithCharacters(item, label + QLatin1Char(' '))) {
                const QString value = trimSpaces(item.mid(label.size() + 1));
                if (!value.isEmpty())
                    forms.append(WordForm{label, value});
                labelled = true;
                break;
            }
        }
        if (labelled)
            continue;
        for (const QString& sub : splitOmittingEmpty(item, QStringLiteral(","))) {
            const QString value = trimSpaces(sub);
            if (value.isEmpty() || Graphemes::count(value) > kMaxFormCharacters ||
                value.contains(QLatin1Char(' ')))
                continue;
            forms.append(WordForm{pendingLabel.value_or(QString()), value});
            pendingLabel.reset();
        }
    }
    return forms;
}

std::pair<QList<WordForm>, QString> wordForms(const QString& text) {
    QString t = trimSpaces(text);
    QList<WordForm> forms;
    while (t.startsWith(QLatin1Char('('))) {
        const auto close = matchingParenthesis(t);
        if (!close)
            break;
        const QStringList characters = Graphemes::split(t);
        forms.append(formItems(characters.mid(1, *close - 1).join(QString())));
        t = trimSpaces(characters.mid(*close + 1).join(QString()));
    }
    if (forms.isEmpty())
        return {{}, text};
    return {forms, t};
}

QList<Example> examples(const QString& text) {
    QString source = text;
    source.replace(QStringLiteral("。"), QStringLiteral("|"));
    QList<Example> result;
    for (const QString& piece : splitOmittingEmpty(source, QStringLiteral("|"))) {
        QString value = trimSpaces(piece);
        while (!value.isEmpty() &&
               (value.startsWith(QLatin1Char('.')) || value.startsWith(QStringLiteral("。"))))
            value.remove(0, 1);
        while (!value.isEmpty() && (value.endsWith(QLatin1Char('.')) || value.endsWith(QStringLiteral("。"))))
            value.chop(1);
        if (Graphemes::count(value) > 1)
            result.append(Example{value, std::nullopt});
        if (result.size() == kMaxExamples)
            break;
    }
    return result;
}

std::pair<QString, QList<Example>> definitionAndExamples(const QString& text, bool splitAtFirstStop) {
    const QString t = trimSpaces(text);
    const bool hasColon = t.contains(QLatin1Char(':')) || t.contains(QStringLiteral("："));
    const QString stop = QStringLiteral("。");
    if (splitAtFirstStop && !hasColon && t.contains(stop)) {
        const qsizetype at = t.indexOf(stop);
        return {t.left(at + stop.size()), examples(t.mid(at + stop.size()))};
    }
    if (hasColon) {
        const qsizetype ascii = t.indexOf(QLatin1Char(':'));
        const qsizetype wide = t.indexOf(QStringLiteral("："));
        const qsizetype at = (ascii < 0) ? wide : (wide < 0 ? ascii : std::min(ascii, wide));
        return {trimSpaces(t.left(at)), examples(t.mid(at + 1))};
    }
    const qsizetype bar = t.indexOf(QLatin1Char('|'));
    if (bar < 0)
        return {t, {}};
    const qsizetype lastStop = bar > 0 ? t.lastIndexOf(stop, bar - 1) : -1;
    const qsizetype cut = lastStop >= 0 ? lastStop + stop.size() : bar;
    return {trimSpaces(t.left(cut)), examples(t.mid(cut))};
}

QList<Chunk> numberedChunks(const QString& text) {
    // Characters are read by their boundaries in the text: a string for each character
    // would cost an allocation per character of a long entry.
    QList<qsizetype> bounds{0};
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, text);
    while (finder.toNextBoundary() != -1)
        if (finder.position() > bounds.last())
            bounds.append(finder.position());
    const qsizetype count = bounds.size() - 1;
    const auto character = [&](qsizetype i) {
        return QStringView(text).sliced(bounds.at(i), bounds.at(i + 1) - bounds.at(i));
    };
    const auto isSpace = [&](qsizetype i) {
        const QStringView c = character(i);
        return c.size() == 1 && c.at(0) == QLatin1Char(' ');
    };
    QList<qsizetype> markers;
    for (qsizetype i = 0; i < count; ++i) {
        const QStringView c = character(i);
        if (c.size() == 1 && c.at(0).unicode() >= 0x2460 && c.at(0).unicode() <= 0x2473) {
            markers.append(i);
            continue;
        }
        const bool spaceBefore = i == 0 || isSpace(i - 1);
        const bool spaceAfter = i + 1 < count && isSpace(i + 1);
        if (spaceBefore && spaceAfter && isNumberCharacter(c.toString()))
            markers.append(i);
    }
    if (markers.isEmpty())
        return {Chunk{text, leadingPartOfSpeech(text).first, false}};
    const QString inherited = leadingPartOfSpeech(text.left(bounds.at(markers.first()))).first;
    QList<Chunk> chunks;
    for (qsizetype k = 0; k < markers.size(); ++k) {
        const qsizetype from = bounds.at(markers.at(k) + 1);
        const qsizetype to = bounds.at(k + 1 < markers.size() ? markers.at(k + 1) : count);
        const QString chunk = trimSpaces(text.mid(from, to - from));
        if (!chunk.isEmpty())
            chunks.append(Chunk{chunk, inherited, true});
    }
    return chunks;
}

QList<Sense> senses(const QString& text) {
    if (text.isEmpty())
        return {};
    const QList<Chunk> chunks = numberedChunks(text);
    if (chunks.isEmpty())
        return {};
    const bool splitAtFirstStop = chunks.size() >= 2 || chunks.first().isNumbered;
    const QString bullet = QStringLiteral("•");
    QList<Sense> result;
    for (const Chunk& chunk : chunks) {
        const auto [pos, rest] = leadingPartOfSpeech(chunk.text);
        // Sub-senses after a bullet are dropped.
        QString body = rest;
        qsizetype start = 0;
        while (start < rest.size() && rest.mid(start, bullet.size()) == bullet)
            start += bullet.size();
        if (start < rest.size()) {
            const qsizetype next = rest.indexOf(bullet, start);
            body = next < 0 ? rest.mid(start) : rest.mid(start, next - start);
        }
        const auto [definition, found] = definitionAndExamples(body, splitAtFirstStop);
        if (definition.isEmpty())
            continue;
        result.append(
            Sense{pos.isEmpty() ? chunk.inheritedPartOfSpeech : pos, definition, found, std::nullopt});
    }
    return result;
}

QList<Phrase> phraseItems(const QString& text) {
    static const QRegularExpression brackets(QStringLiteral("\\[[^\\]]*\\]"));
    QList<Phrase> result;
    for (QString piece : text.split(QStringLiteral(". "), Qt::KeepEmptyParts)) {
        piece.remove(barGroups());
        piece.remove(brackets);
        piece = trimSpaces(piece);
        const qsizetype colon = piece.indexOf(QLatin1Char(':'));
        if (colon < 0)
            continue;
        QString phrase = trimSpaces(piece.left(colon));
        phrase.replace(QStringLiteral("  "), QStringLiteral(" "));
        const qsizetype length = Graphemes::count(phrase);
        if (length < kMinPhraseCharacters || length > kMaxPhraseCharacters)
            continue;
        if (phrase.split(QLatin1Char(' '), Qt::SkipEmptyParts).size() < 2)
            continue;
        result.append(Phrase{phrase, QString(), std::nullopt});
    }
    return result;
}

QList<Phrase> phrases(const QString& text) {
    if (text.isEmpty())
        return {};
    QList<Phrase> result;
    for (qsizetype h = 0; h < kPhraseHeadings.size(); ++h) {
        const QString& heading = kPhraseHeadings.at(h);
        const qsizetype at = text.indexOf(heading);
        if (at < 0)
            continue;
        const QStringList ends = QStringList{kPhraseHeadings.at(1 - h)} + kTrailingSections;
        result.append(phraseItems(split(text.mid(at + heading.size()), ends).first));
    }
    if (result.size() > kMaxPhrases)
        result.resize(kMaxPhrases);
    return result;
}

DictionaryEntry parse(const QString& rawText, const QString& lookedUp) {
    // Compare characters by canonical equivalence: work on composed text throughout.
    QString text = rawText.normalized(QString::NormalizationForm_C);
    const QString headword = lookedUp.normalized(QString::NormalizationForm_C);
    text.replace(QLatin1Char('\n'), QLatin1Char(' '));
    text = trimWhitespaceAndNewlines(text);
    DictionaryEntry entry;
    entry.headword = lookedUp;
    if (text.isEmpty())
        return entry;
    QString rest = text;
    if (!headword.isEmpty() && text.startsWith(headword, Qt::CaseInsensitive) &&
        startsWithCharacters(text, text.left(headword.size()))) {
        entry.headword = text.left(headword.size());
        rest = trimSpaces(text.mid(headword.size()));
    }
    static const QRegularExpression homograph(QStringLiteral("^\\d+\\s*"),
                                              QRegularExpression::UseUnicodePropertiesOption);
    rest.remove(homograph);
    auto [phonetics, afterPronunciation] = pronunciation(rest, headword);
    auto [pos, afterPartOfSpeech] = leadingPartOfSpeech(afterPronunciation);
    auto [forms, afterForms] = wordForms(afterPartOfSpeech);
    QString body = pos.isEmpty() ? afterForms : pos + QLatin1Char(' ') + afterForms;
    body = split(body, kTrailingSections).first;
    const auto [sensesText, phrasesText] = split(body, kPhraseHeadings);
    entry.phonetics = phonetics;
    entry.forms = forms;
    entry.senses = senses(sensesText);
    entry.phrases = phrases(phrasesText);
    return entry;
}

} // namespace SystemDictionaryParser
