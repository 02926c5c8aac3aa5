// The capture-card stack: slots per corner, slide-in, the countdown and its pauses,
// swipes (spring-back, fly-out, Escape), handles and settings changes, on fakes.
#include "CardTestSupport.h"
#include "platform/fake/FakePreviewPlayer.h"
#include "shared/ui/CaptureGlyphButton.h"
#include "shared/ui/PanelTheme.h"

#include <QKeyEvent>
#include <QPointer>
#include <QTest>

using Corner = CaptureCardCorner;
Q_DECLARE_METATYPE(CaptureCardCorner)

class TestCardStack : public QObject {
    Q_OBJECT
private slots:
    void initialCornerIsBottomRight();
    void stackSlots_data();
    void stackSlots();
    void newCardSlidesInFromOutside_data();
    void newCardSlidesInFromOutside();
    void fourthCardFadesOutTheOldest();
    void cardsSwitchedOffShowNothing();
    void countdown();
    void hoverPausesAndRestartsInFull();
    void releasedShortSwipeSpringsBackAndCountsDownAgain();
    void springBackUnderRestingPointerWaitsForLeave();
    void farSwipeFliesOutAndOthersJump();
    void flingFliesOutFast();
    void closingGlidesTheOthers();
    void playingAudioHoldsTheCard();
    void escapeCancelsOncePerPress();
    void staleHandlesDoNothing();
    void updateRedrawsInPlaceKeepingCountdown();
    void cornerChangeRedrawsTheStackForTheNewCorner();
    void appearanceChangeRedrawsWithoutMoving();
    void withoutCompositorTheCardIsExactAndFadesSnap();
};

void TestCardStack::initialCornerIsBottomRight() {
    CardStackFixture stack;
    QCOMPARE(stack.controller->currentCorner(), Corner::bottomRight);
    QCOMPARE(stack.controller->visibleCount(), 0);
    QVERIFY(!stack.controller->isVisible());
}

void TestCardStack::stackSlots_data() {
    QTest::addColumn<Corner>("corner");
    QTest::addColumn<QList<QPointF>>("origins");
    QTest::newRow("bottomRight") << Corner::bottomRight
                                 << QList<QPointF>{{1224, 316}, {1224, 168}, {1224, 20}};
    QTest::newRow("topLeft") << Corner::topLeft << QList<QPointF>{{20, 446}, {20, 594}, {20, 742}};
}

void TestCardStack::stackSlots() {
    QFETCH(Corner, corner);
    QFETCH(QList<QPointF>, origins);
    CardStackFixture stack;
    for (int i = 0; i < 3; ++i) {
        stack.show(pictureItem(), CardStackFixture::settings(corner));
        stack.advance(0.05);
    }
    stack.advance(1);
    QCOMPARE(stack.controller->restingOrigins(), origins);
    QCOMPARE(stack.origins(), origins);
    QCOMPARE(CaptureCardController::stackedOrigin(0, 3, corner, QRectF(0, 0, 1440, 900)), origins[0]);
    QVERIFY(stack.controller->isVisible());
}

void TestCardStack::newCardSlidesInFromOutside_data() {
    QTest::addColumn<Corner>("corner");
    QTest::addColumn<QPointF>("entry");
    QTest::addColumn<QPointF>("slot");
    QTest::newRow("bottomRight") << Corner::bottomRight << QPointF(1248, 20) << QPointF(1224, 20);
    QTest::newRow("topLeft") << Corner::topLeft << QPointF(-4, 742) << QPointF(20, 742);
}

void TestCardStack::newCardSlidesInFromOutside() {
    QFETCH(Corner, corner);
    QFETCH(QPointF, entry);
    QFETCH(QPointF, slot);
    CardStackFixture stack;
    stack.show(pictureItem(), CardStackFixture::settings(corner));
    CaptureCardPanel* panel = stack.panel(0);
    QCOMPARE(panel->contentOrigin(), entry);
    QCOMPARE(panel->opacity(), 0.0);
    stack.advance(0.09);
    QVERIFY(panel->opacity() > 0 && panel->opacity() < 1);
    stack.advance(0.2);
    QCOMPARE(panel->contentOrigin(), slot);
    QCOMPARE(panel->opacity(), 1.0);
    QVERIFY(panel->isVisible());
    // The panel never takes the keyboard.
    QVERIFY(panel->windowFlags().testFlag(Qt::WindowDoesNotAcceptFocus));
    QVERIFY(panel->windowFlags().testFlag(Qt::X11BypassWindowManagerHint));
    QVERIFY(!panel->windowFlags().testFlag(Qt::WindowTransparentForInput));
}

void TestCardStack::fourthCardFadesOutTheOldest() {
    CardStackFixture stack;
    for (int i = 0; i < 3; ++i)
        stack.show(pictureItem(QStringLiteral("%1.png").arg(i)));
    stack.advance(1);
    QPointer<CaptureCardPanel> oldest = stack.panel(0);
    stack.show(pictureItem(QStringLiteral("3.png")));
    QCOMPARE(stack.controller->visibleCount(), 3);
    QCOMPARE(stack.view(0)->item().title, QStringLiteral("1.png"));
    QVERIFY(oldest);
    stack.advance(0.5);
    QVERIFY(!oldest);
    QCOMPARE(stack.origins(), (QList<QPointF>{{1224, 316}, {1224, 168}, {1224, 20}}));
    QStringList titles;
    for (CaptureCardPanel* panel : stack.controller->panels()) {
        QVERIFY(panel->isVisible());
        QCOMPARE(panel->opacity(), 1.0);
        titles.append(panel->view()->item().title);
    }
    QCOMPARE(titles, (QStringList{"1.png", "2.png", "3.png"}));
}

void TestCardStack::cardsSwitchedOffShowNothing() {
    CardStackFixture stack;
    AppSettings off = CardStackFixture::settings();
    off.captureCardEnabled = false;
    QVERIFY(!stack.controller->show(pictureItem(), off));
    QCOMPARE(stack.controller->visibleCount(), 0);
}

void TestCardStack::countdown() {
    CardStackFixture stack;
    stack.show(pictureItem(), CardStackFixture::settings(Corner::bottomRight, 0));
    QVERIFY(!stack.controller->isCountingDown(0));
    stack.advance(120);
    QCOMPARE(stack.controller->visibleCount(), 1);

    stack.show(pictureItem(), CardStackFixture::settings(Corner::bottomRight, 6));
    QVERIFY(stack.controller->isCountingDown(1));
    stack.advance(5.9);
    QCOMPARE(stack.controller->visibleCount(), 2);
    stack.advance(0.2);
    QCOMPARE(stack.controller->visibleCount(), 1);
    // The one left glides back to the corner.
    stack.advance(0.5);
    QCOMPARE(stack.origins(), (QList<QPointF>{{1224, 20}}));
}

void TestCardStack::hoverPausesAndRestartsInFull() {
    CardStackFixture stack;
    stack.show();
    stack.advance(4);
    CardStackFixture::hover(stack.view(0), true);
    QVERIFY(!stack.controller->isCountingDown(0));
    stack.advance(60);
    QCOMPARE(stack.controller->visibleCount(), 1);
    CardStackFixture::hover(stack.view(0), false);
    stack.advance(5.9);
    QCOMPARE(stack.controller->visibleCount(), 1);
    stack.advance(0.2);
    QCOMPARE(stack.controller->visibleCount(), 0);
}

void TestCardStack::releasedShortSwipeSpringsBackAndCountsDownAgain() {
    CardStackFixture stack;
    stack.show();
    stack.advance(3);
    CaptureCardView* view = stack.view(0);
    CaptureCardPanel* panel = stack.panel(0);
    QVector<double> offsets;
    stack.press(view, 1300);
    stack.move(view, 1310);
    QCOMPARE(view->dragMode(), CaptureCardDragMode::dismiss);
    stack.advance(0.02);
    stack.move(view, 1350);
    QCOMPARE(panel->contentOrigin(), QPointF(1224 + 40, 20));
    QVERIFY(qFuzzyCompare(panel->opacity(), CaptureCardDrag::opacity(40)));
    // A card held off its slot never hides by itself.
    QVERIFY(!stack.controller->isCountingDown(0));
    stack.advance(10);
    QCOMPARE(stack.controller->visibleCount(), 1);
    // Held still before the release: no fling.
    stack.release(view, 1350);
    stack.advance(0.2);
    QCOMPARE(panel->contentOrigin(), QPointF(1224, 20));
    QCOMPARE(panel->opacity(), 1.0);
    QVERIFY(stack.controller->isCountingDown(0));
    stack.advance(5.9);
    QCOMPARE(stack.controller->visibleCount(), 1);
    stack.advance(0.2);
    QCOMPARE(stack.controller->visibleCount(), 0);
}

void TestCardStack::springBackUnderRestingPointerWaitsForLeave() {
    CardStackFixture stack;
    stack.show();
    stack.advance(1);
    CaptureCardView* view = stack.view(0);
    CardStackFixture::hover(view, true);
    stack.press(view, 1300);
    stack.move(view, 1310);
    stack.advance(0.02);
    stack.move(view, 1330);
    stack.advance(0.5);
    stack.release(view, 1330);
    stack.advance(0.3);
    QCOMPARE(stack.panel(0)->contentOrigin(), QPointF(1224, 20));
    QVERIFY(!stack.controller->isCountingDown(0));
    CardStackFixture::hover(view, false);
    QVERIFY(stack.controller->isCountingDown(0));
}

void TestCardStack::farSwipeFliesOutAndOthersJump() {
    CardStackFixture stack;
    stack.show(pictureItem(QStringLiteral("old.png")));
    stack.show(pictureItem(QStringLiteral("new.png")));
    stack.advance(1);
    CaptureCardView* view = stack.view(1);
    QPointer<CaptureCardPanel> swiped = stack.panel(1);
    stack.press(view, 1300);
    stack.move(view, 1310);
    for (int x = 1320; x <= 1410; x += 10) {
        stack.advance(0.05);
        stack.move(view, x);
    }
    stack.advance(0.5);
    stack.release(view, 1410); // 100 points outward, velocity stale
    QCOMPARE(stack.controller->visibleCount(), 2);
    stack.advance(0.05);
    QVERIFY(swiped->contentOrigin().x() > 1224 + 100);
    stack.advance(0.2);
    QCOMPARE(stack.controller->visibleCount(), 1);
    // Removed without animation: the card left jumps to the corner at once.
    QCOMPARE(stack.origins(), (QList<QPointF>{{1224, 20}}));
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QVERIFY(!swiped);
}

void TestCardStack::flingFliesOutFast() {
    CardStackFixture stack;
    stack.show();
    stack.advance(1);
    CaptureCardView* view = stack.view(0);
    stack.press(view, 1300);
    stack.move(view, 1310);
    for (int x = 1350; x <= 1390; x += 40) {
        stack.advance(0.01);
        stack.move(view, x);
    }
    // 4000 points per second, smoothed over two samples: 2560.
    QVERIFY(qFuzzyCompare(view->swipeVelocity(), 2560.0));
    stack.release(view, 1390);
    // 80 points, short of the dismiss distance, but flung: out in 0.22 - 0.13 × 1560 / 3000 s.
    stack.advance(0.1);
    QCOMPARE(stack.controller->visibleCount(), 1);
    QVERIFY(stack.panel(0)->contentOrigin().x() > 1224 + 80);
    stack.advance(0.07);
    QCOMPARE(stack.controller->visibleCount(), 0);
}

void TestCardStack::closingGlidesTheOthers() {
    CardStackFixture stack;
    stack.show(pictureItem(QStringLiteral("old.png")));
    stack.show(pictureItem(QStringLiteral("new.png")));
    stack.advance(1);
    CardStackFixture::hover(stack.view(1), true);
    QVERIFY(stack.view(1)->closeButton()->isVisible());
    QTest::mouseClick(stack.view(1)->closeButton(), Qt::LeftButton, {}, QPoint(11, 11));
    QCOMPARE(stack.controller->visibleCount(), 1);
    stack.advance(0.08);
    const double y = stack.origins().first().y();
    QVERIFY(y < 168 && y > 20);
    stack.advance(0.2);
    QCOMPARE(stack.origins(), (QList<QPointF>{{1224, 20}}));
}

void TestCardStack::playingAudioHoldsTheCard() {
    CardStackFixture stack;
    stack.platform.mediaDecoders->makePreviewPlayer = [] { return std::make_unique<FakePreviewPlayer>(); };
    CaptureCardItem audio = pictureItem(QStringLiteral("Audio.m4a"));
    audio.kind = CaptureCardItem::Kind::audio;
    audio.image = QImage();
    audio.onEdit = {};
    audio.onPin = {};
    stack.show(audio);
    stack.advance(1);
    auto playButton = [&stack] { return stack.view(0)->actionButtons().first(); };
    CardStackFixture::hover(stack.view(0), true);
    QTest::mouseClick(playButton(), Qt::LeftButton, {}, QPoint(12, 12));
    QCoreApplication::processEvents();
    QCOMPARE(playButton()->symbol(), QStringLiteral("pause.fill"));
    QCOMPARE(playButton()->help(), QStringLiteral("Pause"));
    // Playing, the card counts as hovered after the pointer has left.
    CardStackFixture::hover(stack.view(0), false);
    QVERIFY(!stack.controller->isCountingDown(0));
    stack.advance(30);
    QCOMPARE(stack.controller->visibleCount(), 1);
    CardStackFixture::hover(stack.view(0), true);
    QTest::mouseClick(playButton(), Qt::LeftButton, {}, QPoint(12, 12));
    QCoreApplication::processEvents();
    QCOMPARE(playButton()->symbol(), QStringLiteral("play.fill"));
    CardStackFixture::hover(stack.view(0), false);
    QVERIFY(stack.controller->isCountingDown(0));
}

void TestCardStack::escapeCancelsOncePerPress() {
    CardStackFixture stack;
    stack.show();
    stack.advance(1);
    CaptureCardView* view = stack.view(0);
    CaptureCardPanel* panel = stack.panel(0);
    stack.press(view, 1300);
    stack.move(view, 1310);
    stack.advance(0.02);
    stack.move(view, 1340);
    QVERIFY(view->escapeWatcher().isWatching());
    QCOMPARE(stack.platform.globalKeyboardEvents->monitorCount(), std::size_t(1));

    // The same press reaches both monitors: our window's and the desktop's.
    QKeyEvent escape(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
    escape.setTimestamp(5000);
    QCoreApplication::sendEvent(panel->windowHandle(), &escape);
    KeyboardEvent desktop;
    desktop.keyCode = CaptureCardEscapeWatcher::escapeKeyCode;
    desktop.timestamp = 5.0;
    stack.platform.globalKeyboardEvents->send(desktop);
    QVERIFY(!view->escapeWatcher().isWatching());
    stack.advance(0.2);
    QCOMPARE(panel->contentOrigin(), QPointF(1224, 20));
    // The rest of the gesture does nothing, and its release reports no swipe.
    stack.move(view, 1420);
    QCOMPARE(panel->contentOrigin(), QPointF(1224, 20));
    stack.release(view, 1420);
    stack.advance(0.5);
    QCOMPARE(stack.controller->visibleCount(), 1);

    // A second swipe is cancelled again by the next press.
    int cancels = 0;
    CaptureCardEscapeWatcher watcher;
    watcher.start([&cancels] { ++cancels; });
    watcher.start([&cancels] { cancels += 100; });
    QCOMPARE(stack.platform.globalKeyboardEvents->monitorCount(), std::size_t(1));
    desktop.timestamp = 6.0;
    stack.platform.globalKeyboardEvents->send(desktop);
    stack.platform.globalKeyboardEvents->send(desktop);
    desktop.timestamp = 7.0;
    stack.platform.globalKeyboardEvents->send(desktop);
    QCOMPARE(cancels, 2);
}

void TestCardStack::staleHandlesDoNothing() {
    CardStackFixture stack;
    const CaptureCardHandle first = stack.show(pictureItem(QStringLiteral("first.png")));
    QVERIFY(first.isOnScreen());
    first.dismiss();
    QCOMPARE(stack.controller->visibleCount(), 0);
    stack.advance(1);
    stack.show(pictureItem(QStringLiteral("second.png")));
    first.update(pictureItem(QStringLiteral("changed.png")), CardStackFixture::settings());
    first.dismiss();
    QVERIFY(!first.isOnScreen());
    QCOMPARE(stack.controller->visibleCount(), 1);
    QCOMPARE(stack.view(0)->item().title, QStringLiteral("second.png"));

    const CaptureCardHandle second = stack.show();
    stack.controller.reset();
    second.dismiss();
    second.update(pictureItem(), CardStackFixture::settings());
    QVERIFY(!second.isOnScreen());
}

void TestCardStack::updateRedrawsInPlaceKeepingCountdown() {
    CardStackFixture stack;
    const CaptureCardHandle handle = stack.show();
    stack.advance(4);
    QPointer<CaptureCardView> before = stack.view(0);
    CaptureCardItem changed = pictureItem().addingCopyText([] {}, [] {});
    handle.update(changed, CardStackFixture::settings());
    QVERIFY(stack.view(0) != before.data());
    QVERIFY(stack.view(0)->item().onCopyText);
    QCOMPARE(stack.panel(0)->contentOrigin(), QPointF(1224, 20));
    stack.advance(1.9);
    QCOMPARE(stack.controller->visibleCount(), 1);
    stack.advance(0.2);
    QCOMPARE(stack.controller->visibleCount(), 0);
}

void TestCardStack::cornerChangeRedrawsTheStackForTheNewCorner() {
    CardStackFixture stack;
    stack.show();
    stack.advance(1);
    stack.live.update(CardStackFixture::settings(Corner::topLeft));
    // A settings change moves nothing.
    QCOMPARE(stack.origins(), (QList<QPointF>{{1224, 20}}));
    stack.show(pictureItem(), CardStackFixture::settings(Corner::topLeft));
    stack.advance(1);
    QCOMPARE(stack.origins(), (QList<QPointF>{{20, 594}, {20, 742}}));
    QCOMPARE(stack.view(0)->corner(), Corner::topLeft);
    QCOMPARE(stack.view(1)->corner(), Corner::topLeft);
    // The older card now swipes outward to the left.
    CaptureCardView* older = stack.view(0);
    stack.press(older, 100);
    stack.move(older, 90);
    QCOMPARE(older->dragMode(), CaptureCardDragMode::dismiss);
    stack.release(older, 90);
}

void TestCardStack::appearanceChangeRedrawsWithoutMoving() {
    CardStackFixture stack;
    stack.show();
    stack.advance(1);
    AppSettings dark = CardStackFixture::settings();
    dark.appearanceMode = AppearanceMode::dark;
    dark.accentColor = AccentColor::amber;
    stack.live.update(dark);
    QCOMPARE(PanelTheme::of(stack.view(0)), (PanelTheme{true, AccentColor::amber}));
    QCOMPARE(stack.origins(), (QList<QPointF>{{1224, 20}}));
}

void TestCardStack::withoutCompositorTheCardIsExactAndFadesSnap() {
    CardStackFixture stack(false);
    stack.show();
    CaptureCardPanel* panel = stack.panel(0);
    QCOMPARE(panel->size(), QSize(196, 138));
    QCOMPARE(panel->opacity(), 1.0);
    QVERIFY(panel->isVisible());
    stack.advance(0.3);
    // Qt's geometry of the lower-right card on a 1440 × 900 display.
    QCOMPARE(panel->geometry(), QRect(1224, 900 - 20 - 138, 196, 138));
    stack.controller->dismiss(true);
    QVERIFY(!panel->isVisible());
}

QTEST_MAIN(TestCardStack)
#include "tst_card_stack.moc"
