#include "platform/CaptureDevices.h"
#include "platform/fake/FakeCaptureDevices.h"
#include "platform/linux/LinuxCaptureDevices.h"

#include <QFile>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>

class TestCaptureDevices : public QObject {
    Q_OBJECT
private slots:
    void listsAreReadOffTheMainThreadAndAppliedOnIt();
    void nothingIsAppliedOnceTheReceiverIsGone();
    void fakePrepareFollowsItsCameras_data();
    void fakePrepareFollowsItsCameras();
    void noCaptureNodeMeansNoCameraAndNoPreparedOne();
};

namespace {

// Records the thread each list is read on.
class ThreadNotingDevices final : public CaptureDevices {
public:
    mutable QThread* readOn = nullptr;
    QList<CaptureDevice> microphones() const override {
        readOn = QThread::currentThread();
        return {{QStringLiteral("alsa_input.usb"), QStringLiteral("USB Microphone")}};
    }
    QList<CaptureDevice> cameras() const override {
        return {{QStringLiteral("usb-cam"), QStringLiteral("Cam")}};
    }
    bool prepareCamera(const QString&) const override { return true; }
};

} // namespace

void TestCaptureDevices::listsAreReadOffTheMainThreadAndAppliedOnIt() {
    auto devices = std::make_shared<ThreadNotingDevices>();
    QObject receiver;
    std::optional<CaptureDevices::Lists> applied;
    QThread* appliedOn = nullptr;
    CaptureDevices::readLists(devices, &receiver, [&](const CaptureDevices::Lists& lists) {
        applied = lists;
        appliedOn = QThread::currentThread();
    });
    QTRY_VERIFY(applied.has_value());
    QVERIFY(devices->readOn != nullptr);
    QVERIFY(devices->readOn != QThread::currentThread());
    QCOMPARE(appliedOn, QThread::currentThread());
    QCOMPARE(applied->microphones,
             (QList<CaptureDevice>{{QStringLiteral("alsa_input.usb"), QStringLiteral("USB Microphone")}}));
    QCOMPARE(applied->cameras, (QList<CaptureDevice>{{QStringLiteral("usb-cam"), QStringLiteral("Cam")}}));
}

void TestCaptureDevices::nothingIsAppliedOnceTheReceiverIsGone() {
    auto devices = std::make_shared<FakeCaptureDevices>();
    bool applied = false;
    auto receiver = std::make_unique<QObject>();
    CaptureDevices::readLists(devices, receiver.get(), [&](const CaptureDevices::Lists&) { applied = true; });
    receiver.reset();
    QTRY_COMPARE(devices->listReads(), 1);
    QTest::qWait(50);
    QVERIFY(!applied);
}

void TestCaptureDevices::fakePrepareFollowsItsCameras_data() {
    QTest::addColumn<QString>("id");
    QTest::addColumn<bool>("prepared");
    QTest::newRow("listed") << "cam-b" << true;
    QTest::newRow("any camera") << "" << true;
    QTest::newRow("unknown") << "cam-z" << false;
    QTest::newRow("listed but busy") << "cam-a" << false;
}

void TestCaptureDevices::fakePrepareFollowsItsCameras() {
    QFETCH(QString, id);
    QFETCH(bool, prepared);
    auto devices = std::make_shared<FakeCaptureDevices>();
    devices->setCameras(
        {{QStringLiteral("cam-a"), QStringLiteral("A")}, {QStringLiteral("cam-b"), QStringLiteral("B")}});
    devices->setRefusingCameras({QStringLiteral("cam-a")});
    QFuture<bool> future = CaptureDevices::prepareCameraAsync(devices, id);
    future.waitForFinished();
    QCOMPARE(future.result(), prepared);
    QCOMPARE(devices->preparedIds(), QStringList{id});
}

void TestCaptureDevices::noCaptureNodeMeansNoCameraAndNoPreparedOne() {
    QTemporaryDir devices;
    LinuxCaptureDevices empty(devices.path());
    QVERIFY(empty.cameras().isEmpty());
    QVERIFY(!empty.prepareCamera(QString()));
    // Files named like nodes, and a stable name pointing at one, that answer no capability query.
    for (const QString& name : {QStringLiteral("video0"), QStringLiteral("video1")}) {
        QFile node(devices.filePath(name));
        QVERIFY(node.open(QIODevice::WriteOnly));
    }
    QVERIFY(QDir(devices.path()).mkpath(QStringLiteral("v4l/by-id")));
    QVERIFY(QFile::link(devices.filePath(QStringLiteral("video0")),
                        devices.filePath(QStringLiteral("v4l/by-id/usb-Fake_Camera-video-index0"))));
    LinuxCaptureDevices silent(devices.path());
    QVERIFY(silent.cameras().isEmpty());
    QVERIFY(!silent.prepareCamera(QStringLiteral("usb-Fake_Camera-video-index0")));
}

QTEST_GUILESS_MAIN(TestCaptureDevices)
#include "tst_CaptureDevices.moc"
