// Random text as a WordNet or GCIDE definition: read into senses, laid out for the
// dictionary-text parser, parsed back. Nothing may crash; the senses stay within the
// numbers the layout can write, and the layout's look-alikes come back as the database's
// own characters.
#include "FuzzSupport.h"
#include "core/dictionary/DictdDefinitionLayout.h"
#include "core/dictionary/SystemDictionaryParser.h"

#include <QString>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const QString text = QString::fromUtf8(FuzzSupport::bytes(data, size));
    using namespace DictdDefinitionLayout;
    const QList<Sense> wordNet = wordNetSenses(text);
    const QList<Sense> gcide = gcideSenses(text);
    FUZZ_CHECK(wordNet.size() <= maximumSenses);
    FUZZ_CHECK(gcide.size() <= maximumSenses);
    const std::optional<QString> pronunciation = gcidePronunciation(text);
    const QString headword = text.left(text.indexOf(QLatin1Char(' '))).left(40);
    for (const QList<Sense>& senses : {wordNet, gcide}) {
        const QString layout = englishLayout(headword, pronunciation, senses);
        (void)unguarded(SystemDictionaryParser::parse(layout, headword));
    }
    // Text without look-alikes of its own comes back whole (a number at the very end keeps
    // the no-break space the parser trims, so the probe never ends in one).
    const QString probe = text + QStringLiteral(" .");
    if (unguarded(probe) == probe)
        FUZZ_CHECK(unguarded(guarded(probe)) == probe);
    return 0;
}
