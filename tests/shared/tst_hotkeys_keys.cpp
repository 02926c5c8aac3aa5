// The key table, the held modifiers, bindings, their texts and the double-tap choices.
#include "platform/HeldModifierKeys.h"
#include "platform/KeyTable.h"
#include "shared/hotkeys/DoubleTapModifier.h"
#include "shared/hotkeys/GlobalHotKey.h"
#include "shared/hotkeys/GlobalHotkeyBinding.h"
#include "shared/hotkeys/HotkeyCaptureMonitor.h"
#include "shared/localization/Localization.h"

#include <QKeyEvent>
#include <QTest>

Q_DECLARE_METATYPE(std::optional<GlobalHotkeyBinding>)
Q_DECLARE_METATYPE(ModifierFlags)
Q_DECLARE_METATYPE(KeyboardEvent)
Q_DECLARE_METATYPE(std::optional<QString>)

namespace {
KeyboardEvent keyDown(quint32 keyCode, ModifierFlags flags,
                      KeyboardEvent::Type type = KeyboardEvent::Type::keyDown) {
    KeyboardEvent event;
    event.type = type;
    event.keyCode = keyCode;
    event.modifierFlags = flags;
    return event;
}

// A raw key event as the desktop's key source hears it, or (keycode 0) the server's modifier
// state as a change of the keyboard's state or a display starting tells it.
struct RawStep {
    quint32 keycode = 0;
    ModifierFlags flag;
    bool press = true;
};
RawStep press(quint32 keycode, ModifierFlags flag = {}) {
    return {keycode, flag, true};
}
RawStep release(quint32 keycode, ModifierFlags flag = {}) {
    return {keycode, flag, false};
}
RawStep server(ModifierFlags state) {
    return {0, state, true};
}
constexpr quint32 controlLeft = 37, controlRight = 105, shiftLeft = 50, superLeft = 133, altLeft = 64,
                  letterS = 39, digitTwo = 11;
constexpr ModifierFlags ctrl = ModifierFlags::command(), shift = ModifierFlags::shift(),
                        super = ModifierFlags::control(), alt = ModifierFlags::option();
} // namespace
Q_DECLARE_METATYPE(QList<RawStep>)

class TestHotkeyKeys : public QObject {
    Q_OBJECT
private slots:
    // Raw key events miss the releases that happen while a grab of the program holds the
    // keyboard: the server's state decides what is still held.
    void heldModifiersFollowTheServer_data() {
        QTest::addColumn<QList<RawStep>>("steps");
        QTest::addColumn<ModifierFlags>("held");
        // Ctrl+Shift+2's modifiers let go under the overlay's grab; then S is typed.
        QTest::newRow("hot key's releases never seen")
            << QList<RawStep>{press(controlLeft, ctrl), press(shiftLeft, shift), server({}), press(letterS)}
            << ModifierFlags{};
        QTest::newRow("Shift+Super+2's releases never seen, Caps Lock on")
            << QList<RawStep>{press(superLeft, super), press(shiftLeft, shift),
                              server(ModifierFlags::capsLock()), press(letterS)}
            << ModifierFlags{};
        QTest::newRow("one release never seen, the other key still held")
            << QList<RawStep>{press(controlLeft, ctrl), press(shiftLeft, shift), server(ctrl), press(letterS)}
            << ctrl;
        QTest::newRow("a chord as it comes")
            << QList<RawStep>{press(controlLeft, ctrl), server(ctrl), press(altLeft, alt), server(ctrl | alt),
                              press(digitTwo)}
            << (ctrl | alt);
        QTest::newRow("the state told before the key's own press")
            << QList<RawStep>{server(ctrl), press(controlLeft, ctrl)} << ctrl;
        QTest::newRow("the state told before the key's own release")
            << QList<RawStep>{press(controlLeft, ctrl), server({}), release(controlLeft, ctrl)}
            << ModifierFlags{};
        QTest::newRow("left and right Ctrl, the right one let go")
            << QList<RawStep>{press(controlLeft, ctrl), press(controlRight, ctrl),
                              release(controlRight, ctrl), server(ctrl), press(letterS)}
            << ctrl;
    }
    void heldModifiersFollowTheServer() {
        QFETCH(QList<RawStep>, steps);
        QFETCH(ModifierFlags, held);
        HeldModifierKeys keys;
        for (const RawStep& step : steps) {
            if (step.keycode == 0)
                keys.reconcile(step.flag);
            else
                QCOMPARE(keys.update(step.keycode, step.flag, step.press), keys.flags());
        }
        QCOMPARE(keys.flags(), held);
    }

    void displayName_data() {
        QTest::addColumn<quint32>("keyCode");
        QTest::addColumn<quint32>("modifiers");
        QTest::addColumn<QString>("expected");
        QTest::newRow("P with command shift") << 35u << 0x300u << QStringLiteral("Ctrl+Shift+P");
        QTest::newRow("V alone") << 9u << 0u << QStringLiteral("V");
        QTest::newRow("all four, fixed order") << 0u << 0x1B00u << QStringLiteral("Ctrl+Alt+Shift+Super+A");
        QTest::newRow("control shift 2 is Super") << 19u << 0x1200u << QStringLiteral("Shift+Super+2");
        QTest::newRow("option is Alt") << 19u << 0xA00u << QStringLiteral("Alt+Shift+2");
        QTest::newRow("return") << 36u << 0x100u << QStringLiteral("Ctrl+Return");
        QTest::newRow("keypad enter") << 76u << 0u << QStringLiteral("Enter");
        QTest::newRow("space") << 49u << 0x100u << QStringLiteral("Ctrl+Space");
        QTest::newRow("escape") << 53u << 0x800u << QStringLiteral("Alt+Esc");
        QTest::newRow("other bits ignored") << 19u << 0x310u << QStringLiteral("Ctrl+Shift+2");
        QTest::newRow("unknown code") << 10u << 0x100u << QStringLiteral("Ctrl+Key10");
    }
    void displayName() {
        QFETCH(quint32, keyCode);
        QFETCH(quint32, modifiers);
        QFETCH(QString, expected);
        QCOMPARE(GlobalHotKey::displayName(keyCode, modifiers), expected);
    }

    void defaults() {
        QCOMPARE(GlobalHotKey::defaultKeyCode, 9u);
        QCOMPARE(GlobalHotKey::defaultModifiers, 0x300u);
        QCOMPARE(GlobalHotKey::defaultDisplayName(), QStringLiteral("Ctrl+Shift+V"));
        QCOMPARE(GlobalHotkeyBinding::defaultOpenPanel,
                 (GlobalHotkeyBinding{GlobalHotKey::defaultKeyCode, GlobalHotKey::defaultModifiers}));
        QCOMPARE(GlobalHotkeyBinding::defaultPinFirstItem.displayName(), QStringLiteral("Ctrl+Shift+P"));
        QCOMPARE(GlobalHotkeyBinding::defaultScreenshot.displayName(), QStringLiteral("Ctrl+Shift+2"));
        QCOMPARE(GlobalHotkeyBinding::defaultRecording.displayName(), QStringLiteral("Shift+Super+2"));
        QCOMPARE(GlobalHotkeyBinding::defaultTranslateRegion.displayName(), QStringLiteral("Alt+Shift+2"));
        QVERIFY((GlobalHotkeyBinding{19, 0x300} != GlobalHotkeyBinding{19, 0x310}));
    }

    void modifierMaskFromFlags_data() {
        QTest::addColumn<ModifierFlags>("flags");
        QTest::addColumn<quint32>("mask");
        QTest::addColumn<bool>("valid");
        QTest::newRow("command shift")
            << (ModifierFlags::command() | ModifierFlags::shift()) << 0x300u << true;
        QTest::newRow("control option")
            << (ModifierFlags::control() | ModifierFlags::option()) << 0x1800u << true;
        QTest::newRow("shift alone") << ModifierFlags::shift() << 0x200u << false;
        QTest::newRow("locks and pads dropped")
            << (ModifierFlags::capsLock() | ModifierFlags::function() | ModifierFlags::numericPad() |
                ModifierFlags::help() | ModifierFlags::option())
            << 0x800u << true;
    }
    void modifierMaskFromFlags() {
        QFETCH(ModifierFlags, flags);
        QFETCH(quint32, mask);
        QFETCH(bool, valid);
        QCOMPARE(GlobalHotkeyBinding::modifierMaskFrom(flags), mask);
        QCOMPARE((GlobalHotkeyBinding{0, mask}.isValid()), valid);
    }

    void bindingFromEvent_data() {
        QTest::addColumn<KeyboardEvent>("event");
        QTest::addColumn<std::optional<GlobalHotkeyBinding>>("expected");
        QTest::newRow("control shift 2") << keyDown(19, ModifierFlags::control() | ModifierFlags::shift())
                                         << std::optional(GlobalHotkeyBinding::defaultRecording);
        QTest::newRow("A with shift only")
            << keyDown(0, ModifierFlags::shift()) << std::optional<GlobalHotkeyBinding>();
        QTest::newRow("command key itself")
            << keyDown(55, ModifierFlags::command()) << std::optional<GlobalHotkeyBinding>();
        QTest::newRow("key up") << keyDown(19, ModifierFlags::command(), KeyboardEvent::Type::keyUp)
                                << std::optional<GlobalHotkeyBinding>();
        QTest::newRow("caps lock is no modifier")
            << keyDown(0, ModifierFlags::capsLock()) << std::optional<GlobalHotkeyBinding>();
        QTest::newRow("command delete")
            << keyDown(51, ModifierFlags::command()) << std::optional(GlobalHotkeyBinding{51, 0x100});
    }
    void bindingFromEvent() {
        QFETCH(KeyboardEvent, event);
        QFETCH(std::optional<GlobalHotkeyBinding>, expected);
        QCOMPARE(GlobalHotkeyBinding::fromEvent(event), expected);
    }

    void settingsDisplayName() {
        QCOMPARE(GlobalHotkeyBinding::settingsDisplayName(std::nullopt), L("hotkey.notSet"));
        QVERIFY(GlobalHotkeyBinding::notSetLabel() != QStringLiteral("hotkey.notSet"));
        QCOMPARE(GlobalHotkeyBinding::settingsDisplayName(GlobalHotkeyBinding{19, 0xA00}),
                 QStringLiteral("Alt+Shift+2"));
    }

    void menuKeyEquivalent_data() {
        QTest::addColumn<quint32>("keyCode");
        QTest::addColumn<QString>("expected");
        QTest::newRow("return") << 36u << QStringLiteral("\r");
        QTest::newRow("keypad enter") << 76u << QStringLiteral("\r");
        QTest::newRow("F1") << 122u << QString();
        QTest::newRow("grave") << 50u << QString();
        QTest::newRow("H") << 4u << QStringLiteral("h");
        QTest::newRow("5") << 23u << QStringLiteral("5");
        QTest::newRow("space") << 49u << QStringLiteral(" ");
        QTest::newRow("escape") << 53u << QString(QChar(0x1b));
        QTest::newRow("tab") << 48u << QStringLiteral("\t");
    }
    void menuKeyEquivalent() {
        QFETCH(quint32, keyCode);
        QFETCH(QString, expected);
        QCOMPARE((GlobalHotkeyBinding{keyCode, 0x100}.menuKeyEquivalent()), expected);
    }

    void menuModifierMask() {
        QCOMPARE((GlobalHotkeyBinding{0, 0x1A00}.menuKeyEquivalentModifierMask()),
                 ModifierFlags::control() | ModifierFlags::option() | ModifierFlags::shift());
        QCOMPARE((GlobalHotkeyBinding{0, 0x100 | 0x10}.menuKeyEquivalentModifierMask()),
                 ModifierFlags::command());
    }

    void doubleTapModifier() {
        QCOMPARE(allCases<DoubleTapModifier>(),
                 (QList<DoubleTapModifier>{DoubleTapModifier::off, DoubleTapModifier::command,
                                           DoubleTapModifier::option, DoubleTapModifier::control}));
        QCOMPARE(fromRawValue<DoubleTapModifier>("shift"), std::nullopt);
        QCOMPARE(eventFlag(DoubleTapModifier::off), std::nullopt);
        QCOMPARE(eventFlag(DoubleTapModifier::command)->rawValue, 0x100000ull);
        QCOMPARE(eventFlag(DoubleTapModifier::option)->rawValue, 0x80000ull);
        QCOMPARE(eventFlag(DoubleTapModifier::control)->rawValue, 0x40000ull);
        for (DoubleTapModifier modifier : allCases<DoubleTapModifier>())
            QCOMPARE(label(modifier), L("doubletap." + toRawValue(modifier)));
        QVERIFY(label(DoubleTapModifier::off) != QStringLiteral("doubletap.off"));
    }

    // Every key of the table is named as Linux desktops name it, and never by a glyph.
    void keyLabel_data() {
        QTest::addColumn<quint32>("keyCode");
        QTest::addColumn<QString>("expected");
        QTest::newRow("letter") << 4u << QStringLiteral("H");
        QTest::newRow("digit row order") << 22u << QStringLiteral("6");
        QTest::newRow("grave") << 50u << QStringLiteral("`");
        QTest::newRow("minus") << 27u << QStringLiteral("-");
        QTest::newRow("tab") << 48u << QStringLiteral("Tab");
        QTest::newRow("backspace") << 51u << QStringLiteral("Backspace");
        QTest::newRow("forward delete") << 117u << QStringLiteral("Delete");
        QTest::newRow("return") << 36u << QStringLiteral("Return");
        QTest::newRow("keypad enter") << 76u << QStringLiteral("Enter");
        QTest::newRow("keypad digit") << 84u << QStringLiteral("Num 2");
        QTest::newRow("keypad plus") << 69u << QStringLiteral("Num +");
        QTest::newRow("left arrow") << 123u << QStringLiteral("Left");
        QTest::newRow("up arrow") << 126u << QStringLiteral("Up");
        QTest::newRow("F1") << 122u << QStringLiteral("F1");
        QTest::newRow("F13") << 105u << QStringLiteral("F13");
        QTest::newRow("page down") << 121u << QStringLiteral("Page Down");
        QTest::newRow("insert") << 114u << QStringLiteral("Insert");
        QTest::newRow("super key itself") << 59u << QStringLiteral("Super");
        QTest::newRow("not in the table") << 52u << QStringLiteral("Key52");
    }
    void keyLabel() {
        QFETCH(quint32, keyCode);
        QFETCH(QString, expected);
        QCOMPARE(KeyTable::keyLabel(keyCode), expected);
        QCOMPARE(GlobalHotKey::displayName(keyCode, 0x100), "Ctrl+" + expected);
    }

    void noGlyphsInAnyLabel() {
        QStringList offending;
        for (quint32 keyCode = 0; keyCode < 128; ++keyCode) {
            const QString label = GlobalHotKey::displayName(keyCode, 0x1B00);
            for (QChar c : label)
                if (c.unicode() < 0x20 || c.unicode() >= 0x7f) {
                    offending << QString::number(keyCode) + ": " + label;
                    break;
                }
        }
        QCOMPARE(offending, QStringList());
    }

    // The recorder's preview while only modifiers are held.
    void modifierPreview_data() {
        QTest::addColumn<ModifierFlags>("flags");
        QTest::addColumn<std::optional<QString>>("expected");
        QTest::newRow("none") << ModifierFlags() << std::optional<QString>();
        QTest::newRow("caps lock alone") << ModifierFlags::capsLock() << std::optional<QString>();
        QTest::newRow("command shift")
            << (ModifierFlags::command() | ModifierFlags::shift()) << std::optional<QString>("Ctrl+Shift");
        QTest::newRow("all four with locks")
            << (ModifierFlags::control() | ModifierFlags::shift() | ModifierFlags::option() |
                ModifierFlags::command() | ModifierFlags::capsLock() | ModifierFlags::numericPad())
            << std::optional<QString>("Ctrl+Alt+Shift+Super");
        QTest::newRow("control is Super") << ModifierFlags::control() << std::optional<QString>("Super");
    }
    void modifierPreview() {
        QFETCH(ModifierFlags, flags);
        QFETCH(std::optional<QString>, expected);
        QCOMPARE(HotkeyCaptureMonitor::modifierString(flags), expected);
    }

    void keyTableBothWays() {
        for (quint32 keyCode : {0u, 19u, 36u, 49u, 51u, 53u, 84u, 122u, 126u}) {
            const auto keysym = KeyTable::keysymForVirtualKey(keyCode);
            QVERIFY(keysym);
            QCOMPARE(KeyTable::virtualKeyForKeysym(*keysym), keyCode);
            QCOMPARE(KeyTable::virtualKeyForX11Keycode(*KeyTable::x11KeycodeForVirtualKey(keyCode)), keyCode);
            const bool keypad = KeyTable::entryForVirtualKey(keyCode)->keypad;
            QCOMPARE(KeyTable::virtualKeyForQtKey(*KeyTable::qtKeyForVirtualKey(keyCode), keypad), keyCode);
        }
        // Qt names the shifted symbol: Shift-2 is Key_At on a US layout.
        QCOMPARE(KeyTable::virtualKeyForQtKey(Qt::Key_At, false), 19u);
        QCOMPARE(KeyTable::virtualKeyForQtKey(Qt::Key_Backtab, false), 48u);
        // Shift-= on the main block, not the keypad's plus.
        QCOMPARE(KeyTable::virtualKeyForQtKey(Qt::Key_Plus, false), 24u);
        QCOMPARE(KeyTable::virtualKeyForQtKey(Qt::Key_Plus, true), 69u);
        QCOMPARE(KeyTable::virtualKeyForQtKey(Qt::Key_2, true), 84u);
        QCOMPARE(*KeyTable::keysymForVirtualKey(19), 0x32u);
        QCOMPARE(*KeyTable::x11KeycodeForVirtualKey(19), 11u);
        QCOMPARE(KeyTable::keysymForVirtualKey(10), std::nullopt);
    }

    void modifiersBothWays() {
        const ModifierFlags all = ModifierFlags::command() | ModifierFlags::control() |
                                  ModifierFlags::option() | ModifierFlags::shift();
        QCOMPARE(KeyTable::qtModifiers(ModifierFlags::command()), Qt::KeyboardModifiers(Qt::ControlModifier));
        QCOMPARE(KeyTable::qtModifiers(ModifierFlags::control()), Qt::KeyboardModifiers(Qt::MetaModifier));
        QCOMPARE(KeyTable::qtModifiers(ModifierFlags::option()), Qt::KeyboardModifiers(Qt::AltModifier));
        QCOMPARE(KeyTable::modifierFlagsFromQt(KeyTable::qtModifiers(all)), all);
        QCOMPARE(KeyTable::modifierFlagsFromStoredMask(KeyTable::storedModifierMask(all)), all);
        QCOMPARE(KeyTable::storedModifierMask(all), 0x1B00u);
        QCOMPARE(KeyTable::x11ModifierMask(ModifierFlags::command() | ModifierFlags::shift()),
                 quint16(KeyTable::X11::controlMask | KeyTable::X11::shiftMask));
        QCOMPARE(KeyTable::x11ModifierMask(ModifierFlags::control()), KeyTable::X11::mod4Mask);
        QCOMPARE(KeyTable::modifierFlagsFromX11State(KeyTable::x11ModifierMask(all)), all);
        // Num Lock is never a modifier; Caps Lock shows but holds nothing.
        const ModifierFlags locked = KeyTable::modifierFlagsFromX11State(
            KeyTable::X11::mod2Mask | KeyTable::X11::lockMask | KeyTable::X11::controlMask);
        QCOMPARE(locked, ModifierFlags::command() | ModifierFlags::capsLock());
        QCOMPARE(locked.heldModifiers(), ModifierFlags::command());
        QCOMPARE(KeyTable::storedModifierMask(locked), 0x100u);
    }

    void qtKeyEvents() {
        const QKeyEvent two(QEvent::KeyPress, Qt::Key_At, Qt::ControlModifier | Qt::ShiftModifier);
        const auto down = KeyTable::keyboardEvent(two);
        QVERIFY(down);
        QCOMPARE(down->type, KeyboardEvent::Type::keyDown);
        QCOMPARE(down->keyCode, 19u);
        QCOMPARE(down->modifierFlags, ModifierFlags::command() | ModifierFlags::shift());
        QCOMPARE(down->charactersIgnoringModifiers, QStringLiteral("2"));
        // Pressing a modifier key changes the flags by that key, whatever Qt reported.
        const auto press =
            KeyTable::keyboardEvent(QKeyEvent(QEvent::KeyPress, Qt::Key_Control, Qt::NoModifier));
        QCOMPARE(press->type, KeyboardEvent::Type::flagsChanged);
        QCOMPARE(press->modifierFlags, ModifierFlags::command());
        const auto release =
            KeyTable::keyboardEvent(QKeyEvent(QEvent::KeyRelease, Qt::Key_Super_L, Qt::MetaModifier));
        QCOMPARE(release->type, KeyboardEvent::Type::flagsChanged);
        QCOMPARE(release->modifierFlags, ModifierFlags());
        const auto letter =
            KeyTable::keyboardEvent(QKeyEvent(QEvent::KeyPress, Qt::Key_C, Qt::ControlModifier));
        QCOMPARE(letter->keyCode, 8u);
        QCOMPARE(letter->charactersIgnoringModifiers, QStringLiteral("c"));
    }
};

QTEST_MAIN(TestHotkeyKeys)
#include "tst_hotkeys_keys.moc"
