// Sticker windows and their manager over fake panel windows and a manual clock: where a
// new sticker opens per payload kind and screen, pin with cascade, top-left, opacity,
// restore and hidden start, the window shadow a drawn capture shadow replaces, showing
// with or without the keyboard, hiding and toggling all, the close order (the sticker's
// monitors and chrome first, then the manager lets go), the reveal and passthrough wiring,
// reveal of a lost sticker, and lowering around a modal panel.
#include "StickerWindowTestSupport.h"
#include "annotation/render/DropShadowDecorator.h"
#include "platform/KeyTable.h"
#include "stickers/chrome/StickerChromeOverlay.h"
#include "stickers/chrome/StickerRevealController.h"
#include "stickers/content/StickerContentActions.h"
#include "stickers/content/StickerContentView.h"
#include "stickers/input/StickerInputController.h"
#include "stickers/model/StickerColor.h"
#include "stickers/model/StickerPreferences.h"
#include "stickers/panel/StickerContentHost.h"
#include "stickers/panel/StickerPanel.h"
#include "stickers/session/StickerSessionController.h"
#include "stickers/window/StickerWindowController.h"
#include "stickers/window/StickerWindowManager.h"
#include "support/FakePlatform.h"
#include "support/FakeSaveFileDialog.h"

#include <QApplication>
#include <QPointer>
#include <QTest>

using namespace StickerViews;
using stickerinput::FakeChrome;
Q_DECLARE_METATYPE(StickerPayload)

using namespace stickerwindow;

class TestStickerWindow : public QObject {
    Q_OBJECT
private slots:
    void initialLayoutPerKindAndScreen_data();
    void initialLayoutPerKindAndScreen();
    void textStickerWidthAndHeightBounds_data();
    void textStickerWidthAndHeightBounds();
    void layoutOnThePointersDisplay();
    void pinPlacesCascadesAndOpens_data();
    void pinPlacesCascadesAndOpens();
    void sessionFollowsThePayloadKind_data();
    void sessionFollowsThePayloadKind();
    void opacityAndShadowFromSettingsAndPin_data();
    void opacityAndShadowFromSettingsAndPin();
    void startsHiddenAndKeyboardOnlyWhenAllowed();
    void hideAllTogglesEveryStickerAndItsChrome();
    void closeEndsTheStickerFirstThenTheManagerLetsGo();
    void revealWiringDrivesChromeAndPassthrough();
    void controlsOverlayIsTheChromeByDefault();
    void revealBringsALostStickerBack();
    void modalPanelLowersEveryStickerMeanwhile();
};

void TestStickerWindow::initialLayoutPerKindAndScreen_data() {
    QTest::addColumn<StickerPayload>("payload");
    QTest::addColumn<QRectF>("visible");
    QTest::addColumn<QRectF>("frame");
    // Centred kinds: within 90 % of the visible frame, about its middle.
    QTest::newRow("one colour") << colours(1) << QRectF(0, 0, 1440, 900) << QRectF(610, 360, 220, 180);
    QTest::newRow("seven colours: 6 x 2")
        << colours(7) << QRectF(0, 0, 1440, 900) << QRectF(408, 302, 624, 296);
    QTest::newRow("link") << StickerPayload(StickerLinkPayload{QUrl("https://example.org"), QString()})
                          << QRectF(0, 0, 1280, 800) << QRectF(360, 40, 560, 720);
    QTest::newRow("link clamped") << StickerPayload(
                                         StickerLinkPayload{QUrl("https://example.org"), QString()})
                                  << QRectF(0, 0, 1024, 700) << QRectF(232, 35, 560, 630);
    QTest::newRow("file") << StickerPayload(StickerFilePayload{QStringLiteral("/tmp/a.zip")})
                          << QRectF(0, 0, 1440, 900) << QRectF(590, 325, 260, 250);
    QTest::newRow("audio") << StickerPayload(StickerAudioPayload{QStringLiteral("/tmp/a.m4a")})
                           << QRectF(0, 0, 1440, 900) << QRectF(550, 384, 340, 132);
    QTest::newRow("unreadable pdf: aspect 1.3")
        << StickerPayload(StickerPDFPayload{QStringLiteral("/nonexistent.pdf")}) << QRectF(0, 0, 1440, 900)
        << QRectF(400, 68, 640, 765);
    // A picture is never larger than it is, on a screen of scale 1.
    QTest::newRow("picture") << StickerPayload(stillPicture(QSize(400, 300))) << QRectF(0, 0, 1440, 900)
                             << QRectF(520, 300, 400, 300);
}

void TestStickerWindow::initialLayoutPerKindAndScreen() {
    QFETCH(StickerPayload, payload);
    QFETCH(QRectF, visible);
    QFETCH(QRectF, frame);
    FakeScreens screens({FakeScreens::display(visible)});
    screens.setPointer(visible.center());
    const StickerWindowController::InitialLayout layout =
        StickerWindowController::initialLayout(payload, screens, nullptr);
    QCOMPARE(layout.frame, frame);
    if (!payload.image())
        QCOMPARE(layout.baseSize, frame.size());
}

void TestStickerWindow::textStickerWidthAndHeightBounds_data() {
    QTest::addColumn<double>("screenWidth");
    QTest::addColumn<bool>("isCode");
    QTest::addColumn<QString>("text");
    QTest::addColumn<double>("width");
    QTest::addColumn<bool>("capped");
    const QString line = QStringLiteral("A short note");
    const QString longText = QStringLiteral("Many words in a row. ").repeated(400);
    // A short text is as tall as it shows (tst_sticker_text checks how tall).
    QTest::newRow("plain, 1440 wide") << 1440.0 << false << line << 576.0 << false;
    QTest::newRow("code, 1440 wide") << 1440.0 << true << line << 648.0 << false;
    QTest::newRow("plain, 800 wide") << 800.0 << false << line << 360.0 << false;
    QTest::newRow("code, 800 wide") << 800.0 << true << line << 480.0 << false;
    // 70 % of the visible height at most.
    QTest::newRow("long text") << 1440.0 << false << longText << 576.0 << true;
}

void TestStickerWindow::textStickerWidthAndHeightBounds() {
    QFETCH(double, screenWidth);
    QFETCH(bool, isCode);
    QFETCH(QString, text);
    QFETCH(double, width);
    QFETCH(bool, capped);
    FakeScreens screens({FakeScreens::display(QRectF(0, 0, screenWidth, 900))});
    screens.setPointer(QPointF(10, 10));
    const StickerWindowController::InitialLayout layout =
        StickerWindowController::initialLayout(words(text, isCode), screens, nullptr);
    QCOMPARE(layout.frame.width(), width);
    if (capped)
        QCOMPARE(layout.frame.height(), 630.0);
    else
        QVERIFY(layout.frame.height() < 100);
    QCOMPARE(layout.frame.center(), QPointF(screenWidth / 2, 450));
    QCOMPARE(layout.baseSize, layout.frame.size());
    QCOMPARE(layout.scale, 1.0);
}

// Without a captured spot a sticker opens on the display under the pointer, at that
// display's scale: a 2x picture of 240 x 160 pixels is 120 x 80 points there.
void TestStickerWindow::layoutOnThePointersDisplay() {
    FakeScreens screens({FakeScreens::display(QRectF(0, 0, 1440, 900)),
                         FakeScreens::display(QRectF(1440, 0, 1920, 1080), 0, 0, 2)});
    screens.setPointer(QPointF(2000, 500));
    const StickerWindowController::InitialLayout layout =
        StickerWindowController::initialLayout(stillPicture(QSize(240, 160)), screens, nullptr);
    QCOMPARE(layout.baseSize, QSizeF(120, 80));
    QCOMPARE(layout.frame, QRectF(2340, 500, 120, 80));
    // The pointer on no display: the primary one.
    screens.setPointer(QPointF(-500, -500));
    QCOMPARE(StickerWindowController::targetScreen(screens, nullptr)->frame, QRectF(0, 0, 1440, 900));
    QCOMPARE(StickerWindowController::initialLayout(colours(1), screens, nullptr).frame,
             QRectF(610, 360, 220, 180));
}

void TestStickerWindow::pinPlacesCascadesAndOpens_data() {
    QTest::addColumn<std::optional<QRectF>>("preferred");
    QTest::addColumn<double>("cascade");
    QTest::addColumn<std::optional<QPointF>>("topLeft");
    QTest::addColumn<QRectF>("frame");
    // The picture is 120 x 80 points; the captured spot's own size does not count.
    QTest::newRow("captured spot") << std::optional<QRectF>(QRectF(100, 500, 60, 40)) << 0.0
                                   << std::optional<QPointF>() << QRectF(100, 500, 120, 80);
    QTest::newRow("cascaded right and down") << std::optional<QRectF>(QRectF(100, 500, 60, 40)) << 28.0
                                             << std::optional<QPointF>() << QRectF(128, 472, 120, 80);
    QTest::newRow("top-left wins over the cascade")
        << std::optional<QRectF>(QRectF(100, 500, 60, 40)) << 28.0 << std::optional<QPointF>(QPointF(10, 700))
        << QRectF(10, 620, 120, 80);
    QTest::newRow("centred on the pointer's screen")
        << std::optional<QRectF>() << 0.0 << std::optional<QPointF>() << QRectF(660, 410, 120, 80);
}

void TestStickerWindow::pinPlacesCascadesAndOpens() {
    QFETCH(std::optional<QRectF>, preferred);
    QFETCH(double, cascade);
    QFETCH(std::optional<QPointF>, topLeft);
    QFETCH(QRectF, frame);
    Stickers stickers;
    const QUuid id =
        stickers.manager().pin(stillPicture(), nullptr, true, preferred, cascade, std::nullopt, topLeft);
    StickerWindowController& controller = stickers.controller(id);
    QCOMPARE(controller.panel().frame(), frame);
    QVERIFY(controller.panel().isVisible());
    QCOMPARE(controller.panel().windowTitle(), QStringLiteral("Capture"));
    // The sticker's parts: its session at the window, a picture view, its monitors.
    QCOMPARE(controller.session().initialSize(), QSizeF(120, 80));
    QVERIFY(controller.session().isImageGeometry);
    QVERIFY(controller.session().supportsViewportZoom);
    QVERIFY(controller.contentView());
    QCOMPARE(controller.contentView()->kind(), StickerPayload::Kind::image);
    QVERIFY(controller.input().hasKeyMonitor());
    QVERIFY(controller.input().hasCommandScrollMonitor());
    QVERIFY(controller.reveal().hasCommandRevealMonitor());
    // One report each, the snapshot as pinned.
    QCOMPARE(stickers.pinned.size(), qsizetype(1));
    QCOMPARE(stickers.pinned.first().id, id);
    QCOMPARE(stickers.pinned.first().frame, std::optional<QRectF>(frame));
    QVERIFY(stickers.pinned.first().isVisible);
    QCOMPARE(stickers.changes, 1);
    QCOMPARE(stickers.manager().stickerCount(), 1);
}

void TestStickerWindow::sessionFollowsThePayloadKind_data() {
    QTest::addColumn<StickerPayload>("payload");
    QTest::addColumn<bool>("imageGeometry");
    QTest::addColumn<bool>("viewportZoom");
    QTest::addColumn<bool>("player");
    QTest::addColumn<QSizeF>("minimumSize");
    QTest::newRow("still picture") << StickerPayload(stillPicture()) << true << true << false
                                   << QSizeF(160, 90);
    QTest::newRow("animation") << StickerPayload(animation()) << true << false << false << QSizeF(160, 90);
    QTest::newRow("movie") << StickerPayload(movie()) << true << false << true << QSizeF(160, 90);
    // A height of -1: the height the sticker opened at, below the usual floor.
    QTest::newRow("one line of text") << words() << false << false << false << QSizeF(160, -1);
    QTest::newRow("text of many lines") << words(QStringLiteral("Line\n").repeated(12).trimmed()) << false
                                        << false << false << QSizeF(160, 90);
    QTest::newRow("colours") << colours(2) << false << false << false << QSizeF(72, 72);
    QTest::newRow("audio") << StickerPayload(StickerAudioPayload{QStringLiteral("/tmp/a.m4a")}) << false
                           << false << false << QSizeF(240, 96);
}

void TestStickerWindow::sessionFollowsThePayloadKind() {
    QFETCH(StickerPayload, payload);
    QFETCH(bool, imageGeometry);
    QFETCH(bool, viewportZoom);
    QFETCH(bool, player);
    QFETCH(QSizeF, minimumSize);
    Stickers stickers;
    StickerWindowController& controller =
        stickers.controller(stickers.manager().pin(payload, nullptr, false, std::nullopt, 0));
    QCOMPARE(controller.session().isImageGeometry, imageGeometry);
    QCOMPARE(controller.session().supportsViewportZoom, viewportZoom);
    QCOMPARE(controller.videoPlayback() != nullptr, player);
    if (minimumSize.height() < 0) {
        QVERIFY(controller.panel().frame().height() < 90);
        minimumSize.setHeight(controller.panel().frame().height());
    }
    QCOMPARE(controller.session().minimumResizeSize, minimumSize);
    QCOMPARE(controller.session().isTextSticker(), payload.text() != nullptr);
    QCOMPARE(controller.contentView()->kind(), payload.kind());
    QCOMPARE(controller.panel().hostWidget().rootView(), static_cast<QWidget*>(controller.contentView()));
}

void TestStickerWindow::opacityAndShadowFromSettingsAndPin_data() {
    QTest::addColumn<int>("storedPercent");
    QTest::addColumn<bool>("storedShadow");
    QTest::addColumn<bool>("drawnShadow");
    QTest::addColumn<std::optional<double>>("asked");
    QTest::addColumn<double>("opacity");
    QTest::addColumn<bool>("windowShadow");
    QTest::newRow("defaults") << 100 << true << false << std::optional<double>() << 1.0 << true;
    QTest::newRow("stored 60 %") << 60 << true << false << std::optional<double>() << 0.6 << true;
    QTest::newRow("asked above 1") << 60 << true << false << std::optional<double>(1.7) << 1.0 << true;
    QTest::newRow("asked below 0") << 100 << true << false << std::optional<double>(-0.2) << 0.0 << true;
    QTest::newRow("shadow off") << 100 << false << false << std::optional<double>() << 1.0 << false;
    QTest::newRow("drawn shadow, no second one")
        << 100 << true << true << std::optional<double>() << 1.0 << false;
}

void TestStickerWindow::opacityAndShadowFromSettingsAndPin() {
    QFETCH(int, storedPercent);
    QFETCH(bool, storedShadow);
    QFETCH(bool, drawnShadow);
    QFETCH(std::optional<double>, asked);
    QFETCH(double, opacity);
    QFETCH(bool, windowShadow);
    Stickers stickers;
    StickerPreferences::setDefaultOpacityPercent(*stickers.platform.preferences, storedPercent);
    StickerPreferences::setShowsShadow(*stickers.platform.preferences, storedShadow);
    StickerImagePayload picture = stillPicture();
    if (drawnShadow) {
        picture.image = DropShadowDecorator::decorate(picture.image, 1);
        QVERIFY(DropShadowDecorator::looksDecorated(picture.image));
    }
    const QUuid id = stickers.manager().pin(picture, nullptr, false, std::nullopt, 0, asked);
    StickerWindowController& controller = stickers.controller(id);
    QCOMPARE(controller.session().opacity(), opacity);
    QCOMPARE(stickers.pinned.first().opacity, opacity);
    QCOMPARE(controller.showsShadow(), windowShadow);
    QCOMPARE(controller.panel().hasShadow(), windowShadow);
    QCOMPARE(controller.contentActions().showsShadow(), windowShadow);
    // A fully transparent sticker lets the pointer through from the start.
    QCOMPARE(controller.panel().ignoresMouseEvents(), opacity == 0.0);
}

void TestStickerWindow::startsHiddenAndKeyboardOnlyWhenAllowed() {
    Stickers stickers;
    FakePanelWindows& windows = *stickers.platform.panelWindows;
    const QUuid keyed = stickers.manager().pin(words(), nullptr, true, std::nullopt, 0);
    StickerPanel& keyedPanel = stickers.controller(keyed).panel();
    QVERIFY(keyedPanel.takesFocus());
    QCOMPARE(windows.activationCount(keyedPanel), 1);

    const QUuid passive = stickers.manager().pin(words(), nullptr, false, std::nullopt, 0);
    StickerPanel& passivePanel = stickers.controller(passive).panel();
    QVERIFY(passivePanel.isVisible());
    QVERIFY(!passivePanel.takesFocus());
    QCOMPARE(windows.activationCount(passivePanel), 0);

    // Hidden from the start: there, never shown to the keyboard, reported hidden once.
    stickers.pinned.clear();
    stickers.changes = 0;
    const QUuid hidden = stickers.manager().pin(words(), nullptr, true, std::nullopt, 0, std::nullopt,
                                                std::nullopt, std::nullopt, true);
    StickerWindowController& controller = stickers.controller(hidden);
    QVERIFY(!controller.isVisible());
    QCOMPARE(windows.activationCount(controller.panel()), 0);
    QCOMPARE(stickers.pinned.size(), qsizetype(1));
    QVERIFY(!stickers.pinned.first().isVisible);
    QCOMPARE(stickers.pinned.first().text, std::optional<QString>(QStringLiteral("Notes")));
    QCOMPARE(stickers.changes, 1);
    QCOMPARE(stickers.manager().stickerCount(), 3);
    QCOMPARE(stickers.manager().hiddenStickerCount(), 1);
    // Its monitors are armed all the same.
    QVERIFY(controller.input().hasKeyMonitor());
}

void TestStickerWindow::hideAllTogglesEveryStickerAndItsChrome() {
    Stickers stickers;
    StickerWindowManager& manager = stickers.manager();
    QCOMPARE(manager.visibilityState(), StickerVisibilityState::none);
    manager.toggleAllVisibility();
    QCOMPARE(stickers.changes, 0);
    QVERIFY(manager.snapshots().isEmpty());

    const QUuid first = manager.pin(stillPicture(), nullptr, false, std::nullopt, 0);
    const QUuid second = manager.pin(words(), nullptr, false, std::nullopt, 28);
    manager.hideSticker(second);
    QCOMPARE(manager.visibilityState(), StickerVisibilityState::someVisible);
    stickers.controller(first).reveal().revealControlsTransiently();
    QVERIFY(stickers.chromes.at(0)->visible);

    // Some show: all hide, with their chrome.
    const int changes = stickers.changes;
    manager.toggleAllVisibility();
    QCOMPARE(manager.visibilityState(), StickerVisibilityState::allHidden);
    QVERIFY(!stickers.controller(first).panel().isVisible());
    QVERIFY(!stickers.chromes.at(0)->visible);
    QCOMPARE(manager.hiddenStickerCount(), 2);
    // All hidden: all show, without taking the keyboard, monitors still armed.
    manager.toggleAllVisibility();
    QCOMPARE(manager.visibilityState(), StickerVisibilityState::someVisible);
    QCOMPARE(manager.hiddenStickerCount(), 0);
    QVERIFY(!stickers.controller(second).panel().takesFocus());
    QVERIFY(stickers.controller(second).input().hasKeyMonitor());
    // Toggling all is no change of the list, but a change of what shows.
    QCOMPARE(stickers.changes, changes);
    QCOMPARE(stickers.visibilityChanges, 2);

    // A sticker's own request (Super+H) toggles every one; snapshots keep pin order.
    stickers.controller(second).contentActions().hideAllStickers();
    QCOMPARE(manager.visibilityState(), StickerVisibilityState::allHidden);
    QCOMPARE(stickers.visibilityChanges, 3);
    const QList<StickerSnapshot> snapshots = manager.snapshots();
    QCOMPARE(snapshots.size(), qsizetype(2));
    QCOMPARE(snapshots.at(0).id, first);
    QCOMPARE(snapshots.at(1).id, second);
    QVERIFY(!snapshots.at(1).isVisible);

    // A hidden sticker closes like a shown one.
    manager.closeSticker(second);
    QCOMPARE(manager.stickerCount(), 1);
    QVERIFY(!manager.controller(second));
}

void TestStickerWindow::closeEndsTheStickerFirstThenTheManagerLetsGo() {
    Stickers stickers;
    StickerWindowManager& manager = stickers.manager();
    const QUuid kept = manager.pin(words(), nullptr, false, std::nullopt, 0);
    const QUuid closing = manager.pin(stillPicture(), nullptr, true, std::nullopt, 0);
    StickerWindowController& controller = stickers.controller(closing);
    QVERIFY(QTest::qWaitForWindowActive(&controller.panel()));
    controller.reveal().revealControlsTransiently();
    FakeChrome& chrome = *stickers.chromes.at(1);
    QVERIFY(chrome.visible);

    QStringList order;
    manager.onStickerWillClose = [&](const StickerSnapshot& snapshot) {
        // Still registered, its monitors and chrome already gone.
        order << QStringLiteral("will close %1").arg(snapshot.id == closing);
        order << QStringLiteral("registered %1").arg(stickers.manager().controller(closing) != nullptr);
        order << QStringLiteral("monitors %1")
                     .arg(controller.input().hasKeyMonitor() ||
                          controller.reveal().hasCommandRevealMonitor());
        order << QStringLiteral("chrome %1").arg(chrome.visible);
    };
    manager.onStickersChanged = [&] {
        order << QStringLiteral("changed, %1 left").arg(stickers.manager().snapshots().size());
    };
    // Escape on the focused sticker closes it.
    QVERIFY(controller.input().handleKeyDown(escapeDown()));
    QCOMPARE(order,
             QStringList({"will close 1", "registered 1", "monitors 0", "chrome 0", "changed, 1 left"}));
    QCOMPARE(manager.stickerCount(), 1);
    QVERIFY(!manager.controller(closing));
    // The controller goes once the panel's close handling has returned; what it handed
    // out holds it weakly.
    const QPointer<StickerWindowController> gone = stickers.owners.at(1);
    QVERIFY(gone);
    dropDeferred();
    QVERIFY(!gone);
    QVERIFY(manager.controller(kept));

    // closeAll closes the rest, one close path each.
    manager.onStickerWillClose = [&](const StickerSnapshot& snapshot) {
        order << QStringLiteral("will close %1").arg(snapshot.id == kept);
    };
    order.clear();
    manager.closeAll();
    QCOMPARE(order, QStringList({"will close 1", "changed, 0 left"}));
    dropDeferred();
    QCOMPARE(manager.visibilityState(), StickerVisibilityState::none);
    QVERIFY(!stickers.owners.at(0));
}

void TestStickerWindow::revealWiringDrivesChromeAndPassthrough() {
    Stickers stickers;
    const QUuid id = stickers.manager().pin(stillPicture(), nullptr, false, std::nullopt, 0);
    StickerWindowController& controller = stickers.controller(id);
    FakeChrome& chrome = *stickers.chromes.first();
    QCOMPARE(&controller.chrome(), static_cast<StickerChromeSurface*>(&chrome));

    // The content view's pointer moves reveal the chrome; it hides a second later.
    controller.contentView()->callbacks().onPointerMovedChromeAlpha(1);
    QVERIFY(chrome.visible);
    stickers.platform.screens->setPointer(QPointF(5, 5));
    controller.contentView()->callbacks().onHoverChanged(false);
    stickerinput::stickerClock().advance(StickerRevealController::hideDelaySeconds + 0.01);
    QVERIFY(!chrome.visible);

    // The session's opacity reaches the passthrough rules and the window.
    controller.session().setOpacity(0);
    QVERIFY(controller.panel().ignoresMouseEvents());
    QCOMPARE(controller.panel().contentOpacity(), 0.0);
    controller.reveal().updateCommandTransparentReveal(ModifierFlags::command());
    QVERIFY(controller.session().isCommandRevealingTransparentSticker());
    QVERIFY(!controller.panel().ignoresMouseEvents());
    controller.session().setOpacity(0.5);
    QVERIFY(!controller.session().isCommandRevealingTransparentSticker());
    QVERIFY(!controller.panel().ignoresMouseEvents());

    // A zoom moves the chrome with the window.
    const int layouts = chrome.layouts;
    controller.reveal().revealControlsTransiently();
    controller.session().zoomIn();
    stickerinput::stickerClock().advance(1);
    QVERIFY(chrome.layouts > layouts + 1);
}

// Unless a test gives its own, each sticker's chrome is its controls overlay: revealed, its
// groups are attached above the sticker; hidden with it; gone when it closes.
void TestStickerWindow::controlsOverlayIsTheChromeByDefault() {
    Stickers stickers(false);
    FakePanelWindows& windows = *stickers.platform.panelWindows;
    const QUuid id = stickers.manager().pin(words(), nullptr, true, std::nullopt, 0);
    StickerWindowController& controller = stickers.controller(id);
    StickerPanel& panel = controller.panel();
    QVERIFY(!controller.chrome().isVisible());
    controller.reveal().revealControlsTransiently();
    QVERIFY(controller.chrome().isVisible());
    QVERIFY(!windows.state(panel)->attached.empty());
    const QRectF row = controller.chrome().interactionFrame(panel.frame());
    // Screen rectangles are y-up: the row reaches above the sticker's top edge.
    QCOMPARE(row.top(), panel.frame().top());
    QVERIFY(row.bottom() > panel.frame().bottom() + StickerChromeOverlay::gapAbove);
    stickers.manager().hideAll();
    QVERIFY(!controller.chrome().isVisible());
    stickers.manager().showAll();
    controller.close();
    dropDeferred();
    QCOMPARE(stickers.manager().stickerCount(), 0);
}

void TestStickerWindow::revealBringsALostStickerBack() {
    Stickers stickers;
    StickerWindowManager& manager = stickers.manager();
    QCOMPARE(manager.revealSticker(QUuid::createUuid()), std::optional<QRectF>());
    QCOMPARE(stickers.changes, 0);

    const QUuid faint = manager.pin(words(), nullptr, false, std::nullopt, 0, 0.1, QPointF(5000, 5000));
    manager.hideSticker(faint);
    const std::optional<QRectF> frame = manager.revealSticker(faint);
    StickerWindowController& controller = stickers.controller(faint);
    QVERIFY(controller.isVisible());
    QCOMPARE(controller.session().opacity(), 1.0);
    QVERIFY(frame);
    // Centred on whole points: half a point off for a side of odd length.
    QVERIFY2(std::abs(frame->center().x() - 720) <= 0.5 && std::abs(frame->center().y() - 450) <= 0.5,
             qPrintable(QStringLiteral("%1 %2").arg(frame->center().x()).arg(frame->center().y())));
    QCOMPARE(controller.panel().frame(), *frame);

    const QUuid edge = manager.pin(words(), nullptr, false, std::nullopt, 0, 0.15, QPointF(100, 800));
    const QRectF before = stickers.controller(edge).panel().frame();
    QCOMPARE(manager.revealSticker(edge), std::optional<QRectF>(before));
    QCOMPARE(stickers.controller(edge).session().opacity(), 0.15);
}

void TestStickerWindow::modalPanelLowersEveryStickerMeanwhile() {
    Stickers stickers;
    StickerWindowManager& manager = stickers.manager();
    const QUuid first = manager.pin(stillPicture(), nullptr, false, std::nullopt, 0);
    const QUuid second = manager.pin(words(), nullptr, false, std::nullopt, 0);
    StickerContentActions& actions = stickers.controller(first).contentActions();
    actions.onWillPresentModal();
    QCOMPARE(stickers.controller(first).panel().level(), 0);
    QCOMPARE(stickers.controller(second).panel().level(), 0);
    actions.onDidDismissModal();
    QCOMPARE(stickers.controller(second).panel().level(), 25);
    const int level =
        manager.withStickersLowered([&] { return stickers.controller(second).panel().level(); });
    QCOMPARE(level, 0);
    QCOMPARE(stickers.controller(first).panel().level(), 25);
}

QTEST_MAIN(TestStickerWindow)
#include "tst_sticker_window.moc"
