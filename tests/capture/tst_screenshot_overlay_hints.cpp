// The selection overlay's hint panel: the state it shows for what the overlay does, the
// corner it keeps clear of the selection and the loupe, hiding when blocked or switched
// off, and no new layout for an equal state. Points are the overlay's (y up).
#include "OverlayGesturesTestSupport.h"
#include "capture/screenshot/ScreenshotHintPanelView.h"

#include <QKeyEvent>

namespace {

using Mode = ScreenshotOverlayMode;
using View = ScreenshotOverlayView;
using Case = HintPanelState::Case;
using Corner = HintPanelCorner;
using OptState = std::optional<HintPanelState>;
using OptCorner = std::optional<HintPanelCorner>;

const QString hiddenKey = QStringLiteral("screenshot.hintPanelHidden");

// An editor over the region without a canvas: the hints read only the editor.
AnnotationEditorController* annotateWithoutCanvas(GestureFixture& f, const QRectF& region,
                                                  QList<AnnotationElement> elements = {}) {
    f.view->selectionForTesting().commit(region);
    f.view->selectionForTesting().enterAnnotation();
    f.view->completion().setEditorForTesting(std::make_unique<AnnotationEditorController>(
        blankDocument(std::move(elements), region.size().toSize()), f.view->handOff().editorServices()));
    f.view->completion().editor()->setTool(AnnotationTool::select);
    return f.view->completion().editor();
}

} // namespace

Q_DECLARE_METATYPE(OptState)

class TestOverlayHints : public QObject {
    Q_OBJECT
private slots:
    void stateFollowsTheOverlay_data();
    void stateFollowsTheOverlay();
    void onlyTheFocusedWindowShowsHintsWhileChoosing();
    void cornerMovesOutOfTheWayAndSticks();
    void hiddenWhenBlockedOrTooBig_data();
    void hiddenWhenBlockedOrTooBig();
    void equalStateIsNotLaidOutAgain();
    void toggleKeyHidesAndBringsBack();
};

void TestOverlayHints::stateFollowsTheOverlay_data() {
    QTest::addColumn<QString>("setup");
    QTest::addColumn<OptState>("expected");
    using S = HintPanelState;
    QTest::newRow("choosing, translate") << "translate" << OptState(S::idle(Mode::translate));
    QTest::newRow("a 1 × 1 drag is no drag yet") << "tiny drag" << OptState(S::idle(Mode::annotate));
    QTest::newRow("dragging") << "drag" << OptState(S::plain(Case::dragging));
    QTest::newRow("element mode") << "element" << OptState(S::plain(Case::elementPick));
    QTest::newRow("a commit under way") << "pending" << OptState();
    QTest::newRow("switched off") << "hidden" << OptState();
    QTest::newRow("editing, select tool") << "editing" << OptState(S::pointer(false));
    QTest::newRow("editing, arrow tool") << "arrow" << OptState(S::tool(AnnotationTool::arrow));
    QTest::newRow("a recording armed") << "armed" << OptState(S::plain(Case::recordArmed));
}

void TestOverlayHints::stateFollowsTheOverlay() {
    QFETCH(QString, setup);
    QFETCH(OptState, expected);
    GestureFixture f(rampDisplay(), 1,
                     setup == QLatin1String("translate") ? Mode::translate : Mode::annotate);
    if (setup == QLatin1String("tiny drag")) {
        f.press(QPointF(100, 100));
        f.drag(QPointF(101, 101));
    } else if (setup == QLatin1String("drag")) {
        f.press(QPointF(100, 100));
        f.drag(QPointF(300, 250));
    } else if (setup == QLatin1String("element")) {
        f.view->elements().setElementModeActiveForTesting(true);
    } else if (setup == QLatin1String("pending")) {
        f.view->selectionForTesting().awaitCapture(QRectF(10, 10, 100, 100));
    } else if (setup == QLatin1String("hidden")) {
        f.platform.preferences->setBool(hiddenKey, true);
    } else if (setup == QLatin1String("editing")) {
        f.select(QRectF(100, 100, 200, 150));
    } else if (setup == QLatin1String("arrow")) {
        f.select(QRectF(100, 100, 200, 150));
        f.view->completion().editor()->setTool(AnnotationTool::arrow);
    } else if (setup == QLatin1String("armed")) {
        f.view->setMode(Mode::record);
        f.view->selectionForTesting().commit(QRectF(100, 100, 200, 150));
        f.view->selectionForTesting().enterAnnotation();
    }
    QCOMPARE(f.view->hints().desiredHintState(), expected);
    f.view->hints().updateHintPanel();
    if (!expected) {
        QVERIFY(!f.view->hints().hintCorner());
        QVERIFY(!f.view->hints().hintPanel() || f.view->hints().hintPanel()->targetOpacity() == 0);
        return;
    }
    QCOMPARE(f.view->hints().hintState(), expected);
    QVERIFY(f.view->hints().hintCorner());
    QCOMPARE(f.view->hints().hintPanel()->targetOpacity(), 1.0);
    // Clicks pass through it to the overlay.
    QVERIFY(f.view->hints().hintPanel()->testAttribute(Qt::WA_TransparentForMouseEvents));
}

void TestOverlayHints::onlyTheFocusedWindowShowsHintsWhileChoosing() {
    GestureFixture f;
    QVERIFY(f.view->hints().desiredHintState());
    QWidget other;
    other.setGeometry(900, 0, 100, 100);
    other.show();
    other.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&other));
    QCOMPARE(f.view->hints().desiredHintState(), OptState());
    // Marking up shows hints whichever window holds focus.
    f.view->setMode(Mode::record);
    f.view->selectionForTesting().armRecording(QRectF(100, 100, 200, 150), std::nullopt);
    f.view->selectionForTesting().enterAnnotation();
    QCOMPARE(f.view->hints().desiredHintState(), OptState(HintPanelState::plain(Case::recordArmed)));
}

void TestOverlayHints::cornerMovesOutOfTheWayAndSticks() {
    GestureFixture f;
    f.view->hints().updateHintPanel();
    QCOMPARE(f.view->hints().hintCorner(), OptCorner(Corner::bottomLeft));

    // A drag over the bottom-left corner (with the loupe at its end) sends the panel right.
    f.press(QPointF(500, 300));
    f.drag(QPointF(150, 80));
    f.view->hints().updateHintPanel();
    QCOMPARE(f.view->hints().hintState(), OptState(HintPanelState::plain(Case::dragging)));
    QCOMPARE(f.view->hints().hintCorner(), OptCorner(Corner::bottomRight));

    // The bottom-left corner is free again, but the panel stays where it went.
    f.drag(QPointF(700, 500));
    f.view->hints().updateHintPanel();
    QCOMPARE(f.view->hints().hintCorner(), OptCorner(Corner::bottomRight));
}

void TestOverlayHints::hiddenWhenBlockedOrTooBig_data() {
    QTest::addColumn<QSize>("display");
    QTest::addColumn<QRectF>("region");
    QTest::newRow("a region over every corner") << QSize(overlayW, overlayH) << QRectF(10, 40, 780, 540);
    QTest::newRow("panel + 48 does not fit") << QSize(260, 150) << QRectF(100, 60, 20, 20);
}

void TestOverlayHints::hiddenWhenBlockedOrTooBig() {
    QFETCH(QSize, display);
    QFETCH(QRectF, region);
    GestureFixture f;
    f.view->resize(display);
    annotateWithoutCanvas(f, region);
    f.view->hints().updateHintPanel();
    QCOMPARE(f.view->hints().hintState(), OptState(HintPanelState::pointer(false)));
    QVERIFY(!f.view->hints().hintCorner());
    QCOMPARE(f.view->hints().hintPanel()->targetOpacity(), 0.0);

    // Room again: the panel comes back.
    f.view->resize(overlayW, overlayH);
    f.view->selectionForTesting().commit(QRectF(300, 250, 100, 80));
    f.view->hints().updateHintPanel();
    QCOMPARE(f.view->hints().hintCorner(), OptCorner(Corner::bottomLeft));
    QCOMPARE(f.view->hints().hintPanel()->targetOpacity(), 1.0);
}

void TestOverlayHints::equalStateIsNotLaidOutAgain() {
    GestureFixture f;
    const AnnotationElement first = editorRect(AnnotationKind::rectangle(), QRectF(10, 10, 40, 30));
    const AnnotationElement second = editorRect(AnnotationKind::rectangle(), QRectF(60, 10, 40, 30));
    const AnnotationElement oval = editorRect(AnnotationKind::ellipse(), QRectF(10, 60, 40, 30));
    AnnotationEditorController* editor =
        annotateWithoutCanvas(f, QRectF(300, 250, 200, 150), {first, second, oval});
    editor->setSelectedID(first.id);
    f.view->hints().updateHintPanel();
    const int passes = f.view->hints().hintPanel()->layoutPasses();
    editor->setSelectedID(second.id);
    f.view->hints().updateHintPanel();
    QCOMPARE(f.view->hints().hintPanel()->layoutPasses(), passes);
    editor->setSelectedID(oval.id);
    f.view->hints().updateHintPanel();
    QCOMPARE(f.view->hints().hintPanel()->layoutPasses(), passes + 1);
}

void TestOverlayHints::toggleKeyHidesAndBringsBack() {
    GestureFixture f;
    f.view->hints().updateHintPanel();
    QCOMPARE(f.view->hints().hintCorner(), OptCorner(Corner::bottomLeft));
    QKeyEvent toggle(QEvent::KeyPress, Qt::Key_Slash, Qt::ControlModifier, QStringLiteral("/"));
    QApplication::sendEvent(f.view.get(), &toggle);
    QCoreApplication::sendPostedEvents(f.view.get(), QEvent::MetaCall);
    QVERIFY(!f.view->hints().hintCorner());
    QCOMPARE(f.view->hints().hintPanel()->targetOpacity(), 0.0);
    // The state shown is kept while hidden.
    QCOMPARE(f.view->hints().hintState(), OptState(HintPanelState::idle(Mode::annotate)));

    QKeyEvent again(QEvent::KeyPress, Qt::Key_Slash, Qt::ControlModifier, QStringLiteral("/"));
    QApplication::sendEvent(f.view.get(), &again);
    QCoreApplication::sendPostedEvents(f.view.get(), QEvent::MetaCall);
    QCOMPARE(f.view->hints().hintCorner(), OptCorner(Corner::bottomLeft));
    QCOMPARE(f.view->hints().hintPanel()->targetOpacity(), 1.0);
}

QTEST_MAIN(TestOverlayHints)
#include "tst_screenshot_overlay_hints.moc"
