// Random bytes as a string table (a translation a person may edit or ship): read as the
// localization manager reads it, then every text formatted with text, whole-number and
// decimal arguments, as the program formats its messages.
#include "FuzzSupport.h"
#include "shared/localization/LocalizationManager.h"
#include "shared/localization/TextFormatter.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const auto table = LocalizationManager::decodeTable(FuzzSupport::bytes(data, size));
    if (!table)
        return 0;
    const QList<FormatArgument> arguments{QStringLiteral("Brenza"), qint64(-42), 2.5, qint64(7)};
    for (auto it = table->begin(); it != table->end(); ++it) {
        TextFormatter::format(it.value(), arguments);
        TextFormatter::format(it.value(), {});
        // A conversion that asks for no argument keeps the text's characters.
        if (!it.value().contains(u'%'))
            FUZZ_CHECK(TextFormatter::format(it.value(), arguments) == it.value());
    }
    return 0;
}
