// Renders the overlay with its children (toolbar, badges, armed bar) in the states of
// the region's extras to PNG files under the build folder (overlay-extras-gallery/ beside
// this test), for a person to look at; each must differ from the plain dimmed display.
#include "OverlayTestSupport.h"

#include <QDir>
#include <QLinearGradient>

namespace {

// A desktop with two windows, in display pixels at scale 1.
QImage desktop() {
    QImage image = frozenDisplay();
    QPainter painter(&image);
    QLinearGradient gradient(0, 0, overlayWidth, overlayHeight);
    gradient.setColorAt(0, QColor(60, 100, 150));
    gradient.setColorAt(1, QColor(210, 190, 160));
    painter.fillRect(image.rect(), gradient);
    for (const QRect& window : {QRect(100, 100, 400, 300), QRect(600, 200, 600, 500)}) {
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

class TestOverlayExtrasGallery : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() {
        folder_ = QDir(QCoreApplication::applicationDirPath());
        QVERIFY(folder_.mkpath(QStringLiteral("overlay-extras-gallery")));
        QVERIFY(folder_.cd(QStringLiteral("overlay-extras-gallery")));
    }

    void states_data() {
        QTest::addColumn<Setup>("setup");
        QTest::newRow("toolbar-below")
            << Setup([](OverlayFixture& f) { f.view->commitSelection(QRectF(400, 350, 640, 380)); });
        QTest::newRow("toolbar-above")
            << Setup([](OverlayFixture& f) { f.view->commitSelection(QRectF(400, 0, 640, 500)); });
        QTest::newRow("toolbar-inside") << Setup(
            [](OverlayFixture& f) { f.view->commitSelection(QRectF(0, 0, overlayWidth, overlayHeight)); });
        QTest::newRow("composite-badges") << Setup([](OverlayFixture& f) {
            // The first desktop window joins a region drawn over the second one (Ctrl held).
            f.view->commitSelection(QRectF(700, 250, 400, 300));
            f.setWindows({listWindow(5, QRectF(100, 100, 400, 300))});
            f.view->preCapturedWindowImages.insert(5, desktop().copy(100, 100, 400, 300));
            f.view->reselectHoverWindowID = 5;
            f.view->reselectHoverRect = QRectF(100, 500, 400, 300);
            f.view->appendHoveredWindow();
            QCOMPARE(f.view->composition.layers().size(), 2);
            f.view->commandHeldWhileAnnotating = true;
            f.view->chrome->update();
        });
    }

    void states() {
        QFETCH(Setup, setup);
        OverlayFixture f(desktop());
        f.view->editorServices = [&f] { return f.editorServices(); };
        const QImage before = f.view->grab().toImage();
        setup(f);
        OverlayFixture::settle();
        f.platform.scheduler->advance(0);
        OverlayFixture::settle();
        const QImage image = f.view->grab().toImage();
        QVERIFY(image != before);
        QVERIFY(image.save(folder_.filePath(QStringLiteral("%1.png").arg(QTest::currentDataTag()))));
    }

private:
    QDir folder_;
};

QTEST_MAIN(TestOverlayExtrasGallery)
#include "tst_screenshot_overlay_extras_gallery.moc"
