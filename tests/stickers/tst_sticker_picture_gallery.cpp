// Renders the picture sticker's looks to PNG files under the build folder
// (sticker-gallery/ beside this test), dark and light, for a person to look at: plain,
// turned a quarter, mirrored, zoomed in place, halfway through a spin in its grown window,
// with the Live Text frame, a paused video's play glyph, and revealed while transparent.
// Each picture is also checked to hold more than its backdrop.
#include "StickerViewsTestSupport.h"
#include "preview/MediaPlayback.h"
#include "shared/ui/PanelTheme.h"
#include "stickers/content/StickerContentViews.h"
#include "stickers/content/StickerPictureCanvas.h"
#include "stickers/content/StickerPictureView.h"
#include "stickers/session/StickerSessionController.h"
#include "stickers/session/StickerZoomReadout.h"
#include "support/FakePlatform.h"

#include <QApplication>
#include <QDir>
#include <QPainter>
#include <QSet>
#include <QStyleFactory>
#include <QTest>

using namespace StickerViews;

namespace {

enum class Look { plain, turned, mirrored, zoomed, spinning, liveText, pausedVideo, revealed };

} // namespace

class TestStickerPictureGallery : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void init() { platform_.emplace().install(); }
    void cleanup() { platform_.reset(); }
    void looks();

private:
    QDir folder_;
    std::optional<FakePlatform> platform_;
};

void TestStickerPictureGallery::initTestCase() {
    QApplication::setStyle(QStyleFactory::create(QStringLiteral("Fusion")));
    folder_ = QDir(QCoreApplication::applicationDirPath());
    QVERIFY(folder_.mkpath(QStringLiteral("sticker-gallery")));
    QVERIFY(folder_.cd(QStringLiteral("sticker-gallery")));
}

void TestStickerPictureGallery::looks() {
    const struct {
        const char* name;
        Look look;
    } rows[] = {{"plain", Look::plain},
                {"turned", Look::turned},
                {"mirrored", Look::mirrored},
                {"zoomed", Look::zoomed},
                {"spinning", Look::spinning},
                {"live-text", Look::liveText},
                {"paused-video", Look::pausedVideo},
                {"revealed", Look::revealed}};
    const QSize pictureSize(360, 240);
    for (const auto& row : rows) {
        for (const bool dark : {false, true}) {
            FakeStickerWindow window;
            window.current = QRectF(QPointF(100, 300), QSizeF(pictureSize));
            StickerSessionController session(QSizeF(pictureSize), 1, *platform_->scheduler,
                                             *platform_->screens);
            session.setWindow(&window);
            session.isImageGeometry = true;
            session.supportsViewportZoom = true;
            std::unique_ptr<MediaPlayback> playback;
            StickerImagePayload payload = stillPicture(pictureSize);
            if (row.look == Look::pausedVideo) {
                payload = movie();
                payload.image = picture(pictureSize);
                playback = std::make_unique<MediaPlayback>(*payload.videoPath, false, true, true, true);
            }
            auto view = StickerContentViews::make(StickerPayload(payload), session, {},
                                                  {*platform_->scheduler, *platform_->screens,
                                                   *platform_->applicationIcons, *platform_->clipboard},
                                                  playback.get());
            auto* pictureView = static_cast<StickerPictureView*>(view.get());
            StickerPictureCanvas* host = pictureView->hostView();
            session.resolveAnimationHost = [host] { return host; };
            PanelTheme::write(view.get(), PanelTheme{dark, AccentColor::blue});
            view->resize(pictureSize);
            view->show();
            QVERIFY(QTest::qWaitForWindowExposed(view.get()));
            QSize shown = pictureSize;
            switch (row.look) {
            case Look::turned:
                session.rotate90DegreesClockwise();
                platform_->scheduler->advance(1);
                shown = pictureSize.transposed();
                break;
            case Look::mirrored:
                session.flipHorizontally();
                platform_->scheduler->advance(1);
                break;
            case Look::zoomed:
                host->applyViewportUnitRect(QRectF(0.5, 0.4, 0.5, 0.5));
                break;
            case Look::spinning:
                session.rotate90DegreesClockwise();
                platform_->scheduler->advance(StickerPictureCanvas::spinSeconds * 0.4);
                shown = StickerPictureCanvas::spinWindowSize(QSizeF(pictureSize)).toSize();
                break;
            case Look::liveText:
                session.toggleImageTextSelection();
                break;
            case Look::revealed:
                session.setOpacity(0);
                session.setCommandRevealingTransparentSticker(true);
                break;
            default:
                break;
            }
            view->resize(shown);
            QImage image = backdrop(shown + QSize(40, 40), dark);
            QPainter painter(&image);
            view->render(&painter, QPoint(20, 20), QRegion(), QWidget::DrawChildren);
            painter.end();
            const QString name = QStringLiteral("picture-%1-%2").arg(row.name, dark ? "dark" : "light");
            QVERIFY2(colourCount(image) >= 12, qPrintable(name));
            QVERIFY(image.save(folder_.filePath(name + QStringLiteral(".png"))));
            if (row.look == Look::spinning)
                platform_->scheduler->advance(1);
        }
    }
}

QTEST_MAIN(TestStickerPictureGallery)
#include "tst_sticker_picture_gallery.moc"
