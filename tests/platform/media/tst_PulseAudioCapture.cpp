// Sound capture against a private PulseAudio server with a null output and a 440 Hz input:
// a 1000 Hz tone played into the output is heard on its monitor, the input is the
// microphone, a monitor is never taken for one, and a capture whose source goes says so.
#include "platform/linux/LinuxCaptureDevices.h"
#include "platform/linux/PulseAudioCapture.h"
#include "support/PrivatePulseAudio.h"

#include <QElapsedTimer>
#include <QMutex>
#include <QProcess>
#include <QTest>
#include <cmath>

namespace {

// What a capture hands on, kept where the test can wait for it.
class BufferSink {
public:
    AudioCapture::Handlers handlers() {
        return {[this](TimedAudioBuffer buffer) {
                    QMutexLocker lock(&mutex_);
                    received_.append(mediaClockSeconds());
                    buffers_.append(std::move(buffer));
                },
                [this](AudioCaptureFailure reason) {
                    QMutexLocker lock(&mutex_);
                    stopped_ = std::move(reason);
                }};
    }
    QList<TimedAudioBuffer> buffers() const {
        QMutexLocker lock(&mutex_);
        return buffers_;
    }
    QList<double> receivedAt() const {
        QMutexLocker lock(&mutex_);
        return received_;
    }
    qsizetype frames() const {
        QMutexLocker lock(&mutex_);
        qsizetype total = 0;
        for (const TimedAudioBuffer& buffer : buffers_)
            total += buffer.frameCount();
        return total;
    }
    std::optional<AudioCaptureFailure> stopped() const {
        QMutexLocker lock(&mutex_);
        return stopped_;
    }

private:
    mutable QMutex mutex_;
    QList<TimedAudioBuffer> buffers_;
    QList<double> received_;
    std::optional<AudioCaptureFailure> stopped_;
};

bool pactl(const QStringList& arguments) {
    QProcess process;
    process.start(QStringLiteral("pactl"), arguments);
    return process.waitForFinished(10000) && process.exitStatus() == QProcess::NormalExit &&
           process.exitCode() == 0;
}

// Upward zero crossings of the left channel per second, after the first `skip` seconds.
double crossingsPerSecond(const QList<TimedAudioBuffer>& buffers, double skip) {
    std::vector<float> left;
    for (const TimedAudioBuffer& buffer : buffers)
        for (qsizetype i = 0; i < buffer.frameCount(); ++i)
            left.push_back(buffer.samples[size_t(i * buffer.channels)]);
    const size_t first = size_t(skip * AudioCapture::sampleRate);
    if (left.size() <= first + 1)
        return 0;
    int crossings = 0;
    for (size_t i = first + 1; i < left.size(); ++i)
        crossings += left[i - 1] < 0 && left[i] >= 0;
    return crossings / (double(left.size() - first) / AudioCapture::sampleRate);
}

float peak(const QList<TimedAudioBuffer>& buffers) {
    float result = 0;
    for (const TimedAudioBuffer& buffer : buffers)
        for (float sample : buffer.samples)
            result = std::max(result, std::abs(sample));
    return result;
}

} // namespace

class TestPulseAudioCapture : public QObject {
    Q_OBJECT

    static std::shared_ptr<const CaptureDevices> devices() { return std::make_shared<LinuxCaptureDevices>(); }

    // Captures about 0.7 s of sound and checks the format and the pitch; the time stamps too
    // where the source keeps time (the sine input makes up a backlog of its own on start).
    void hearsTone(AudioCapture::Opening opening, BufferSink& sink, double started, double hertz,
                   bool checkTimes) {
        QVERIFY2(opening.stream, qPrintable(opening.failure ? opening.failure->logText() : QString()));
        QTRY_VERIFY_WITH_TIMEOUT(sink.frames() >= AudioCapture::sampleRate * 7 / 10, 10000);
        opening.stream->stop();
        const QList<TimedAudioBuffer> buffers = sink.buffers();
        const QList<double> received = sink.receivedAt();
        // Nothing comes after the stop.
        QTest::qWait(150);
        QCOMPARE(sink.buffers().size(), buffers.size());
        QVERIFY(!sink.stopped());

        for (const TimedAudioBuffer& buffer : buffers) {
            QCOMPARE(buffer.channels, 2);
            QCOMPARE(buffer.sampleRate, 48000);
            QCOMPARE(qsizetype(buffer.samples.size()), buffer.frameCount() * 2);
        }
        QVERIFY2(peak(buffers) > 0.05f, qPrintable(QString::number(peak(buffers))));
        const double pitch = crossingsPerSecond(buffers, 0.1);
        QVERIFY2(std::abs(pitch - hertz) < hertz * 0.03, qPrintable(QString::number(pitch)));

        if (!checkTimes)
            return;
        // Heard before it was read, after the capture was asked for (less a latency), and one
        // buffer after the other without gaps or overlaps beyond the jitter of a loaded
        // machine's scheduling (a late read sees sound that waited in the socket as newer).
        QVERIFY(buffers.first().time > started - 0.5);
        for (int i = 0; i < buffers.size(); ++i) {
            QVERIFY(buffers[i].time <= received[i]);
            QVERIFY(received[i] - buffers[i].time < 0.2);
            if (i > 0) {
                const double expected = buffers[i - 1].time + double(buffers[i - 1].frameCount()) / 48000;
                QVERIFY2(std::abs(buffers[i].time - expected) < 0.05,
                         qPrintable(QStringLiteral("buffer %1 at %2, expected %3")
                                        .arg(i)
                                        .arg(buffers[i].time, 0, 'f', 4)
                                        .arg(expected, 0, 'f', 4)));
            }
        }
    }

private slots:
    void systemAudioHearsWhatTheOutputPlays() {
        PrivatePulseAudio server;
        QVERIFY2(server.isRunning(), "pulseaudio could not be started");
        QVERIFY(pactl({QStringLiteral("load-module"), QStringLiteral("module-sine"),
                       QStringLiteral("sink=private_output"), QStringLiteral("frequency=1000")}));
        PulseAudioCapture capture(devices());
        BufferSink sink;
        const double started = mediaClockSeconds();
        auto opening = capture.startSystemAudio(sink.handlers());
        QVERIFY2(opening.stream, qPrintable(opening.failure ? opening.failure->logText() : QString()));
        QCOMPARE(opening.stream->sourceName(), QStringLiteral("private_output.monitor"));
        hearsTone(std::move(opening), sink, started, 1000, true);
    }

    void theMicrophoneIsTheDefaultInput() {
        PrivatePulseAudio server;
        QVERIFY2(server.isRunning(), "pulseaudio could not be started");
        PulseAudioCapture capture(devices());
        QCOMPARE(capture.microphone(std::nullopt).value_or(QString()), QStringLiteral("private_sine"));
        // A chosen device that is gone, or none chosen: the default.
        QCOMPARE(capture.microphone(QStringLiteral("unplugged")).value_or(QString()),
                 QStringLiteral("private_sine"));
        QCOMPARE(capture.microphone(QString()).value_or(QString()), QStringLiteral("private_sine"));
        BufferSink sink;
        const double started = mediaClockSeconds();
        auto opening = capture.startMicrophone(std::nullopt, sink.handlers());
        QVERIFY2(opening.stream, qPrintable(opening.failure ? opening.failure->logText() : QString()));
        QCOMPARE(opening.stream->sourceName(), QStringLiteral("private_sine"));
        hearsTone(std::move(opening), sink, started, 440, false);
    }

    void aMonitorIsNoMicrophone_data() {
        QTest::addColumn<QStringList>("change");
        QTest::addColumn<bool>("inputRemains");
        QTest::addColumn<AudioCaptureFailure::Case>("failure");
        QTest::newRow("the output's monitor made the default")
            << QStringList{QStringLiteral("set-default-source"), QStringLiteral("private_output.monitor")}
            << true << AudioCaptureFailure::Case::defaultSourceIsMonitor;
        QTest::newRow("the only input removed")
            << QStringList{QStringLiteral("unload-module"), QStringLiteral("module-sine-source")} << false
            << AudioCaptureFailure::Case::noInputDevice;
    }
    void aMonitorIsNoMicrophone() {
        QFETCH(QStringList, change);
        QFETCH(bool, inputRemains);
        QFETCH(AudioCaptureFailure::Case, failure);
        PrivatePulseAudio server;
        QVERIFY2(server.isRunning(), "pulseaudio could not be started");
        QVERIFY(pactl(change));
        PulseAudioCapture capture(devices());
        QVERIFY(!capture.microphone(std::nullopt));
        BufferSink sink;
        const auto opening = capture.startMicrophone(std::nullopt, sink.handlers());
        QVERIFY(!opening.stream);
        QCOMPARE(opening.failure, std::optional(AudioCaptureFailure{failure, {}, {}}));
        QCOMPARE(capture.missingMicrophone(), (AudioCaptureFailure{failure, {}, {}}));
        // A microphone chosen by name is still taken while it is there.
        QCOMPARE(capture.microphone(QStringLiteral("private_sine")).value_or(QString()),
                 inputRemains ? QStringLiteral("private_sine") : QString());
    }

    void aCaptureWhoseServerGoesSaysSo() {
        auto server = std::make_unique<PrivatePulseAudio>();
        QVERIFY2(server->isRunning(), "pulseaudio could not be started");
        PulseAudioCapture capture(devices());
        BufferSink sink;
        auto opening = capture.startMicrophone(std::nullopt, sink.handlers());
        QVERIFY2(opening.stream, qPrintable(opening.failure ? opening.failure->logText() : QString()));
        QTRY_VERIFY(sink.frames() > 0);
        server.reset();
        QTRY_VERIFY(sink.stopped());
        QVERIFY2(sink.stopped()->failureCase == AudioCaptureFailure::Case::serverWentAway ||
                     sink.stopped()->failureCase == AudioCaptureFailure::Case::recordingEnded,
                 qPrintable(sink.stopped()->logText()));
        QVERIFY(!sink.stopped()->detail.isEmpty());
        opening.stream->stop();
    }

    void noServerFailsSoon() {
        qputenv("PULSE_SERVER", "unix:/nonexistent/brenza-no-server");
        PulseAudioCapture capture(devices());
        BufferSink sink;
        QElapsedTimer clock;
        clock.start();
        QVERIFY(!capture.microphone(std::nullopt));
        const auto system = capture.startSystemAudio(sink.handlers());
        const auto microphone = capture.startMicrophone(std::nullopt, sink.handlers());
        qunsetenv("PULSE_SERVER");
        QVERIFY(!system.stream);
        QVERIFY(system.failure);
        QCOMPARE(system.failure->failureCase, AudioCaptureFailure::Case::noSoundServer);
        // The sound library's own words come with it.
        QVERIFY(!system.failure->detail.isEmpty());
        QVERIFY(!microphone.stream);
        QCOMPARE(microphone.failure,
                 std::optional(AudioCaptureFailure{AudioCaptureFailure::Case::noSoundServer, {}, {}}));
        QVERIFY(clock.elapsed() < 8000);
    }
};

QTEST_GUILESS_MAIN(TestPulseAudioCapture)
#include "tst_PulseAudioCapture.moc"
