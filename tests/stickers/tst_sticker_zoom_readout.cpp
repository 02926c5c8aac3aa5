// The zoom percentage read-out of stickers, offscreen with a manual clock: where it sits
// above its anchor, that it hides one second after the latest call, that repeating the same
// percent lays nothing out again, hide() cancelling the pending hide, the capsule following
// its text, clicks passing through it, and a session zoom showing it.
#include "stickers/chrome/StickerZoomReadoutWindow.h"
#include "stickers/session/StickerSessionController.h"
#include "stickers/session/StickerWindowFrame.h"
#include "support/FakePlatform.h"

#include <QMouseEvent>
#include <QTest>

namespace {

class ClickRecorder final : public QWidget {
public:
    QList<QPoint> presses;

protected:
    void mousePressEvent(QMouseEvent* event) override { presses << event->position().toPoint(); }
};

class StillWindow final : public StickerWindowFrame {
public:
    QRectF current{500, 400, 200, 100};
    QRectF frame() const override { return current; }
    void setFrame(const QRectF& frame) override { current = frame; }
};

} // namespace

class TestStickerZoomReadout : public QObject {
    Q_OBJECT
private slots:
    void init() { platform_.emplace().install(); }
    void cleanup() { platform_.reset(); }
    void sitsTwelvePointsAboveItsAnchor();
    void hidesOneSecondAfterTheLatestCall();
    void samePercentAndAnchorOnlyRestartsTheTimer();
    void hideCancelsThePendingHide();
    void capsuleFollowsItsText();
    void clicksPassThrough();
    void childModeIsPlacedInItsParent();
    void sessionZoomShowsIt();

private:
    ManualScheduler& clock() { return *platform_->scheduler; }
    std::optional<FakePlatform> platform_;
};

void TestStickerZoomReadout::sitsTwelvePointsAboveItsAnchor() {
    StickerZoomReadoutWindow hud(clock(), *platform_->screens);
    hud.show(125, QPointF(400.5, 300));
    QVERIFY(hud.isVisible());
    QCOMPARE(static_cast<StickerZoomCapsule*>(hud.widget())->text(), QStringLiteral("125%"));
    const QSize size = hud.widget()->size();
    QVERIFY(size.width() > 16 && size.height() > 8);
    // Centred on the anchor, rounded halves away from zero; y-up screen points.
    QCOMPARE(hud.frame(), QRectF(std::round(400.5 - size.width() / 2.0), 312, size.width(), size.height()));
    // In Qt's coordinates on the 900-point-high screen the capsule's top is 900 − (312 + height).
    QCOMPARE(hud.widget()->geometry(),
             QRect(int(hud.frame().x()), 900 - 312 - size.height(), size.width(), size.height()));
}

void TestStickerZoomReadout::hidesOneSecondAfterTheLatestCall() {
    StickerZoomReadoutWindow hud(clock(), *platform_->screens);
    hud.show(110, QPointF(300, 300));
    clock().advance(0.6);
    hud.show(121, QPointF(300, 300));
    clock().advance(0.9);
    QVERIFY(hud.isVisible());
    clock().advance(0.11);
    QVERIFY(!hud.isVisible());
    QVERIFY(!hud.hasPendingHide());
}

void TestStickerZoomReadout::samePercentAndAnchorOnlyRestartsTheTimer() {
    StickerZoomReadoutWindow hud(clock(), *platform_->screens);
    hud.show(150, QPointF(300, 300));
    const QRect geometry = hud.widget()->geometry();
    QCOMPARE(hud.layoutCount(), 1);
    clock().advance(0.8);
    hud.show(150, QPointF(300, 300));
    QCOMPARE(hud.layoutCount(), 1);
    QCOMPARE(hud.widget()->geometry(), geometry);
    clock().advance(0.8);
    QVERIFY(hud.isVisible());
    // A new anchor moves it without measuring again; a new percent measures.
    hud.show(150, QPointF(310, 300));
    QCOMPARE(hud.widget()->geometry(), geometry.translated(10, 0));
    hud.show(151, QPointF(310, 300));
    QCOMPARE(hud.layoutCount(), 2);
}

void TestStickerZoomReadout::hideCancelsThePendingHide() {
    StickerZoomReadoutWindow hud(clock(), *platform_->screens);
    hud.show(90, QPointF(300, 300));
    QVERIFY(hud.hasPendingHide());
    hud.hide();
    QVERIFY(!hud.isVisible());
    QVERIFY(!hud.hasPendingHide());
    QCOMPARE(clock().pendingCount(), 0);
    clock().advance(0.5);
    hud.show(90, QPointF(300, 300));
    // The same percent after hiding reuses the measured size.
    QCOMPARE(hud.layoutCount(), 1);
    clock().advance(0.99);
    QVERIFY(hud.isVisible());
    clock().advance(0.02);
    QVERIFY(!hud.isVisible());
}

void TestStickerZoomReadout::capsuleFollowsItsText() {
    StickerZoomReadoutWindow hud(clock(), *platform_->screens);
    hud.show(5, QPointF(300, 300));
    QCOMPARE(static_cast<StickerZoomCapsule*>(hud.widget())->text(), QStringLiteral("5%"));
    const int narrow = hud.widget()->width();
    hud.show(500, QPointF(300, 300));
    QCOMPARE(static_cast<StickerZoomCapsule*>(hud.widget())->text(), QStringLiteral("500%"));
    QVERIFY(hud.widget()->width() > narrow);
    // Still centred on the anchor.
    QVERIFY(std::abs(hud.widget()->geometry().center().x() - 300) <= 1);
}

void TestStickerZoomReadout::clicksPassThrough() {
    StickerZoomReadoutWindow hud(clock(), *platform_->screens);
    QVERIFY(hud.widget()->isWindow());
    QVERIFY(hud.widget()->windowFlags().testFlag(Qt::WindowTransparentForInput));
    QVERIFY(hud.widget()->windowFlags().testFlag(Qt::WindowDoesNotAcceptFocus));
    QVERIFY(hud.widget()->testAttribute(Qt::WA_TransparentForMouseEvents));
}

void TestStickerZoomReadout::childModeIsPlacedInItsParent() {
    ClickRecorder sticker;
    sticker.setGeometry(200, 100, 400, 300);
    sticker.show();
    QVERIFY(QTest::qWaitForWindowExposed(&sticker));
    StickerZoomReadoutWindow hud(clock(), *platform_->screens, &sticker);
    QVERIFY(!hud.widget()->isWindow());
    // Anchored at the sticker's centre: (400, 900 − 250) in screen points.
    hud.show(200, QPointF(400, 650));
    const QRect inside = hud.widget()->geometry();
    QCOMPARE(inside.bottom() + 1, 150 - 12);
    QVERIFY(std::abs(inside.center().x() - 200) <= 1);
    // A click on the read-out reaches the sticker beneath it.
    QTest::mouseClick(sticker.windowHandle(), Qt::LeftButton, {}, inside.center());
    QCOMPARE(sticker.presses, QList<QPoint>{inside.center()});
    clock().advance(1.01);
    QVERIFY(!hud.isVisible());
}

void TestStickerZoomReadout::sessionZoomShowsIt() {
    auto owned = std::make_unique<StickerZoomReadoutWindow>(clock(), *platform_->screens);
    StickerZoomReadoutWindow* hud = owned.get();
    StickerSessionController session(QSizeF(200, 100), 1, clock(), *platform_->screens, std::move(owned));
    StillWindow window;
    session.setWindow(&window);
    session.setScale(1.25, QPointF(600, 450), StickerScaleAnimation::immediate);
    QVERIFY(hud->isVisible());
    QCOMPARE(static_cast<StickerZoomCapsule*>(hud->widget())->text(), QStringLiteral("125%"));
    QCOMPARE(hud->frame().y(), 462.0);
    session.dismissZoomReadout();
    QVERIFY(!hud->isVisible());
}

QTEST_MAIN(TestStickerZoomReadout)
#include "tst_sticker_zoom_readout.moc"
