// Renders the overlay with its children (toolbar, badges, armed bar) in the states of
// the region's extras to PNG files under the build folder (overlay-extras-gallery/ beside
// this test), for a person to look at; each must differ from the plain dimmed display.
#include "OverlayTestSupport.h"
#include "capture/screenshot/ArmedRecordingUI.h"
#include "capture/screenshot/QRBadgeView.h"
#include "editor/session/AnnotationEditorController.h"
#include "platform/fake/ScriptedImageAnalyzerEngine.h"

#include <QEnterEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QThreadPool>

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

// Three QR codes along the top of whatever region is analysed.
ImageAnalysis threeCodes() {
    ImageAnalysis found;
    for (double x : {0.1, 0.45, 0.8})
        found.codes.append(
            {QStringLiteral("code %1").arg(x), QStringLiteral("QRCode"), QRectF(x, 0.6, 0.1, 0.25)});
    return found;
}

// Runs deferred work and the thread pool's deliveries until nothing is left.
void settleWork(OverlayFixture& f) {
    for (int turn = 0; turn < 4; ++turn) {
        f.platform.scheduler->advance(0);
        QCoreApplication::sendPostedEvents();
        QThreadPool::globalInstance()->waitForDone();
    }
    QCoreApplication::sendPostedEvents();
}

// A stand-in for the recording interface's armed bar: its format and its buttons' texts.
QWidget* armedBarStandIn() {
    auto* bar = new QWidget;
    auto* row = new QHBoxLayout(bar);
    for (const char* text : {"MP4", "GIF", "Camera", "Effects", "Cancel", "Record"})
        row->addWidget(new QLabel(QString::fromLatin1(text), bar));
    return bar;
}

// The recording interface with the stand-in bar and no previews.
class StandInArmedRecording final : public ArmedRecordingUI {
public:
    QWidget* makeBar(RecordingArmedModel&, BarActions) override { return armedBarStandIn(); }
    bool isCameraMenuOpen() const override { return false; }
    bool hasCameraPreview() const override { return false; }
    void showCameraPreview(const QRectF&) override {}
    void updateCameraPreview(const QRectF&) override {}
    void resumeCameraPreview(const QRectF&) override {}
    void suspendCameraPreview() override {}
    void endCameraPreview(bool) override {}
    void handOffCameraPreview() override {}
    void presentCameraMenu() override {}
    void moveCameraToCorner(int) override {}
    void refreshEffectsPreview(const QRectF&) override {}
    void updateEffectsPreview(const QRectF&) override {}
    void resumeEffectsPreview(const QRectF&) override {}
    void suspendEffectsPreview() override {}
    void endEffectsPreview() override {}
};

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
        QTest::newRow("toolbar-below") << Setup(
            [](OverlayFixture& f) { f.view->completion().commitSelection(QRectF(400, 350, 640, 380)); });
        QTest::newRow("toolbar-above") << Setup(
            [](OverlayFixture& f) { f.view->completion().commitSelection(QRectF(400, 0, 640, 500)); });
        QTest::newRow("toolbar-inside") << Setup([](OverlayFixture& f) {
            f.view->completion().commitSelection(QRectF(0, 0, overlayWidth, overlayHeight));
        });
        QTest::newRow("composite-badges") << Setup([](OverlayFixture& f) {
            // The first desktop window joins a region drawn over the second one (Ctrl held).
            f.view->completion().commitSelection(QRectF(700, 250, 400, 300));
            f.setWindows({listWindow(5, QRectF(100, 100, 400, 300))});
            f.view->windowList().addPreCapturedImage(5, desktop().copy(100, 100, 400, 300));
            f.view->selectionForTesting().hoverReselectWindow(QRectF(100, 500, 400, 300), 5);
            f.view->composites().appendHoveredWindow();
            QCOMPARE(f.view->composites().composition().layers().size(), 2);
            f.view->compositeLayers().setCommandHeldForTesting(true);
            f.view->regionChrome().chrome()->update();
        });
        QTest::newRow("qr-badges-idle-hovered-confirmed") << Setup([](OverlayFixture& f) {
            // Three codes along the region's top: the middle badge hovered, the right one clicked.
            f.view->completion().commitSelection(QRectF(300, 300, 700, 300));
            f.view->completion().editor()->toggleOCRMode();
            settleWork(f);
            QCOMPARE(f.view->textCapture().qrBadges().size(), 3);
            QWidget* hovered = f.view->textCapture().qrBadges()[1];
            QEnterEvent enter(QPointF(12, 12), hovered->mapToGlobal(QPointF(12, 12)),
                              hovered->mapToGlobal(QPointF(12, 12)));
            QCoreApplication::sendEvent(hovered, &enter);
            QWidget* clicked = f.view->textCapture().qrBadges()[2];
            QMouseEvent release(QEvent::MouseButtonRelease, QPointF(12, 12),
                                clicked->mapToGlobal(QPointF(12, 12)), Qt::LeftButton, Qt::NoButton,
                                Qt::NoModifier);
            QCoreApplication::sendEvent(clicked, &release);
            QVERIFY(static_cast<QRBadgeView*>(clicked)->confirmed());
        });
        QTest::newRow("armed-region") << Setup([](OverlayFixture& f) {
            f.view->setMode(ScreenshotOverlayMode::record);
            f.view->selectionForTesting().setCornerRadius(8);
            f.view->completion().commitSelection(QRectF(400, 300, 640, 400));
        });
    }

    void states() {
        QFETCH(Setup, setup);
        // Only OCR mode asks the analyzer (it finds the three codes); the other states never do.
        // Only an armed region asks for the bar.
        StandInArmedRecording armed;
        OverlayFixture f(
            desktop(), 1, ScreenshotOverlayMode::annotate, Qt::NoModifier,
            [](FakePlatform& platform) {
                platform.imageAnalyzerEngine = std::make_shared<ScriptedImageAnalyzerEngine>(
                    [](const QImage&) { return std::optional<ImageAnalysis>(threeCodes()); });
            },
            &armed);
        f.view->handOffForTesting().editorServices = [&f] { return f.editorServices(); };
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
