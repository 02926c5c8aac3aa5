// The interactive container of browsable stickers and its state overlay, offscreen with a
// manual clock: edge and corner zones, edge drags in either mode, moving by the overlay,
// the browse hint after a single click (not after a double click or a drag), browse mode
// entered by a double click and left by Escape (swallowed) or by another window taking the
// keyboard, Alt-scroll zoom and plain scroll reaching the content, right clicks, the
// reveal hiding the content, and the "[STICKER] " lines on standard error.
#include "shared/ui/ClickCounter.h"
#include "stickers/content/StickerBrowseContainer.h"
#include "stickers/content/StickerStateOverlay.h"
#include "stickers/model/StickerLog.h"
#include "stickers/panel/StickerContentHost.h"
#include "stickers/panel/StickerPanel.h"
#include "support/FakePlatform.h"

#include <QApplication>
#include <QGraphicsOpacityEffect>
#include <QPlainTextEdit>
#include <QRegularExpression>
#include <QScrollBar>
#include <QTemporaryFile>
#include <QTest>
#include <QWheelEvent>
#include <unistd.h>

using Edge = StickerResizeEdge;
Q_DECLARE_METATYPE(std::optional<StickerResizeEdge>)

namespace {

// A text content that records the keys it gets.
class RecordingText final : public QPlainTextEdit {
public:
    QList<int> keys;

protected:
    void keyPressEvent(QKeyEvent* event) override {
        keys << event->key();
        QPlainTextEdit::keyPressEvent(event);
    }
};

// Standard error into a file while it lives.
class StandardErrorCapture {
public:
    StandardErrorCapture() {
        file_.open();
        std::fflush(stderr);
        saved_ = dup(2);
        dup2(file_.handle(), 2);
    }
    ~StandardErrorCapture() { finish(); }
    // The "[STICKER] " lines written meanwhile.
    QStringList stickerLines() {
        finish();
        file_.seek(0);
        QStringList lines;
        for (const QByteArray& line : file_.readAll().split('\n'))
            if (line.startsWith("[STICKER] "))
                lines << QString::fromUtf8(line);
        return lines;
    }

private:
    void finish() {
        if (saved_ < 0)
            return;
        std::fflush(stderr);
        dup2(saved_, 2);
        close(saved_);
        saved_ = -1;
    }
    QTemporaryFile file_;
    int saved_ = -1;
};

// A 300 × 200 container at (100, 100) on the 1440 × 900 fake screen, its content a long text.
struct Fixture {
    FakePlatform platform;
    RecordingText* text = new RecordingText;
    std::unique_ptr<StickerBrowseContainer> container;
    QStringList events;
    QList<std::tuple<QRectF, Edge, QPointF, QPointF>> resizes;
    QList<std::tuple<double, bool, QPointF>> zooms;
    QList<QPoint> rightClicks;

    Fixture() {
        platform.install();
        QStringList lines;
        for (int i = 0; i < 200; ++i)
            lines << QStringLiteral("Line %1").arg(i);
        text->setPlainText(lines.join(u'\n'));
        container = std::make_unique<StickerBrowseContainer>(text, *platform.scheduler, *platform.screens);
        container->setGeometry(100, 100, 300, 200);
        container->windowFrame = [] { return QRectF(100, 600, 300, 200); };
        container->onResizeEdge = [this](const QRectF& frame, Edge edge, const QPointF& start,
                                         const QPointF& current) {
            resizes << std::tuple(frame, edge, start, current);
        };
        container->setOnZoomScroll([this](double delta, bool precise, const QPointF& at) {
            zooms << std::tuple(delta, precise, at);
        });
        container->onRightClick = [this](const QPoint& at) { rightClicks << at; };
        container->onBrowsingChanged = [this](bool on) { events << QStringLiteral("browsing %1").arg(on); };
        container->onPointerMoved = [this] { events << "moved"; };
        container->show();
        QVERIFY(QTest::qWaitForWindowExposed(container.get()));
    }

    QWindow* window() const { return container->windowHandle(); }
    // The pointer at a global point: the window may have moved since the press.
    QPoint local(QPoint global) const { return global - container->geometry().topLeft(); }
    void click(QPoint at) { QTest::mouseClick(window(), Qt::LeftButton, {}, at); }
    void wheel(QPoint at, QPoint pixels, QPoint angle, Qt::KeyboardModifiers modifiers) {
        QWheelEvent event(QPointF(at), container->mapToGlobal(QPointF(at)), pixels, angle, Qt::NoButton,
                          modifiers, Qt::NoScrollPhase, false);
        QApplication::sendEvent(container->overlay(), &event);
    }
};

} // namespace

class TestStickerContainer : public QObject {
    Q_OBJECT
private slots:
    void cleanup() { qunsetenv(StickerLog::environmentVariable); }
    void edgeZones_data();
    void edgeZones();
    void edgeDragReportsFrameAndLocations();
    void edgesResizeWhileBrowsing();
    void overlayDragMovesTheWindow();
    void singleClickShowsTheHint();
    void dragOfTwoPointsStillCountsAsAClick();
    void doubleClickBrowsesWithoutHint();
    void escapeLeavesBrowsingAndIsSwallowed();
    void anotherWindowTakingTheKeyboardLeavesBrowsing();
    void altScrollZoomsAndPlainScrollScrollsTheContent();
    void rightClickAsksForTheMenu();
    void contentHiddenKeepsItsPlace();
    void nothingOnStandardErrorWithoutTheVariable();
    void browsingOpensTheStickerPanelsKeyGate();
};

void TestStickerContainer::edgeZones_data() {
    QTest::addColumn<QPointF>("point");
    QTest::addColumn<std::optional<Edge>>("edge");
    // A 300 × 200 box, Qt coordinates.
    QTest::newRow("8 from the left, halfway down") << QPointF(8, 100) << std::optional(Edge::left);
    QTest::newRow("10 from the left: none, the overlay moves") << QPointF(10, 100) << std::optional<Edge>();
    QTest::newRow("within 14 of bottom and right") << QPointF(290, 190) << std::optional(Edge::bottomRight);
    QTest::newRow("corner before edge") << QPointF(13, 3) << std::optional(Edge::topLeft);
    QTest::newRow("top right corner") << QPointF(287, 14) << std::optional(Edge::topRight);
    QTest::newRow("bottom left corner") << QPointF(2, 188) << std::optional(Edge::bottomLeft);
    QTest::newRow("top edge past the corner zone") << QPointF(20, 5) << std::optional(Edge::top);
    QTest::newRow("bottom edge") << QPointF(150, 193) << std::optional(Edge::bottom);
    QTest::newRow("right edge") << QPointF(292, 60) << std::optional(Edge::right);
    QTest::newRow("middle") << QPointF(150, 100) << std::optional<Edge>();
    QTest::newRow("outside") << QPointF(-1, 100) << std::optional<Edge>();
}

void TestStickerContainer::edgeZones() {
    QFETCH(QPointF, point);
    QFETCH(std::optional<Edge>, edge);
    QCOMPARE(StickerBrowseContainer::edgeAt(point, QSizeF(300, 200)), edge);
    // The band over the content takes exactly those presses.
    Fixture fixture;
    if (point.x() < 0)
        return;
    QTest::mousePress(fixture.window(), Qt::LeftButton, {}, point.toPoint());
    QCOMPARE(fixture.container->resizingEdge(), edge);
    QTest::mouseRelease(fixture.window(), Qt::LeftButton, {}, point.toPoint());
    QCOMPARE(fixture.container->resizingEdge(), std::optional<Edge>());
}

void TestStickerContainer::edgeDragReportsFrameAndLocations() {
    Fixture fixture;
    QTest::mousePress(fixture.window(), Qt::LeftButton, {}, QPoint(3, 100));
    QTest::mouseMove(fixture.window(), QPoint(-20, 110));
    QTest::mouseMove(fixture.window(), QPoint(-40, 90));
    QTest::mouseRelease(fixture.window(), Qt::LeftButton, {}, QPoint(-40, 90));
    // The container moves nothing itself; screen points are y-up on the 900-high screen.
    QCOMPARE(fixture.container->geometry().topLeft(), QPoint(100, 100));
    QCOMPARE(fixture.resizes.size(), qsizetype(2));
    QCOMPARE(fixture.resizes[1],
             std::tuple(QRectF(100, 600, 300, 200), Edge::left, QPointF(103, 700), QPointF(60, 710)));
}

void TestStickerContainer::edgesResizeWhileBrowsing() {
    Fixture fixture;
    fixture.container->setBrowsing(true);
    QTest::mousePress(fixture.window(), Qt::LeftButton, {}, QPoint(150, 197));
    QCOMPARE(fixture.container->resizingEdge(), std::optional(Edge::bottom));
    QTest::mouseRelease(fixture.window(), Qt::LeftButton, {}, QPoint(150, 197));
    // Elsewhere the click reaches the content.
    QTest::mouseClick(fixture.window(), Qt::LeftButton, {}, QPoint(150, 100));
    QTRY_VERIFY(fixture.text->hasFocus());
    QVERIFY(fixture.resizes.isEmpty());
}

void TestStickerContainer::overlayDragMovesTheWindow() {
    Fixture fixture;
    QTest::mousePress(fixture.window(), Qt::LeftButton, {}, QPoint(150, 100));
    QTest::mouseMove(fixture.window(), fixture.local(QPoint(251, 200)));
    // The window follows from the first pixel.
    QCOMPARE(fixture.container->geometry().topLeft(), QPoint(101, 100));
    QTest::mouseMove(fixture.window(), fixture.local(QPoint(280, 230)));
    QCOMPARE(fixture.container->geometry().topLeft(), QPoint(130, 130));
    QTest::mouseRelease(fixture.window(), Qt::LeftButton, {}, fixture.local(QPoint(280, 230)));
    // A drag is no click: no hint.
    fixture.platform.scheduler->advance(ClickCounter::intervalSeconds() + 0.1);
    QVERIFY(!fixture.container->overlay()->hintView());
    QVERIFY(fixture.events.contains(QStringLiteral("moved")));
}

void TestStickerContainer::singleClickShowsTheHint() {
    Fixture fixture;
    ManualScheduler& clock = *fixture.platform.scheduler;
    fixture.click(QPoint(150, 100));
    clock.advance(ClickCounter::intervalSeconds() - 0.01);
    QVERIFY(!fixture.container->overlay()->hintView());
    clock.advance(0.02);
    QWidget* hint = fixture.container->overlay()->hintView();
    QVERIFY(hint);
    // Centred in the overlay.
    QVERIFY(std::abs(hint->geometry().center().x() - 150) <= 1);
    QVERIFY(std::abs(hint->geometry().center().y() - 100) <= 1);
    QVERIFY(hint->width() > 24 && hint->height() > 12);
    clock.advance(StickerStateOverlay::hintSeconds - 0.05);
    QVERIFY(fixture.container->overlay()->hintView());
    // 1.6 s, then the fade-out, then gone.
    clock.advance(0.05 + StickerStateOverlay::hintFadeOutSeconds + 0.05);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QVERIFY(!fixture.container->overlay()->hintView());
    QVERIFY(!fixture.container->overlay()->findChild<QWidget*>(QStringLiteral("browseHint")));
    QVERIFY(!fixture.container->isBrowsing());
}

void TestStickerContainer::dragOfTwoPointsStillCountsAsAClick() {
    Fixture fixture;
    QTest::mousePress(fixture.window(), Qt::LeftButton, {}, QPoint(150, 100));
    QTest::mouseMove(fixture.window(), fixture.local(QPoint(252, 200)));
    QTest::mouseRelease(fixture.window(), Qt::LeftButton, {}, fixture.local(QPoint(252, 200)));
    QCOMPARE(fixture.container->geometry().topLeft(), QPoint(102, 100));
    fixture.platform.scheduler->advance(ClickCounter::intervalSeconds() + 0.05);
    QVERIFY(fixture.container->overlay()->hintView());
}

void TestStickerContainer::doubleClickBrowsesWithoutHint() {
    qputenv(StickerLog::environmentVariable, "");
    Fixture fixture;
    StandardErrorCapture capture;
    // The clock stands still: the second press is within the double-click interval.
    fixture.click(QPoint(150, 100));
    fixture.click(QPoint(150, 100));
    QVERIFY(fixture.container->isBrowsing());
    QVERIFY(fixture.container->overlay()->isHidden());
    QCOMPARE(fixture.events.filter(QStringLiteral("browsing")), QStringList{"browsing 1"});
    fixture.platform.scheduler->advance(ClickCounter::intervalSeconds() + 0.5);
    QVERIFY(!fixture.container->overlay()->hintView());
    const QStringList lines = capture.stickerLines();
    QCOMPARE(lines.size(), 2);
    QCOMPARE(lines[0], QStringLiteral("[STICKER] overlay double-click → enter browsing"));
    QVERIFY2(QRegularExpression(
                 QStringLiteral(R"(^\[STICKER\] setBrowsing\(true\) window=-?\d+ appActive=(true|false)$)"))
                 .match(lines[1])
                 .hasMatch(),
             qPrintable(lines[1]));
    // Asking again for the mode it is in does nothing, not even a line.
    StandardErrorCapture again;
    fixture.container->setBrowsing(true);
    QVERIFY(again.stickerLines().isEmpty());
}

void TestStickerContainer::escapeLeavesBrowsingAndIsSwallowed() {
    Fixture fixture;
    fixture.container->setBrowsing(true);
    QTRY_VERIFY(fixture.text->hasFocus());
    QTest::keyClick(fixture.text, Qt::Key_A);
    QTest::keyClick(fixture.text, Qt::Key_Escape);
    QCOMPARE(fixture.text->keys, QList<int>{Qt::Key_A});
    QVERIFY(!fixture.container->isBrowsing());
    QVERIFY(fixture.container->overlay()->isVisible());
    QVERIFY(!fixture.text->hasFocus());
    // Out of browse mode Escape is not the container's.
    QTest::keyClick(fixture.text, Qt::Key_Escape);
    QCOMPARE(fixture.text->keys, (QList<int>{Qt::Key_A, Qt::Key_Escape}));
    QCOMPARE(fixture.events.filter(QStringLiteral("browsing")), (QStringList{"browsing 1", "browsing 0"}));
}

void TestStickerContainer::anotherWindowTakingTheKeyboardLeavesBrowsing() {
    qputenv(StickerLog::environmentVariable, "1");
    Fixture fixture;
    StandardErrorCapture capture;
    fixture.container->setBrowsing(true);
    QTRY_VERIFY(fixture.container->isActiveWindow());
    QWidget other;
    other.setGeometry(600, 100, 100, 100);
    other.show();
    other.activateWindow();
    QTRY_VERIFY(!fixture.container->isBrowsing());
    const QStringList lines = capture.stickerLines();
    QCOMPARE(lines.size(), 3);
    QVERIFY2(lines[0].startsWith(QStringLiteral("[STICKER] setBrowsing(true) window=")),
             qPrintable(lines[0]));
    QVERIFY2(lines[1].startsWith(QStringLiteral("[STICKER] didResignKey → leave browsing (newKey=")),
             qPrintable(lines[1]));
    QVERIFY2(lines[2].startsWith(QStringLiteral("[STICKER] setBrowsing(false) window=")),
             qPrintable(lines[2]));
}

void TestStickerContainer::altScrollZoomsAndPlainScrollScrollsTheContent() {
    Fixture fixture;
    fixture.wheel(QPoint(150, 100), QPoint(0, 30), QPoint(0, 240), Qt::AltModifier);
    fixture.wheel(QPoint(150, 100), QPoint(), QPoint(0, -120), Qt::AltModifier);
    // Qt turns an Alt-wheel sideways on X11; it still zooms.
    fixture.wheel(QPoint(150, 100), QPoint(), QPoint(240, 0), Qt::AltModifier);
    fixture.wheel(QPoint(150, 100), QPoint(), QPoint(), Qt::AltModifier);
    QCOMPARE(fixture.zooms, (QList<std::tuple<double, bool, QPointF>>{{30, true, QPointF(250, 700)},
                                                                      {-1, false, QPointF(250, 700)},
                                                                      {2, false, QPointF(250, 700)}}));
    QCOMPARE(fixture.text->verticalScrollBar()->value(), 0);
    // Without Alt the text scrolls, and nothing zooms.
    fixture.wheel(QPoint(150, 100), QPoint(), QPoint(0, -240), Qt::NoModifier);
    QVERIFY(fixture.text->verticalScrollBar()->value() > 0);
    QCOMPARE(fixture.zooms.size(), qsizetype(3));
    QVERIFY(!fixture.container->isBrowsing());
}

void TestStickerContainer::rightClickAsksForTheMenu() {
    qputenv(StickerLog::environmentVariable, "yes");
    Fixture fixture;
    StandardErrorCapture capture;
    QTest::mouseClick(fixture.window(), Qt::RightButton, {}, QPoint(150, 100));
    QCOMPARE(fixture.rightClicks, QList<QPoint>{QPoint(250, 200)});
    QCOMPARE(capture.stickerLines(),
             QStringList{"[STICKER] overlay right-click → sticker menu (sticker state, hidden=false)"});
    QVERIFY(!fixture.container->isBrowsing());
}

void TestStickerContainer::contentHiddenKeepsItsPlace() {
    Fixture fixture;
    fixture.container->setContentHidden(true);
    auto* effect = qobject_cast<QGraphicsOpacityEffect*>(fixture.text->graphicsEffect());
    QVERIFY(effect);
    QCOMPARE(effect->opacity(), 0.0);
    QVERIFY(fixture.text->isVisible());
    // Set only when it changes.
    fixture.container->setContentHidden(true);
    QCOMPARE(fixture.text->graphicsEffect(), effect);
    fixture.container->setContentHidden(false);
    QVERIFY(!fixture.text->graphicsEffect());
}

void TestStickerContainer::nothingOnStandardErrorWithoutTheVariable() {
    Fixture fixture;
    StandardErrorCapture capture;
    bool evaluated = false;
    stickerLog([&] {
        evaluated = true;
        return QStringLiteral("never");
    });
    fixture.click(QPoint(150, 100));
    fixture.click(QPoint(150, 100));
    QTest::mouseClick(fixture.window(), Qt::RightButton, {}, QPoint(150, 100));
    fixture.container->setBrowsing(false);
    QVERIFY(capture.stickerLines().isEmpty());
    QVERIFY(!evaluated);
}

void TestStickerContainer::browsingOpensTheStickerPanelsKeyGate() {
    FakePlatform platform;
    platform.install();
    StickerPanel panel(*platform.panelWindows, *platform.screens, QRectF(100, 300, 300, 200));
    auto* container = new StickerBrowseContainer(new QPlainTextEdit, *platform.scheduler, *platform.screens);
    panel.hostWidget().setRootView(container);
    // Shown without focus: the gate is closed until the user acts.
    panel.suppressPassiveFocusRestoration();
    panel.showInFront();
    QVERIFY(!panel.takesFocus());
    const int activations = platform.panelWindows->activationCount(panel);
    container->setBrowsing(true);
    QVERIFY(panel.takesFocus());
    QCOMPARE(platform.panelWindows->activationCount(panel), activations + 1);
}

QTEST_MAIN(TestStickerContainer)
#include "tst_sticker_container.moc"
