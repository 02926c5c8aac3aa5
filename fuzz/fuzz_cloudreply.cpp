// Random bytes as a cloud translation service's reply: the whole JSON bodies of a batch
// (OpenAI-compatible and Anthropic) with the array of translations inside them, the
// status check of a failed reply, and the streamed server-sent events, cut into chunks
// the way the network delivers them, including a line that never ends. The first byte
// picks the reader and its parameters; the rest is the body.
#include "FuzzSupport.h"
#include "core/translation/TranslationError.h"
#include "translation/CloudTranslationProvider.h"
#include "translation/EventStreamLines.h"

#include <iterator>

namespace {

using Kind = CloudTranslationProvider::Backend::Kind;

void batch(const QByteArray& body, bool anthropic, int expectedCount) {
    QString content;
    try {
        content = anthropic ? CloudTranslationProvider::anthropicContent(body)
                            : CloudTranslationProvider::chatContent(body);
    } catch (const TranslationError&) {
        return;
    }
    const QStringList texts = CloudTranslationProvider::parseStringArray(content, expectedCount);
    FUZZ_CHECK(texts.isEmpty() || texts.size() == expectedCount);
}

void status(const QByteArray& body, int selector) {
    static const int statuses[] = {200, 204, 400, 401, 403, 404, 413, 429, 456, 500, 503, 529};
    try {
        CloudTranslationProvider::checkStatus(statuses[selector % std::size(statuses)], body);
    } catch (const TranslationError&) {
    }
}

void stream(const QByteArray& body, int selector) {
    const Kind kind = selector & 1 ? Kind::anthropic : Kind::openAICompatible;
    const qsizetype chunkSize = selector & 2 ? body.size() + 1 : 1 + (selector >> 2);
    EventStreamLines lines;
    auto handle = [kind](QByteArray line) {
        FUZZ_CHECK(!line.contains('\n') && line.size() <= EventStreamLines::maxLineBytes);
        if (line.endsWith('\r'))
            line.chop(1);
        if (!line.startsWith("data:"))
            return true;
        const QByteArray payload = QString::fromUtf8(line.mid(5)).trimmed().toUtf8();
        if (payload == "[DONE]")
            return false;
        CloudTranslationProvider::streamDelta(payload, kind);
        return true;
    };
    for (qsizetype at = 0; at < body.size(); at += chunkSize) {
        const auto outcome = lines.append(body.mid(at, chunkSize), handle);
        FUZZ_CHECK(lines.pending().size() <= EventStreamLines::maxLineBytes);
        if (outcome != EventStreamLines::Outcome::more)
            return;
    }
    if (!lines.pending().isEmpty())
        handle(lines.pending());
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 1)
        return 0;
    const QByteArray body = FuzzSupport::bytes(data + 1, size - 1);
    const int selector = data[0] >> 2;
    switch (data[0] % 4) {
    case 0:
        batch(body, false, 1 + selector % 6);
        break;
    case 1:
        batch(body, true, 1 + selector % 6);
        break;
    case 2:
        status(body, selector);
        break;
    case 3:
        stream(body, selector);
        break;
    }
    return 0;
}
