// The annotation toolbar over a real editor controller: which controls show for each
// tool and mode, what they say, and what they do to the editor.
#include "ToolbarTestSupport.h"
#include "core/translation/TranslationError.h"
#include "editor/toolbar/ColorSwatch.h"
#include "editor/toolbar/ToolbarRow.h"
#include "editor/toolbar/ToolbarSlider.h"
#include "editor/toolbar/ToolbarTexts.h"
#include "shared/hotkeys/GlobalHotKey.h"
#include "shared/localization/LanguageDisplayName.h"
#include "shared/localization/Localization.h"
#include "shared/localization/LocalizationManager.h"
#include "shared/ui/AdjustableGlyphButton.h"
#include "shared/ui/BarButton.h"

#include <QAccessible>
#include <QApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QScopeGuard>
#include <QSignalSpy>
#include <QStyle>
#include <QTest>

using Tool = AnnotationTool;
using Line = AnnotationToolbar::SecondLine;
namespace Keys = ToolbarTexts::Keys;

Q_DECLARE_METATYPE(AnnotationTool)
Q_DECLARE_METATYPE(AnnotationToolbar::SecondLine)

namespace {

// A compact picture of a run of controls: button symbols, "|" for a divider, "swatch×n"
// for a run of swatches, "slider:<icon>" and "[...]" for a group of toggles.
QString describe(const QList<QWidget*>& items) {
    QStringList parts;
    int swatches = 0;
    auto flush = [&] {
        if (swatches)
            parts.append(QStringLiteral("swatch×%1").arg(swatches));
        swatches = 0;
    };
    for (auto* item : items) {
        if (qobject_cast<ColorSwatch*>(item)) {
            ++swatches;
            continue;
        }
        flush();
        if (auto* button = qobject_cast<BarButton*>(item))
            parts.append(button->options().symbol);
        else if (auto* menu = qobject_cast<BarMenuButton*>(item))
            parts.append(menu->options().symbol);
        else if (auto* glyph = qobject_cast<AdjustableGlyphButton*>(item))
            parts.append(glyph->options().symbol);
        else if (auto* slider = qobject_cast<ToolbarSlider*>(item))
            parts.append(QStringLiteral("slider:") + slider->iconSymbol());
        else if (auto* group = qobject_cast<ToolbarRow*>(item))
            parts.append(u'[' + describe(group->shownItems()) + u']');
        else if (item->width() == 1)
            parts.append(QStringLiteral("|"));
        else
            parts.append(item->metaObject()->className());
    }
    flush();
    return parts.join(u' ');
}

QString hinted(const char* key, quint32 virtualKey, quint32 modifiers = 0) {
    return L(QString::fromLatin1(key)) + QStringLiteral(" (") +
           GlobalHotKey::displayName(virtualKey, modifiers) + u')';
}

void click(QWidget* widget) {
    QTest::mouseClick(widget, Qt::LeftButton, {}, widget->rect().center());
}

int undoSteps(AnnotationEditorController& c) {
    int steps = 0;
    while (c.canUndo() && steps < 100) {
        c.performUndo();
        ++steps;
    }
    return steps;
}

const QString tools11 =
    QStringLiteral("rectangle circle scribble arrow.up.right line.diagonal t.square 1.circle "
                   "square.grid.3x3.fill magnifyingglass flashlight.on.fill seal");

} // namespace

class TestToolbar : public QObject {
    Q_OBJECT
private slots:
    void mainRow_data();
    void mainRow();
    void captionsCarryKeyHints();
    void toolTaps();
    void translateButton();
    void secondLine_data();
    void secondLine();
    void secondLineFadesAndMoves();
    void censorSwitch();
    void leaderDashAtTheEnd();
    void toggleTexts();
    void opacityDialTexts_data();
    void opacityDialTexts();
    void sliderDragIsOneUndoStep_data();
    void sliderDragIsOneUndoStep();
    void readoutDoubleClickResets();
    void sliderFollowsSelection();
    void swatches();
    void swatchesReadAsColourButtons();
    void swatchClicksAndPanel();
    void ocrRow();
    void translateRow();
    void translateRowAsksForATarget();
    void translateRowShowsItsStatusWhole_data();
    void translateRowShowsItsStatusWhole();
    void menus();
    void finishingKeys();
};

void TestToolbar::mainRow_data() {
    QTest::addColumn<bool>("crop");
    QTest::addColumn<bool>("ocr");
    QTest::addColumn<bool>("translation");
    QTest::addColumn<bool>("record");
    QTest::addColumn<bool>("scroll");
    QTest::addColumn<bool>("pin");
    QTest::addColumn<QString>("expected");
    QTest::newRow("everything") << true << true << true << true << true << true
                                << tools11 +
                                       QStringLiteral(" crop | text.viewfinder translate video scroll | pin "
                                                      "square.and.arrow.down xmark checkmark");
    QTest::newRow("bare host") << false << false << false << false << false << false
                               << tools11 + QStringLiteral(" | square.and.arrow.down xmark checkmark");
    QTest::newRow("recording switch only")
        << true << false << false << true << false << true
        << tools11 + QStringLiteral(" crop | video | pin square.and.arrow.down "
                                    "xmark checkmark");
    QTest::newRow("translation only")
        << true << false << true << false << false << true
        << tools11 + QStringLiteral(" crop | translate | pin square.and.arrow.down "
                                    "xmark checkmark");
}

void TestToolbar::mainRow() {
    QFETCH(bool, crop);
    QFETCH(bool, ocr);
    QFETCH(bool, translation);
    QFETCH(bool, record);
    QFETCH(bool, scroll);
    QFETCH(bool, pin);
    QFETCH(QString, expected);
    ToolbarFixture f;
    if (record)
        f.recording = [] {};
    if (scroll)
        f.scrolling = [] {};
    auto& toolbar = f.makeToolbar({}, pin, [&](AnnotationEditorController& c) {
        c.allowsCropTool = crop;
        c.supportsOCR = ocr;
        c.supportsTranslation = translation;
    });
    QCOMPARE(describe(toolbar.mainRowItems()), expected);
    const auto translate = toolbar.translateButton()->options();
    if (translation)
        QCOMPARE(translate.glyphScale, 0.84);
    QCOMPARE(toolbar.pinButton()->options().iconRotationDegrees, 45.0);
    QCOMPARE(toolbar.copyButton()->options().prominent, true);
    QCOMPARE(toolbar.cancelButton()->options().tint.has_value(), true);
}

void TestToolbar::captionsCarryKeyHints() {
    ToolbarFixture f;
    f.recording = [] {};
    f.scrolling = [] {};
    auto& t = f.makeToolbar({}, true, [](AnnotationEditorController& c) {
        c.supportsOCR = true;
        c.supportsTranslation = true;
    });
    const QList<std::pair<BarButton*, QString>> cases = {
        {t.toolButton(Tool::rectangle), hinted("annotation.tool.rectangle", Keys::r)},
        {t.toolButton(Tool::ellipse), hinted("annotation.tool.ellipse", Keys::o)},
        {t.toolButton(Tool::freehand), hinted("annotation.tool.pen", Keys::p)},
        {t.toolButton(Tool::stepBadge), hinted("annotation.tool.step", Keys::n)},
        {t.toolButton(Tool::magnifier), hinted("annotation.tool.magnifier", Keys::g)},
        {t.toolButton(Tool::crop), hinted("annotation.tool.crop", Keys::c)},
        {t.censorButton(), hinted("annotation.tool.mosaic", Keys::m)},
        {t.ocrButton(), hinted("annotation.ocr", Keys::e)},
        {t.translateButton(), hinted("annotation.translate", Keys::t, Keys::shift)},
        {t.pinButton(), hinted("annotation.pin", Keys::p, Keys::command)},
        {t.saveButton(), hinted("annotation.save", Keys::s, Keys::command)},
        {t.cancelButton(), hinted("annotation.cancel", Keys::escape)},
        {t.copyButton(), hinted("annotation.copy", Keys::returnKey)},
    };
    for (const auto& [button, caption] : cases)
        QCOMPARE(button->options().caption, caption);
    // Linux names, never another system's glyphs.
    QVERIFY(t.saveButton()->options().caption.endsWith(QStringLiteral("(Ctrl+S)")));
    QVERIFY(t.translateButton()->options().caption.endsWith(QStringLiteral("(Shift+T)")));
    QCOMPARE(t.toolButton(Tool::text)->options().textGlyph, std::optional(QStringLiteral("T")));
}

void TestToolbar::toolTaps() {
    ToolbarFixture f;
    auto& t = f.makeToolbar();
    auto& c = *f.controller;
    click(t.toolButton(Tool::rectangle));
    QCOMPARE(c.tool(), Tool::rectangle);
    QVERIFY(t.toolButton(Tool::rectangle)->options().isActive);
    QVERIFY(!t.toolButton(Tool::arrow)->options().isActive);

    // Tapping the current tool after the double-click interval goes back to select.
    f.clock->advance(5);
    click(t.toolButton(Tool::rectangle));
    QCOMPARE(c.tool(), Tool::select);

    // Two quick taps keep the tool with its style reset; a third quick tap is a plain tap.
    click(t.toolButton(Tool::arrow));
    f.clock->advance(5);
    c.styleAdjuster().setLineWidth(30);
    click(t.toolButton(Tool::arrow));
    QCOMPARE(c.tool(), Tool::select);
    f.clock->advance(5);
    click(t.toolButton(Tool::arrow));
    click(t.toolButton(Tool::arrow));
    QCOMPARE(c.tool(), Tool::arrow);
    QCOMPARE(c.lineWidth(), 12.0);
    click(t.toolButton(Tool::arrow));
    QCOMPARE(c.tool(), Tool::select);
}

void TestToolbar::translateButton() {
    ToolbarFixture f;
    f.translation.usable.clear();
    auto& t = f.makeToolbar({translatedElement()}, true,
                            [](AnnotationEditorController& c) { c.supportsTranslation = true; });
    // No usable engine: disabled, and the caption says why, without a hint.
    QVERIFY(!t.translateButton()->options().enabled);
    QCOMPARE(t.translateButton()->options().caption, L(QStringLiteral("translate.unavailable.needsOS15")));

    f.translation.usable = {TranslationProviderConfiguration::onDeviceID};
    t.refresh();
    QVERIFY(t.translateButton()->options().enabled);
    QVERIFY(t.translateButton()->options().isActive); // translations shown
    QCOMPARE(t.translateButton()->options().caption,
             hinted("annotation.translate.hide", Keys::t, Keys::shift));
    f.controller->translation().setTranslationsHidden(true);
    QVERIFY(!t.translateButton()->options().isActive);
    QCOMPARE(t.translateButton()->options().caption,
             hinted("annotation.translate.show", Keys::t, Keys::shift));

    // A toolbar given no translation services has no engine, whatever is installed.
    AnnotationToolbar unconfigured(
        *f.controller, [](AnnotationAction) {}, [] {}, true, {}, {}, {}, {},
        AnnotationToolbar::Services{nullptr, &f.clipboard, nullptr});
    QVERIFY(!unconfigured.translateButton()->options().enabled);
    QCOMPARE(unconfigured.translateButton()->options().caption,
             L(QStringLiteral("translate.unavailable.needsOS15")));
}

void TestToolbar::secondLine_data() {
    QTest::addColumn<AnnotationTool>("tool");
    QTest::addColumn<AnnotationToolbar::SecondLine>("line");
    QTest::addColumn<QString>("row");
    const QString colors = QStringLiteral("swatch×6 paintpalette ");
    const QString dial = QStringLiteral(" circle.lefthalf.filled");
    const QString effects = QStringLiteral(" [square.dashed shadow]");
    QTest::newRow("arrow") << Tool::arrow << Line::style
                           << colors + "slider: [square.dashed shadow circle.inset.filled]" + dial;
    QTest::newRow("line") << Tool::line << Line::style
                          << colors + "slider: [square.dashed shadow circle.inset.filled]" + dial;
    QTest::newRow("rectangle") << Tool::rectangle << Line::style
                               << colors + "slider: [square.dashed shadow square.fill]" + dial;
    QTest::newRow("ellipse") << Tool::ellipse << Line::style
                             << colors + "slider: [square.dashed shadow circle.fill]" + dial;
    QTest::newRow("freehand") << Tool::freehand << Line::style
                              << colors + "slider: [square.dashed shadow]" + dial;
    QTest::newRow("text") << Tool::text << Line::style << colors + "slider: [a.circle shadow]" + dial;
    QTest::newRow("step badge") << Tool::stepBadge << Line::style
                                << colors + "slider: [a.circle shadow]" + dial;
    QTest::newRow("mosaic") << Tool::mosaic << Line::style
                            << "[square.grid.3x3.fill drop.fill] " + colors + "slider:square.grid.3x3" +
                                   effects;
    QTest::newRow("blur") << Tool::blur << Line::style
                          << "[square.grid.3x3.fill drop.fill] " + colors + "slider:drop" + effects;
    QTest::newRow("magnifier") << Tool::magnifier << Line::style
                               << colors + "slider:magnifyingglass" + effects;
    QTest::newRow("spotlight") << Tool::spotlight << Line::style
                               << colors + "slider:circle.lefthalf.filled" + effects;
    QTest::newRow("watermark") << Tool::watermark << Line::watermark
                               << colors + "slider:circle.lefthalf.filled [a.circle shadow]";
    QTest::newRow("crop") << Tool::crop << Line::none << QString();
    QTest::newRow("select") << Tool::select << Line::none << QString();
}

void TestToolbar::secondLine() {
    QFETCH(AnnotationTool, tool);
    QFETCH(AnnotationToolbar::SecondLine, line);
    QFETCH(QString, row);
    ToolbarFixture f;
    auto& t = f.makeToolbar();
    f.controller->setTool(tool);
    QCOMPARE(t.secondLine(), line);
    if (line != Line::none)
        QCOMPARE(describe(t.rowItems(line)), row);

    // Text recognition takes the second line whatever the tool.
    f.controller->supportsOCR = true;
    f.controller->toggleOCRMode();
    QCOMPARE(t.secondLine(), Line::ocr);
}

void TestToolbar::secondLineFadesAndMoves() {
    ToolbarFixture f;
    auto& t = f.makeToolbar();
    f.controller->setTool(Tool::select);
    f.clock->advance(AnnotationToolbar::fadeSeconds + 0.05);
    const int oneRow = t.sizeHint().height();
    f.controller->setTool(Tool::arrow);
    QCOMPARE(t.secondLine(), Line::style);
    QVERIFY(t.rowOpacity(Line::style) < 1); // fading in
    f.clock->advance(AnnotationToolbar::fadeSeconds + 0.05);
    QCOMPARE(t.rowOpacity(Line::style), 1.0);
    const int twoRows = t.sizeHint().height();
    QCOMPARE(twoRows, oneRow + 8 + int(AnnotationToolbar::rowHeight));

    // The main row faces the edited region.
    auto* main = t.toolButton(Tool::arrow)->parentWidget();
    auto* row = t.rowWidget(Line::style)->parentWidget();
    QVERIFY(main->y() < row->y());
    f.controller->setToolbarPlacedAbove(true);
    t.adjustSize();
    QVERIFY(row->y() < main->y());

    // Choosing select with nothing selected fades the row out, and the toolbar shrinks.
    f.controller->setTool(Tool::select);
    QCOMPARE(t.secondLine(), Line::none);
    QVERIFY(!t.rowWidget(Line::style)->isHidden());
    f.clock->advance(AnnotationToolbar::fadeSeconds + 0.05);
    QVERIFY(t.rowWidget(Line::style)->isHidden());
    QCOMPARE(t.sizeHint().height(), oneRow);
}

void TestToolbar::censorSwitch() {
    auto region = editorRect(AnnotationKind::mosaic());
    ToolbarFixture f;
    auto& t = f.makeToolbar({region});
    auto& c = *f.controller;
    c.setTool(Tool::mosaic);
    c.setSelectedID(region.id);
    const auto [mosaic, blur] = t.censorSwitch();
    QVERIFY(mosaic->options().isActive);
    QVERIFY(!blur->options().isActive);
    QCOMPARE(mosaic->options().caption, L(QStringLiteral("annotation.tool.mosaic"))); // no hint here
    QVERIFY(t.censorButton()->options().isActive);

    click(blur);
    QCOMPARE(c.tool(), Tool::blur);
    QVERIFY(c.session().element(region.id)->kind.is(AnnotationKind::Case::blur)); // converted, still selected
    QCOMPARE(t.censorButton()->options().symbol, QStringLiteral("drop.fill"));
    QCOMPARE(t.censorButton()->options().caption, hinted("annotation.tool.blur", Keys::m));

    // The censor button picks blur again while blur is what it shows.
    f.clock->advance(5);
    c.setTool(Tool::arrow);
    c.setTool(Tool::blur);
    c.setTool(Tool::select);
    click(t.censorButton());
    QCOMPARE(c.tool(), Tool::mosaic); // select shows no blur, so the button stands for mosaic
    c.setTool(Tool::blur);
    f.clock->advance(5);
    click(t.censorButton());
    QCOMPARE(c.tool(), Tool::select); // a tap on the current tool
}

void TestToolbar::leaderDashAtTheEnd() {
    auto text =
        editorElement(AnnotationKind::text(QStringLiteral("Note")), Geometry::point(QPointF(300, 200)));
    text.style.leaderTip = QPointF(100, 100);
    ToolbarFixture f;
    auto& t = f.makeToolbar({text});
    f.controller->setTool(Tool::text);
    f.controller->setSelectedID(text.id);
    QCOMPARE(describe(t.rowItems(Line::style)).section(u' ', -2),
             QStringLiteral("circle.lefthalf.filled square.dashed"));
    f.controller->setSelectedID(std::nullopt);
    QVERIFY(describe(t.rowItems(Line::style)).endsWith(QStringLiteral("circle.lefthalf.filled")));
}

void TestToolbar::toggleTexts() {
    ToolbarFixture f;
    auto arrow =
        editorElement(AnnotationKind::arrow(), Geometry::segment(QPointF(10, 10), QPointF(200, 100)));
    arrow.style.dashed = true;
    arrow.style.dashLength = 12.5;
    auto box = editorRect();
    box.style.fillColor = RGBAColor::Palette::blue.withAlpha(0.35);
    auto& t = f.makeToolbar({arrow, box});
    auto& c = *f.controller;

    c.setSelectedID(arrow.id);
    c.setTool(Tool::arrow);
    auto line = t.lineStyleToggles();
    QCOMPARE(line[0].value, std::optional(QStringLiteral("13")));
    QCOMPARE(line[1].value, std::nullopt); // no shadow radius
    QCOMPARE(line[1].hoverValue, std::optional(std::optional(QStringLiteral("4"))));
    auto shifted = arrow;
    shifted.style.dashLength = 12.4;
    c.setSelectedID(std::nullopt);
    f.make({shifted});
    f.controller->setTool(Tool::arrow);
    f.controller->setSelectedID(shifted.id);
    AnnotationToolbar other(*f.controller, {}, {}, true, {}, {}, {}, {},
                            {&f.translation, &f.clipboard, nullptr});
    QCOMPARE(other.lineStyleToggles()[0].value, std::optional(QStringLiteral("12")));

    auto& t2 = f.makeToolbar({box});
    f.controller->setTool(Tool::rectangle);
    f.controller->setSelectedID(box.id);
    const auto fill = t2.lineStyleToggles().last();
    QCOMPARE(fill.symbol, QStringLiteral("square.fill"));
    QCOMPARE(fill.value, std::optional(QStringLiteral("35%")));

    auto opaque = box;
    opaque.style.fillColor = RGBAColor::Palette::blue;
    auto& t3 = f.makeToolbar({opaque});
    f.controller->setTool(Tool::rectangle);
    f.controller->setSelectedID(opaque.id);
    const auto full = t3.lineStyleToggles().last();
    QCOMPARE(full.value, std::nullopt);
    QCOMPARE(full.hoverValue, std::optional(std::optional(QStringLiteral("100%"))));

    // The watermark's outline toggle has no hover value; the text tool's has one.
    f.controller->setTool(Tool::watermark);
    QVERIFY(!t3.watermarkStyleToggles()[0].hoverValue.has_value());
    f.controller->setTool(Tool::text);
    QVERIFY(t3.textStyleToggles()[0].hoverValue.has_value());
    QCOMPARE(t3.effectStyleToggles()[0].caption, L(QStringLiteral("annotation.textOutline")));
}

void TestToolbar::opacityDialTexts_data() {
    QTest::addColumn<double>("opacity");
    QTest::addColumn<bool>("active");
    QTest::addColumn<QString>("value"); // empty: none
    QTest::addColumn<QString>("hover");
    QTest::newRow("full") << 1.0 << false << QString() << QStringLiteral("100%");
    QTest::newRow("just below full") << 0.996 << true << QString() << QStringLiteral("100%");
    QTest::newRow("rounds to 99") << 0.994 << true << QStringLiteral("99%") << QStringLiteral("99%");
    QTest::newRow("half") << 0.5 << true << QStringLiteral("50%") << QStringLiteral("50%");
}

void TestToolbar::opacityDialTexts() {
    QFETCH(double, opacity);
    QFETCH(bool, active);
    QFETCH(QString, value);
    QFETCH(QString, hover);
    ToolbarFixture f;
    auto& t = f.makeToolbar();
    f.controller->setTool(Tool::arrow);
    f.controller->styleAdjuster().setElementOpacity(opacity);
    const auto options = t.opacityDialOptions();
    QCOMPARE(options.isActive, active);
    QCOMPARE(options.value().value_or(QString()), value);
    QCOMPARE(options.hoverValue().value_or(QString()), hover);
    QCOMPARE(t.opacityDial()->options().isActive, active);
}

void TestToolbar::sliderDragIsOneUndoStep_data() {
    QTest::addColumn<bool>("selected");
    QTest::addColumn<bool>("onTrack"); // the press lands on the track, not on the knob
    QTest::addColumn<bool>("moves");
    QTest::addColumn<bool>("changes");
    QTest::addColumn<int>("steps");
    QTest::newRow("drag with a selection") << true << false << true << true << 1;
    QTest::newRow("press on the knob without moving") << true << false << false << false << 0;
    QTest::newRow("press on the track jumps there") << true << true << false << true << 1;
    QTest::newRow("drag with nothing selected") << false << false << true << true << 0;
}

void TestToolbar::sliderDragIsOneUndoStep() {
    QFETCH(bool, selected);
    QFETCH(bool, onTrack);
    QFETCH(bool, moves);
    QFETCH(bool, changes);
    QFETCH(int, steps);
    auto arrow =
        editorElement(AnnotationKind::arrow(), Geometry::segment(QPointF(10, 10), QPointF(200, 100)));
    ToolbarFixture f;
    auto& t = f.makeToolbar({arrow});
    auto& c = *f.controller;
    c.setTool(Tool::arrow);
    if (selected)
        c.setSelectedID(arrow.id);
    auto* slider = t.widthSlider()->slider();
    const double before = c.lineWidth();
    const QPoint knob = t.widthSlider()->knobCenter();
    const QPoint press = onTrack ? QPoint(slider->width() - 4, knob.y()) : knob;
    QTest::mousePress(slider, Qt::LeftButton, {}, press);
    if (moves) {
        for (int dx = 10; dx <= 60; dx += 10)
            QTest::mouseMove(slider, press + QPoint(dx, 0));
    }
    QTest::mouseRelease(slider, Qt::LeftButton, {}, moves ? press + QPoint(60, 0) : press);
    QCOMPARE(c.lineWidth() != before, changes);
    if (onTrack)
        QVERIFY(c.lineWidth() > 45); // near the end of 1...50
    if (changes && selected)
        QCOMPARE(c.session().element(arrow.id)->style.lineWidth, c.lineWidth());
    if (!selected)
        QVERIFY(f.storedDefaults().has_value()); // the tool's style was saved
    QCOMPARE(undoSteps(c), steps);
    if (steps)
        QCOMPARE(c.session().element(arrow.id)->style.lineWidth, arrow.style.lineWidth);
}

void TestToolbar::readoutDoubleClickResets() {
    auto arrow =
        editorElement(AnnotationKind::arrow(), Geometry::segment(QPointF(10, 10), QPointF(200, 100)));
    ToolbarFixture f;
    auto& t = f.makeToolbar({arrow});
    auto& c = *f.controller;
    c.setTool(Tool::arrow);
    c.setSelectedID(arrow.id);
    c.session().beginStyleGesture();
    c.styleAdjuster().setLineWidth(20.9);
    c.session().endStyleGesture();
    QCOMPARE(t.widthSlider()->readout()->text(), QStringLiteral("20")); // cut toward zero
    undoSteps(c);
    c.setSelectedID(arrow.id);
    c.styleAdjuster().setLineWidth(20);
    auto* readout = t.widthSlider()->readout();
    QTest::mouseClick(readout, Qt::LeftButton);
    QCOMPARE(c.lineWidth(), 20.0); // a single click does nothing
    QTest::mouseDClick(readout, Qt::LeftButton);
    QCOMPARE(c.lineWidth(), 12.0); // the arrow's default
    QCOMPARE(undoSteps(c), 1);
    c.styleAdjuster().setLineWidth(12);
    QTest::mouseDClick(readout, Qt::LeftButton);
    QVERIFY(!c.canUndo()); // already at the reset value
}

void TestToolbar::sliderFollowsSelection() {
    auto blur = editorRect(AnnotationKind::blur());
    auto lens = editorRect(AnnotationKind::magnifier(), QRectF(300, 300, 80, 80));
    ToolbarFixture f;
    auto& t = f.makeToolbar({blur, lens});
    auto& c = *f.controller;
    c.setTool(Tool::select);
    c.setSelectedID(blur.id);
    QCOMPARE(t.intensitySlider()->iconSymbol(), QStringLiteral("drop"));
    QCOMPARE(t.intensitySlider()->binding().range, (AnnotationEditorController::Range{2, 60}));
    QCOMPARE(t.intensitySlider()->binding().defaultValue, 12.0);

    c.setSelectedID(lens.id);
    QVERIFY(t.intensitySlider()->isHidden());
    QVERIFY(!t.magnifierZoomSlider()->isHidden());
    c.styleAdjuster().setEffectIntensity(2.34);
    QCOMPARE(t.magnifierZoomSlider()->readout()->text(), QStringLiteral("230%"));
    QCOMPARE(t.magnifierZoomSlider()->readout()->width(), 34);
}

void TestToolbar::swatches() {
    ToolbarFixture f;
    auto& recents = RecentAnnotationColors::shared();
    auto& t = f.makeToolbar();
    auto& c = *f.controller;
    c.setTool(Tool::arrow);
    const auto palette = EditorStyleDefaults::colorPalette();
    auto shown = [&] {
        QList<RGBAColor> colors;
        for (auto* swatch : t.swatches(Line::style))
            colors.append(swatch->color());
        return colors;
    };
    const int recentCount = int(recents.colors().size());
    QCOMPARE(shown().mid(0, 6), palette);
    QCOMPARE(describe(t.rowItems(Line::style)).section(u' ', 1, 1), QStringLiteral("paintpalette"));

    // A committed recent colour shows right after the palette; one near a palette colour does not.
    const RGBAColor teal{0.1, 0.6, 0.6, 1};
    recents.noteUse(teal);
    f.clock->advance(RecentAnnotationColors::commitDelaySeconds + 0.01);
    QCOMPARE(shown().value(6), teal);
    const int afterTeal = int(shown().size());
    recents.noteUse({1.0, 0.235, 0.19, 1});
    f.clock->advance(RecentAnnotationColors::commitDelaySeconds + 0.01);
    QCOMPARE(int(shown().size()), afterTeal);
    Q_UNUSED(recentCount);

    // The ring follows the stroke colour, alpha aside; a colour near none has no ring.
    c.styleAdjuster().setStrokeColor(RGBAColor::Palette::red.withAlpha(0.5));
    QVERIFY(t.swatches(Line::style)[0]->isSelected());
    int rings = 0;
    for (auto* swatch : t.swatches(Line::style))
        rings += swatch->isSelected();
    QCOMPARE(rings, 1);
    c.styleAdjuster().setStrokeColor({0.5, 0.1, 0.9, 1});
    rings = 0;
    for (auto* swatch : t.swatches(Line::style))
        rings += swatch->isSelected();
    QCOMPARE(rings, 0);
}

// Screen readers see each swatch as a button named by its colour, checked while it is the
// stroke colour.
void TestToolbar::swatchesReadAsColourButtons() {
    ToolbarFixture f;
    auto& t = f.makeToolbar();
    auto& c = *f.controller;
    c.setTool(Tool::arrow);
    c.styleAdjuster().setStrokeColor(RGBAColor::Palette::red);
    const QList<ColorSwatch*> swatches = t.swatches(Line::style);
    QVERIFY(swatches.size() >= 6);
    const auto shown = [](QWidget* swatch) { return QAccessible::queryAccessibleInterface(swatch); };
    QCOMPARE(shown(swatches[0])->role(), QAccessible::Button);
    QCOMPARE(shown(swatches[0])->text(QAccessible::Name), L(QStringLiteral("present.color.red")));
    QVERIFY(shown(swatches[0])->state().checkable);
    QVERIFY(shown(swatches[0])->state().checked);
    QCOMPARE(shown(swatches[3])->text(QAccessible::Name), L(QStringLiteral("present.color.blue")));
    QVERIFY(!shown(swatches[3])->state().checked);
    c.styleAdjuster().setStrokeColor(RGBAColor::Palette::blue);
    QVERIFY(!shown(swatches[0])->state().checked);
    QVERIFY(shown(swatches[3])->state().checked);
    // A colour outside the palette reads as its code.
    QCOMPARE(ColorSwatch::accessibleName({0.0, 0.4, 0.8, 1}), QStringLiteral("#0066CC"));
}

void TestToolbar::swatchClicksAndPanel() {
    auto arrow =
        editorElement(AnnotationKind::arrow(), Geometry::segment(QPointF(10, 10), QPointF(200, 100)));
    ToolbarFixture f;
    auto& t = f.makeToolbar({arrow});
    auto& c = *f.controller;
    c.setTool(Tool::arrow);
    c.setSelectedID(arrow.id);
    auto* blue = t.swatches(Line::style)[3];
    QTest::mouseClick(blue, Qt::LeftButton);
    QCOMPARE(c.strokeColor(), RGBAColor::Palette::blue);
    QVERIFY(f.panel->presentations.isEmpty());
    QCOMPARE(undoSteps(c), 1);

    // A double click opens the panel on the colour; a third click opens it again.
    f.clock->advance(5);
    QTest::mouseClick(blue, Qt::LeftButton);
    QTest::mouseDClick(blue, Qt::LeftButton);
    QCOMPARE(f.panel->presentations.size(), 1);
    QCOMPARE(f.panel->presentations[0], std::optional(displayColor(RGBAColor::Palette::blue)));
    QTest::mousePress(blue, Qt::LeftButton);
    QCOMPARE(f.panel->presentations.size(), 2);

    // Colours picked there follow live and become one undo step after the pause.
    undoSteps(c);
    c.setSelectedID(arrow.id);
    f.panel->pick(QColor(20, 200, 120));
    f.panel->pick(QColor(30, 210, 130));
    QVERIFY(std::fabs(c.session().element(arrow.id)->style.strokeColor.green - 210 / 255.0) < 1e-3);
    f.clock->advance(1);
    QCOMPARE(undoSteps(c), 1);

    // The custom-colour button opens the panel on the stroke colour.
    click(t.customColorButton(Line::style));
    QCOMPARE(f.panel->presentations.size(), 3);
    QCOMPARE(f.panel->presentations.last(), std::optional(displayColor(c.strokeColor().withAlpha(1))));
}

void TestToolbar::ocrRow() {
    ToolbarFixture f;
    auto& t = f.makeToolbar({}, true, [](AnnotationEditorController& c) { c.supportsOCR = true; });
    auto& c = *f.controller;
    c.toggleOCRMode();
    QCOMPARE(t.ocrStatusLabel()->text(), L(QStringLiteral("annotation.ocr.running")));

    // Without a handler, or when it copies nothing, the button changes nothing.
    QVERIFY(t.ocrCopyButton()->options().enabled);
    click(t.ocrCopyButton());
    QVERIFY(!t.ocrCopiedFeedback());
    int copies = 0;
    bool copied = false;
    c.onCopyAllRecognizedText = [&] {
        ++copies;
        return copied;
    };
    click(t.ocrCopyButton());
    QCOMPARE(copies, 1);
    QCOMPARE(t.ocrCopyButton()->options().symbol, QStringLiteral("doc.on.doc"));

    c.translation().setOCRState({AnnotationEditorController::OCRState::Case::ready, false});
    QCOMPARE(t.ocrStatusLabel()->text(), L(QStringLiteral("annotation.ocr.none")));

    // A check mark for 2 s after the first copy; a second copy does not extend it.
    copied = true;
    click(t.ocrCopyButton());
    QCOMPARE(t.ocrCopyButton()->options().symbol, QStringLiteral("checkmark"));
    QVERIFY(t.ocrCopyButton()->options().tint.has_value());
    f.clock->advance(1);
    click(t.ocrCopyButton());
    f.clock->advance(0.95);
    QVERIFY(t.ocrCopiedFeedback());
    f.clock->advance(0.1);
    QVERIFY(!t.ocrCopiedFeedback());
    QCOMPARE(t.ocrCopyButton()->options().symbol, QStringLiteral("doc.on.doc"));
}

void TestToolbar::translateRow() {
    ToolbarFixture f;
    auto& t = f.makeToolbar({}, true, [](AnnotationEditorController& c) { c.supportsTranslation = true; });
    auto& c = *f.controller;
    c.toggleTranslate();
    QCOMPARE(t.secondLine(), Line::translate);
    QCOMPARE(c.translation().translateState().state,
             AnnotationEditorController::TranslateState::Case::running);
    QCOMPARE(t.translateStatusLabel()->text(), L(QStringLiteral("annotation.translate.running")));
    QVERIFY(!t.redoButton()->options().enabled);
    QVERIFY(t.copyTranslationsButton()->isHidden()); // no translations yet
    QVERIFY(t.packButton()->isHidden());
    QCOMPARE(describe(t.rowItems(Line::translate)), QStringLiteral("QLabel arrow.clockwise cpu globe"));

    // The run finishes with one translated element: copy appears and copies.
    QCOMPARE(f.held->pending.size(), 1);
    EditorTranslationPipeline::Output output;
    output.elements = {translatedElement()};
    f.held->pending[0](AsyncResult<EditorTranslationPipeline::Output>::success(output));
    QVERIFY(t.redoButton()->options().enabled);
    QVERIFY(!t.copyTranslationsButton()->isHidden());
    const auto writes = f.clipboard.changeCount();
    click(t.copyTranslationsButton());
    QVERIFY(f.clipboard.changeCount() > writes);
    QVERIFY(t.translationCopiedFeedback());
    QCOMPARE(t.copyTranslationsButton()->options().symbol, QStringLiteral("checkmark"));
    f.clock->advance(AnnotationToolbar::copyFeedbackSeconds + 0.01);
    QVERIFY(!t.translationCopiedFeedback());
    QCOMPARE(t.currentTargetLanguage(), QStringLiteral("de"));

    // Redo starts the translation again.
    click(t.redoButton());
    QCOMPARE(f.held->pending.size(), 2);
}

// A text already in the target with no other target set: the row asks in a whole
// sentence, beside the languages the engine reaches; choosing one translates into it.
void TestToolbar::translateRowShowsItsStatusWhole_data() {
    QTest::addColumn<AppLanguage>("language");
    QTest::addColumn<std::optional<TranslationError>>("error");
    const auto unsupported =
        TranslationError::unsupportedPair(QStringLiteral("zh-Hant"), QStringLiteral("en"));
    const auto missing =
        TranslationError::languagePackMissing(QStringLiteral("zh-Hant"), QStringLiteral("de"));
    for (AppLanguage language :
         {AppLanguage::en, AppLanguage::de, AppLanguage::fr, AppLanguage::es, AppLanguage::ja}) {
        const QByteArray code = toRawValue(language).toUtf8();
        QTest::addRow("%s unsupported pair", code.constData()) << language << std::optional(unsupported);
        QTest::addRow("%s pack missing", code.constData()) << language << std::optional(missing);
        QTest::addRow("%s translated", code.constData()) << language << std::optional<TranslationError>();
    }
}

// A failure is a sentence to read, and a finished run says how many, between which languages
// and by which engine: the row shows each whole, in every language.
void TestToolbar::translateRowShowsItsStatusWhole() {
    QFETCH(AppLanguage, language);
    QFETCH(std::optional<TranslationError>, error);
    LocalizationManager::shared().apply(language);
    const auto restore = qScopeGuard([] { LocalizationManager::shared().apply(AppLanguage::en); });
    ToolbarFixture f;
    auto& t = f.makeToolbar({}, true, [](AnnotationEditorController& c) { c.supportsTranslation = true; });
    f.controller->toggleTranslate();
    QCOMPARE(f.held->pending.size(), 1);
    if (error) {
        f.held->pending[0](AsyncResult<EditorTranslationPipeline::Output>::failure(*error));
    } else {
        EditorTranslationPipeline::Output output;
        output.elements = {translatedElement()};
        output.pair = {QStringLiteral("zh-Hant"), QStringLiteral("en")};
        output.engineName = L(QStringLiteral("translate.kind.apple"));
        f.held->pending[0](AsyncResult<EditorTranslationPipeline::Output>::success(output));
    }
    QApplication::processEvents();
    const QString text = t.translateStatusLabel()->text();
    QVERIFY2(text.contains(LanguageDisplayName::of(QStringLiteral("zh-Hant"))), qPrintable(text));
    QVERIFY2(t.translateStatusLabel()->width() >=
                 t.translateStatusLabel()->fontMetrics().horizontalAdvance(text),
             qPrintable(QStringLiteral("%1: %2 px of %3")
                            .arg(text)
                            .arg(t.translateStatusLabel()->width())
                            .arg(t.translateStatusLabel()->fontMetrics().horizontalAdvance(text))));
}

void TestToolbar::translateRowAsksForATarget() {
    ToolbarFixture f;
    auto& t = f.makeToolbar({}, true, [](AnnotationEditorController& c) { c.supportsTranslation = true; });
    auto& c = *f.controller;
    c.toggleTranslate();
    QCOMPARE(f.held->pending.size(), 1);
    f.held->pending[0](AsyncResult<EditorTranslationPipeline::Output>::failure(
        TranslationError::targetUndecided(QStringLiteral("en"))));
    QCOMPARE(c.translation().translateState().state,
             AnnotationEditorController::TranslateState::Case::needsTarget);
    const QString question =
        L(QStringLiteral("translate.error.targetUndecided"), LanguageDisplayName::of("en"));
    QCOMPARE(t.translateStatusLabel()->text(), question);
    QVERIFY(t.translateStatusLabel()->width() >=
            t.translateStatusLabel()->fontMetrics().horizontalAdvance(question));
    QVERIFY(t.targetChoices());
    const auto buttons = t.targetChoices()->findChildren<QPushButton*>();
    QCOMPARE(buttons.size(), 2);
    QCOMPARE(buttons[0]->text(), LanguageDisplayName::of("es"));
    QCOMPARE(buttons[1]->text(), LanguageDisplayName::of("fr"));
    QVERIFY(t.rowItems(Line::translate).contains(t.targetChoices()));

    buttons[0]->click();
    QCOMPARE(f.held->targetOverrides, QStringList{QStringLiteral("es")});
    QCOMPARE(f.held->pending.size(), 2);
    QCOMPARE(c.translation().translateState().state,
             AnnotationEditorController::TranslateState::Case::running);
    QVERIFY(!t.targetChoices());
    QVERIFY(!t.rowItems(Line::translate).contains(nullptr));
    QCOMPARE(describe(t.rowItems(Line::translate)), QStringLiteral("QLabel arrow.clockwise cpu globe"));
}

void TestToolbar::menus() {
    ToolbarFixture f;
    auto cloud =
        TranslationProviderConfiguration::make(QStringLiteral("deepl"), QStringLiteral("DeepL"),
                                               TranslationProviderConfiguration::Kind::deepL, {}, {}, true);
    f.translation.engines = {TranslationProviderConfiguration::onDevice(), cloud};
    f.translation.usable.clear(); // the engine in use has no pack, the cloud one no key
    auto& t = f.makeToolbar({}, true, [](AnnotationEditorController& c) { c.supportsTranslation = true; });
    const auto engines = t.engineMenuEntries();
    QCOMPARE(engines.size(), 2);
    const QString unconfigured = L(QStringLiteral("translate.engine.unconfigured"));
    QVERIFY(engines[0].title.endsWith(unconfigured));
    QCOMPARE(engines[0].isChecked, true);
    QCOMPARE(engines[0].isEnabled, true); // the engine in use stays selectable
    QCOMPARE(engines[1].title, QStringLiteral("DeepL") + unconfigured);
    QCOMPARE(engines[1].isChecked, false);
    QCOMPARE(engines[1].isEnabled, false);

    // Targets: the default is checked; making it the default is offered only for another.
    auto targets = t.targetMenuEntries();
    QCOMPARE(targets.size(), 21);
    QCOMPARE(targets[2].isChecked, true); // "en"
    QCOMPARE(targets.last().isEnabled, false);
    f.translation.defaultTarget = QStringLiteral("fr");
    targets = t.targetMenuEntries();
    QCOMPARE(targets[6].isChecked, true);
    f.controller->setTool(Tool::select);
    auto& c = *f.controller;
    c.toggleTranslate();
    EditorTranslationPipeline::Output output;
    output.elements = {translatedElement(QStringLiteral("ja"))};
    f.held->pending.last()(AsyncResult<EditorTranslationPipeline::Output>::success(output));
    targets = t.targetMenuEntries();
    QCOMPARE(targets[3].isChecked, true); // the language of the finished translation
    QVERIFY(targets.last().isEnabled);
    targets.last().action();
    QCOMPARE(f.translation.madeDefault, QStringList{QStringLiteral("ja")});
}

void TestToolbar::finishingKeys() {
    ToolbarFixture f;
    auto& t = f.makeToolbar({}, false);
    auto* field = new QLineEdit(&t);
    field->hide();
    t.activateWindow();
    QApplication::setActiveWindow(&t);
    QVERIFY(QTest::qWaitForWindowActive(&t));

    QTest::keyClick(&t, Qt::Key_S, Qt::ControlModifier);
    QTest::keyClick(&t, Qt::Key_P, Qt::ControlModifier); // no pin button, no pin key
    QTest::keyClick(&t, Qt::Key_Return);
    QCOMPARE(f.finished, (QList<AnnotationAction>{AnnotationAction::save, AnnotationAction::copy}));

    // Return belongs to a text field being typed in.
    field->show();
    field->setFocus();
    QTest::keyClick(field, Qt::Key_Return);
    QCOMPARE(f.finished.size(), 2);

    click(t.cancelButton());
    QCOMPARE(f.cancels, 1);
}

QTEST_MAIN(TestToolbar)
#include "tst_toolbar.moc"
