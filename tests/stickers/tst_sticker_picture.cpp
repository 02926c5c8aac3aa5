// The picture sticker's views, offscreen over a fake platform and a manual clock: the crop
// view's pixels for every turn, mirror and viewport (y upwards in the viewport, y downwards
// on the screen); the part of a large picture it reads; a picture at its own size drawn one
// to one at fractional scales, and scaled once zoomed; the host view's display modes and
// when it works the picture out again; the edges a press finds; the gestures it reports
// and the window it moves; the spin in a grown window and the mirror in place; and the
// content view's zoom, close, play glyph, Live Text frame and transparent reveal.
#include "StickerViewsTestSupport.h"
#include "platform/fake/FakePreviewPlayer.h"
#include "preview/MediaPlayback.h"
#include "stickers/content/StickerContentViews.h"
#include "stickers/content/StickerImageCropView.h"
#include "stickers/content/StickerPictureCanvas.h"
#include "stickers/content/StickerPictureView.h"
#include "stickers/model/StickerRanges.h"
#include "stickers/session/StickerSessionController.h"
#include "stickers/session/StickerZoomReadout.h"
#include "support/FakePlatform.h"

#include <QMouseEvent>
#include <QPainter>
#include <QTest>
#include <QWheelEvent>
#include <cmath>

using namespace StickerViews;

namespace {

const QColor red(220, 30, 40), green(40, 180, 70), blue(40, 80, 220), yellow(240, 210, 40);

// Four quadrants of one colour each, so that every turn and mirror can be told apart.
QImage quadrants(QSize size = QSize(400, 200)) {
    QImage image(size, QImage::Format_ARGB32_Premultiplied);
    QPainter painter(&image);
    const int w = size.width() / 2, h = size.height() / 2;
    painter.fillRect(QRect(0, 0, w, h), red);
    painter.fillRect(QRect(w, 0, w, h), green);
    painter.fillRect(QRect(0, h, w, h), blue);
    painter.fillRect(QRect(w, h, w, h), yellow);
    return image;
}

// A picture whose every pixel differs from its neighbours, so that any resampling shows.
QImage speckled(QSize size) {
    QImage image(size, QImage::Format_ARGB32_Premultiplied);
    for (int y = 0; y < size.height(); ++y)
        for (int x = 0; x < size.width(); ++x)
            image.setPixel(x, y, qRgb((x * 67 + y * 13) % 256, (y * 71 + x * 29) % 256, ((x ^ y) * 5) % 256));
    return image;
}

// The colours at the centres of the image's quadrants: top-left, top-right, bottom-left,
// bottom-right.
QList<QColor> quadrantColours(const QImage& image) {
    const int w = image.width(), h = image.height();
    QList<QColor> colours;
    for (const QPoint at : {QPoint(w / 4, h / 4), QPoint(3 * w / 4, h / 4), QPoint(w / 4, 3 * h / 4),
                            QPoint(3 * w / 4, 3 * h / 4)})
        colours << image.pixelColor(at);
    return colours;
}

struct Sticker {
    FakeStickerWindow window;
    StickerSessionController session;
    QStringList events;
    std::unique_ptr<StickerContentView> view;

    Sticker(FakePlatform& platform, QSizeF size) : session(size, 1, *platform.scheduler, *platform.screens) {
        window.current = QRectF(QPointF(300, 300), size);
        session.setWindow(&window);
        session.isImageGeometry = true;
        session.supportsViewportZoom = true;
    }
    StickerPictureView* make(FakePlatform& platform, const StickerImagePayload& payload,
                             MediaPlayback* playback = nullptr) {
        StickerContentCallbacks callbacks;
        callbacks.onClose = [this] { events << "close"; };
        callbacks.onHoverChanged = [this](bool on) { events << QStringLiteral("hover %1").arg(on); };
        callbacks.onPointerMovedChromeAlpha = [this](double alpha) {
            events << QStringLiteral("alpha %1").arg(alpha);
        };
        callbacks.onRightClick = [this](const QPoint&) { events << "menu"; };
        view =
            StickerContentViews::make(StickerPayload(payload), session, std::move(callbacks),
                                      StickerContentContext{*platform.scheduler, *platform.screens,
                                                            *platform.applicationIcons, *platform.clipboard},
                                      playback);
        // Shown, so that sizes reach the children at once.
        view->resize(window.current.size().toSize());
        view->show();
        auto* picture = static_cast<StickerPictureView*>(view.get());
        session.resolveAnimationHost = [picture] { return firstPictureCanvas(picture); };
        return picture;
    }
};

void send(QWidget* target, QEvent::Type type, QPointF at, Qt::MouseButtons buttons = Qt::LeftButton) {
    const Qt::MouseButton button = type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton;
    QMouseEvent event(type, at, target->mapToGlobal(at), button, buttons, Qt::NoModifier);
    QCoreApplication::sendEvent(target, &event);
}

// A press, moves along the way and a release, each step in view points.
void drag(QWidget* target, QPointF from, QList<QPointF> steps) {
    send(target, QEvent::MouseButtonPress, from);
    for (const QPointF step : steps)
        send(target, QEvent::MouseMove, step);
    send(target, QEvent::MouseButtonRelease, steps.isEmpty() ? from : steps.last(), Qt::NoButton);
}

} // namespace

class TestStickerPicture : public QObject {
    Q_OBJECT
private slots:
    void init() { platform_.emplace().install(); }
    void cleanup() { platform_.reset(); }
    void cropPixels_data();
    void cropPixels();
    void cropDrawsOnlyWhatReachesTheView();
    void pictureAtItsOwnSizeShowsOneToOne_data();
    void pictureAtItsOwnSizeShowsOneToOne();
    void zoomedPictureIsScaled();
    void displayModesAndRefreshes();
    void resizeEdges_data();
    void resizeEdges();
    void gestures();
    void scrollZoomsAboutThePointer_data();
    void scrollZoomsAboutThePointer();
    void spinGrowsTheWindowThenTakesTheTarget();
    void mirrorWhileZoomedAnimatesTheCrop();
    void pictureViewLayers();

private:
    FakePlatform& platform() { return *platform_; }
    std::optional<FakePlatform> platform_;
};

void TestStickerPicture::cropPixels_data() {
    QTest::addColumn<int>("turns");
    QTest::addColumn<bool>("horizontal");
    QTest::addColumn<bool>("vertical");
    QTest::addColumn<QRectF>("unit");
    QTest::addColumn<QList<QColor>>("expected");
    const QRectF all(0, 0, 1, 1);
    QTest::newRow("whole, direct") << 0 << false << false << all << QList<QColor>{red, green, blue, yellow};
    QTest::newRow("quarter clockwise")
        << 1 << false << false << all << QList<QColor>{blue, red, yellow, green};
    QTest::newRow("half") << 2 << false << false << all << QList<QColor>{yellow, blue, green, red};
    QTest::newRow("three quarters") << 3 << false << false << all << QList<QColor>{green, yellow, red, blue};
    QTest::newRow("five is one") << 5 << false << false << all << QList<QColor>{blue, red, yellow, green};
    QTest::newRow("mirror left-right")
        << 0 << true << false << all << QList<QColor>{green, red, yellow, blue};
    QTest::newRow("mirror top-bottom")
        << 0 << false << true << all << QList<QColor>{blue, yellow, red, green};
    // The mirror acts on the turned picture as it shows on the screen.
    QTest::newRow("turned then mirrored")
        << 1 << true << false << all << QList<QColor>{red, blue, green, yellow};
    // y grows upwards: (0.5, 0.5) is the top-right quarter.
    QTest::newRow("top-right quarter")
        << 0 << false << false << QRectF(0.5, 0.5, 0.5, 0.5) << QList<QColor>{green, green, green, green};
    QTest::newRow("bottom-left of the turned picture")
        << 1 << false << false << QRectF(0, 0, 0.5, 0.5) << QList<QColor>{yellow, yellow, yellow, yellow};
}

void TestStickerPicture::cropPixels() {
    QFETCH(int, turns);
    QFETCH(bool, horizontal);
    QFETCH(bool, vertical);
    QFETCH(QRectF, unit);
    QFETCH(QList<QColor>, expected);
    // The view has the shape of the part shown, as the sticker window does.
    QSize size = turns % 2 ? QSize(200, 400) : QSize(400, 200);
    size = QSize(qRound(size.width() * unit.width()), qRound(size.height() * unit.height())) * 2;
    QImage drawn(size, QImage::Format_ARGB32_Premultiplied);
    drawn.fill(Qt::transparent);
    QPainter painter(&drawn);
    StickerImageCropView::draw(painter, quadrants(), QRectF(drawn.rect()), unit, turns, horizontal, vertical);
    painter.end();
    QCOMPARE(quadrantColours(drawn), expected);
}

void TestStickerPicture::cropDrawsOnlyWhatReachesTheView() {
    // A tenth of each side of an 8000 × 6000 picture turned a quarter, in 1440 × 900: the
    // picture's own 800 × 600 pixels under the viewport, no more.
    const auto placed = StickerImageCropView::geometry(QSizeF(8000, 6000), QRectF(0, 0, 1440, 900),
                                                       QRectF(0.45, 0.45, 0.1, 0.1), 1, false, false);
    QVERIFY(placed);
    QVERIFY(std::abs(placed->pictureRect.width() - 800) < 1);
    QVERIFY(std::abs(placed->pictureRect.height() - 600) < 1);
    QVERIFY(QRectF(0, 0, 8000, 6000).contains(placed->pictureRect));
    // The view's corners come from the corners of R.
    const QRectF back = placed->pictureToView.mapRect(placed->pictureRect);
    QVERIFY(std::abs(back.width() - 1440) < 1 && std::abs(back.height() - 900) < 1);

    // Nothing to draw: an empty viewport, no picture, a picture of no size.
    QVERIFY(!StickerImageCropView::geometry(QSizeF(400, 200), QRectF(0, 0, 10, 10), QRectF(0, 0, 0, 1), 1,
                                            false, false));
    QVERIFY(!StickerImageCropView::geometry(QSizeF(0, 200), QRectF(0, 0, 10, 10), QRectF(0, 0, 1, 1), 1,
                                            false, false));
    QImage untouched(20, 20, QImage::Format_ARGB32_Premultiplied);
    untouched.fill(Qt::transparent);
    QPainter painter(&untouched);
    StickerImageCropView::draw(painter, QImage(), QRectF(0, 0, 20, 20), QRectF(0, 0, 1, 1), 1, false, false);
    StickerImageCropView::draw(painter, quadrants(), QRectF(0, 0, 20, 20), QRectF(0, 0, 0, 1), 1, false,
                               false);
    painter.end();
    QCOMPARE(qAlpha(untouched.pixel(10, 10)), 0);
}

void TestStickerPicture::pictureAtItsOwnSizeShowsOneToOne_data() {
    QTest::addColumn<double>("scale");
    QTest::addColumn<QSize>("pixels");
    // The view as the window system leaves it in whole points: a picture of odd pixels at a
    // fractional scale gets a point more or less than pixels / scale.
    QTest::addColumn<QSize>("view");
    // Where the view stands in its window, in points; at 1.25 an odd offset is half a pixel.
    QTest::addColumn<int>("offset");
    QTest::newRow("1") << 1.0 << QSize(699, 375) << QSize(699, 375) << 0;
    QTest::newRow("1.25") << 1.25 << QSize(699, 375) << QSize(559, 300) << 0;
    QTest::newRow("1.25, half a pixel in") << 1.25 << QSize(699, 377) << QSize(559, 302) << 2;
    QTest::newRow("1.5, a pixel lost to rounding") << 1.5 << QSize(699, 375) << QSize(465, 249) << 0;
    QTest::newRow("1.5, half a pixel over") << 1.5 << QSize(701, 377) << QSize(467, 251) << 0;
    QTest::newRow("2, a point short") << 2.0 << QSize(699, 375) << QSize(349, 187) << 0;
    QTest::newRow("2, a point over") << 2.0 << QSize(699, 375) << QSize(350, 188) << 0;
}

void TestStickerPicture::pictureAtItsOwnSizeShowsOneToOne() {
    QFETCH(double, scale);
    QFETCH(QSize, pixels);
    QFETCH(QSize, view);
    QFETCH(int, offset);
    Sticker sticker(platform(), QSizeF(view));
    StickerImagePayload payload = stillPicture();
    payload.image = speckled(pixels);
    StickerPictureView* shown = sticker.make(platform(), payload);
    StickerPictureCanvas* host = shown->hostView();
    QCOMPARE(host->size(), view);
    // Drawn as the window's backing store is: device pixels at the scale.
    const QSizeF device = QSizeF(view + QSize(offset, offset)) * scale;
    QImage drawn(std::ceil(device.width()), std::ceil(device.height()), QImage::Format_ARGB32_Premultiplied);
    drawn.setDevicePixelRatio(scale);
    drawn.fill(Qt::transparent);
    host->render(&drawn, QPoint(offset, offset), QRegion(), QWidget::DrawChildren);

    // The picture's pixels land one to one from the device pixel at the view's corner to
    // the last one whose centre the view covers, a last row or column it covers only in part
    // included; the rounded corners are left out.
    const int origin = int(std::round(offset * scale));
    const int columns = std::min(pixels.width(), int(std::round(device.width())) - origin);
    const int rows = std::min(pixels.height(), int(std::round(device.height())) - origin);
    const int corner = int(std::ceil(StickerAppearance::cornerRadius * scale)) + 1;
    int differing = 0;
    for (int y = 0; y < rows; ++y) {
        for (int x = 0; x < columns; ++x) {
            const bool inCorner = (x < corner || x >= columns - corner) && (y < corner || y >= rows - corner);
            if (!inCorner && drawn.pixel(origin + x, origin + y) != payload.image.pixel(x, y))
                ++differing;
        }
    }
    QCOMPARE(differing, 0);
}

void TestStickerPicture::zoomedPictureIsScaled() {
    // A third of the picture's size at 1.5: the whole picture shows, scaled down.
    Sticker sticker(platform(), QSizeF(233, 125));
    StickerImagePayload payload = stillPicture();
    payload.image = quadrants(QSize(699, 375));
    StickerPictureView* shown = sticker.make(platform(), payload);
    QImage drawn(350, 188, QImage::Format_ARGB32_Premultiplied);
    drawn.setDevicePixelRatio(1.5);
    drawn.fill(Qt::transparent);
    shown->hostView()->render(&drawn, QPoint(), QRegion(), QWidget::DrawChildren);
    QCOMPARE(quadrantColours(drawn), (QList<QColor>{red, green, blue, yellow}));
}

void TestStickerPicture::displayModesAndRefreshes() {
    Sticker sticker(platform(), QSizeF(300, 200));
    StickerPictureView* view = sticker.make(platform(), stillPicture(QSize(300, 200)));
    StickerPictureCanvas* host = view->hostView();
    QVERIFY(!host->isTransformedMode());
    QVERIFY(host->isImageViewShown());
    QVERIFY(!host->isCropViewShown());

    // The same viewport twice, or none twice, works nothing out again.
    int refreshes = host->refreshCount();
    host->setViewportUnitRect(std::nullopt);
    QCOMPARE(host->refreshCount(), refreshes);
    host->setViewportUnitRect(QRectF(0.25, 0.25, 0.5, 0.5));
    QCOMPARE(host->refreshCount(), ++refreshes);
    QVERIFY(host->isCropViewShown());
    QVERIFY(!host->isImageViewShown());
    QCOMPARE(host->cropView()->unitRect(), QRectF(0.25, 0.25, 0.5, 0.5));
    host->setViewportUnitRect(QRectF(0.25, 0.25, 0.5, 0.5));
    QCOMPARE(host->refreshCount(), refreshes);
    host->setViewportUnitRect(std::nullopt);
    QCOMPARE(host->refreshCount(), ++refreshes);
    QVERIFY(!host->isCropViewShown());

    // Four turns refresh but stay plain: only the turns modulo 4 choose the mode.
    host->setRotationQuarterTurns(4);
    QCOMPARE(host->refreshCount(), ++refreshes);
    QVERIFY(!host->isTransformedMode());
    QVERIFY(host->isImageViewShown());

    // Committing turns and mirrors together works the picture out once.
    host->commitDisplayedTransform(1, true, false);
    QCOMPARE(host->refreshCount(), ++refreshes);
    QVERIFY(host->isCropViewShown());
    QCOMPARE(host->cropView()->quarterTurns(), 1);
    QVERIFY(host->cropView()->flipHorizontal());
    QCOMPARE(host->cropView()->unitRect(), QRectF(0, 0, 1, 1));

    // An equal picture that is another image object is a new picture; the same one is not.
    const QImage same = host->sourceImage();
    host->setSourceImage(same);
    QCOMPARE(host->refreshCount(), refreshes);
    host->setSourceImage(same.copy());
    QCOMPARE(host->refreshCount(), ++refreshes);

    // Revealed while transparent, the transformed picture shows neither view.
    sticker.session.setOpacity(0);
    sticker.session.setCommandRevealingTransparentSticker(true);
    QVERIFY(host->isContentHiddenForTransparentReveal());
    QVERIFY(!host->isCropViewShown());
    QImage grabbed(view->size(), QImage::Format_ARGB32_Premultiplied);
    grabbed.fill(Qt::transparent);
    view->render(&grabbed, QPoint(), QRegion(), QWidget::DrawChildren);
    QCOMPARE(qAlpha(grabbed.pixel(150, 100)), 0);
    QVERIFY(qAlpha(grabbed.pixel(150, 0)) > 100);
    sticker.session.setCommandRevealingTransparentSticker(false);
    QVERIFY(host->isCropViewShown());

    // The shadow switch: on for a new host, off once however often it is switched off.
    QCOMPARE(host->shadowOpacity(), 0.22f);
    host->setShowsShadow(false);
    host->setShowsShadow(false);
    QCOMPARE(host->shadowOpacity(), 0.0f);

    // Depth first: the first host in child order, each subtree searched before the next.
    QWidget root;
    QWidget branch(&root);
    auto* deep = new StickerPictureCanvas(picture(), nullptr, true, sticker.session, *platform().screens,
                                          new QWidget(&branch));
    new StickerPictureCanvas(picture(), nullptr, true, sticker.session, *platform().screens, &root);
    QCOMPARE(firstPictureCanvas(&root), deep);
}

void TestStickerPicture::resizeEdges_data() {
    QTest::addColumn<QPointF>("at");
    QTest::addColumn<bool>("zoomedIn");
    QTest::addColumn<int>("edge");
    const int none = -1;
    auto row = [](const char* name, QPointF at, int edge, bool zoomed = false) {
        QTest::newRow(name) << at << zoomed << edge;
    };
    using E = StickerResizeEdge;
    row("10 inside the left side moves", QPointF(10, 100), none);
    row("6 inside the left side resizes", QPointF(6, 100), int(E::left));
    row("10 from left and top is the corner", QPointF(10, 10), int(E::topLeft));
    row("top-right corner", QPointF(289, 11), int(E::topRight));
    row("bottom-left corner", QPointF(12, 188), int(E::bottomLeft));
    row("bottom-right corner", QPointF(295, 195), int(E::bottomRight));
    row("right side", QPointF(293, 100), int(E::right));
    row("top side", QPointF(150, 7), int(E::top));
    row("bottom side", QPointF(150, 193), int(E::bottom));
    row("just outside the left side", QPointF(-7, 100), int(E::left));
    row("beyond the band", QPointF(-9, 100), none);
    row("the middle", QPointF(150, 100), none);
    row("zoomed in place, every press pans", QPointF(3, 100), none, true);
}

void TestStickerPicture::resizeEdges() {
    QFETCH(QPointF, at);
    QFETCH(bool, zoomedIn);
    QFETCH(int, edge);
    Sticker sticker(platform(), QSizeF(300, 200));
    StickerPictureCanvas* host = sticker.make(platform(), stillPicture())->hostView();
    if (zoomedIn)
        host->setViewportUnitRect(QRectF(0.2, 0.2, 0.5, 0.5));
    const auto found = host->resizeEdgeAt(at);
    QCOMPARE(found ? int(*found) : -1, edge);
}

void TestStickerPicture::gestures() {
    Sticker sticker(platform(), QSizeF(300, 200));
    StickerPictureCanvas* host = sticker.make(platform(), stillPicture())->hostView();
    QStringList calls;
    QList<QPointF> pans;
    std::optional<StickerResizeEdge> resized;
    QRectF resizeStart;
    host->onDragStarted = [&] { calls << "drag started"; };
    host->onToggleVideoPlayback = [&] { calls << "toggle"; };
    host->onPan = [&](const QPointF& delta) { pans << delta; };
    host->onResizeEdge = [&](const QRectF& start, StickerResizeEdge edge, const QPointF&, const QPointF&) {
        resized = edge;
        resizeStart = start;
    };
    host->onDoubleClick = [&] { calls << "double"; };

    // A drag in the middle moves the window by the pointer's travel, y upwards.
    drag(host, QPointF(150, 100), {QPointF(155, 103), QPointF(170, 95)});
    QCOMPARE(sticker.window.current.topLeft(), QPointF(320, 305));
    QCOMPARE(calls, QStringList{"drag started"});
    QVERIFY(!resized);
    QVERIFY(!QGuiApplication::overrideCursor());

    // A press that travels 1.5 points is a click; 3 points is a drag.
    calls.clear();
    drag(host, QPointF(150, 100), {QPointF(151.5, 100)});
    QCOMPARE(calls, (QStringList{"drag started", "toggle"}));
    calls.clear();
    drag(host, QPointF(150, 100), {QPointF(153, 100)});
    QCOMPARE(calls, QStringList{"drag started"});

    // On the rim: a resize from the window frame at the press, and never a click.
    calls.clear();
    const QRectF before = sticker.window.current;
    drag(host, QPointF(4, 100), {QPointF(4, 100)});
    QCOMPARE(resized, std::optional(StickerResizeEdge::left));
    QCOMPARE(resizeStart, before);
    QVERIFY(calls.isEmpty());

    // A double click ends what the first click began and starts nothing.
    send(host, QEvent::MouseButtonPress, QPointF(150, 100));
    send(host, QEvent::MouseButtonRelease, QPointF(150, 100), Qt::NoButton);
    send(host, QEvent::MouseButtonDblClick, QPointF(150, 100));
    send(host, QEvent::MouseButtonRelease, QPointF(150, 100), Qt::NoButton);
    QCOMPARE(calls, (QStringList{"drag started", "toggle", "double"}));

    // Zoomed in place every press pans, step by step, and the window stays.
    host->setViewportUnitRect(QRectF(0.2, 0.2, 0.5, 0.5));
    const QRectF zoomed = sticker.window.current;
    drag(host, QPointF(4, 100), {QPointF(10, 100), QPointF(10, 110)});
    QCOMPARE(pans, (QList<QPointF>{QPointF(6, 0), QPointF(0, -10)}));
    QCOMPARE(sticker.window.current, zoomed);

    // In Live Text selection the presses are the overlay's: nothing moves.
    host->setViewportUnitRect(std::nullopt);
    host->setSelectingImageText(true);
    calls.clear();
    drag(host, QPointF(150, 100), {QPointF(190, 140)});
    QVERIFY(calls.isEmpty());
    QCOMPARE(sticker.window.current, zoomed);
}

void TestStickerPicture::scrollZoomsAboutThePointer_data() {
    QTest::addColumn<QPoint>("pixels");
    QTest::addColumn<QPoint>("angle");
    QTest::addColumn<double>("factor");
    QTest::newRow("trackpad +10") << QPoint(0, 10) << QPoint(0, 0) << std::exp(0.1);
    QTest::newRow("trackpad -10") << QPoint(0, -10) << QPoint(0, 0) << std::exp(-0.1);
    QTest::newRow("wheel notch") << QPoint(0, 0) << QPoint(0, 120) << std::exp(0.1);
    QTest::newRow("sideways pixels, a notch up") << QPoint(4, 0) << QPoint(0, 120) << std::exp(0.01);
    QTest::newRow("nothing") << QPoint(0, 0) << QPoint(0, 0) << 1.0;
}

void TestStickerPicture::scrollZoomsAboutThePointer() {
    QFETCH(QPoint, pixels);
    QFETCH(QPoint, angle);
    QFETCH(double, factor);
    Sticker sticker(platform(), QSizeF(300, 200));
    StickerPictureCanvas* host = sticker.make(platform(), stillPicture())->hostView();
    QWheelEvent wheel(QPointF(150, 100), host->mapToGlobal(QPointF(150, 100)), pixels, angle, Qt::NoButton,
                      Qt::NoModifier, Qt::NoScrollPhase, false);
    QCoreApplication::sendEvent(host, &wheel);
    QVERIFY(std::abs(sticker.session.scale() - factor) < 1e-9);
}

void TestStickerPicture::spinGrowsTheWindowThenTakesTheTarget() {
    Sticker sticker(platform(), QSizeF(300, 200));
    StickerPictureView* view = sticker.make(platform(), stillPicture(QSize(300, 200)));
    StickerPictureCanvas* host = view->hostView();
    sticker.session.rotate90DegreesClockwise();
    QVERIFY(host->isAnimatingRotation());
    QVERIFY(!host->isImageViewShown());
    QVERIFY(!host->isCropViewShown());
    // Grown about its centre so that the picture clears the edges at every angle.
    QCOMPARE(sticker.window.current, QRectF(273, 223, 354, 354));
    // A second turn while one runs is refused.
    sticker.session.rotate90DegreesClockwise();
    platform().scheduler->advance(StickerPictureCanvas::spinSeconds / 2);
    QVERIFY(host->isAnimatingRotation());
    // Halfway the snapshot stands at 45°: the grown window's corners stay clear.
    view->resize(354, 354);
    QImage middle(host->size(), QImage::Format_ARGB32_Premultiplied);
    middle.fill(Qt::transparent);
    host->render(&middle, QPoint(), QRegion(), QWidget::DrawChildren);
    QCOMPARE(qAlpha(middle.pixel(20, 20)), 0);
    QVERIFY(qAlpha(middle.pixel(177, 177)) == 255);
    platform().scheduler->advance(StickerPictureCanvas::spinSeconds);
    QVERIFY(!host->isAnimatingTransform());
    QCOMPARE(sticker.session.rotationQuarterTurns(), 1);
    QCOMPARE(sticker.window.current, QRectF(350, 250, 200, 300));
    QVERIFY(host->isCropViewShown());
    QCOMPARE(host->cropView()->quarterTurns(), 1);

    // The snapshot casts the picture's shadow, or none with the shadow off.
    for (const bool shadow : {true, false}) {
        host->setShowsShadow(shadow);
        view->resize(200, 300);
        QStringList ends;
        host->animateRotation90Clockwise(
            sticker.window.current, [&] { ends << "spun"; }, [&] { ends << "done"; });
        QImage frame(360, 360, QImage::Format_ARGB32_Premultiplied);
        frame.fill(Qt::transparent);
        QPainter painter(&frame);
        host->paintSpinFrame(painter, QRectF(frame.rect()), 0);
        painter.end();
        // Just below the picture's bottom edge, where the shadow falls.
        QCOMPARE(qAlpha(frame.pixel(180, 180 + 150 + 3)) > 0, shadow);
        platform().scheduler->advance(1);
        QCOMPARE(ends, (QStringList{"spun", "done"}));
    }
}

void TestStickerPicture::mirrorWhileZoomedAnimatesTheCrop() {
    // The host alone: its viewport is set here, not by the session.
    Sticker sticker(platform(), QSizeF(300, 200));
    StickerPictureCanvas hostView(picture(QSize(300, 200)), nullptr, true, sticker.session,
                                  *platform().screens);
    StickerPictureCanvas* host = &hostView;
    host->resize(300, 200);
    sticker.session.resolveAnimationHost = [host] { return host; };
    host->applyViewportUnitRect(QRectF(0.5, 0.5, 0.5, 0.5));
    sticker.session.flipHorizontally();
    platform().scheduler->advance(StickerPictureCanvas::flipSeconds / 2);
    QVERIFY(host->isAnimatingTransform());
    QVERIFY(!host->isImageViewShown());
    QVERIFY(!host->cropView()->layerTransform().isIdentity());
    platform().scheduler->advance(StickerPictureCanvas::flipSeconds);
    QVERIFY(!host->isAnimatingTransform());
    QVERIFY(host->cropView()->layerTransform().isIdentity());
    QVERIFY(host->cropView()->flipHorizontal());
    QCOMPARE(host->cropView()->unitRect(), QRectF(0.5, 0.5, 0.5, 0.5));
}

void TestStickerPicture::pictureViewLayers() {
    Sticker still(platform(), QSizeF(300, 200));
    StickerPictureView* view = still.make(platform(), stillPicture());
    QVERIFY(!view->showsPausedGlyph());
    QVERIFY(!view->toolTip().isEmpty());
    // A double click closes; a wheel notch zooms about the pointer, animated.
    view->hostView()->onDoubleClick();
    QCOMPARE(still.events, QStringList{"close"});
    view->hostView()->onScroll(1, false, QPointF(450, 400));
    QVERIFY(std::abs(still.session.scale() - std::exp(0.1)) < 1e-9);
    // The Live Text frame shows while selecting; dismissing the highlight ends it.
    still.session.toggleImageTextSelection();
    QVERIFY(view->showsTextSelectionFrame());
    QVERIFY(view->hostView()->isSelectingImageText());
    view->hostView()->onLiveTextHighlightDismissed();
    QVERIFY(!still.session.isSelectingImageText());
    QVERIFY(!view->showsTextSelectionFrame());
    // Only a fully transparent sticker is revealed by its outline.
    still.session.setOpacity(0.0002);
    still.session.setCommandRevealingTransparentSticker(true);
    QVERIFY(!view->hostView()->isContentHiddenForTransparentReveal());
    still.session.setOpacity(1);
    still.session.setOpacity(0.0001);
    still.session.setCommandRevealingTransparentSticker(true);
    QVERIFY(view->hostView()->isContentHiddenForTransparentReveal());

    // A paused video shows the glyph, a playing one does not; a click toggles it.
    MediaPlayback playback(QStringLiteral("/videos/Rec 1.mov"), false, true, true, true);
    Sticker film(platform(), QSizeF(300, 200));
    StickerPictureView* movieView = film.make(platform(), movie(), &playback);
    QVERIFY(movieView->showsPausedGlyph());
    movieView->hostView()->onToggleVideoPlayback();
    QVERIFY(playback.isPlaying());
    QVERIFY(!movieView->showsPausedGlyph());
    movieView->hostView()->onToggleVideoPlayback();
    QVERIFY(movieView->showsPausedGlyph());
}

QTEST_MAIN(TestStickerPicture)
#include "tst_sticker_picture.moc"
