// The sticker window on the toolkit alone: its exact frame, its focus gate, what shows
// and what takes the pointer at each opacity with and without a compositing manager, its
// level with the panels it owns, and the hosting view that fills it.
#include "platform/fake/FakePanelWindows.h"
#include "platform/fake/FakeScreens.h"
#include "stickers/panel/StickerContentHost.h"
#include "stickers/panel/StickerPanel.h"

#include <QApplication>
#include <QGraphicsOpacityEffect>
#include <QSignalSpy>
#include <QTest>
#include <QWindow>
#include <memory>

namespace {

// One 1440 x 900 display: y-up point y is Qt's 900 - y.
struct Fixture {
    explicit Fixture(bool compositing = false) { windows.compositing = compositing; }
    FakeScreens screens{QList<ScreenDescription>{FakeScreens::display(QRectF(0, 0, 1440, 900))}};
    FakePanelWindows windows;

    std::unique_ptr<StickerPanel> panel(const QRectF& frame = QRectF(100, 200, 300, 150)) {
        return std::make_unique<StickerPanel>(windows, screens, frame);
    }
};

// A top-level widget made a panel of the role.
std::unique_ptr<QWidget> preparedPanel(PanelWindows& windows, PanelRole role) {
    auto widget = std::make_unique<QWidget>();
    windows.prepare(*widget, role);
    widget->setGeometry(0, 0, 40, 20);
    return widget;
}

} // namespace

class TestStickerPanel : public QObject {
    Q_OBJECT

private slots:
    void placesTheExactFrame_data() {
        QTest::addColumn<bool>("compositing");
        QTest::addColumn<QRectF>("frame");
        QTest::addColumn<QRectF>("kept");
        QTest::addColumn<QRect>("geometry");
        QTest::newRow("opaque") << false << QRectF(100, 200, 300, 150) << QRectF(100, 200, 300, 150)
                                << QRect(100, 550, 300, 150);
        // The window holds a 14-point shadow margin around the frame.
        QTest::newRow("compositing") << true << QRectF(100, 200, 300, 150) << QRectF(100, 200, 300, 150)
                                     << QRect(86, 536, 328, 178);
        QTest::newRow("past the top-left corner")
            << false << QRectF(-50, 820, 300, 150) << QRectF(-50, 820, 300, 150) << QRect(-50, -70, 300, 150);
        QTest::newRow("past the bottom-right corner")
            << true << QRectF(1300, -40, 300, 150) << QRectF(1300, -40, 300, 150)
            << QRect(1286, 776, 328, 178);
        QTest::newRow("whole points, halves away from zero, at least one")
            << false << QRectF(10.5, 20.5, 99.5, 0.2) << QRectF(11, 21, 100, 1) << QRect(11, 878, 100, 1);
    }
    void placesTheExactFrame() {
        QFETCH(bool, compositing);
        QFETCH(QRectF, frame);
        QFETCH(QRectF, kept);
        QFETCH(QRect, geometry);
        Fixture fixture(compositing);
        auto panel = fixture.panel(frame);
        QCOMPARE(panel->geometry(), geometry);
        QCOMPARE(panel->frame(), kept);
        QCOMPARE(panel->shadowMargin(), compositing ? 14 : 0);
        panel->showInFront();
        QVERIFY(QTest::qWaitForWindowExposed(panel.get()));
        QCOMPARE(panel->geometry(), geometry);
        QCOMPARE(panel->frame(), kept);

        const PanelWindowState* state = fixture.windows.state(*panel);
        QVERIFY(state);
        QCOMPARE(state->role, PanelRole::sticker);
        QCOMPARE(state->level, PanelLevel::sticker);
        const Qt::WindowFlags flags = panel->windowHandle()->flags();
        QVERIFY(flags.testFlag(Qt::FramelessWindowHint));
        QVERIFY(flags.testFlag(Qt::WindowStaysOnTopHint));
        QCOMPARE(panel->windowType(), Qt::Tool);
        QVERIFY(!panel->testAttribute(Qt::WA_QuitOnClose));
        QCOMPARE(panel->hostWidget().geometry(),
                 QRect(panel->shadowMargin(), panel->shadowMargin(), int(kept.width()), int(kept.height())));
        QCOMPARE(panel->hostWidget().sizeHint(), kept.size().toSize());
    }

    void movesAndResizesOnScreen() {
        Fixture fixture(true);
        auto panel = fixture.panel();
        panel->showInFront();
        QVERIFY(QTest::qWaitForWindowExposed(panel.get()));
        QSignalSpy changed(panel.get(), &StickerPanel::frameChanged);
        panel->setFrame(QRectF(-200, 860, 500, 260));
        QCOMPARE(panel->frame(), QRectF(-200, 860, 500, 260));
        QVERIFY(!changed.isEmpty());
        // The pointer's part follows the new size, and so does the content.
        QCOMPARE(fixture.windows.state(*panel)->inputShape, std::optional<QRegion>(QRect(14, 14, 500, 260)));
        QCOMPARE(panel->hostWidget().geometry(), QRect(14, 14, 500, 260));
        QCOMPARE(panel->hostWidget().sizeHint(), QSize(500, 260));
        panel->setFrameOrigin(QPointF(40, 30));
        QCOMPARE(panel->frame(), QRectF(40, 30, 500, 260));
    }

    // Moves quicker than the window system places the window (arrow keys held): each starts
    // where the last one asked for, and the frame the panel tells never goes back.
    void quickMovesAddUpWhileTheWindowSystemLags() {
        Fixture fixture;
        auto panel = fixture.panel(QRectF(100, 200, 300, 150));
        panel->showInFront();
        QVERIFY(QTest::qWaitForWindowExposed(panel.get()));
        QList<QPointF> told;
        QObject::connect(panel.get(), &StickerPanel::frameChanged, panel.get(),
                         [&] { told << panel->frame().topLeft(); });
        fixture.windows.holdsGeometry = true;
        for (int step = 1; step <= 4; ++step)
            panel->setFrameOrigin(panel->frame().topLeft() + QPointF(10, -10));
        QCOMPARE(panel->frame(), QRectF(140, 160, 300, 150));
        fixture.windows.holdsGeometry = false;
        fixture.windows.releaseGeometry();
        QTRY_COMPARE(panel->windowHandle()->geometry().topLeft(), QPoint(140, 590));
        QCoreApplication::processEvents();
        QVERIFY(!told.isEmpty());
        for (const QPointF& origin : told)
            QCOMPARE(origin, QPointF(140, 160));
        // Once the window is where it was asked to be, the window system's word counts again.
        QCOMPARE(panel->geometry(), QRect(140, 590, 300, 150));
        panel->setFrameOrigin(QPointF(0, 0));
        QTRY_COMPARE(panel->windowHandle()->geometry().topLeft(), QPoint(0, 750));
        QCOMPARE(panel->frame(), QRectF(0, 0, 300, 150));
    }

    void keyGateOpensOnAUserClick_data() {
        QTest::addColumn<Qt::MouseButton>("button");
        QTest::addColumn<bool>("opens");
        QTest::newRow("left") << Qt::LeftButton << true;
        QTest::newRow("right") << Qt::RightButton << true;
        QTest::newRow("middle") << Qt::MiddleButton << false;
    }
    void keyGateOpensOnAUserClick() {
        QFETCH(Qt::MouseButton, button);
        QFETCH(bool, opens);
        Fixture fixture;
        auto panel = fixture.panel();
        QVERIFY(panel->takesFocus());
        QVERIFY(!panel->canBecomeMain());
        // Closing only while visible leaves an invisible sticker's gate alone.
        panel->suppressPassiveFocusRestoration(false);
        QVERIFY(panel->takesFocus());
        panel->suppressPassiveFocusRestoration(true);
        QVERIFY(!panel->takesFocus());
        QVERIFY(panel->focusGate().suppressesPassiveFocusRestoration);
        QVERIFY(!fixture.windows.state(*panel)->acceptsFocus);

        // Shown with initial key, a closed gate stays closed and nothing asks for the keyboard.
        panel->activateInFront();
        QVERIFY(QTest::qWaitForWindowExposed(panel.get()));
        const WId window = panel->winId();
        QVERIFY(panel->windowHandle()->flags().testFlag(Qt::WindowDoesNotAcceptFocus));
        QCOMPARE(fixture.windows.activationCount(*panel), 0);
        QVERIFY(!panel->takesFocus());
        // Another window has the keyboard.
        QWidget other;
        other.setGeometry(600, 600, 100, 100);
        other.show();
        other.activateWindow();
        QTRY_VERIFY(other.isActiveWindow());

        QTest::mousePress(panel->windowHandle(), button, {}, QPoint(20, 20));
        QTest::mouseRelease(panel->windowHandle(), button, {}, QPoint(20, 20));
        QCOMPARE(panel->takesFocus(), opens);
        QCOMPARE(panel->windowHandle()->flags().testFlag(Qt::WindowDoesNotAcceptFocus), !opens);
        QCOMPARE(fixture.windows.activationCount(*panel), opens ? 1 : 0);
        if (opens)
            QTRY_VERIFY(panel->isFocusedWindow());
        else
            QVERIFY(other.isActiveWindow());
        // The gate is a flag of the live window: the same window, still on screen.
        QCOMPARE(panel->winId(), window);
        QVERIFY(panel->isVisible());
    }

    void gateOpensFromAnyViewInside() {
        Fixture fixture;
        auto panel = fixture.panel();
        auto* content = new QWidget;
        panel->hostWidget().setRootView(content);
        auto* inner = new QWidget(content);
        panel->suppressPassiveFocusRestoration();
        QWidget elsewhere;
        elsewhere.show();
        elsewhere.activateWindow();
        QTRY_VERIFY(elsewhere.isActiveWindow());
        StickerPanel::allowUserInitiatedFocusIfNeeded(&elsewhere);
        StickerPanel::allowUserInitiatedFocusIfNeeded(nullptr);
        QVERIFY(!panel->takesFocus());
        StickerPanel::allowUserInitiatedFocusIfNeeded(inner);
        QVERIFY(panel->takesFocus());
        panel->activateInFront();
        QCOMPARE(fixture.windows.activationCount(*panel), 1);
        QTRY_VERIFY(panel->isFocusedWindow());
    }

    void opacityDecidesWhatShowsAndTakesThePointer_data() {
        QTest::addColumn<bool>("compositing");
        QTest::addColumn<double>("opacity");
        QTest::addColumn<bool>("fullyShown");
        QTest::addColumn<bool>("nothingShown");
        QTest::addColumn<double>("drawnOpacity");
        // With a compositing manager the window shows whole, its content at the opacity,
        // and only the content takes the pointer, not the shadow's margin.
        QTest::newRow("compositing, opaque") << true << 1.0 << true << false << 1.0;
        QTest::newRow("compositing, half") << true << 0.5 << true << false << 0.5;
        QTest::newRow("compositing, clear") << true << 0.0 << true << false << 0.0;
        // Without one, the content shows whole with rounded corners until it is fully transparent.
        QTest::newRow("opaque, half") << false << 0.5 << false << false << 1.0;
        QTest::newRow("opaque, just above clear") << false << 0.00011 << false << false << 1.0;
        QTest::newRow("opaque, clear") << false << 0.0001 << false << true << 0.0;
    }
    void opacityDecidesWhatShowsAndTakesThePointer() {
        QFETCH(bool, compositing);
        QFETCH(double, opacity);
        QFETCH(bool, fullyShown);
        QFETCH(bool, nothingShown);
        QFETCH(double, drawnOpacity);
        Fixture fixture(compositing);
        auto panel = fixture.panel(QRectF(100, 200, 300, 150));
        panel->setContentOpacity(opacity);
        QCOMPARE(panel->contentOpacity(), opacity);
        QCOMPARE(panel->hostWidget().contentOpacity(), drawnOpacity);
        // The layer that fades the content exists only while it is needed.
        QCOMPARE(panel->hostWidget().graphicsEffect() != nullptr, drawnOpacity < 1);

        const PanelWindowState* state = fixture.windows.state(*panel);
        if (fullyShown) {
            QCOMPARE(state->visibleShape, std::nullopt);
            QCOMPARE(state->inputShape, std::optional<QRegion>(QRect(14, 14, 300, 150)));
        } else if (nothingShown) {
            QCOMPARE(state->visibleShape, std::optional<QRegion>(QRegion()));
            QCOMPARE(state->inputShape, std::optional<QRegion>(QRegion()));
        } else {
            QVERIFY(state->visibleShape);
            const QRegion shown = *state->visibleShape;
            QVERIFY(shown.contains(QPoint(150, 75)));
            QVERIFY(shown.contains(QPoint(0, 75)));
            QVERIFY(shown.contains(QPoint(150, 149)));
            QVERIFY(!shown.contains(QPoint(0, 0)));
            QVERIFY(!shown.contains(QPoint(299, 149)));
            QCOMPARE(state->inputShape, std::nullopt);
        }

        // Back to opaque: everything as at the start.
        panel->setContentOpacity(1);
        QCOMPARE(panel->hostWidget().contentOpacity(), 1.0);
        QVERIFY(!panel->hostWidget().graphicsEffect());
        QCOMPARE(state->visibleShape.has_value(), !compositing);
        if (!compositing)
            QVERIFY(!state->visibleShape->isEmpty());
    }

    // Without a compositing manager nothing shows through a window: back from clear (as a
    // revealed clear sticker whose content hides), the panel draws what lay beneath it then,
    // grabbed afresh each time; with one, the window itself is see-through.
    void backFromClearDrawsWhatLayBeneath() {
        Fixture fixture;
        fixture.windows.beneath = QColor(Qt::green);
        auto panel = fixture.panel(QRectF(100, 200, 300, 150));
        const QPoint middle(150, 75);
        QVERIFY(panel->grab().toImage().pixelColor(middle) != QColor(Qt::green));
        panel->setContentOpacity(0);
        QCOMPARE(fixture.windows.beneathGrabs, 0);
        panel->setContentOpacity(1);
        QCOMPARE(fixture.windows.beneathGrabs, 1);
        QCOMPARE(panel->grab().toImage().pixelColor(middle), QColor(Qt::green));

        fixture.windows.beneath = QColor(Qt::red);
        panel->setContentOpacity(0.5);
        QCOMPARE(fixture.windows.beneathGrabs, 1);
        panel->setContentOpacity(0);
        panel->setContentOpacity(1);
        QCOMPARE(fixture.windows.beneathGrabs, 2);
        QCOMPARE(panel->grab().toImage().pixelColor(middle), QColor(Qt::red));

        Fixture compositing(true);
        compositing.windows.beneath = QColor(Qt::green);
        auto translucent = compositing.panel();
        translucent->setContentOpacity(0);
        translucent->setContentOpacity(1);
        QCOMPARE(compositing.windows.beneathGrabs, 0);
    }

    void ignoringTheMouseKeepsTheWindow() {
        Fixture fixture;
        auto panel = fixture.panel();
        panel->showInFront();
        QVERIFY(QTest::qWaitForWindowExposed(panel.get()));
        const WId window = panel->winId();
        panel->setIgnoresMouseEvents(true);
        QVERIFY(panel->ignoresMouseEvents());
        // Only the input shape lets the pointer through: the toolkit's flag would take the
        // keys of the window too.
        QVERIFY(!panel->windowHandle()->flags().testFlag(Qt::WindowTransparentForInput));
        QVERIFY(panel->isVisible());
        QCOMPARE(panel->winId(), window);
        QCOMPARE(fixture.windows.showCount(*panel), 1);
        panel->setIgnoresMouseEvents(false);
        QVERIFY(!panel->ignoresMouseEvents());
        QVERIFY(panel->isVisible());
        QCOMPARE(panel->winId(), window);
    }

    void ownedPanelsFollowTheLevel() {
        Fixture fixture;
        auto panel = fixture.panel();
        auto chrome = preparedPanel(fixture.windows, PanelRole::attached);
        QVERIFY(chrome->windowHandle()->flags().testFlag(Qt::WindowDoesNotAcceptFocus));
        panel->addChildWindow(*chrome);
        QCOMPARE(fixture.windows.state(*chrome)->owner, panel.get());
        QCOMPARE(chrome->windowHandle()->transientParent(), panel->windowHandle());

        // In front: the sticker, then what it owns, then the read-outs above everything.
        auto readout = preparedPanel(fixture.windows, PanelRole::readout);
        const Qt::WindowFlags readoutFlags = readout->windowHandle()->flags();
        QVERIFY(readoutFlags.testFlag(Qt::WindowTransparentForInput));
        QVERIFY(readoutFlags.testFlag(Qt::WindowDoesNotAcceptFocus));
        QCOMPARE(fixture.windows.state(*readout)->level, PanelLevel::readout);
        fixture.windows.showInFront(*readout);
        fixture.windows.showInFront(*chrome);
        fixture.windows.raised.clear();
        panel->showInFront();
        QCOMPARE(fixture.windows.raised, (QList<const QWidget*>{panel.get(), chrome.get(), readout.get()}));

        // While a modal panel is up the sticker and its panels drop to the normal level.
        panel->setLevel(PanelLevel::normal);
        QCOMPARE(panel->level(), PanelLevel::normal);
        QCOMPARE(fixture.windows.state(*chrome)->level, PanelLevel::normal);
        QVERIFY(!panel->windowHandle()->flags().testFlag(Qt::WindowStaysOnTopHint));
        QVERIFY(!chrome->windowHandle()->flags().testFlag(Qt::WindowStaysOnTopHint));
        panel->setLevel(PanelLevel::sticker);
        QCOMPARE(fixture.windows.state(*chrome)->level, PanelLevel::sticker);
        QVERIFY(chrome->windowHandle()->flags().testFlag(Qt::WindowStaysOnTopHint));

        panel->removeChildWindow(*chrome);
        QCOMPARE(fixture.windows.state(*chrome)->owner, nullptr);
        QCOMPARE(chrome->windowHandle()->transientParent(), nullptr);
        QVERIFY(fixture.windows.state(*panel)->attached.empty());

        // A panel that goes away while owned leaves nothing behind in its owner.
        panel->addChildWindow(*chrome);
        chrome.reset();
        QVERIFY(fixture.windows.state(*panel)->attached.empty());
        panel->setLevel(PanelLevel::normal);
    }

    void closingTellsOnceAndHides() {
        Fixture fixture;
        auto panel = fixture.panel();
        panel->showInFront();
        QVERIFY(QTest::qWaitForWindowExposed(panel.get()));
        QSignalSpy closing(panel.get(), &StickerPanel::willClose);
        QVERIFY(panel->close());
        QCOMPARE(closing.count(), 1);
        QVERIFY(!panel->isVisible());
    }

    void hostingViewFillsAndFollows() {
        Fixture fixture;
        auto panel = fixture.panel(QRectF(100, 200, 300, 150));
        QPointer<QWidget> first = new QWidget;
        first->resize(10, 10);
        panel->hostWidget().setRootView(first);
        QCOMPARE(first->geometry(), QRect(0, 0, 300, 150));
        panel->showInFront();
        QVERIFY(QTest::qWaitForWindowExposed(panel.get()));
        panel->setFrame(QRectF(100, 200, 420, 90));
        QCOMPARE(first->geometry(), QRect(0, 0, 420, 90));
        QCOMPARE(panel->hostWidget().sizeHint(), QSize(420, 90));

        // A new content view replaces the old one.
        auto* second = new QWidget;
        panel->hostWidget().setRootView(second);
        QVERIFY(!first);
        QCOMPARE(second->geometry(), QRect(0, 0, 420, 90));

        // Outside a sticker panel the content's own size counts.
        class Sized : public QWidget {
        public:
            QSize sizeHint() const override { return {64, 48}; }
        };
        StickerContentHost loose;
        loose.setRootView(new Sized);
        QCOMPARE(loose.sizeHint(), QSize(64, 48));
    }
};

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    TestStickerPanel test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_sticker_panel.moc"
