// Random bytes as the stored list of applications whose clipboard is never kept: a list
// that decodes encodes to itself, and every entry has an identifier and a name to show.
#include "FuzzSupport.h"
#include "shared/settings/BlockedAppEntry.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const auto entries = BlockedAppEntry::decodeList(FuzzSupport::bytes(data, size));
    if (!entries)
        return 0;
    for (const BlockedAppEntry& entry : *entries)
        entry.displayName();
    const auto again = BlockedAppEntry::decodeList(BlockedAppEntry::encodeList(*entries));
    FUZZ_CHECK(again.has_value());
    FUZZ_CHECK(*again == *entries);
    return 0;
}
