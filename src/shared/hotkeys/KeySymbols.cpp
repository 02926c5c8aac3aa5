#include "shared/hotkeys/KeySymbols.h"

#include <QTextBoundaryFinder>

namespace {

bool isJoinable(const QString& character) {
    if (character.size() != 1)
        return false;
    const char16_t c = character.at(0).unicode();
    return (c < 0x80 && QChar(c).isLetterOrNumber()) || c == u'-' || c == u'/' || c == 0x2013 || c == u'+' ||
           c == u'(' || c == u')';
}

bool isWhitespace(const QString& character) {
    return !character.isEmpty() && character.at(0).isSpace();
}

} // namespace

QString KeySymbols::spaced(const QString& text) {
    QString output;
    QString previous;
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, text);
    qsizetype start = 0;
    while (finder.toNextBoundary() != -1) {
        const qsizetype end = finder.position();
        const QString current = text.mid(start, end - start);
        start = end;
        if (!previous.isEmpty() && !isWhitespace(previous) && !isWhitespace(current)) {
            const bool previousJoinable = isJoinable(previous);
            if (!previousJoinable || !isJoinable(current))
                output += QChar(0x2009);
        }
        output += current;
        previous = current;
    }
    return output;
}
