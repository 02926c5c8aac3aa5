// Waveforms and previews of real files, decoded by the platform's libraries. The test
// makes its media with ffmpeg.
#include "platform/AudioTrackReader.h"
#include "platform/PreviewPlayer.h"
#include "preview/AudioPreviewPlayer.h"
#include "preview/AudioWaveformLoader.h"
#include "preview/MediaPlayback.h"

#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

class TestWaveformReader : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void onlyTheFirstTenMinutes();
    void noAudioTrackGivesNone();
    void soundOfAVideo();
    void notMediaAtAll();
    void playerRefusesWhatItCannotPlay();
    void playbackLearnsTheDuration();

private:
    QString make(const QString& name, const QStringList& arguments);
    QTemporaryDir dir_;
};

QString TestWaveformReader::make(const QString& name, const QStringList& arguments) {
    const QString path = dir_.filePath(name);
    QProcess ffmpeg;
    ffmpeg.start(QStringLiteral("ffmpeg"), QStringList{"-v", "error", "-y"} + arguments + QStringList{path});
    if (!ffmpeg.waitForFinished(120000) || ffmpeg.exitCode() != 0)
        qWarning() << ffmpeg.readAllStandardError();
    return path;
}

void TestWaveformReader::initTestCase() {
    if (QStandardPaths::findExecutable(QStringLiteral("ffmpeg")).isEmpty())
        QSKIP("ffmpeg is needed to make the test media");
    QVERIFY(dir_.isValid());
}

void TestWaveformReader::onlyTheFirstTenMinutes() {
    // 20 minutes: quiet (0.25) for the first ten, loud (0.9) after.
    const QString path =
        make(QStringLiteral("twenty.m4a"),
             {"-f", "lavfi", "-i", "aevalsrc=if(lt(t\\,600)\\,0.25\\,0.9)*sin(2*PI*300*t):s=16000:d=1200",
              "-c:a", "aac", "-b:a", "32k"});
    auto reader = AudioTrackReaders::create();
    const auto waveform = AudioWaveformLoader::read(path, *reader, {});
    QVERIFY(waveform);
    QVERIFY(waveform->size() >= 120 && waveform->size() <= 240);
    const float loudest = *std::max_element(waveform->begin(), waveform->end());
    // AAC overshoots a little; the loud half (0.9) is far above the bound.
    QVERIFY2(loudest > 0.2f && loudest < 0.45f, qPrintable(QString::number(loudest)));
    // The read stopped at ten minutes: the last bucket is still quiet.
    QVERIFY(waveform->last() > 0.2f && waveform->last() < 0.45f);
}

void TestWaveformReader::noAudioTrackGivesNone() {
    const QString path =
        make(QStringLiteral("silent.mp4"), {"-f", "lavfi", "-i", "color=c=red:s=64x64:d=1", "-c:v", "mpeg4"});
    auto reader = AudioTrackReaders::create();
    QCOMPARE(AudioWaveformLoader::read(path, *reader, {}), std::optional<QList<float>>());
}

void TestWaveformReader::soundOfAVideo() {
    const QString path =
        make(QStringLiteral("talk.mp4"), {"-f", "lavfi", "-i", "color=c=blue:s=64x64:d=3", "-f", "lavfi",
                                          "-i", "sine=frequency=440:sample_rate=44100:duration=3", "-c:v",
                                          "mpeg4", "-c:a", "aac", "-ac", "2", "-shortest"});
    auto reader = AudioTrackReaders::create();
    const auto waveform = AudioWaveformLoader::read(path, *reader, {});
    QVERIFY(waveform && !waveform->isEmpty());
    // ffmpeg's sine source plays at 1/8 of full scale.
    const float loudest = *std::max_element(waveform->begin(), waveform->end());
    QVERIFY2(loudest > 0.09f && loudest < 0.2f, qPrintable(QString::number(loudest)));
    const auto streams = AudioTrackReaders::probe(path);
    QVERIFY(streams && streams->hasAudio && streams->hasVideo);
}

void TestWaveformReader::notMediaAtAll() {
    const QString text = dir_.filePath(QStringLiteral("notes.txt"));
    QFile file(text);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write("just some words, no sound\n");
    file.close();
    auto reader = AudioTrackReaders::create();
    QCOMPARE(AudioWaveformLoader::read(text, *reader, {}), std::optional<QList<float>>());
    auto missing = AudioTrackReaders::create();
    QCOMPARE(AudioWaveformLoader::read(dir_.filePath(QStringLiteral("missing.m4a")), *missing, {}),
             std::optional<QList<float>>());
}

void TestWaveformReader::playerRefusesWhatItCannotPlay() {
    const QString text = dir_.filePath(QStringLiteral("notes.txt"));
    auto player = PreviewPlayers::create();
    QVERIFY(!player->open(QUrl::fromLocalFile(text)));
    QVERIFY(!player->hasItem());
    AudioPreviewPlayer audio;
    audio.play(QUrl::fromLocalFile(text));
    QVERIFY(!audio.playingURL());
    const QString song = make(QStringLiteral("song.wav"),
                              {"-f", "lavfi", "-i", "sine=frequency=300:sample_rate=8000:duration=2"});
    QVERIFY(player->open(QUrl::fromLocalFile(song)));
}

void TestWaveformReader::playbackLearnsTheDuration() {
    const QString path = make(QStringLiteral("clip.wav"),
                              {"-f", "lavfi", "-i", "sine=frequency=300:sample_rate=8000:duration=4"});
    MediaPlayback playback(path, false, false, false, true);
    QTRY_VERIFY_WITH_TIMEOUT(playback.duration() > 0, 10000);
    QVERIFY(qAbs(playback.duration() - 4.0) < 0.1);
    QCOMPARE(playback.progress(), 0.0);
    playback.scrub(0.5);
    QTRY_VERIFY_WITH_TIMEOUT(!playback.isSeekInProgress(), 5000);
    QTRY_VERIFY_WITH_TIMEOUT(qAbs(playback.player().currentSeconds() - 2.0) < 0.1, 5000);
}

QTEST_MAIN(TestWaveformReader)
#include "tst_WaveformReader.moc"
