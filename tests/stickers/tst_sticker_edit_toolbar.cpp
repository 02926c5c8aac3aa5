// The edit toolbar of a picture sticker edited in place, over fake panels and a manual
// clock: where it goes beside the sticker, the editor's placed-above flag, the size it
// takes, a drag and the re-layouts after it, showing twice, hiding with a change pending,
// and the finishing buttons. Screen rectangles are y-up: QRectF(x, y, w, h) has its top
// edge at y + h.
#include "editor/ToolbarTestSupport.h"
#include "platform/fake/FakePanelWindows.h"
#include "platform/fake/FakeScreens.h"
#include "shared/ui/BarButton.h"
#include "stickers/panel/StickerPanel.h"
#include "stickers/window/AnnotationEditToolbarPanel.h"

#include <QApplication>
#include <QMouseEvent>
#include <QSignalSpy>
#include <QTest>

namespace {

// One 1440 x 900 display less a 30-point bar at the top and a 60-point dock at the bottom:
// the visible frame spans x 0...1440 and y 60...870.
const QRectF visibleFrame(0, 60, 1440, 810);

struct PanelFixture : ToolbarFixture {
    explicit PanelFixture(const QRectF& stickerFrame = QRectF(400, 400, 300, 200), bool showsPin = false) {
        auto& editor = make();
        sticker = std::make_unique<StickerPanel>(windows, screens, stickerFrame);
        panel = std::make_unique<AnnotationEditToolbarPanel>(
            editor, showsPin, [this](AnnotationAction action) { finished.append(action); },
            [this] { ++cancels; }, windows, screens, *clock,
            AnnotationToolbar::Services{&translation, &clipboard, nullptr});
    }
    ~PanelFixture() { panel.reset(); }

    // Delivers the editor's queued changes.
    void settle() { clock->advance(0); }

    // A drag on the toolbar, the pointer at each screen point (y-up) in turn.
    void dragToolbar(const QList<QPointF>& pointer) {
        QWidget& toolbar = panel->toolbar();
        const QPointF local(4, 4);
        const auto send = [&](QEvent::Type type, const QPointF& at) {
            screens.setPointer(at);
            const QPointF global = screens.toQt(at);
            const Qt::MouseButton button = type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton;
            QMouseEvent event(type, local + (global - screens.toQt(pointer.first())), global, button,
                              type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::LeftButton,
                              Qt::NoModifier);
            QApplication::sendEvent(&toolbar, &event);
        };
        send(QEvent::MouseButtonPress, pointer.first());
        for (const QPointF& at : pointer.mid(1))
            send(QEvent::MouseMove, at);
        send(QEvent::MouseButtonRelease, pointer.last());
    }

    FakeScreens screens{QList<ScreenDescription>{FakeScreens::display(QRectF(0, 0, 1440, 900), 30, 60)}};
    FakePanelWindows windows;
    std::unique_ptr<StickerPanel> sticker;
    std::unique_ptr<AnnotationEditToolbarPanel> panel;
};

} // namespace

class TestStickerEditToolbar : public QObject {
    Q_OBJECT

private slots:
    void placement_data() {
        QTest::addColumn<QRectF>("display");
        QTest::addColumn<QRectF>("sticker");
        QTest::addColumn<QRectF>("frame");
        QTest::addColumn<bool>("above");
        // The toolbar is hidden: the panel takes its least size, 360 x 40.
        const QRectF wide(0, 0, 1440, 900);
        QTest::newRow("under the sticker, centred, 8 below")
            << wide << QRectF(400, 400, 300, 200) << QRectF(370, 352, 360, 40) << false;
        QTest::newRow("no room below: 8 above")
            << wide << QRectF(400, 100, 300, 200) << QRectF(370, 308, 360, 40) << true;
        QTest::newRow("room below to the last point")
            << wide << QRectF(400, 116, 300, 200) << QRectF(370, 68, 360, 40) << false;
        QTest::newRow("no room either side: above, pushed down onto the screen")
            << wide << QRectF(400, 80, 300, 800) << QRectF(370, 822, 360, 40) << true;
        QTest::newRow("wide sticker hanging off the left: left edge + 8")
            << wide << QRectF(-1500, 400, 2000, 200) << QRectF(8, 352, 360, 40) << false;
        QTest::newRow("near the right edge: 8 inside")
            << wide << QRectF(1400, 400, 100, 200) << QRectF(1072, 352, 360, 40) << false;
        QTest::newRow("odd width: halves away from zero")
            << wide << QRectF(400, 400, 301, 200) << QRectF(371, 352, 360, 40) << false;
        QTest::newRow("panel wider than the visible frame: left edge + 8")
            << QRectF(0, 0, 300, 900) << QRectF(50, 400, 200, 200) << QRectF(8, 352, 360, 40) << false;
    }
    void placement() {
        QFETCH(QRectF, display);
        QFETCH(QRectF, sticker);
        QFETCH(QRectF, frame);
        QFETCH(bool, above);
        PanelFixture f(sticker);
        f.screens.setScreens({FakeScreens::display(display, 30, 60)});
        f.panel->toolbar().hide();
        QSignalSpy placed(f.controller.get(), &AnnotationEditorController::toolbarPlacedAboveChanged);
        f.panel->show(*f.sticker);
        QCOMPARE(f.panel->frame(), frame);
        QCOMPARE(f.controller->toolbarPlacedAbove(), above);
        // Qt's y is 900 - the top edge.
        QCOMPARE(f.panel->panel().geometry(), QRect(int(frame.x()), int(900 - frame.y() - frame.height()),
                                                    int(frame.width()), int(frame.height())));
        // The flag is set only when it changes: a second layout leaves it alone.
        f.panel->reflow();
        QCOMPARE(f.panel->frame(), frame);
        QCOMPARE(placed.size(), above ? 1 : 0);
    }

    void takesTheToolbarsFittingSize() {
        PanelFixture f;
        f.panel->show(*f.sticker);
        // The toolbar 5 points in from the sides and 4 from the top and bottom, centred under
        // the sticker (its middle at x 550), 8 below it.
        const QSize hint = f.panel->toolbar().sizeHint();
        const QSizeF size(std::max(hint.width() + 10, 360), std::max(hint.height() + 8, 40));
        QCOMPARE(f.panel->frame(), QRectF(std::round(550 - size.width() / 2), 392 - size.height(),
                                          size.width(), size.height()));
        if (size == QSizeF(hint.width() + 10, hint.height() + 8))
            QCOMPARE(f.panel->toolbar().geometry(), QRect(QPoint(5, 4), hint));
    }

    void followsTheToolbarsSizeAsItsRowsComeAndGo() {
        PanelFixture f;
        f.controller->supportsOCR = true;
        f.panel->show(*f.sticker);
        f.clock->advance(0.5);
        const auto fitting = [&] {
            const QSize hint = f.panel->toolbar().sizeHint();
            return QSizeF(std::max(hint.width() + 10, 360), std::max(hint.height() + 8, 40));
        };
        const QSizeF withStyleRow = f.panel->frame().size();
        QCOMPARE(withStyleRow, fitting());
        // The select tool has no second line: once it has faded out, the panel is lower.
        f.controller->setTool(AnnotationTool::select);
        f.clock->advance(0.5);
        QCOMPARE(f.panel->frame().size(), fitting());
        QVERIFY(f.panel->frame().height() < withStyleRow.height());
        QCOMPARE(f.panel->frame().top() + f.panel->frame().height(), 392.0);
        // Text recognition is a mode, not a tool: its row still gets room.
        f.controller->toggleOCRMode();
        f.clock->advance(0.5);
        QCOMPARE(f.panel->frame().size(), fitting());
        QVERIFY(f.panel->frame().height() > 48);
    }

    void theStickersScreenGivesTheVisibleFrame() {
        PanelFixture f(QRectF(1450, 300, 100, 200));
        f.panel->toolbar().hide();
        // A second display to the right, its visible frame y 100...700; the sticker is on it.
        f.screens.setScreens({FakeScreens::display(QRectF(0, 0, 1440, 900), 30, 60),
                              FakeScreens::display(QRectF(1440, 0, 1000, 800), 100, 100)});
        f.panel->show(*f.sticker);
        QCOMPARE(f.panel->frame(), QRectF(1448, 252, 360, 40));
        // No display at all: a 1440 x 900 one is assumed.
        f.screens.setScreens({});
        f.sticker->setFrame(QRectF(400, 40, 300, 200));
        f.panel->reflow();
        QCOMPARE(f.panel->frame(), QRectF(370, 248, 360, 40));
        QVERIFY(f.controller->toolbarPlacedAbove());
    }

    void placedAboveReturnsBelowOnALaterLayout() {
        PanelFixture f(QRectF(400, 100, 300, 200));
        f.panel->toolbar().hide();
        f.sticker->showInFront();
        f.panel->show(*f.sticker);
        QVERIFY(f.controller->toolbarPlacedAbove());
        QCOMPARE(f.panel->frame(), QRectF(370, 308, 360, 40));
        // Moving the sticker up carries the panel along; the next change lays it out below.
        f.sticker->setFrameOrigin(QPointF(400, 500));
        QCOMPARE(f.panel->frame(), QRectF(370, 708, 360, 40));
        QVERIFY(f.controller->toolbarPlacedAbove());
        f.controller->setTool(AnnotationTool::arrow);
        // Delivered on a later turn, not at once.
        QCOMPARE(f.panel->frame(), QRectF(370, 708, 360, 40));
        f.settle();
        QCOMPARE(f.panel->frame(), QRectF(370, 452, 360, 40));
        QVERIFY(!f.controller->toolbarPlacedAbove());
    }

    void aDragKeepsTheUsersPlaceClampedOnTheScreen() {
        PanelFixture f;
        f.sticker->showInFront();
        f.panel->show(*f.sticker);
        f.settle();
        const QRectF start = f.panel->frame();
        QVERIFY(!f.panel->isUserPositioned());
        // The first report only anchors the pointer; the panel then follows it exactly.
        f.dragToolbar({QPointF(500, 300), QPointF(510, 300), QPointF(560, 250), QPointF(1500, 0)});
        QVERIFY(f.panel->isUserPositioned());
        QCOMPARE(f.panel->frame().topLeft(), start.topLeft() + QPointF(990, -300));
        // A sticker move carries the panel along, unclamped.
        f.sticker->setFrameOrigin(QPointF(420, 400));
        QCOMPARE(f.panel->frame().topLeft(), start.topLeft() + QPointF(1010, -300));

        // A tool change lays the toolbar out at its new size but keeps the place, 8 points
        // inside the visible frame.
        f.controller->setTool(AnnotationTool::rectangle);
        f.settle();
        const QRectF after = f.panel->frame();
        const QSize hint = f.panel->toolbar().sizeHint();
        QCOMPARE(after.size(), QSizeF(std::max(hint.width() + 10, 360), std::max(hint.height() + 8, 40)));
        QCOMPARE(after.x(), visibleFrame.right() - 8 - after.width());
        QCOMPARE(after.y(), visibleFrame.top() + 8);
        QVERIFY(!f.controller->toolbarPlacedAbove());

        // Within the screen, the place stays exactly where the drag left it.
        f.dragToolbar({QPointF(700, 500), QPointF(700, 510), QPointF(400.5, 610)});
        const QPointF placed = f.panel->frame().topLeft();
        QCOMPARE(placed, after.topLeft() + QPointF(-299.5, 100));
        f.controller->setTool(AnnotationTool::arrow);
        f.settle();
        QCOMPARE(f.panel->frame().topLeft(), placed);
    }

    void showingTwiceFadesAgainWithoutReattaching() {
        PanelFixture f;
        f.sticker->showInFront();
        f.panel->show(*f.sticker);
        QVERIFY(f.panel->isOnScreen());
        QCOMPARE(f.panel->pinWindow(), f.sticker.get());
        QCOMPARE(f.panel->alpha(), 0.0);
        f.clock->advance(0.08);
        QVERIFY(f.panel->alpha() > 0.3 && f.panel->alpha() < 0.7);
        f.clock->advance(0.1);
        QCOMPARE(f.panel->alpha(), 1.0);

        f.panel->show(*f.sticker);
        QCOMPARE(f.panel->alpha(), 0.0);
        const PanelWindowState* state = f.windows.state(f.panel->panel());
        QCOMPARE(state->role, PanelRole::attached);
        QCOMPARE(state->owner, static_cast<QWidget*>(f.sticker.get()));
        QCOMPARE(f.windows.state(*f.sticker)->attached.size(), size_t(1));
        QCOMPARE(f.windows.showCount(f.panel->panel()), 1);
        f.clock->advance(0.2);
        QCOMPARE(f.panel->alpha(), 1.0);
    }

    void afterHidingAPendingChangeMovesNothing() {
        PanelFixture f(QRectF(400, 100, 300, 200));
        f.sticker->showInFront();
        f.panel->show(*f.sticker);
        f.settle();
        const QRectF frame = f.panel->frame();
        QVERIFY(f.controller->toolbarPlacedAbove());
        f.controller->setTool(AnnotationTool::arrow);
        f.controller->setSelectedID(QUuid::createUuid());
        f.panel->hide();
        QVERIFY(!f.panel->isOnScreen());
        QCOMPARE(f.panel->pinWindow(), nullptr);
        QCOMPARE(f.windows.state(f.panel->panel())->owner, nullptr);
        QVERIFY(f.windows.state(*f.sticker)->attached.empty());
        // The sticker moves to where a layout would put the toolbar below it.
        f.sticker->setFrameOrigin(QPointF(400, 500));
        f.settle();
        QCOMPARE(f.panel->frame(), frame);
        QVERIFY(!f.panel->isOnScreen());
        QVERIFY(f.controller->toolbarPlacedAbove());
        QCOMPARE(f.windows.showCount(f.panel->panel()), 1);
    }

    void finishingButtonsReachTheOwner_data() {
        QTest::addColumn<bool>("showsPin");
        QTest::newRow("opened by the annotate entry: pin offered") << true;
        QTest::newRow("a pinned picture edited: no pin") << false;
    }
    void finishingButtonsReachTheOwner() {
        QFETCH(bool, showsPin);
        PanelFixture f(QRectF(400, 400, 300, 200), showsPin);
        f.sticker->showInFront();
        f.panel->show(*f.sticker);
        f.settle();
        AnnotationToolbar& toolbar = f.panel->toolbar();
        QVERIFY(toolbar.showsPinAction() == showsPin);
        QCOMPARE(toolbar.pinButton() && toolbar.pinButton()->isVisible(), showsPin);
        QCOMPARE(&toolbar.recentColors(), &RecentAnnotationColors::shared());
        QTest::mouseClick(toolbar.copyButton(), Qt::LeftButton, {}, toolbar.copyButton()->rect().center());
        QTest::mouseClick(toolbar.cancelButton(), Qt::LeftButton, {},
                          toolbar.cancelButton()->rect().center());
        if (showsPin)
            QTest::mouseClick(toolbar.pinButton(), Qt::LeftButton, {}, toolbar.pinButton()->rect().center());
        QList<AnnotationAction> expected{AnnotationAction::copy};
        if (showsPin)
            expected.append(AnnotationAction::pin);
        QCOMPARE(f.finished, expected);
        QCOMPARE(f.cancels, 1);
    }
};

QTEST_MAIN(TestStickerEditToolbar)
#include "tst_sticker_edit_toolbar.moc"
