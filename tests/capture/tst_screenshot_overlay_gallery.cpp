// Renders the overlay's own layer in its main states to PNG files under the build folder
// (overlay-gallery/ beside this test), for a person to look at; each state must differ
// from the plain dimmed display.
#include "OverlayTestSupport.h"

#include <QDir>
#include <QLinearGradient>

using View = ScreenshotOverlayView;

namespace {

// A desktop with two windows, in display pixels at scale 1.
QImage desktop() {
    QImage image = frozenDisplay();
    QPainter painter(&image);
    QLinearGradient gradient(0, 0, overlayWidth, overlayHeight);
    gradient.setColorAt(0, QColor(60, 100, 150));
    gradient.setColorAt(1, QColor(210, 190, 160));
    painter.fillRect(image.rect(), gradient);
    for (const QRect& window : {QRect(100, 100, 400, 300), QRect(300, 200, 600, 500)}) {
        painter.fillRect(window, QColor(245, 245, 245));
        painter.fillRect(QRect(window.topLeft(), QSize(window.width(), 30)), QColor(200, 200, 205));
        painter.fillRect(window.adjusted(30, 60, -window.width() / 2, -window.height() / 2),
                         QColor(90, 140, 220));
    }
    return image;
}

using Setup = std::function<void(OverlayFixture&)>;

} // namespace

Q_DECLARE_METATYPE(Setup)

class TestScreenshotOverlayGallery : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() {
        folder_ = QDir(QCoreApplication::applicationDirPath());
        QVERIFY(folder_.mkpath(QStringLiteral("overlay-gallery")));
        QVERIFY(folder_.cd(QStringLiteral("overlay-gallery")));
    }

    void states_data() {
        QTest::addColumn<Setup>("setup");
        QTest::newRow("window-hover") << Setup([](OverlayFixture& f) {
            f.setWindows(twoWindowList());
            f.view->windows().performDrawingHover({700, 400});
        });
        QTest::newRow("selection-drag-with-guides") << Setup([](OverlayFixture& f) {
            f.view->selectionForTesting().beginDrag(QPointF(600, 250), false, false);
            f.view->selectionForTesting().dragTo(QPointF(1100, 620), QPointF(1100, 620), false, false);
            f.view->selectionForTesting().setLoupePoint(std::nullopt);
        });
        QTest::newRow("element-chosen") << Setup([](OverlayFixture& f) {
            f.view->elements().setElementModeActiveForTesting(true);
            f.view->elements().setElementChainForTesting({{nullptr, QRectF(130, 640, 170, 60)}});
        });
        QTest::newRow("element-permission-notice") << Setup([](OverlayFixture& f) {
            f.view->elements().setElementModeActiveForTesting(true);
            f.view->elements().setElementNeedsPermissionForTesting(true);
        });
        QTest::newRow("region-resize-with-guides") << Setup([](OverlayFixture& f) {
            f.annotate(QRectF(400, 250, 500, 300), false);
            f.view->selectionForTesting().beginHandleDrag(RectHandle::topLeft, QPointF(400, 250));
            f.view->selectionForTesting().resizeTo(QRectF(360, 250, 540, 330), QPointF(360, 250),
                                                   QPointF(360, 250));
        });
        QTest::newRow("reselect-offer") << Setup([](OverlayFixture& f) {
            f.annotate(QRectF(1000, 100, 300, 200), false);
            f.view->selectionForTesting().hoverReselectWindow(QRectF(100, 500, 400, 300), std::nullopt);
        });
    }

    void states() {
        QFETCH(Setup, setup);
        OverlayFixture f(desktop());
        const QImage plain = f.render();
        setup(f);
        const QImage image = f.render();
        QVERIFY(image != plain);
        QVERIFY(image.save(
            folder_.filePath(QString::fromLatin1(QTest::currentDataTag()) + QStringLiteral(".png"))));
    }

private:
    static QList<WindowListEntry> twoWindowList() {
        return {listWindow(11, QRectF(100, 100, 400, 300)), listWindow(22, QRectF(300, 200, 600, 500))};
    }
    QDir folder_;
};

QTEST_MAIN(TestScreenshotOverlayGallery)
#include "tst_screenshot_overlay_gallery.moc"
