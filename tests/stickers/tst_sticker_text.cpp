// Text stickers offscreen over a fake platform: the edge band of the text (which edge each
// point resizes), a press in it resizing the sticker through the session, a drag on
// read-only text moving the sticker by the pointer's travel, double-click and Escape
// entering and leaving editing, a resize folding the zoom into the font, zoom magnifying
// the type and insets, the transparent reveal, and the highlighting hook: asked once per
// text and appearance, a failed or wrong-length answer not retried, colours applied and
// reset.
#include "StickerViewsTestSupport.h"
#include "shared/ui/PanelTheme.h"
#include "stickers/content/StickerContentContext.h"
#include "stickers/content/StickerContentViews.h"
#include "stickers/content/StickerTextContentTextView.h"
#include "stickers/content/StickerTextView.h"
#include "stickers/model/StickerRanges.h"
#include "stickers/session/StickerSessionController.h"
#include "stickers/session/StickerZoomReadout.h"
#include "stickers/window/StickerWindowController.h"
#include "support/FakePlatform.h"

#include <QAbstractTextDocumentLayout>
#include <QPromise>
#include <QScrollBar>
#include <QTest>
#include <QTextBlock>

using namespace StickerViews;
using Edge = StickerResizeEdge;

namespace {

struct TextSticker {
    FakePlatform& platform;
    FakeStickerWindow window;
    StickerSessionController session;
    int frameChanges = 0;
    std::unique_ptr<StickerContentView> view;

    TextSticker(FakePlatform& platform, const QString& text, bool isCode = false,
                QSizeF size = QSizeF(240, 160))
        : platform(platform), session(size, 1, *platform.scheduler, *platform.screens) {
        window.current = QRectF(300, 300, size.width(), size.height());
        session.setWindow(&window);
        session.onFrameDidChange = [this] { ++frameChanges; };
        session.setInitialText(text, isCode);
        view =
            StickerContentViews::make(StickerPayload(StickerTextPayload{text, text, isCode}), session, {},
                                      StickerContentContext{*platform.scheduler, *platform.screens,
                                                            *platform.applicationIcons, *platform.clipboard});
        view->resize(size.toSize());
    }
    StickerTextView* text() const { return static_cast<StickerTextView*>(view.get()); }
    StickerTextContentTextView* editor() const { return text()->textEdit(); }
    QWindow* handle() const { return view->windowHandle(); }
    void show() {
        view->move(300, 440);
        view->show();
        QVERIFY(QTest::qWaitForWindowExposed(view.get()));
    }
};

// A provider whose answers the test gives.
struct ScriptedHighlighter {
    QList<std::pair<QString, bool>> requests;
    QList<std::shared_ptr<QPromise<std::optional<StickerHighlightedText>>>> pending;

    void install() {
        StickerCodeHighlighting::provider() = [this](const QString& text, bool isDark) {
            requests.append({text, isDark});
            auto promise = std::make_shared<QPromise<std::optional<StickerHighlightedText>>>();
            promise->start();
            pending.append(promise);
            return promise->future();
        };
    }
    void answer(const std::optional<StickerHighlightedText>& result) {
        auto promise = pending.takeFirst();
        promise->addResult(result);
        promise->finish();
        QCoreApplication::processEvents();
        QCoreApplication::processEvents();
    }
    ~ScriptedHighlighter() { StickerCodeHighlighting::provider() = nullptr; }
};

QColor colorAt(QPlainTextEdit* editor, int position) {
    QTextCursor cursor(editor->document());
    cursor.setPosition(position + 1);
    return cursor.charFormat().foreground().color();
}

} // namespace

class TestStickerText : public QObject {
    Q_OBJECT
private slots:
    void init() { platform_.emplace().install(); }
    void cleanup() { platform_.reset(); }
    void band_data();
    void band();
    void opensAsTallAsItsText_data();
    void opensAsTallAsItsText();
    void bandPressesResize();
    void readOnlyDragMovesTheSticker();
    void doubleClickAndEscape();
    void resizeFoldsZoomIntoTheFont();
    void zoomMagnifiesTypeAndInsets();
    void revealedTextStillTakesClicks();
    void highlighting();
    void highlightFailuresAreRemembered();

private:
    std::optional<FakePlatform> platform_;
};

void TestStickerText::opensAsTallAsItsText_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("isCode");
    QTest::addColumn<int>("lines");
    QTest::newRow("one line") << QStringLiteral("A line from the clipboard") << false << 1;
    QTest::newRow("one line of code") << QStringLiteral("git status --short") << true << 1;
    QTest::newRow("three lines") << QStringLiteral("First\nSecond\nThird") << false << 3;
    QTest::newRow("an empty line among them") << QStringLiteral("First\n\nThird") << false << 3;
    // Wider than the sticker: wrapped on word boundaries over several lines.
    QTest::newRow("a long wrapping line")
        << QStringLiteral("Pinned words that run on well past the width of one sticker line. ")
               .repeated(6)
               .trimmed()
        << false << -1;
}

// A pinned text opens in a box as tall as its lines plus the view's insets: every line in
// view, no scroll bar, and no empty lines under the text.
void TestStickerText::opensAsTallAsItsText() {
    QFETCH(QString, text);
    QFETCH(bool, isCode);
    QFETCH(int, lines);
    platform_->screens->setScreens({FakeScreens::display(QRectF(0, 0, 1440, 900))});
    platform_->screens->setPointer(QPointF(700, 450));
    const StickerPayload payload(StickerTextPayload{text, text, isCode});
    const QSizeF size =
        StickerWindowController::initialLayout(payload, *platform_->screens, nullptr).frame.size();
    TextSticker sticker(*platform_, text, isCode, size);
    sticker.show();
    StickerTextContentTextView* editor = sticker.editor();
    QCOMPARE(editor->verticalScrollBar()->maximum(), 0);
    QTextDocument* document = editor->document();
    if (lines > 0)
        QCOMPARE(document->documentLayout()->documentSize().height(), double(lines));
    else
        QVERIFY(document->documentLayout()->documentSize().height() > 2);
    double textHeight = 0;
    for (QTextBlock block = document->begin(); block.isValid(); block = block.next())
        textHeight += document->documentLayout()->blockBoundingRect(block).height();
    const double insets = 2 * StickerTextLayoutMetrics::textVerticalInset;
    QVERIFY2(size.height() >= textHeight + insets && size.height() <= textHeight + insets + 2,
             qPrintable(QStringLiteral("box %1 for text %2").arg(size.height()).arg(textHeight)));
}

void TestStickerText::band_data() {
    QTest::addColumn<QPointF>("point");
    QTest::addColumn<int>("edge"); // -1: none
    // A 240 × 160 view, y downwards.
    QTest::newRow("3 from the right") << QPointF(237, 80) << int(Edge::right);
    QTest::newRow("6 from the right") << QPointF(234, 80) << -1;
    QTest::newRow("6 from the left") << QPointF(6, 80) << int(Edge::left);
    QTest::newRow("11 from the left") << QPointF(11, 80) << -1;
    QTest::newRow("5 from the top") << QPointF(120, 5) << int(Edge::top);
    QTest::newRow("10 from the bottom") << QPointF(120, 150) << int(Edge::bottom);
    QTest::newRow("bottom-right square") << QPointF(230, 150) << int(Edge::bottomRight);
    QTest::newRow("left wins the top-left corner") << QPointF(4, 4) << int(Edge::left);
    QTest::newRow("no top-right corner") << QPointF(238, 3) << int(Edge::right);
    QTest::newRow("no bottom-left corner") << QPointF(3, 157) << int(Edge::left);
    QTest::newRow("middle") << QPointF(120, 80) << -1;
    QTest::newRow("outside") << QPointF(241, 80) << -1;
}

void TestStickerText::band() {
    QFETCH(QPointF, point);
    QFETCH(int, edge);
    const auto found = StickerTextContentTextView::resizeEdge(point, QSizeF(240, 160));
    QCOMPARE(found ? int(*found) : -1, edge);
}

void TestStickerText::bandPressesResize() {
    const QString lines = QStringLiteral("line\n").repeated(40);
    TextSticker sticker(*platform_, lines);
    sticker.show();
    QVERIFY(sticker.editor()->verticalScrollBar()->isVisible());
    // 3 points from the right edge: over the scroll bar, yet a resize.
    QTest::mousePress(sticker.handle(), Qt::LeftButton, {}, QPoint(237, 80));
    QVERIFY(sticker.editor()->isResizing());
    QTest::mouseMove(sticker.handle(), QPoint(287, 80));
    QTest::mouseRelease(sticker.handle(), Qt::LeftButton, {}, QPoint(287, 80));
    QCOMPARE(sticker.window.current, QRectF(300, 300, 290, 160));
    QVERIFY(!sticker.editor()->isResizing());

    // The bottom-right square resizes both ways, each drag event from the start state.
    QTest::mousePress(sticker.handle(), Qt::LeftButton, {}, QPoint(230, 150));
    QTest::mouseMove(sticker.handle(), QPoint(240, 160));
    QTest::mouseMove(sticker.handle(), QPoint(250, 170));
    QTest::mouseRelease(sticker.handle(), Qt::LeftButton, {}, QPoint(250, 170));
    QCOMPARE(sticker.window.current.size(), QSizeF(310, 180));
    // Text is not touched.
    QCOMPARE(sticker.session.textContent(), lines);
}

void TestStickerText::readOnlyDragMovesTheSticker() {
    TextSticker sticker(*platform_, QStringLiteral("Some words to drag"));
    sticker.show();
    QTest::mousePress(sticker.handle(), Qt::LeftButton, {}, QPoint(60, 40));
    QVERIFY(sticker.editor()->isMoving());
    QTest::mouseMove(sticker.handle(), QPoint(100, 70));
    QTest::mouseRelease(sticker.handle(), Qt::LeftButton, {}, QPoint(100, 70));
    // Screen points grow upwards: 30 down is -30.
    QCOMPARE(sticker.window.current, QRectF(340, 270, 240, 160));
    QVERIFY(!sticker.editor()->textCursor().hasSelection());
    QVERIFY(!sticker.editor()->isMoving());
}

void TestStickerText::doubleClickAndEscape() {
    TextSticker sticker(*platform_, QStringLiteral("Draft words"));
    sticker.show();
    StickerTextContentTextView* editor = sticker.editor();
    QTest::mouseDClick(editor->viewport(), Qt::LeftButton, {}, QPoint(40, 20));
    QVERIFY(sticker.session.isEditingText());
    QCOMPARE(editor->mode(), StickerTextViewMode::editing);
    QVERIFY(!editor->isReadOnly());
    QVERIFY(!editor->textCursor().hasSelection());
    QTRY_VERIFY(editor->hasFocus());
    // The insertion point at the end.
    QCOMPARE(editor->textCursor().position(), 11);
    // A double-click while editing selects nothing.
    QTest::mouseDClick(editor->viewport(), Qt::LeftButton, {}, QPoint(40, 20));
    QVERIFY(!editor->textCursor().hasSelection());
    QVERIFY(sticker.session.isEditingText());

    QTest::keyClicks(editor, QStringLiteral("!"));
    QCOMPARE(sticker.session.textContent(), editor->toPlainText());
    QTest::keyClick(editor, Qt::Key_Escape);
    QVERIFY(!sticker.session.isEditingText());
    QCOMPARE(editor->mode(), StickerTextViewMode::readOnly);
    QVERIFY(editor->isReadOnly());
    QVERIFY(!editor->hasFocus());
    // Escape inserted nothing; what was typed stays.
    QVERIFY(sticker.session.textContent().endsWith(u'!'));
    QVERIFY(!sticker.session.textContent().contains(QChar(0x1b)));
    QVERIFY(!editor->textCursor().hasSelection());

    // The model leads while read-only.
    sticker.session.setTextContent(QStringLiteral("From outside"));
    QCOMPARE(editor->toPlainText(), QStringLiteral("From outside"));
}

void TestStickerText::resizeFoldsZoomIntoTheFont() {
    TextSticker sticker(*platform_, QStringLiteral("Zoomed"));
    sticker.show();
    sticker.session.setScale(1.5, sticker.window.current.center(), StickerScaleAnimation::immediate);
    QCOMPARE(sticker.session.scale(), 1.5);
    sticker.view->resize(sticker.window.current.size().toSize());
    const QRectF zoomed = sticker.window.current;
    QCOMPARE(sticker.editor()->font().pixelSize(), 23);

    // A drag that ends where it began changes nothing.
    sticker.frameChanges = 0;
    const int right = sticker.view->width() - 2;
    QTest::mousePress(sticker.handle(), Qt::LeftButton, {}, QPoint(right, 100));
    QTest::mouseMove(sticker.handle(), QPoint(right, 100));
    QCOMPARE(sticker.window.current, zoomed);
    QCOMPARE(sticker.frameChanges, 0);
    QCOMPARE(sticker.session.scale(), 1.5);

    QTest::mouseMove(sticker.handle(), QPoint(right + 40, 100));
    QTest::mouseRelease(sticker.handle(), Qt::LeftButton, {}, QPoint(right + 40, 100));
    QCOMPARE(sticker.session.textFontSize(), 22.5);
    QCOMPARE(sticker.session.scale(), 1.0);
    QCOMPARE(sticker.session.percent(), 100);
    QCOMPARE(sticker.session.initialSize(), sticker.window.current.size());
    QCOMPARE(sticker.window.current.width(), zoomed.width() + 40);
    QVERIFY(sticker.frameChanges > 0);
    QCOMPARE(sticker.editor()->font().pixelSize(), 23);

    // At 100 % a resize keeps the font.
    sticker.view->resize(sticker.window.current.size().toSize());
    const int edge = sticker.view->width() - 2;
    QTest::mousePress(sticker.handle(), Qt::LeftButton, {}, QPoint(edge, 100));
    QTest::mouseMove(sticker.handle(), QPoint(edge + 30, 100));
    QTest::mouseRelease(sticker.handle(), Qt::LeftButton, {}, QPoint(edge + 30, 100));
    QCOMPARE(sticker.session.textFontSize(), 22.5);
}

void TestStickerText::zoomMagnifiesTypeAndInsets() {
    TextSticker sticker(*platform_, QStringLiteral("code()"), true);
    StickerTextContentTextView* editor = sticker.editor();
    QCOMPARE(sticker.session.textFontSize(), 13.0);
    QVERIFY(QFontInfo(editor->font()).fixedPitch());
    QCOMPARE(editor->insets(), QMargins(12, 8, 12, 8));
    sticker.session.setScale(2, sticker.window.current.center(), StickerScaleAnimation::immediate);
    QCOMPARE(editor->font().pixelSize(), 26);
    QCOMPARE(editor->insets(), QMargins(24, 16, 24, 16));
    sticker.session.setCodeText(false);
    QVERIFY(!QFontInfo(editor->font()).fixedPitch());
}

void TestStickerText::revealedTextStillTakesClicks() {
    TextSticker sticker(*platform_, QStringLiteral("Hidden words"));
    sticker.show();
    sticker.session.setOpacity(0);
    sticker.session.setCommandRevealingTransparentSticker(true);
    QVERIFY(sticker.editor()->contentHiddenForTransparentReveal());
    // Only the accent outline: no plate, no text.
    QImage shown(sticker.view->size(), QImage::Format_ARGB32_Premultiplied);
    shown.fill(Qt::transparent);
    sticker.view->render(&shown, QPoint(), QRegion(), QWidget::DrawChildren);
    for (int x = 20; x < 200; x += 3)
        QCOMPARE(qAlpha(shown.pixel(x, 20)), 0);
    QVERIFY(qAlpha(shown.pixel(120, 0)) > 100);
    // The invisible text still answers a double-click.
    QTest::mouseDClick(sticker.editor()->viewport(), Qt::LeftButton, {}, QPoint(40, 20));
    QVERIFY(sticker.session.isEditingText());
    sticker.session.setCommandRevealingTransparentSticker(false);
    QVERIFY(!sticker.editor()->contentHiddenForTransparentReveal());
}

void TestStickerText::highlighting() {
    // Without a provider, code is uncoloured monospaced text.
    {
        TextSticker plain(*platform_, QStringLiteral("let x = 1"), true);
        QVERIFY(!plain.text()->hasHighlightColors());
        QCOMPARE(plain.text()->highlightRequests(), 0);
    }
    ScriptedHighlighter highlighter;
    highlighter.install();
    TextSticker sticker(*platform_, QStringLiteral("let x = 1"), true);
    QCOMPARE(highlighter.requests, (QList<std::pair<QString, bool>>{{"let x = 1", false}}));
    // A new text while the first answer is out: that answer is dropped.
    sticker.session.setTextContent(QStringLiteral("let y = 2"));
    QCOMPARE(highlighter.requests.size(), qsizetype(2));
    highlighter.answer(StickerHighlightedText{9, {{0, 9, QColor(Qt::green)}}});
    QVERIFY(!sticker.text()->hasHighlightColors());

    const QColor keyword(200, 30, 120);
    highlighter.answer(StickerHighlightedText{9, {{0, 3, keyword}, {4, 1, std::nullopt}}});
    QVERIFY(sticker.text()->hasHighlightColors());
    QCOMPARE(colorAt(sticker.editor(), 0), keyword);
    QCOMPARE(colorAt(sticker.editor(), 2), keyword);
    const QColor label = PanelTheme::of(sticker.view.get()).fgPrimary();
    QCOMPARE(colorAt(sticker.editor(), 4), label);
    QCOMPARE(colorAt(sticker.editor(), 8), label);
    // The same text and appearance, already coloured: not asked again.
    sticker.text()->sync();
    sticker.session.setTextFontSize(30);
    QCOMPARE(highlighter.requests.size(), qsizetype(2));

    // Colours stay while typing; switching to plain text resets every colour.
    sticker.session.beginTextEditing();
    QCOMPARE(colorAt(sticker.editor(), 0), keyword);
    sticker.session.finishTextEditing();
    sticker.session.setCodeText(false);
    QVERIFY(!sticker.text()->hasHighlightColors());
    QCOMPARE(colorAt(sticker.editor(), 0), label);
    QCOMPARE(colorAt(sticker.editor(), 8), label);
}

void TestStickerText::highlightFailuresAreRemembered() {
    ScriptedHighlighter highlighter;
    highlighter.install();
    TextSticker sticker(*platform_, QStringLiteral("int a;"), true);
    QCOMPARE(highlighter.requests.size(), qsizetype(1));
    // A result whose length differs from the text is ignored, and not retried.
    highlighter.answer(StickerHighlightedText{3, {{0, 3, QColor(Qt::red)}}});
    QVERIFY(!sticker.text()->hasHighlightColors());
    sticker.text()->sync();
    sticker.session.setTextFontSize(20);
    QCOMPARE(highlighter.requests.size(), qsizetype(1));
    // Another appearance is another attempt.
    PanelTheme::write(sticker.view.get(), PanelTheme{true});
    QCOMPARE(highlighter.requests.size(), qsizetype(2));
    QCOMPARE(highlighter.requests.last().second, true);
    highlighter.answer(std::nullopt);
    sticker.text()->sync();
    QCOMPARE(highlighter.requests.size(), qsizetype(2));

    // An empty code text never counts as coloured: asked each time it is looked at anew.
    TextSticker empty(*platform_, QString(), true);
    QCOMPARE(highlighter.requests.size(), qsizetype(3));
    empty.text()->sync();
    QCOMPARE(highlighter.requests.size(), qsizetype(4));
}

QTEST_MAIN(TestStickerText)
#include "tst_sticker_text.moc"
