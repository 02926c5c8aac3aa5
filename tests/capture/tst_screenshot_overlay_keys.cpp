// The selection overlay's keyboard and loupe: mode letters, Return and Escape, regions
// proposed from the keyboard, pixel nudges with the pointer following, the loupe's zoom
// keys and colour copy, element text copy, the camera corner keys, modifier keys and the
// Ctrl key equivalents. Keys go in as Qt delivers them; points are the overlay's (y up).
#include "OverlayGesturesTestSupport.h"
#include "capture/screenshot/LoupeZoom.h"
#include "clipboard/OwnClipboard.h"
#include "platform/ClipboardTypes.h"
#include "platform/KeyTable.h"

#include <QBuffer>
#include <QCursor>
#include <QKeyEvent>
#include <cmath>

namespace {

using Mode = ScreenshotOverlayMode;
using View = ScreenshotOverlayView;
using OptRect = std::optional<QRectF>;

const QString hiddenKey = QStringLiteral("screenshot.hintPanelHidden");

QKeyEvent keyEvent(Qt::Key key, Qt::KeyboardModifiers mods = Qt::NoModifier, bool capsLock = false) {
    const QString text = key >= 0x20 && key <= 0x7e ? QString(QChar(key)).toLower() : QString();
    return QKeyEvent(QEvent::KeyPress, key, mods, 0, 0, capsLock ? KeyTable::X11::lockMask : 0, text);
}

// Sends a press the way Qt delivers a key (its ShortcutOverride first) and tells whether
// anyone took it; a key nobody takes comes back ignored.
bool press(QWidget* to, Qt::Key key, Qt::KeyboardModifiers mods = Qt::NoModifier, bool capsLock = false) {
    QKeyEvent event = keyEvent(key, mods, capsLock);
    QApplication::sendEvent(to, &event);
    return event.isAccepted();
}

// A solid 12 × 12 picture, pasted as an element.
AnnotationImage bluePicture() {
    QImage image(12, 12, QImage::Format_ARGB32_Premultiplied);
    image.fill(QColor(0, 0, 255));
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return AnnotationImage{QUuid::createUuid(), png, 12, 12};
}

QString clipboardText(const Clipboard& clipboard) {
    const auto items = clipboard.items();
    return items.isEmpty() ? QString() : items.first().string(ClipboardTypes::plainText).value_or(QString());
}

} // namespace

Q_DECLARE_METATYPE(OptRect)
Q_DECLARE_METATYPE(ScreenshotOverlayMode)

class TestOverlayKeys : public QObject {
    Q_OBJECT
private slots:
    void modeLetters_data();
    void modeLetters();
    void returnAndEscape_data();
    void returnAndEscape();
    void escapeDeselectsBeforeItEnds_data();
    void escapeDeselectsBeforeItEnds();
    void returnOnWindowWaitsForFrozenImage();
    void proposalKeys_data();
    void proposalKeys();
    void arrowNudgesDragPointAndPointer_data();
    void arrowNudgesDragPointAndPointer();
    void arrowMovesRegionOrHandle_data();
    void arrowMovesRegionOrHandle();
    void zoomAndLevelKeys_data();
    void zoomAndLevelKeys();
    void loupeZoomAtCreation_data();
    void loupeZoomAtCreation();
    void quarterStepsMakeOneLevelAndOneWrite();
    void copyKeys_data();
    void copyKeys();
    void cameraCornerKeys_data();
    void cameraCornerKeys();
    void modifierKeys();
    void ctrlEntersElementModeOnlyUnderThePointer();
    void keyEquivalents_data();
    void keyEquivalents();
    void keyEquivalentsGoAheadOfTheCanvasButNotItsTextField();
};

// --- Mode letters ---

void TestOverlayKeys::modeLetters_data() {
    QTest::addColumn<bool>("annotating");
    QTest::addColumn<int>("key");
    QTest::addColumn<int>("mods");
    QTest::addColumn<bool>("capsLock");
    QTest::addColumn<QString>("outcome"); // the mode after, or the callback that ran
    QTest::addColumn<bool>("consumed");
    const int none = Qt::NoModifier;
    QTest::newRow("R records") << false << int(Qt::Key_R) << none << false << "record" << true;
    QTest::newRow("L scrolls") << false << int(Qt::Key_L) << none << false << "scrollCapture" << true;
    QTest::newRow("T translates") << false << int(Qt::Key_T) << none << false << "translate" << true;
    QTest::newRow("E captures text") << false << int(Qt::Key_E) << none << false << "captureText" << true;
    QTest::newRow("S: the current mode, nothing")
        << false << int(Qt::Key_S) << none << false << "annotate" << true;
    QTest::newRow("A leaves for audio") << false << int(Qt::Key_A) << none << false << "audio" << true;
    QTest::newRow("P leaves for presentation")
        << false << int(Qt::Key_P) << none << false << "presentation" << true;
    QTest::newRow("Caps Lock does not matter")
        << false << int(Qt::Key_T) << none << true << "translate" << true;
    QTest::newRow("Ctrl+T is no shortcut")
        << false << int(Qt::Key_T) << int(Qt::ControlModifier) << false << "annotate" << false;
    QTest::newRow("Alt+R is no shortcut")
        << false << int(Qt::Key_R) << int(Qt::AltModifier) << false << "annotate" << false;
    QTest::newRow("Shift+E is no shortcut")
        << false << int(Qt::Key_E) << int(Qt::ShiftModifier) << false << "annotate" << false;
    QTest::newRow("not while annotating") << true << int(Qt::Key_R) << none << false << "annotate" << false;
}

void TestOverlayKeys::modeLetters() {
    QFETCH(bool, annotating);
    QFETCH(int, key);
    QFETCH(int, mods);
    QFETCH(bool, capsLock);
    QFETCH(QString, outcome);
    QFETCH(bool, consumed);
    GestureFixture f;
    QString left;
    listenFor<RegionScreenshotReport::SwitchToAudio>(*f.view, [&](auto&) { left = QStringLiteral("audio"); });
    listenFor<RegionScreenshotReport::SwitchToPresentation>(
        *f.view, [&](auto&) { left = QStringLiteral("presentation"); });
    if (annotating) {
        f.view->selectionForTesting().commit(QRectF(100, 100, 200, 150));
        f.view->selectionForTesting().enterAnnotation();
    }
    f.settle();
    QVERIFY(!f.view->hintRefreshScheduled());

    QCOMPARE(press(f.view.get(), Qt::Key(key), Qt::KeyboardModifiers(mods), capsLock), consumed);
    const bool leaves = outcome == QLatin1String("audio") || outcome == QLatin1String("presentation");
    QCOMPARE(left, leaves ? outcome : QString());
    const QHash<QString, Mode> modes{{QStringLiteral("annotate"), Mode::annotate},
                                     {QStringLiteral("record"), Mode::record},
                                     {QStringLiteral("scrollCapture"), Mode::scrollCapture},
                                     {QStringLiteral("translate"), Mode::translate},
                                     {QStringLiteral("captureText"), Mode::captureText}};
    const Mode expected = leaves ? Mode::annotate : modes.value(outcome);
    QCOMPARE(f.view->mode(), expected);
    // A new mode refreshes the hints; the current one changes nothing.
    QCOMPARE(f.view->hintRefreshScheduled(), expected != Mode::annotate);
}

// --- Return and Escape ---

void TestOverlayKeys::returnAndEscape_data() {
    QTest::addColumn<QString>("setup");
    QTest::addColumn<int>("key");
    QTest::addColumn<OptRect>("committed");
    QTest::addColumn<int>("finished"); // -1 none, 0 cancelled, 1 finished as copy
    const QRectF bounds(0, 0, overlayW, overlayH);
    QTest::newRow("nothing hovered: the whole display") << "" << int(Qt::Key_Return) << OptRect(bounds) << -1;
    QTest::newRow("keypad Enter too") << "" << int(Qt::Key_Enter) << OptRect(bounds) << -1;
    QTest::newRow("a proposal") << "candidate" << int(Qt::Key_Return) << OptRect(QRectF(40, 50, 300, 200))
                                << -1;
    QTest::newRow("a hovered window")
        << "window" << int(Qt::Key_Return) << OptRect(QRectF(10, 20, 250, 160)) << -1;
    QTest::newRow("the element picked")
        << "element" << int(Qt::Key_Return) << OptRect(QRectF(30, 30, 120, 40)) << -1;
    QTest::newRow("annotating: copy")
        << "annotating" << int(Qt::Key_Return) << OptRect(QRectF(100, 100, 200, 150)) << 1;
    QTest::newRow("Escape ends the session") << "" << int(Qt::Key_Escape) << OptRect() << 0;
}

void TestOverlayKeys::returnAndEscape() {
    QFETCH(QString, setup);
    QFETCH(int, key);
    QFETCH(OptRect, committed);
    QFETCH(int, finished);
    GestureFixture f;
    if (setup == QLatin1String("candidate")) {
        f.view->keyboard().summonCandidate(QRectF(40, 50, 300, 200));
        QVERIFY(f.view->selection().keyboardCandidate());
    } else if (setup == QLatin1String("window")) {
        // A hover a little off the pixel grid: the commit is snapped.
        f.view->selectionForTesting().hoverWindow(QRectF(10.2, 20.4, 249.7, 159.8), 77);
        f.view->selectionForTesting().setLoupePoint(QPointF(50, 50));
    } else if (setup == QLatin1String("element")) {
        f.view->elements().setElementModeActiveForTesting(true);
        f.view->elements().setElementChainForTesting({{AccessibleElementRef(), QRectF(30, 30, 120, 40)},
                                                      {AccessibleElementRef(), QRectF(0, 0, 400, 300)}});
    } else if (setup == QLatin1String("annotating")) {
        f.select(QRectF(100, 100, 200, 150));
    }
    QWidget* target = QApplication::focusWidget() ? QApplication::focusWidget() : f.view.get();
    QVERIFY(press(target, Qt::Key(key)));

    QCOMPARE(f.view->selection().committedSelection(), committed);
    QVERIFY(!f.view->selection().keyboardCandidate());
    if (setup == QLatin1String("window"))
        QVERIFY(!f.view->selection().hoveredWindowRect() && !f.view->selection().loupePoint());
    if (finished < 0) {
        QVERIFY(f.reports.finishes.isEmpty());
        QCOMPARE(f.view->selection().phase(), View::Phase::annotating);
        return;
    }
    // A commit's picture is made off the main thread.
    QTRY_COMPARE(f.reports.finishes.size(), 1);
    QCOMPARE(f.reports.finishes.first().first.isFinished(), finished == 1);
    if (finished == 1)
        QCOMPARE(f.reports.finishes.first().first.action, AnnotationAction::copy);
}

void TestOverlayKeys::escapeDeselectsBeforeItEnds_data() {
    QTest::addColumn<QString>("selection"); // one, several, drawn, none
    QTest::addColumn<bool>("overlayHasTheKeyboard");
    QTest::newRow("an element") << "one" << false;
    QTest::newRow("an element, the overlay has the keyboard") << "one" << true;
    QTest::newRow("several elements") << "several" << false;
    QTest::newRow("a rectangle just drawn") << "drawn" << false;
    QTest::newRow("nothing selected") << "none" << false;
    QTest::newRow("nothing selected, the overlay has the keyboard") << "none" << true;
}

// The hint panel names Escape "Deselect" while something is selected: the first Escape
// deselects and keeps every annotation; only an Escape with nothing selected cancels.
void TestOverlayKeys::escapeDeselectsBeforeItEnds() {
    QFETCH(QString, selection);
    QFETCH(bool, overlayHasTheKeyboard);
    GestureFixture f;
    const QRectF region(100, 100, 300, 200);
    f.select(region);
    AnnotationEditorController& editor = *f.view->completion().editor();
    QVERIFY(f.view->completion().canvas()->hasFocus());
    if (selection == QLatin1String("drawn")) {
        QVERIFY(press(f.view->completion().canvas(), Qt::Key_R));
        QCOMPARE(editor.tool(), AnnotationTool::rectangle);
        f.press(QPointF(150, 150));
        f.drag(QPointF(220, 200));
        f.release(QPointF(220, 200));
    } else if (selection != QLatin1String("none")) {
        const QUuid first = editor.elementCommands().insertImage(bluePicture(), QPointF(40, 40));
        editor.elementCommands().insertImage(bluePicture(), QPointF(120, 80));
        if (selection == QLatin1String("one"))
            editor.setSelectedID(first);
        else
            QVERIFY(press(f.view->completion().canvas(), Qt::Key_A, Qt::ControlModifier));
        QCOMPARE(editor.session().allSelectedIDs().size(), selection == QLatin1String("one") ? 1 : 2);
    }
    const qsizetype elements = editor.document().elements.size();
    QCOMPARE(elements, selection == QLatin1String("none") ? 0 : selection == QLatin1String("drawn") ? 1 : 2);
    const bool selected = selection != QLatin1String("none");
    QCOMPARE(bool(editor.selectedID()) || !editor.coSelectedIDs().isEmpty(), selected);
    if (selected)
        QCOMPARE(f.view->hints().desiredHintState()->kind, HintPanelState::Case::selected);
    QWidget* target =
        overlayHasTheKeyboard ? static_cast<QWidget*>(f.view.get()) : f.view->completion().canvas();

    if (selected) {
        QVERIFY(press(target, Qt::Key_Escape));
        QCoreApplication::sendPostedEvents();
        QVERIFY(f.reports.finishes.isEmpty());
        QCOMPARE(f.view->selection().phase(), View::Phase::annotating);
        QVERIFY(!editor.selectedID());
        QVERIFY(editor.coSelectedIDs().isEmpty());
        QCOMPARE(editor.document().elements.size(), elements);
        QVERIFY(f.view->hints().desiredHintState()->kind != HintPanelState::Case::selected);
    }
    QVERIFY(press(target, Qt::Key_Escape));
    QTRY_COMPARE(f.reports.finishes.size(), 1);
    QCOMPARE(f.reports.finishes.first().first, AnnotationResult::cancelled());
}

void TestOverlayKeys::returnOnWindowWaitsForFrozenImage() {
    GestureFixture f{QImage()};
    f.view->selectionForTesting().hoverWindow(QRectF(10, 20, 250, 160), 77);
    QVERIFY(press(f.view.get(), Qt::Key_Return));
    QVERIFY(!f.view->selection().committedSelection());
    QCOMPARE(f.reports.beganAnnotation, 0);
    // Return again while the commit waits changes nothing.
    QVERIFY(press(f.view.get(), Qt::Key_Return));
    f.view->attachFrozen(rampDisplay());
    f.settle();
    QCOMPARE(f.view->selection().committedSelection(), OptRect(QRectF(10, 20, 250, 160)));
    QCOMPARE(f.reports.beganAnnotation, 1);
    QVERIFY(!f.view->completion().hasPendingCommit());
}

// --- Proposals from the keyboard ---

void TestOverlayKeys::proposalKeys_data() {
    QTest::addColumn<int>("key");
    QTest::addColumn<bool>("remembered");
    QTest::addColumn<OptRect>("candidate");
    QTest::addColumn<OptRect>("committed");
    QTest::addColumn<int>("beeps");
    const QRectF last(60, 70, 320, 180);
    const QRectF bounds(0, 0, overlayW, overlayH);
    QTest::newRow("F: the whole display") << int(Qt::Key_F) << false << OptRect(bounds) << OptRect() << 0;
    QTest::newRow("D: the last region") << int(Qt::Key_D) << true << OptRect(last) << OptRect() << 0;
    QTest::newRow("D without one beeps") << int(Qt::Key_D) << false << OptRect() << OptRect() << 1;
    QTest::newRow("Tab commits the last region")
        << int(Qt::Key_Tab) << true << OptRect() << OptRect(last) << 0;
    QTest::newRow("Tab without one beeps") << int(Qt::Key_Tab) << false << OptRect() << OptRect() << 1;
}

void TestOverlayKeys::proposalKeys() {
    QFETCH(int, key);
    QFETCH(bool, remembered);
    QFETCH(OptRect, candidate);
    QFETCH(OptRect, committed);
    QFETCH(int, beeps);
    GestureFixture f;
    if (remembered)
        f.view->completion().saveLastRegion(QRectF(60, 70, 320, 180));
    f.view->selectionForTesting().hoverWindow(QRectF(0, 0, 50, 50), std::nullopt);
    QVERIFY(press(f.view.get(), Qt::Key(key)));
    QCOMPARE(f.view->selection().keyboardCandidate(), candidate);
    QCOMPARE(f.view->selection().committedSelection(), committed);
    QCOMPARE(f.platform.systemSound->beeps, beeps);
    if (candidate)
        QVERIFY(!f.view->selection().hoveredWindowRect());
}

// --- Nudges ---

void TestOverlayKeys::arrowNudgesDragPointAndPointer_data() {
    QTest::addColumn<double>("scale");
    QTest::addColumn<int>("key");
    QTest::addColumn<int>("mods");
    QTest::addColumn<QPointF>("from");
    QTest::addColumn<QPointF>("to");
    const int shift = Qt::ShiftModifier;
    QTest::newRow("scale 1: one point right")
        << 1.0 << int(Qt::Key_Right) << 0 << QPointF(300, 200) << QPointF(301, 200);
    QTest::newRow("scale 1, Shift: ten up")
        << 1.0 << int(Qt::Key_Up) << shift << QPointF(300, 200) << QPointF(300, 210);
    // The pointer can only go to the next whole point; the nudged point stays put.
    QTest::newRow("scale 2: half a point right")
        << 2.0 << int(Qt::Key_Right) << 0 << QPointF(300, 200) << QPointF(300.5, 200);
    QTest::newRow("scale 2: half a point left")
        << 2.0 << int(Qt::Key_Left) << 0 << QPointF(300, 200) << QPointF(299.5, 200);
    QTest::newRow("scale 2, Shift: five down")
        << 2.0 << int(Qt::Key_Down) << shift << QPointF(300, 200) << QPointF(300, 195);
    QTest::newRow("held at the right edge")
        << 1.0 << int(Qt::Key_Right) << shift << QPointF(795, 200) << QPointF(800, 200);
}

void TestOverlayKeys::arrowNudgesDragPointAndPointer() {
    QFETCH(double, scale);
    QFETCH(int, key);
    QFETCH(int, mods);
    QFETCH(QPointF, from);
    QFETCH(QPointF, to);
    GestureFixture f(rampDisplay(scale), scale);
    f.press(QPointF(100, 100));
    f.drag(from);
    QCOMPARE(f.view->selection().current(), std::optional<QPointF>(from));
    const QPoint pointerBefore = f.view->mapToGlobal(f.widget(from)).toPoint();
    QCursor::setPos(pointerBefore);
    f.settle();

    QVERIFY(press(f.view.get(), Qt::Key(key), Qt::KeyboardModifiers(mods)));
    QCOMPARE(f.view->selection().current(), std::optional<QPointF>(to));
    QCOMPARE(f.view->selection().loupePoint(), std::optional<QPointF>(to));
    QVERIFY(f.view->selection().dragSnapSuppressed());
    // The pointer went along, to the whole point nearest.
    QCOMPARE(QCursor::pos(), f.view->mapToGlobal(f.widget(to)).toPoint());
    // The move the warp makes does not undo a half-point nudge.
    f.settle();
    QCoreApplication::processEvents();
    QCOMPARE(f.view->selection().current(), std::optional<QPointF>(to));
    // Snapping stays off for the rest of this drag.
    f.drag(to + QPointF(-20, -20));
    QVERIFY(f.view->selection().dragSnapSuppressed());
}

void TestOverlayKeys::arrowMovesRegionOrHandle_data() {
    QTest::addColumn<double>("scale");
    QTest::addColumn<bool>("handle");
    QTest::addColumn<QRectF>("expected"); // committed, or the pending region of a handle drag
    const QRectF region(100, 100, 200, 150);
    QTest::newRow("region moves one point") << 1.0 << false << region.translated(1, 0);
    QTest::newRow("region moves half a point at scale 2") << 2.0 << false << region.translated(0.5, 0);
    QTest::newRow("a dragged handle moves") << 1.0 << true << QRectF(100, 100, 201, 150);
}

void TestOverlayKeys::arrowMovesRegionOrHandle() {
    QFETCH(double, scale);
    QFETCH(bool, handle);
    QFETCH(QRectF, expected);
    GestureFixture f(rampDisplay(scale), scale);
    const QRectF region(100, 100, 200, 150);
    f.select(region);
    QCOMPARE(f.view->selection().committedSelection(), OptRect(region));
    QWidget* target = QApplication::focusWidget();
    QVERIFY(target);
    if (handle) {
        // The right side's handle, grabbed at its middle; the pointer is there.
        f.platform.screens->setPointer(f.view->windowFrame()->topLeft() + QPointF(300, 175));
        f.press(QPointF(300, 175));
        QCOMPARE(f.view->selection().activeHandle(), std::optional<RectHandle>(RectHandle::right));
        target = f.view.get();
    }
    QVERIFY(press(target, Qt::Key_Right));
    if (handle) {
        QCOMPARE(f.view->selection().pendingRegion(), OptRect(expected));
        QCOMPARE(f.view->selection().resizeGuidePoint(), std::optional<QPointF>(QPointF(301, 175)));
        QVERIFY(f.view->selection().dragSnapSuppressed());
        QCOMPARE(f.view->selection().committedSelection(), OptRect(region));
    } else {
        QCOMPARE(f.view->selection().committedSelection(), OptRect(expected));
    }
}

// --- Loupe zoom and element levels ---

void TestOverlayKeys::zoomAndLevelKeys_data() {
    QTest::addColumn<int>("key");
    QTest::addColumn<bool>("loupe");
    QTest::addColumn<bool>("elementMode");
    QTest::addColumn<bool>("consumed");
    QTest::addColumn<double>("zoom");
    QTest::addColumn<int>("level");
    QTest::newRow("= zooms in") << int(Qt::Key_Equal) << true << false << true << 16.0 << 0;
    QTest::newRow("- zooms out") << int(Qt::Key_Minus) << true << false << true << 4.0 << 0;
    QTest::newRow("Up zooms in") << int(Qt::Key_Up) << true << false << true << 16.0 << 0;
    QTest::newRow("Down zooms out") << int(Qt::Key_Down) << true << false << true << 4.0 << 0;
    QTest::newRow("no loupe: = goes on") << int(Qt::Key_Equal) << false << false << false << 8.0 << 0;
    QTest::newRow("no loupe: Up goes on") << int(Qt::Key_Up) << false << false << false << 8.0 << 0;
    QTest::newRow("element mode: Up steps out") << int(Qt::Key_Up) << true << true << true << 8.0 << 1;
    QTest::newRow("element mode: ] steps out")
        << int(Qt::Key_BracketRight) << true << true << true << 8.0 << 1;
    QTest::newRow("element mode: [ at the innermost")
        << int(Qt::Key_BracketLeft) << true << true << true << 8.0 << 0;
    QTest::newRow("no element mode: ] goes on")
        << int(Qt::Key_BracketRight) << true << false << false << 8.0 << 0;
}

void TestOverlayKeys::zoomAndLevelKeys() {
    QFETCH(int, key);
    QFETCH(bool, loupe);
    QFETCH(bool, elementMode);
    QFETCH(bool, consumed);
    QFETCH(double, zoom);
    QFETCH(int, level);
    GestureFixture f;
    QCOMPARE(f.view->loupe().loupeZoom(), 8.0);
    if (loupe)
        f.view->selectionForTesting().setLoupePoint(QPointF(400, 300));
    if (elementMode) {
        f.view->elements().setElementModeActiveForTesting(true);
        f.view->elements().setElementChainForTesting({{AccessibleElementRef(), QRectF(10, 10, 20, 20)},
                                                      {AccessibleElementRef(), QRectF(5, 5, 40, 40)}});
    }
    QCOMPARE(press(f.view.get(), Qt::Key(key)), consumed);
    QCOMPARE(f.view->loupe().loupeZoom(), zoom);
    QCOMPARE(f.view->elements().elementIndex(), level);
    const auto stored = f.platform.preferences->objectForKey(LoupeZoom::settingsKey);
    QCOMPARE(stored.has_value(), zoom != 8.0);
    if (stored)
        QCOMPARE(stored->toDouble(), zoom);
}

void TestOverlayKeys::loupeZoomAtCreation_data() {
    QTest::addColumn<QVariant>("stored");
    QTest::addColumn<double>("zoom");
    QTest::newRow("5 starts at 4") << QVariant(5.0) << 4.0;
    QTest::newRow("1 starts at 8") << QVariant(1.0) << 8.0;
    QTest::newRow("nothing stored: 8") << QVariant() << 8.0;
    QTest::newRow("NaN: 8") << QVariant(std::nan("")) << 8.0;
    QTest::newRow("100 starts at 32") << QVariant(100.0) << 32.0;
}

void TestOverlayKeys::loupeZoomAtCreation() {
    QFETCH(QVariant, stored);
    QFETCH(double, zoom);
    FakePlatform platform;
    if (stored.isValid())
        platform.preferences->setObject(LoupeZoom::settingsKey, stored);
    const TestCaptureContext capture(platform.install());
    const View view(capture.context, rampDisplay(), 1, Mode::annotate);
    QCOMPARE(view.loupe().loupeZoom(), zoom);
}

void TestOverlayKeys::quarterStepsMakeOneLevelAndOneWrite() {
    GestureFixture f;
    PreferencesStore& store = *f.platform.preferences;
    // Without the loupe shown the zoom stays.
    f.view->loupe().adjustLoupeZoom(1);
    QCOMPARE(f.view->loupe().loupeZoom(), 8.0);
    f.view->selectionForTesting().setLoupePoint(QPointF(400, 300));
    for (int i = 0; i < 3; ++i) {
        f.view->loupe().adjustLoupeZoom(0.25);
        QCOMPARE(f.view->loupe().loupeZoom(), 8.0);
    }
    QVERIFY(!store.objectForKey(LoupeZoom::settingsKey));
    f.view->loupe().adjustLoupeZoom(0.25);
    QCOMPARE(f.view->loupe().loupeZoom(), 16.0);
    QCOMPARE(f.view->loupe().loupeZoomAccumulator(), 0.0);
    QCOMPARE(store.doubleForKey(LoupeZoom::settingsKey), 16.0);
    // At the top level a further step writes nothing.
    store.removeObject(LoupeZoom::settingsKey);
    f.view->loupe().setLoupeZoom(32);
    f.view->loupe().adjustLoupeZoom(1);
    QCOMPARE(f.view->loupe().loupeZoom(), 32.0);
    QVERIFY(!store.objectForKey(LoupeZoom::settingsKey));
}

// --- C ---

void TestOverlayKeys::copyKeys_data() {
    QTest::addColumn<QString>("setup");
    QTest::addColumn<int>("mods");
    QTest::addColumn<bool>("consumed");
    QTest::addColumn<QString>("copied"); // empty: the clipboard is kept
    QTest::addColumn<int>("beeps");
    const int alt = Qt::AltModifier, shift = Qt::ShiftModifier;
    // The ramp's pixel under (100, 500) on a 600-high display is (100, 100, 90).
    QTest::newRow("C: hex") << "loupe" << 0 << true << "#64645A" << 0;
    QTest::newRow("Shift+C: rgb") << "loupe" << shift << true << "rgb(100, 100, 90)" << 0;
    QTest::newRow("Alt+C: hsl") << "loupe" << alt << true << "hsl(60, 5%, 37%)" << 0;
    QTest::newRow("Alt+Shift+C: hsl wins") << "loupe" << (alt | shift) << true << "hsl(60, 5%, 37%)" << 0;
    QTest::newRow("no loupe: goes on") << "" << 0 << false << "" << 0;
    QTest::newRow("text capture: goes on") << "captureText" << 0 << false << "" << 0;
    QTest::newRow("during a drag: goes on") << "drag" << 0 << false << "" << 0;
    QTest::newRow("element: its text first") << "element" << 0 << true << "Send" << 0;
    QTest::newRow("password field: beep, clipboard kept") << "password" << 0 << true << "" << 1;
}

void TestOverlayKeys::copyKeys() {
    QFETCH(QString, setup);
    QFETCH(int, mods);
    QFETCH(bool, consumed);
    QFETCH(QString, copied);
    QFETCH(int, beeps);
    GestureFixture f(rampDisplay(), 1,
                     setup == QLatin1String("captureText") ? Mode::captureText : Mode::annotate);
    OwnClipboard::writeString(OwnClipboardWrite::transient, QStringLiteral("kept"));
    if (setup == QLatin1String("drag"))
        f.view->selectionForTesting().beginDrag(QPointF(90, 490), false, false);
    if (setup != QLatin1String(""))
        f.view->selectionForTesting().setLoupePoint(QPointF(100, 500));
    if (setup == QLatin1String("element") || setup == QLatin1String("password")) {
        auto node =
            FakeAccessibilityTree::node(QRectF(0, 0, 60, 20), nullptr,
                                        setup == QLatin1String("password") ? QStringLiteral("password text")
                                                                           : QStringLiteral("push button"));
        node->texts.insert(int(AccessibilityTree::TextAttribute::title), QStringLiteral("Send"));
        f.view->elements().setElementModeActiveForTesting(true);
        f.view->elements().setElementChainForTesting({{node, QRectF(90, 490, 60, 20)}});
    }
    QCOMPARE(press(f.view.get(), Qt::Key_C, Qt::KeyboardModifiers(mods)), consumed);
    QCOMPARE(clipboardText(*f.platform.clipboard), copied.isEmpty() ? QStringLiteral("kept") : copied);
    QCOMPARE(f.platform.systemSound->beeps, beeps);
    // Every copy closes the overlay.
    QCOMPARE(f.reports.finishes.size(), copied.isEmpty() ? 0 : 1);
    if (!copied.isEmpty())
        QVERIFY(!f.reports.finishes.first().first.isFinished());
}

// --- Camera corners ---

void TestOverlayKeys::cameraCornerKeys_data() {
    QTest::addColumn<Mode>("mode");
    QTest::addColumn<int>("key");
    QTest::addColumn<int>("mods");
    QTest::addColumn<bool>("consumed");
    QTest::newRow("armed, Alt+4") << Mode::record << int(Qt::Key_4) << int(Qt::AltModifier) << true;
    QTest::newRow("armed, Alt+1") << Mode::record << int(Qt::Key_1) << int(Qt::AltModifier) << true;
    QTest::newRow("armed, 4 alone goes on") << Mode::record << int(Qt::Key_4) << 0 << false;
    QTest::newRow("editing, Alt+4 goes on")
        << Mode::annotate << int(Qt::Key_4) << int(Qt::AltModifier) << false;
}

void TestOverlayKeys::cameraCornerKeys() {
    QFETCH(Mode, mode);
    QFETCH(int, key);
    QFETCH(int, mods);
    QFETCH(bool, consumed);
    GestureFixture f;
    f.view->setMode(mode);
    f.view->selectionForTesting().commit(QRectF(100, 100, 200, 150));
    f.view->selectionForTesting().enterAnnotation();
    QCOMPARE(press(f.view.get(), Qt::Key(key), Qt::KeyboardModifiers(mods)), consumed);
    QCOMPARE(f.view->mode(), mode);
    QCOMPARE(f.view->selection().committedSelection(), OptRect(QRectF(100, 100, 200, 150)));
}

// --- Modifier keys ---

void TestOverlayKeys::modifierKeys() {
    GestureFixture f;
    f.platform.accessibilityTree->hit =
        FakeAccessibilityTree::node(QRectF(0, 0, 100, 40), nullptr, QStringLiteral("push button"));
    // Created with Ctrl held: element mode waits for a release.
    f.view->elements().setElementModeArmed(false);
    QVERIFY(!press(f.view.get(), Qt::Key_Control, Qt::ControlModifier));
    QVERIFY(!f.view->elements().elementModeActive());
    QKeyEvent release(QEvent::KeyRelease, Qt::Key_Control, Qt::NoModifier);
    QApplication::sendEvent(f.view.get(), &release);
    QVERIFY(f.view->elements().elementModeArmed());
    press(f.view.get(), Qt::Key_Control, Qt::ControlModifier);
    QVERIFY(f.view->elements().elementModeActive());
    QApplication::sendEvent(f.view.get(), &release);
    QVERIFY(!f.view->elements().elementModeActive());

    f.select(QRectF(100, 100, 200, 150));
    QWidget* canvas = QApplication::focusWidget();
    QVERIFY(canvas && canvas != f.view.get());
    // The canvas passes modifier keys on to the overlay.
    press(canvas, Qt::Key_Control, Qt::ControlModifier);
    QVERIFY(f.view->compositeLayers().commandHeld());
    QApplication::sendEvent(canvas, &release);
    QVERIFY(!f.view->compositeLayers().commandHeld());
}

// With two displays Ctrl reaches the overlay that has the keyboard wherever the pointer
// is; the overlay under the pointer decides, so this one enters element mode only while
// the pointer is on its display.
void TestOverlayKeys::ctrlEntersElementModeOnlyUnderThePointer() {
    GestureFixture f;
    f.platform.accessibilityTree->hit =
        FakeAccessibilityTree::node(QRectF(0, 0, 100, 40), nullptr, QStringLiteral("push button"));
    const QRectF frame = *f.view->windowFrame();
    QKeyEvent release(QEvent::KeyRelease, Qt::Key_Control, Qt::NoModifier);
    // On a second display to the right.
    f.platform.screens->setPointer(frame.topLeft() + QPointF(frame.width() + 300, 200));
    press(f.view.get(), Qt::Key_Control, Qt::ControlModifier);
    QVERIFY(!f.view->elements().elementModeActive());
    QVERIFY(f.view->elements().elementChain().isEmpty());
    QApplication::sendEvent(f.view.get(), &release);
    // Back on this one.
    f.platform.screens->setPointer(frame.topLeft() + QPointF(300, 200));
    press(f.view.get(), Qt::Key_Control, Qt::ControlModifier);
    QVERIFY(f.view->elements().elementModeActive());
    QApplication::sendEvent(f.view.get(), &release);
    QVERIFY(!f.view->elements().elementModeActive());
}

// --- Key equivalents ---

void TestOverlayKeys::keyEquivalents_data() {
    QTest::addColumn<QString>("setup");
    QTest::addColumn<int>("key");
    QTest::addColumn<int>("mods");
    QTest::addColumn<bool>("capsLock");
    QTest::addColumn<bool>("consumed");
    QTest::addColumn<bool>("hidden");
    QTest::addColumn<Mode>("mode");
    QTest::addColumn<int>("scrollRegions");
    const int ctrl = Qt::ControlModifier, shift = Qt::ShiftModifier, alt = Qt::AltModifier;
    QTest::newRow("Ctrl+/ hides the hints")
        << "drawing" << int(Qt::Key_Slash) << ctrl << false << true << true << Mode::annotate << 0;
    QTest::newRow("Ctrl+? too") << "annotate" << int(Qt::Key_Question) << (ctrl | shift) << false << true
                                << true << Mode::annotate << 0;
    QTest::newRow("Ctrl+Alt+/ is another key")
        << "drawing" << int(Qt::Key_Slash) << (ctrl | alt) << false << false << false << Mode::annotate << 0;
    QTest::newRow("Caps Lock disqualifies Ctrl+/")
        << "drawing" << int(Qt::Key_Slash) << ctrl << true << false << false << Mode::annotate << 0;
    QTest::newRow("Ctrl+R arms the region")
        << "annotate" << int(Qt::Key_R) << ctrl << false << true << false << Mode::record << 0;
    QTest::newRow("Ctrl+R back from armed")
        << "armed" << int(Qt::Key_R) << ctrl << false << true << false << Mode::record << 0;
    QTest::newRow("Ctrl+Shift+R is another key")
        << "annotate" << int(Qt::Key_R) << (ctrl | shift) << false << false << false << Mode::annotate << 0;
    QTest::newRow("Caps Lock disqualifies Ctrl+R")
        << "annotate" << int(Qt::Key_R) << ctrl << true << false << false << Mode::annotate << 0;
    QTest::newRow("Ctrl+R while choosing goes on")
        << "drawing" << int(Qt::Key_R) << ctrl << false << false << false << Mode::annotate << 0;
    QTest::newRow("Ctrl+L scroll-captures the region")
        << "annotate" << int(Qt::Key_L) << ctrl << false << true << false << Mode::annotate << 1;
    QTest::newRow("Ctrl+L armed goes on")
        << "armed" << int(Qt::Key_L) << ctrl << false << false << false << Mode::record << 0;
    QTest::newRow("Caps Lock disqualifies Ctrl+L")
        << "annotate" << int(Qt::Key_L) << ctrl << true << false << false << Mode::annotate << 0;
}

void TestOverlayKeys::keyEquivalents() {
    QFETCH(QString, setup);
    QFETCH(int, key);
    QFETCH(int, mods);
    QFETCH(bool, capsLock);
    QFETCH(bool, consumed);
    QFETCH(bool, hidden);
    QFETCH(Mode, mode);
    QFETCH(int, scrollRegions);
    GestureFixture f;
    const QRectF region(100, 100, 200, 150);
    if (setup == QLatin1String("annotate")) {
        f.select(region);
    } else if (setup == QLatin1String("armed")) {
        f.view->setMode(Mode::record);
        f.view->selectionForTesting().commit(region);
        f.view->selectionForTesting().enterAnnotation();
    }
    f.settle();
    // Asked directly: Qt's own ShortcutOverride for a press sent in a test drops the
    // window system's state, and with it Caps Lock.
    const QKeyEvent event = keyEvent(Qt::Key(key), Qt::KeyboardModifiers(mods), capsLock);
    QCOMPARE(f.view->keyboard().performKeyEquivalent(event), consumed);
    QCOMPARE(f.platform.preferences->boolForKey(hiddenKey), hidden);
    if (key == Qt::Key_Slash || key == Qt::Key_Question)
        QCOMPARE(f.view->hintRefreshScheduled(), hidden);
    // Ctrl+R while armed hands over to the switch back to the editor, whose outcome is
    // the arming's to test.
    const bool handedBack = setup == QLatin1String("armed") && key == Qt::Key_R && consumed;
    if (!handedBack)
        QCOMPARE(f.view->mode(), mode);
    QCOMPARE(f.reports.scrollRegions.size(), scrollRegions);
    if (scrollRegions)
        QCOMPARE(f.reports.scrollRegions.first().first, f.view->globalRect(region));
    if (setup != QLatin1String("drawing")) {
        // The armed region is exactly the edited one.
        QCOMPARE(f.view->selection().committedSelection(), OptRect(region));
        QCOMPARE(f.view->selection().phase(), View::Phase::annotating);
    }
    if (mode == Mode::record && setup == QLatin1String("annotate"))
        QCOMPARE(f.view->selection().regionCornerRadius(), 0.0);
}

void TestOverlayKeys::keyEquivalentsGoAheadOfTheCanvasButNotItsTextField() {
    GestureFixture f;
    f.select(QRectF(100, 100, 200, 150));
    QWidget* canvas = QApplication::focusWidget();
    QVERIFY(canvas && canvas != f.view.get());
    // Taken once on its way in, and not run again when its press follows.
    QVERIFY(press(canvas, Qt::Key_Slash, Qt::ControlModifier));
    QVERIFY(f.platform.preferences->boolForKey(hiddenKey));

    // With a text being typed, Ctrl+R stays the text field's.
    f.view->completion().editor()->setTool(AnnotationTool::text);
    f.click(QPointF(200, 170));
    QVERIFY(f.view->completion().canvas()->isEditingText());
    press(QApplication::focusWidget(), Qt::Key_R, Qt::ControlModifier);
    QCOMPARE(f.view->mode(), Mode::annotate);
    QVERIFY(f.view->completion().canvas());
}

QTEST_MAIN(TestOverlayKeys)
#include "tst_screenshot_overlay_keys.moc"
