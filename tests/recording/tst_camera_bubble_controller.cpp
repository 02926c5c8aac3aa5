// The camera bubble's controller offscreen, with a scripted camera and fake windows: when a
// bubble shows, where, what the owner hears, the camera it opens and at which quality,
// pausing, switching on and off, a camera that fails, and the armed preview's hand-off.
#include "CameraBubbleTestSupport.h"
#include "platform/fake/FakeCameraSource.h"
#include "platform/fake/FakeCaptureDevices.h"
#include "platform/fake/FakePanelWindows.h"
#include "platform/fake/FakeScreens.h"
#include "platform/fake/FakeSystemSound.h"
#include "platform/fake/FakeWindowServer.h"
#include "platform/fake/InMemoryPreferencesStore.h"
#include "platform/fake/ManualScheduler.h"
#include "platform/fake/RecordingSystemLog.h"
#include "recording/onscreen/RecordingCameraBubbleView.h"
#include "recording/onscreen/RecordingCameraController.h"
#include "recording/onscreen/RecordingCameraLayout.h"
#include "recording/onscreen/RecordingCameraRenderer.h"
#include "recording/session/RecordingArmedPreviews.h"
#include "shared/settings/AppSettings.h"
#include "shared/settings/SettingsStore.h"

#include <QDir>
#include <QTest>

namespace {

const QList<CaptureDevice> twoCameras{{"usb-A", "Webcam A"}, {"usb-B", "Webcam B"}};

// One 1920x1080 display, two cameras, everything faked.
struct Fixture {
    InMemoryPreferencesStore defaults;
    FakeScreens screens{{FakeScreens::display(QRectF(0, 0, 1920, 1080), 0, 40)}};
    FakePanelWindows windows;
    FakeWindowServer windowServer;
    ManualScheduler scheduler;
    FakeCameraSource camera;
    std::shared_ptr<FakeCaptureDevices> devices = std::make_shared<FakeCaptureDevices>();
    FakeSystemSound sound;
    RecordingSystemLog systemLog;
    QStringList diagnostics;
    // Shared by the controllers made here, as one owner's are.
    std::shared_ptr<RecordingCameraController::LastProbe> lastProbe =
        std::make_shared<RecordingCameraController::LastProbe>();
    int enabledChanges = 0;
    int windowChanges = 0;

    Fixture() { devices->setCameras(twoCameras); }
    // Hidden panels go later; before the fakes they use.
    ~Fixture() { QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete); }

    RecordingCameraController::Services services() {
        return {defaults,  screens,
                windows,   windowServer,
                scheduler, camera,
                devices,   sound,
                systemLog, [this](const QString& line) { diagnostics.append(line); },
                {},        lastProbe};
    }
    std::unique_ptr<RecordingCameraController> make() {
        auto controller =
            std::make_unique<RecordingCameraController>(RecordingCameraPreferences(defaults), services());
        watch(*controller);
        return controller;
    }
    void watch(RecordingCameraController& controller) {
        controller.onEnabledChange = [this] { ++enabledChanges; };
        controller.onOverlayWindowsChanged = [this] { ++windowChanges; };
    }
    bool storedEnabled() { return SettingsStore(defaults).load().recordingCameraEnabled; }
    bool storesEnabled() {
        return defaults.storedObjectForKey(QStringLiteral("recordingCameraEnabled")).has_value();
    }
};

RecordingCameraOptions enabledOptions() {
    RecordingCameraOptions options;
    options.enabled = true;
    return options;
}

// Waits for the cameras' answer to come back from its worker and show the bubble.
bool shown(RecordingCameraController& controller) {
    return QTest::qWaitFor([&] { return controller.isShowing(); }, 5000);
}

} // namespace

class TestCameraBubbleController : public QObject {
    Q_OBJECT
private slots:
    void showsAtTheStoredPlaceAndOpensTheChosenCamera();
    void framesReachTheBubble();
    void unusable_data();
    void unusable();
    void followKeepsPlaceAndSize();
    void anotherCameraReopensWithoutDisappearing();
    void zoomWhileArmingAsksForLargerFrames();
    void switchingOnAndOff();
    void pausedLookBeforeAndAfterShowing();
    void aCameraThatFailsHidesTheBubble();
    void closeStopsTheCamera();
    void armedPreviewHandOff();
    void armedPreviewEndsUnlessHandedOff();
};

void TestCameraBubbleController::showsAtTheStoredPlaceAndOpensTheChosenCamera() {
    Fixture f;
    auto controller = f.make();
    RecordingCameraOptions options = enabledOptions();
    options.deviceID = QStringLiteral("usb-B");
    controller->setStage(RecordingCameraStage::arming);
    controller->prepare(QRectF(100, 100, 800, 600), options);
    // The cameras are asked on a worker: nothing shows before the answer.
    QVERIFY(!controller->isShowing());
    QVERIFY(shown(*controller));
    QVERIFY(controller->isAvailable());
    QCOMPARE(f.enabledChanges, 1);
    QCOMPARE(f.windowChanges, 1);
    QVERIFY(controller->overlayWindowID().has_value());
    QCOMPARE(*controller->overlayWindowID(), quint32(controller->panel()->winId()));
    // Automatic size for a 600-point side: 160, box 180, bottom right with a 16-point inset.
    QCOMPARE(*controller->bubbleFrame(), QRectF(100 + 800 - 16 - 180, 100 + 16, 180, 180));
    QCOMPARE(controller->panel()->level(), RecordingCameraLevels::arming);
    QCOMPARE(f.camera.lastStartedID(), QStringLiteral("usb-B"));
    QCOMPARE(f.camera.lastResolution(), QSize(1280, 720));
    QCOMPARE(controller->bubbleCameras(), twoCameras);
    QVERIFY(f.diagnostics.isEmpty());
    // The recording stage brings the main-menu level; nothing else changes.
    controller->reconfigure(QRectF(100, 100, 800, 600), controller->options(),
                            RecordingCameraStage::recording);
    QCOMPARE(controller->panel()->level(), RecordingCameraLevels::recording);
    QCOMPARE(f.enabledChanges, 1);
    QCOMPARE(f.windowChanges, 1);
    QCOMPARE(f.camera.runningCaptures(), 1);

    // The next controller starts with the cameras as last asked: its bubble shows at once.
    auto next = f.make();
    next->prepare(QRectF(100, 100, 800, 600), enabledOptions());
    QVERIFY(next->isShowing());
    QCOMPARE(f.camera.runningCaptures(), 2);
}

void TestCameraBubbleController::framesReachTheBubble() {
    Fixture f;
    auto controller = f.make();
    controller->prepare(QRectF(0, 0, 900, 900), enabledOptions());
    QVERIFY(shown(*controller));
    RecordingCameraBubbleView& bubble = controller->panel()->bubble();
    QVERIFY(bubble.isPlaceholderVisible());
    // A 160-point circle at scale 1 asks for a 160x160 picture.
    QCOMPARE(controller->renderer()->parameters().targetPixelSize, QSize(160, 160));
    QVERIFY(f.camera.deliver(
        FakeCameraSource::frame(QVideoFrameFormat::Format_YUYV, QSize(1280, 720), QColor(200, 60, 40))));
    QTRY_VERIFY(!bubble.isPlaceholderVisible());
    QCOMPARE(bubble.contentImage().size(), QSize(160, 160));
    const QColor centre = bubble.contentImage().pixelColor(80, 80);
    QVERIFY2(centre.red() > 170 && centre.green() < 100, qPrintable(centre.name()));
    QCOMPARE(controller->cameraSourceSize(), QSizeF(1280, 720));

    // A picture a person can look at: camera-bubble-controller.png beside this program.
    f.scheduler.advance(0.1);
    const QImage first = bubble.contentImage();
    QVERIFY(f.camera.deliver(FakeCameraSource::frameFromImage(cameraPicture(QSize(1280, 720)))));
    QTRY_VERIFY(bubble.contentImage() != first);
    QImage sheet(controller->panel()->size(), QImage::Format_ARGB32_Premultiplied);
    sheet.fill(QColor(236, 236, 236));
    controller->panel()->render(&sheet, QPoint(), QRegion(), QWidget::DrawChildren);
    QVERIFY(
        sheet.save(QDir(QCoreApplication::applicationDirPath()).filePath("camera-bubble-controller.png")));
}

void TestCameraBubbleController::unusable_data() {
    QTest::addColumn<QRectF>("region");
    QTest::addColumn<QList<CaptureDevice>>("cameras");
    QTest::addColumn<QSet<QString>>("refusing");
    QTest::addColumn<QString>("storedID");
    QTest::newRow("region too small for 72 points")
        << QRectF(10, 20, 120, 60) << twoCameras << QSet<QString>{} << QString();
    QTest::newRow("no camera") << QRectF(0, 0, 800, 600) << QList<CaptureDevice>{} << QSet<QString>{}
                               << QString();
    QTest::newRow("the chosen camera refuses")
        << QRectF(0, 0, 800, 600) << twoCameras << QSet<QString>{"usb-B"} << QStringLiteral("usb-B");
    // A stored id naming no listed camera means the first one, here refusing.
    QTest::newRow("unlisted id, first camera refuses")
        << QRectF(0, 0, 800, 600) << twoCameras << QSet<QString>{"usb-A"} << QStringLiteral("usb-Gone");
}

void TestCameraBubbleController::unusable() {
    QFETCH(QRectF, region);
    QFETCH(QList<CaptureDevice>, cameras);
    QFETCH(QSet<QString>, refusing);
    QFETCH(QString, storedID);
    Fixture f;
    f.devices->setCameras(cameras);
    f.devices->setRefusingCameras(refusing);
    auto controller = f.make();
    RecordingCameraOptions options = enabledOptions();
    if (!storedID.isEmpty())
        options.deviceID = storedID;
    controller->prepare(region, options);
    // The unavailable line comes once the cameras have answered.
    QTRY_COMPARE(f.diagnostics.size(), 1);
    QCOMPARE(f.diagnostics.first(),
             QStringLiteral("camera: unavailable for this session (region {{%1, %2}, {%3, %4}})")
                 .arg(region.x())
                 .arg(region.y())
                 .arg(region.width())
                 .arg(region.height()));
    QVERIFY(!controller->isShowing());
    QVERIFY(!controller->isAvailable());
    QCOMPARE(f.enabledChanges, 0);
    QCOMPARE(f.camera.runningCaptures(), 0);
    // Switching on finds no camera: a beep, nothing stored.
    controller->setEnabled(true);
    controller->toggle();
    QCOMPARE(f.sound.beeps, 2);
    QVERIFY(!f.storesEnabled());
    QVERIFY(!controller->isShowing());
}

void TestCameraBubbleController::followKeepsPlaceAndSize() {
    Fixture f;
    auto controller = f.make();
    controller->prepare(QRectF(0, 0, 800, 600), enabledOptions());
    QVERIFY(shown(*controller));
    const QRectF before = *controller->bubbleFrame();
    controller->follow(QRectF(300, 200, 800, 600));
    QCOMPARE(*controller->bubbleFrame(), before.translated(300, 200));
    QCOMPARE(controller->bubbleRegion(), QRectF(300, 200, 800, 600));
}

void TestCameraBubbleController::anotherCameraReopensWithoutDisappearing() {
    Fixture f;
    auto controller = f.make();
    controller->prepare(QRectF(0, 0, 800, 600), enabledOptions());
    QVERIFY(shown(*controller));
    QCOMPARE(f.camera.lastStartedID(), QStringLiteral("usb-A"));
    const quint32 firstWindow = *controller->overlayWindowID();
    RecordingCameraOptions options = controller->options();
    options.deviceID = QStringLiteral("usb-B");
    controller->reconfigure(QRectF(0, 0, 800, 600), options, RecordingCameraStage::recording);
    QVERIFY(controller->isShowing());
    QCOMPARE(f.camera.lastStartedID(), QStringLiteral("usb-B"));
    QCOMPARE(f.enabledChanges, 1);
    QCOMPARE(f.windowChanges, 2);
    QVERIFY(*controller->overlayWindowID() != firstWindow);
    // The first camera stops on the session queue.
    QTRY_COMPARE(f.camera.runningCaptures(), 1);
}

void TestCameraBubbleController::zoomWhileArmingAsksForLargerFrames() {
    Fixture f;
    auto controller = f.make();
    controller->setStage(RecordingCameraStage::arming);
    controller->prepare(QRectF(0, 0, 800, 600), enabledOptions());
    QVERIFY(shown(*controller));
    RecordingCameraOptions zoomed = controller->options();
    zoomed.zoom = 1.5;
    // While recording a zoom changes the picture, never the camera's frames.
    controller->reconfigure(QRectF(0, 0, 800, 600), zoomed, RecordingCameraStage::recording);
    QCOMPARE(controller->renderer()->parameters().zoom, 1.5);
    QVERIFY(!controller->renderer()->isHolding());
    QTest::qWait(50);
    QCOMPARE(f.camera.lastResolution(), QSize(1280, 720));
    // While arming the camera changes over to 1080p frames and the last picture holds.
    controller->reconfigure(QRectF(0, 0, 800, 600), zoomed, RecordingCameraStage::arming);
    QVERIFY(controller->renderer()->isHolding());
    QTRY_COMPARE(f.camera.lastResolution(), QSize(1920, 1080));
    QTRY_COMPARE(f.diagnostics.size(), 1);
    QVERIFY2(
        f.diagnostics.first().startsWith(QString::fromUtf8("camera preset: hd720 → hd1080 committed in ")),
        qPrintable(f.diagnostics.first()));
    // The same quality again asks nothing.
    controller->reconfigure(QRectF(0, 0, 800, 600), zoomed, RecordingCameraStage::arming);
    QTest::qWait(50);
    QCOMPARE(f.diagnostics.size(), 1);
    QCOMPARE(f.camera.runningCaptures(), 1);
}

void TestCameraBubbleController::switchingOnAndOff() {
    Fixture f;
    auto controller = f.make();
    controller->prepare(QRectF(0, 0, 800, 600), RecordingCameraOptions());
    QTRY_VERIFY(controller->isAvailable());
    QVERIFY(!controller->isShowing());
    // Off while hidden: nothing, nothing saved.
    controller->setEnabled(false);
    QVERIFY(!f.storesEnabled());
    controller->setEnabled(true);
    QVERIFY(controller->isShowing());
    QVERIFY(f.storedEnabled());
    QCOMPARE(f.enabledChanges, 1);
    // On while shown: nothing.
    f.defaults.removeObject(QStringLiteral("recordingCameraEnabled"));
    controller->setEnabled(true);
    QVERIFY(!f.storesEnabled());
    controller->toggle();
    QVERIFY(!controller->isShowing());
    QVERIFY(!controller->options().enabled);
    QVERIFY(f.storesEnabled());
    QVERIFY(!f.storedEnabled());
    QCOMPARE(f.enabledChanges, 2);
    QCOMPARE(f.windowChanges, 2);
    QTRY_COMPARE(f.camera.runningCaptures(), 0);
    controller->toggle();
    QVERIFY(controller->isShowing());
    QVERIFY(f.storedEnabled());
    QCOMPARE(f.sound.beeps, 0);
}

void TestCameraBubbleController::pausedLookBeforeAndAfterShowing() {
    Fixture f;
    auto controller = f.make();
    controller->setPaused(true);
    controller->prepare(QRectF(0, 0, 800, 600), enabledOptions());
    QVERIFY(shown(*controller));
    RecordingCameraBubbleView& bubble = controller->panel()->bubble();
    QVERIFY(bubble.isPauseVisible());
    QCOMPARE(bubble.contentOpacity(), 0.55);
    controller->setPaused(false);
    QVERIFY(!bubble.isPauseVisible());
    QCOMPARE(bubble.contentOpacity(), 1.0);
    controller->setPaused(true);
    QCOMPARE(bubble.contentOpacity(), 0.55);
}

void TestCameraBubbleController::aCameraThatFailsHidesTheBubble() {
    Fixture f;
    f.camera.setStartFailure(QStringLiteral("device busy"));
    auto controller = f.make();
    controller->prepare(QRectF(0, 0, 800, 600), enabledOptions());
    QVERIFY(shown(*controller));
    QTRY_VERIFY(!controller->isShowing());
    QVERIFY(!controller->isAvailable());
    QVERIFY(!controller->overlayWindowID());
    QCOMPARE(f.enabledChanges, 2);
    QCOMPARE(f.windowChanges, 2);
    QCOMPARE(f.systemLog.lines(), QStringList{QStringLiteral(
                                      "[Tovra] camera bubble: no usable input for Webcam A (device busy)")});
    QTRY_COMPARE(f.camera.runningCaptures(), 0);
    // A failure reported after the camera is gone is no news.
    QVERIFY(controller->isShowing() == false);
    controller->setEnabled(true);
    QCOMPARE(f.sound.beeps, 1);
}

void TestCameraBubbleController::closeStopsTheCamera() {
    Fixture f;
    auto controller = f.make();
    controller->prepare(QRectF(0, 0, 800, 600), enabledOptions());
    QVERIFY(shown(*controller));
    controller->close();
    QVERIFY(!controller->isShowing());
    QVERIFY(!controller->overlayWindowID());
    QVERIFY(!controller->renderer());
    // Closing calls neither callback.
    QCOMPARE(f.enabledChanges, 1);
    QCOMPARE(f.windowChanges, 1);
    QTRY_COMPARE(f.camera.runningCaptures(), 0);
    QVERIFY(
        !f.camera.deliver(FakeCameraSource::frame(QVideoFrameFormat::Format_NV12, QSize(640, 480), Qt::red)));
}

void TestCameraBubbleController::armedPreviewHandOff() {
    Fixture f;
    RecordingArmedPreviews previews({[&f] { return f.services(); }, {}});
    const QRectF region(0, 0, 800, 600);
    previews.showCameraPreview(region, enabledOptions());
    RecordingCameraController* preview = previews.cameraPreview();
    QVERIFY(preview);
    QCOMPARE(preview->stage(), RecordingCameraStage::arming);
    QVERIFY(shown(*preview));
    QVERIFY(previews.hasCameraPreview());
    QCOMPARE(preview->panel()->level(), RecordingCameraLevels::arming);
    // Suspended while the region changes, then back in front at the new place.
    previews.suspendCameraPreview();
    QVERIFY(!preview->panel()->isVisible());
    previews.resumeCameraPreview(region.translated(50, 0));
    QVERIFY(preview->panel()->isVisible());
    QCOMPARE(preview->bubbleRegion(), region.translated(50, 0));

    previews.handOffCameraPreview();
    // The overlay's teardown and a disabled re-show leave the bubble for the recording.
    previews.endCameraPreview(false);
    previews.showCameraPreview(region, RecordingCameraOptions());
    QCOMPARE(previews.cameraPreview(), preview);
    QVERIFY(preview->isShowing());
    const std::unique_ptr<RecordingCameraController> taken = previews.takeCameraPreview();
    QCOMPARE(taken.get(), preview);
    QVERIFY(!previews.cameraPreview());
    QVERIFY(taken->isShowing());
    f.watch(*taken);
    taken->reconfigure(region, taken->options(), RecordingCameraStage::recording);
    QCOMPARE(taken->panel()->level(), RecordingCameraLevels::recording);
    QCOMPARE(f.enabledChanges, 0);
    QCOMPARE(f.camera.runningCaptures(), 1);
    // The next arming makes a preview of its own, shown at once with the cameras the
    // first one found.
    previews.showCameraPreview(region, enabledOptions());
    QVERIFY(previews.cameraPreview() && previews.cameraPreview() != taken.get());
    QVERIFY(previews.hasCameraPreview());
}

void TestCameraBubbleController::armedPreviewEndsUnlessHandedOff() {
    Fixture f;
    RecordingArmedPreviews previews({[&f] { return f.services(); }, {}});
    const QRectF region(0, 0, 800, 600);
    previews.showCameraPreview(region, enabledOptions());
    QVERIFY(shown(*previews.cameraPreview()));
    previews.endCameraPreview(false);
    QVERIFY(!previews.cameraPreview());
    QTRY_COMPARE(f.camera.runningCaptures(), 0);

    // An abandoned start ends the handed-off preview by force.
    previews.showCameraPreview(region, enabledOptions());
    QVERIFY(shown(*previews.cameraPreview()));
    previews.handOffCameraPreview();
    previews.endCameraPreview(true);
    QVERIFY(!previews.cameraPreview());
    // Disabled options end an armed preview.
    previews.showCameraPreview(region, enabledOptions());
    previews.showCameraPreview(region, RecordingCameraOptions());
    QVERIFY(!previews.cameraPreview());
    QTRY_COMPARE(f.camera.runningCaptures(), 0);
}

QTEST_MAIN(TestCameraBubbleController)
#include "tst_camera_bubble_controller.moc"
