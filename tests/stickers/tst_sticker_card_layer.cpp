// The pointer layer over card stickers: which edge or corner a point is on, which points it
// leaves to the controls below, and how presses, drags, clicks and double clicks on a
// 200 x 100 card become window moves, resize reports and click reports. Layer points are
// y-up from the card's bottom-left corner.
#include "platform/fake/FakePanelWindows.h"
#include "platform/fake/FakeScreens.h"
#include "stickers/input/StickerCardHitTesting.h"
#include "stickers/input/StickerCardInputLayer.h"
#include "stickers/panel/StickerPanel.h"

#include <QApplication>
#include <QMouseEvent>
#include <QTest>
#include <memory>

using Edge = std::optional<StickerResizeEdge>;
Q_DECLARE_METATYPE(Edge)

namespace {

const QRectF card(0, 0, 200, 100);

// A 200 x 100 card layer filling a sticker panel at (100, 200) on one 1440 x 900 display,
// over a content view that takes what the layer leaves.
struct CardFixture {
    CardFixture() {
        sticker = std::make_unique<StickerPanel>(windows, screens, QRectF(100, 200, 200, 100));
        content = new QWidget(sticker.get());
        content->setGeometry(0, 0, 200, 100);
        overlay.onResizeEdge = [this](const QRectF& frame, StickerResizeEdge edge, const QPointF& start,
                                      const QPointF& now) {
            resizes.append({frame, edge, start, now});
        };
        overlay.onHoverChanged = [this](bool inside) { events << (inside ? "enter" : "leave"); };
        overlay.onPointerMoved = [this] { events << "moved"; };
        overlay.onRightClick = [this](QMouseEvent*) { events << "right click"; };
        overlay.onClick = [this] { events << "click"; };
        overlay.onClickAt = [this](const QPointF& at) { clicksAt.append(at); };
        overlay.onDoubleClick = [this] { events << "double click"; };
        overlay.screens = &screens;
        layer = overlay.makeView(sticker.get());
        layer->setGeometry(0, 0, 200, 100);
        sticker->showInFront();
    }

    // A layer point as a widget point (y down).
    static QPointF widget(const QPointF& layer) { return {layer.x(), 100 - 1 - layer.y()}; }

    // The pointer's place on the screen, as where the layer began: the window moves under it.
    static QPointF global(const QPointF& local) { return local + QPointF(100, 600); }

    void send(QEvent::Type type, const QPointF& layerPoint, Qt::MouseButton button = Qt::LeftButton) {
        const QPointF local = widget(layerPoint);
        QMouseEvent event(type, local, global(local), button,
                          type == QEvent::MouseButtonRelease ? Qt::NoButton : button, Qt::NoModifier);
        QApplication::sendEvent(layer, &event);
    }
    void press(const QPointF& at) { send(QEvent::MouseButtonPress, at); }
    void move(const QPointF& at) { send(QEvent::MouseMove, at); }
    void release(const QPointF& at) { send(QEvent::MouseButtonRelease, at); }
    void hover(const QPointF& at) {
        const QPointF local = widget(at);
        QMouseEvent event(QEvent::MouseMove, local, global(local), Qt::NoButton, Qt::NoButton,
                          Qt::NoModifier);
        QApplication::sendEvent(layer, &event);
    }

    struct Resize {
        QRectF frame;
        StickerResizeEdge edge;
        QPointF start;
        QPointF now;
    };

    FakeScreens screens{QList<ScreenDescription>{FakeScreens::display(QRectF(0, 0, 1440, 900))}};
    FakePanelWindows windows;
    std::unique_ptr<StickerPanel> sticker;
    QWidget* content = nullptr;
    StickerCardInteractionOverlay overlay;
    StickerCardInputLayer* layer = nullptr;
    QList<Resize> resizes;
    QStringList events;
    QList<QPointF> clicksAt;
};

} // namespace

class TestStickerCardLayer : public QObject {
    Q_OBJECT

private slots:
    void edgeHitTest_data() {
        QTest::addColumn<QPointF>("point");
        QTest::addColumn<Edge>("edge");
        using E = StickerResizeEdge;
        QTest::newRow("8 from the left, mid-height") << QPointF(8, 50) << Edge(E::left);
        QTest::newRow("9 from the left") << QPointF(9, 50) << Edge();
        QTest::newRow("12 from the top and the right") << QPointF(188, 88) << Edge(E::topRight);
        QTest::newRow("12 from the bottom and the left") << QPointF(12, 12) << Edge(E::bottomLeft);
        QTest::newRow("6 from the top, 30 from the left") << QPointF(30, 94) << Edge(E::top);
        QTest::newRow("10 from the top, 30 from the left: beyond the band, outside the corners")
            << QPointF(30, 90) << Edge();
        QTest::newRow("8 from the right") << QPointF(192, 50) << Edge(E::right);
        QTest::newRow("bottom band") << QPointF(100, 8) << Edge(E::bottom);
        QTest::newRow("bottom-right corner") << QPointF(190, 5) << Edge(E::bottomRight);
        QTest::newRow("top-left corner") << QPointF(0, 99) << Edge(E::topLeft);
        QTest::newRow("on the right boundary line: outside") << QPointF(200, 50) << Edge();
        QTest::newRow("on the top boundary line: outside") << QPointF(100, 100) << Edge();
        QTest::newRow("left of the card") << QPointF(-1, 50) << Edge();
        QTest::newRow("the middle") << QPointF(100, 50) << Edge();
    }
    void edgeHitTest() {
        QFETCH(QPointF, point);
        QFETCH(Edge, edge);
        QCOMPARE(StickerCardEdgeHitTester::edge(card, point, 8, 14), edge);
    }

    void yieldRule_data() {
        QTest::addColumn<QPointF>("point");
        QTest::addColumn<double>("reserved");
        QTest::addColumn<bool>("yields");
        QTest::newRow("in the band, 50 from the left") << QPointF(50, 20) << 44.0 << true;
        QTest::newRow("in the band, 5 from the left: the edge keeps it") << QPointF(5, 20) << 44.0 << false;
        QTest::newRow("in the band, on the bottom edge") << QPointF(50, 4) << 44.0 << false;
        QTest::newRow("at the band's top line") << QPointF(50, 44) << 44.0 << true;
        QTest::newRow("above the band") << QPointF(50, 45) << 44.0 << false;
        QTest::newRow("no band") << QPointF(50, 20) << 0.0 << false;
        QTest::newRow("outside") << QPointF(250, 20) << 44.0 << false;
    }
    void yieldRule() {
        QFETCH(QPointF, point);
        QFETCH(double, reserved);
        QFETCH(bool, yields);
        QCOMPARE(StickerCardHitPolicy::yieldsToContent(point, card, reserved), yields);
    }

    void theReservedBandGoesToTheContentBelow() {
        CardFixture f;
        QCOMPARE(f.sticker->childAt(CardFixture::widget(QPointF(50, 20)).toPoint()), f.layer);
        StickerCardInteractionOverlay overlay = f.overlay;
        overlay.reservedBottom = 44;
        overlay.apply(*f.layer);
        QCOMPARE(f.sticker->childAt(CardFixture::widget(QPointF(50, 20)).toPoint()), f.content);
        QCOMPARE(f.sticker->childAt(CardFixture::widget(QPointF(5, 20)).toPoint()), f.layer);
        QCOMPARE(f.sticker->childAt(CardFixture::widget(QPointF(50, 60)).toPoint()), f.layer);
        QVERIFY(!f.layer->takesPointAt(QPointF(50, 20)));
        QVERIFY(f.layer->takesPointAt(QPointF(5, 20)));
        // A press on the edge in the band starts a resize.
        f.press(QPointF(5, 20));
        QCOMPARE(f.layer->resizingEdge(), Edge(StickerResizeEdge::left));
        f.release(QPointF(5, 20));
        // Hidden, the layer takes nothing.
        f.layer->hide();
        QCOMPARE(f.sticker->childAt(CardFixture::widget(QPointF(50, 60)).toPoint()), f.content);
        QVERIFY(!f.layer->takesPointAt(QPointF(50, 60)));
    }

    void smallMovesStillClick() {
        CardFixture f;
        f.sticker->suppressPassiveFocusRestoration();
        f.press(QPointF(100, 50));
        QVERIFY(f.sticker->takesFocus());
        QVERIFY(f.layer->isMoving());
        f.move(QPointF(101, 51));
        // The window follows even below the threshold.
        QCOMPARE(f.sticker->frame(), QRectF(101, 201, 200, 100));
        // Exactly 2 points is no drag yet.
        f.move(QPointF(102, 50));
        QCOMPARE(f.sticker->frame(), QRectF(102, 200, 200, 100));
        f.release(QPointF(102, 50));
        QCOMPARE(f.events, QStringList({"click"}));
        QCOMPARE(f.clicksAt.size(), 1);
        QVERIFY(!f.layer->didDrag());
        QVERIFY(!f.layer->isMoving());
    }

    void dragsMoveTheWindowWithoutClicking() {
        CardFixture f;
        f.press(QPointF(100, 50));
        f.move(QPointF(130, 30));
        f.move(QPointF(90, 60));
        QCOMPARE(f.sticker->frame(), QRectF(90, 210, 200, 100));
        QVERIFY(f.layer->didDrag());
        f.release(QPointF(90, 60));
        QVERIFY(f.events.isEmpty());
    }

    void edgeDragsReportWithoutMoving() {
        CardFixture f;
        f.press(QPointF(190, 95));
        QCOMPARE(f.layer->resizingEdge(), Edge(StickerResizeEdge::topRight));
        QCOMPARE(f.layer->cursor().shape(), Qt::SizeBDiagCursor);
        f.move(QPointF(210, 105));
        f.move(QPointF(220, 125));
        QCOMPARE(f.resizes.size(), 2);
        QCOMPARE(f.resizes[1].frame, QRectF(100, 200, 200, 100));
        QCOMPARE(f.resizes[1].edge, StickerResizeEdge::topRight);
        // Screen points, y up: the travel is 30 right and 30 up.
        QCOMPARE(f.resizes[1].now - f.resizes[1].start, QPointF(30, 30));
        QCOMPARE(f.resizes[0].start, QPointF(290, 296));
        QCOMPARE(f.sticker->frame(), QRectF(100, 200, 200, 100));
        // The cursor stays the edge's while resizing, whatever lies under the pointer.
        f.hover(QPointF(100, 50));
        QCOMPARE(f.layer->cursor().shape(), Qt::SizeBDiagCursor);
        f.release(QPointF(220, 125));
        QCOMPARE(f.layer->cursor().shape(), Qt::OpenHandCursor);
        QCOMPARE(f.events, QStringList({"moved"}));
        // Released without moving: no click either.
        f.events.clear();
        f.press(QPointF(2, 50));
        f.release(QPointF(2, 50));
        QVERIFY(f.events.isEmpty());
    }

    void doubleClicks() {
        CardFixture f;
        f.press(QPointF(100, 50));
        f.release(QPointF(100, 50));
        f.send(QEvent::MouseButtonDblClick, QPointF(100, 50));
        QVERIFY(!f.layer->isMoving());
        f.release(QPointF(100, 50));
        QCOMPARE(f.events, QStringList({"click", "double click"}));
        // On an edge the second press starts an edge drag instead.
        f.events.clear();
        f.press(QPointF(3, 50));
        f.release(QPointF(3, 50));
        f.send(QEvent::MouseButtonDblClick, QPointF(3, 50));
        QCOMPARE(f.layer->resizingEdge(), Edge(StickerResizeEdge::left));
        f.release(QPointF(3, 50));
        QVERIFY(f.events.isEmpty());
    }

    void hoverCursorsAndRightClicks() {
        CardFixture f;
        f.hover(QPointF(100, 3));
        QCOMPARE(f.layer->cursor().shape(), Qt::SizeVerCursor);
        f.hover(QPointF(5, 5));
        QCOMPARE(f.layer->cursor().shape(), Qt::SizeBDiagCursor);
        f.hover(QPointF(100, 50));
        QCOMPARE(f.layer->cursor().shape(), Qt::OpenHandCursor);
        QEnterEvent enter(QPointF(5, 5), QPointF(5, 5), QPointF(5, 5));
        QApplication::sendEvent(f.layer, &enter);
        QEvent leave(QEvent::Leave);
        QApplication::sendEvent(f.layer, &leave);
        f.sticker->suppressPassiveFocusRestoration();
        f.send(QEvent::MouseButtonPress, QPointF(100, 50), Qt::RightButton);
        QVERIFY(f.sticker->takesFocus());
        QCOMPARE(f.events, QStringList({"moved", "moved", "moved", "enter", "leave", "right click"}));
        // Applying an overlay without callbacks clears them.
        StickerCardInteractionOverlay bare;
        bare.idleCursor = QCursor(Qt::PointingHandCursor);
        bare.apply(*f.layer);
        QCOMPARE(f.layer->cursor().shape(), Qt::PointingHandCursor);
        f.press(QPointF(100, 50));
        f.release(QPointF(100, 50));
        QCOMPARE(f.events.size(), 6);
    }
};

QTEST_MAIN(TestStickerCardLayer)
#include "tst_sticker_card_layer.moc"
