#include "liveeffects/EffectColor.h"
#include "platform/PreferencesStore.h"
#include "platform/fake/FakeCaptureDevices.h"
#include "recording/audio/AudioCaptureEngine.h"
#include "recording/onscreen/RecordingCameraController.h"
#include "recording/onscreen/RecordingEffectsController.h"
#include "shared/build/BuildTarget.h"
#include "stickers/model/StickerPreferences.h"
#include "support/ScopedBackend.h"
#include "support/ScopedOverrides.h"

#include <QSet>
#include <QTest>

// Stored choices the capture features start from, and the devices they offer.
class TestCaptureFeatureChoices : public QObject {
    Q_OBJECT
private slots:
    void cleanup() { BuildTarget::overrideCurrentForTesting(std::nullopt); }
    void stickerDefaults_data();
    void stickerDefaults();
    void effectColorFallsBackToYellow_data();
    void effectColorFallsBackToYellow();
    void effectColorsAreApart();
    void recordingEffectsFollowTheChannel();
    void devicesComeFromTheInstalledBackend();
    void camerasComeFromTheGivenDevices();
};

void TestCaptureFeatureChoices::stickerDefaults_data() {
    QTest::addColumn<QVariant>("opacity");
    QTest::addColumn<int>("percent");
    QTest::addColumn<QVariant>("shadow");
    QTest::addColumn<bool>("showsShadow");
    QTest::newRow("nothing stored") << QVariant() << 100 << QVariant() << true;
    QTest::newRow("70, shadow off") << QVariant(70) << 70 << QVariant(false) << false;
    QTest::newRow("60 as a double, shadow on") << QVariant(60.0) << 60 << QVariant(true) << true;
    QTest::newRow("below the floor") << QVariant(5) << 20 << QVariant() << true;
    QTest::newRow("above the top") << QVariant(150) << 100 << QVariant() << true;
    QTest::newRow("a fraction is no integer") << QVariant(70.5) << 100 << QVariant(0) << true;
    QTest::newRow("text is no integer") << QVariant("70") << 100 << QVariant("false") << true;
}

void TestCaptureFeatureChoices::stickerDefaults() {
    QFETCH(QVariant, opacity);
    QFETCH(int, percent);
    QFETCH(QVariant, shadow);
    QFETCH(bool, showsShadow);
    ScopedPreferencesStore defaults;
    if (opacity.isValid())
        defaults->setObject("pin.defaultOpacityPercent", opacity);
    if (shadow.isValid())
        defaults->setObject("pin.showsShadow", shadow);
    QCOMPARE(StickerPreferences::defaultOpacityPercent(*defaults), percent);
    QCOMPARE(StickerPreferences::showsShadow(*defaults), showsShadow);
}

void TestCaptureFeatureChoices::effectColorFallsBackToYellow_data() {
    QTest::addColumn<QVariant>("stored");
    QTest::addColumn<QString>("current");
    QTest::newRow("missing") << QVariant() << "yellow";
    QTest::newRow("purple") << QVariant("purple") << "yellow";
    QTest::newRow("Blue") << QVariant("Blue") << "yellow";
    QTest::newRow("blue") << QVariant("blue") << "blue";
}

void TestCaptureFeatureChoices::effectColorFallsBackToYellow() {
    QFETCH(QVariant, stored);
    QFETCH(QString, current);
    ScopedPreferencesStore defaults;
    if (stored.isValid())
        defaults->setObject(EffectColors::defaultsKey, stored);
    QCOMPARE(toRawValue(EffectColors::current(*defaults)), current);
    // Writing stores the raw value and nothing else.
    EffectColors::setCurrent(EffectColor::white, *defaults);
    QCOMPARE(defaults->storedKeys(), QStringList{"recording.effects.color"});
    QCOMPARE(EffectColors::current(*defaults), EffectColor::white);
}

void TestCaptureFeatureChoices::effectColorsAreApart() {
    QSet<QRgb> colours;
    for (EffectColor choice : allCases<EffectColor>())
        colours.insert(EffectColors::color(choice).rgba());
    QCOMPARE(colours.size(), 5);
    QCOMPARE(EffectColors::color(EffectColor::yellow), QColor::fromRgbF(1, 0.8f, 0));
    QCOMPARE(EffectColors::color(EffectColor::blue).name(), QStringLiteral("#007aff"));
}

void TestCaptureFeatureChoices::recordingEffectsFollowTheChannel() {
    using Effect = RecordingEffectsController::Effect;
    BuildTarget::overrideCurrentForTesting(BuildTarget::brenzaDirect);
    QCOMPARE(RecordingEffectsController::offered(),
             (QList<Effect>{Effect::spotlight, Effect::ripple, Effect::keyDisplay, Effect::dimSpotlight}));
    BuildTarget::overrideCurrentForTesting(BuildTarget::brenzaAppStore);
    QCOMPARE(RecordingEffectsController::offered(),
             (QList<Effect>{Effect::spotlight, Effect::ripple, Effect::dimSpotlight}));
    // Recording keeps its own switches, apart from presentation's, though titles are shared.
    QSet<QString> keys;
    for (Effect effect : RecordingEffectsController::allEffects())
        keys.insert(RecordingEffectsController::prefKey(effect));
    QCOMPARE(keys, (QSet<QString>{"recording.effects.spotlight", "recording.effects.ripple",
                                  "recording.effects.keyDisplay", "recording.effects.dimSpotlight"}));
    QCOMPARE(RecordingEffectsController::titleKey(Effect::spotlight),
             QStringLiteral("present.effects.cursor"));
    QCOMPARE(RecordingEffectsController::titleKey(Effect::dimSpotlight),
             QStringLiteral("present.effects.spotlight"));
}

void TestCaptureFeatureChoices::devicesComeFromTheInstalledBackend() {
    ScopedBackend<CaptureDevices, FakeCaptureDevices> devices;
    const QList<CaptureDevice> microphones{{"alsa_input.usb-mic", "USB Microphone"},
                                           {"alsa_input.pci.analog", "Built-in Audio"}};
    devices->setMicrophones(microphones);
    QCOMPARE(AudioCaptureEngine::availableMicrophones(), microphones);
}

void TestCaptureFeatureChoices::camerasComeFromTheGivenDevices() {
    auto devices = std::make_shared<FakeCaptureDevices>();
    PreferencesStore& defaults = Platform::preferencesStore();
    devices->setCameras({{"usb-Cam_1-video-index0", "HD Webcam"}});
    QCOMPARE(RecordingCameraController::availableCameras(*devices),
             (QList<CaptureDevice>{{"usb-Cam_1-video-index0", "HD Webcam"}}));
    // The chosen camera is asked: an unlisted id means the first camera.
    QVERIFY(RecordingCameraController::prepareCamera(defaults, devices, std::nullopt).result());
    QVERIFY(RecordingCameraController::prepareCamera(defaults, devices, "usb-Other").result());
    devices->setRefusingCameras({"usb-Cam_1-video-index0"});
    QVERIFY(!RecordingCameraController::prepareCamera(defaults, devices, "usb-Cam_1-video-index0").result());
    devices->setCameras({});
    QVERIFY(!RecordingCameraController::prepareCamera(defaults, devices, std::nullopt).result());
    QCOMPARE(devices->preparedIds(),
             (QStringList{"usb-Cam_1-video-index0", "usb-Cam_1-video-index0", "usb-Cam_1-video-index0"}));
}

QTEST_GUILESS_MAIN(TestCaptureFeatureChoices)
#include "tst_capture_feature_choices.moc"
