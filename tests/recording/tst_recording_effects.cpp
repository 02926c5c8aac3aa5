// The effects of a recording, offscreen over fake window services, fake desktop input and a
// manual clock: the key texts and the pill's runs, rings and halo, the password blindness,
// and the controller's sources, menu, backdrop and armed preview.
#include "liveeffects/EffectColor.h"
#include "liveeffects/KeyDisplayTap.h"
#include "liveeffects/PointerEffectsView.h"
#include "platform/WindowServer.h"
#include "platform/fake/FakeGlobalKeyboardEvents.h"
#include "platform/fake/FakeGlobalPointerEvents.h"
#include "platform/fake/FakePanelWindows.h"
#include "platform/fake/FakeScreens.h"
#include "platform/fake/FakeSecureInputFocus.h"
#include "platform/fake/FakeWindowFocusGrab.h"
#include "platform/fake/InMemoryPreferencesStore.h"
#include "platform/fake/ManualScheduler.h"
#include "recording/onscreen/RecordingEffectsController.h"
#include "recording/session/RecordingArmedPreviews.h"
#include "shared/build/BuildTarget.h"
#include "shared/presentation/PresentationPreferences.h"
#include "shared/ui/FocusableOverlayPanel.h"
#include "shared/ui/LiveBackdropView.h"
#include "shared/ui/LiveSpotlightView.h"
#include "support/DeferredDeletes.h"

#include <QMenu>
#include <QTest>

using Effect = RecordingEffectsController::Effect;
using Combo = KeyDisplayTap::Combo;
Q_DECLARE_METATYPE(std::optional<Combo>)

namespace {

constexpr quint32 aKey = 0, sKey = 1, cKey = 8, oneKey = 18, returnKey = 36, spaceKey = 49, f5Key = 96,
                  capsLockKey = 57;

KeyboardEvent keyDown(quint32 code, ModifierFlags flags = {}, QString chars = {}, QString typed = {}) {
    KeyboardEvent event;
    event.keyCode = code;
    event.modifierFlags = flags;
    event.charactersIgnoringModifiers = chars;
    event.characters = typed;
    return event;
}

KeyboardEvent flagsChanged(ModifierFlags flags, double timestamp) {
    KeyboardEvent event;
    event.type = KeyboardEvent::Type::flagsChanged;
    event.modifierFlags = flags;
    event.timestamp = timestamp;
    return event;
}

// One display of 800x600 (global coordinates, y up); the region 400x300 at (100, 200), so its
// top-left lies at Qt (100, 100).
struct EffectsFixture {
    InMemoryPreferencesStore defaults;
    FakeScreens screens{{FakeScreens::display(QRectF(0, 0, 800, 600), 0, 40)}};
    FakePanelWindows windows;
    FakeWindowFocusGrab focus;
    ManualScheduler clock;
    FakeGlobalPointerEvents pointer;
    FakeGlobalKeyboardEvents keys;
    FakeSecureInputFocus secure;
    RecordingEffectsController::Services services{defaults, screens, windows, focus,
                                                  clock,    pointer, keys,    secure};
    // Panels closed during the test or by the controller's end go before the window services.
    DeferredDeletesOnExit panelsGoFirst;
    RecordingEffectsController controller{services};
    const QRectF region{100, 200, 400, 300};
    int optionChanges = 0;

    EffectsFixture() {
        BuildTarget::overrideCurrentForTesting(BuildTarget::brenzaDirect);
        controller.onOptionsChange = [this] { ++optionChanges; };
    }

    void enable(std::initializer_list<Effect> effects) {
        for (Effect effect : effects)
            defaults.setBool(RecordingEffectsController::prefKey(effect), true);
    }
    PointerEffectsView& view() { return *controller.effectsView(); }
    // A click at a global point (y up) as the desktop tells it.
    void click(QPointF at, double timestamp, bool local = false) {
        PointerEvent event;
        event.type = PointerEvent::Type::leftMouseDown;
        event.location = at;
        event.timestamp = timestamp;
        local ? (void)pointer.sendLocal(event) : pointer.sendGlobal(event);
    }
    // Lets the key tap's queued texts arrive.
    void deliver() { QCoreApplication::processEvents(); }
};

} // namespace

class TestRecordingEffects : public QObject {
    Q_OBJECT
private slots:
    void keyTexts_data() {
        QTest::addColumn<KeyboardEvent>("event");
        QTest::addColumn<std::optional<Combo>>("expected");
        const ModifierFlags ctrl = ModifierFlags::command();
        const ModifierFlags shift = ModifierFlags::shift();
        QTest::newRow("Ctrl+C") << keyDown(cKey, ctrl, "c") << std::optional(Combo{"Ctrl+C", false});
        QTest::newRow("Ctrl+Shift+S")
            << keyDown(sKey, ctrl | shift, "s") << std::optional(Combo{"Ctrl+Shift+S", false});
        // The space bar is named alone and a visible blank inside a run.
        QTest::newRow("Space") << keyDown(spaceKey, {}, " ", " ")
                               << std::optional(Combo{"Space", false, "\u2423"});
        QTest::newRow("Shift+Space") << keyDown(spaceKey, shift, " ", " ")
                                     << std::optional(Combo{"Shift+Space", false, "\u2423"});
        QTest::newRow("Ctrl+Space") << keyDown(spaceKey, ctrl, " ")
                                    << std::optional(Combo{"Ctrl+Space", false});
        QTest::newRow("Return") << keyDown(returnKey, {}, "\r") << std::optional(Combo{"Return", false});
        QTest::newRow("Shift+F5") << keyDown(f5Key, shift) << std::optional(Combo{"Shift+F5", false});
        QTest::newRow("a") << keyDown(aKey, {}, "a", "a") << std::optional(Combo{"A", true});
        // The layout's own character for the level: Shift+1 types "!".
        QTest::newRow("Shift+1") << keyDown(oneKey, shift, "1", "!") << std::optional(Combo{"!", true});
        QTest::newRow("Caps Lock a") << keyDown(aKey, ModifierFlags::capsLock(), "a", "A")
                                     << std::optional(Combo{"A", true});
        QTest::newRow("nothing typed") << keyDown(capsLockKey) << std::optional<Combo>();
    }
    void keyTexts() {
        QFETCH(KeyboardEvent, event);
        QFETCH(std::optional<Combo>, expected);
        QCOMPARE(KeyDisplayTap::combo(event), expected);
    }

    // Pressing a modifier shows the ones held; releasing shows nothing.
    void modifiersShowWhenPressed() {
        FakeGlobalKeyboardEvents keys;
        FakeSecureInputFocus secure;
        KeyDisplayTap tap(keys, secure);
        QStringList shown;
        tap.onCombo = [&](const Combo& combo) {
            QVERIFY(!combo.isPlainChar);
            shown << combo.text;
        };
        QVERIFY(tap.start());
        keys.send(flagsChanged(ModifierFlags::command(), 1));
        keys.send(flagsChanged(ModifierFlags::command() | ModifierFlags::shift(), 2));
        keys.send(flagsChanged(ModifierFlags::command(), 3));
        keys.send(flagsChanged({}, 4));
        // Handed on later, never from inside the event source.
        QVERIFY(shown.isEmpty());
        QCoreApplication::processEvents();
        QCOMPARE(shown, (QStringList{"Ctrl", "Ctrl+Shift"}));
        tap.stop();
        QCOMPARE(keys.monitorCount(), 0u);
        QCOMPARE(secure.followers, 0);
    }

    // While a password field has the focus (or it cannot be followed) no typed character
    // shows; combinations still do.
    void passwordFocusHidesTypedCharacters() {
        FakeGlobalKeyboardEvents keys;
        FakeSecureInputFocus secure;
        KeyDisplayTap tap(keys, secure);
        QStringList shown;
        tap.onCombo = [&](const Combo& combo) { shown << combo.text; };
        QVERIFY(tap.start());
        QCOMPARE(secure.followers, 1);
        secure.allows = false;
        keys.send(keyDown(aKey, {}, "a", "a"));
        keys.send(keyDown(spaceKey, {}, " ", " "));
        keys.send(keyDown(cKey, ModifierFlags::command(), "c"));
        secure.allows = true;
        keys.send(keyDown(aKey, {}, "a", "a"));
        QCoreApplication::processEvents();
        QCOMPARE(shown, (QStringList{"Ctrl+C", "A"}));
    }

    // h, e, l, l, o within 1.2 s of each other make one pill; after a pause a new one starts.
    void typedRunsGrowUntilThePillFades() {
        ManualScheduler clock;
        PointerEffectsView view(clock);
        view.resize(400, 300);
        for (const QString& letter : {"H", "E", "L", "L", "O"}) {
            view.showKeyCombo(letter, true);
            clock.advance(1.0);
        }
        QCOMPARE(view.pillText(), QStringLiteral("HELLO"));
        QCOMPARE(view.pillOpacity(), 1.0);
        clock.advance(0.2);
        // Fading: half way down after a further 0.175 s, gone after the 0.35 s.
        clock.advance(0.175);
        QVERIFY(view.pillOpacity() > 0.4 && view.pillOpacity() < 0.6);
        view.showKeyCombo("X", true);
        QCOMPARE(view.pillText(), QStringLiteral("X"));
        QCOMPARE(view.pillOpacity(), 1.0);
        clock.advance(1.2 + 0.35 + 0.05);
        QCOMPARE(view.pillOpacity(), 0.0);
    }

    // The space bar's blank shows only inside a run of typed letters; alone, after a
    // combination or once the pill fades, the key shows by its name.
    void spaceShowsABlankOnlyInsideARun_data() {
        QTest::addColumn<QList<KeyboardEvent>>("keys");
        QTest::addColumn<double>("pauseBeforeLast");
        QTest::addColumn<QString>("shown");
        const KeyboardEvent a = keyDown(aKey, {}, "a", "a");
        const KeyboardEvent s = keyDown(sKey, {}, "s", "s");
        const KeyboardEvent space = keyDown(spaceKey, {}, " ", " ");
        const KeyboardEvent shiftSpace = keyDown(spaceKey, ModifierFlags::shift(), " ", " ");
        const KeyboardEvent returnDown = keyDown(returnKey, {}, "\r");
        using Keys = QList<KeyboardEvent>;
        QTest::newRow("typed words") << Keys{a, space, s, shiftSpace, a} << 0.0 << "A\u2423S\u2423A";
        QTest::newRow("Shift+Space alone") << Keys{shiftSpace} << 0.0 << "Shift+Space";
        QTest::newRow("Space alone") << Keys{space} << 0.0 << "Space";
        QTest::newRow("after a combination") << Keys{a, returnDown, shiftSpace} << 0.0 << "Shift+Space";
        QTest::newRow("once the pill fades") << Keys{a, space} << 1.3 << "Space";
        // A blank is no typed letter of its own: the letter after a named Space starts anew.
        QTest::newRow("letter after Space") << Keys{space, a} << 0.0 << "A";
    }
    void spaceShowsABlankOnlyInsideARun() {
        QFETCH(QList<KeyboardEvent>, keys);
        QFETCH(double, pauseBeforeLast);
        QFETCH(QString, shown);
        ManualScheduler clock;
        PointerEffectsView view(clock);
        view.resize(600, 300);
        for (qsizetype i = 0; i < keys.size(); ++i) {
            if (i == keys.size() - 1)
                clock.advance(pauseBeforeLast);
            const std::optional<Combo> combo = KeyDisplayTap::combo(keys[i]);
            QVERIFY(combo);
            view.showKeyCombo(combo->text, combo->isPlainChar, combo->inRun);
        }
        QCOMPARE(view.pillText(), shown);
    }

    // Eighteen characters fill a run: the 19th starts a new pill; a combination ends the run.
    void runsHoldEighteenCharacters() {
        ManualScheduler clock;
        PointerEffectsView view(clock);
        view.resize(600, 300);
        for (int i = 0; i < 18; ++i)
            view.showKeyCombo("A", true);
        QCOMPARE(view.pillText(), QString(18, u'A'));
        view.showKeyCombo("B", true);
        QCOMPARE(view.pillText(), QStringLiteral("B"));
        view.showKeyCombo("Return", false);
        view.showKeyCombo("C", true);
        QCOMPARE(view.pillText(), QStringLiteral("C"));
        // One character is the minimum width; longer texts are measured plus 28.
        QCOMPARE(PointerEffectsView::pillWidth("C"), 44.0);
        const QString longText = "Ctrl+Shift+S";
        QCOMPARE(PointerEffectsView::pillWidth(longText),
                 QFontMetricsF(PointerEffectsView::pillFont()).horizontalAdvance(longText) + 28);
        // Centred, its bottom 26 pt above the view's bottom.
        view.showKeyCombo(longText, false);
        QCOMPARE(view.pillRect().center().x(), 300.0);
        QCOMPARE(view.pillRect().bottom(), 300.0 - 26);
        view.hideKeyPill();
        QCOMPARE(view.pillOpacity(), 0.0);
    }

    // A ring grows from a quarter to full size while it fades, and is gone after 0.5 s.
    void ringsGrowAndFade() {
        QCOMPARE(PointerEffectsView::ringState(0), std::make_pair(0.25, 0.85));
        QCOMPARE(PointerEffectsView::ringState(0.45), std::make_pair(1.0, 0.0));
        const auto half = PointerEffectsView::ringState(0.225);
        // Ease-out: past half its growth at half its time.
        QVERIFY(half.first > 0.25 + 0.75 / 2);
        ManualScheduler clock;
        PointerEffectsView view(clock);
        view.ripple(QPointF(10, 10));
        view.ripple(QPointF(12, 10));
        QCOMPARE(view.ringCount(), 2);
        clock.advance(0.55);
        QCOMPARE(view.ringCount(), 0);
        // The halo follows the highlight at once.
        view.setHighlight(Qt::red);
        const QList<QColor> halo = PointerEffectsView::haloColors(view.highlight());
        QCOMPARE(halo.value(0).red(), 255);
        QCOMPARE(halo.value(0).alphaF(), 0.34f);
        QCOMPARE(halo.value(2).alphaF(), 0.0f);
    }

    void offeredAndRunningFollowChannelAndStage() {
        BuildTarget::overrideCurrentForTesting(BuildTarget::brenzaAppStore);
        QCOMPARE(RecordingEffectsController::running(RecordingCameraStage::recording),
                 (QList<Effect>{Effect::spotlight, Effect::ripple, Effect::dimSpotlight}));
        BuildTarget::overrideCurrentForTesting(BuildTarget::brenzaDirect);
        QCOMPARE(RecordingEffectsController::running(RecordingCameraStage::arming),
                 (QList<Effect>{Effect::spotlight, Effect::ripple, Effect::dimSpotlight}));
        RecordingEffectsController::Options options;
        options.ripple = true;
        const auto entries = RecordingEffectsController::menuEntries(options);
        QCOMPARE(entries.size(), 4);
        QCOMPARE(entries.value(1).tag, 1);
        QVERIFY(entries.value(1).isOn && !entries.value(0).isOn);
        QCOMPARE(RecordingEffectsController::symbol(Effect::keyDisplay), QStringLiteral("keyboard"));
    }

    // The app-store build has no key display: toggling it does nothing.
    void keyDisplayCannotBeToggledWhereNotOffered() {
        EffectsFixture f;
        BuildTarget::overrideCurrentForTesting(BuildTarget::brenzaAppStore);
        f.controller.toggle(Effect::keyDisplay);
        QVERIFY(!f.controller.options().keyDisplay);
        QCOMPARE(f.optionChanges, 0);
        QVERIFY(!f.defaults.storedObjectForKey(RecordingEffectsController::prefKey(Effect::keyDisplay)));
    }

    // The overlay over the region: its level and layers, the stored effects and colour.
    void prepareShowsTheStoredEffects() {
        EffectsFixture f;
        f.enable({Effect::ripple, Effect::keyDisplay});
        EffectColors::setCurrent(EffectColor::red, f.defaults);
        f.controller.prepare(f.region, RecordingCameraStage::recording);
        FocusableOverlayPanel* overlay = f.controller.overlay();
        QVERIFY(overlay && overlay->isVisible());
        QCOMPARE(overlay->geometry(), QRect(100, 100, 400, 300));
        QCOMPARE(overlay->level(), WindowLevels::recordingEffects);
        QVERIFY(overlay->ignoresMouseEvents());
        QVERIFY(!overlay->takesFocus());
        QVERIFY(f.controller.overlayWindowID().has_value());
        const QObjectList children = overlay->children();
        QVERIFY(children.indexOf(f.controller.backdropView()) <
                children.indexOf(f.controller.spotlightView()));
        QVERIFY(children.indexOf(f.controller.spotlightView()) <
                children.indexOf(f.controller.effectsView()));
        QVERIFY(f.controller.options().ripple && f.controller.options().keyDisplay);
        QVERIFY(!f.controller.options().spotlight);
        QCOMPARE(f.optionChanges, 1);
        QCOMPARE(f.view().highlight(), EffectColors::color(EffectColor::red));
        QVERIFY(f.controller.keyTap() && f.controller.keyTap()->isRunning());
        QVERIFY(f.controller.hasClickMonitors());
        QVERIFY(!f.controller.isFollowing());
        // A second prepare changes nothing.
        f.controller.prepare(QRectF(0, 0, 10, 10), RecordingCameraStage::recording);
        QCOMPARE(f.controller.overlay(), overlay);
        QCOMPARE(f.optionChanges, 1);
    }

    // Arming never taps the keys, even with the key display on; its level is over the region overlay.
    void armingNeverTaps() {
        EffectsFixture f;
        f.enable({Effect::keyDisplay, Effect::spotlight});
        f.controller.prepare(f.region, RecordingCameraStage::arming);
        QCOMPARE(f.controller.overlay()->level(), WindowLevels::regionOverlayPreview);
        QVERIFY(!f.controller.options().keyDisplay);
        QVERIFY(!f.controller.keyTap());
        QCOMPARE(f.keys.monitorCount(), 0u);
    }

    // Typed keys reach the pill through the tap; pausing hides it, resuming shows keys again.
    void typedKeysShowUntilPaused() {
        EffectsFixture f;
        f.enable({Effect::keyDisplay});
        f.controller.prepare(f.region, RecordingCameraStage::recording);
        for (const QString& letter : {"h", "e", "l", "l", "o"})
            f.keys.send(keyDown(aKey, {}, letter, letter));
        f.deliver();
        QCOMPARE(f.view().pillText(), QStringLiteral("HELLO"));
        f.controller.setPaused(true);
        QCOMPARE(f.view().pillOpacity(), 0.0);
        QCOMPARE(f.keys.monitorCount(), 0u);
        f.keys.send(keyDown(aKey, {}, "x", "x"));
        f.deliver();
        QCOMPARE(f.view().pillOpacity(), 0.0);
        f.controller.setPaused(false);
        f.keys.send(keyDown(aKey, {}, "y", "y"));
        f.deliver();
        QCOMPARE(f.view().pillText(), QStringLiteral("Y"));
    }

    // The follow timer runs only while the halo or the dimming needs the pointer.
    void followTimerOnlyWhileNeeded() {
        EffectsFixture f;
        f.enable({Effect::ripple});
        f.controller.prepare(f.region, RecordingCameraStage::recording);
        QVERIFY(!f.controller.isFollowing());
        f.controller.toggle(Effect::spotlight);
        QVERIFY(f.controller.isFollowing());
        QVERIFY(f.defaults.boolForKey(RecordingEffectsController::prefKey(Effect::spotlight)));
        // Inside the region: the halo at the pointer, in the overlay's own points.
        f.screens.setPointer(QPointF(150, 450));
        f.clock.advance(RecordingEffectsController::followTickSeconds);
        QVERIFY(f.view().isSpotlightVisible());
        QCOMPARE(f.view().spotlightCenter(), QPointF(50, 50));
        // Outside: hidden, back when the pointer returns.
        f.screens.setPointer(QPointF(50, 50));
        f.clock.advance(RecordingEffectsController::followTickSeconds);
        QVERIFY(!f.view().isSpotlightVisible());
        f.screens.setPointer(QPointF(150, 450));
        f.clock.advance(RecordingEffectsController::followTickSeconds);
        QVERIFY(f.view().isSpotlightVisible());
        f.controller.toggle(Effect::spotlight);
        QVERIFY(!f.controller.isFollowing());
        QVERIFY(!f.view().isSpotlightVisible());
    }

    // One ring for a click inside the region, told by both monitors; none outside.
    void clicksRingInsideTheRegion() {
        EffectsFixture f;
        f.enable({Effect::ripple});
        f.controller.prepare(f.region, RecordingCameraStage::recording);
        f.click(QPointF(150, 450), 1.0);
        f.click(QPointF(150, 450), 1.0, true);
        QCOMPARE(f.view().ringCount(), 1);
        f.click(QPointF(50, 50), 2.0);
        QCOMPARE(f.view().ringCount(), 1);
        // Our own windows' clicks come through the local monitor and go on to their window.
        f.click(QPointF(160, 450), 3.0, true);
        QCOMPARE(f.view().ringCount(), 2);
        f.controller.toggle(Effect::ripple);
        QVERIFY(!f.controller.hasClickMonitors());
        QCOMPARE(f.pointer.globalMonitorCount(), 0u);
        QCOMPARE(f.pointer.localMonitorCount(), 0u);
    }

    void dimmingRadiusIsClamped_data() {
        QTest::addColumn<double>("stored");
        QTest::addColumn<double>("radius");
        QTest::newRow("500") << 500.0 << 400.0;
        QTest::newRow("20") << 20.0 << 60.0;
        QTest::newRow("150") << 150.0 << 150.0;
    }
    void dimmingRadiusIsClamped() {
        QFETCH(double, stored);
        QFETCH(double, radius);
        EffectsFixture f;
        f.enable({Effect::dimSpotlight});
        f.defaults.setDouble(PresentationPreferences::spotlightRadiusKey, stored);
        f.controller.prepare(f.region, RecordingCameraStage::recording);
        f.screens.setPointer(QPointF(150, 450));
        f.clock.advance(RecordingEffectsController::followTickSeconds);
        LiveSpotlightView& wash = *f.controller.spotlightView();
        QCOMPARE(wash.radius(), radius);
        QVERIFY(wash.isOn() && wash.isWashVisible());
        QCOMPARE(wash.holeCenter(), std::optional<QPointF>(QPointF(50, 50)));
        // The dimming alone keeps the halo hidden.
        QVERIFY(!f.view().isSpotlightVisible());
    }

    void backdropCycleNeverEntersDim() {
        EffectsFixture f;
        f.controller.prepare(f.region, RecordingCameraStage::recording);
        QList<LiveAnnotationBackdrop> seen;
        for (int i = 0; i < 3; ++i) {
            f.controller.cycleBackdrop();
            seen << f.controller.backdropView()->backdrop();
        }
        QCOMPARE(seen, (QList<LiveAnnotationBackdrop>{LiveAnnotationBackdrop::whiteboard,
                                                      LiveAnnotationBackdrop::blackboard,
                                                      LiveAnnotationBackdrop::none}));
        f.controller.setBackdrop(LiveAnnotationBackdrop::dim);
        f.controller.cycleBackdrop();
        QCOMPARE(f.controller.backdrop(), LiveAnnotationBackdrop::whiteboard);
    }

    // The menu opens under its anchor where it fits above the visible bottom, else above it.
    void menuPlacement() {
        EffectsFixture f;
        // The visible area starts 40 pt up (a dock).
        const QRectF high(100, 300, 30, 20);
        QCOMPARE(f.controller.menuOrigin(high, 100), QPointF(100, 296));
        const QRectF low(100, 120, 30, 20);
        QCOMPARE(f.controller.menuOrigin(low, 100), QPointF(100, 120 + 20 + 4 + 100));
        f.controller.prepare(f.region, RecordingCameraStage::recording);
        f.controller.presentMenu(high);
        QMenu* menu = f.controller.openMenu();
        QVERIFY(menu);
        QCOMPARE(menu->actions().size(), 4);
        menu->actions().value(0)->trigger();
        QVERIFY(f.controller.options().spotlight);
        menu->close();
    }

    // Closing stops every source and can be repeated; the defaults stay.
    void closeStopsEverything() {
        EffectsFixture f;
        f.enable({Effect::ripple, Effect::keyDisplay, Effect::spotlight});
        f.controller.prepare(f.region, RecordingCameraStage::recording);
        const int changes = f.optionChanges;
        f.controller.close();
        f.controller.close();
        QVERIFY(!f.controller.overlay());
        QVERIFY(!f.controller.overlayWindowID());
        QVERIFY(!f.controller.isFollowing() && !f.controller.hasClickMonitors() && !f.controller.keyTap());
        QCOMPARE(f.keys.monitorCount(), 0u);
        QCOMPARE(f.optionChanges, changes);
        QVERIFY(f.defaults.boolForKey(RecordingEffectsController::prefKey(Effect::ripple)));
        // And it can be prepared again.
        f.controller.prepare(f.region, RecordingCameraStage::recording);
        QVERIFY(f.controller.overlay());
    }

    // The armed preview shows while an effect is switched on and ends when the user turns the
    // last one off.
    void armedPreviewFollowsTheSettings() {
        EffectsFixture f;
        RecordingArmedPreviews previews({{}, [&f] { return f.services; }});
        previews.refreshEffectsPreview(f.region);
        QVERIFY(!previews.effectsPreview());
        f.enable({Effect::spotlight, Effect::keyDisplay});
        previews.refreshEffectsPreview(f.region);
        RecordingEffectsController* preview = previews.effectsPreview();
        QVERIFY(preview);
        QCOMPARE(preview->stage(), RecordingCameraStage::arming);
        QVERIFY(!preview->keyTap());
        previews.updateEffectsPreview(QRectF(100, 200, 200, 100));
        QCOMPARE(preview->overlay()->geometry(), QRect(100, 300, 200, 100));
        previews.suspendEffectsPreview();
        QVERIFY(!preview->overlay()->isVisible());
        previews.resumeEffectsPreview(f.region);
        QVERIFY(preview->overlay()->isVisible());
        f.defaults.setBool(RecordingEffectsController::prefKey(Effect::spotlight), false);
        previews.refreshEffectsPreview(f.region);
        // Only the key display is left on, which the preview never shows.
        QVERIFY(!previews.effectsPreview());
    }
};

QTEST_MAIN(TestRecordingEffects)
#include "tst_recording_effects.moc"
