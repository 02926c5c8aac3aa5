// The keyboard while presenting, over fake desktop keys and clicks: how the live ink input
// (tested on its own in the editor's tests) reaches the surfaces, the modes and the toolbar,
// presentation's own keys, a pasted picture among them, and the menus.
#include "PresentationTestSupport.h"
#include "platform/ClipboardTypes.h"

#include <QApplication>
#include <QBuffer>

namespace {

const ModifierFlags alt = ModifierFlags::option();
const ModifierFlags ctrl = ModifierFlags::command();
const ModifierFlags shift = ModifierFlags::shift();
const ModifierFlags none;

// Virtual key codes of the ANSI layout.
constexpr quint32 keyB = 11, keyE = 14, keyP = 35, keyZ = 6, keyTab = 48, keyEscape = 53, keyV = 9;

struct InputFixture : ControllerFixture {
    explicit InputFixture(bool annotating) {
        controller.setDrawModifier(alt);
        controller.start(annotating);
    }
};

} // namespace

class TestPresentationInput : public QObject {
    Q_OBJECT
private slots:
    // Holding Alt in pass-through draws at once; released after 0.3 s it keeps the stroke
    // and lets the pointer through again.
    void holdToDraw() {
        InputFixture f(false);
        FocusableOverlayPanel& panel = *f.controller.surface(primaryID)->panel();
        f.flags(alt, 1.0);
        QCOMPARE(f.controller.mode(), LiveDrawing::held);
        QVERIFY(!panel.ignoresMouseEvents());
        QCOMPARE(panel.cursor().shape(), Qt::CrossCursor);
        QVERIFY(f.controller.frameIndicator(primaryID)->panel()->isVisible());
        LivePointer pointer(f.canvas(primaryID));
        pointer.press({20, 20});
        pointer.drag({80, 60});
        // Shift joining keeps drawing.
        f.flags(alt | shift, 1.2);
        QCOMPARE(f.controller.mode(), LiveDrawing::held);
        f.flags(none, 1.5);
        QCOMPARE(f.controller.mode(), LiveDrawing::off);
        QVERIFY(panel.ignoresMouseEvents());
        QCOMPARE(f.ink(primaryID).size(), 1);
    }

    // A quick tap switches between latched drawing and pass-through; a click in between (heard
    // through the desktop's pointer) spoils it. (The hold and the tap are the live ink
    // input's, tested with it.)
    void taps_data() {
        QTest::addColumn<bool>("annotating");
        QTest::addColumn<bool>("click");
        QTest::addColumn<int>("expected");
        const int passthrough = int(LiveDrawing::off), annotate = int(LiveDrawing::latched);
        QTest::newRow("tap in annotate") << true << false << passthrough;
        QTest::newRow("tap in pass-through") << false << false << annotate;
        QTest::newRow("click spoils, annotate") << true << true << annotate;
        QTest::newRow("click spoils, pass-through") << false << true << passthrough;
    }

    void taps() {
        QFETCH(bool, annotating);
        QFETCH(bool, click);
        QFETCH(int, expected);
        InputFixture f(annotating);
        f.flags(alt, 10);
        if (click)
            f.click();
        f.flags(none, 10.1);
        QCOMPARE(int(f.controller.mode()), expected);
        QVERIFY(!f.controller.isDrawKeyHeld());
        QCOMPARE(f.pointers.globalMonitorCount(), 0u);
    }

    // Presentation's part of the keys while drawing: tools and colours on every canvas and the
    // toolbar, the board and the magnifier, the ink shown on the toolbar; in pass-through
    // they all go on to the program that has them. (The shared table is the live ink input's.)
    void keysWhileDrawing() {
        InputFixture f(true);
        f.key(keyP, none, "a");
        QCOMPARE(f.canvas(primaryID).tool(), LiveAnnotationTool::arrow);
        QCOMPARE(f.controller.toolbarModel().tool(), LiveAnnotationTool::arrow);
        QCOMPARE(f.controller.mode(), LiveDrawing::latched);
        f.key(keyB, none, "b");
        QCOMPARE(f.controller.toolbarModel().backdrop(), LiveAnnotationBackdrop::whiteboard);
        // Letters do nothing with Caps Lock on.
        f.key(keyB, ModifierFlags::capsLock(), "b");
        QCOMPARE(f.controller.toolbarModel().backdrop(), LiveAnnotationBackdrop::whiteboard);
        f.key(keyTab);
        QCOMPARE(f.controller.toolbarModel().color(), RGBAColor::Palette::yellow);
        f.key(keyTab, shift);
        QCOMPARE(f.controller.toolbarModel().color(), RGBAColor::Palette::red);
        f.key(keyZ, none, "z");
        QVERIFY(f.controller.toolbarModel().magnifier());

        f.addInk(primaryID);
        f.key(keyE, shift, "e");
        QVERIFY(f.ink(primaryID).isEmpty());
        QVERIFY(!f.controller.toolbarModel().hasInk());
        f.key(keyZ, ctrl, "z");
        QCOMPARE(f.ink(primaryID).size(), 1);
        QVERIFY(f.controller.toolbarModel().hasInk());

        f.key(keyEscape);
        QCOMPARE(f.controller.mode(), LiveDrawing::off);
        // In pass-through keys do nothing.
        f.key(keyB, none, "b");
        f.key(keyP, none, "p");
        QCOMPARE(f.controller.toolbarModel().backdrop(), LiveAnnotationBackdrop::whiteboard);
        QCOMPARE(f.controller.toolbarModel().tool(), LiveAnnotationTool::arrow);
    }

    // Ctrl+V of another program's picture: it goes in once the clipboard's owner has
    // answered, and the toolbar then learns there is ink.
    void pastedPictureIsInk() {
        InputFixture f(true);
        QImage picture(40, 30, QImage::Format_RGB32);
        picture.fill(Qt::darkGreen);
        QByteArray png;
        QBuffer buffer(&png);
        buffer.open(QIODevice::WriteOnly);
        QVERIFY(picture.save(&buffer, "PNG"));
        f.clipboard.simulateForeignWrite({ClipboardItem({{ClipboardTypes::png, png}})});
        f.clipboard.holdReads();
        f.key(keyV, ctrl, "v");
        QVERIFY(f.ink(primaryID).isEmpty());
        QVERIFY(!f.controller.toolbarModel().hasInk());
        f.clipboard.releaseReads();
        QTRY_COMPARE(f.ink(primaryID).size(), 1);
        QVERIFY(f.controller.toolbarModel().hasInk());
    }

    // Monitors live from start to stop; a modifier still held at stop is forgotten.
    void monitorsFollowStartAndStop() {
        InputFixture f(false);
        QVERIFY(f.keys.monitorCount() > 0);
        f.flags(alt, 1.0);
        f.controller.stop();
        QCOMPARE(f.keys.monitorCount(), 0u);
        QCOMPARE(f.pointers.globalMonitorCount(), 0u);
        QVERIFY(!f.controller.isDrawKeyHeld());
        f.controller.start(false);
        QCOMPARE(f.controller.mode(), LiveDrawing::off);
    }
};

class TestPresentationMenus : public QObject {
    Q_OBJECT
private slots:
    // The canvas menu is offered only while drawing; it lists every tool and the host's rows.
    void environmentWhileDrawing() {
        InputFixture f(false);
        LiveAnnotationCanvasView& canvas = f.canvas(primaryID);
        QVERIFY(!f.controller.contextMenuEnvironment(canvas));
        f.controller.toggleAnnotate();
        const auto environment = f.controller.contextMenuEnvironment(canvas);
        QVERIFY(environment);
        QCOMPARE(environment->tools, LiveAnnotationTools::allCases());
        QVERIFY(environment->offersExit && environment->offersPassthrough && environment->offersBackdrop);
        QCOMPARE(environment->scope, std::optional(PresentationScope::currentScreen));
    }

    void hostActions_data() {
        QTest::addColumn<int>("row");
        for (int row = 0; row < 5; ++row)
            QTest::newRow(qPrintable(QString::number(row))) << row;
    }

    // Each host action as the menu passes it on.
    void hostActions() {
        QFETCH(int, row);
        InputFixture f(true);
        LiveAnnotationCanvasView& canvas = f.canvas(primaryID);
        switch (row) {
        case 0:
            f.controller.perform(LiveContextMenuAction::color(RGBAColor::Palette::green), canvas);
            QCOMPARE(canvas.currentColor(), RGBAColor::Palette::green);
            QCOMPARE(Prefs::lastColor(f.defaults), RGBAColor::Palette::green);
            break;
        case 1:
            f.controller.toggleAnnotate();
            f.controller.perform(LiveContextMenuAction::tool(LiveAnnotationTool::ellipse), canvas);
            QCOMPARE(canvas.tool(), LiveAnnotationTool::ellipse);
            QCOMPARE(f.controller.mode(), LiveDrawing::latched);
            break;
        case 2:
            f.controller.perform(LiveContextMenuAction::of(LiveContextMenuAction::Case::passthrough), canvas);
            QCOMPARE(f.controller.mode(), LiveDrawing::off);
            break;
        case 3:
            f.controller.perform(LiveContextMenuAction::of(LiveContextMenuAction::Case::toggleScope), canvas);
            QCOMPARE(Prefs::scope(f.defaults), PresentationScope::allScreens);
            QCOMPARE(f.controller.orderedSurfaces().size(), 2);
            break;
        case 4:
            f.controller.perform(LiveContextMenuAction::of(LiveContextMenuAction::Case::exitPresentation),
                                 canvas);
            QVERIFY(!f.controller.isActive());
            break;
        }
    }

    // Alt still held when the menu's pass-through row closes the menu: drawing again at once.
    void heldStateAfterAMenu() {
        InputFixture f(true);
        f.keys.heldNow = alt;
        f.controller.perform(LiveContextMenuAction::of(LiveContextMenuAction::Case::passthrough),
                             f.canvas(primaryID));
        QCOMPARE(f.controller.mode(), LiveDrawing::off);
        f.controller.contextMenuDidClose(f.canvas(primaryID));
        QCOMPARE(f.controller.mode(), LiveDrawing::held);
        f.keys.heldNow = none;
        f.controller.contextMenuDidClose(f.canvas(primaryID));
        QCOMPARE(f.controller.mode(), LiveDrawing::off);
    }
};

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    TestPresentationInput input;
    TestPresentationMenus menus;
    return QTest::qExec(&input, argc, argv) | QTest::qExec(&menus, argc, argv);
}
#include "tst_presentation_input.moc"
