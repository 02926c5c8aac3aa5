#include "screen/CaptureModeShortcuts.h"

const QList<CaptureModeShortcut>& CaptureModeShortcuts::all() {
    using M = ScreenshotOverlayMode;
    static const QList<CaptureModeShortcut> table = {
        {CaptureModeTarget::overlay(M::annotate), u's', 1, QStringLiteral("capture.mode.shot"),
         QStringLiteral("camera.viewfinder")},
        {CaptureModeTarget::overlay(M::record), u'r', 15, QStringLiteral("capture.mode.record"),
         QStringLiteral("record.circle")},
        {CaptureModeTarget::overlay(M::scrollCapture), u'l', 37, QStringLiteral("capture.mode.scroll"),
         QStringLiteral("scroll")},
        {CaptureModeTarget::overlay(M::translate), u't', 17, QStringLiteral("capture.mode.translate"),
         QStringLiteral("translate")},
        {CaptureModeTarget::overlay(M::captureText), u'e', 14, QStringLiteral("capture.mode.text"),
         QStringLiteral("text.viewfinder")},
        {CaptureModeTarget::audio(), u'a', 0, QStringLiteral("capture.mode.audio"), QStringLiteral("mic")},
        {CaptureModeTarget::presentation(), u'p', 35, QStringLiteral("capture.mode.present"),
         QStringLiteral("person.and.background.dotted")},
    };
    return table;
}

std::optional<CaptureModeShortcut> CaptureModeShortcuts::shortcutForKeyCode(quint16 keyCode) {
    for (const CaptureModeShortcut& row : all())
        if (row.keyCode == keyCode)
            return row;
    return std::nullopt;
}

std::optional<CaptureModeShortcut> CaptureModeShortcuts::shortcutFor(const CaptureModeTarget& target) {
    for (const CaptureModeShortcut& row : all())
        if (row.target == target)
            return row;
    return std::nullopt;
}

std::optional<int> CaptureModeShortcuts::immediateGroupStart() {
    const auto& table = all();
    for (int i = 0; i < table.size(); ++i)
        if (table[i].startsImmediately())
            return i;
    return std::nullopt;
}

bool CaptureModeShortcuts::modifiersAllowLookup(quint64 modifierFlags) {
    constexpr quint64 blocking = (0xfull << 17) | (1ull << 22) | (0xffull << 24);
    return (modifierFlags & blocking) == 0;
}
