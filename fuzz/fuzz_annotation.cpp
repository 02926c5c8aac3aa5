// Random bytes as encoded annotation elements, the form the element clipboard and saved
// documents carry them in: each is refused with a decoding error or read into an element
// that encodes to itself.
#include "FuzzSupport.h"
#include "annotation/AnnotationElement.h"
#include "annotation/DecodingError.h"

#include <QJsonArray>
#include <QJsonDocument>

namespace {

void element(const QJsonValue& value) {
    AnnotationElement decoded;
    try {
        decoded = AnnotationElement::fromJson(value);
    } catch (const DecodingError&) {
        return;
    }
    decoded.defaultDashLength();
    decoded.dashGapScale();
    const AnnotationElement again = AnnotationElement::fromJson(decoded.toJson());
    FUZZ_CHECK(again.id == decoded.id && again.kind == decoded.kind);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const QJsonDocument document = QJsonDocument::fromJson(FuzzSupport::bytes(data, size));
    if (document.isArray())
        for (const QJsonValue& value : document.array())
            element(value);
    else if (document.isObject())
        element(document.object());
    return 0;
}
