// The content view of each payload kind, offscreen over a fake platform and a manual
// clock: which view each kind gets and what it shows; the picture's turns, mirrors and
// viewport, animated through the session and committed; the chrome
// reveal by closeness to the top edge; hover and right clicks; the transparent reveal
// hiding the content; text editing writing back to the session; browse mode, edge drags
// and Alt-scroll of the browsable kinds driving the session; and the card metrics.
#include "StickerViewsTestSupport.h"
#include "platform/fake/FakePreviewPlayer.h"
#include "preview/FilePreviewView.h"
#include "preview/MediaPlayback.h"
#include "preview/PlaybackTransportBar.h"
#include "stickers/content/StickerAudioView.h"
#include "stickers/content/StickerBrowseContainer.h"
#include "stickers/content/StickerCardMetrics.h"
#include "stickers/content/StickerColorView.h"
#include "stickers/content/StickerContentViews.h"
#include "stickers/content/StickerDocumentView.h"
#include "stickers/content/StickerFileCard.h"
#include "stickers/content/StickerFileView.h"
#include "stickers/content/StickerImageCropView.h"
#include "stickers/content/StickerLinkView.h"
#include "stickers/content/StickerPDFView.h"
#include "stickers/content/StickerPictureCanvas.h"
#include "stickers/content/StickerPictureView.h"
#include "stickers/content/StickerStateOverlay.h"
#include "stickers/content/StickerTextContentTextView.h"
#include "stickers/content/StickerTextView.h"
#include "stickers/model/StickerImageConversion.h"
#include "stickers/session/StickerSessionController.h"
#include "stickers/session/StickerZoomReadout.h"
#include "support/FakePlatform.h"
#include "support/TestFonts.h"

#include <QAbstractButton>
#include <QEnterEvent>
#include <QFile>
#include <QLabel>
#include <QPainter>
#include <QPdfView>
#include <QPdfWriter>
#include <QPlainTextEdit>
#include <QTemporaryDir>
#include <QTest>

using namespace StickerViews;
using Kind = StickerPayload::Kind;

namespace {

// One sticker's session over a fake window, and the callbacks its view reports through.
struct Sticker {
    FakePlatform& platform;
    FakeStickerWindow window;
    StickerSessionController session;
    QStringList events;
    QList<double> alphas;
    QList<QPoint> rightClicks;
    std::unique_ptr<StickerContentView> view;

    explicit Sticker(FakePlatform& platform, QSizeF size = QSizeF(240, 160))
        : platform(platform), session(size, 1, *platform.scheduler, *platform.screens) {
        window.current = QRectF(300, 300, size.width(), size.height());
        session.setWindow(&window);
    }

    StickerContentCallbacks callbacks() {
        StickerContentCallbacks callbacks;
        callbacks.onHoverChanged = [this](bool on) { events << QStringLiteral("hover %1").arg(on); };
        callbacks.onPointerMoved = [this] { events << "moved"; };
        callbacks.onPointerMovedChromeAlpha = [this](double alpha) { alphas << alpha; };
        callbacks.onRightClick = [this](const QPoint& at) { rightClicks << at; };
        callbacks.onClose = [this] { events << "close"; };
        return callbacks;
    }

    StickerContentView* make(const StickerPayload& payload, MediaPlayback* playback = nullptr) {
        if (const StickerTextPayload* text = payload.text())
            session.setInitialText(text->text, text->isCode);
        view =
            StickerContentViews::make(payload, session, callbacks(),
                                      StickerContentContext{*platform.scheduler, *platform.screens,
                                                            *platform.applicationIcons, *platform.clipboard},
                                      playback);
        view->resize(window.current.size().toSize());
        return view.get();
    }
    void show() {
        view->move(300, 440);
        view->show();
        QVERIFY(QTest::qWaitForWindowExposed(view.get()));
    }
};

QString writePDF(const QString& path) {
    QPdfWriter pdf(path);
    pdf.setPageSize(QPageSize(QPageSize::A5));
    QPainter painter(&pdf);
    painter.setFont(TestFonts::named(TestFonts::sans(), painter.font()));
    painter.drawText(QRect(100, 100, 2000, 400), QStringLiteral("Minutes"));
    painter.end();
    return path;
}

// The colour of the picture's red corner mark, wherever it went.
bool isMark(QRgb pixel) {
    return qRed(pixel) > 180 && qGreen(pixel) < 80 && qBlue(pixel) < 80;
}

} // namespace

class TestStickerContentViews : public QObject {
    Q_OBJECT
private slots:
    void init() { platform_.emplace().install(); }
    void cleanup() { platform_.reset(); }
    void viewPerKind();
    void pdfShowsPagesOrNothing();
    void documentShowsTextOrItsCard();
    void audioPlaysInPlace();
    void transformedPictures_data();
    void transformedPictures();
    void viewportSourceRect_data();
    void viewportSourceRect();
    void turnAndMirrorAnimateThenCommit();
    void turnWithoutWindowFinishesAtOnce();
    void viewGoneMidAnimationCallsNobody();
    void chromeAlpha_data();
    void chromeAlpha();
    void pointerHoverAndRightClick();
    void revealHidesTheContent();
    void textEditingWritesBack();
    void browsableViewsDriveTheSession();
    void browsingStickerTornDownWhileActive();
    void colorLabels();
    void metrics();

private:
    FakePlatform& platform() { return *platform_; }
    std::optional<FakePlatform> platform_;
    QTemporaryDir folder_;
};

void TestStickerContentViews::viewPerKind() {
    const struct {
        StickerPayload payload;
        const char* className;
    } rows[] = {
        {StickerPayload(stillPicture()), "StickerPictureView"},
        {StickerPayload(StickerTextPayload{"Hello", "Hello", false}), "StickerTextView"},
        {StickerPayload(StickerFilePayload{"/archive/Report.zip"}), "StickerFileView"},
        {StickerPayload(StickerPDFPayload{"/missing.pdf"}), "StickerPDFView"},
        {StickerPayload(StickerLinkPayload{QUrl("https://example.org/a"), "example"}), "StickerLinkView"},
        {StickerPayload(StickerAudioPayload{"/music/Song.mp3"}), "StickerAudioView"},
        {StickerPayload(StickerDocumentPayload{"/docs/Plan.odt"}), "StickerDocumentView"},
        {StickerPayload(colors(3)), "StickerColorView"},
    };
    for (const auto& row : rows) {
        Sticker sticker(platform());
        StickerContentView* view = sticker.make(row.payload);
        QCOMPARE(view->metaObject()->className(), row.className);
        QCOMPARE(view->kind(), row.payload.kind());
        QCOMPARE(&view->session(), &sticker.session);
    }

    Sticker picture(platform());
    auto* image = static_cast<StickerPictureView*>(picture.make(StickerPayload(stillPicture())));
    QCOMPARE(image->hostView()->sourceImage(), stillPicture().image);
    QVERIFY(image->hostView()->showsShadow());
    QCOMPARE(firstPictureCanvas(image), image->hostView());

    Sticker text(platform());
    auto* words =
        static_cast<StickerTextView*>(text.make(StickerPayload(StickerTextPayload{"Hello", "", false})));
    QCOMPARE(words->textEdit()->toPlainText(), QStringLiteral("Hello"));
    QVERIFY(!firstPictureCanvas(words));

    Sticker file(platform());
    auto* card =
        static_cast<StickerFileView*>(file.make(StickerPayload(StickerFilePayload{"/archive/Report.zip"})));
    QCOMPARE(card->card()->name(), QStringLiteral("Report.zip"));
    // A file that is gone has no summary to show.
    QVERIFY(!card->card()->meta());

    Sticker link(platform());
    auto* page = static_cast<StickerLinkView*>(
        link.make(StickerPayload(StickerLinkPayload{QUrl("https://example.org/a b"), "x"})));
    // Without fetching, the card names the host and shows the address.
    QCOMPARE(page->shownHost(), QStringLiteral("example.org"));
    QCOMPARE(page->shownTitle(), QStringLiteral("example.org"));
    QVERIFY(page->addressLabel()->text().contains(QStringLiteral("https://example.org/a b")));
}

void TestStickerContentViews::pdfShowsPagesOrNothing() {
    Sticker readable(platform());
    auto* pdf = static_cast<StickerPDFView*>(
        readable.make(StickerPayload(StickerPDFPayload{writePDF(folder_.filePath("minutes.pdf"))})));
    QCOMPARE(pdf->pageCount(), 1);
    QCOMPARE(pdf->container()->content(), pdf->pdfView());
    QCOMPARE(pdf->pdfView()->document(), pdf->document());

    // A file that is not a PDF: no pages, and nothing in their place.
    Sticker broken(platform());
    QFile junk(folder_.filePath("broken.pdf"));
    QVERIFY(junk.open(QIODevice::WriteOnly));
    junk.write("not a pdf");
    junk.close();
    auto* empty =
        static_cast<StickerPDFView*>(broken.make(StickerPayload(StickerPDFPayload{junk.fileName()})));
    QCOMPARE(empty->pageCount(), 0);
    QCOMPARE(empty->container()->content(), empty->pdfView());
}

void TestStickerContentViews::documentShowsTextOrItsCard() {
    const QString textPath = folder_.filePath("notes.txt");
    {
        QFile file(textPath);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("First line\nSecond line\n");
    }
    Sticker text(platform());
    auto* document =
        static_cast<StickerDocumentView*>(text.make(StickerPayload(StickerDocumentPayload{textPath})));
    QVERIFY(document->preview());
    QCOMPARE(document->preview()->currentKind(), FilePreviewView::Kind::text);
    QPlainTextEdit* shown = document->preview()->textView();
    QCOMPARE(shown->toPlainText(), QStringLiteral("First line\nSecond line\n"));
    QVERIFY(shown->isReadOnly());

    const QString slides = folder_.filePath("deck.odp");
    {
        QFile file(slides);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(QByteArray(2048, '\x01'));
    }
    Sticker binary(platform());
    auto* deck =
        static_cast<StickerDocumentView*>(binary.make(StickerPayload(StickerDocumentPayload{slides})));
    StickerFileCard* face = deck->card();
    QVERIFY(face);
    QCOMPARE(face->name(), QStringLiteral("deck.odp"));
    QVERIFY(face->meta());
}

void TestStickerContentViews::audioPlaysInPlace() {
    Sticker sticker(platform());
    auto* audio =
        static_cast<StickerAudioView*>(sticker.make(StickerPayload(StickerAudioPayload{"/music/Song.mp3"})));
    QCOMPARE(audio->title(), QStringLiteral("Song.mp3"));
    QVERIFY(audio->playback());
    QVERIFY(!audio->playback()->isPlaying());
    auto& player = static_cast<FakePreviewPlayer&>(audio->playback()->player());
    QCOMPARE(player.url(), QUrl::fromLocalFile("/music/Song.mp3"));
    audio->transportBar()->playButton()->click();
    QVERIFY(audio->playback()->isPlaying());
    audio->transportBar()->playButton()->click();
    QVERIFY(!audio->playback()->isPlaying());
}

void TestStickerContentViews::transformedPictures_data() {
    QTest::addColumn<int>("turns");
    QTest::addColumn<bool>("horizontal");
    QTest::addColumn<bool>("vertical");
    QTest::addColumn<QSize>("size");
    // Where the top-left mark of a 120 × 80 picture ends up: 0 top-left, 1 top-right,
    // 2 bottom-right, 3 bottom-left.
    QTest::addColumn<int>("corner");
    QTest::newRow("as is") << 0 << false << false << QSize(120, 80) << 0;
    QTest::newRow("quarter turn clockwise") << 1 << false << false << QSize(80, 120) << 1;
    QTest::newRow("half turn") << 2 << false << false << QSize(120, 80) << 2;
    QTest::newRow("three quarters") << 3 << false << false << QSize(80, 120) << 3;
    QTest::newRow("minus one is three") << -1 << false << false << QSize(80, 120) << 3;
    QTest::newRow("mirrored left-right") << 0 << true << false << QSize(120, 80) << 1;
    QTest::newRow("mirrored top-bottom") << 0 << false << true << QSize(120, 80) << 3;
    // Turned first, then mirrored in the turned frame.
    QTest::newRow("quarter turn, then left-right") << 1 << true << false << QSize(80, 120) << 0;
}

void TestStickerContentViews::transformedPictures() {
    QFETCH(int, turns);
    QFETCH(bool, horizontal);
    QFETCH(bool, vertical);
    QFETCH(QSize, size);
    QFETCH(int, corner);
    const QImage result = StickerImageConversion::transformed(picture(), turns, horizontal, vertical);
    QCOMPARE(result.size(), size);
    const QList<QPoint> corners{QPoint(3, 3), QPoint(size.width() - 4, 3),
                                QPoint(size.width() - 4, size.height() - 4), QPoint(3, size.height() - 4)};
    for (int i = 0; i < 4; ++i)
        QCOMPARE(isMark(result.pixel(corners[i])), i == corner);
}

void TestStickerContentViews::viewportSourceRect_data() {
    QTest::addColumn<std::optional<QRectF>>("unit");
    QTest::addColumn<QRectF>("source");
    QTest::newRow("whole") << std::optional<QRectF>() << QRectF(0, 0, 200, 100);
    // Unit rectangles grow upwards from the bottom-left; pixels run downwards.
    QTest::newRow("bottom-left quarter") << std::optional(QRectF(0, 0, 0.5, 0.5)) << QRectF(0, 50, 100, 50);
    QTest::newRow("top-right strip") << std::optional(QRectF(0.75, 0.8, 0.25, 0.2)) << QRectF(150, 0, 50, 20);
}

void TestStickerContentViews::viewportSourceRect() {
    QFETCH(std::optional<QRectF>, unit);
    QFETCH(QRectF, source);
    QCOMPARE(StickerImageConversion::sourceRect(QSizeF(200, 100), unit), source);
}

void TestStickerContentViews::turnAndMirrorAnimateThenCommit() {
    Sticker sticker(platform(), QSizeF(120, 80));
    sticker.session.isImageGeometry = true;
    sticker.session.supportsViewportZoom = true;
    auto* view = static_cast<StickerPictureView*>(sticker.make(StickerPayload(stillPicture())));
    StickerPictureCanvas* host = view->hostView();
    sticker.session.resolveAnimationHost = [view] { return firstPictureCanvas(view); };
    sticker.session.onTransformAnimationDidFinish = [&] { sticker.events << "did finish"; };

    sticker.session.rotate90DegreesClockwise();
    QVERIFY(host->isAnimatingTransform());
    QCOMPARE(sticker.session.rotationQuarterTurns(), 0);
    platform().scheduler->advance(StickerPictureCanvas::spinSeconds / 2);
    QCOMPARE(host->rotationQuarterTurns(), 0);
    platform().scheduler->advance(StickerPictureCanvas::spinSeconds);
    QVERIFY(!host->isAnimatingTransform());
    QCOMPARE(sticker.session.rotationQuarterTurns(), 1);
    QCOMPARE(host->rotationQuarterTurns(), 1);
    QVERIFY(host->isCropViewShown());
    QCOMPARE(host->cropView()->quarterTurns(), 1);
    // The window took the turned shape about its centre.
    QCOMPARE(sticker.window.current.size(), QSizeF(80, 120));
    QCOMPARE(sticker.window.current.center(), QPointF(360, 340));
    QCOMPARE(sticker.events, QStringList{"did finish"});

    sticker.session.flipHorizontally();
    QVERIFY(host->isAnimatingTransform());
    QVERIFY(!host->flipHorizontal());
    platform().scheduler->advance(StickerPictureCanvas::flipSeconds + 0.02);
    QVERIFY(host->flipHorizontal());
    QVERIFY(host->cropView()->flipHorizontal());

    // Committed state is drawn: the mark of the turned and mirrored picture is top-left.
    view->resize(80, 120);
    const QImage drawn = host->grab().toImage();
    QVERIFY(isMark(drawn.pixel(12, 12)));
    QVERIFY(!isMark(drawn.pixel(68, 12)));
    // A viewport shows that part alone: the top-left tenth is all mark.
    host->applyViewportUnitRect(QRectF(0, 0.9, 0.1, 0.1));
    QCOMPARE(host->viewportUnitRect(), std::optional(QRectF(0, 0.9, 0.1, 0.1)));
    QVERIFY(isMark(host->grab().toImage().pixel(40, 60)));
}

void TestStickerContentViews::turnWithoutWindowFinishesAtOnce() {
    Sticker sticker(platform(), QSizeF(120, 80));
    auto* view = static_cast<StickerPictureView*>(sticker.make(StickerPayload(stillPicture())));
    sticker.session.setWindow(nullptr);
    QStringList calls;
    view->hostView()->animateRotation90Clockwise(
        QRectF(0, 0, 80, 120), [&] { calls << "spin finished"; }, [&] { calls << "completion"; });
    QCOMPARE(calls, (QStringList{"spin finished", "completion"}));
    QVERIFY(sticker.window.frames.isEmpty());
}

void TestStickerContentViews::viewGoneMidAnimationCallsNobody() {
    Sticker sticker(platform(), QSizeF(120, 80));
    auto* view = static_cast<StickerPictureView*>(sticker.make(StickerPayload(stillPicture())));
    QStringList calls;
    view->hostView()->animateFlipVertical([&] { calls << "completion"; });
    platform().scheduler->advance(0.05);
    sticker.view.reset();
    platform().scheduler->advance(1);
    QVERIFY(calls.isEmpty());
}

void TestStickerContentViews::chromeAlpha_data() {
    QTest::addColumn<double>("distance");
    QTest::addColumn<double>("height");
    QTest::addColumn<double>("alpha");
    QTest::newRow("top edge") << 0.0 << 300.0 << 1.0;
    QTest::newRow("halfway to 90") << 45.0 << 300.0 << 0.5;
    QTest::newRow("90 below") << 90.0 << 300.0 << 0.0;
    QTest::newRow("further down") << 200.0 << 300.0 << 0.0;
    QTest::newRow("a low view fades over its height") << 30.0 << 60.0 << 0.5;
    QTest::newRow("above the edge") << -5.0 << 300.0 << 1.0;
}

void TestStickerContentViews::chromeAlpha() {
    QFETCH(double, distance);
    QFETCH(double, height);
    QFETCH(double, alpha);
    QCOMPARE(StickerPictureView::chromeAlpha(distance, height), alpha);
}

void TestStickerContentViews::pointerHoverAndRightClick() {
    Sticker picture(platform(), QSizeF(240, 300));
    picture.make(StickerPayload(stillPicture()));
    picture.show();
    QTest::mouseMove(picture.view->windowHandle(), QPoint(100, 45));
    QTRY_COMPARE(picture.alphas.value(picture.alphas.size() - 1, -1), 0.5);
    // The picture view reports the chrome alpha, not a plain move.
    QVERIFY(!picture.events.contains(QStringLiteral("moved")));
    QTest::mouseClick(picture.view->windowHandle(), Qt::RightButton, {}, QPoint(100, 45));
    QCOMPARE(picture.rightClicks, QList<QPoint>{picture.view->mapToGlobal(QPoint(100, 45))});

    Sticker text(platform());
    auto* words =
        static_cast<StickerTextView*>(text.make(StickerPayload(StickerTextPayload{"Hi", "", false})));
    text.show();
    // Even over text being edited, the right button asks for the sticker menu.
    text.session.beginTextEditing();
    QTest::mouseMove(words->windowHandle(), QPoint(50, 20));
    QTRY_VERIFY(text.events.contains(QStringLiteral("moved")));
    QTest::mouseClick(words->windowHandle(), Qt::RightButton, {}, QPoint(50, 20));
    QCOMPARE(text.rightClicks.size(), qsizetype(1));
    text.events.clear();
    QEnterEvent enter(QPointF(5, 5), QPointF(5, 5), QPointF(5, 5));
    QCoreApplication::sendEvent(words, &enter);
    QEvent leave(QEvent::Leave);
    QCoreApplication::sendEvent(words, &leave);
    QCOMPARE(text.events.filter(QStringLiteral("hover")), (QStringList{"hover 1", "hover 0"}));
}

void TestStickerContentViews::revealHidesTheContent() {
    Sticker card(platform());
    auto* file = static_cast<StickerFileView*>(card.make(StickerPayload(StickerFilePayload{"/a/b.zip"})));
    card.session.setOpacity(0);
    QVERIFY(!file->isContentHidden());
    card.session.setCommandRevealingTransparentSticker(true);
    QVERIFY(file->isContentHidden());
    QVERIFY(file->card()->isHidden());
    // The outline shows in the accent colour; inside it, nothing.
    QImage outline(file->size(), QImage::Format_ARGB32_Premultiplied);
    outline.fill(Qt::transparent);
    file->render(&outline, QPoint(), QRegion(), QWidget::DrawChildren);
    QCOMPARE(qAlpha(outline.pixel(120, 80)), 0);
    QVERIFY(qAlpha(outline.pixel(120, 0)) > 100);
    card.session.setCommandRevealingTransparentSticker(false);
    QVERIFY(!file->isContentHidden());
    QVERIFY(!file->card()->isHidden());

    Sticker page(platform());
    auto* link = static_cast<StickerLinkView*>(
        page.make(StickerPayload(StickerLinkPayload{QUrl("https://example.org"), "example.org"})));
    page.session.setOpacity(0);
    page.session.setCommandRevealingTransparentSticker(true);
    QVERIFY(link->container()->isContentHidden());
    // Any opacity above zero shows the content again.
    page.session.setOpacity(0.5);
    QVERIFY(!link->container()->isContentHidden());
}

void TestStickerContentViews::textEditingWritesBack() {
    Sticker sticker(platform());
    auto* view =
        static_cast<StickerTextView*>(sticker.make(StickerPayload(StickerTextPayload{"Draft", "", false})));
    sticker.show();
    QPlainTextEdit* editor = view->textEdit();
    QVERIFY(editor->isReadOnly());
    QCOMPARE(editor->textInteractionFlags(), Qt::NoTextInteraction);
    QCOMPARE(editor->font().pixelSize(), 15);

    sticker.session.beginTextEditing();
    QVERIFY(!editor->isReadOnly());
    QTRY_VERIFY(editor->hasFocus());
    QTest::keyClicks(editor, QStringLiteral(" two"));
    QCOMPARE(sticker.session.textContent(), QStringLiteral("Draft two"));
    sticker.session.finishTextEditing();
    QVERIFY(editor->isReadOnly());
    QVERIFY(!editor->hasFocus());

    // The session leads: text, size and code look.
    sticker.session.setTextContent(QStringLiteral("Replaced"));
    QCOMPARE(editor->toPlainText(), QStringLiteral("Replaced"));
    sticker.session.setTextFontSize(40);
    QCOMPARE(editor->font().pixelSize(), 40);
    sticker.session.setCodeText(true);
    QVERIFY(QFontInfo(editor->font()).fixedPitch());
}

void TestStickerContentViews::browsableViewsDriveTheSession() {
    Sticker sticker(platform(), QSizeF(400, 300));
    auto* link = static_cast<StickerLinkView*>(
        sticker.make(StickerPayload(StickerLinkPayload{QUrl("https://example.org"), "example.org"})));
    sticker.show();
    StickerBrowseContainer* container = link->container();
    // A double click on the overlay browses, and the session knows it.
    QTest::mouseClick(link->windowHandle(), Qt::LeftButton, {}, QPoint(200, 150));
    QTest::mouseClick(link->windowHandle(), Qt::LeftButton, {}, QPoint(200, 150));
    QVERIFY(container->isBrowsing());
    QVERIFY(sticker.session.isBrowsingContent());
    sticker.session.setBrowsingContent(false);
    QVERIFY(!container->isBrowsing());

    // An edge drag resizes the sticker window through the session.
    QTest::mousePress(link->windowHandle(), Qt::LeftButton, {}, QPoint(397, 150));
    QTest::mouseMove(link->windowHandle(), QPoint(447, 150));
    QTest::mouseRelease(link->windowHandle(), Qt::LeftButton, {}, QPoint(447, 150));
    QCOMPARE(sticker.window.current, QRectF(300, 300, 450, 300));

    // Alt-scroll zooms the sticker about the pointer.
    QWheelEvent wheel(QPointF(200, 150), link->mapToGlobal(QPointF(200, 150)), QPoint(0, 20), QPoint(0, 120),
                      Qt::NoButton, Qt::AltModifier, Qt::NoScrollPhase, false);
    QCoreApplication::sendEvent(container->overlay(), &wheel);
    QVERIFY(sticker.session.scale() > 1.1);
    QVERIFY(container->onRightClick);
}

void TestStickerContentViews::browsingStickerTornDownWhileActive() {
    Sticker sticker(platform(), QSizeF(400, 300));
    sticker.make(StickerPayload(StickerLinkPayload{QUrl("https://example.org"), "example.org"}));
    sticker.show();
    sticker.session.setBrowsingContent(true);
    QTRY_VERIFY(sticker.view->isActiveWindow());
    // Closing the window ends browse mode on the way out; the session hears it, the view
    // being destroyed does not.
    sticker.view.reset();
    QVERIFY(!sticker.session.isBrowsingContent());
}

void TestStickerContentViews::colorLabels() {
    QVERIFY(StickerColor(1, 0.9, 0).prefersDarkLabel());
    QVERIFY(!StickerColor(0, 0, 0.5).prefersDarkLabel());
    // Judged over white: a clear colour is light.
    QVERIFY(StickerColor(0, 0, 0, 0).prefersDarkLabel());
    Sticker sticker(platform());
    auto* view = static_cast<StickerColorView*>(sticker.make(StickerPayload(colors(7))));
    QCOMPARE(view->payload().colors.size(), qsizetype(7));
    // Six columns, two rows: the first cell shows its colour, the last row's spare cells do not.
    view->resize(624, 296);
    const QImage grid = view->grab().toImage();
    QCOMPARE(grid.pixelColor(52, 30).red(), 250);
    QVERIFY(grid.pixelColor(600, 250) != grid.pixelColor(52, 250));
}

void TestStickerContentViews::metrics() {
    using Grid = StickerColorMetrics::Grid;
    QCOMPARE(StickerColorMetrics::grid(0), (Grid{1, 1}));
    QCOMPARE(StickerColorMetrics::grid(2), (Grid{2, 1}));
    QCOMPARE(StickerColorMetrics::grid(6), (Grid{6, 1}));
    QCOMPARE(StickerColorMetrics::grid(7), (Grid{6, 2}));
    QCOMPARE(StickerColorMetrics::grid(24), (Grid{6, 4}));
    QCOMPARE(StickerColorMetrics::initialSize(1), QSizeF(220, 180));
    QCOMPARE(StickerColorMetrics::initialSize(2), QSizeF(208, 148));
    QCOMPARE(StickerColorMetrics::initialSize(7), QSizeF(624, 296));
    QCOMPARE(StickerColorMetrics::initialSize(24), QSizeF(624, 592));
    QCOMPARE(StickerDocumentMetrics::initialSize("PPTX"), QSizeF(800, 500));
    QCOMPARE(StickerDocumentMetrics::initialSize("ods"), QSizeF(760, 520));
    QCOMPARE(StickerDocumentMetrics::initialSize("otf"), QSizeF(520, 520));
    QCOMPARE(StickerDocumentMetrics::initialSize("docx"), QSizeF(620, 800));
}

QTEST_MAIN(TestStickerContentViews)
#include "tst_sticker_content_views.moc"
