// Renders the selection overlay's window in the states of its region gestures to PNG
// files under the build folder (overlay-gestures-gallery/ beside this test), for a person
// to look at: the committed region with its chrome and size badge, and a move of the
// region in progress. Each state is also checked where it must differ.
#include "OverlayGesturesTestSupport.h"

#include "screen/RegionInfoBadgeView.h"

#include <QDir>
#include <QLinearGradient>

namespace {

// Something like a desktop: a gradient with a light window and its title bar.
QImage desktop() {
    QImage image(overlayW, overlayH, QImage::Format_ARGB32_Premultiplied);
    QPainter painter(&image);
    QLinearGradient gradient(0, 0, overlayW, overlayH);
    gradient.setColorAt(0, QColor(70, 110, 160));
    gradient.setColorAt(1, QColor(220, 200, 170));
    painter.fillRect(image.rect(), gradient);
    painter.fillRect(QRect(120, 90, 460, 300), QColor(245, 245, 245));
    painter.fillRect(QRect(120, 90, 460, 30), QColor(200, 200, 205));
    painter.fillRect(QRect(150, 150, 200, 16), QColor(90, 90, 100));
    painter.fillRect(QRect(150, 180, 320, 12), QColor(160, 160, 170));
    return image;
}

} // namespace

class TestOverlayGesturesGallery : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void chromeAndMove();

private:
    QDir folder_;
};

void TestOverlayGesturesGallery::initTestCase() {
    folder_ = QDir(QCoreApplication::applicationDirPath());
    QVERIFY(folder_.mkpath(QStringLiteral("overlay-gestures-gallery")));
    QVERIFY(folder_.cd(QStringLiteral("overlay-gestures-gallery")));
}

void TestOverlayGesturesGallery::chromeAndMove() {
    GestureFixture f(desktop());
    const QRectF region(140, 200, 360, 240);
    f.select(region);
    QVERIFY(f.view->completion().editor());
    // An arrow drawn through the canvas, and the pointer over the right-hand handle.
    f.view->completion().editor()->setTool(AnnotationTool::arrow);
    f.press(QPointF(200, 400));
    f.drag(QPointF(330, 330));
    f.release(QPointF(330, 330));
    f.view->completion().editor()->setTool(AnnotationTool::select);
    f.view->completion().editor()->setSelectedID(std::nullopt);
    f.view->selectionForTesting().setCornerRadius(12);
    f.view->drawing().applyCanvasCornerRadius();
    f.view->selectionForTesting().hoverHandle(RectHandle::right);
    f.settle();
    const QImage chrome = f.view->grab().toImage();
    QVERIFY(chrome.save(folder_.filePath(QStringLiteral("chrome-and-badge.png"))));
    // The badge shows above the region's upper-left corner.
    const QRect badge = f.view->regionChrome().regionBadge()->geometry();
    QVERIFY(badge.bottom() < f.view->toWidget(region).top());

    // A move in progress: the chrome is hidden, the overlay draws the region and its arrow.
    f.view->selectionForTesting().hoverHandle(std::nullopt);
    f.press(QPointF(450, 260));
    f.drag(QPointF(520, 230));
    f.settle();
    QVERIFY(!f.view->regionChrome().regionBadge()->isVisible());
    const QImage moving = f.view->grab().toImage();
    QVERIFY(moving.save(folder_.filePath(QStringLiteral("region-move.png"))));
    QVERIFY(moving != chrome);
    f.release(QPointF(520, 230));
    f.settle();
    const QImage moved = f.view->grab().toImage();
    QVERIFY(moved.save(folder_.filePath(QStringLiteral("region-moved.png"))));
    QCOMPARE(f.view->selection().committedSelection(), std::optional<QRectF>(region.translated(70, -30)));
}

QTEST_MAIN(TestOverlayGesturesGallery)
#include "tst_screenshot_overlay_gestures_gallery.moc"
