#pragma once
#include "platform/RawEnum.h"

#include <QHashFunctions>
#include <array>
#include <optional>
#include <utility>

// What one ingested frame did to the long image (ScrollStitcher::Result).
struct ScrollStitcherResult {
    // The outcome's case; appended and prepended carry the number of rows added.
    struct Kind {
        enum class Case { appended, prepended, first, noChange, lowConfidence };

        Case value = Case::lowConfidence;
        int rows = 0; // only for appended and prepended, else 0

        static Kind appended(int rows) { return {Case::appended, rows}; }
        static Kind prepended(int rows) { return {Case::prepended, rows}; }
        static Kind first() { return {Case::first, 0}; }
        static Kind noChange() { return {Case::noChange, 0}; }
        static Kind lowConfidence() { return {Case::lowConfidence, 0}; }

        bool addsRows() const { return value == Case::appended || value == Case::prepended; }
        bool operator==(const Kind&) const = default;
    };

    Kind kind;
    int totalHeight = 0;
    std::optional<int> delta;

    bool operator==(const ScrollStitcherResult&) const = default;
};

inline constexpr std::array<std::pair<ScrollStitcherResult::Kind::Case, const char*>, 5>
rawValueTable(ScrollStitcherResult::Kind::Case) {
    using C = ScrollStitcherResult::Kind::Case;
    return {{{C::appended, "appended"},
             {C::prepended, "prepended"},
             {C::first, "first"},
             {C::noChange, "noChange"},
             {C::lowConfidence, "lowConfidence"}}};
}

inline size_t qHash(const ScrollStitcherResult::Kind& kind, size_t seed = 0) {
    return qHashMulti(seed, int(kind.value), kind.rows);
}
