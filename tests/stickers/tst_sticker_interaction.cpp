// The pointer layer over a sticker: which side is under the pointer, moving the window by
// a drag, edge drags handed to the session's resize rules, double and right clicks, hover,
// the wheel and the cursors it pushes. A real panel on the offscreen platform; events are
// sent with explicit global positions. Qt's (x, y) on the 1440 x 900 display is y-up
// (x, 900 - y).
#include "StickerInputTestSupport.h"
#include "stickers/input/StickerInputLayer.h"
#include "stickers/panel/StickerContentHost.h"

#include <QApplication>
#include <QGuiApplication>
#include <QLabel>
#include <QMouseEvent>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>
#include <QVBoxLayout>

using namespace stickerinput;

Q_DECLARE_METATYPE(StickerResizeEdge)
Q_DECLARE_METATYPE(std::optional<StickerResizeEdge>)

namespace {

struct LayerFixture : Fixture {
    LayerFixture() {
        layer = new StickerInputLayer(screens);
        panel->hostWidget().setRootView(layer);
        layer->onResizeEdge = [this](const QRectF& start, StickerResizeEdge edge, const QPointF& from,
                                     const QPointF& to) {
            ++resizeCalls;
            resizeStartFrame = start;
            resizeEdge = edge;
            session->resizeFrameFromEdge(start, edge, from, to);
        };
        layer->onDoubleClick = [this] { ++doubleClicks; };
        layer->onRightClick = [this](const QPointF& at) { rightClicks << at; };
        layer->onHoverChanged = [this](bool inside) { hovers << inside; };
        layer->onPointerMoved = [this] { ++pointerMoves; };
    }
    ~LayerFixture() {
        while (QGuiApplication::overrideCursor())
            QGuiApplication::restoreOverrideCursor();
    }

    // Qt global position of a point of the layer.
    QPointF global(const QPointF& local) const { return QPointF(layer->mapToGlobal(local.toPoint())); }

    void send(QEvent::Type type, const QPointF& local, const QPointF& globalPos, Qt::MouseButton button,
              Qt::MouseButtons buttons) {
        QMouseEvent event(type, local, globalPos, button, buttons, Qt::NoModifier);
        QApplication::sendEvent(layer, &event);
    }
    // Presses at a point of the layer, moves the pointer by the Qt offset, releases.
    void drag(const QPointF& local, const QPointF& offset) {
        const QPointF start = global(local);
        send(QEvent::MouseButtonPress, local, start, Qt::LeftButton, Qt::LeftButton);
        pushedDuringDrag =
            QGuiApplication::overrideCursor() ? QGuiApplication::overrideCursor()->shape() : Qt::BitmapCursor;
        send(QEvent::MouseMove, local + offset / 2, start + offset / 2, Qt::NoButton, Qt::LeftButton);
        send(QEvent::MouseMove, local + offset, start + offset, Qt::NoButton, Qt::LeftButton);
        send(QEvent::MouseButtonRelease, local + offset, start + offset, Qt::LeftButton, Qt::NoButton);
    }

    StickerInputLayer* layer = nullptr;
    int resizeCalls = 0, doubleClicks = 0, pointerMoves = 0;
    QRectF resizeStartFrame;
    std::optional<StickerResizeEdge> resizeEdge;
    QList<QPointF> rightClicks;
    QList<bool> hovers;
    Qt::CursorShape pushedDuringDrag = Qt::BitmapCursor;
};

} // namespace

class TestStickerInteraction : public QObject {
    Q_OBJECT

private slots:
    void sideUnderThePointer_data() {
        QTest::addColumn<QPointF>("point");
        QTest::addColumn<std::optional<StickerResizeEdge>>("edge");
        // View coordinates of a 300 x 150 layer, y downwards: the top side is y = 0.
        QTest::newRow("left band") << QPointF(5, 75) << std::optional(StickerResizeEdge::left);
        QTest::newRow("right band") << QPointF(292, 75) << std::optional(StickerResizeEdge::right);
        QTest::newRow("top band") << QPointF(150, 8) << std::optional(StickerResizeEdge::top);
        QTest::newRow("bottom band") << QPointF(150, 145) << std::optional(StickerResizeEdge::bottom);
        // Never a corner: the left side wins in the top-left corner.
        QTest::newRow("top-left corner") << QPointF(2, 2) << std::optional(StickerResizeEdge::left);
        QTest::newRow("inside") << QPointF(150, 75) << std::optional<StickerResizeEdge>();
        QTest::newRow("just past the band") << QPointF(9, 75) << std::optional<StickerResizeEdge>();
        QTest::newRow("outside the grown bounds") << QPointF(-9, 75) << std::optional<StickerResizeEdge>();
    }
    void sideUnderThePointer() {
        QFETCH(QPointF, point);
        QFETCH(std::optional<StickerResizeEdge>, edge);
        LayerFixture f;
        QCOMPARE(f.layer->size(), QSize(300, 150));
        QCOMPARE(f.layer->resizeEdgeAt(point), edge);
    }

    void dragMovesTheWindow() {
        LayerFixture f;
        f.drag(QPointF(150, 75), QPointF(30, 20));
        // Qt's 20 down is 20 down in y-up points.
        QCOMPARE(f.panel->frame(), QRectF(130, 180, 300, 150));
        QCOMPARE(f.pushedDuringDrag, Qt::ClosedHandCursor);
        QVERIFY(!QGuiApplication::overrideCursor());
        QVERIFY(!f.layer->isMoving());
        QCOMPARE(f.resizeCalls, 0);
        // Past the screen's edge.
        f.drag(QPointF(150, 75), QPointF(-200, -500));
        QCOMPARE(f.panel->frame(), QRectF(-70, 680, 300, 150));
        // A press on the sticker opens its focus gate and focuses it.
        QVERIFY(f.panel->takesFocus());
        QVERIFY(f.panel->isFocusedWindow());
    }

    void edgeDragResizes_data() {
        QTest::addColumn<QPointF>("press");
        QTest::addColumn<QPointF>("offset");
        QTest::addColumn<StickerResizeEdge>("edge");
        QTest::addColumn<Qt::CursorShape>("cursor");
        QTest::addColumn<QRectF>("frame");
        // Free resize from the frame (100, 200, 300, 150), y-up; the opposite side stays.
        QTest::newRow("left, outwards") << QPointF(3, 75) << QPointF(-40, 0) << StickerResizeEdge::left
                                        << Qt::SizeHorCursor << QRectF(60, 200, 340, 150);
        QTest::newRow("right, inwards") << QPointF(297, 75) << QPointF(-50, 7) << StickerResizeEdge::right
                                        << Qt::SizeHorCursor << QRectF(100, 200, 250, 150);
        QTest::newRow("top, upwards") << QPointF(150, 2) << QPointF(0, -30) << StickerResizeEdge::top
                                      << Qt::SizeVerCursor << QRectF(100, 200, 300, 180);
        QTest::newRow("bottom, downwards") << QPointF(150, 148) << QPointF(5, 25) << StickerResizeEdge::bottom
                                           << Qt::SizeVerCursor << QRectF(100, 175, 300, 175);
        // The smallest size holds the left side's drag inwards; the right side stays.
        QTest::newRow("left, past the smallest size")
            << QPointF(3, 75) << QPointF(250, 0) << StickerResizeEdge::left << Qt::SizeHorCursor
            << QRectF(240, 200, 160, 150);
    }
    void edgeDragResizes() {
        QFETCH(QPointF, press);
        QFETCH(QPointF, offset);
        QFETCH(StickerResizeEdge, edge);
        QFETCH(Qt::CursorShape, cursor);
        QFETCH(QRectF, frame);
        LayerFixture f;
        f.drag(press, offset);
        QCOMPARE(f.resizeCalls, 2);
        QCOMPARE(f.resizeEdge, std::optional(edge));
        QCOMPARE(f.resizeStartFrame, QRectF(100, 200, 300, 150));
        QCOMPARE(f.pushedDuringDrag, cursor);
        QCOMPARE(f.panel->frame(), frame);
        QVERIFY(!QGuiApplication::overrideCursor());
        QVERIFY(!f.layer->isResizing());
    }

    void hoverOverASideSetsItsCursor() {
        LayerFixture f;
        f.send(QEvent::MouseMove, QPointF(150, 148), f.global(QPointF(150, 148)), Qt::NoButton, Qt::NoButton);
        QCOMPARE(f.layer->cursor().shape(), Qt::SizeVerCursor);
        QCOMPARE(f.pointerMoves, 1);
        // Elsewhere the cursor stays as it is.
        f.send(QEvent::MouseMove, QPointF(150, 75), f.global(QPointF(150, 75)), Qt::NoButton, Qt::NoButton);
        QCOMPARE(f.layer->cursor().shape(), Qt::SizeVerCursor);
        QCOMPARE(f.pointerMoves, 2);

        QEnterEvent enter(QPointF(150, 75), QPointF(150, 75), f.global(QPointF(150, 75)));
        QApplication::sendEvent(f.layer, &enter);
        QEvent leave(QEvent::Leave);
        QApplication::sendEvent(f.layer, &leave);
        QCOMPARE(f.hovers, (QList<bool>{true, false}));
    }

    void doubleClickNeverMoves() {
        LayerFixture f;
        const QPointF at(150, 75);
        const QPointF g = f.global(at);
        f.send(QEvent::MouseButtonPress, at, g, Qt::LeftButton, Qt::LeftButton);
        f.send(QEvent::MouseButtonRelease, at, g, Qt::LeftButton, Qt::NoButton);
        f.send(QEvent::MouseButtonDblClick, at, g, Qt::LeftButton, Qt::LeftButton);
        QVERIFY(!f.layer->isMoving());
        QVERIFY(!QGuiApplication::overrideCursor());
        f.send(QEvent::MouseMove, at + QPointF(40, 0), g + QPointF(40, 0), Qt::NoButton, Qt::LeftButton);
        f.send(QEvent::MouseButtonRelease, at, g, Qt::LeftButton, Qt::NoButton);
        QCOMPARE(f.doubleClicks, 1);
        QCOMPARE(f.panel->frame(), QRectF(100, 200, 300, 150));

        // A release with no gesture leaves someone else's cursor alone.
        QGuiApplication::setOverrideCursor(Qt::WaitCursor);
        f.send(QEvent::MouseButtonRelease, at, g, Qt::LeftButton, Qt::NoButton);
        QVERIFY(QGuiApplication::overrideCursor());
        QCOMPARE(QGuiApplication::overrideCursor()->shape(), Qt::WaitCursor);
    }

    void rightClickOpensTheGateAndReports() {
        LayerFixture f;
        f.panel->suppressPassiveFocusRestoration();
        QVERIFY(!f.panel->takesFocus());
        f.send(QEvent::MouseButtonPress, QPointF(10, 20), QPointF(110, 570), Qt::RightButton,
               Qt::RightButton);
        QCOMPARE(f.rightClicks, QList<QPointF>{QPointF(110, 330)});
        QVERIFY(f.panel->takesFocus());
        QVERIFY(!f.layer->isMoving());
    }

    void wheel() {
        LayerFixture f;
        QList<std::tuple<double, bool, QPointF>> scrolls;
        f.layer->onScroll = [&](double delta, bool precise, const QPointF& at) {
            scrolls.append({delta, precise, at});
        };
        const QPointF at(150, 75);
        QWheelEvent notch(at, QPointF(250, 625), QPoint(), QPoint(0, -120), Qt::NoButton, Qt::NoModifier,
                          Qt::NoScrollPhase, false);
        QApplication::sendEvent(f.layer, &notch);
        QWheelEvent pixels(at, QPointF(250, 625), QPoint(0, 12), QPoint(0, 120), Qt::NoButton, Qt::NoModifier,
                           Qt::NoScrollPhase, false);
        QApplication::sendEvent(f.layer, &pixels);
        QWheelEvent sideways(at, QPointF(250, 625), QPoint(), QPoint(120, 0), Qt::NoButton, Qt::NoModifier,
                             Qt::NoScrollPhase, false);
        QApplication::sendEvent(f.layer, &sideways);
        QCOMPARE(scrolls, (QList<std::tuple<double, bool, QPointF>>{{-1.0, false, QPointF(250, 275)},
                                                                    {12.0, true, QPointF(250, 275)}}));
    }

    // Without a scroll handler the wheel goes to the first scroll area in the window.
    void wheelWithoutAHandlerScrollsTheContent() {
        Fixture f;
        auto* content = new QWidget;
        auto* area = new QScrollArea(content);
        auto* tall = new QLabel("tall");
        tall->setMinimumSize(200, 2000);
        area->setWidget(tall);
        area->setGeometry(0, 0, 300, 150);
        auto* layer = new StickerInputLayer(f.screens, content);
        layer->setGeometry(0, 0, 300, 150);
        layer->raise();
        f.panel->hostWidget().setRootView(content);
        area->verticalScrollBar()->setValue(500);
        QWheelEvent down(QPointF(150, 75), QPointF(250, 625), QPoint(), QPoint(0, -120), Qt::NoButton,
                         Qt::NoModifier, Qt::NoScrollPhase, false);
        QApplication::sendEvent(layer, &down);
        QVERIFY(area->verticalScrollBar()->value() > 500);
    }
};

QTEST_MAIN(TestStickerInteraction)
#include "tst_sticker_interaction.moc"
