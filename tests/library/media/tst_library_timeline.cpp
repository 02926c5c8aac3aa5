// What the library reads of real media files through FFmpeg: a movie's length and stored
// video size, an audio file's length and no size, a cover picture that is no video track,
// and nothing from a file that is no media. Makes its media with ffmpeg.
#include "library/CaptureMetadataCache.h"
#include "platform/linux/FFmpegMediaDecoders.h"

#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

using Metadata = CaptureMetadataCache::Metadata;

class TestLibraryTimeline : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() {
        if (QStandardPaths::findExecutable(QStringLiteral("ffmpeg")).isEmpty())
            QSKIP("ffmpeg is needed to make the test media");
        QVERIFY(dir.isValid());
    }
    void files_data();
    void files();

private:
    QString make(const QString& name, const QStringList& arguments) {
        const QString path = dir.filePath(name);
        QProcess ffmpeg;
        ffmpeg.start(QStringLiteral("ffmpeg"),
                     QStringList{"-v", "error", "-y"} + arguments + QStringList{path});
        if (!ffmpeg.waitForFinished(120000) || ffmpeg.exitCode() != 0)
            qWarning() << ffmpeg.readAllStandardError();
        return path;
    }

    QTemporaryDir dir;
};

void TestLibraryTimeline::files_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QString>("summary");
    QTest::addColumn<QString>("size");
    QTest::newRow("movie") << "clip.mp4"
                           << QStringList{"-f",   "lavfi", "-i", "testsrc=size=320x240:rate=10:duration=3.2",
                                          "-c:v", "mpeg4"}
                           << "0:03"
                           << "320x240";
    QTest::newRow("audio") << "voice.m4a"
                           << QStringList{"-f",   "lavfi", "-i", "sine=frequency=440:duration=75.4",
                                          "-c:a", "aac"}
                           << "1:15"
                           << "";
    QTest::newRow("audio with a cover picture") << "covered.m4a"
                                                << QStringList{"-f",
                                                               "lavfi",
                                                               "-i",
                                                               "sine=frequency=440:duration=2",
                                                               "-f",
                                                               "lavfi",
                                                               "-i",
                                                               "color=c=red:s=64x64:d=1",
                                                               "-map",
                                                               "0:a",
                                                               "-map",
                                                               "1:v",
                                                               "-frames:v",
                                                               "1",
                                                               "-c:a",
                                                               "aac",
                                                               "-c:v",
                                                               "mjpeg",
                                                               "-disposition:v:0",
                                                               "attached_pic"}
                                                << "0:02"
                                                << "";
    QTest::newRow("no media") << "fake.mov" << QStringList{} << ""
                              << "";
}

void TestLibraryTimeline::files() {
    QFETCH(QString, name);
    QFETCH(QStringList, arguments);
    QFETCH(QString, summary);
    QFETCH(QString, size);
    QString path = dir.filePath(name);
    if (arguments.isEmpty()) {
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("not a movie at all");
    } else {
        path = make(name, arguments);
    }
    FFmpegMediaDecoders decoders;
    const Metadata metadata = CaptureMetadataCache::read(QUrl::fromLocalFile(path), true, decoders);
    QCOMPARE(metadata.summary().value_or(QString()), summary);
    const QString read =
        metadata.pixelSize
            ? QStringLiteral("%1x%2").arg(metadata.pixelSize->width()).arg(metadata.pixelSize->height())
            : QString();
    QCOMPARE(read, size);
}

QTEST_GUILESS_MAIN(TestLibraryTimeline)
#include "tst_library_timeline.moc"
