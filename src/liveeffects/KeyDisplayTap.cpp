#include "liveeffects/KeyDisplayTap.h"

#include "platform/GlobalKeyboardEvents.h"
#include "platform/KeyTable.h"
#include "platform/SecureInputFocus.h"
#include "platform/VirtualKeys.h"
#include "shared/hotkeys/GlobalHotKey.h"

#include <QCoreApplication>
#include <QMetaObject>
#include <array>

using namespace VirtualKeys;

namespace {

constexpr ModifierFlags changingModifiers{ModifierFlags::controlBit | ModifierFlags::optionBit |
                                          ModifierFlags::commandBit};

// Keys shown by their name rather than by what they type.
constexpr std::array<quint32, 26> namedKeys = {
    36,  48,  49,  51, 117, 53, 123, 124, 126, 125, 115, 119, 116,
    121, 122, 120, 99, 118, 96, 97,  98,  100, 101, 109, 103, 111,
};

bool isNamedKey(quint32 keyCode) {
    return std::find(namedKeys.begin(), namedKeys.end(), keyCode) != namedKeys.end();
}

} // namespace

KeyDisplayTap::KeyDisplayTap(GlobalKeyboardEvents& keys, SecureInputFocus& secureInput)
    : keys_(keys), secureInput_(secureInput) {}

KeyDisplayTap::~KeyDisplayTap() {
    *alive_ = false;
    stop();
}

bool KeyDisplayTap::start() {
    stop();
    std::shared_ptr<bool> alive = alive_;
    token_ = keys_.addMonitor(KeyboardEventMask::keyDown | KeyboardEventMask::flagsChanged,
                              [this, alive](const KeyboardEvent& event) {
                                  if (*alive)
                                      handle(event);
                              });
    if (!token_)
        return false;
    secureInput_.startFollowing();
    following_ = true;
    return true;
}

void KeyDisplayTap::stop() {
    token_.reset();
    if (following_) {
        following_ = false;
        secureInput_.stopFollowing();
    }
}

QString KeyDisplayTap::modifierSymbols(ModifierFlags flags) {
    return KeyTable::shortcutLabel(flags.heldModifiers());
}

std::optional<KeyDisplayTap::Combo> KeyDisplayTap::combo(const KeyboardEvent& event) {
    const ModifierFlags held = event.modifierFlags.heldModifiers();
    const bool changed = !held.intersection(changingModifiers).isEmpty();
    const quint32 mask = KeyTable::storedModifierMask(held);
    // The space bar adds a visible blank to a run of typed letters, whatever Shift says;
    // alone it shows by its name ("Space", "Shift+Space"), as a lone blank says nothing.
    if (event.keyCode == spaceKey && !changed)
        return Combo{GlobalHotKey::displayName(event.keyCode, mask), false, QStringLiteral("\u2423")};
    if (isNamedKey(event.keyCode))
        return Combo{GlobalHotKey::displayName(event.keyCode, mask), false};
    if (event.charactersIgnoringModifiers.isEmpty())
        return std::nullopt;
    if (changed)
        return Combo{GlobalHotKey::displayName(event.keyCode, mask), false};
    const QString typed = event.characters.isEmpty() ? event.charactersIgnoringModifiers : event.characters;
    // Keys that type a control character (the keypad's Enter) go by their name.
    if (typed.front().category() == QChar::Other_Control)
        return Combo{GlobalHotKey::displayName(event.keyCode, mask), false};
    return Combo{typed.toUpper(), true};
}

void KeyDisplayTap::handle(const KeyboardEvent& event) {
    std::optional<Combo> result;
    if (event.type == KeyboardEvent::Type::keyDown) {
        result = combo(event);
        // What is typed into a password field stays unseen; so does everything typed while
        // the focus cannot be followed.
        if (result && (result->isPlainChar || !result->inRun.isEmpty()) &&
            !secureInput_.allowsPlainCharacters())
            result.reset();
    } else if (event.type == KeyboardEvent::Type::flagsChanged) {
        const ModifierFlags now = event.modifierFlags.heldModifiers();
        const ModifierFlags pressed{now.rawValue & ~lastFlags_.rawValue};
        lastFlags_ = now;
        if (!pressed.isEmpty() && !modifierSymbols(now).isEmpty())
            result = Combo{modifierSymbols(now), false};
    }
    if (!result || !onCombo)
        return;
    // Handed on later, never from inside the event source.
    QMetaObject::invokeMethod(
        QCoreApplication::instance(),
        [alive = std::weak_ptr<bool>(alive_), combo = *std::move(result), this] {
            const auto held = alive.lock();
            if (held && *held && onCombo)
                onCombo(combo);
        },
        Qt::QueuedConnection);
}
