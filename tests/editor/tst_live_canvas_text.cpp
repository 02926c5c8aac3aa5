// Typing on the live canvas, driven by real mouse and key events: where the inline field
// opens for a new text, an existing text and a badge label; its sizes and growth; the line
// pitch with its headroom, matched pixel for pixel against the committed text; what Return,
// Shift+Return, Escape, a press and undo leave behind; the keyboard taken and handed back
// through the canvas's panel. Also renders the fields to PNG files (live-text-gallery/
// beside this test) for a person to look at.
#include "LiveCanvasTestSupport.h"

#include "annotation/LeaderSupport.h"
#include "annotation/TextMeasuring.h"
#include "annotation/render/StepBadgeLabel.h"
#include "editor/canvas/TextEditorInteraction.h"
#include "platform/fake/FakePanelWindows.h"
#include "platform/fake/FakeWindowFocusGrab.h"
#include "shared/ui/FocusableOverlayPanel.h"

#include <QApplication>
#include <QDir>
#include <QInputMethodEvent>
#include <QLinearGradient>
#include <QTest>
#include <QTextCursor>
#include <cmath>

Q_DECLARE_METATYPE(std::optional<QString>)

namespace {

using Access = LiveCanvasTestAccess;
using Tool = LiveAnnotationTool;

const QPointF textAt(100, 100);
const QPointF badgeAt(260, 180);

AnnotationElement liveText(QPointF at, const QString& text, double size = 18,
                           RGBAColor color = RGBAColor::Palette::blue) {
    AnnotationStyle style = AnnotationStyle::defaultStyle();
    style.fontSize = size;
    style.strokeColor = color;
    return liveElement(AnnotationKind::text(text), Geometry::point(at), style);
}

AnnotationElement liveBadge(QPointF at, const QString& label, double size = 18) {
    AnnotationStyle style = AnnotationStyle::defaultStyle();
    style.fontSize = size;
    return liveElement(AnnotationKind::stepBadge(label), Geometry::point(at), style);
}

// A shown, active canvas drawing with the text tool, with its notices counted.
struct Typing : LiveCanvasFixture {
    explicit Typing(QSize size = QSize(400, 300)) : LiveCanvasFixture(size), pointer(*canvas) {
        canvas->setDrawingEnabled(true);
        canvas->setTool(Tool::text);
        canvas->onDocumentChange = [this] { ++notices; };
        canvas->onTextEditingChange = [this] { ++editingChanges; };
        canvas->show();
        canvas->activateWindow();
        active = QTest::qWaitForWindowActive(canvas.get());
    }
    InlineEditorField* field() { return Access::textField(*canvas).data(); }
    TextEditorInteraction* editor() { return field() ? field()->editor() : nullptr; }
    // A double click on the element, as a person opens it for editing.
    void doubleClick(QPointF at) {
        pointer.doubleClickPress(at);
        pointer.release(at);
    }
    // Steps of a script: "<Return>", "<Shift+Return>", "<Escape>", "<Backspace>", "<Press>"
    // (a click on an empty spot), "<Undo>" (the host's undo), or text to type.
    void play(const QStringList& script) {
        for (const QString& step : script) {
            if (step == QLatin1String("<Press>")) {
                pointer.click(QPointF(390, 290));
                continue;
            }
            if (step == QLatin1String("<Undo>")) {
                canvas->undo();
                continue;
            }
            InlineEditorField* f = field();
            QVERIFY2(f, qPrintable(QStringLiteral("no field for %1").arg(step)));
            if (step == QLatin1String("<Return>"))
                QTest::keyClick(f, Qt::Key_Return);
            else if (step == QLatin1String("<Shift+Return>"))
                QTest::keyClick(f, Qt::Key_Return, Qt::ShiftModifier);
            else if (step == QLatin1String("<Escape>"))
                QTest::keyClick(f, Qt::Key_Escape);
            else if (step == QLatin1String("<Backspace>"))
                QTest::keyClick(f, Qt::Key_Backspace);
            else
                QTest::keyClicks(f, step);
        }
    }
    // The canvas with its children (the field), as the screen shows it.
    QImage shown() {
        QImage image(canvas->size(), QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::transparent);
        canvas->render(&image, QPoint(), QRegion(), QWidget::DrawChildren);
        return image;
    }

    LivePointer pointer;
    int notices = 0;
    int editingChanges = 0;
    bool active = false;
};

// The box of the pixels near the colour, in widget points.
QRect inkBox(const QImage& image, const QColor& color, int tolerance = 60) {
    QRect box;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            const QColor c = image.pixelColor(x, y);
            if (c.alpha() > 128 && std::abs(c.red() - color.red()) <= tolerance &&
                std::abs(c.green() - color.green()) <= tolerance &&
                std::abs(c.blue() - color.blue()) <= tolerance)
                box |= QRect(x, y, 1, 1);
        }
    }
    return box;
}

// The rows holding ink near the colour, as runs [top, bottom].
QList<std::pair<int, int>> inkRows(const QImage& image, const QColor& color) {
    QList<std::pair<int, int>> runs;
    const QRect box = inkBox(image, color);
    for (int y = box.top(); y <= box.bottom(); ++y) {
        bool ink = false;
        for (int x = box.left(); x <= box.right() && !ink; ++x) {
            const QColor c = image.pixelColor(x, y);
            ink = c.alpha() > 128 && std::abs(c.red() - color.red()) <= 60 &&
                  std::abs(c.green() - color.green()) <= 60 && std::abs(c.blue() - color.blue()) <= 60;
        }
        if (!ink)
            continue;
        if (!runs.isEmpty() && runs.last().second == y - 1)
            runs.last().second = y;
        else
            runs.append({y, y});
    }
    return runs;
}

// The font's natural line height as the renderer measures it.
double naturalLineHeight(const TextEditorInteraction& editor) {
    return TextMeasuring::current()->lineHeight(editor.fontSize());
}

} // namespace

class TestLiveCanvasText : public QObject {
    Q_OBJECT
private slots:
    void placement_data();
    void placement();
    void fieldSizes();
    void badgeFieldSizes();
    void compositionIsLaidOutOnTheNextTurn();
    void glyphsStandWhereTheTextWillStand();
    void commits_data();
    void commits();
    void pendingSizeGoesToTheCommittedText();
    void keyboardGoesThroughThePanel_data();
    void keyboardGoesThroughThePanel();
    void gallery_data();
    void gallery();
};

// MARK: Placement

void TestLiveCanvasText::placement_data() {
    QTest::addColumn<QString>("opening");
    QTest::newRow("new text at the press") << QStringLiteral("new");
    QTest::newRow("existing text at its point") << QStringLiteral("text");
    QTest::newRow("badge label centred on the badge") << QStringLiteral("badge");
}

void TestLiveCanvasText::placement() {
    QFETCH(QString, opening);
    Typing f;
    QVERIFY(f.active);
    f.canvas->setFontSize(28);
    f.canvas->setColor(RGBAColor::Palette::green);
    const AnnotationElement text = liveText(textAt, QStringLiteral("Hello"), 22);
    const AnnotationElement badge = liveBadge(badgeAt, QStringLiteral("3"), 20);
    f.add(text);
    f.add(badge);
    // Whatever was selected goes when an element opens for editing.
    Access::setSelectedID(*f.canvas, badge.id);
    Access::setCoSelectedIDs(*f.canvas, {text.id});

    QPointF anchor;
    if (opening == QLatin1String("new")) {
        anchor = QPointF(150, 240);
        f.pointer.click(anchor);
    } else if (opening == QLatin1String("text")) {
        anchor = textAt;
        f.doubleClick(textAt + QPointF(12, 10));
    } else {
        anchor = badgeAt;
        f.doubleClick(badgeAt);
    }
    QVERIFY(f.canvas->isEditingText());
    QCOMPARE(f.editingChanges, 1);
    QCOMPARE(f.undoSteps(), 0);
    InlineEditorField* field = f.field();
    TextEditorInteraction* editor = f.editor();
    QVERIFY(field && field->isVisible());
    QCOMPARE(QApplication::focusWidget(), static_cast<QWidget*>(field));

    const double natural = naturalLineHeight(*editor);
    QCOMPARE(field->verticalInkHeadroom, natural / 4);
    if (opening == QLatin1String("badge")) {
        QCOMPARE(Access::editingElementID(*f.canvas), std::optional<QUuid>(badge.id));
        QCOMPARE(Access::editingBadgeRadius(*f.canvas), std::optional<double>(20));
        QCOMPARE(field->frame().center(), anchor);
        QCOMPARE(editor->fontSize(), StepBadgeLabel::fittedFontSize(QStringLiteral("3"), 20));
        QVERIFY(editor->font().bold());
        QCOMPARE(editor->defaultTextColor(), RGBAColor(RGBAColor::Palette::white).toQColor());
        QVERIFY(field->textAlignment() & Qt::AlignHCenter);
        QCOMPARE(editor->string(), QStringLiteral("3"));
    } else {
        // The text's top-left corner on the anchor: the field's inset and the headroom lie
        // above and left of it.
        QCOMPARE(field->frame().topLeft() + QPointF(2, 2 + natural / 4), anchor);
        QVERIFY(!Access::editingBadgeRadius(*f.canvas));
        QVERIFY(!editor->font().bold());
        QVERIFY(field->textAlignment() & Qt::AlignLeft);
        if (opening == QLatin1String("new")) {
            QVERIFY(!Access::editingElementID(*f.canvas));
            QCOMPARE(editor->fontSize(), 28.0);
            QCOMPARE(editor->defaultTextColor(), RGBAColor(RGBAColor::Palette::green).toQColor());
            QCOMPARE(editor->string(), QString());
            QCOMPARE(editor->placeholderText(), QStringLiteral("\u2026"));
        } else {
            QCOMPARE(Access::editingElementID(*f.canvas), std::optional<QUuid>(text.id));
            QCOMPARE(editor->fontSize(), 22.0);
            QCOMPARE(editor->defaultTextColor(), RGBAColor(RGBAColor::Palette::blue).toQColor());
            // The whole text is selected, so typing replaces it.
            QCOMPARE(editor->textCursor().selectedText(), QStringLiteral("Hello"));
        }
    }
    // Whatever was selected is no longer.
    QVERIFY(!f.canvas->hasSelection());
    // The press that opened the field recorded nothing and runs no gesture.
    QCOMPARE(Access::dragMode(*f.canvas), QStringLiteral("none"));
    QCOMPARE(f.elements().size(), 2);
}

// MARK: Sizes

void TestLiveCanvasText::fieldSizes() {
    Typing f;
    QVERIFY(f.active);
    const QPointF anchor(40, 60);
    f.pointer.click(anchor);
    InlineEditorField* field = f.field();
    QVERIFY(field);
    TextEditorInteraction& editor = *f.editor();
    const double natural = naturalLineHeight(editor);
    const double pitch = natural * 1.25;
    const QString ellipsis = QStringLiteral("\u2026");

    // Empty: sized as the placeholder it shows, at least 200 wide; the dashed frame hugs
    // the placeholder's width plus 2.
    QCOMPARE(field->frame().width(), 200.0);
    QCOMPARE(field->frame().height(), pitch + 4);
    QCOMPARE(Access::textFieldHugWidth(*f.canvas), editor.widthOfLine(ellipsis) + 2);
    QVERIFY(Access::textFieldHugWidth(*f.canvas) > 2);

    // A long line: its width plus six em.
    const QString line = QStringLiteral("The quick brown fox jumps over");
    f.play({line});
    QCOMPARE(field->frame().width(), editor.widthOfLine(line) + 6 * 18);
    QVERIFY(field->frame().width() > 200);
    QCOMPARE(Access::textFieldHugWidth(*f.canvas), editor.widthOfLine(line) + 2);
    const QRectF oneLine = field->frame();

    // Shift+Return: one line of 1.25 x the natural height more, growing down from a top
    // that stays; the width follows the widest line.
    f.play({QStringLiteral("<Shift+Return>"), QStringLiteral("ok")});
    QVERIFY(f.canvas->isEditingText());
    QCOMPARE(editor.string(), line + QStringLiteral("\nok"));
    QCOMPARE(field->frame().height(), oneLine.height() + pitch);
    QCOMPARE(field->frame().top(), oneLine.top());
    QCOMPARE(field->frame().width(), oneLine.width());
    // An empty second line counts as a line too.
    f.play({QStringLiteral("<Shift+Return>")});
    QCOMPARE(field->frame().height(), oneLine.height() + 2 * pitch);
    QCOMPARE(f.editingChanges, 1);
}

void TestLiveCanvasText::badgeFieldSizes() {
    Typing f;
    QVERIFY(f.active);
    // Font size 10: the disc's half side is at least 12.
    const AnnotationElement badge = liveBadge(badgeAt, QStringLiteral("1"), 10);
    f.add(badge);
    QCOMPARE(LeaderSupport::bodyRect(badge).width(), 24.0);
    f.doubleClick(badgeAt);
    InlineEditorField* field = f.field();
    QVERIFY(field);
    TextEditorInteraction& editor = *f.editor();
    QCOMPARE(editor.fontSize(), 12.0);
    // At least 2r + 16 wide.
    QCOMPARE(field->frame().width(), std::max(40.0, editor.widthOfLine(QStringLiteral("1")) + 24));
    QCOMPARE(field->frame().center(), badgeAt);

    // A longer label shrinks the font as it fits the disc, never below 6, and the field
    // stays centred, as wide as the label plus 24 once that is more.
    double previous = editor.fontSize();
    QString label;
    for (const QString& digit : QStringList{QStringLiteral("1"), QStringLiteral("2"), QStringLiteral("3"),
                                            QStringLiteral("4"), QStringLiteral("5"), QStringLiteral("6"),
                                            QStringLiteral("7"), QStringLiteral("8"), QStringLiteral("9")}) {
        f.play({digit});
        label = label.isEmpty() ? digit : label + digit; // the first replaces the selected "1"
        QCOMPARE(editor.string(), label);
        QCOMPARE(editor.fontSize(), StepBadgeLabel::fittedFontSize(label, 12));
        QVERIFY(editor.fontSize() <= previous);
        QVERIFY(editor.fontSize() >= 6);
        previous = editor.fontSize();
        QCOMPARE(field->frame().width(), std::max(40.0, editor.widthOfLine(label) + 24));
        QCOMPARE(field->frame().height(), naturalLineHeight(editor) * 1.25 + 4);
        QCOMPARE(field->frame().center(), badgeAt);
    }
    QCOMPARE(editor.fontSize(), 6.0);
    QVERIFY(field->frame().width() > 40);

    // Emptied, it is sized for "0".
    QTest::keyClick(field, Qt::Key_A, Qt::ControlModifier);
    f.play({QStringLiteral("<Backspace>")});
    QCOMPARE(editor.string(), QString());
    QCOMPARE(editor.fontSize(), StepBadgeLabel::fittedFontSize(QStringLiteral("0"), 12));
}

void TestLiveCanvasText::compositionIsLaidOutOnTheNextTurn() {
    Typing f;
    QVERIFY(f.active);
    f.pointer.click(QPointF(40, 60));
    InlineEditorField* field = f.field();
    QVERIFY(field);
    const QString composing = QStringLiteral("wwwwwwwwwwwwwwwwwwwwwwww");
    QInputMethodEvent preedit(composing, {});
    QCoreApplication::sendEvent(field, &preedit);
    QVERIFY(f.editor()->hasMarkedText());
    // Laid out once the input method's event is done: the characters being composed count.
    f.clock.advance(0);
    QCOMPARE(field->frame().width(), f.editor()->widthOfLine(composing) + 6 * 18);

    // A layout still due when the canvas goes does nothing.
    QInputMethodEvent more(composing + composing, {});
    QCoreApplication::sendEvent(field, &more);
    QVERIFY(f.clock.pendingCount() > 0);
    f.canvas.reset();
    f.clock.advance(0);
}

// The field's glyphs stand where the committed text's will: the same rows, lines a fixed
// pitch apart with the headroom above each, whatever the glyphs of a line.
void TestLiveCanvasText::glyphsStandWhereTheTextWillStand() {
    Typing f;
    QVERIFY(f.active);
    f.canvas->setFontSize(28);
    const QPointF anchor(60, 80);
    f.pointer.click(anchor);
    f.play({QStringLiteral("Hg"), QStringLiteral("<Shift+Return>"), QStringLiteral("xo"),
            QStringLiteral("<Shift+Return>"), QStringLiteral("Hg")});
    const QColor red = RGBAColor(RGBAColor::Palette::red).toQColor();
    const QImage typing = f.shown();
    const QRect typed = inkBox(typing, red);
    const auto typedRows = inkRows(typing, red);
    const double pitch = naturalLineHeight(*f.editor()) * 1.25;
    f.play({QStringLiteral("<Return>")});
    QVERIFY(!f.canvas->isEditingText());
    QCOMPARE(f.elements().size(), 1);
    const QImage committed = f.shown();
    const QRect placed = inkBox(committed, red);
    const auto placedRows = inkRows(committed, red);

    QVERIFY(!typed.isEmpty());
    // The field paints its text and caret, no frame of its own: nothing dark right of the text.
    int dark = 0;
    for (int y = 0; y < typing.height(); ++y)
        for (int x = typed.right() + 8; x < typing.width(); ++x)
            dark += typing.pixelColor(x, y).alpha() > 128 && typing.pixelColor(x, y).lightness() < 60;
    QCOMPARE(dark, 0);
    // Nothing of the glyphs above the anchor: the headroom lies above them.
    QVERIFY2(typed.top() >= anchor.y() - 1, qPrintable(QStringLiteral("top %1").arg(typed.top())));
    QVERIFY(typed.left() >= anchor.x() - 1 && typed.left() <= anchor.x() + 4);
    // Three lines each way, row for row within a pixel.
    QCOMPARE(typedRows.size(), 3);
    QCOMPARE(placedRows.size(), 3);
    for (int i = 0; i < 3; ++i) {
        QVERIFY2(std::abs(typedRows[i].first - placedRows[i].first) <= 1 &&
                     std::abs(typedRows[i].second - placedRows[i].second) <= 1,
                 qPrintable(QStringLiteral("line %1: typed %2-%3, placed %4-%5")
                                .arg(i)
                                .arg(typedRows[i].first)
                                .arg(typedRows[i].second)
                                .arg(placedRows[i].first)
                                .arg(placedRows[i].second)));
    }
    // "Hg" over "Hg": the third line is two pitches below the first, whatever the "xo" between.
    QVERIFY(std::abs(typedRows[2].first - typedRows[0].first - 2 * pitch) <= 1);
    QVERIFY(std::abs(typed.left() - placed.left()) <= 1 && std::abs(typed.right() - placed.right()) <= 1);
}

// MARK: Commits

void TestLiveCanvasText::commits_data() {
    QTest::addColumn<QString>("opening");
    QTest::addColumn<QStringList>("script");
    QTest::addColumn<std::optional<QString>>("result"); // the edited or new element's text
    QTest::addColumn<int>("undoSteps");
    QTest::addColumn<int>("notices"); // after opening; a press's release tells once more
    QTest::addColumn<bool>("selected");
    const QString n = QStringLiteral("new"), t = QStringLiteral("text"), b = QStringLiteral("badge");
    const QString ret = QStringLiteral("<Return>"), nl = QStringLiteral("<Shift+Return>"),
                  esc = QStringLiteral("<Escape>"), back = QStringLiteral("<Backspace>");
    const std::optional<QString> none;
    const auto s = [](const char* text) { return std::optional<QString>(QString::fromUtf8(text)); };

    QTest::newRow("new: Return") << n << QStringList{"Hi", ret} << s("Hi") << 1 << 1 << true;
    QTest::newRow("new: Shift+Return keeps typing")
        << n << QStringList{"Hi", nl, "there", ret} << s("Hi\nthere") << 1 << 1 << true;
    QTest::newRow("new: ends trimmed, inner breaks kept")
        << n << QStringList{"  Hi", nl, nl, "you ", nl, ret} << s("Hi\n\nyou") << 1 << 1 << true;
    QTest::newRow("new: blanks only") << n << QStringList{"   ", nl, " ", ret} << none << 0 << 1 << false;
    QTest::newRow("new: empty") << n << QStringList{ret} << none << 0 << 1 << false;
    QTest::newRow("new: Escape") << n << QStringList{"Hi", esc} << none << 0 << 0 << false;
    QTest::newRow("new: a press commits") << n << QStringList{"Hi", "<Press>"} << s("Hi") << 1 << 2 << true;
    QTest::newRow("new: undo drops the typing")
        << n << QStringList{"Hi", "<Undo>"} << none << 0 << 0 << false;

    QTest::newRow("text: changed") << t << QStringList{"Bye", ret} << s("Bye") << 1 << 1 << false;
    QTest::newRow("text: unchanged") << t << QStringList{ret} << s("Hello") << 0 << 1 << false;
    QTest::newRow("text: typed again the same")
        << t << QStringList{"Hello ", ret} << s("Hello") << 0 << 1 << false;
    QTest::newRow("text: emptied is removed") << t << QStringList{back, ret} << none << 1 << 1 << false;
    QTest::newRow("text: Escape") << t << QStringList{"Bye", esc} << s("Hello") << 0 << 0 << false;
    QTest::newRow("text: a press commits")
        << t << QStringList{"Bye", "<Press>"} << s("Bye") << 1 << 2 << false;
    QTest::newRow("text: undo drops the typing")
        << t << QStringList{"Bye", "<Undo>"} << s("Hello") << 0 << 0 << false;

    QTest::newRow("badge: relabelled") << b << QStringList{"7", ret} << s("7") << 1 << 1 << true;
    QTest::newRow("badge: emptied keeps its label")
        << b << QStringList{back, ret} << s("4") << 0 << 1 << true;
    QTest::newRow("badge: unchanged") << b << QStringList{ret} << s("4") << 0 << 1 << true;
    QTest::newRow("badge: Escape") << b << QStringList{"7", esc} << s("4") << 0 << 0 << false;
}

void TestLiveCanvasText::commits() {
    QFETCH(QString, opening);
    QFETCH(QStringList, script);
    QFETCH(std::optional<QString>, result);
    QFETCH(int, undoSteps);
    QFETCH(int, notices);
    QFETCH(bool, selected);
    Typing f;
    QVERIFY(f.active);
    const AnnotationElement stroke = liveStroke({{300, 40}, {360, 60}});
    const AnnotationElement text = liveText(textAt, QStringLiteral("Hello"));
    const AnnotationElement badge = liveBadge(badgeAt, QStringLiteral("4"));
    for (const AnnotationElement& e : {stroke, text, badge})
        f.add(e);
    const QList<AnnotationElement> before = f.elements();
    const QPointF newAt(120, 230);
    if (opening == QLatin1String("new"))
        f.pointer.click(newAt);
    else if (opening == QLatin1String("text"))
        f.doubleClick(textAt + QPointF(12, 10));
    else
        f.doubleClick(badgeAt);
    QVERIFY(f.canvas->isEditingText());
    // The opening click's release has told the host already.
    const int noticesAtOpening = f.notices;

    f.play(script);
    QVERIFY(!f.canvas->isEditingText());
    QVERIFY(!Access::editingElementID(*f.canvas));
    QVERIFY(!Access::editingBadgeRadius(*f.canvas));
    // One notice when the field opened, one when it closed; none from a press that
    // committed, as it starts nothing.
    QCOMPARE(f.editingChanges, 2);
    QCOMPARE(Access::dragMode(*f.canvas), QStringLiteral("none"));
    QCOMPARE(f.undoSteps(), undoSteps);
    QCOMPARE(f.notices - noticesAtOpening, notices);

    std::optional<AnnotationElement> edited;
    if (opening == QLatin1String("new")) {
        QCOMPARE(f.elements().size(), before.size() + (result ? 1 : 0));
        if (result) {
            edited = f.elements().last();
            // Placed at the press in the canvas's style for text, on top.
            QCOMPARE(*edited->geometry.asPoint(), newAt);
            QCOMPARE(edited->style, f.canvas->currentStyle(Tool::text));
            QVERIFY(Access::birthdays(*f.canvas).contains(edited->id));
        }
    } else {
        const QUuid id = opening == QLatin1String("text") ? text.id : badge.id;
        edited = f.canvas->element(id);
        QCOMPARE(edited.has_value(), result.has_value());
        QCOMPARE(f.elements().size(), before.size() - (result ? 0 : 1));
    }
    if (edited) {
        QCOMPARE(*edited->kind.textPayload(), *result);
        QCOMPARE(edited->kind.kind(), opening == QLatin1String("badge") ? AnnotationKind::Case::stepBadge
                                                                        : AnnotationKind::Case::text);
    }
    QCOMPARE(f.canvas->hasSelection(), selected);
    if (selected)
        QCOMPARE(f.canvas->allSelectedIDs(), QList<QUuid>{edited->id});
    // The other elements are as they were.
    QCOMPARE(f.canvas->element(stroke.id), std::optional<AnnotationElement>(stroke));

    // The one step undoes it all.
    if (undoSteps > 0) {
        f.canvas->undo();
        QCOMPARE(f.elements(), before);
    }
}

void TestLiveCanvasText::pendingSizeGoesToTheCommittedText() {
    Typing f;
    QVERIFY(f.active);
    f.canvas->setFontSize(28);
    Access::pendingSizes(*f.canvas)[Tool::text] = 40;
    f.pointer.click(QPointF(50, 50));
    // The field shows the canvas's type size; the text takes the chosen one.
    QCOMPARE(f.editor()->fontSize(), 28.0);
    f.play({QStringLiteral("Big"), QStringLiteral("<Return>")});
    QCOMPARE(f.elements().size(), 1);
    QCOMPARE(f.elements().first().style.fontSize, 40.0);
}

// MARK: The keyboard

void TestLiveCanvasText::keyboardGoesThroughThePanel_data() {
    QTest::addColumn<bool>("takesFocus");
    QTest::newRow("panel may take the keyboard") << true;
    QTest::newRow("panel may not") << false;
}

void TestLiveCanvasText::keyboardGoesThroughThePanel() {
    QFETCH(bool, takesFocus);
    ManualScheduler clock;
    FakePanelWindows windows;
    FakeWindowFocusGrab focus;
    FocusableOverlayPanel panel(QRect(0, 0, 400, 300), windows, focus);
    auto* canvas = new LiveAnnotationCanvasView(QRectF(0, 0, 400, 300), clock);
    panel.setContentView(canvas);
    panel.setTakesFocus(takesFocus);
    panel.showInFront();
    canvas->setDrawingEnabled(true);
    canvas->setTool(Tool::text);
    LivePointer pointer(*canvas);

    pointer.click(QPointF(100, 100));
    QVERIFY(canvas->isEditingText());
    QCOMPARE(panel.holdsFocus(), takesFocus);
    QCOMPARE(focus.takes, takesFocus ? QList<quint32>{quint32(panel.winId())} : QList<quint32>{});
    // Within the panel the field has the keys.
    InlineEditorField* field = Access::textField(*canvas).data();
    panel.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&panel));
    QCOMPARE(QApplication::focusWidget(), static_cast<QWidget*>(field));
    QTest::keyClicks(field, QStringLiteral("Hi"));
    QTest::keyClick(field, Qt::Key_Return);

    // Committed: the keys go back, the panel stays on screen.
    QCOMPARE(Access::elements(*canvas).size(), 1);
    QVERIFY(!panel.holdsFocus());
    QCOMPARE(focus.releases, takesFocus ? 1 : 0);
    QVERIFY(panel.isVisible());
    QVERIFY(QApplication::focusWidget() != field);

    // A host ending the edit hands the keys back the same way.
    pointer.click(QPointF(200, 200));
    QVERIFY(canvas->isEditingText());
    QCOMPARE(panel.holdsFocus(), takesFocus);
    canvas->tearDownTextField();
    QVERIFY(!canvas->isEditingText());
    QVERIFY(!panel.holdsFocus());
    QCOMPARE(focus.releases, takesFocus ? 2 : 0);
    QVERIFY(panel.isVisible());
    QCOMPARE(Access::elements(*canvas).size(), 1);
}

// MARK: Gallery

namespace {

QImage desktop(QSize size) {
    QImage image(size, QImage::Format_ARGB32_Premultiplied);
    QPainter painter(&image);
    QLinearGradient gradient(0, 0, size.width(), size.height());
    gradient.setColorAt(0, QColor(52, 84, 122));
    gradient.setColorAt(1, QColor(196, 182, 160));
    painter.fillRect(image.rect(), gradient);
    painter.fillRect(QRect(40, 40, 380, 240), QColor(246, 246, 246));
    painter.fillRect(QRect(40, 40, 380, 28), QColor(206, 206, 212));
    return image;
}

} // namespace

void TestLiveCanvasText::gallery_data() {
    QTest::addColumn<QString>("opening");
    QTest::addColumn<QStringList>("script");
    QTest::newRow("text-field-plain")
        << QStringLiteral("new") << QStringList{QStringLiteral("Ink on the live screen")};
    QTest::newRow("text-field-empty") << QStringLiteral("new") << QStringList{};
    QTest::newRow("text-field-multi-line")
        << QStringLiteral("text")
        << QStringList{QStringLiteral("First line"), QStringLiteral("<Shift+Return>"),
                       QStringLiteral("gap below"), QStringLiteral("<Shift+Return>"),
                       QStringLiteral("Third, longest line of all")};
    QTest::newRow("badge-label-editing") << QStringLiteral("badge") << QStringList{QStringLiteral("12")};
}

void TestLiveCanvasText::gallery() {
    QFETCH(QString, opening);
    QFETCH(QStringList, script);
    QDir folder(QCoreApplication::applicationDirPath());
    QVERIFY(folder.mkpath(QStringLiteral("live-text-gallery")));
    QVERIFY(folder.cd(QStringLiteral("live-text-gallery")));

    const QSize size(500, 380);
    Typing f(size);
    QVERIFY(f.active);
    f.canvas->setFontSize(28);
    f.add(liveStroke({{60, 320}, {160, 340}, {260, 322}}, RGBAColor::Palette::green, 6));
    const AnnotationElement text = liveText({70, 110}, QStringLiteral("Old text"), 24);
    const AnnotationElement badge = liveBadge({380, 240}, QStringLiteral("3"), 22);
    const AnnotationElement neighbour = liveBadge({440, 240}, QStringLiteral("4"), 22);
    for (const AnnotationElement& e : {text, badge, neighbour})
        f.add(e);
    const QImage before = f.shown();
    if (opening == QLatin1String("new"))
        f.pointer.click(QPointF(90, 190));
    else if (opening == QLatin1String("text"))
        f.doubleClick(QPointF(90, 120));
    else
        f.doubleClick(QPointF(380, 240));
    QVERIFY(f.canvas->isEditingText());
    f.play(script);
    f.clock.advance(0);
    const QImage shown = f.shown();
    QVERIFY(shown != before);
    QImage image = desktop(size);
    QPainter(&image).drawImage(0, 0, shown);
    QVERIFY(image.save(
        folder.filePath(QStringLiteral("%1.png").arg(QString::fromLatin1(QTest::currentDataTag())))));
}

QTEST_MAIN(TestLiveCanvasText)
#include "tst_live_canvas_text.moc"
