#include "platform/linux/LinuxCaptureDevices.h"
#include "platform/linux/LinuxPrivacyAccess.h"
#include "support/PrivatePulseAudio.h"

#include <QTest>

// Against a private PulseAudio server with a null output and a sine input.
class TestPulseCaptureDevices : public QObject {
    Q_OBJECT
private slots:
    void microphonesAreTheInputsNotTheMonitors();
    void noServerMeansNoMicrophone();
};

void TestPulseCaptureDevices::microphonesAreTheInputsNotTheMonitors() {
    PrivatePulseAudio server;
    QVERIFY2(server.isRunning(), "pulseaudio could not be started");
    const QList<CaptureDevice> microphones = LinuxCaptureDevices().microphones();
    QCOMPARE(microphones.size(), 1);
    QCOMPARE(microphones.constFirst().id, QStringLiteral("private_sine"));
    QVERIFY2(microphones.constFirst().name.startsWith(QStringLiteral("Sine source")),
             qPrintable(microphones.constFirst().name));
    // The permission check reads the same sources.
    QVERIFY(LinuxPrivacyAccess().hasReachableMicrophone());
}

void TestPulseCaptureDevices::noServerMeansNoMicrophone() {
    qputenv("PULSE_SERVER", "unix:/nonexistent/brenza-no-server");
    QVERIFY(LinuxCaptureDevices().microphones().isEmpty());
    QVERIFY(!LinuxPrivacyAccess().hasReachableMicrophone());
    qunsetenv("PULSE_SERVER");
}

QTEST_GUILESS_MAIN(TestPulseCaptureDevices)
#include "tst_PulseCaptureDevices.moc"
