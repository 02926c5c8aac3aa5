// Random bytes into what Apertium's tools print: the mode's pipeline text, parsed into
// commands (only plain words joined by "|"), and the translated stream, unescaped. Text
// escaped for the stream comes back unchanged but for NUL, which the stream cannot carry.
#include "FuzzSupport.h"
#include "platform/linux/ApertiumPipeline.h"

#include <QString>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const QByteArray bytes = FuzzSupport::bytes(data, size);
    const QString text = QString::fromUtf8(bytes);
    if (const auto commands = ApertiumPipeline::parseCommands(text))
        for (const ApertiumPipeline::Command& command : *commands)
            FUZZ_CHECK(!command.program.isEmpty());
    const QString unescaped = ApertiumPipeline::unescaped(bytes);
    FUZZ_CHECK(unescaped.size() <= text.size());
    // NUL ends a text in the stream, so escaping leaves it out; everything else comes back.
    FUZZ_CHECK(ApertiumPipeline::unescaped(ApertiumPipeline::escaped(text)) ==
               QString(text).remove(QChar(0)));
    return 0;
}
