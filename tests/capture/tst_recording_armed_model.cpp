// The armed recording bar's model: what it loads, what it stores, and the camera switch
// with its answer from the camera.
#include "platform/fake/FakeCaptureDevices.h"
#include "platform/fake/InMemoryPreferencesStore.h"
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
    void armedStartLogLine();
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
