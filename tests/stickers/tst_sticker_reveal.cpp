// When a sticker's chrome shows and hides on a manual clock, how a fully transparent sticker
// lets the pointer through and comes back into reach (Ctrl held, the pointer on its chrome
// or over it), and what closing takes down. A real panel, its session, a fake chrome and
// fake pointer and key monitors.
#include "StickerInputTestSupport.h"
#include "platform/fake/FakeGlobalKeyboardEvents.h"
#include "stickers/chrome/StickerRevealController.h"

#include <QTest>

using namespace stickerinput;

namespace {

struct RevealFixture : Fixture {
    RevealFixture() {
        reveal = std::make_unique<StickerRevealController>(*session, *panel, chrome, stickerClock(), screens,
                                                           pointerEvents);
        reveal->isEditing = [this] { return editing; };
        reveal->currentModifierFlags = [this] { return held; };
        reveal->localModifierMonitorInstaller = [this](quint64 mask, auto handler) {
            return localKeys.addMonitor(mask, std::move(handler));
        };
        reveal->globalModifierMonitorInstaller = [this](quint64 mask, auto handler) {
            return globalKeys.addMonitor(mask, std::move(handler));
        };
        // The window controller's wiring.
        session->onOpacityDidChange = [this](double opacity) { reveal->opacityDidChange(opacity); };
        session->onFrameDidChange = [this] { reveal->repositionControlsIfNeeded(); };
        session->onTransformAnimationWillStart = [this] { reveal->transformAnimationWillStart(); };
        session->onTransformAnimationDidFinish = [this] { reveal->transformAnimationDidFinish(); };
        reveal->installCommandRevealMonitor();
    }

    void pressCtrl(bool down) {
        held = down ? ModifierFlags::command() : ModifierFlags{};
        KeyboardEvent event;
        event.type = KeyboardEvent::Type::flagsChanged;
        event.modifierFlags = held;
        globalKeys.send(event);
    }
    bool passesClicks() const { return panel->ignoresMouseEvents(); }
    bool revealing() const { return session->isCommandRevealingTransparentSticker(); }

    bool editing = false;
    ModifierFlags held;
    FakeGlobalKeyboardEvents localKeys;
    FakeGlobalKeyboardEvents globalKeys;
    std::unique_ptr<StickerRevealController> reveal;
};

const QPointF onSticker(250, 275);
const QPointF onChrome(250, 370);
const QPointF away(1000, 800);

} // namespace

class TestStickerReveal : public QObject {
    Q_OBJECT

private slots:
    void transientRevealHidesASecondAfterTheLatest() {
        RevealFixture f;
        f.reveal->revealControlsTransiently();
        QVERIFY(f.chrome.visible);
        stickerClock().advance(0.6);
        // A reveal while visible restarts the countdown.
        f.reveal->revealControlsTransiently();
        stickerClock().advance(0.9);
        QVERIFY(f.chrome.visible);
        stickerClock().advance(0.2);
        QVERIFY(!f.chrome.visible);
        QVERIFY(!f.reveal->hasPendingHide());
    }

    void chromeStaysWhileThePointerRestsOnItOrDrags() {
        RevealFixture f;
        f.reveal->revealControlsTransiently();
        f.screens.setPointer(onChrome);
        f.reveal->chromePointerPresenceChanged(true);
        f.reveal->revealControlsTransiently();
        stickerClock().advance(2);
        QVERIFY(f.chrome.visible);
        // Leaving the chrome for the sticker keeps it; leaving both hides it at once.
        f.screens.setPointer(onSticker);
        f.reveal->chromePointerPresenceChanged(false);
        QVERIFY(f.chrome.visible);
        f.screens.setPointer(away);
        f.reveal->hideTransientUIIfPointerOutside();
        QVERIFY(!f.chrome.visible);
        QCOMPARE(f.hudHides, 1);

        // Dragging by the chrome keeps it until the release, which outside the sticker hides it.
        f.reveal->revealControlsTransiently();
        f.reveal->chromeDragStateChanged(true);
        f.reveal->hideTransientUIIfPointerOutside();
        stickerClock().advance(2);
        QVERIFY(f.chrome.visible);
        f.reveal->chromeDragStateChanged(false);
        QVERIFY(!f.chrome.visible);
    }

    void revealAtAnAlpha() {
        RevealFixture f;
        f.reveal->updateChromeReveal(0.4);
        QVERIFY(f.chrome.visible);
        QCOMPARE(f.chrome.alpha, 0.4);
        // No countdown: the picture view says when it fades.
        QVERIFY(!f.reveal->hasPendingHide());
        stickerClock().advance(2);
        QVERIFY(f.chrome.visible);
        f.reveal->updateChromeReveal(0.001);
        QVERIFY(!f.chrome.visible);
        // Pointer on the chrome: a zero alpha does not hide it.
        f.reveal->chromePointerPresenceChanged(true);
        QCOMPARE(f.chrome.alpha, 1.0);
        f.reveal->updateChromeReveal(0);
        QVERIFY(f.chrome.visible);
        // Editing in place shows no chrome.
        RevealFixture g;
        g.editing = true;
        g.reveal->updateChromeReveal(1);
        QVERIFY(!g.chrome.visible);
    }

    void aTurnHidesTheChromeWhileItAnimates() {
        RevealFixture f;
        f.reveal->revealControlsTransiently();
        f.reveal->transformAnimationWillStart();
        QVERIFY(!f.chrome.visible);
        QCOMPARE(f.hudHides, 1);
        QVERIFY(!f.reveal->hasPendingHide());
        f.reveal->transformAnimationDidFinish();
        QVERIFY(f.reveal->hasPendingHide());
        // Laid out again only while it shows.
        const int layouts = f.chrome.layouts;
        f.panel->setFrameOrigin(QPointF(120, 200));
        f.reveal->repositionControlsIfNeeded();
        QCOMPARE(f.chrome.layouts, layouts);
        f.reveal->revealControlsTransiently();
        f.reveal->repositionControlsIfNeeded();
        QCOMPARE(f.chrome.layouts, layouts + 2);
    }

    void transparentStickerPassesClicksUntilCtrlIsHeld() {
        RevealFixture f;
        QVERIFY(!f.passesClicks());
        f.session->setOpacity(0);
        QVERIFY(f.passesClicks());
        QVERIFY(!f.revealing());
        QCOMPARE(f.pointerEvents.globalMonitorCount(), 1u);
        QCOMPARE(f.pointerEvents.localMonitorCount(), 1u);

        // Ctrl held anywhere: the sticker takes clicks, shows its ring and its chrome.
        f.screens.setPointer(away);
        QCOMPARE(f.panel->contentOpacity(), 0.0);
        f.pressCtrl(true);
        QVERIFY(f.revealing());
        QVERIFY(!f.passesClicks());
        QVERIFY(f.chrome.visible);
        // Opaque while the ring shows.
        QCOMPARE(f.panel->contentOpacity(), 1.0);
        QCOMPARE(f.pointerEvents.globalMonitorCount(), 0u);

        // Released outside: hidden again and passing clicks.
        f.pressCtrl(false);
        QVERIFY(!f.revealing());
        QVERIFY(f.passesClicks());
        QVERIFY(!f.chrome.visible);
        QCOMPARE(f.panel->contentOpacity(), 0.0);

        // Released over the sticker: passes clicks, the chrome waits for its countdown.
        f.pressCtrl(true);
        f.screens.setPointer(onSticker);
        f.pressCtrl(false);
        QVERIFY(f.passesClicks());
        QVERIFY(f.chrome.visible);

        // Above 0.0001 the sticker takes clicks and the reveal ends.
        f.pressCtrl(true);
        f.session->setOpacity(0.5);
        QVERIFY(!f.revealing());
        QVERIFY(!f.passesClicks());
        QCOMPARE(f.panel->contentOpacity(), 0.5);
        QCOMPARE(f.pointerEvents.globalMonitorCount(), 0u);
    }

    void ctrlHeldWhenTheOpacityReachesZero() {
        RevealFixture f;
        f.held = ModifierFlags::command();
        f.session->setOpacity(0);
        QVERIFY(f.revealing());
        QVERIFY(!f.passesClicks());
        // Other modifiers do not reveal.
        RevealFixture g;
        g.held = ModifierFlags::option() | ModifierFlags::control();
        g.session->setOpacity(0);
        QVERIFY(!g.revealing());
        QVERIFY(g.passesClicks());
        // From the desktop only modifier changes are asked for: a key typed with Ctrl elsewhere
        // is not seen.
        KeyboardEvent typed;
        typed.type = KeyboardEvent::Type::keyDown;
        typed.charactersIgnoringModifiers = "c";
        typed.modifierFlags = ModifierFlags::command();
        g.globalKeys.send(typed);
        QVERIFY(!g.revealing());
    }

    void pointerOverATransparentStickerShowsItsChrome() {
        RevealFixture f;
        f.session->setOpacity(0);
        f.screens.setPointer(onSticker);
        f.pointerEvents.sendGlobal(moved(onSticker));
        QVERIFY(f.reveal->pointerInsideTransparentSticker());
        QVERIFY(f.chrome.visible);
        // Shown, but clicks still pass.
        QVERIFY(f.passesClicks());
        // Each move restarts the countdown.
        stickerClock().advance(0.8);
        f.pointerEvents.sendGlobal(moved(onSticker));
        stickerClock().advance(0.8);
        QVERIFY(f.chrome.visible);
        // Over the chrome row (part of the region while it shows).
        f.screens.setPointer(onChrome);
        f.pointerEvents.sendGlobal(moved(onChrome));
        QVERIFY(f.chrome.visible);
        // The pointer on the chrome reveals: the sticker takes clicks.
        f.reveal->chromePointerPresenceChanged(true);
        QVERIFY(f.revealing());
        QVERIFY(!f.passesClicks());
        f.screens.setPointer(away);
        f.reveal->chromePointerPresenceChanged(false);
        QVERIFY(!f.revealing());
        QVERIFY(f.passesClicks());
        QVERIFY(!f.chrome.visible);
        QVERIFY(!f.reveal->pointerInsideTransparentSticker());
    }

    void leavingTheTransparentStickerHidesTheChrome() {
        RevealFixture f;
        f.session->setOpacity(0);
        f.screens.setPointer(onSticker);
        f.pointerEvents.sendLocal(moved(onSticker));
        QVERIFY(f.chrome.visible);
        f.screens.setPointer(away);
        f.pointerEvents.sendGlobal(moved(away));
        QVERIFY(!f.chrome.visible);
        QVERIFY(!f.reveal->pointerInsideTransparentSticker());
        // A move far away without having been inside does nothing.
        const int hides = f.chrome.hides;
        f.pointerEvents.sendGlobal(moved(away));
        QCOMPARE(f.chrome.hides, hides);
    }

    void editingAlwaysTakesClicks() {
        RevealFixture f;
        f.editing = true;
        f.session->setOpacity(0);
        QVERIFY(!f.passesClicks());
        QCOMPARE(f.pointerEvents.globalMonitorCount(), 0u);
        f.pointerEvents.sendGlobal(moved(onSticker));
        QVERIFY(!f.chrome.visible);
    }

    void tearDownLeavesNothingRunning() {
        RevealFixture f;
        f.session->setOpacity(0);
        f.pressCtrl(true);
        f.pressCtrl(false);
        f.reveal->revealControlsTransiently();
        QVERIFY(f.reveal->hasPendingHide());
        QCOMPARE(f.globalKeys.monitorCount(), 1u);
        QCOMPARE(f.localKeys.monitorCount(), 1u);
        f.reveal->installCommandRevealMonitor();
        QCOMPARE(f.globalKeys.monitorCount(), 1u);
        f.pressCtrl(true);
        QVERIFY(f.revealing());

        const int hudHides = f.hudHides;
        f.reveal->tearDown();
        QVERIFY(!f.chrome.visible);
        QVERIFY(!f.reveal->hasPendingHide());
        QCOMPARE(f.hudHides, hudHides + 1);
        QVERIFY(!f.revealing());
        QCOMPARE(f.globalKeys.monitorCount(), 0u);
        QCOMPARE(f.localKeys.monitorCount(), 0u);
        QCOMPARE(f.pointerEvents.globalMonitorCount(), 0u);
        QCOMPARE(f.pointerEvents.localMonitorCount(), 0u);
        // Nothing fires later.
        const int hides = f.chrome.hides;
        stickerClock().advance(2);
        QCOMPARE(f.chrome.hides, hides);

        // A controller destroyed with its monitors installed removes them.
        RevealFixture g;
        g.session->setOpacity(0);
        g.reveal.reset();
        QCOMPARE(g.pointerEvents.globalMonitorCount(), 0u);
        QCOMPARE(g.globalKeys.monitorCount(), 0u);
    }
};

QTEST_MAIN(TestStickerReveal)
#include "tst_sticker_reveal.moc"
