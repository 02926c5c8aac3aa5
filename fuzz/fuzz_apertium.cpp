// Random bytes into what Apertium's tools print: the mode's pipeline text, parsed into
// commands (only plain words joined by "|"), and the translated stream, unescaped. Text
// escaped for the stream comes back unchanged but for NUL, which the stream cannot carry.
// A downloaded pair's mode is accepted only as bare tool names reading files inside the
// pair's folder.
#include "FuzzSupport.h"
#include "platform/linux/ApertiumPipeline.h"
#include "platform/linux/AptTranslationPackInstaller.h"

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

    const QString user = QStringLiteral("/home/user/.local/share/Brenza/apertium");
    const QString pair = user + QStringLiteral("/apertium-eng-spa");
    QString reason;
    if (const auto accepted = AptTranslationPackInstaller::acceptedMode(
            text, user, {QStringLiteral("apertium-eng-spa")}, reason)) {
        const auto commands = ApertiumPipeline::parseCommands(*accepted);
        FUZZ_CHECK(commands && !commands->isEmpty());
        for (const ApertiumPipeline::Command& command : *commands) {
            FUZZ_CHECK(!command.program.contains(u'/'));
            for (const QString& argument : command.arguments)
                FUZZ_CHECK(
                    !argument.contains(u'/') ||
                    ((argument == pair || argument.startsWith(pair + u'/')) && !argument.contains(u"..")));
        }
    }
    return 0;
}
