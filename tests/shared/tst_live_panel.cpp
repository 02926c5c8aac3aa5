// The live overlay's panel and its layers offscreen, with fake window services: taking and
// handing off the keyboard, passing the pointer through while mapped, stacking by level,
// the shape without a compositing manager, and the boards and spotlight.
#include "platform/WindowServer.h"
#include "platform/fake/FakePanelWindows.h"
#include "platform/fake/FakeWindowFocusGrab.h"
#include "shared/localization/Localization.h"
#include "shared/ui/FocusableOverlayPanel.h"
#include "shared/ui/LiveAnnotationBackdrop.h"
#include "shared/ui/LiveBackdropView.h"
#include "shared/ui/LiveSpotlightView.h"
#include "shared/ui/SymbolIcons.h"

#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QTest>
#include <QWindow>
#include <memory>

Q_DECLARE_METATYPE(LiveAnnotationBackdrop)
Q_DECLARE_METATYPE(std::optional<LiveAnnotationBackdrop>)

namespace {

// Pointer updates of the spotlight: the point, and whether it is visible.
using SpotlightUpdates = QList<std::pair<QPointF, bool>>;

// Paints a solid rectangle and a faint one (below half opacity) where told.
class InkView : public QWidget {
public:
    QRect solid;
    QRect faint;

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        painter.fillRect(solid, QColor(255, 59, 48));
        painter.fillRect(faint, QColor(0, 0, 255, 100));
    }
};

// A spotlight that keeps the regions it was asked to paint.
class CountingSpotlight : public LiveSpotlightView {
public:
    QRegion painted;

protected:
    void paintEvent(QPaintEvent* event) override {
        painted += event->region();
        LiveSpotlightView::paintEvent(event);
    }
};

// Opens a menu on a press, as the live canvas does on a right press.
class MenuOpener : public QWidget {
public:
    QMenu menu;
    bool opens = true;
    MenuOpener() { menu.addAction(QStringLiteral("Entry")); }

protected:
    void mousePressEvent(QMouseEvent* event) override {
        if (opens)
            menu.popup(event->globalPosition().toPoint());
    }
};

QImage rendered(QWidget& view) {
    QImage image(view.size(), QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    view.render(&image, QPoint(), QRegion(), QWidget::DrawChildren);
    return image;
}

struct PanelFixture {
    FakePanelWindows windows;
    FakeWindowFocusGrab focus;
    std::unique_ptr<FocusableOverlayPanel> make(const QRect& rect = QRect(0, 0, 400, 300)) {
        return std::make_unique<FocusableOverlayPanel>(rect, windows, focus);
    }
};

} // namespace

class TestLivePanel : public QObject {
    Q_OBJECT
private slots:
    void showsWithoutTakingTheKeyboard();
    void clickTakesTheKeyboardOnlyWhileAllowed_data();
    void clickTakesTheKeyboardOnlyWhileAllowed();
    void clickThatOpensAMenuLeavesTheKeyboardToIt();
    void handOffLeavesThePanelMapped_data();
    void handOffLeavesThePanelMapped();
    void passThroughKeepsTheWindowMapped();
    void higherLevelsStayInFront();
    void contentViewAndLayersCoverThePanel();
    void withoutCompositorTheShapeFollowsThePaint();
    void withCompositorNothingIsShaped();

    void backdropRawValues_data();
    void backdropRawValues();
    void backdropCases_data();
    void backdropCases();
    void backdropCycle();
    void boardsPaint_data();
    void boardsPaint();
    void veil_data();
    void veil();
    void veilRepaintsOnlyTheHoles();
    void veilRepaintsWhatTheHoleChanged_data();
    void veilRepaintsWhatTheHoleChanged();
    void layersLetThePointerThrough();
};

void TestLivePanel::showsWithoutTakingTheKeyboard() {
    PanelFixture f;
    auto panel = f.make(QRect(20, 30, 400, 300));
    QVERIFY(panel->takesFocus());
    panel->showInFront();
    QVERIFY(panel->isVisible());
    QCOMPARE(panel->geometry(), QRect(20, 30, 400, 300));
    QVERIFY(panel->testAttribute(Qt::WA_ShowWithoutActivating));
    QVERIFY(panel->windowFlags().testFlag(Qt::X11BypassWindowManagerHint));
    QVERIFY(panel->windowFlags().testFlag(Qt::FramelessWindowHint));
    QVERIFY(panel->testAttribute(Qt::WA_TranslucentBackground));
    QVERIFY(f.focus.takes.isEmpty());
    QCOMPARE(f.windows.activationCount(*panel), 0);
    QVERIFY(!panel->holdsFocus());
    QCOMPARE(panel->level(), WindowLevels::presentationSurface);
}

void TestLivePanel::clickTakesTheKeyboardOnlyWhileAllowed_data() {
    QTest::addColumn<bool>("allowed");
    QTest::addColumn<QList<WindowFocusGrab::Result>>("script");
    QTest::addColumn<bool>("focused");
    QTest::newRow("allowed") << true << QList<WindowFocusGrab::Result>{} << true;
    QTest::newRow("refused") << false << QList<WindowFocusGrab::Result>{} << false;
    QTest::newRow("another grab") << true << QList{WindowFocusGrab::Result::alreadyGrabbed} << false;
}

void TestLivePanel::clickTakesTheKeyboardOnlyWhileAllowed() {
    QFETCH(bool, allowed);
    QFETCH(QList<WindowFocusGrab::Result>, script);
    QFETCH(bool, focused);
    PanelFixture f;
    f.focus.script = script;
    auto panel = f.make();
    panel->setTakesFocus(allowed);
    QCOMPARE(panel->takesFocus(), allowed);
    // The window system's focus flag says the same.
    QCOMPARE(panel->windowHandle()->flags().testFlag(Qt::WindowDoesNotAcceptFocus), !allowed);
    panel->showInFront();
    QVERIFY(QTest::qWaitForWindowExposed(panel.get()));
    QTest::mouseClick(panel->windowHandle(), Qt::LeftButton, {}, QPoint(50, 50));
    QCOMPARE(panel->holdsFocus(), focused);
    QCOMPARE(f.focus.takes.size(), allowed ? 1 : 0);

    // Allowed again, the next request succeeds.
    panel->setTakesFocus(true);
    QVERIFY(panel->requestFocus());
    QVERIFY(panel->holdsFocus());
    // Refusing later leaves a focused panel focused; a second click asks nothing more.
    panel->setTakesFocus(false);
    QVERIFY(panel->holdsFocus());
    const qsizetype takes = f.focus.takes.size();
    QTest::mouseClick(panel->windowHandle(), Qt::LeftButton, {}, QPoint(60, 60));
    QCOMPARE(f.focus.takes.size(), takes);
}

// The click's release takes the keyboard, unless its press opened a menu, which keeps the
// keyboard and the pointer while it is up.
void TestLivePanel::clickThatOpensAMenuLeavesTheKeyboardToIt() {
    PanelFixture f;
    auto panel = f.make();
    auto* opener = new MenuOpener;
    panel->setContentView(opener);
    panel->showInFront();
    QVERIFY(QTest::qWaitForWindowExposed(panel.get()));
    QTest::mousePress(panel->windowHandle(), Qt::LeftButton, {}, QPoint(50, 50));
    QVERIFY(f.focus.takes.isEmpty());
    QVERIFY(opener->menu.isVisible());
    QTest::mouseRelease(panel->windowHandle(), Qt::LeftButton, {}, QPoint(50, 50));
    QVERIFY(f.focus.takes.isEmpty());
    QVERIFY(!panel->holdsFocus());
    opener->menu.close();
    opener->opens = false;
    QTest::mouseClick(panel->windowHandle(), Qt::LeftButton, {}, QPoint(50, 50));
    QVERIFY(panel->holdsFocus());
}

void TestLivePanel::handOffLeavesThePanelMapped_data() {
    QTest::addColumn<bool>("focused");
    QTest::addColumn<bool>("takesFocus");
    QTest::addColumn<bool>("throughPanel"); // releaseFocus, else handOffFocus
    QTest::newRow("not focused: nothing") << false << true << false;
    QTest::newRow("not focused, resign: nothing") << false << true << true;
    QTest::newRow("focused: released") << true << true << false;
    QTest::newRow("focused, resign: released") << true << true << true;
    QTest::newRow("focused, no longer allowed: released") << true << false << false;
}

void TestLivePanel::handOffLeavesThePanelMapped() {
    QFETCH(bool, focused);
    QFETCH(bool, takesFocus);
    QFETCH(bool, throughPanel);
    PanelFixture f;
    auto panel = f.make(QRect(10, 10, 300, 200));
    panel->setLevel(WindowLevels::mainMenu);
    panel->showInFront();
    if (focused)
        QVERIFY(panel->requestFocus());
    panel->setTakesFocus(takesFocus);
    const qsizetype takes = f.focus.takes.size();
    const int shows = f.windows.showCount(*panel);

    if (throughPanel)
        panel->releaseFocus();
    else
        FocusableOverlayPanel::handOffFocus(*panel, f.focus);

    QCOMPARE(f.focus.releases, focused ? 1 : 0);
    QVERIFY(!panel->holdsFocus());
    QCOMPARE(f.focus.takes.size(), takes);
    // Still mapped, never shown again, same place and level.
    QVERIFY(panel->isVisible());
    QCOMPARE(f.windows.showCount(*panel), shows);
    QCOMPARE(panel->geometry(), QRect(10, 10, 300, 200));
    QCOMPARE(panel->level(), WindowLevels::mainMenu);
}

void TestLivePanel::passThroughKeepsTheWindowMapped() {
    PanelFixture f;
    auto panel = f.make();
    panel->showInFront();
    QVERIFY(QTest::qWaitForWindowExposed(panel.get()));
    QWindow* window = panel->windowHandle();
    const int shows = f.windows.showCount(*panel);

    panel->setIgnoresMouseEvents(true);
    QVERIFY(panel->ignoresMouseEvents());
    QVERIFY(window->isVisible());
    QCOMPARE(panel->windowHandle(), window);
    QVERIFY(f.windows.state(*panel)->ignoresMouseEvents);

    panel->setIgnoresMouseEvents(false);
    QVERIFY(!f.windows.state(*panel)->ignoresMouseEvents);
    QVERIFY(window->isVisible());
    QCOMPARE(f.windows.showCount(*panel), shows);
}

void TestLivePanel::higherLevelsStayInFront() {
    PanelFixture f;
    auto presentation = f.make();
    auto drawing = f.make();
    auto effects = f.make();
    presentation->setLevel(WindowLevels::presentationSurface);
    drawing->setLevel(WindowLevels::mainMenu);
    effects->setLevel(WindowLevels::recordingEffects);
    presentation->showInFront();
    drawing->showInFront();
    f.windows.raised.clear();
    effects->showInFront();
    // The last raise of each: lower levels first, so the highest ends in front.
    const QList<const QWidget*> expected{effects.get(), drawing.get(), presentation.get()};
    QCOMPARE(f.windows.raised.mid(f.windows.raised.size() - 3), expected);

    // Raising a panel's level restacks at once.
    f.windows.raised.clear();
    effects->setLevel(WindowLevels::screenSaver);
    QCOMPARE(f.windows.raised.last(), effects.get());
}

void TestLivePanel::contentViewAndLayersCoverThePanel() {
    PanelFixture f;
    auto panel = f.make(QRect(0, 0, 200, 100));
    auto* canvas = new QWidget;
    panel->setContentView(canvas);
    auto* board = new LiveBackdropView;
    auto* spotlight = new LiveSpotlightView;
    panel->addLayer(board);
    panel->addLayer(spotlight);
    QCOMPARE(canvas->parentWidget(), panel.get());
    // From the bottom: board, spotlight, canvas.
    const QObjectList children = panel->children();
    QVERIFY(children.indexOf(board) < children.indexOf(spotlight));
    QVERIFY(children.indexOf(spotlight) < children.indexOf(canvas));
    panel->showInFront();
    panel->resize(320, 240);
    for (QWidget* view : {static_cast<QWidget*>(board), static_cast<QWidget*>(spotlight), canvas})
        QCOMPARE(view->geometry(), QRect(0, 0, 320, 240));

    QPointer<QWidget> old(canvas);
    auto* replacement = new QWidget;
    panel->setContentView(replacement);
    QVERIFY(old);
    QVERIFY(!old->isVisible());
    QTRY_VERIFY(!old);
    QCOMPARE(panel->contentView(), replacement);
    QCOMPARE(replacement->geometry(), panel->rect());
}

void TestLivePanel::withoutCompositorTheShapeFollowsThePaint() {
    PanelFixture f;
    f.windows.compositing = false;
    auto panel = f.make(QRect(0, 0, 200, 150));
    QVERIFY(panel->isShaped());
    auto* ink = new InkView;
    ink->solid = QRect(10, 20, 30, 15);
    ink->faint = QRect(100, 100, 40, 40);
    panel->setContentView(ink);
    panel->showInFront();
    QVERIFY(QTest::qWaitForWindowExposed(panel.get()));
    ink->repaint();
    // The solid ink only: the faint one is below half opacity and would show black.
    QTRY_COMPARE(f.windows.shownShape(*panel), std::optional(QRegion(10, 20, 30, 15)));
    QCOMPARE(panel->paintedShape(), std::optional(QRegion(10, 20, 30, 15)));

    // The ink moves: the old place is dropped, the new one added.
    const QRect old = ink->solid;
    ink->solid = QRect(150, 5, 20, 20);
    ink->repaint(old.united(ink->solid));
    QTRY_COMPARE(f.windows.shownShape(*panel), std::optional(QRegion(150, 5, 20, 20)));
    // Letting the pointer through and taking it again keeps the shape the ink gave it.
    panel->setIgnoresMouseEvents(true);
    QCOMPARE(f.windows.shownShape(*panel), std::optional(QRegion(150, 5, 20, 20)));
    panel->setIgnoresMouseEvents(false);
    QCOMPARE(f.windows.shownShape(*panel), std::optional(QRegion(150, 5, 20, 20)));

    // An opaque board fills the window; the dim board and the spotlight's veil cannot show
    // without a compositor and add nothing; with no board, the ink alone again.
    auto* board = new LiveBackdropView;
    auto* spotlight = new LiveSpotlightView;
    panel->addLayer(board);
    panel->addLayer(spotlight);
    board->apply(LiveAnnotationBackdrop::whiteboard);
    QTRY_COMPARE(f.windows.shownShape(*panel), std::optional(QRegion(panel->rect())));
    board->apply(LiveAnnotationBackdrop::dim);
    spotlight->setOn(true);
    spotlight->update(QPointF(20, 20), true);
    QTRY_COMPARE(f.windows.shownShape(*panel), std::optional(QRegion(150, 5, 20, 20)));
    board->apply(LiveAnnotationBackdrop::blackboard);
    QTRY_COMPARE(f.windows.shownShape(*panel), std::optional(QRegion(panel->rect())));
    board->apply(LiveAnnotationBackdrop::none);
    QTRY_COMPARE(f.windows.shownShape(*panel), std::optional(QRegion(150, 5, 20, 20)));

    // Nothing painted: an empty shape, not the whole (black) window.
    ink->solid = QRect();
    ink->repaint();
    QTRY_COMPARE(f.windows.shownShape(*panel), std::optional(QRegion()));
}

void TestLivePanel::withCompositorNothingIsShaped() {
    PanelFixture f;
    f.windows.compositing = true;
    auto panel = f.make();
    QVERIFY(!panel->isShaped());
    QVERIFY(!panel->paintedShape());
    auto* ink = new InkView;
    ink->solid = QRect(10, 10, 10, 10);
    panel->setContentView(ink);
    panel->showInFront();
    QVERIFY(QTest::qWaitForWindowExposed(panel.get()));
    ink->repaint();
    QCoreApplication::processEvents();
    QVERIFY(!f.windows.shownShape(*panel));
}

void TestLivePanel::backdropRawValues_data() {
    QTest::addColumn<QString>("raw");
    QTest::addColumn<std::optional<LiveAnnotationBackdrop>>("backdrop");
    QTest::newRow("none") << "none" << std::optional(LiveAnnotationBackdrop::none);
    QTest::newRow("dim") << "dim" << std::optional(LiveAnnotationBackdrop::dim);
    QTest::newRow("whiteboard") << "whiteboard" << std::optional(LiveAnnotationBackdrop::whiteboard);
    QTest::newRow("blackboard") << "blackboard" << std::optional(LiveAnnotationBackdrop::blackboard);
    QTest::newRow("capital") << "Blackboard" << std::optional<LiveAnnotationBackdrop>();
    QTest::newRow("upper") << "DIM" << std::optional<LiveAnnotationBackdrop>();
    QTest::newRow("empty") << "" << std::optional<LiveAnnotationBackdrop>();
    QTest::newRow("space") << " none" << std::optional<LiveAnnotationBackdrop>();
}

void TestLivePanel::backdropRawValues() {
    QFETCH(QString, raw);
    QFETCH(std::optional<LiveAnnotationBackdrop>, backdrop);
    QCOMPARE(fromRawValue<LiveAnnotationBackdrop>(raw), backdrop);
    if (backdrop)
        QCOMPARE(toRawValue(*backdrop), raw);
}

void TestLivePanel::backdropCases_data() {
    QTest::addColumn<LiveAnnotationBackdrop>("backdrop");
    QTest::addColumn<QString>("titleKey");
    QTest::addColumn<QString>("title");
    QTest::addColumn<QString>("symbol");
    QTest::addColumn<double>("opacity");
    QTest::addColumn<bool>("opaque");
    QTest::addColumn<LiveAnnotationBackdrop>("next");
    using B = LiveAnnotationBackdrop;
    QTest::newRow("none") << B::none << "present.backdrop.none"
                          << "None"
                          << "square.dashed" << 0.0 << false << B::whiteboard;
    QTest::newRow("dim") << B::dim << "present.backdrop.dim"
                         << "Dim"
                         << "square.fill.on.square.fill" << 0.45 << false << B::whiteboard;
    QTest::newRow("whiteboard") << B::whiteboard << "present.backdrop.whiteboard"
                                << "Whiteboard"
                                << "square" << 1.0 << true << B::blackboard;
    QTest::newRow("blackboard") << B::blackboard << "present.backdrop.blackboard"
                                << "Blackboard"
                                << "square.fill" << 1.0 << true << B::none;
}

void TestLivePanel::backdropCases() {
    QFETCH(LiveAnnotationBackdrop, backdrop);
    QFETCH(QString, titleKey);
    QFETCH(QString, title);
    QFETCH(QString, symbol);
    QFETCH(double, opacity);
    QFETCH(bool, opaque);
    QFETCH(LiveAnnotationBackdrop, next);
    QCOMPARE(QString::fromLatin1(::titleKey(backdrop)), titleKey);
    QCOMPARE(::title(backdrop), title);
    QCOMPARE(LiveAnnotationBackdrops::symbol(backdrop), symbol);
    QVERIFY(SymbolIcons::isKnown(symbol));
    QCOMPARE(LiveAnnotationBackdrops::opacity(backdrop), opacity);
    QCOMPARE(LiveAnnotationBackdrops::isOpaque(backdrop), opaque);
    QCOMPARE(LiveAnnotationBackdrops::nextInCycle(backdrop), next);
    // The colour painted covers as much as the board says.
    QCOMPARE(qRound(LiveAnnotationBackdrops::fillColor(backdrop).alphaF() * 100), qRound(opacity * 100));
}

void TestLivePanel::backdropCycle() {
    using B = LiveAnnotationBackdrop;
    QCOMPARE(allCases<B>(), (QList<B>{B::none, B::dim, B::whiteboard, B::blackboard}));
    QList<B> visited;
    B board = B::none;
    for (int i = 0; i < 4; ++i)
        visited.append(board = LiveAnnotationBackdrops::nextInCycle(board));
    QCOMPARE(visited, (QList<B>{B::whiteboard, B::blackboard, B::none, B::whiteboard}));
    QCOMPARE(LiveAnnotationBackdrops::nextInCycle(B::dim), B::whiteboard);
}

void TestLivePanel::boardsPaint_data() {
    QTest::addColumn<QList<LiveAnnotationBackdrop>>("applied");
    QTest::addColumn<bool>("translucent");
    QTest::addColumn<QColor>("pixel"); // unpremultiplied, alpha 0 for clear
    using B = LiveAnnotationBackdrop;
    QTest::newRow("clear at first") << QList<B>{} << true << QColor(0, 0, 0, 0);
    QTest::newRow("blackboard") << QList{B::blackboard} << true << QColor(28, 28, 28);
    QTest::newRow("whiteboard") << QList{B::whiteboard} << true << QColor(247, 247, 247);
    QTest::newRow("dim") << QList{B::dim} << true << QColor(0, 0, 0, 115);
    QTest::newRow("none after blackboard") << QList{B::blackboard, B::none} << true << QColor(0, 0, 0, 0);
    QTest::newRow("dim, no compositor") << QList{B::dim} << false << QColor(0, 0, 0, 0);
    QTest::newRow("whiteboard, no compositor") << QList{B::whiteboard} << false << QColor(247, 247, 247);
}

void TestLivePanel::boardsPaint() {
    QFETCH(QList<LiveAnnotationBackdrop>, applied);
    QFETCH(bool, translucent);
    QFETCH(QColor, pixel);
    LiveBackdropView view;
    view.resize(60, 40);
    view.setTranslucencyAvailable(translucent);
    for (LiveAnnotationBackdrop board : applied)
        view.apply(board);
    const QImage image = rendered(view);
    for (const QPoint p : {QPoint(0, 0), QPoint(30, 20), QPoint(59, 39)}) {
        const QColor got = image.pixelColor(p);
        QCOMPARE(got.alpha(), pixel.alpha());
        if (pixel.alpha() == 255)
            QCOMPARE(got, pixel);
    }
}

void TestLivePanel::veil_data() {
    QTest::addColumn<bool>("on");
    QTest::addColumn<SpotlightUpdates>("updates");
    QTest::addColumn<bool>("washVisible");
    QTest::addColumn<std::optional<QPointF>>("hole");
    using U = SpotlightUpdates;
    QTest::newRow("new view: hidden") << true << U{} << false << std::optional<QPointF>();
    QTest::newRow("off: stays hidden") << false << U{{{50, 40}, true}} << false << std::optional<QPointF>();
    QTest::newRow("on: hole at the point")
        << true << U{{{50, 40}, true}} << true << std::optional(QPointF(50, 40));
    QTest::newRow("on, follows") << true << U{{{50, 40}, true}, {{120, 90}, true}} << true
                                 << std::optional(QPointF(120, 90));
    QTest::newRow("not visible hides though on")
        << true << U{{{50, 40}, true}, {{70, 70}, false}} << false << std::optional(QPointF(50, 40));
    QTest::newRow("shown again") << true << U{{{50, 40}, true}, {{70, 70}, false}, {{90, 60}, true}} << true
                                 << std::optional(QPointF(90, 60));
    QTest::newRow("not finite keeps the hole")
        << true << U{{{50, 40}, true}, {{qQNaN(), 10}, true}} << true << std::optional(QPointF(50, 40));
}

void TestLivePanel::veil() {
    QFETCH(bool, on);
    QFETCH(SpotlightUpdates, updates);
    QFETCH(bool, washVisible);
    QFETCH(std::optional<QPointF>, hole);
    LiveSpotlightView view;
    view.resize(400, 300);
    QCOMPARE(view.radius(), 150.0);
    view.setRadius(60);
    view.setOn(on);
    for (const auto& [point, visible] : updates)
        view.update(point, visible);
    QCOMPARE(view.isWashVisible(), washVisible);
    QCOMPARE(view.holeCenter(), hole);

    const QImage image = rendered(view);
    if (!washVisible) {
        QCOMPARE(image.pixelColor(10, 10).alpha(), 0);
        return;
    }
    // Black at 0.55 outside the hole, clear inside it.
    QCOMPARE(image.pixelColor(0, 0).alpha(), 140);
    QCOMPARE(qRed(image.pixel(0, 0)), 0);
    QCOMPARE(image.pixelColor(hole->toPoint()).alpha(), 0);
    QCOMPARE(image.pixelColor((*hole + QPointF(55, 0)).toPoint()).alpha(), 0);
    QCOMPARE(image.pixelColor((*hole + QPointF(0, 66)).toPoint()).alpha(), 140);
}

void TestLivePanel::veilRepaintsOnlyTheHoles() {
    // A moved hole repaints the old and the new hole, not the whole surface; without a
    // compositor the veil paints nothing.
    CountingSpotlight view;
    view.resize(800, 600);
    view.setRadius(50);
    view.setOn(true);
    view.show();
    QVERIFY(QTest::qWaitForWindowExposed(&view));
    view.painted = QRegion();
    view.update(QPointF(100, 100), true);
    // The veil appearing repaints everything.
    QTRY_VERIFY(view.painted.contains(QRect(0, 0, 800, 600)));
    view.painted = QRegion();
    view.update(QPointF(400, 300), true);
    QTRY_VERIFY(!view.painted.isEmpty());
    QVERIFY(QRegion(QRect(50, 50, 100, 100), QRegion::Ellipse).subtracted(view.painted).isEmpty());
    QVERIFY(QRegion(QRect(350, 250, 100, 100), QRegion::Ellipse).subtracted(view.painted).isEmpty());
    QVERIFY(!view.painted.contains(QPoint(700, 50)));

    // A smaller hole veils the rest of the old one at once, the pointer still; a still
    // pointer then repaints nothing.
    view.painted = QRegion();
    view.setRadius(20);
    QTRY_VERIFY(!view.painted.isEmpty());
    QVERIFY(view.painted.contains(QRect(350, 250, 100, 100)));
    QVERIFY(!view.painted.contains(QPoint(700, 50)));
    view.painted = QRegion();
    view.update(QPointF(400, 300), true);
    QCoreApplication::processEvents();
    QVERIFY(view.painted.isEmpty());

    view.setTranslucencyAvailable(false);
    QCoreApplication::processEvents();
    QCOMPARE(rendered(view).pixelColor(5, 5).alpha(), 0);
}

void TestLivePanel::veilRepaintsWhatTheHoleChanged_data() {
    QTest::addColumn<QPointF>("from");
    QTest::addColumn<double>("fromRadius");
    QTest::addColumn<QPointF>("to");
    QTest::addColumn<double>("toRadius");
    QTest::addColumn<bool>("glide");
    QTest::newRow("glide right") << QPointF(300, 200) << 120.0 << QPointF(306, 200) << 120.0 << true;
    QTest::newRow("glide up and left, between pixels")
        << QPointF(300.4, 200.7) << 120.0 << QPointF(296.9, 197.2) << 120.0 << true;
    QTest::newRow("past the view's corner") << QPointF(30, 40) << 150.0 << QPointF(12, 20) << 150.0 << true;
    QTest::newRow("jump") << QPointF(150, 150) << 100.0 << QPointF(600, 400) << 100.0 << false;
    QTest::newRow("radius shrinks in place")
        << QPointF(400, 300) << 200.0 << QPointF(400, 300) << 120.0 << false;
    QTest::newRow("radius grows while moving")
        << QPointF(400, 300) << 60.0 << QPointF(420, 310) << 180.0 << false;
}

void TestLivePanel::veilRepaintsWhatTheHoleChanged() {
    // What a compositor shows after a move, repainting only the region the move asked
    // for, is what a repaint of everything shows; a glide asks for far less than the
    // two holes' squares.
    QFETCH(QPointF, from);
    QFETCH(double, fromRadius);
    QFETCH(QPointF, to);
    QFETCH(double, toRadius);
    QFETCH(bool, glide);
    CountingSpotlight view;
    view.resize(800, 600);
    view.setRadius(fromRadius);
    view.setOn(true);
    view.show();
    QVERIFY(QTest::qWaitForWindowExposed(&view));
    view.painted = QRegion();
    view.update(from, true);
    QTRY_VERIFY(view.painted.contains(QRect(0, 0, 800, 600)));
    QCoreApplication::processEvents();
    QImage shown = rendered(view);

    view.painted = QRegion();
    view.setRadius(toRadius);
    view.update(to, true);
    QTRY_VERIFY(!view.painted.isEmpty());
    const QRegion asked = view.painted;
    {
        // As a translucent window's buffer does: the region cleared, then painted.
        QPainter painter(&shown);
        painter.setCompositionMode(QPainter::CompositionMode_Source);
        for (const QRect& rect : asked)
            painter.fillRect(rect, Qt::transparent);
    }
    // The region lands with its bounding rectangle's corner at the offset.
    view.render(&shown, asked.boundingRect().topLeft(), asked, QWidget::DrawChildren);
    QVERIFY(shown == rendered(view));

    if (glide) {
        qint64 painted = 0;
        for (const QRect& rect : asked)
            painted += qint64(rect.width()) * rect.height();
        const double side = 2 * toRadius + 2;
        QVERIFY2(painted * 4 < qint64(side * side), qPrintable(QString::number(painted)));
    }
}

void TestLivePanel::layersLetThePointerThrough() {
    QWidget surface;
    surface.resize(200, 200);
    auto* below = new QWidget(&surface);
    below->setGeometry(surface.rect());
    auto* board = new LiveBackdropView(&surface);
    board->setGeometry(surface.rect());
    auto* spotlight = new LiveSpotlightView(&surface);
    spotlight->setGeometry(surface.rect());
    board->apply(LiveAnnotationBackdrop::blackboard);
    spotlight->setOn(true);
    spotlight->update(QPointF(100, 100), true);
    QCOMPARE(surface.childAt(QPoint(100, 100)), below);
    QCOMPARE(surface.childAt(QPoint(5, 5)), below);
    QCOMPARE(board->focusPolicy(), Qt::NoFocus);
}

QTEST_MAIN(TestLivePanel)
#include "tst_live_panel.moc"
