// The pause timeline on exact media times, and the texts of the recording error.
#include "platform/MediaTime.h"
#include "recording/engine/PauseTimeline.h"
#include "recording/engine/RecordingError.h"

#include <QTest>
#include <cmath>

Q_DECLARE_METATYPE(RecordingError::Case)
Q_DECLARE_METATYPE(std::optional<QString>)

namespace {

MediaTime at(qint64 value, qint64 timescale) {
    return {value, timescale};
}

// Runs "10 r 25 26" (video times in seconds, r = a resume) through a timeline and gives
// the last adjusted time.
MediaTime run(PauseTimeline& timeline, const QString& script) {
    MediaTime last = MediaTime::invalid();
    for (const QString& step : script.split(u' ', Qt::SkipEmptyParts)) {
        if (step == u"r")
            timeline.markResumeBoundary();
        else
            last = timeline.adjusted(MediaTime::fromSeconds(step.toDouble()));
    }
    return last;
}

} // namespace

class TestRecordingTimeline : public QObject {
    Q_OBJECT

private slots:
    void mediaTimeIsExact();
    void pauses_data();
    void pauses();
    void workedExampleLeavesOneFrameInterval();
    void errorTexts_data();
    void errorTexts();
};

void TestRecordingTimeline::mediaTimeIsExact() {
    MediaTime sum = MediaTime::zero();
    for (int i = 0; i < 30; ++i)
        sum = sum + at(1, 30);
    QCOMPARE(sum, at(1, 1));
    QVERIFY(MediaTime::fromSeconds(1.0) + at(1, 30) > MediaTime::fromSeconds(1.0333333));
    QVERIFY(MediaTime::fromSeconds(1.0) + at(1, 30) < MediaTime::fromSeconds(1.0333334));
    QCOMPARE(at(1, 2), at(2, 4));
    QVERIFY(!MediaTime::fromSeconds(std::nan("")).isValid());
    QVERIFY(!MediaTime::fromSeconds(INFINITY).isValid());
    QVERIFY(!(MediaTime::invalid() + MediaTime::zero()).isValid());
    QCOMPARE(at(-1, 3).rescaled(48000), qint64(-16000));
}

void TestRecordingTimeline::pauses_data() {
    QTest::addColumn<int>("fps");
    QTest::addColumn<QString>("script");
    QTest::addColumn<double>("lastAdjusted");
    QTest::addColumn<double>("offset");

    QTest::newRow("no pause") << 30 << "1 1.5 2 7" << 7.0 << 0.0;
    QTest::newRow("resume before the first frame") << 30 << "r 5 6" << 6.0 << 0.0;
    QTest::newRow("gap within one frame interval") << 30 << "5 r 5.02" << 5.02 << 0.0;
    QTest::newRow("gap of exactly one frame interval") << 10 << "5 r 5.1" << 5.1 << 0.0;
    QTest::newRow("two pauses add up") << 10 << "1 r 4 5 r 9" << 2.2 << 6.8;
    QTest::newRow("offset stays after the pause") << 10 << "1 r 4 4.5" << 1.6 << 2.9;
    QTest::newRow("zero fps counts as one per second") << 0 << "1 r 4" << 2.0 << 2.0;
    QTest::newRow("negative fps counts as one per second") << -5 << "1 r 1.5" << 1.5 << 0.0;
}

void TestRecordingTimeline::pauses() {
    QFETCH(int, fps);
    QFETCH(QString, script);
    QFETCH(double, lastAdjusted);
    QFETCH(double, offset);
    PauseTimeline timeline(fps);
    QCOMPARE(run(timeline, script).seconds(), lastAdjusted);
    QVERIFY(std::abs(timeline.currentOffset().seconds() - offset) < 1e-9);
    QVERIFY(!timeline.isResumePending());
}

void TestRecordingTimeline::workedExampleLeavesOneFrameInterval() {
    PauseTimeline timeline(30);
    QCOMPARE(run(timeline, "10"), MediaTime::fromSeconds(10));
    timeline.markResumeBoundary();
    QVERIFY(timeline.isResumePending());
    QCOMPARE(run(timeline, "25"), MediaTime::fromSeconds(10) + at(1, 30));
    QCOMPARE(timeline.currentOffset(), MediaTime::fromSeconds(15) - at(1, 30));
    // The next frame keeps the shift.
    QCOMPARE(run(timeline, "25.5"), MediaTime::fromSeconds(10.5) + at(1, 30));
}

void TestRecordingTimeline::errorTexts_data() {
    QTest::addColumn<RecordingError::Case>("errorCase");
    QTest::addColumn<std::optional<QString>>("carried");
    QTest::addColumn<QString>("text");
    using C = RecordingError::Case;
    QTest::newRow("writer failed, nothing carried")
        << C::writerFailed << std::optional<QString>() << "Video writing failed";
    QTest::newRow("writer failed, carried")
        << C::writerFailed << std::optional<QString>("disk full") << "disk full";
    QTest::newRow("display") << C::displayNotFound << std::optional<QString>() << "Display not found";
    QTest::newRow("window") << C::windowNotFound << std::optional<QString>() << "Window not found";
    QTest::newRow("setup, nothing carried")
        << C::writerSetupFailed << std::optional<QString>() << "Could not configure the video writer";
    QTest::newRow("setup, carried") << C::writerSetupFailed
                                    << std::optional<QString>("the temporary folder /tmp/x cannot be used")
                                    << "the temporary folder /tmp/x cannot be used";
    QTest::newRow("no frames") << C::noFramesCaptured << std::optional<QString>()
                               << "No frames were captured";
    QTest::newRow("no audio") << C::noAudioCaptured << std::optional<QString>() << "No audio was captured";
    QTest::newRow("no audio, carried")
        << C::noAudioCaptured << std::optional<QString>("the microphone is busy") << "the microphone is busy";
    QTest::newRow("temporary folder") << C::temporaryFolderUnusable << std::optional<QString>("/tmp/x")
                                      << "the temporary folder /tmp/x cannot be used";
}

void TestRecordingTimeline::errorTexts() {
    QFETCH(RecordingError::Case, errorCase);
    QFETCH(std::optional<QString>, carried);
    QFETCH(QString, text);
    const RecordingError error(errorCase, carried);
    QCOMPARE(error.errorDescription(), text);
    QCOMPARE(QString::fromUtf8(error.what()), text);
}

QTEST_GUILESS_MAIN(TestRecordingTimeline)
#include "tst_recording_timeline.moc"
