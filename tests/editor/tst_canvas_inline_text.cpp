// The canvas's inline text field: its size, the keys that end it, commit and cancel,
// clicks beside the text, rotation, composition and the outline and shadow it paints.
#include "CanvasTestSupport.h"

#include "annotation/render/StepBadgeLabel.h"

#include <QApplication>
#include <QFocusEvent>
#include <QGraphicsScene>
#include <QInputMethodEvent>
#include <QPainter>
#include <QTest>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextLayout>

namespace {

using Access = CanvasTestAccess;
using Kind = CanvasTestAccess::InlineKind;

// A canvas in an active window, so that the field's text takes keys and compositions.
struct ShownCanvas : CanvasFixture {
    explicit ShownCanvas(QList<AnnotationElement> elements = {}) : CanvasFixture(std::move(elements)) {
        canvas->show();
        canvas->activateWindow();
        active = QTest::qWaitForWindowActive(canvas.get());
    }
    bool active = false;
};

double pitchOf(TextEditorInteraction& editor, Kind kind) {
    const double l = editor.lineHeight();
    return kind == Kind::text ? l + l / 4 : l;
}

AnnotationElement textElement(const QString& text, QPointF at,
                              std::optional<double> rotation = std::nullopt) {
    auto element = editorElement(AnnotationKind::text(text), Geometry::point(at));
    element.style.rotation = rotation;
    return element;
}

QString onlyText(const AnnotationDocument& document) {
    if (document.elements.size() != 1 || !document.elements.first().kind.textPayload())
        return QStringLiteral("<%1 elements>").arg(document.elements.size());
    return *document.elements.first().kind.textPayload();
}

// Pixels of the image near a colour.
int countNear(const QImage& image, const QColor& color, int tolerance = 40) {
    int n = 0;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            const QColor c = image.pixelColor(x, y);
            if (std::abs(c.red() - color.red()) <= tolerance &&
                std::abs(c.green() - color.green()) <= tolerance &&
                std::abs(c.blue() - color.blue()) <= tolerance)
                ++n;
        }
    }
    return n;
}

QImage renderItem(TextEditorInteraction& item) {
    QGraphicsScene scene;
    scene.addItem(&item);
    QImage image(240, 120, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::white);
    {
        QPainter painter(&image);
        scene.render(&painter, QRectF(image.rect()), QRectF(image.rect()));
    }
    scene.removeItem(&item);
    return image;
}

} // namespace

using Expectation = std::function<QSizeF(TextEditorInteraction&)>;
Q_DECLARE_METATYPE(Expectation)
Q_DECLARE_METATYPE(CanvasTestAccess::InlineKind)

class TestCanvasInlineText : public QObject {
    Q_OBJECT
private slots:
    void sizes_data();
    void sizes();
    void returnCommitsOnceAndFocusLossCommits();
    void shiftReturnAddsALine();
    void escapeCancelsTheSession();
    void emptiedBadgeIsSizedAsZero();
    void clicksBesideTheTextReachTheCanvas();
    void rotatedTextTurnsAboutItsTopLeftCorner();
    void watermarkFieldFollowsTheController();
    void secondFieldDropsTheFirst();
    void compositionResizesTheField();
    void sizeChangeRefitsTheField();
    void outlineAndShadowPasses();
    void baselinesSitAtAFixedDepth();
};

void TestCanvasInlineText::sizes_data() {
    QTest::addColumn<Kind>("kind");
    QTest::addColumn<QString>("text");
    QTest::addColumn<double>("fontSize");
    QTest::addColumn<Expectation>("expected"); // frame size from the field font's metrics

    QTest::newRow("empty text is sized to its placeholder")
        << Kind::text << QString() << 24.0 << Expectation([](TextEditorInteraction& e) {
               return QSizeF(e.widthOfLine(e.placeholderText()) + 12 + 6 * e.fontSize(),
                             pitchOf(e, Kind::text) + 4);
           });
    QTest::newRow("two lines are C + 4 high")
        << Kind::text << QStringLiteral("one\ntwo") << 24.0 << Expectation([](TextEditorInteraction& e) {
               const double widest =
                   std::max(e.widthOfLine(QStringLiteral("one")), e.widthOfLine(QStringLiteral("two")));
               return QSizeF(widest + 12 + 6 * e.fontSize(), 2 * pitchOf(e, Kind::text) + 4);
           });
    QTest::newRow("a tiny font is shown at 8 points")
        << Kind::text << QStringLiteral("x") << 2.0 << Expectation([](TextEditorInteraction& e) {
               return QSizeF(e.widthOfLine(QStringLiteral("x")) + 12 + 8 * 6, pitchOf(e, Kind::text) + 4);
           });
    QTest::newRow("a short watermark keeps 260 + 6 em")
        << Kind::watermark << QStringLiteral("A") << 20.0 << Expectation([](TextEditorInteraction& e) {
               return QSizeF(260 + 6 * e.fontSize(), pitchOf(e, Kind::watermark) + 4);
           });
    QTest::newRow("a short badge keeps 48 + 6 em")
        << Kind::stepBadge << QStringLiteral("1") << 14.0 << Expectation([](TextEditorInteraction& e) {
               return QSizeF(48 + 6 * e.fontSize(), pitchOf(e, Kind::stepBadge) + 4);
           });
    QTest::newRow("a long watermark grows past 260")
        << Kind::watermark << QStringLiteral("Internal draft, do not circulate") << 20.0
        << Expectation([](TextEditorInteraction& e) {
               return QSizeF(e.widthOfLine(QStringLiteral("Internal draft, do not circulate")) + 24 +
                                 6 * e.fontSize(),
                             pitchOf(e, Kind::watermark) + 4);
           });
}

void TestCanvasInlineText::sizes() {
    QFETCH(Kind, kind);
    QFETCH(QString, text);
    QFETCH(double, fontSize);
    QFETCH(Expectation, expected);
    CanvasFixture f;
    QCOMPARE(f.canvas->imageScale(), 1.0);
    InlineEditorField* field = Access::openField(*f.canvas, kind, QPointF(300, 200), text, fontSize,
                                                 RGBAColor::Palette::red, std::nullopt, 30);
    QVERIFY(field);
    TextEditorInteraction& editor = *field->editor();
    QCOMPARE(editor.fontSize(), std::max(fontSize, 8.0));
    if (kind == Kind::text && text.isEmpty())
        QVERIFY(!editor.placeholderText().isEmpty());
    const QSizeF want = expected(editor);
    QVERIFY2(std::abs(field->frame().width() - want.width()) < 1e-6 &&
                 std::abs(field->frame().height() - want.height()) < 1e-6,
             qPrintable(QStringLiteral("%1 x %2, expected %3 x %4")
                            .arg(field->frame().width())
                            .arg(field->frame().height())
                            .arg(want.width())
                            .arg(want.height())));
    if (kind == Kind::text) {
        // The text's top-left corner sits on the anchor.
        QCOMPARE(field->frame().topLeft() + QPointF(2, 2 + field->verticalInkHeadroom), QPointF(300, 200));
    } else {
        QCOMPARE(field->frame().center(), QPointF(300, 200));
    }
}

void TestCanvasInlineText::returnCommitsOnceAndFocusLossCommits() {
    ShownCanvas f;
    QVERIFY(f.active);
    // A new text: typed, then Return places it at the anchor.
    InlineEditorField* field = Access::openTextField(*f.canvas, QPointF(100, 120));
    QVERIFY(field && f.canvas->isEditingText());
    QTest::keyClicks(field, QStringLiteral("Hello"));
    QCOMPARE(field->editor()->string(), QStringLiteral("Hello"));
    QTest::keyClick(field, Qt::Key_Return);
    QVERIFY(!f.canvas->isEditingText());
    QCOMPARE(onlyText(f.controller->document()), QStringLiteral("Hello"));
    QCOMPARE(*f.controller->document().elements.first().geometry.asPoint(), QPointF(100, 120));
    // The canvas has the keyboard again, and the second commit path finds no field.
    QCOMPARE(QApplication::focusWidget(), static_cast<QWidget*>(f.canvas.get()));
    Access::commitTextEditing(*f.canvas);
    QCOMPARE(f.controller->document().elements.size(), 1);

    // An existing text: the focus leaving for elsewhere commits it into the element.
    const QUuid id = f.controller->document().elements.first().id;
    const auto request = f.controller->textEditing().beginTextEdit(id);
    QVERIFY(request);
    field = Access::openTextField(*f.canvas, request->anchor, request->text);
    QTest::keyClicks(field, QStringLiteral("Bye")); // replaces the selected text
    f.editor.clock->advance(2);
    // Another program becoming active leaves the field open, to have the keys again
    // when this window comes back.
    QFocusEvent away(QEvent::FocusOut, Qt::ActiveWindowFocusReason);
    QCoreApplication::sendEvent(field, &away);
    QVERIFY(f.canvas->isEditingText());
    // A press on the canvas leaves the field to the canvas's own press handling.
    f.canvas->setFocus(Qt::MouseFocusReason);
    QVERIFY(f.canvas->isEditingText());
    field->setFocus(Qt::OtherFocusReason);
    f.canvas->setFocus(Qt::OtherFocusReason);
    QVERIFY(!f.canvas->isEditingText());
    QCOMPARE(onlyText(f.controller->document()), QStringLiteral("Bye"));
    QVERIFY(!f.controller->isEditingText());
    QCOMPARE(Access::lastTextEntryEndedAt(*f.canvas), f.editor.clock->now());
}

void TestCanvasInlineText::shiftReturnAddsALine() {
    ShownCanvas f;
    QVERIFY(f.active);
    InlineEditorField* field = Access::openTextField(*f.canvas, QPointF(100, 100));
    QTest::keyClicks(field, QStringLiteral("first"));
    const double oneLine = field->frame().height();
    QTest::keyClick(field, Qt::Key_Return, Qt::ShiftModifier);
    QTest::keyClicks(field, QStringLiteral("second"));
    QVERIFY(f.canvas->isEditingText());
    QCOMPARE(field->editor()->string(), QStringLiteral("first\nsecond"));
    QCOMPARE(field->frame().height(), oneLine + pitchOf(*field->editor(), Kind::text));
    QTest::keyClick(field, Qt::Key_Enter);
    QCOMPARE(onlyText(f.controller->document()), QStringLiteral("first\nsecond"));
}

void TestCanvasInlineText::escapeCancelsTheSession() {
    auto badge = editorElement(AnnotationKind::stepBadge(QStringLiteral("4")), Geometry::point({200, 200}));
    auto text = textElement(QStringLiteral("Keep me"), {100, 100});
    ShownCanvas f({text, badge});
    QVERIFY(f.active);

    const auto request = f.controller->textEditing().beginTextEdit(text.id);
    QVERIFY(request);
    InlineEditorField* field = Access::openField(*f.canvas, Kind::text, request->anchor, request->text,
                                                 request->fontSize, text.style.strokeColor, text.style);
    QTest::keyClicks(field, QStringLiteral("Thrown away"));
    QTest::keyClick(field, Qt::Key_Escape);
    QVERIFY(!f.canvas->isEditingText());
    QVERIFY(!f.controller->isEditingText());
    QCOMPARE(*f.controller->document().elements.first().kind.textPayload(), QStringLiteral("Keep me"));

    const auto badgeRequest = f.controller->textEditing().beginBadgeEdit(badge.id);
    QVERIFY(badgeRequest);
    field = Access::openField(*f.canvas, Kind::stepBadge, badgeRequest->center, badgeRequest->text, 14,
                              RGBAColor::Palette::white, std::nullopt, badgeRequest->radius);
    QTest::keyClicks(field, QStringLiteral("9"));
    QTest::keyClick(field, Qt::Key_Escape);
    QVERIFY(!f.controller->isEditingBadge());
    QCOMPARE(*f.controller->document().elements.last().kind.textPayload(), QStringLiteral("4"));
}

void TestCanvasInlineText::emptiedBadgeIsSizedAsZero() {
    ShownCanvas f;
    QVERIFY(f.active);
    const double radius = 20;
    InlineEditorField* field =
        Access::openField(*f.canvas, Kind::stepBadge, QPointF(200, 200), QStringLiteral("128"), 10,
                          RGBAColor::Palette::white, std::nullopt, radius);
    QTest::keyClick(field, Qt::Key_Backspace); // the whole label is selected
    QCOMPARE(field->editor()->string(), QString());
    QCOMPARE(field->editor()->fontSize(),
             std::max(StepBadgeLabel::fittedFontSize(QStringLiteral("0"), radius), 8.0));
    QCOMPARE(field->frame().width(), 48 + 6 * field->editor()->fontSize());
    QCOMPARE(field->frame().center(), QPointF(200, 200));
}

void TestCanvasInlineText::clicksBesideTheTextReachTheCanvas() {
    auto text = textElement(QStringLiteral("Hi"), {100, 100});
    text.style.shadow = true;
    ShownCanvas f({text});
    QVERIFY(f.active);
    QVERIFY(f.controller->textEditing().beginTextEdit(text.id));
    InlineEditorField* field =
        Access::openField(*f.canvas, Kind::text, QPointF(100, 100), QStringLiteral("Hi"), text.style.fontSize,
                          text.style.strokeColor, text.style);
    QVERIFY(field->hugWidth && *field->hugWidth < field->frame().width());

    struct PressCounter : QObject {
        int presses = 0;
        bool eventFilter(QObject*, QEvent* event) override {
            presses += event->type() == QEvent::MouseButtonPress;
            return false;
        }
    };
    PressCounter onCanvas;
    f.canvas->installEventFilter(&onCanvas);
    const double y = field->frame().center().y();
    const double onText = field->frame().left() + 8;
    const double bandEnd = field->frame().left() + *field->hugWidth;
    const double farOut = field->frame().right() - 4;
    auto press = [&](double x) {
        const int before = onCanvas.presses;
        QTest::mousePress(f.canvas->windowHandle(), Qt::LeftButton, {}, QPointF(x, y).toPoint());
        QTest::mouseRelease(f.canvas->windowHandle(), Qt::LeftButton, {}, QPointF(x, y).toPoint());
        return onCanvas.presses - before;
    };
    // On the text the field takes the press; beside it (where the outline and shadow may
    // still be drawn, and farther out) the canvas does, and its press commits the field.
    QCOMPARE(press(onText), 0);
    QVERIFY(f.canvas->isEditingText());
    QCOMPARE(press(bandEnd + 3), 1);
    QVERIFY(!f.canvas->isEditingText());
    QVERIFY(f.controller->textEditing().beginTextEdit(text.id));
    field = Access::openField(*f.canvas, Kind::text, QPointF(100, 100), QStringLiteral("Hi"),
                              text.style.fontSize, text.style.strokeColor, text.style);
    QCOMPARE(press(farOut), 1);
    QVERIFY(!f.canvas->isEditingText());
    f.canvas->removeEventFilter(&onCanvas);
}

void TestCanvasInlineText::rotatedTextTurnsAboutItsTopLeftCorner() {
    auto upright = textElement(QStringLiteral("Tilt"), {300, 300});
    auto tilted = textElement(QStringLiteral("Tilt"), {300, 300}, 30);
    CanvasFixture f({upright, tilted});
    auto open = [&](const AnnotationElement& element) {
        const auto request = f.controller->textEditing().beginTextEdit(element.id);
        return Access::openField(*f.canvas, Kind::text, request->anchor, request->text, request->fontSize,
                                 element.style.strokeColor, element.style);
    };
    InlineEditorField* field = open(upright);
    QCOMPARE(field->editor()->rotation(), 0.0);
    // Item points where the first glyph starts, and one at the far end of the text.
    const QPointF corner = field->editor()->mapFromScene(QPointF(300, 300));
    const QPointF end = corner + QPointF(field->editor()->widthOfLine(QStringLiteral("Tilt")), 0);
    Access::closeField(*f.canvas);
    f.controller->textEditing().cancelTextEdit();

    field = open(tilted);
    QCOMPARE(field->editor()->rotation(), 30.0);
    const QPointF cornerNow = field->editor()->mapToScene(corner);
    QVERIFY(QLineF(cornerNow, QPointF(300, 300)).length() < 1e-6);
    // The rest of the line turns clockwise on screen, as the element does.
    const QPointF endNow = field->editor()->mapToScene(end) - QPointF(300, 300);
    QVERIFY(endNow.y() > 0 && std::abs(std::atan2(endNow.y(), endNow.x()) * 180 / M_PI - 30) < 1e-6);
}

void TestCanvasInlineText::watermarkFieldFollowsTheController() {
    auto watermark =
        editorElement(AnnotationKind::watermark(QStringLiteral("DRAFT")), Geometry::rect({0, 0, 800, 600}));
    watermark.style.watermarkAngle = -45;
    watermark.style.watermarkOffset = QSizeF(40, -20);
    watermark.style.opacity = 0.4;
    CanvasFixture f({watermark});
    f.select({watermark.id});
    f.controller->textEditing().beginWatermarkEdit(std::nullopt);
    InlineEditorField* field = Access::openWatermarkField(*f.canvas, QStringLiteral("DRAFT"));
    QCOMPARE(field->frame().center(), QPointF(440, 280));
    QCOMPARE(field->frameRotation(), 45.0);
    QCOMPARE(field->alphaValue(), 0.4);
    QCOMPARE(field->editor()->rotation(), -45.0); // counter-clockwise on screen

    // Typing updates the watermark live.
    field->editor()->setPlainText(QStringLiteral("DRAFT 2"));
    QCOMPARE(*f.controller->session().existingWatermark()->kind.textPayload(), QStringLiteral("DRAFT 2"));

    f.controller->styleAdjuster().setWatermarkAngle(-30);
    f.controller->styleAdjuster().setWatermarkOpacity(0.7);
    Access::keepInlineFieldInStep(*f.canvas);
    QCOMPARE(field->frameRotation(), 30.0);
    QCOMPARE(field->frame().center(), QPointF(440, 280));
    QCOMPARE(field->alphaValue(), f.controller->session().existingWatermark()->style.opacity);
}

void TestCanvasInlineText::secondFieldDropsTheFirst() {
    ShownCanvas f;
    QVERIFY(f.active);
    InlineEditorField* first = Access::openTextField(*f.canvas, QPointF(100, 100));
    QTest::keyClicks(first, QStringLiteral("never committed"));
    InlineEditorField* second = Access::openTextField(*f.canvas, QPointF(300, 300));
    QVERIFY(second != first && Access::field(*f.canvas) == second);
    QVERIFY(f.controller->document().elements.isEmpty());
    QTest::keyClicks(second, QStringLiteral("kept"));
    QTest::keyClick(second, Qt::Key_Return);
    QCOMPARE(onlyText(f.controller->document()), QStringLiteral("kept"));
}

void TestCanvasInlineText::compositionResizesTheField() {
    ShownCanvas f;
    QVERIFY(f.active);
    InlineEditorField* field = Access::openTextField(*f.canvas, QPointF(100, 100), QStringLiteral("Hi"));
    QTextCursor end = field->editor()->textCursor();
    end.movePosition(QTextCursor::End);
    field->editor()->setTextCursor(end);
    const double before = field->frame().width();

    QInputMethodEvent composing(QStringLiteral(" still composing"), {});
    QCoreApplication::sendEvent(field, &composing);
    QVERIFY(field->editor()->hasMarkedText());
    QCOMPARE(field->editor()->string(), QStringLiteral("Hi"));
    f.editor.clock->advance(0); // the refit waits for the input method's event to end
    QCOMPARE(field->frame().width(),
             field->editor()->widthOfLine(QStringLiteral("Hi still composing")) + 12 + 6 * 24);
    QVERIFY(field->frame().width() > before);

    QInputMethodEvent done;
    done.setCommitString(QStringLiteral("!"));
    QCoreApplication::sendEvent(field, &done);
    QVERIFY(!field->editor()->hasMarkedText());
    QCOMPARE(field->editor()->string(), QStringLiteral("Hi!"));
}

void TestCanvasInlineText::sizeChangeRefitsTheField() {
    CanvasFixture f;
    InlineEditorField* field = Access::openTextField(*f.canvas, QPointF(100, 100), QStringLiteral("Grow"));
    const QRectF small = field->frame();
    Access::setInlineFieldFontSize(*f.canvas, 48);
    Access::refitInlineField(*f.canvas);
    QCOMPARE(field->editor()->fontSize(), 48.0);
    QVERIFY(field->frame().width() > small.width() && field->frame().height() > small.height());
    // The text still starts on the anchor.
    QCOMPARE(field->frame().topLeft() + QPointF(2, 2 + field->verticalInkHeadroom), QPointF(100, 100));
}

void TestCanvasInlineText::outlineAndShadowPasses() {
    auto makeItem = [] {
        auto* item = new TextEditorInteraction;
        item->setFieldFont(QStringLiteral("Helvetica"), true, 48);
        item->setDefaultTextColor(QColor(255, 0, 0));
        item->setPlainText(QStringLiteral("HI"));
        item->setPos(40, 20);
        return std::unique_ptr<TextEditorInteraction>(item);
    };
    const QColor red(255, 0, 0), blue(0, 0, 255);

    auto plain = makeItem();
    const QImage plainImage = renderItem(*plain);
    QVERIFY(countNear(plainImage, red) > 100);
    QCOMPARE(countNear(plainImage, blue), 0);

    auto outlined = makeItem();
    outlined->strokeWidth = 8;
    outlined->strokeColor = blue;
    outlined->effectsChanged();
    const QImage outlinedImage = renderItem(*outlined);
    // The outline rings the glyphs in its colour, and the fill lies on top of its inner half.
    QVERIFY(countNear(outlinedImage, blue) > 100);
    QVERIFY(countNear(outlinedImage, red) > countNear(plainImage, red) * 8 / 10);

    auto shadowed = makeItem();
    shadowed->shadow = TextEditorInteraction::Shadow{QSizeF(0, -10), 0};
    shadowed->effectsChanged();
    const QImage shadowImage = renderItem(*shadowed);
    // Black at half strength on white, 10 points below the glyphs.
    QVERIFY(countNear(shadowImage, QColor(127, 127, 127), 6) > 50);
    QCOMPARE(countNear(plainImage, QColor(127, 127, 127), 6), 0);
}

void TestCanvasInlineText::baselinesSitAtAFixedDepth() {
    TextEditorInteraction item;
    item.setFieldFont(QStringLiteral("Helvetica"), false, 30);
    item.setPlainText(QStringLiteral("first\nsecond\nthird"));
    const double pitch = 50;
    const double depth = 12 + item.ascent();
    item.applyLineMetrics(pitch, depth, Qt::AlignLeft);
    item.document()->size(); // lays every line out
    const double shift = item.baselineShift();
    int k = 0;
    for (QTextBlock block = item.document()->begin(); block.isValid(); block = block.next(), ++k) {
        const QTextLayout* layout = block.layout();
        QVERIFY(layout && layout->lineCount() == 1);
        const double baseline = layout->position().y() + layout->lineAt(0).y() + layout->lineAt(0).ascent();
        QVERIFY2(std::abs(baseline + shift - (k * pitch + depth)) < 1e-3, qPrintable(QString::number(k)));
    }
    QCOMPARE(k, 3);
    // Undo takes back typing, never the line metrics.
    QTextCursor cursor(item.document());
    cursor.movePosition(QTextCursor::End);
    cursor.insertText(QStringLiteral(" and more"));
    item.document()->undo();
    QCOMPARE(item.string(), QStringLiteral("first\nsecond\nthird"));
    QCOMPARE(item.document()->lastBlock().blockFormat().lineHeight(), pitch);
    QCOMPARE(item.document()->lastBlock().blockFormat().lineHeightType(), int(QTextBlockFormat::FixedHeight));
}

QTEST_MAIN(TestCanvasInlineText)
#include "tst_canvas_inline_text.moc"
