#include "annotation/render/TranslatedTextLayout.h"
#include "annotation/AnnotationMath.h"
#include "annotation/TextMeasuring.h"
#include <QTextBoundaryFinder>
#include <cmath>

namespace TranslatedTextLayout {
namespace {

// Breaks one paragraph greedily; spaces at a break hang past the line's end. Sets
// `brokeWord` when a word had to be cut between characters.
void wrapParagraph(const QString& paragraph, double width, double fontSize, const TextMeasuring& measuring,
                   QStringList& out, bool& brokeWord) {
    if (paragraph.isEmpty()) {
        out.append(QString());
        return;
    }
    const auto fits = [&](const QString& candidate) {
        return measuring.lineWidth(candidate, fontSize) <= width + 1e-9;
    };
    QString line;
    bool open = false;
    for (QString word : paragraph.split(u' ')) {
        if (open) {
            const QString candidate = line + u' ' + word;
            if (fits(candidate)) {
                line = candidate;
                continue;
            }
            out.append(line);
        }
        // A word wider than the line goes grapheme by grapheme.
        while (!word.isEmpty() && !fits(word)) {
            brokeWord = true;
            QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, word);
            qsizetype cut = finder.toNextBoundary();
            for (qsizetype next = finder.toNextBoundary(); next > 0 && fits(word.left(next));
                 next = finder.toNextBoundary())
                cut = next;
            out.append(word.left(cut));
            word = word.mid(cut);
        }
        line = word;
        open = true;
    }
    out.append(line);
}

QStringList wrapped(const QString& text, double width, double fontSize, bool& brokeWord) {
    QStringList lines;
    if (text.isEmpty())
        return lines;
    const std::shared_ptr<const TextMeasuring> measuring = TextMeasuring::current();
    for (const QString& paragraph : text.split(u'\n'))
        wrapParagraph(paragraph, width, fontSize, *measuring, lines, brokeWord);
    return lines;
}

// Whether every word of the text stays whole in a box of that width.
bool keepsWordsWhole(const QString& text, double boxWidth, double fontSize) {
    bool brokeWord = false;
    wrapped(text, textWidth(boxWidth, fontSize), fontSize, brokeWord);
    return !brokeWord;
}

double horizontalX(const QRectF& r, double w, double left, double right) {
    return r.x() + w > right + 0.5 ? std::max(left, right - w) : r.x();
}

} // namespace

Space Space::none(const QRectF& rect) {
    const QRectF r = AnnotationMath::standardized(rect);
    return {r.top(), r.bottom(), r.left(), r.right()};
}

Space Space::below(const QRectF& rect, double maxBottom) {
    Space space = none(rect);
    space.maxBottom = std::max(space.maxBottom, maxBottom);
    return space;
}

double startingFontSize(double lineHeight, bool isCJK) {
    return std::max(lineHeight * (isCJK ? 0.82 : 0.78), minimumFontSize);
}

double textWidth(double boxWidth, double fontSize) {
    return std::max(boxWidth - 2 * paddingRatio * fontSize, 1.0);
}

QStringList wrappedLines(const QString& text, double width, double fontSize) {
    bool brokeWord = false;
    return wrapped(text, width, fontSize, brokeWord);
}

double lineAdvance(double fontSize, double extraLineSpacing) {
    return TextMeasuring::current()->lineHeight(fontSize) + fontSize * lineGapRatio +
           std::max(extraLineSpacing, 0.0);
}

double requiredHeight(const QString& text, double width, double fontSize) {
    const qsizetype n = wrappedLines(text, textWidth(width, fontSize), fontSize).size();
    const double lineHeight = TextMeasuring::current()->lineHeight(fontSize);
    const double suggested = n > 0 ? n * lineHeight + (n - 1) * fontSize * lineGapRatio : 0;
    return std::ceil(suggested - 1e-9) + 2 * verticalPaddingRatio * fontSize;
}

int lineCount(const QString& text, double width, double fontSize) {
    return int(wrappedLines(text, textWidth(width, fontSize), fontSize).size());
}

double extraLineSpacing(const QString& text, double width, double fontSize, double height) {
    const double needed = requiredHeight(text, width, fontSize);
    if (!(needed + 1 < height))
        return 0;
    const int lines = lineCount(text, width, fontSize);
    if (lines < 2)
        return 0;
    return std::min((height - needed) / (lines - 1), fontSize * maxExtraLineSpacingRatio);
}

Fit fit(const QString& text, const QRectF& rect, double startingSize, const Space& space) {
    const QRectF r = AnnotationMath::standardized(rect);
    if (text.isEmpty() || !(r.width() > 0))
        return {startingSize, r, false};
    const double top = std::min(r.top(), space.minTop);
    const double bottom = std::max(r.bottom(), space.maxBottom);
    const double left = std::min(r.left(), space.minLeft);
    const double right = std::max(r.right(), space.maxRight);
    const double minFont = std::max(startingSize * minimumShrink, minimumFontSize);

    QList<double> widths{r.width()};
    const double reach = right - r.x();
    if (r.width() + 0.5 < reach)
        widths.append(reach);
    const double full = right - left;
    if (widths.last() + 0.5 < full)
        widths.append(full);

    // A box that cuts a word between its letters is a last resort: first every width and
    // size that keeps the words whole, then the same search allowing cuts.
    for (const bool wholeWords : {true, false}) {
        const auto acceptable = [&](double w, double fontSize) {
            return !wholeWords || keepsWordsWhole(text, w, fontSize);
        };
        // Half-point steps, counted so that a fractional start cannot drift.
        if (minFont <= startingSize && std::isfinite(startingSize)) {
            for (int step = 0;; ++step) {
                const double fontSize = startingSize - 0.5 * step;
                if (fontSize < minFont)
                    break;
                for (double w : widths) {
                    const double h = std::max(r.height(), requiredHeight(text, w, fontSize));
                    if (r.y() + h <= bottom + 0.5 && acceptable(w, fontSize))
                        return {fontSize, QRectF(horizontalX(r, w, left, right), r.y(), w, h), false};
                }
            }
        }
        for (double w : widths) {
            const double h = std::max(r.height(), requiredHeight(text, w, minFont));
            if (top - 0.5 <= bottom - h && acceptable(w, minFont))
                return {minFont, QRectF(horizontalX(r, w, left, right), std::min(bottom - h, r.y()), w, h),
                        false};
        }
    }
    const double w = widths.last();
    return {minFont, QRectF(horizontalX(r, w, left, right), r.y(), w, std::max(r.height(), bottom - r.y())),
            true};
}

} // namespace TranslatedTextLayout
