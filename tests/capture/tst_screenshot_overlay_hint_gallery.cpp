// Renders the selection overlay with its loupe and hint panel in each state and mode to
// PNG files under the build folder (overlay-hint-gallery/ beside this test), for a person
// to look at.
#include "OverlayGesturesTestSupport.h"
#include "capture/screenshot/ScreenshotHintPanelView.h"

#include <QDir>

namespace {
using Mode = ScreenshotOverlayMode;
} // namespace

Q_DECLARE_METATYPE(ScreenshotOverlayMode)

class TestOverlayHintGallery : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void overlay_data();
    void overlay();

private:
    QDir folder_;
};

void TestOverlayHintGallery::initTestCase() {
    folder_ = QDir(QCoreApplication::applicationDirPath());
    QVERIFY(folder_.mkpath(QStringLiteral("overlay-hint-gallery")));
    QVERIFY(folder_.cd(QStringLiteral("overlay-hint-gallery")));
}

void TestOverlayHintGallery::overlay_data() {
    QTest::addColumn<QString>("setup");
    QTest::addColumn<Mode>("mode");
    QTest::addColumn<double>("scale");
    QTest::newRow("idle-annotate-loupe") << "hover" << Mode::annotate << 1.0;
    QTest::newRow("idle-annotate-loupe-top-right-scale2") << "hover top right" << Mode::annotate << 2.0;
    QTest::newRow("idle-record") << "hover" << Mode::record << 1.0;
    QTest::newRow("idle-captureText") << "" << Mode::captureText << 1.0;
    QTest::newRow("idle-scrollCapture") << "" << Mode::scrollCapture << 1.0;
    QTest::newRow("idle-translate") << "" << Mode::translate << 1.0;
    QTest::newRow("dragging") << "drag" << Mode::annotate << 1.0;
    QTest::newRow("elementPick") << "element" << Mode::annotate << 1.0;
    QTest::newRow("pointer") << "select" << Mode::annotate << 1.0;
    QTest::newRow("tool-arrow") << "arrow" << Mode::annotate << 1.0;
    QTest::newRow("recordArmed") << "armed" << Mode::record << 1.0;
}

void TestOverlayHintGallery::overlay() {
    QFETCH(QString, setup);
    QFETCH(Mode, mode);
    QFETCH(double, scale);
    GestureFixture f(rampDisplay(scale), scale, mode);
    if (setup == QLatin1String("hover")) {
        f.view->windows().performDrawingHover(QPointF(200, 330));
    } else if (setup == QLatin1String("hover top right")) {
        f.view->windows().performDrawingHover(QPointF(780, 590));
    } else if (setup == QLatin1String("drag")) {
        f.press(QPointF(120, 90));
        f.drag(QPointF(380, 260));
    } else if (setup == QLatin1String("element")) {
        f.view->elements().setElementModeActiveForTesting(true);
        f.view->elements().setElementChainForTesting({{AccessibleElementRef(), QRectF(300, 300, 160, 40)}});
    } else if (setup == QLatin1String("select") || setup == QLatin1String("arrow")) {
        f.select(QRectF(120, 90, 300, 200));
        if (setup == QLatin1String("arrow"))
            f.view->completion().editor()->setTool(AnnotationTool::arrow);
    } else if (setup == QLatin1String("armed")) {
        f.view->selectionForTesting().commit(QRectF(120, 90, 300, 200));
        f.view->selectionForTesting().enterAnnotation();
        f.view->selectionForTesting().setCornerRadius(0);
    }
    f.view->hints().updateHintPanel();
    f.settle(0.3);
    QVERIFY(f.view->hints().hintPanel());
    QCOMPARE(f.view->hints().hintPanel()->opacity(), 1.0);

    const QImage picture = f.view->grab().toImage();
    const QString path =
        folder_.filePath(QStringLiteral("%1.png").arg(QString::fromLatin1(QTest::currentDataTag())));
    QVERIFY(picture.save(path));
    // The panel darkens the display under it.
    // A point of its margin, clear of any text.
    const QRect frame = f.view->hints().hintPanel()->geometry();
    const QPoint centre(frame.left() + 5, frame.center().y());
    f.view->hints().hintPanel()->hide();
    const QImage without = f.view->grab().toImage();
    QVERIFY2(picture.pixelColor(centre).lightness() < without.pixelColor(centre).lightness(),
             qPrintable(path));
}

QTEST_MAIN(TestOverlayHintGallery)
#include "tst_screenshot_overlay_hint_gallery.moc"
