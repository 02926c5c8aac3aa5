// What moves or reads over an image sticker's picture, offscreen over a fake platform: a
// video's frames letterboxed in the rounded picture and the player told whether the
// window can be seen; an animated picture running only in the plain, unselected state;
// Live Text shown, analysed, copied and ended by a click off every word; and the saver's
// bytes, frame counts and video copies.
#include "StickerViewsTestSupport.h"
#include "platform/PanelWindows.h"
#include "platform/fake/FakePreviewPlayer.h"
#include "platform/fake/ScriptedImageAnalyzerEngine.h"
#include "preview/MediaPlayback.h"
#include "recognition/ImageAnalysisOverlayView.h"
#include "recognition/LiveTextSelectionCopy.h"
#include "shared/localization/Localization.h"
#include "shared/ui/ScreenshotToast.h"
#include "stickers/content/StickerAnimatedImageView.h"
#include "stickers/content/StickerContentSaver.h"
#include "stickers/content/StickerContentViews.h"
#include "stickers/content/StickerImagePlaybackLayers.h"
#include "stickers/content/StickerPictureCanvas.h"
#include "stickers/content/StickerPictureView.h"
#include "stickers/content/StickerVideoLayerView.h"
#include "stickers/model/StickerImageConversion.h"
#include "stickers/model/StickerImageFrameCount.h"
#include "stickers/session/StickerSessionController.h"
#include "stickers/session/StickerZoomReadout.h"
#include "support/FakePlatform.h"
#include "support/FakeSaveFileDialog.h"
#include "support/TestFonts.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QPainter>
#include <QTemporaryDir>
#include <QTest>
#include <QVideoFrame>
#include <QVideoSink>

using namespace StickerViews;

namespace {

// One picture sticker's session over a fake window, its view and its layers.
struct Sticker {
    FakePlatform& platform;
    FakeStickerWindow window;
    StickerSessionController session;
    std::unique_ptr<StickerContentView> view;
    StickerImagePlaybackLayers* layers = nullptr;

    // The picture's size in points at scale 1, shown at the scale.
    explicit Sticker(FakePlatform& platform, QSizeF base = QSizeF(240, 160), double scale = 1)
        : platform(platform), session(base, scale, *platform.scheduler, *platform.screens) {
        window.current = QRectF(QPointF(300, 300), base * scale);
        session.setWindow(&window);
        session.isImageGeometry = true;
        session.supportsViewportZoom = true;
    }

    StickerPictureView* make(const StickerImagePayload& payload, MediaPlayback* playback = nullptr,
                             std::shared_ptr<ImageAnalyzerEngine> analyzer = {}) {
        view =
            StickerContentViews::make(StickerPayload(payload), session, {},
                                      StickerContentContext{*platform.scheduler, *platform.screens,
                                                            *platform.applicationIcons, *platform.clipboard},
                                      playback);
        view->resize(window.current.size().toSize());
        session.resolveAnimationHost = [this] { return firstPictureCanvas(view.get()); };
        layers =
            StickerImagePlaybackLayers::attach(view.get(), session,
                                               {payload.image, payload.data.givenBytes(),
                                                payload.videoPath ? playback : nullptr, std::move(analyzer)});
        return static_cast<StickerPictureView*>(view.get());
    }
    void show() {
        view->move(300, 440);
        view->show();
        QVERIFY(QTest::qWaitForWindowExposed(view.get()));
    }
};

QVideoFrame solidFrame(QSize size, quint32 argb) {
    QVideoFrame frame(QVideoFrameFormat(size, QVideoFrameFormat::Format_BGRA8888));
    if (!frame.map(QVideoFrame::WriteOnly))
        return {};
    for (int y = 0; y < size.height(); ++y)
        std::fill_n(reinterpret_cast<quint32*>(frame.bits(0) + y * frame.bytesPerLine(0)), size.width(),
                    argb);
    frame.unmap();
    return frame;
}

// Two words on one line and one on the next, boxes from the lower-left corner.
ImageAnalysis threeWords() {
    ImageAnalysis analysis;
    analysis.words = {{QStringLiteral("Quarterly"), QRectF(0.1, 0.7, 0.3, 0.15), 0},
                      {QStringLiteral("report"), QRectF(0.45, 0.7, 0.3, 0.15), 0},
                      {QStringLiteral("2026"), QRectF(0.1, 0.4, 0.2, 0.15), 1}};
    return analysis;
}

QByteArray fileBytes(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Zooms to the largest scale about a point of the window (in unit coordinates from its
// lower-left corner): past the longest window the window holds only a part of the picture,
// zoomed in place (a base of 3000 points or more).
bool zoomIntoViewport(Sticker& sticker, QPointF unitAnchor = QPointF(0.5, 0.5)) {
    const QRectF frame = sticker.window.current;
    sticker.session.setScale(
        StickerSessionController::maximumScale,
        QPointF(frame.left() + unitAnchor.x() * frame.width(), frame.top() + unitAnchor.y() * frame.height()),
        StickerScaleAnimation::immediate);
    return sticker.session.viewportUnitRect().has_value();
}

bool writeFile(const QString& path, const QByteArray& bytes) {
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

} // namespace

class TestStickerMediaLayers : public QObject {
    Q_OBJECT

private slots:
    void init() { platform_.emplace().install(); }
    void cleanup() { platform_.reset(); }
    void videoFramesLetterboxInTheRoundedPicture();
    void playerHearsWhetherTheWindowCanBeSeen();
    void animationRunsOnlyPlainAndUnselected();
    void liveTextAnalysesHighlightsAndCopies();
    void liveTextEndedBeforeTheAnalysisLeavesNothing();
    void liveTextEndsByAClickOffEveryWord();
    void liveTextNeedsASupportedEngine();
    void multiFrame_data();
    void multiFrame();
    void pngBytes_data();
    void pngBytes();
    void saveVideo_data();
    void saveVideo();
    void gallery();

private:
    FakePlatform& platform() { return *platform_; }
    std::optional<FakePlatform> platform_;
};

void TestStickerMediaLayers::videoFramesLetterboxInTheRoundedPicture() {
    MediaPlayback playback(QStringLiteral("/videos/Rec 1.mov"), true, true, true, true);
    auto& player = static_cast<FakePreviewPlayer&>(playback.player());
    {
        Sticker sticker(platform());
        StickerPictureView* view = sticker.make(movie(), &playback);
        sticker.show();
        QVERIFY(sticker.layers);
        StickerVideoLayerView* video = sticker.layers->videoLayer();
        QVERIFY(video);
        QVERIFY(!sticker.layers->animatedImage());
        // Directly above the picture, over all of it, and never in the pointer's way.
        QCOMPARE(video->parentWidget(), view->hostView());
        QCOMPARE(video->geometry(), view->hostView()->rect());
        QVERIFY(video->testAttribute(Qt::WA_TransparentForMouseEvents));
        auto* sink = qobject_cast<QVideoSink*>(player.videoOutput);
        QVERIFY(sink);
        // The host keeps drawing the poster picture beneath.
        QCOMPARE(view->hostView()->sourceImage(), movie().image);

        // A wide frame in a 240 × 160 view: 240 × 60, centred, bands above and below.
        sink->setVideoFrame(solidFrame(QSize(8, 2), 0xff2080c0u));
        QCOMPARE(video->currentFrame().size(), QSize(8, 2));
        QImage drawn(video->size(), QImage::Format_ARGB32_Premultiplied);
        drawn.fill(Qt::transparent);
        video->render(&drawn, QPoint(), QRegion(), QWidget::DrawChildren);
        QCOMPARE(drawn.pixelColor(120, 80), QColor(0x20, 0x80, 0xc0));
        QCOMPARE(drawn.pixelColor(120, 52), QColor(0x20, 0x80, 0xc0));
        QCOMPARE(qAlpha(drawn.pixel(120, 45)), 0);
        QCOMPARE(qAlpha(drawn.pixel(120, 115)), 0);
        // A tall frame fills the height, and the rounded corners stay: the top-left corner
        // pixel of a square frame in a square view is clear.
        sticker.view->resize(160, 160);
        QCOMPARE(video->geometry(), QRect(0, 0, 160, 160));
        sink->setVideoFrame(solidFrame(QSize(4, 4), 0xff2080c0u));
        QImage square(QSize(160, 160), QImage::Format_ARGB32_Premultiplied);
        square.fill(Qt::transparent);
        video->render(&square, QPoint(), QRegion(), QWidget::DrawChildren);
        QCOMPARE(qAlpha(square.pixel(0, 0)), 0);
        QCOMPARE(square.pixelColor(80, 2), QColor(0x20, 0x80, 0xc0));
        QCOMPARE(square.pixelColor(2, 80), QColor(0x20, 0x80, 0xc0));
    }
    // The layer lets go of the player's output when the view goes.
    QVERIFY(!player.videoOutput);
    // A still picture gets no player even when one is at hand.
    Sticker still(platform());
    still.make(stillPicture(), &playback);
    QVERIFY(!player.videoOutput);
    QVERIFY(!still.layers->videoLayer());

    QCOMPARE(StickerVideoLayerView::aspectFitRect(QSizeF(4, 2), QRectF(0, 0, 100, 100)),
             QRectF(0, 25, 100, 50));
    QCOMPARE(StickerVideoLayerView::aspectFitRect(QSizeF(0, 2), QRectF(0, 0, 100, 100)), QRectF());
}

void TestStickerMediaLayers::playerHearsWhetherTheWindowCanBeSeen() {
    MediaPlayback playback(QStringLiteral("/videos/Rec 1.mov"), true, true, true, true);
    auto& player = static_cast<FakePreviewPlayer&>(playback.player());
    Sticker sticker(platform());
    sticker.make(movie(), &playback);
    // Not yet on screen: the player waits.
    QVERIFY(!sticker.layers->reportedWindowVisible());
    QVERIFY(!player.isRunning());
    sticker.show();
    QTRY_VERIFY(sticker.layers->reportedWindowVisible());
    QTRY_VERIFY(player.isRunning());
    // Wholly behind other windows, as the window system reports it, the player waits too.
    sticker.view->windowHandle()->setProperty(coveredWindowProperty, true);
    QTRY_VERIFY(!sticker.layers->reportedWindowVisible());
    QVERIFY(!player.isRunning());
    sticker.view->windowHandle()->setProperty(coveredWindowProperty, false);
    QTRY_VERIFY(player.isRunning());
    sticker.view->hide();
    QTRY_VERIFY(!sticker.layers->reportedWindowVisible());
    QVERIFY(!player.isRunning());
    // The wish to play stays; the player runs again once the window is back.
    QVERIFY(playback.isPlaying());
    sticker.show();
    QTRY_VERIFY(player.isRunning());
    // The view going reports the window gone before it goes.
    sticker.view.reset();
    QVERIFY(!player.isRunning());
}

void TestStickerMediaLayers::animationRunsOnlyPlainAndUnselected() {
    Sticker sticker(platform(), QSizeF(3000, 2000), 0.16);
    sticker.make(animation());
    StickerAnimatedImageView* frames = sticker.layers->animatedImage();
    QVERIFY(frames);
    QVERIFY(!sticker.layers->videoLayer());
    sticker.show();
    QVERIFY(frames->isAnimating());
    QVERIFY(frames->isVisible());

    // Live Text needs a still frame.
    sticker.session.toggleImageTextSelection();
    QVERIFY(sticker.session.isSelectingImageText());
    QVERIFY(!frames->isAnimating());
    QVERIFY(!frames->isVisible());
    sticker.session.finishImageTextSelection();
    QVERIFY(frames->isAnimating());

    // A turn: still while it spins (the spin draws the picture) and once turned.
    sticker.session.rotate90DegreesClockwise();
    QVERIFY(sticker.session.isAnimatingTransform());
    QTRY_VERIFY(!frames->isAnimating());
    platform().scheduler->advance(StickerPictureCanvas::spinSeconds + 0.05);
    QCOMPARE(sticker.session.rotationQuarterTurns(), 1);
    QVERIFY(!frames->isAnimating());
    // Three more turns bring back the plain picture, and the animation.
    for (int i = 0; i < 3; ++i) {
        sticker.session.rotate90DegreesClockwise();
        platform().scheduler->advance(StickerPictureCanvas::spinSeconds + 0.05);
    }
    QCOMPARE(sticker.session.rotationQuarterTurns() & 3, 0);
    QTRY_VERIFY(frames->isAnimating());

    // Zoomed in place: still again.
    QVERIFY(zoomIntoViewport(sticker));
    QVERIFY(!frames->isAnimating());

    // A still picture gets no animation.
    Sticker still(platform());
    still.make(stillPicture());
    QVERIFY(!still.layers->animatedImage());

    // The rule.
    QVERIFY(StickerImagePlaybackLayers::animatesFrames(false, true, false));
    QVERIFY(!StickerImagePlaybackLayers::animatesFrames(true, true, false));
    QVERIFY(!StickerImagePlaybackLayers::animatesFrames(false, false, false));
    QVERIFY(!StickerImagePlaybackLayers::animatesFrames(false, true, true));
}

void TestStickerMediaLayers::liveTextAnalysesHighlightsAndCopies() {
    QList<QSize> analysed;
    auto engine = std::make_shared<ScriptedImageAnalyzerEngine>([&](const QImage& image) {
        analysed.append(image.size());
        return std::optional(threeWords());
    });
    Sticker sticker(platform(), QSizeF(3000, 2000), 0.16);
    StickerPictureView* view = sticker.make(stillPicture(QSize(240, 160)), nullptr, engine);
    ImageAnalysisOverlayView* overlay = sticker.layers->liveTextOverlay();
    QVERIFY(overlay);
    sticker.show();
    QVERIFY(!overlay->isVisible());
    // In front of every other layer, over the whole picture.
    QCOMPARE(overlay->parentWidget(), view->hostView());
    QCOMPARE(view->hostView()->children().last(), overlay);
    QCOMPARE(overlay->geometry(), view->hostView()->rect());

    sticker.session.toggleImageTextSelection();
    QVERIFY(overlay->isVisible());
    QTRY_VERIFY(overlay->selectableItemsHighlighted());
    QCOMPARE(analysed, QList<QSize>{QSize(240, 160)});
    QCOMPARE(overlay->analysis(), std::optional(threeWords()));

    // A drag over the first line selects it; the copy finds it through the view's tree.
    QTest::mousePress(overlay, Qt::LeftButton, {}, QPoint(80, 70));
    QTest::mouseMove(overlay, QPoint(300, 70));
    QTest::mouseRelease(overlay, Qt::LeftButton, {}, QPoint(300, 70));
    QVERIFY(sticker.session.isSelectingImageText());
    QCOMPARE(LiveTextSelectionCopy::copySelection(sticker.view.get()),
             std::optional(QStringLiteral("Quarterly report")));

    // Zoomed in place about the gap between the first two words, the words' boxes follow the
    // picture: a click on each word's visible part selects that word, with no new analysis.
    QVERIFY(zoomIntoViewport(sticker, QPointF(0.425, 0.775)));
    const QRectF shown =
        StickerImageConversion::sourceRect(QSizeF(240, 160), sticker.session.viewportUnitRect());
    const QSizeF viewSize(overlay->size());
    QStringList clicked;
    for (const ImageAnalysis::Word& word : threeWords().words) {
        const QRectF& box = word.normalizedBox;
        const QRectF inPicture(box.left() * 240, (1 - box.bottom()) * 160, box.width() * 240,
                               box.height() * 160);
        const QRectF visible = inPicture.intersected(shown);
        if (visible.width() < 0.2 || visible.height() < 0.2)
            continue;
        const QPointF inView((visible.center().x() - shown.x()) * viewSize.width() / shown.width(),
                             (visible.center().y() - shown.y()) * viewSize.height() / shown.height());
        QTest::mouseClick(overlay, Qt::LeftButton, {}, inView.toPoint());
        QCOMPARE(overlay->selectedText(), word.text);
        clicked << word.text;
    }
    QCOMPARE(clicked, (QStringList{QStringLiteral("Quarterly"), QStringLiteral("report")}));
    QCOMPARE(analysed.size(), 1);

    // Ending the mode hides the overlay and empties it.
    sticker.session.finishImageTextSelection();
    QVERIFY(!overlay->isVisible());
    QVERIFY(!overlay->analysis());
    QVERIFY(!overlay->selectableItemsHighlighted());
    QCOMPARE(LiveTextSelectionCopy::copySelection(sticker.view.get()), std::nullopt);
}

void TestStickerMediaLayers::liveTextEndedBeforeTheAnalysisLeavesNothing() {
    auto engine = std::make_shared<ScriptedImageAnalyzerEngine>(
        [](const QImage&) { return std::optional(threeWords()); });
    engine->holdsAnalyses = true;
    Sticker sticker(platform());
    sticker.make(stillPicture(QSize(240, 160)), nullptr, engine);
    ImageAnalysisOverlayView* overlay = sticker.layers->liveTextOverlay();
    sticker.show();
    sticker.session.toggleImageTextSelection();
    QTRY_COMPARE(engine->started(), 1);
    sticker.session.finishImageTextSelection();
    engine->releaseOne();
    // The late result lands nowhere.
    QTest::qWait(100);
    QVERIFY(!overlay->analysis());
    QVERIFY(!overlay->selectableItemsHighlighted());
    // On again: a new analysis of the picture.
    engine->holdsAnalyses = false;
    sticker.session.toggleImageTextSelection();
    QTRY_VERIFY(overlay->selectableItemsHighlighted());
    QCOMPARE(engine->started(), 2);
}

void TestStickerMediaLayers::liveTextEndsByAClickOffEveryWord() {
    auto engine = std::make_shared<ScriptedImageAnalyzerEngine>(
        [](const QImage&) { return std::optional(threeWords()); });
    Sticker sticker(platform());
    sticker.make(stillPicture(QSize(240, 160)), nullptr, engine);
    ImageAnalysisOverlayView* overlay = sticker.layers->liveTextOverlay();
    sticker.show();
    sticker.session.toggleImageTextSelection();
    QTRY_VERIFY(overlay->selectableItemsHighlighted());
    // A click on a word selects it and keeps the mode.
    QTest::mouseClick(overlay, Qt::LeftButton, {}, QPoint(40, 35));
    QCoreApplication::processEvents();
    QVERIFY(sticker.session.isSelectingImageText());
    QCOMPARE(overlay->selectedText(), QStringLiteral("Quarterly"));
    // A drag that starts off every word keeps the mode too.
    QTest::mousePress(overlay, Qt::LeftButton, {}, QPoint(220, 150));
    QTest::mouseMove(overlay, QPoint(120, 100));
    QTest::mouseRelease(overlay, Qt::LeftButton, {}, QPoint(120, 100));
    QCoreApplication::processEvents();
    QVERIFY(sticker.session.isSelectingImageText());
    // A click off every word ends the highlight, and the mode.
    QTest::mouseClick(overlay, Qt::LeftButton, {}, QPoint(220, 150));
    QVERIFY(!overlay->selectableItemsHighlighted());
    QTRY_VERIFY(!sticker.session.isSelectingImageText());
    QVERIFY(!overlay->isVisible());
}

void TestStickerMediaLayers::liveTextNeedsASupportedEngine() {
    auto engine = std::make_shared<ScriptedImageAnalyzerEngine>(
        [](const QImage&) { return std::optional(threeWords()); }, false);
    Sticker sticker(platform());
    sticker.make(stillPicture(), nullptr, engine);
    QVERIFY(!sticker.layers->liveTextOverlay());
    sticker.show();
    // The mode still switches (the frame and the pointer routing are the window's); nothing is analysed.
    sticker.session.toggleImageTextSelection();
    QVERIFY(sticker.session.isSelectingImageText());
    QTest::qWait(50);
    QCOMPARE(engine->started(), 0);
    QVERIFY(!LiveTextSelectionCopy::copySelection(sticker.view.get()));
}

void TestStickerMediaLayers::multiFrame_data() {
    QTest::addColumn<QByteArray>("data");
    QTest::addColumn<bool>("multiFrame");
    const QByteArray header = QByteArray::fromHex("47494638396101000100800000000000ffffff");
    const QByteArray frame = QByteArray::fromHex("21f904000a0000002c0000000001000100000202440100");
    const QByteArray end("\x3b", 1);
    QTest::newRow("two-frame GIF") << animation().data.givenBytes() << true;
    QTest::newRow("one-frame GIF") << header + frame + end << false;
    QTest::newRow("PNG") << stillPicture().data.givenBytes() << false;
    QTest::newRow("empty") << QByteArray() << false;
    QTest::newRow("not a picture") << QByteArray("GIF89a but nothing else") << false;
}

void TestStickerMediaLayers::multiFrame() {
    QFETCH(QByteArray, data);
    QFETCH(bool, multiFrame);
    QCOMPARE(StickerImageFrameCount::isMultiFrame(data), multiFrame);
}

void TestStickerMediaLayers::pngBytes_data() {
    QTest::addColumn<bool>("fromPNG");
    QTest::addColumn<bool>("decodable");
    QTest::newRow("PNG bytes as copied") << true << true;
    QTest::newRow("JPEG re-encoded") << false << true;
    QTest::newRow("no picture: the bytes as they are") << false << false;
}

void TestStickerMediaLayers::pngBytes() {
    QFETCH(bool, fromPNG);
    QFETCH(bool, decodable);
    StickerImagePayload payload = fromPNG ? stillPicture() : jpegPicture();
    if (!decodable)
        payload.image = QImage();
    const QByteArray png = StickerContentSaver::pngBytes(payload).waitForBytes();
    if (fromPNG || !decodable) {
        QCOMPARE(png, payload.data.givenBytes());
        return;
    }
    QVERIFY(png.startsWith("\x89PNG"));
    QCOMPARE(QImage::fromData(png).size(), payload.image.size());

    // Saved through the panel under a ".png" name, written whole.
    QTemporaryDir dir;
    FakeSaveFileDialog dialog;
    dialog.answer = dir.filePath(QStringLiteral("picked.png"));
    QCOMPARE(StickerContentSaver::savePNG(payload, dialog, QDateTime(QDate(2026, 3, 4), QTime(5, 6, 7))),
             AnnotationFileSaver::Outcome::saved);
    QCOMPARE(fileBytes(*dialog.answer), png);
    QVERIFY(dialog.requests.value(0).proposedName.endsWith(QStringLiteral("_20260304_050607.png")));
}

void TestStickerMediaLayers::saveVideo_data() {
    // Where the panel points: "new", "other" (an existing file of another name), "source",
    // "source by another path", "unwritable" (a folder that is not there), "cancel".
    QTest::addColumn<QString>("destination");
    QTest::addColumn<AnnotationFileSaver::Outcome>("outcome");
    QTest::addColumn<QString>("toastKey");
    using Outcome = AnnotationFileSaver::Outcome;
    QTest::newRow("a new file") << "new" << Outcome::saved << QString();
    QTest::newRow("over a file of another name") << "other" << Outcome::saved << QString();
    QTest::newRow("the source itself") << "source" << Outcome::cancelled << "sticker.saveVideo.sameFile";
    QTest::newRow("the source by another path")
        << "source by another path" << Outcome::cancelled << "sticker.saveVideo.sameFile";
    QTest::newRow("a folder that is not there")
        << "unwritable" << Outcome::failed << "sticker.saveVideo.failed";
    QTest::newRow("cancelled") << "cancel" << Outcome::cancelled << QString();
}

void TestStickerMediaLayers::saveVideo() {
    QFETCH(QString, destination);
    QFETCH(AnnotationFileSaver::Outcome, outcome);
    QFETCH(QString, toastKey);
    QTemporaryDir dir;
    QVERIFY(QDir(dir.path()).mkdir(QStringLiteral("clips")));
    const QString source = dir.filePath(QStringLiteral("clips/Rec 1.mov"));
    const QByteArray movieBytes = QByteArray("moov").repeated(300000);
    QVERIFY(writeFile(source, movieBytes));
    const QString other = dir.filePath(QStringLiteral("old.mov"));
    QVERIFY(writeFile(other, "the old clip"));
    QVERIFY(QFile::link(dir.filePath(QStringLiteral("clips")), dir.filePath(QStringLiteral("link"))));

    const QMap<QString, std::optional<QString>> answers{
        {"new", dir.filePath(QStringLiteral("copy.mov"))},
        {"other", other},
        {"source", source},
        {"source by another path", dir.filePath(QStringLiteral("link/../clips/./Rec 1.mov"))},
        {"unwritable", dir.filePath(QStringLiteral("missing/copy.mov"))},
        {"cancel", std::nullopt}};
    FakeSaveFileDialog dialog;
    dialog.answer = answers.value(destination);
    QCOMPARE(StickerContentSaver::saveVideo(source, dialog), outcome);

    // The panel proposes the source's name and offers its type.
    QCOMPARE(dialog.requests.size(), 1);
    QCOMPARE(dialog.requests[0].proposedName, QStringLiteral("Rec 1.mov"));
    QVERIFY(dialog.requests[0].nameFilter.endsWith(QStringLiteral("(*.mov)")));
    QCOMPARE(dialog.requests[0].defaultSuffix, QStringLiteral("mov"));

    // The source is never touched; the other file changes only when it was chosen.
    QCOMPARE(fileBytes(source), movieBytes);
    QCOMPARE(fileBytes(other), destination == "other" ? movieBytes : QByteArray("the old clip"));
    if (destination == "new")
        QCOMPARE(fileBytes(*dialog.answer), movieBytes);
    // Nothing half-written is left beside the target.
    QStringList left = QDir(dir.path()).entryList(QDir::Files);
    left.sort();
    QStringList expected{QStringLiteral("old.mov")};
    if (destination == "new")
        expected.prepend(QStringLiteral("copy.mov"));
    QCOMPARE(left, expected);
    if (!toastKey.isEmpty())
        QCOMPARE(ScreenshotToast::text(), L(toastKey));
}

// Writes the layers over dark and light backdrops to sticker-media-gallery/ beside this
// test, for a person to look at: a letterboxed movie frame, and Live Text highlighted with
// a selection.
void TestStickerMediaLayers::gallery() {
    const QString folder =
        QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("sticker-media-gallery"));
    QVERIFY(QDir().mkpath(folder));
    MediaPlayback playback(QStringLiteral("/videos/Rec 1.mov"), true, true, true, true);
    auto& player = static_cast<FakePreviewPlayer&>(playback.player());
    Sticker movieSticker(platform(), QSizeF(240, 200));
    movieSticker.make(movie(), &playback);
    movieSticker.show();
    QVideoFrame frame(QVideoFrameFormat(QSize(64, 24), QVideoFrameFormat::Format_BGRA8888));
    QVERIFY(frame.map(QVideoFrame::WriteOnly));
    for (int y = 0; y < 24; ++y)
        for (int x = 0; x < 64; ++x)
            reinterpret_cast<quint32*>(frame.bits(0) + y * frame.bytesPerLine(0))[x] =
                qRgb(40 + x * 3, 90 + y * 4, 200 - x * 2);
    frame.unmap();
    qobject_cast<QVideoSink*>(player.videoOutput)->setVideoFrame(frame);

    auto engine = std::make_shared<ScriptedImageAnalyzerEngine>(
        [](const QImage&) { return std::optional(threeWords()); });
    Sticker textSticker(platform());
    StickerImagePayload words = stillPicture(QSize(240, 160));
    {
        QPainter painter(&words.image);
        painter.fillRect(words.image.rect(), Qt::white);
        painter.setPen(Qt::black);
        QFont font = TestFonts::named(TestFonts::sans(), painter.font());
        font.setPixelSize(26);
        painter.setFont(font);
        painter.drawText(QRectF(24, 24, 200, 24), QStringLiteral("Quarterly report"));
        painter.drawText(QRectF(24, 72, 200, 24), QStringLiteral("2026"));
    }
    textSticker.make(words, nullptr, engine);
    textSticker.show();
    textSticker.session.toggleImageTextSelection();
    ImageAnalysisOverlayView* overlay = textSticker.layers->liveTextOverlay();
    QTRY_VERIFY(overlay->selectableItemsHighlighted());
    overlay->selectWords(0, 1);

    for (const bool dark : {false, true}) {
        QImage page(QSize(560, 260), QImage::Format_ARGB32_Premultiplied);
        page.fill(dark ? QColor(0x2A, 0x2C, 0x34) : QColor(0xF6, 0xF6, 0xF7));
        QPainter painter(&page);
        movieSticker.view->render(&painter, QPoint(20, 30), QRegion(), QWidget::DrawChildren);
        textSticker.view->render(&painter, QPoint(290, 50), QRegion(), QWidget::DrawChildren);
        painter.end();
        const QString path =
            QDir(folder).filePath(QStringLiteral("media-layers-%1.png").arg(dark ? "dark" : "light"));
        QVERIFY(page.save(path));
        // The movie's frame shows between its bands, and the selection tints the first words.
        const QColor frameEnd = page.pixelColor(20 + 236, 30 + 100);
        QVERIFY(frameEnd.red() > 180 && frameEnd.blue() < 110);
        QVERIFY(page.pixelColor(290 + 30, 50 + 45).blue() > page.pixelColor(290 + 30, 50 + 45).red() + 40);
    }
}

QTEST_MAIN(TestStickerMediaLayers)
#include "tst_sticker_media_layers.moc"
