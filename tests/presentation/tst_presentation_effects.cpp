// The pointer and key effects of presentation mode offscreen, over two fake displays: which
// sources run for which switches, the halo and the spotlight's hole on the display under the
// pointer only, one ring per click, the key pill, the stored look, the effect digits, and
// the channel without the key display.
#include "PresentationTestSupport.h"
#include "liveeffects/EffectColor.h"
#include "liveeffects/KeyDisplayTap.h"
#include "platform/VirtualKeys.h"
#include "presentation/PresentationEffectsCoordinator.h"
#include "shared/build/BuildTarget.h"

#include <QTest>

Q_DECLARE_METATYPE(std::optional<quint32>)

using Effects = QList<PresentationEffect>;
using Entry = PresentationEffectsCoordinator::MenuEntry;

namespace {

constexpr double tick = PresentationEffectsCoordinator::followTickSeconds;

// Desktop keys that can go deaf, as where the window system offers no global key events.
class SwitchableKeyboardEvents final : public GlobalKeyboardEvents {
public:
    std::unique_ptr<KeyboardMonitorToken> addMonitor(quint64 mask, Handler handler) override {
        return deaf ? nullptr : inner.addMonitor(mask, std::move(handler));
    }
    bool deaf = true;
    FakeGlobalKeyboardEvents inner;
};

PointerEvent mouseDown(double timestamp, QPointF location = {}) {
    PointerEvent event;
    event.type = PointerEvent::Type::leftMouseDown;
    event.timestamp = timestamp;
    event.location = location;
    return event;
}

} // namespace

class TestPresentationEffects : public QObject {
    Q_OBJECT

    static void switchOn(ControllerFixture& f, const Effects& effects) {
        for (PresentationEffect effect : effects)
            Prefs::setEffect(effect, true, f.defaults);
    }
    static PointerEffectsView& effects(ControllerFixture& f, quint32 id) {
        return *f.controller.surface(id)->effects();
    }
    static LiveSpotlightView& spotlight(ControllerFixture& f, quint32 id) {
        return *f.controller.surface(id)->spotlight();
    }

private slots:
    void init() { BuildTarget::overrideCurrentForTesting(BuildTarget::brenzaDirect); }
    void cleanup() { BuildTarget::overrideCurrentForTesting(std::nullopt); }

    // Each source runs exactly while an effect that needs it is on; stop takes every one
    // away and a new start brings back what the preferences say.
    void sourcesFollowTheSwitches_data() {
        QTest::addColumn<Effects>("on");
        QTest::addColumn<bool>("follows");
        QTest::addColumn<bool>("clicks");
        QTest::addColumn<bool>("keys");
        using E = PresentationEffect;
        QTest::newRow("none") << Effects{} << false << false << false;
        QTest::newRow("cursor") << Effects{E::cursor} << true << false << false;
        QTest::newRow("spotlight") << Effects{E::spotlight} << true << false << false;
        QTest::newRow("ripple") << Effects{E::ripple} << false << true << false;
        QTest::newRow("keys") << Effects{E::keyDisplay} << false << false << true;
        QTest::newRow("all") << Effects{E::cursor, E::spotlight, E::ripple, E::keyDisplay} << true << true
                             << true;
    }
    void sourcesFollowTheSwitches() {
        QFETCH(Effects, on);
        QFETCH(bool, follows);
        QFETCH(bool, clicks);
        QFETCH(bool, keys);
        ControllerFixture f;
        switchOn(f, on);
        for (int round = 0; round < 2; ++round) {
            f.controller.start(true);
            PresentationEffectsCoordinator& coordinator = f.controller.effects();
            for (PresentationEffect effect : PresentationEffects::offered())
                QCOMPARE(coordinator.isOn(effect), on.contains(effect));
            QCOMPARE(f.controller.toolbarModel().effectsOn(), !on.isEmpty());
            QCOMPARE(coordinator.isFollowing(), follows);
            QCOMPARE(f.pointers.globalMonitorCount(), std::size_t(clicks));
            QCOMPARE(f.pointers.localMonitorCount(), std::size_t(clicks));
            QCOMPARE(coordinator.keyTap() != nullptr, keys);
            QCOMPARE(f.secureInput.followers, int(keys));

            f.controller.stop();
            QVERIFY(coordinator.options().empty());
            QVERIFY(!coordinator.isFollowing());
            QCOMPARE(f.pointers.globalMonitorCount(), std::size_t(0));
            QCOMPARE(f.pointers.localMonitorCount(), std::size_t(0));
            QVERIFY(!coordinator.keyTap());
            QCOMPARE(f.secureInput.followers, 0);
        }
    }

    // The halo and the hole show on the surface under the pointer, at the pointer in the
    // surface's own coordinates, within one tick; every other surface shows neither. A
    // display's bottom and left edges are its own, its top and right ones are not.
    void followTheSurfaceUnderThePointer_data() {
        QTest::addColumn<QPointF>("pointer");
        QTest::addColumn<std::optional<quint32>>("hit");
        QTest::addColumn<QPointF>("local");
        // The second display's top lies 120 below the primary's in Qt's terms.
        QTest::newRow("primary") << QPointF(100, 100) << std::optional(primaryID) << QPointF(100, 500);
        QTest::newRow("second") << QPointF(900, 200) << std::optional(secondID) << QPointF(100, 280);
        QTest::newRow("second's bottom left corner")
            << QPointF(800, 0) << std::optional(secondID) << QPointF(0, 480);
        QTest::newRow("primary's top edge") << QPointF(100, 600) << std::optional<quint32>() << QPointF();
        QTest::newRow("beyond the right") << QPointF(1440, 100) << std::optional<quint32>() << QPointF();
    }
    void followTheSurfaceUnderThePointer() {
        QFETCH(QPointF, pointer);
        QFETCH(std::optional<quint32>, hit);
        QFETCH(QPointF, local);
        ControllerFixture f;
        Prefs::setScope(PresentationScope::allScreens, f.defaults);
        switchOn(f, {PresentationEffect::cursor, PresentationEffect::spotlight});
        f.controller.start(true);
        f.screens.setPointer(QPointF(700, 300));
        f.clock.advance(tick);
        QVERIFY(effects(f, primaryID).isSpotlightVisible());
        QVERIFY(spotlight(f, primaryID).isWashVisible());

        f.screens.setPointer(pointer);
        f.clock.advance(tick);
        for (quint32 id : {primaryID, secondID}) {
            const bool shown = hit == id;
            QCOMPARE(effects(f, id).isSpotlightVisible(), shown);
            QCOMPARE(spotlight(f, id).isWashVisible(), shown);
            if (shown) {
                QCOMPARE(effects(f, id).spotlightCenter(), local);
                QCOMPARE(spotlight(f, id).holeCenter(), std::optional(local));
            }
        }
    }

    // Presenting one display with the pointer on another: no halo, no hole, no ring, and
    // the keys show on the presented display.
    void pointerOnAnUnpresentedDisplay() {
        ControllerFixture f;
        Prefs::setStartsAnnotating(false, f.defaults);
        switchOn(f, PresentationEffects::offered());
        f.controller.start(std::nullopt);
        QCOMPARE(f.presentedIDs(), QList<quint32>{primaryID});
        f.clock.advance(tick);
        QVERIFY(effects(f, primaryID).isSpotlightVisible());

        f.screens.setPointer(QPointF(900, 200));
        f.clock.advance(tick);
        QVERIFY(!effects(f, primaryID).isSpotlightVisible());
        QVERIFY(!spotlight(f, primaryID).isWashVisible());
        f.pointers.sendGlobal(mouseDown(1));
        QCOMPARE(effects(f, primaryID).ringCount(), 0);
        f.key(VirtualKeys::returnKey);
        QCoreApplication::sendPostedEvents();
        QCOMPARE(effects(f, primaryID).pillText(), QStringLiteral("Return"));
        QCOMPARE(effects(f, primaryID).pillOpacity(), 1.0);
    }

    // A click told by both monitors rings once, where the pointer is now; our own windows
    // still get the click.
    void oneRingPerClick() {
        ControllerFixture f;
        Prefs::setScope(PresentationScope::allScreens, f.defaults);
        switchOn(f, {PresentationEffect::ripple});
        f.controller.start(true);
        f.screens.setPointer(QPointF(900, 200));
        // The event's own place is on the other display: the pointer decides.
        f.pointers.sendGlobal(mouseDown(5, QPointF(100, 100)));
        QVERIFY(!f.pointers.sendLocal(mouseDown(5, QPointF(100, 100))));
        QCOMPARE(effects(f, secondID).ringCount(), 1);
        QCOMPARE(effects(f, primaryID).ringCount(), 0);
        f.pointers.sendLocal(mouseDown(6));
        QCOMPARE(effects(f, secondID).ringCount(), 2);
    }

    // The pill goes to the surface under the pointer and leaves the one it was on.
    void keysShowUnderThePointer() {
        ControllerFixture f;
        Prefs::setScope(PresentationScope::allScreens, f.defaults);
        Prefs::setStartsAnnotating(false, f.defaults);
        switchOn(f, {PresentationEffect::keyDisplay});
        f.controller.start(std::nullopt);
        f.screens.setPointer(QPointF(900, 200));
        f.key(VirtualKeys::cKey, {}, QStringLiteral("c"));
        QCoreApplication::sendPostedEvents();
        QCOMPARE(effects(f, secondID).pillText(), QStringLiteral("C"));
        QCOMPARE(effects(f, primaryID).pillOpacity(), 0.0);

        f.screens.setPointer(QPointF(100, 100));
        f.key(VirtualKeys::returnKey);
        QCoreApplication::sendPostedEvents();
        QCOMPARE(effects(f, primaryID).pillText(), QStringLiteral("Return"));
        QCOMPARE(effects(f, primaryID).pillOpacity(), 1.0);
        QCOMPARE(effects(f, secondID).pillOpacity(), 0.0);
    }

    // Switching the spotlight off hides the veil at once, the pointer still; switching the
    // halo off too stops the follow timer.
    void switchingOffClearsAtOnce() {
        ControllerFixture f;
        switchOn(f, {PresentationEffect::cursor, PresentationEffect::spotlight});
        f.controller.start(true);
        f.clock.advance(tick);
        QVERIFY(spotlight(f, primaryID).isWashVisible());

        f.controller.toggleEffect(PresentationEffect::spotlight);
        QVERIFY(!Prefs::effect(PresentationEffect::spotlight, f.defaults));
        QVERIFY(!spotlight(f, primaryID).isWashVisible());
        QVERIFY(!spotlight(f, primaryID).isOn());
        QVERIFY(effects(f, primaryID).isSpotlightVisible());
        QVERIFY(f.controller.effects().isFollowing());

        f.controller.toggleEffect(PresentationEffect::cursor);
        QVERIFY(!effects(f, primaryID).isSpotlightVisible());
        QVERIFY(!f.controller.effects().isFollowing());
        QVERIFY(!f.controller.toolbarModel().effectsOn());
        // Nothing left to run on the clock for the effects.
        f.clock.advance(1);
        QVERIFY(!spotlight(f, primaryID).isWashVisible());
    }

    // Colour and radius come from the preferences (the radius kept to 60...400) at start,
    // after a settings change, and on a surface added by a new display.
    void lookFollowsThePreferences() {
        ControllerFixture f;
        f.defaults.setDouble(Prefs::spotlightRadiusKey, 500);
        Prefs::setEffectColor(EffectColor::blue, f.defaults);
        switchOn(f, {PresentationEffect::spotlight});
        Prefs::setScope(PresentationScope::allScreens, f.defaults);
        f.controller.start(true);
        for (quint32 id : {primaryID, secondID}) {
            QCOMPARE(spotlight(f, id).radius(), 400.0);
            QVERIFY(spotlight(f, id).isOn());
            QCOMPARE(effects(f, id).highlight(), EffectColors::color(EffectColor::blue));
        }

        Prefs::setSpotlightRadius(220, f.defaults);
        Prefs::setEffectColor(EffectColor::green, f.defaults);
        f.controller.settingsDidChange();
        QCOMPARE(spotlight(f, secondID).radius(), 220.0);
        QCOMPARE(effects(f, secondID).highlight(), EffectColors::color(EffectColor::green));

        constexpr quint32 thirdID = 11;
        f.screens.setScreens({primary, second, FakeScreens::display(thirdID, QRectF(-500, 0, 500, 400))});
        PresentationSurface* third = f.controller.surface(thirdID);
        QVERIFY(third);
        QCOMPARE(third->spotlight()->radius(), 220.0);
        QVERIFY(third->spotlight()->isOn());
        QCOMPARE(third->effects()->highlight(), EffectColors::color(EffectColor::green));
        f.screens.setPointer(QPointF(-100, 100));
        f.clock.advance(tick);
        QCOMPARE(third->spotlight()->holeCenter(), std::optional(QPointF(400, 300)));
    }

    // While drawing, the digits switch the offered effects; with a modifier, or while the
    // clicks pass through, they are not ours.
    void digitsSwitchEffects() {
        ControllerFixture f;
        f.controller.start(true);
        KeyboardEvent two;
        two.keyCode = 19;
        two.charactersIgnoringModifiers = QStringLiteral("2");
        QVERIFY(f.controller.handleKeyDown(two));
        QVERIFY(Prefs::effect(PresentationEffect::spotlight, f.defaults));
        QVERIFY(f.controller.effects().isOn(PresentationEffect::spotlight));
        QVERIFY(f.controller.toolbarModel().effectsOn());

        KeyboardEvent shifted = two;
        shifted.modifierFlags = ModifierFlags::shift();
        QVERIFY(!f.controller.handleKeyDown(shifted));
        QVERIFY(f.controller.effects().isOn(PresentationEffect::spotlight));

        f.controller.toggleAnnotate();
        QVERIFY(!f.controller.handleKeyDown(two));
        QVERIFY(f.controller.effects().isOn(PresentationEffect::spotlight));
    }

    // The menu lists the offered effects with their tags and digits; the store channel has
    // no key display: never switched on, no tap, no fourth digit.
    void channels_data() {
        QTest::addColumn<BuildTarget>("build");
        QTest::addColumn<QList<int>>("tags");
        QTest::addColumn<QString>("keys");
        QTest::newRow("direct") << BuildTarget::brenzaDirect << QList<int>{0, 1, 2, 3}
                                << QStringLiteral("1234");
        QTest::newRow("store") << BuildTarget::brenzaAppStore << QList<int>{0, 1, 2} << QStringLiteral("123");
    }
    void channels() {
        QFETCH(BuildTarget, build);
        QFETCH(QList<int>, tags);
        QFETCH(QString, keys);
        BuildTarget::overrideCurrentForTesting(build);
        const QList<Entry> entries = PresentationEffectsCoordinator::menuEntries(
            [](PresentationEffect effect) { return effect == PresentationEffect::ripple; });
        QList<int> entryTags;
        QString entryKeys;
        for (const Entry& entry : entries) {
            entryTags.append(entry.tag);
            entryKeys += entry.key;
            QCOMPARE(entry.isOn, entry.tag == 2);
            QVERIFY(!entry.title.isEmpty());
        }
        QCOMPARE(entryTags, tags);
        QCOMPARE(entryKeys, keys);

        ControllerFixture f;
        Prefs::setEffect(PresentationEffect::keyDisplay, true, f.defaults);
        f.controller.start(true);
        const bool offered = tags.size() == 4;
        QCOMPARE(f.controller.effects().options().count(PresentationEffect::keyDisplay),
                 std::size_t(offered));
        QCOMPARE(f.controller.effects().keyTap() != nullptr, offered);
        KeyboardEvent four;
        four.keyCode = 21;
        four.charactersIgnoringModifiers = QStringLiteral("4");
        QCOMPARE(f.controller.handleKeyDown(four), offered);
        f.controller.toggleEffect(PresentationEffect::keyDisplay);
        // Direct: the digit switched it off and the toggle on again; store: untouched.
        QVERIFY(f.defaults.boolForKey(PresentationEffects::prefKey(PresentationEffect::keyDisplay)));
        QCOMPARE(f.controller.effects().keyTap() != nullptr, offered);
    }

    // Without the desktop's keys the key display stays silent and each refresh tries again;
    // with no surface every event is dropped.
    void keyDisplayWaitsForTheDesktopsKeys() {
        InMemoryPreferencesStore defaults;
        FakeScreens screens{{primary}};
        ManualScheduler clock;
        FakeGlobalPointerEvents pointers;
        SwitchableKeyboardEvents keys;
        FakeSecureInputFocus secureInput;
        PresentationEffectsCoordinator coordinator({defaults, screens, clock, pointers, keys, secureInput},
                                                   [] { return QList<PresentationSurface*>(); });
        for (PresentationEffect effect : PresentationEffects::offered())
            Prefs::setEffect(effect, true, defaults);
        coordinator.refresh();
        QVERIFY(coordinator.isOn(PresentationEffect::keyDisplay));
        QVERIFY(!coordinator.keyTap());
        QCOMPARE(secureInput.followers, 0);

        keys.deaf = false;
        coordinator.refresh();
        QVERIFY(coordinator.keyTap());
        KeyboardEvent event;
        event.keyCode = VirtualKeys::returnKey;
        keys.inner.send(event);
        QCoreApplication::sendPostedEvents();
        pointers.sendGlobal(mouseDown(1));
        clock.advance(tick);
        coordinator.stop();
        QVERIFY(!coordinator.keyTap());
        QCOMPARE(secureInput.followers, 0);
    }
};

QTEST_MAIN(TestPresentationEffects)
#include "tst_presentation_effects.moc"
