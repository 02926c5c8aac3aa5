// The composition root's controllers: made over the services they are given, not the
// installed ones, and ended before those services with nothing of theirs left behind.
#include "app/delegate/FeatureControllers.h"
#include "capture/card/CaptureCardController.h"
#include "capture/card/CaptureCardItem.h"
#include "capture/card/CaptureCardPanel.h"
#include "capture/card/CaptureCardView.h"
#include "capture/screenshot/RegionScreenshotController.h"
#include "editor/window/AnnotationWindowController.h"
#include "platform/PlatformServices.h"
#include "preview/AudioPreviewPlayer.h"
#include "recording/session/RecordingControlling.h"
#include "shared/localization/LocalizationManager.h"
#include "shared/settings/LiveAppSettings.h"
#include "shared/ui/AnnotationTooltip.h"
#include "shared/ui/CaptureGlyphButton.h"
#include "support/FakePlatform.h"

#include <QPointer>
#include <QTest>

namespace {

CaptureCardItem pictureItem() {
    CaptureCardItem item;
    item.image = QImage(64, 48, QImage::Format_ARGB32_Premultiplied);
    item.image.fill(Qt::darkCyan);
    item.title = QStringLiteral("shot.png");
    item.fileURL = QUrl::fromLocalFile(QStringLiteral("/tmp/shot.png"));
    return item;
}

} // namespace

class TestFeatureControllers : public QObject {
    Q_OBJECT
private slots:
    // A card waiting to hide itself holds work on the scheduler: it ends with the card
    // stack, before the services, and the services' scheduler is left with nothing to run.
    void controllersEndBeforeTheServicesWithNoWorkLeft() {
        FakePlatform fakes;
        fakes.screens->setScreens({FakeScreens::display(QRectF(0, 0, 1440, 900))});
        PlatformServices& services = fakes.install();
        auto controllers = std::make_unique<FeatureControllers>(services, LocalizationManager::shared());
        AppSettings settings = AppSettings::defaultSettings();
        settings.captureCardEnabled = true;
        settings.captureCardDismissSeconds = 6;
        QVERIFY(controllers->captureCards().show(pictureItem(), settings));
        QVERIFY(fakes.scheduler->pendingCount() > 0);
        const QPointer<CaptureCardController> cards(&controllers->captureCards());
        const QPointer<RegionScreenshotController> regions(&controllers->regionScreenshots());
        const QPointer<AnnotationWindowController> editor(&controllers->editorWindow());
        const QPointer<LiveAppSettings> live(&controllers->liveSettings());

        controllers.reset();
        QVERIFY(!cards);
        QVERIFY(!regions);
        QVERIFY(!editor);
        QVERIFY(!live);
        QCOMPARE(fakes.scheduler->pendingCount(), 0);
        fakes.scheduler->advance(60);
    }

    // The controllers use the services handed to them, even once another set is installed
    // over them or theirs is no longer installed.
    void controllersKeepTheServicesTheyWereGiven() {
        FakePlatform first;
        first.scheduler->advance(100);
        const std::shared_ptr<PlatformServices> given = first.build();
        FeatureControllers controllers(*given, LocalizationManager::shared());
        QCOMPARE(&controllers.captureContext().services, given.get());
        QCOMPARE(&controllers.captureContext().scheduler, &given->scheduler());

        FakePlatform installed;
        installed.install();
        AppSettings settings = AppSettings::defaultSettings();
        settings.captureCardEnabled = true;
        QVERIFY(controllers.captureCards().show(pictureItem(), settings));
        // The card's timer went to the given scheduler, not the installed one.
        QVERIFY(first.scheduler->pendingCount() > 0);
        QCOMPARE(installed.scheduler->pendingCount(), 0);
        // Its buttons show the root's one tooltip, which the capture features are handed.
        QCOMPARE(controllers.captureContext().tooltip, &controllers.tooltip());
        QCOMPARE(controllers.captureContext().audioPreview, &controllers.audioPreview());
        const CaptureCardPanel* panel = controllers.captureCards().panels().value(0);
        QVERIFY(panel && panel->view());
        QCOMPARE(AnnotationTooltip::of(panel->view()->closeButton()), &controllers.tooltip());
    }

    // A region armed for recording in a screenshot session arms the program's recorder:
    // it counts down (three seconds by default) and its toggle ends the countdown. A
    // rectangle on no display beeps and records nothing.
    void aRegionArmedInAScreenshotSessionReachesTheRecorder() {
        FakePlatform fakes;
        fakes.screens->setScreens({FakeScreens::display(QRectF(0, 0, 1440, 900))});
        fakes.captureDisplays->addScreen(
            CaptureScreen{1, QRectF(0, 0, 1440, 900), 1, QStringLiteral("Main")});
        fakes.privacyAccess->screen = true;
        PlatformServices& services = fakes.install();
        auto controllers = std::make_unique<FeatureControllers>(services, LocalizationManager::shared());
        RecordingControlling& recorder = controllers->recorder();
        recorder.startFromPicker({QRectF(100, 100, 320, 240), std::nullopt, RecordingFormat::mp4, false});
        QCOMPARE(recorder.state(), RecordingControlling::State::countingDown);
        recorder.toggle();
        QCOMPARE(recorder.state(), RecordingControlling::State::idle);

        recorder.startFromPicker({QRectF(5000, 5000, 320, 240), std::nullopt, RecordingFormat::mp4, false});
        QCOMPARE(recorder.state(), RecordingControlling::State::idle);
        QCOMPARE(fakes.systemSound->beeps, 1);
    }
};

QTEST_MAIN(TestFeatureControllers)
#include "tst_feature_controllers.moc"
