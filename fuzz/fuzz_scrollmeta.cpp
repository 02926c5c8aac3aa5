// Random bytes as a recorded scroll session's meta.json, which the replay tools read back:
// it is refused with a decoding error or read into an index that encodes to itself.
#include "FuzzSupport.h"
#include "scroll/ScrollSessionRecorder.h"

#include <QJsonDocument>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using Meta = ScrollSessionRecorder::Meta;
    Meta meta;
    try {
        meta = Meta::fromJson(FuzzSupport::bytes(data, size));
    } catch (const ScrollSessionDecodingError&) {
        return 0;
    }
    const Meta again = Meta::fromJson(QJsonDocument(meta.toJson()).toJson());
    FUZZ_CHECK(again.frames == meta.frames && again.frameWidth == meta.frameWidth &&
               again.frameHeight == meta.frameHeight && again.version == meta.version);
    return 0;
}
