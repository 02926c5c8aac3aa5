// Random bytes as launch-state.json, the record of how far the last run got, read at the
// next start after a crash: a record that decodes encodes to itself.
#include "FuzzSupport.h"
#include "diagnostics/LaunchDiagnostics.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using SessionState = LaunchDiagnostics::SessionState;
    const auto state = SessionState::decoded(FuzzSupport::bytes(data, size));
    if (!state)
        return 0;
    const auto again = SessionState::decoded(state->encoded());
    FUZZ_CHECK(again.has_value());
    FUZZ_CHECK(*again == *state);
    return 0;
}
