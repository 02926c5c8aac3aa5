// Random input into the parsers and grouping of recognised and looked-up text: the
// system dictionary's definition text, and text grouping over random line boxes.
// The first byte picks the target.
#include "core/dictionary/SystemDictionaryParser.h"
#include "core/text/Graphemes.h"
#include "core/translation/TextBlockGrouping.h"
#include "core/translation/TextBlockLayoutText.h"
#include "core/translation/TextBlockRuns.h"

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <limits>

namespace {

// Says which invariant broke before stopping.
void checkAt(bool condition, int line) {
    if (!condition) {
        std::fprintf(stderr, "invariant at fuzz_translation.cpp:%d broken\n", line);
        std::abort();
    }
}
#define check(condition) checkAt((condition), __LINE__)

void dictionary(const QByteArray& bytes) {
    const qsizetype split = bytes.indexOf('\0');
    const QString headword = split < 0 ? QStringLiteral("word") : QString::fromUtf8(bytes.left(split));
    const QString text = QString::fromUtf8(split < 0 ? bytes : bytes.mid(split + 1));
    const DictionaryEntry entry = SystemDictionaryParser::parse(text, headword);
    check(entry.phrases.size() <= 6);
    for (const DictionaryEntry::Sense& sense : entry.senses)
        check(sense.examples.size() <= 3);
    for (const DictionaryEntry::Phrase& phrase : entry.phrases) {
        const qsizetype length = Graphemes::count(phrase.text);
        check(length >= 4 && length <= 160);
        check(phrase.text.split(u' ', Qt::SkipEmptyParts).size() >= 2);
    }
    for (const DictionaryEntry::WordForm& form : entry.forms)
        check(!form.value.isEmpty());
    if (const auto decoded = DictionaryEntry::fromJson(entry.toJson()))
        check(*decoded == entry);
    else
        check(false);
}

// Reads the line boxes and texts out of the bytes, in fixed-size records.
class Reader {
public:
    explicit Reader(const QByteArray& bytes) : bytes_(bytes) {}
    bool atEnd() const { return position_ >= bytes_.size(); }
    uint8_t byte() { return atEnd() ? 0 : uint8_t(bytes_[position_++]); }
    // Mostly plausible coordinates, sometimes anything a double can hold.
    double coordinate() {
        const uint8_t kind = byte();
        if (kind < 224)
            return (int(byte()) - 24) / 200.0;
        if (kind < 240) {
            double raw = 0;
            const QByteArray part = bytes_.mid(position_, sizeof raw);
            position_ += part.size();
            std::memcpy(&raw, part.constData(), size_t(part.size()));
            return raw;
        }
        static const double specials[] = {0.0,
                                          -0.0,
                                          1.0,
                                          std::numeric_limits<double>::infinity(),
                                          -std::numeric_limits<double>::infinity(),
                                          std::numeric_limits<double>::quiet_NaN(),
                                          1e300,
                                          -1e-300};
        return specials[kind % 8];
    }
    QString text() {
        const int length = byte() % 48;
        const QByteArray part = bytes_.mid(position_, length);
        position_ += part.size();
        return QString::fromUtf8(part);
    }

private:
    const QByteArray& bytes_;
    qsizetype position_ = 0;
};

void grouping(const QByteArray& bytes) {
    Reader reader(bytes);
    const QSizeF imageSize(reader.byte() * 16.0, reader.byte() * 16.0);
    QList<RecognizedLine> lines;
    while (!reader.atEnd() && lines.size() < 400) {
        RecognizedLine line;
        line.normalizedBox =
            QRectF(reader.coordinate(), reader.coordinate(), reader.coordinate(), reader.coordinate());
        line.confidence = reader.byte() / 255.0f;
        line.text = reader.text();
        lines.append(line);
    }
    const QList<TextBlock> blocks = TextBlockGrouping::group(lines, imageSize);
    check(blocks.size() <= TextBlockGrouping::Tolerances().maxBlocks);
    for (const TextBlock& block : blocks) {
        check(!block.text.isEmpty()); // line breaks alone count as text here
        check(block.indentLevel >= 0 && block.indentLevel <= 6);
    }
    const QList<QList<int>> runs = TextBlockRuns::group(blocks);
    int next = 0;
    for (const QList<int>& run : runs) {
        check(!run.isEmpty());
        for (int index : run)
            check(index == next++);
        TextBlockRuns::box(run, blocks);
    }
    check(next == blocks.size());
    QStringList translations;
    for (const TextBlock& block : blocks)
        translations.append(block.translatableText().toUpper());
    TextBlockLayoutText::render(blocks);
    TextBlockLayoutText::render(blocks, translations.mid(0, translations.size() / 2));
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0)
        return 0;
    const QByteArray bytes(reinterpret_cast<const char*>(data) + 1, static_cast<qsizetype>(size - 1));
    switch (data[0] % 2) {
    case 0:
        dictionary(bytes);
        break;
    case 1:
        grouping(bytes);
        break;
    }
    return 0;
}
