// The armed recording bar's model: what it loads, what it stores, and the camera switch
// with its answer from the camera.
#include "platform/fake/FakeCaptureDevices.h"
#include "platform/fake/InMemoryPreferencesStore.h"
#include "shared/build/BuildTarget.h"
#include "shared/recording/RecordingArmedModel.h"
#include "shared/settings/SettingsStore.h"
#include "support/ScopedBackend.h"

#include <QFutureWatcher>
#include <QSemaphore>
#include <QSignalSpy>
#include <QTest>
#include <QThreadPool>
#include <atomic>
#include <memory>

Q_DECLARE_METATYPE(RecordingFormat)
Q_DECLARE_METATYPE(QList<CaptureDevice>)

namespace {

const QString cameraKey = QStringLiteral("recordingCameraEnabled");

// The cameras answer as the test says; alert sounds are counted.
struct CameraFixture {
    ScopedBackend<CaptureDevices, FakeCaptureDevices> devices;
    InMemoryPreferencesStore defaults;
    int alerts = 0;
    QList<bool> reported;

    CameraFixture() {
        RecordingArmedModel::alertSound = [this] { ++alerts; };
    }
    ~CameraFixture() { RecordingArmedModel::alertSound = nullptr; }

    void watch(RecordingArmedModel& model) {
        model.onCameraChanged = [this](bool on) { reported.append(on); };
    }
};

// A camera that answers only once the test opens its gate.
struct CameraGate {
    QSemaphore asked;
    QSemaphore answer;
    std::atomic<bool> answered{false};
};

class HeldCamera final : public CaptureDevices {
public:
    explicit HeldCamera(std::shared_ptr<CameraGate> gate) : gate_(std::move(gate)) {}

    QList<CaptureDevice> microphones() const override { return {}; }
    QList<CaptureDevice> cameras() const override { return {{"usb-Held", "Held Webcam"}}; }
    bool prepareCamera(const QString&) const override {
        gate_->asked.release();
        gate_->answer.acquire();
        gate_->answered = true;
        return true;
    }

private:
    std::shared_ptr<CameraGate> gate_;
};

// A camera whose checks wait, each for its own gate, and answer as scripted in turn.
struct ScriptedGates {
    QSemaphore asked;
    QSemaphore answers[2];
    QList<bool> script;
    std::atomic<int> calls{0};
};

class ScriptedCamera final : public CaptureDevices {
public:
    explicit ScriptedCamera(std::shared_ptr<ScriptedGates> gates) : gates_(std::move(gates)) {}

    QList<CaptureDevice> microphones() const override { return {}; }
    QList<CaptureDevice> cameras() const override { return {{"usb-Held", "Held Webcam"}}; }
    bool prepareCamera(const QString&) const override {
        const int call = gates_->calls++;
        gates_->asked.release();
        gates_->answers[call].acquire();
        return gates_->script.value(call);
    }

private:
    std::shared_ptr<ScriptedGates> gates_;
};

AppSettings stored(const PreferencesStore& defaults) {
    return SettingsStore(const_cast<PreferencesStore&>(defaults)).load();
}

bool answerPending(const RecordingArmedModel& model) {
    return !model.findChildren<QFutureWatcher<bool>*>().isEmpty();
}

} // namespace

class TestRecordingArmedModel : public QObject {
    Q_OBJECT
private slots:
    void initialValues_data();
    void initialValues();
    void choicesAreStoredAndKept();
    void cameraSwitchKeepsOtherSettings();
    void cameraOn_data();
    void cameraOn();
    void cameraOffReportsAtOnce();
    void cameraOffBeforeTheAnswer();
    void cameraCheckOutlivesModelAndServices();
    void onlyTheLatestCameraCheckActs();
    void armedStartLogLine();

    void freshInstall_data();
    void freshInstall();
    void settingsFieldSavesOverAFreshLoad_data();
    void settingsFieldSavesOverAFreshLoad();
    void effectsLoadAndWriteOnlyWhatChanged();

    void cleanup() { BuildTarget::overrideCurrentForTesting(std::nullopt); }
};

void TestRecordingArmedModel::initialValues_data() {
    QTest::addColumn<QVariantMap>("stored");
    QTest::addColumn<RecordingFormat>("format");
    QTest::addColumn<bool>("pin");
    QTest::addColumn<bool>("camera");
    QTest::newRow("fresh install") << QVariantMap() << RecordingFormat::mp4 << false << false;
    QTest::newRow("gif pinned with camera")
        << QVariantMap{{RecordingArmedModel::formatKey, QStringLiteral("gif")},
                       {RecordingArmedModel::pinAfterGIFKey, true},
                       {cameraKey, true}}
        << RecordingFormat::gif << true << true;
    QTest::newRow("only exact gif") << QVariantMap{{RecordingArmedModel::formatKey, QStringLiteral("GIF")}}
                                    << RecordingFormat::mp4 << false << false;
    QTest::newRow("mp4") << QVariantMap{{RecordingArmedModel::formatKey, QStringLiteral("mp4")}}
                         << RecordingFormat::mp4 << false << false;
    QTest::newRow("not text") << QVariantMap{{RecordingArmedModel::formatKey, qint64(1)}}
                              << RecordingFormat::mp4 << false << false;
}

void TestRecordingArmedModel::initialValues() {
    QFETCH(QVariantMap, stored);
    QFETCH(RecordingFormat, format);
    QFETCH(bool, pin);
    QFETCH(bool, camera);
    InMemoryPreferencesStore defaults(stored);
    const RecordingArmedModel model(defaults);
    QCOMPARE(model.format(), format);
    QCOMPARE(model.pinAfterGIF(), pin);
    QCOMPARE(model.camera(), camera);
    QVERIFY(!model.onCameraChanged);
}

void TestRecordingArmedModel::choicesAreStoredAndKept() {
    InMemoryPreferencesStore defaults;
    RecordingArmedModel model(defaults);
    QSignalSpy formats(&model, &RecordingArmedModel::formatChanged);
    QSignalSpy pins(&model, &RecordingArmedModel::pinAfterGIFChanged);

    model.setFormat(RecordingFormat::gif);
    model.setPinAfterGIF(true);
    QCOMPARE(defaults.stringForKey(RecordingArmedModel::formatKey), QStringLiteral("gif"));
    QCOMPARE(defaults.storedObjectForKey(RecordingArmedModel::pinAfterGIFKey), QVariant(true));
    QCOMPARE(formats.size(), 1);
    QCOMPARE(pins.size(), 1);
    QCOMPARE(model.property("format").value<RecordingFormat>(), RecordingFormat::gif);

    // The next bar starts with them.
    const RecordingArmedModel next(defaults);
    QCOMPARE(next.format(), RecordingFormat::gif);
    QVERIFY(next.pinAfterGIF());

    // Every assignment writes, even of the value it holds.
    defaults.setString(RecordingArmedModel::formatKey, QStringLiteral("other"));
    model.setFormat(RecordingFormat::gif);
    QCOMPARE(defaults.stringForKey(RecordingArmedModel::formatKey), QStringLiteral("gif"));
    model.setFormat(RecordingFormat::mp4);
    QCOMPARE(defaults.stringForKey(RecordingArmedModel::formatKey), QStringLiteral("mp4"));
    // A model never reloads: a change in the store leaves the one already made alone.
    defaults.setBool(RecordingArmedModel::pinAfterGIFKey, false);
    QVERIFY(model.pinAfterGIF());
}

void TestRecordingArmedModel::cameraSwitchKeepsOtherSettings() {
    CameraFixture fixture;
    RecordingArmedModel model(fixture.defaults);
    // Another page changes a setting after the model was made.
    const SettingsStore store(fixture.defaults);
    AppSettings changed = store.load();
    changed.recordingCountdown = 7;
    store.save(changed);

    model.setCamera(false);
    const AppSettings saved = store.load();
    QCOMPARE(saved.recordingCountdown, qint64(7));
    QCOMPARE(saved.recordingCameraEnabled, false);
    QVERIFY(fixture.defaults.storedObjectForKey(cameraKey));
}

void TestRecordingArmedModel::cameraOn_data() {
    QTest::addColumn<QList<CaptureDevice>>("cameras");
    QTest::addColumn<QSet<QString>>("refusing");
    QTest::addColumn<QString>("storedID");
    QTest::addColumn<bool>("answers");
    QTest::addColumn<int>("alerts");
    const QList<CaptureDevice> two{{"usb-A", "Webcam A"}, {"usb-B", "Webcam B"}};
    QTest::newRow("a camera answers") << two << QSet<QString>{} << QString() << true << 0;
    QTest::newRow("no camera: alert and back off")
        << QList<CaptureDevice>{} << QSet<QString>{} << QString() << false << 1;
    // The stored camera is the one asked, as the bubble would open it.
    QTest::newRow("the chosen camera refuses")
        << two << QSet<QString>{"usb-B"} << QStringLiteral("usb-B") << false << 1;
    QTest::newRow("another camera refuses")
        << two << QSet<QString>{"usb-A"} << QStringLiteral("usb-B") << true << 0;
    // An unlisted stored id means the first camera.
    QTest::newRow("unlisted id asks the first camera")
        << two << QSet<QString>{"usb-A"} << QStringLiteral("usb-Gone") << false << 1;
}

void TestRecordingArmedModel::cameraOn() {
    QFETCH(QList<CaptureDevice>, cameras);
    QFETCH(QSet<QString>, refusing);
    QFETCH(QString, storedID);
    QFETCH(bool, answers);
    QFETCH(int, alerts);
    const QList<bool> reported{answers};
    CameraFixture fixture;
    fixture.devices->setCameras(cameras);
    fixture.devices->setRefusingCameras(refusing);
    if (!storedID.isEmpty()) {
        const SettingsStore store(fixture.defaults);
        AppSettings settings = store.load();
        settings.recordingCameraDeviceID = storedID;
        store.save(settings);
    }
    RecordingArmedModel model(fixture.defaults);
    fixture.watch(model);
    QSignalSpy switched(&model, &RecordingArmedModel::cameraChanged);

    model.setCamera(true);
    // The setting holds the new value before the camera has answered.
    QCOMPARE(fixture.defaults.boolForKey(cameraKey), true);
    QVERIFY(fixture.reported.isEmpty());
    QTRY_VERIFY(!answerPending(model));
    QTRY_COMPARE(fixture.reported, reported);
    QCOMPARE(fixture.alerts, alerts);
    QCOMPARE(model.camera(), answers);
    QCOMPARE(fixture.defaults.boolForKey(cameraKey), answers);
    QCOMPARE(switched.size(), answers ? 1 : 2);
}

void TestRecordingArmedModel::cameraOffReportsAtOnce() {
    CameraFixture fixture;
    fixture.defaults.setBool(cameraKey, true);
    RecordingArmedModel model(fixture.defaults);
    fixture.watch(model);
    QVERIFY(model.camera());
    model.setCamera(false);
    QCOMPARE(fixture.reported, QList<bool>{false});
    QVERIFY(!answerPending(model));
    QCOMPARE(fixture.defaults.boolForKey(cameraKey), false);
}

void TestRecordingArmedModel::cameraOffBeforeTheAnswer() {
    CameraFixture fixture;
    RecordingArmedModel model(fixture.defaults);
    fixture.watch(model);
    model.setCamera(true);
    model.setCamera(false);
    QTRY_VERIFY(!answerPending(model));
    // The late answer neither reports again nor sounds the alert.
    QCOMPARE(fixture.reported, QList<bool>{false});
    QCOMPARE(fixture.alerts, 0);
    QVERIFY(!model.camera());
}

// Quitting while a camera is asked: the bar and the services that made the backend end
// first; the check still asks the backend it started with, and its answer reaches nobody.
void TestRecordingArmedModel::cameraCheckOutlivesModelAndServices() {
    InMemoryPreferencesStore defaults;
    const auto gate = std::make_shared<CameraGate>();
    std::weak_ptr<HeldCamera> held;
    {
        ScopedBackend<CaptureDevices, HeldCamera> devices(gate);
        held = std::static_pointer_cast<HeldCamera>(Platform::services().backend<CaptureDevices>());
        auto model = std::make_unique<RecordingArmedModel>(defaults);
        QList<bool> reported;
        model->onCameraChanged = [&reported](bool on) { reported.append(on); };
        model->setCamera(true);
        QVERIFY(gate->asked.tryAcquire(1, 5000));
        model.reset();
        QVERIFY(reported.isEmpty());
    }
    const bool keptWhileAsking = !held.expired();
    gate->answer.release();
    QThreadPool::globalInstance()->waitForDone();
    QCoreApplication::sendPostedEvents();
    QVERIFY2(keptWhileAsking, "the check in flight keeps the backend it asks");
    QVERIFY(gate->answered);
    QTRY_VERIFY(held.expired());
}

// Off and on again while the first check is still asking: the first answer (no camera)
// arrives after the second switch and must neither sound the alert nor switch the camera
// off; the second answer decides.
void TestRecordingArmedModel::onlyTheLatestCameraCheckActs() {
    CameraFixture fixture;
    const auto gates = std::make_shared<ScriptedGates>();
    gates->script = {false, true};
    ScopedBackend<CaptureDevices, ScriptedCamera> devices(gates);
    RecordingArmedModel model(fixture.defaults);
    fixture.watch(model);

    model.setCamera(true);
    QVERIFY(gates->asked.tryAcquire(1, 5000));
    model.setCamera(false);
    model.setCamera(true);
    QVERIFY(gates->asked.tryAcquire(1, 5000));
    gates->answers[0].release();
    QTRY_COMPARE(model.findChildren<QFutureWatcher<bool>*>().size(), qsizetype(1));
    QCoreApplication::sendPostedEvents();
    QCOMPARE(fixture.alerts, 0);
    QVERIFY(model.camera());
    QCOMPARE(fixture.reported, QList<bool>{false});

    gates->answers[1].release();
    QTRY_COMPARE(fixture.reported, (QList<bool>{false, true}));
    QVERIFY(model.camera());
    QCOMPARE(fixture.alerts, 0);
    QVERIFY(stored(fixture.defaults).recordingCameraEnabled);
}

void TestRecordingArmedModel::freshInstall_data() {
    QTest::addColumn<bool>("appStore");
    QTest::newRow("direct") << false;
    // Without key display the model neither reads nor writes its key.
    QTest::newRow("app store") << true;
}

void TestRecordingArmedModel::freshInstall() {
    QFETCH(bool, appStore);
    BuildTarget::overrideCurrentForTesting(appStore ? BuildTarget::brenzaAppStore
                                                    : BuildTarget::brenzaDirect);
    InMemoryPreferencesStore defaults;
    QList<bool> effectCalls;
    const RecordingArmedModel model(defaults);
    QCOMPARE(model.format(), RecordingFormat::mp4);
    QCOMPARE(model.pinAfterGIF(), false);
    QCOMPARE(model.fps(), 30);
    QCOMPARE(model.gifFPS(), 10);
    QCOMPARE(model.scale(), 2);
    QCOMPARE(model.showsCursor(), true);
    QCOMPARE(model.countdown(), 3);
    QCOMPARE(model.systemAudio(), false);
    QCOMPARE(model.mic(), false);
    QCOMPARE(model.camera(), false);
    QVERIFY(!model.onEffectsChanged);

    QList<RecordingEffect> expected{RecordingEffect::spotlight, RecordingEffect::ripple,
                                    RecordingEffect::keyDisplay, RecordingEffect::dimSpotlight};
    if (appStore)
        expected.removeAll(RecordingEffect::keyDisplay);
    QCOMPARE(model.effects().keys(), expected);
    for (RecordingEffect effect : RecordingEffects::all()) {
        const std::optional<QVariant> key = defaults.storedObjectForKey(RecordingEffects::prefKey(effect));
        // Every offered effect's key exists, off; nothing else is written.
        QCOMPARE(key, expected.contains(effect) ? std::optional<QVariant>(false) : std::nullopt);
        QVERIFY(!model.effect(effect));
    }
}

void TestRecordingArmedModel::settingsFieldSavesOverAFreshLoad_data() {
    QTest::addColumn<QString>("field");
    QTest::addColumn<QVariant>("value");
    QTest::newRow("fps") << "fps" << QVariant(60);
    QTest::newRow("gifFPS") << "gifFPS" << QVariant(25);
    QTest::newRow("scale") << "scale" << QVariant(1);
    QTest::newRow("showsCursor") << "showsCursor" << QVariant(false);
    QTest::newRow("countdown") << "countdown" << QVariant(0);
    QTest::newRow("systemAudio") << "systemAudio" << QVariant(true);
    QTest::newRow("mic") << "mic" << QVariant(true);
    // Assigning the value held saves it again.
    QTest::newRow("fps unchanged") << "fps" << QVariant(30);
}

// The settings page changes another field after the model was made; the model's save of
// its one field keeps it, and the model itself does not pick it up.
void TestRecordingArmedModel::settingsFieldSavesOverAFreshLoad() {
    QFETCH(QString, field);
    QFETCH(QVariant, value);
    InMemoryPreferencesStore defaults;
    RecordingArmedModel model(defaults);
    const SettingsStore store(defaults);
    AppSettings page = store.load();
    // The page's change: the countdown, or the frame rate when the countdown is the field.
    // The frame rate stored then differs from the model's, so that assigning the model's
    // own value shows it is written all the same.
    const bool countdownField = field == QLatin1String("countdown");
    if (countdownField)
        page.recordingFPS = 24;
    else
        page.recordingCountdown = 5;
    if (field == QLatin1String("fps"))
        page.recordingFPS = 15;
    store.save(page);

    const QByteArray signal = QByteArray("2") + field.toLatin1() + "Changed(" +
                              (value.typeId() == QMetaType::Bool ? "bool" : "int") + ")";
    QSignalSpy changed(&model, signal.constData());
    QVERIFY(model.setProperty(field.toLatin1(), value));
    QCOMPARE(changed.size(), 1);
    QCOMPARE(model.property(field.toLatin1()), value);

    const AppSettings saved = store.load();
    const QVariantMap fields{{"fps", qlonglong(saved.recordingFPS)},
                             {"gifFPS", qlonglong(saved.recordingGIFFPS)},
                             {"scale", qlonglong(saved.recordingScale)},
                             {"showsCursor", saved.recordingShowsCursor},
                             {"countdown", qlonglong(saved.recordingCountdown)},
                             {"systemAudio", saved.recordingCaptureSystemAudio},
                             {"mic", saved.recordingCaptureMic}};
    QCOMPARE(fields.value(field).toString(), value.toString());
    if (countdownField) {
        QCOMPARE(saved.recordingFPS, qint64(24));
        QCOMPARE(model.fps(), 30);
    } else {
        QCOMPARE(saved.recordingCountdown, qint64(5));
        QCOMPARE(model.countdown(), 3);
    }
}

void TestRecordingArmedModel::effectsLoadAndWriteOnlyWhatChanged() {
    BuildTarget::overrideCurrentForTesting(BuildTarget::brenzaDirect);
    const QString ripple = RecordingEffects::prefKey(RecordingEffect::ripple);
    const QString keys = RecordingEffects::prefKey(RecordingEffect::keyDisplay);
    InMemoryPreferencesStore defaults(QVariantMap{{ripple, true}});
    RecordingArmedModel model(defaults);
    QVERIFY(model.effect(RecordingEffect::ripple));
    int calls = 0;
    model.onEffectsChanged = [&] {
        ++calls;
        // Told after the key is written.
        QCOMPARE(defaults.boolForKey(keys), model.effect(RecordingEffect::keyDisplay));
    };

    // Another writer changes keys behind the model: only the toggled one is written.
    defaults.setBool(ripple, false);
    defaults.setBool(RecordingEffects::prefKey(RecordingEffect::spotlight), true);
    model.setEffect(RecordingEffect::keyDisplay, true);
    QCOMPARE(calls, 1);
    QVERIFY(defaults.boolForKey(keys));
    QVERIFY(!defaults.boolForKey(ripple));
    QVERIFY(defaults.boolForKey(RecordingEffects::prefKey(RecordingEffect::spotlight)));

    // Entries the new dictionary lacks are not written; the call comes all the same.
    defaults.removeObject(keys);
    model.setEffects({{RecordingEffect::ripple, true}});
    QCOMPARE(calls, 2);
    QVERIFY(!defaults.storedObjectForKey(keys));
    QVERIFY(!model.effect(RecordingEffect::keyDisplay));
}

void TestRecordingArmedModel::armedStartLogLine() {
    InMemoryPreferencesStore defaults;
    RecordingArmedModel model(defaults);
    QCOMPARE(model.armedStartLogLine(), QStringLiteral("gifPin armed start: format=mp4 pin=false"));
    model.setFormat(RecordingFormat::gif);
    model.setPinAfterGIF(true);
    QCOMPARE(model.armedStartLogLine(), QStringLiteral("gifPin armed start: format=gif pin=true"));
}

QTEST_MAIN(TestRecordingArmedModel)
#include "tst_recording_armed_model.moc"
