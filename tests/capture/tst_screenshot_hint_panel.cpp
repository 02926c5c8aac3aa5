// The hint panel: which state the overlay asks for, the rows and chips of each state,
// the corner it takes and keeps, and the panel widget's refresh, fades and moves.
#include "capture/screenshot/HintPanelContent.h"
#include "capture/screenshot/HintPanelPlacement.h"
#include "capture/screenshot/HintPanelState.h"
#include "capture/screenshot/ScreenshotHintPanelView.h"
#include "editor/EditorTestSupport.h"
#include "platform/KeyTable.h"
#include "shared/build/BuildTarget.h"
#include "shared/localization/Localization.h"
#include "shared/localization/LocalizationManager.h"
#include "shared/ui/SymbolIcons.h"
#include "shared/ui/UiStyle.h"

#include <QApplication>
#include <QFontMetricsF>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QTest>
#include <algorithm>

using Case = HintPanelState::Case;
using Kind = AnnotationKind::Case;
using M = ScreenshotOverlayMode;
using Corner = HintPanelCorner;
using OptionalState = std::optional<HintPanelState>;
Q_DECLARE_METATYPE(HintPanelInputs)
Q_DECLARE_METATYPE(OptionalState)
Q_DECLARE_METATYPE(HintPanelState)
Q_DECLARE_METATYPE(BuildTarget)
Q_DECLARE_METATYPE(std::optional<Corner>)
Q_DECLARE_METATYPE(HintPanelPlacement::ObstacleInputs)

namespace {

HintPanelInputs drawing(M mode = M::annotate) {
    HintPanelInputs in;
    in.mode = mode;
    in.windowIsFocused = true;
    return in;
}

HintPanelInputs annotating(HintEditorFacts editor, M mode = M::annotate, bool removable = false) {
    HintPanelInputs in;
    in.annotating = true;
    in.mode = mode;
    in.editor = editor;
    in.hasRemovableWindows = removable;
    return in;
}

HintEditorFacts withTool(AnnotationTool tool) {
    HintEditorFacts facts;
    facts.tool = tool;
    return facts;
}

HintEditorFacts withSelected(std::optional<Kind> kind, bool coSelected = false) {
    HintEditorFacts facts;
    facts.hasSelection = true;
    facts.hasCoSelection = coSelected;
    facts.selectedKind = kind;
    return facts;
}

QStringList rowKeysOf(const QList<HintPanelContent::Row>& rows) {
    QStringList out;
    for (const auto& row : rows)
        out << row.text + u'|' + row.key;
    return out;
}

QStringList expectedRows(const QStringList& keys) {
    QStringList out;
    for (const QString& key : keys) {
        const auto row = HintPanelContent::row(key);
        out << row.text + u'|' + row.key;
    }
    return out;
}

// Every state the panel can be in.
QList<HintPanelState> allStates() {
    QList<HintPanelState> states;
    for (M mode : {M::annotate, M::captureText, M::record, M::scrollCapture, M::translate})
        states << HintPanelState::idle(mode);
    states << HintPanelState::pointer(true) << HintPanelState::pointer(false);
    for (const auto& [tool, name] : rawValueTable(AnnotationTool{}))
        states << HintPanelState::tool(tool);
    states << HintPanelState::selected(HintPanelState::SelectedHint::generic());
    for (const auto& [kind, name] : rawValueTable(Kind{}))
        states << HintPanelState::selected(HintPanelState::SelectedHint::forKind(kind));
    for (Case c : {Case::dragging, Case::elementPick, Case::textEditing, Case::ocr, Case::recordArmed})
        states << HintPanelState::plain(c);
    return states;
}

class ScopedBuildTarget {
public:
    explicit ScopedBuildTarget(BuildTarget target) { BuildTarget::overrideCurrentForTesting(target); }
    ~ScopedBuildTarget() { BuildTarget::overrideCurrentForTesting(std::nullopt); }
};

} // namespace

class TestHintPanel : public QObject {
    Q_OBJECT
private slots:
    void desiredState_data();
    void desiredState();
    void editorFacts();
    void hiddenSetting();

    void everyTextResolves();
    void contentRows_data();
    void contentRows();
    void textEditingEscapeSaysItDiscards();
    void splitRow_data();
    void splitRow();
    void modeChips();
    void layoutKeepsRowsApart();
    void everyStateFitsASmallScreenInEachLanguage_data();
    void everyStateFitsASmallScreenInEachLanguage();

    void corners_data();
    void corners();
    void obstacles_data();
    void obstacles();

    void panelFadesInAtFirstFreeCorner();
    void equalStateIsNotLaidOutAgain();
    void movesWithFadeAndSticks();
    void hiddenWhenBlockedOrTooBig();
    void panelStaysOnTopAndIgnoresMouse();
};

void TestHintPanel::desiredState_data() {
    QTest::addColumn<HintPanelInputs>("inputs");
    QTest::addColumn<OptionalState>("expected");
    using S = HintPanelState;
    const OptionalState none;

    auto hidden = drawing();
    hidden.panelHidden = true;
    QTest::newRow("hidden while choosing") << hidden << none;
    auto hiddenAnnotating = annotating(withTool(AnnotationTool::arrow));
    hiddenAnnotating.panelHidden = true;
    QTest::newRow("hidden while marking up") << hiddenAnnotating << none;

    QTest::newRow("idle") << drawing(M::translate) << OptionalState(S::idle(M::translate));
    auto notKey = drawing();
    notKey.windowIsFocused = false;
    QTest::newRow("other display") << notKey << none;
    auto element = drawing();
    element.elementModeActive = true;
    element.liveSelection = true;
    QTest::newRow("element mode first") << element << OptionalState(S::plain(Case::elementPick));
    auto drag = drawing();
    drag.liveSelection = true;
    drag.pendingCapture = true;
    QTest::newRow("dragging") << drag << OptionalState(S::plain(Case::dragging));
    auto pending = drawing();
    pending.pendingCapture = true;
    QTest::newRow("commit under way") << pending << none;

    auto armed = annotating(withTool(AnnotationTool::arrow), M::record);
    armed.editor.reset();
    QTest::newRow("armed, no editor") << armed << OptionalState(S::plain(Case::recordArmed));
    auto noEditor = annotating({});
    noEditor.editor.reset();
    QTest::newRow("no editor") << noEditor << none;

    auto editing = withSelected(Kind::text);
    editing.editingText = true;
    editing.ocrMode = true;
    QTest::newRow("text editing first") << annotating(editing) << OptionalState(S::plain(Case::textEditing));
    auto ocr = withSelected(Kind::text);
    ocr.ocrMode = true;
    QTest::newRow("ocr before selection") << annotating(ocr) << OptionalState(S::plain(Case::ocr));
    QTest::newRow("tool") << annotating(withTool(AnnotationTool::blur))
                          << OptionalState(S::tool(AnnotationTool::blur));
    QTest::newRow("pointer with removable windows")
        << annotating(withTool(AnnotationTool::select), M::annotate, true) << OptionalState(S::pointer(true));
    QTest::newRow("pointer outside annotate never removes")
        << annotating(withTool(AnnotationTool::select), M::captureText, true)
        << OptionalState(S::pointer(false));
    QTest::newRow("several selected") << annotating(withSelected(Kind::magnifier, true))
                                      << OptionalState(S::selected(S::SelectedHint::generic()));
    QTest::newRow("magnifier selected")
        << annotating(withSelected(Kind::magnifier))
        << OptionalState(S::selected(S::SelectedHint::forKind(Kind::magnifier)));
    QTest::newRow("selected id not in document")
        << annotating(withSelected(std::nullopt)) << OptionalState(S::selected(S::SelectedHint::generic()));
}

void TestHintPanel::desiredState() {
    QFETCH(HintPanelInputs, inputs);
    QFETCH(OptionalState, expected);
    QCOMPARE(HintPanelState::desired(inputs), expected);
}

void TestHintPanel::editorFacts() {
    EditorFixture f;
    const AnnotationElement lens = editorRect(AnnotationKind::magnifier());
    const AnnotationElement box = editorRect();
    auto& editor = f.make({lens, box});
    editor.setTool(AnnotationTool::ellipse);
    HintEditorFacts facts = HintEditorFacts::of(editor);
    QVERIFY(!facts.hasSelection);
    QCOMPARE(facts.tool, AnnotationTool::ellipse);

    editor.setSelectedID(lens.id);
    facts = HintEditorFacts::of(editor);
    QVERIFY(facts.hasSelection && !facts.hasCoSelection);
    QCOMPARE(facts.selectedKind, std::optional<Kind>(Kind::magnifier));

    editor.setCoSelectedIDs({box.id});
    facts = HintEditorFacts::of(editor);
    QVERIFY(facts.hasCoSelection);
    QCOMPARE(HintPanelState::desired(annotating(facts)),
             OptionalState(HintPanelState::selected(HintPanelState::SelectedHint::generic())));
}

void TestHintPanel::hiddenSetting() {
    ScopedPreferencesStore defaults;
    QVERIFY(!HintPanelState::isHidden(*defaults));
    HintPanelState::toggleHidden(*defaults);
    QCOMPARE(defaults->storedObjectForKey(QStringLiteral("screenshot.hintPanelHidden")), QVariant(true));
    QVERIFY(HintPanelState::isHidden(*defaults));
    HintPanelState::toggleHidden(*defaults);
    QVERIFY(!HintPanelState::isHidden(*defaults));
}

void TestHintPanel::everyTextResolves() {
    // A key missing from the table shows as the key itself; keys read as Linux names them.
    const QRegularExpression otherSystemGlyphs(QStringLiteral("[⌘⌥⇧⌃⏎⌫]|Cmd|Option|Command"));
    for (const HintPanelState& state : allStates()) {
        const HintPanelContent content = HintPanelContent::contentFor(state);
        const QString where = QStringLiteral("state %1").arg(int(state.kind));
        QVERIFY2(!content.title.isEmpty() && !content.title.contains(u'.') && !content.title.contains(u'%'),
                 qPrintable(where + QStringLiteral(": ") + content.title));
        for (const auto& row : content.rows) {
            QVERIFY2(!row.text.startsWith(QStringLiteral("hint.")),
                     qPrintable(where + QStringLiteral(": ") + row.text));
            QVERIFY2(!row.key.isEmpty(), qPrintable(where + QStringLiteral(": ") + row.text));
            QVERIFY2(!otherSystemGlyphs.match(row.key).hasMatch(), qPrintable(row.key));
        }
        QCOMPARE(content.modes.has_value(), state.kind == Case::idle);
    }
    QVERIFY(!L(QStringLiteral("hint.footer")).startsWith(QStringLiteral("hint.")));
}

void TestHintPanel::contentRows_data() {
    QTest::addColumn<HintPanelState>("state");
    QTest::addColumn<BuildTarget>("target");
    QTest::addColumn<QString>("titleKey");
    QTest::addColumn<QStringList>("rows");
    using S = HintPanelState;
    QTest::newRow("idle annotate, direct")
        << S::idle(M::annotate) << BuildTarget::brenzaDirect << "hint.title.select.annotate"
        << QStringList{"hint.idle.candidates", "hint.idle.element", "hint.idle.color", "hint.idle.loupe",
                       "hint.idle.cancel"};
    QTest::newRow("idle record, app store: no element, no colour")
        << S::idle(M::record) << BuildTarget::brenzaAppStore << "hint.title.select.record"
        << QStringList{"hint.idle.candidates", "hint.idle.loupe", "hint.idle.cancel"};
    QTest::newRow("idle scroll, direct")
        << S::idle(M::scrollCapture) << BuildTarget::brenzaDirect << "hint.title.select.scroll"
        << QStringList{"hint.idle.candidates", "hint.idle.element", "hint.idle.loupe", "hint.idle.cancel"};
    QTest::newRow("pointer with removable")
        << S::pointer(true) << BuildTarget::brenzaDirect << "hint.title.pointer"
        << QStringList{"hint.pointer.nudge",        "hint.pointer.zoom",    "hint.pointer.addWindow",
                       "hint.pointer.removeWindow", "hint.pointer.reframe", "hint.pointer.confirm"};
    QTest::newRow("pointer without") << S::pointer(false) << BuildTarget::brenzaDirect << "hint.title.pointer"
                                     << QStringList{"hint.pointer.nudge", "hint.pointer.zoom",
                                                    "hint.pointer.addWindow", "hint.pointer.reframe",
                                                    "hint.pointer.confirm"};
    QTest::newRow("select tool: pointer title, no rows")
        << S::tool(AnnotationTool::select) << BuildTarget::brenzaDirect << "hint.title.pointer"
        << QStringList{};
    QTest::newRow("highlighter") << S::tool(AnnotationTool::highlighter) << BuildTarget::brenzaDirect << ""
                                 << QStringList{"hint.stroke.draw", "hint.shape.width",
                                                "hint.stroke.opacity.pen", "hint.shape.color",
                                                "hint.shape.reset"};
    QTest::newRow("crop") << S::tool(AnnotationTool::crop) << BuildTarget::brenzaDirect << ""
                          << QStringList{"hint.crop.draw"};
    QTest::newRow("selected magnifier: lens rows, no rotate")
        << S::selected(S::SelectedHint::forKind(Kind::magnifier)) << BuildTarget::brenzaDirect << ""
        << QStringList{"hint.sel.size",   "hint.sel.lensPan",   "hint.sel.lensZoom",
                       "hint.sel.nudge",  "hint.sel.color",     "hint.sel.layer",
                       "hint.sel.delete", "hint.sel.duplicate", "hint.sel.deselect"};
    QTest::newRow("selected badge: edit row")
        << S::selected(S::SelectedHint::forKind(Kind::stepBadge)) << BuildTarget::brenzaDirect << ""
        << QStringList{"hint.sel.size",      "hint.sel.rotate",   "hint.sel.nudge",
                       "hint.sel.color",     "hint.sel.layer",    "hint.sel.delete",
                       "hint.sel.duplicate", "hint.sel.editText", "hint.sel.deselect"};
    QTest::newRow("several selected")
        << S::selected(S::SelectedHint::generic()) << BuildTarget::brenzaDirect
        << "hint.title.selected.generic"
        << QStringList{"hint.sel.size",  "hint.sel.rotate", "hint.sel.nudge",     "hint.sel.color",
                       "hint.sel.layer", "hint.sel.delete", "hint.sel.duplicate", "hint.sel.deselect"};
    QTest::newRow("armed") << S::plain(Case::recordArmed) << BuildTarget::brenzaAppStore
                           << "hint.title.recordArmed" << QStringList{"hint.armed.start", "hint.armed.zoom"};
}

void TestHintPanel::contentRows() {
    QFETCH(HintPanelState, state);
    QFETCH(BuildTarget, target);
    QFETCH(QString, titleKey);
    QFETCH(QStringList, rows);
    ScopedBuildTarget build(target);
    const HintPanelContent content = HintPanelContent::contentFor(state);
    if (!titleKey.isEmpty())
        QCOMPARE(content.title, L(titleKey));
    QCOMPARE(rowKeysOf(content.rows), expectedRows(rows));
    if (state.kind == Case::idle)
        QCOMPARE(content.modes, std::optional(CaptureModeTarget::overlay(state.mode)));
}

// Escape in a text field throws the typed text away (the field's own tests): its row says so,
// not that editing merely stops.
void TestHintPanel::textEditingEscapeSaysItDiscards() {
    const HintPanelContent content = HintPanelContent::contentFor(HintPanelState::plain(Case::textEditing));
    const auto escape = std::find_if(content.rows.begin(), content.rows.end(),
                                     [](const HintPanelContent::Row& row) { return row.key == u"Esc"; });
    QVERIFY(escape != content.rows.end());
    QCOMPARE(escape->text, QStringLiteral("Discard text"));
}

void TestHintPanel::splitRow_data() {
    QTest::addColumn<QString>("localized");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("key");
    QTest::newRow("description and key") << "Cancel|Esc"
                                         << "Cancel"
                                         << "Esc";
    QTest::newRow("no bar: no key chip") << "Just words"
                                         << "Just words"
                                         << "";
    QTest::newRow("first bar splits") << "Pick|Ctrl+|"
                                      << "Pick"
                                      << "Ctrl+|";
    QTest::newRow("key only") << "|Esc"
                              << ""
                              << "Esc";
    QTest::newRow("empty") << ""
                           << ""
                           << "";
}

void TestHintPanel::splitRow() {
    QFETCH(QString, localized);
    QFETCH(QString, text);
    QFETCH(QString, key);
    const auto row = HintPanelContent::splitRow(localized);
    QCOMPARE(row.text, text);
    QCOMPARE(row.key, key);
}

void TestHintPanel::modeChips() {
    const auto& table = CaptureModeShortcuts::all();
    // The chips read the keys as the key table labels them.
    QStringList labels;
    for (const auto& entry : table) {
        labels << HintPanelContent::chipKeyLabel(entry);
        QVERIFY2(SymbolIcons::isKnown(entry.symbol), qPrintable(entry.symbol));
    }
    QCOMPARE(labels, (QStringList{"S", "R", "L", "T", "E", "A", "P"}));

    const auto layout =
        ScreenshotHintPanelView::layoutFor(HintPanelContent::contentFor(HintPanelState::idle(M::record)));
    QCOMPARE(layout.modeChipRects.size(), table.size());
    const auto group = CaptureModeShortcuts::immediateGroupStart();
    QVERIFY(group && *group > 0);
    QCOMPARE(layout.modeChipRects.first().left(), 12.0);
    for (qsizetype i = 1; i < table.size(); ++i) {
        const double gap = layout.modeChipRects[i].left() - layout.modeChipRects[i - 1].right();
        QCOMPARE(gap, i == *group ? 12.0 : 3.0);
        QCOMPARE(layout.modeChipRects[i].top(), layout.modeChipRects[0].top());
    }
    // The current chip (record, second) carries its title; the others only glyph and key.
    const QFontMetricsF labelMetrics(UiStyle::systemFont(10.5, QFont::Medium));
    const double labelWidth =
        std::ceil(labelMetrics.horizontalAdvance(L(QStringLiteral("capture.mode.record")))) + 4;
    const auto plain = ScreenshotHintPanelView::modeChipWidths(CaptureModeTarget::audio(), QString());
    QCOMPARE(layout.modeChipRects[1].width(), plain[1] + labelWidth);
    QCOMPARE(layout.modeChipRects[0].width(), plain[0]);
    // The chip row sits under the title, 24 high, and the panel is wide enough for it.
    const double top = layout.frameSize.height() - 10 - layout.titleSize.height() - 7;
    QCOMPARE(layout.modeChipRects[0].bottom(), top);
    QCOMPARE(layout.modeChipRects[0].height(), 24.0);
    QVERIFY(layout.modeChipRects.last().right() <= layout.frameSize.width() - 12 + 0.5);

    QVERIFY(ScreenshotHintPanelView::layoutFor(HintPanelContent::contentFor(HintPanelState::pointer(false)))
                .modeChipRects.isEmpty());
}

void TestHintPanel::layoutKeepsRowsApart() {
    // Rows run from under the title (or the chips) down to just above the footer.
    for (const HintPanelState& state : allStates()) {
        const HintPanelContent content = HintPanelContent::contentFor(state);
        const auto layout = ScreenshotHintPanelView::layoutFor(content);
        const double H = layout.frameSize.height();
        double y = content.modes ? layout.modeChipRects.first().top() - 9 - 8
                                 : H - 10 - layout.titleSize.height() - 7;
        for (qsizetype i = 0; i < content.rows.size(); ++i) {
            y -= std::max(layout.keySizes[i].height() + 4, layout.textSizes[i].height());
            QVERIFY(layout.textSizes[i].width() + 8 + layout.keyColumn + 24 <= layout.frameSize.width());
            if (i + 1 < content.rows.size())
                y -= 5;
        }
        const double footerTop = 8 + layout.footerSize.height();
        QVERIFY2(y >= footerTop - 0.01 && y - footerTop < 10,
                 qPrintable(QStringLiteral("state %1: rows end at %2, footer top %3")
                                .arg(int(state.kind))
                                .arg(y)
                                .arg(footerTop)));
        QCOMPARE(layout.keyColumn == 0, content.rows.isEmpty());
    }
}

void TestHintPanel::everyStateFitsASmallScreenInEachLanguage_data() {
    QTest::addColumn<AppLanguage>("language");
    for (const auto& [language, name] : rawValueTable(AppLanguage{}))
        if (language != AppLanguage::system)
            QTest::newRow(qPrintable(name)) << language;
}

// The panel is painted, not laid out by widgets: in every language each state's texts and
// chips lie inside its frame, and the frame leaves a 1280 × 720 display room to show it
// (a panel too big for its display is not shown at all).
void TestHintPanel::everyStateFitsASmallScreenInEachLanguage() {
    QFETCH(AppLanguage, language);
    LocalizationManager::shared().apply(language);
    const auto restore = qScopeGuard([] { LocalizationManager::shared().apply(AppLanguage::en); });
    QVERIFY(language == AppLanguage::en ||
            L(QStringLiteral("hint.footer")) != QStringLiteral("Ctrl+/ hides these hints"));
    for (const HintPanelState& state : allStates()) {
        const HintPanelContent content = HintPanelContent::contentFor(state);
        const auto layout = ScreenshotHintPanelView::layoutFor(content);
        const QString where = QStringLiteral("state %1 \"%2\" (%3 × %4)")
                                  .arg(int(state.kind))
                                  .arg(content.title)
                                  .arg(layout.frameSize.width())
                                  .arg(layout.frameSize.height());
        QVERIFY2(HintPanelPlacement::fits(QSizeF(1280, 720), layout.frameSize), qPrintable(where));
        const double width = layout.frameSize.width();
        QVERIFY2(layout.titleSize.width() + 24 <= width, qPrintable(where));
        QVERIFY2(layout.footerSize.width() + 24 <= width, qPrintable(where));
        for (qsizetype i = 0; i < content.rows.size(); ++i)
            QVERIFY2(layout.keySizes[i].width() < layout.keyColumn &&
                         layout.keyColumn + 8 + layout.textSizes[i].width() + 24 <= width,
                     qPrintable(where + QStringLiteral(": ") + content.rows[i].text));
        for (const QRectF& chip : layout.modeChipRects)
            QVERIFY2(chip.left() >= 0 && chip.right() <= width, qPrintable(where));
    }
}

void TestHintPanel::corners_data() {
    // Overlay 1000 × 800 (y up), panel 200 × 100: corners at x 24 or 776, y 24 or 676.
    QTest::addColumn<QSizeF>("panel");
    QTest::addColumn<QList<QRectF>>("obstacles");
    QTest::addColumn<std::optional<Corner>>("current");
    QTest::addColumn<std::optional<Corner>>("expected");
    const QSizeF panel(200, 100);
    const QRectF bottomLeft(0, 0, 300, 200), bottomRight(700, 0, 300, 200), topLeft(0, 600, 300, 200);
    const QRectF topRight(700, 600, 300, 200);
    using O = std::optional<Corner>;
    QTest::newRow("free: bottom left") << panel << QList<QRectF>{} << O() << O(Corner::bottomLeft);
    QTest::newRow("bottom left blocked") << panel << QList{bottomLeft} << O() << O(Corner::bottomRight);
    QTest::newRow("bottom row blocked")
        << panel << QList{bottomLeft, bottomRight} << O() << O(Corner::topLeft);
    QTest::newRow("all blocked") << panel << QList{bottomLeft, bottomRight, topLeft, topRight} << O() << O();
    QTest::newRow("sticky while free")
        << panel << QList<QRectF>{} << O(Corner::topRight) << O(Corner::topRight);
    QTest::newRow("current blocked: first free")
        << panel << QList{topRight} << O(Corner::topRight) << O(Corner::bottomLeft);
    QTest::newRow("touching edge is free")
        << panel << QList{QRectF(224, 0, 100, 100)} << O() << O(Corner::bottomLeft);
    QTest::newRow("width + 48 fills the overlay") << QSizeF(952, 100) << QList<QRectF>{} << O() << O();
    QTest::newRow("height + 48 fills the overlay") << QSizeF(200, 752) << QList<QRectF>{} << O() << O();
    QTest::newRow("one point less fits")
        << QSizeF(951, 751) << QList<QRectF>{} << O() << O(Corner::bottomLeft);
}

void TestHintPanel::corners() {
    QFETCH(QSizeF, panel);
    QFETCH(QList<QRectF>, obstacles);
    QFETCH(std::optional<Corner>, current);
    QFETCH(std::optional<Corner>, expected);
    QCOMPARE(HintPanelPlacement::chooseCorner(QSizeF(1000, 800), panel, obstacles, current), expected);
}

void TestHintPanel::obstacles_data() {
    QTest::addColumn<HintPanelPlacement::ObstacleInputs>("inputs");
    QTest::addColumn<QList<QRectF>>("expected");
    const QRectF a(100, 100, 50, 50), b(400, 300, 10, 10);
    const QRectF grownA(80, 50, 90, 120), grownB(380, 250, 50, 80);
    HintPanelPlacement::ObstacleInputs drawing;
    drawing.liveSelection = a;
    drawing.pendingCaptureRect = b;
    drawing.pendingRegion = QRectF(0, 0, 5, 5); // not read while drawing
    QTest::newRow("drawing") << drawing << QList{grownA, grownB};
    HintPanelPlacement::ObstacleInputs moving;
    moving.annotating = true;
    moving.pendingRegion = a;
    moving.committedSelection = b;
    moving.keyboardCandidate = b; // not read while annotating
    QTest::newRow("region being moved wins") << moving << QList{grownA};
    HintPanelPlacement::ObstacleInputs committed;
    committed.annotating = true;
    committed.committedSelection = b;
    committed.toolbarFrame = QRectF(10, 10, 100, 30);
    committed.loupePoint = QPointF(500, 400);
    QTest::newRow("committed, toolbar and loupe")
        << committed << QList{grownB, QRectF(2, 2, 116, 46), QRectF(370, 270, 260, 260)};
}

void TestHintPanel::obstacles() {
    QFETCH(HintPanelPlacement::ObstacleInputs, inputs);
    QFETCH(QList<QRectF>, expected);
    QCOMPARE(HintPanelPlacement::obstacles(inputs), expected);
}

namespace {

// An overlay-sized parent with a manual animation clock.
struct PanelFixture {
    ScopedBackend<Scheduler, ManualScheduler> clock;
    QWidget overlay;
    ScreenshotHintPanelView* panel = nullptr;

    PanelFixture() {
        overlay.resize(1000, 800);
        overlay.show();
    }
    void refresh(const OptionalState& state, const QList<QRectF>& obstacles = {}) {
        panel = ScreenshotHintPanelView::refresh(&overlay, panel, state, obstacles);
    }
    // The panel's frame in the overlay's y-up space.
    QRectF upFrame() const {
        return {double(panel->x()), double(overlay.height() - panel->y() - panel->height()),
                double(panel->width()), double(panel->height())};
    }
    QPointF origin(Corner corner) const {
        return HintPanelPlacement::origin(corner, overlay.size(), panel->size());
    }
};

const OptionalState idle = HintPanelState::idle(M::annotate);

} // namespace

void TestHintPanel::panelFadesInAtFirstFreeCorner() {
    PanelFixture f;
    f.refresh(std::nullopt);
    QVERIFY(!f.panel); // made on the first state only
    f.refresh(idle);
    QVERIFY(f.panel);
    QCOMPARE(f.panel->corner(), std::optional(Corner::bottomLeft));
    QCOMPARE(f.upFrame().topLeft(), QPointF(24, 24));
    QCOMPARE(f.panel->targetOpacity(), 1.0);
    QVERIFY(f.panel->opacity() < 0.1);
    f.clock->advance(0.08);
    QVERIFY(f.panel->opacity() > 0 && f.panel->opacity() < 1);
    f.clock->advance(0.1);
    QCOMPARE(f.panel->opacity(), 1.0);

    // Hiding fades out, forgets the corner and keeps the state.
    f.refresh(std::nullopt);
    QVERIFY(!f.panel->corner());
    QCOMPARE(f.panel->state(), idle);
    f.clock->advance(0.2);
    QCOMPARE(f.panel->opacity(), 0.0);
}

void TestHintPanel::equalStateIsNotLaidOutAgain() {
    PanelFixture f;
    f.refresh(idle);
    QCOMPARE(f.panel->layoutPasses(), 1);
    f.refresh(idle);
    // Another element of the same kind selected: the state is equal.
    const OptionalState text = HintPanelState::selected(HintPanelState::SelectedHint::forKind(Kind::text));
    f.refresh(text);
    f.refresh(text);
    QCOMPARE(f.panel->layoutPasses(), 2);
    // Back after hiding: the state changed only once more, so one more layout.
    f.refresh(std::nullopt);
    f.refresh(text);
    QCOMPARE(f.panel->layoutPasses(), 2);
    f.refresh(idle);
    QCOMPARE(f.panel->layoutPasses(), 3);
    // apply() with the content shown returns at once.
    f.panel->apply(HintPanelContent::contentFor(*idle));
    QCOMPARE(f.panel->layoutPasses(), 3);
}

void TestHintPanel::movesWithFadeAndSticks() {
    PanelFixture f;
    f.refresh(HintPanelState::plain(Case::dragging));
    f.clock->advance(0.2);
    QCOMPARE(f.panel->corner(), std::optional(Corner::bottomLeft));
    // The dragged selection grows over the bottom-left corner (with its 20/50 margins).
    HintPanelPlacement::ObstacleInputs in;
    in.liveSelection = QRectF(100, 120, 300, 300);
    const auto obstacles = HintPanelPlacement::obstacles(in);
    QVERIFY(obstacles.first().intersects(f.upFrame()));
    f.refresh(HintPanelState::plain(Case::dragging), obstacles);
    QCOMPARE(f.panel->corner(), std::optional(Corner::bottomRight));
    QCOMPARE(f.panel->targetOpacity(), 0.0);
    QCOMPARE(f.upFrame().topLeft(), QPointF(24, 24)); // still at the old corner while fading out
    f.clock->advance(0.2);
    QCOMPARE(f.upFrame().topLeft(), f.origin(Corner::bottomRight));
    QCOMPARE(f.panel->targetOpacity(), 1.0);
    f.clock->advance(0.2);
    QCOMPARE(f.panel->opacity(), 1.0);
    // The bottom-left corner is free again: the panel stays.
    f.refresh(HintPanelState::plain(Case::dragging));
    QCOMPARE(f.panel->corner(), std::optional(Corner::bottomRight));
    QCOMPARE(f.panel->targetOpacity(), 1.0);
}

void TestHintPanel::hiddenWhenBlockedOrTooBig() {
    PanelFixture f;
    f.refresh(idle);
    f.clock->advance(0.2);
    const QList<QRectF> everywhere{QRectF(0, 0, 1000, 800)};
    f.refresh(idle, everywhere);
    QVERIFY(!f.panel->corner());
    QCOMPARE(f.panel->targetOpacity(), 0.0);
    // Freed again: back in the first free corner with a fade in.
    f.clock->advance(0.2);
    f.refresh(idle, {QRectF(0, 0, 500, 300)});
    QCOMPARE(f.panel->corner(), std::optional(Corner::bottomRight));
    QCOMPARE(f.panel->targetOpacity(), 1.0);

    // An overlay that leaves less than 48 points round the panel hides it.
    f.overlay.resize(f.panel->width() + 48, 800);
    f.refresh(idle);
    QVERIFY(!f.panel->corner());
    QCOMPARE(f.panel->targetOpacity(), 0.0);
    f.overlay.resize(f.panel->width() + 49, 800);
    f.refresh(idle);
    QCOMPARE(f.panel->corner(), std::optional(Corner::bottomLeft));
}

void TestHintPanel::panelStaysOnTopAndIgnoresMouse() {
    PanelFixture f;
    f.refresh(idle);
    QVERIFY(f.panel->testAttribute(Qt::WA_TransparentForMouseEvents));
    auto* toolbar = new QWidget(&f.overlay);
    toolbar->setGeometry(0, 0, 1000, 800);
    toolbar->show();
    f.refresh(idle);
    QWidget* front = nullptr;
    for (QObject* child : f.overlay.children())
        if (child->isWidgetType())
            front = static_cast<QWidget*>(child);
    QCOMPARE(front, f.panel);
    // A click on the panel reaches what lies under it.
    QCOMPARE(f.overlay.childAt(f.panel->geometry().center()), toolbar);
}

QTEST_MAIN(TestHintPanel)
#include "tst_screenshot_hint_panel.moc"
