// Recordings delivered through the real media backend: two audio tracks mixed into one
// MPEG-4 movie, a GIF at the recorded width, and the .mov fall-backs of a movie that cannot
// be remuxed or exported, checked with ffprobe.
#include "platform/MovieFiles.h"
#include "platform/linux/FFmpegMovieFiles.h"
#include "recording/session/RecordingDelivery.h"
#include "screen/CaptureChromeRegistry.h"
#include "shared/localization/Localization.h"
#include "shared/recording/RecordingDestination.h"
#include "support/FakePlatform.h"

#include <QApplication>
#include <QDir>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

namespace {

bool run(const QString& program, const QStringList& arguments) {
    QProcess process;
    process.start(program, arguments);
    if (!process.waitForFinished(120000) || process.exitCode() != 0) {
        qWarning() << program << arguments << process.readAllStandardError();
        return false;
    }
    return true;
}

QJsonObject probe(const QString& path) {
    QProcess process;
    process.start("ffprobe", {"-v", "error", "-of", "json", "-show_format", "-show_streams", path});
    if (!process.waitForFinished(120000) || process.exitCode() != 0)
        return {};
    return QJsonDocument::fromJson(process.readAllStandardOutput()).object();
}

// "codec_type codec_name widthxheight" or "codec_type codec_name rate/channels" per stream.
QStringList streams(const QJsonObject& probed) {
    QStringList lines;
    for (const QJsonValue& value : probed["streams"].toArray()) {
        const QJsonObject stream = value.toObject();
        const QString type = stream["codec_type"].toString();
        lines.append(type + " " + stream["codec_name"].toString() + " " +
                     (type == "video"
                          ? QStringLiteral("%1x%2").arg(stream["width"].toInt()).arg(stream["height"].toInt())
                          : QStringLiteral("%1/%2")
                                .arg(stream["sample_rate"].toString())
                                .arg(stream["channels"].toInt())));
    }
    return lines;
}

} // namespace

class TestRecordingDeliveryMedia : public QObject {
    Q_OBJECT

    QTemporaryDir root;
    FakePlatform fakes;
    std::shared_ptr<PlatformServices> platform;
    CaptureChromeRegistry chrome;
    QString cache;
    QString save;
    QStringList toasts;

    // A 2 s QuickTime movie of 320x240 at 30 fps with the given audio tracks, or audio alone.
    QString makeMovie(const QString& name, const QList<int>& tones, bool video = true) {
        QStringList arguments{"-v", "error", "-y"};
        if (video)
            arguments << "-f"
                      << "lavfi"
                      << "-i"
                      << "testsrc2=size=320x240:rate=30";
        for (int tone : tones)
            arguments << "-f"
                      << "lavfi"
                      << "-i" << QStringLiteral("sine=frequency=%1:sample_rate=48000").arg(tone);
        for (int input = 0; input < tones.size() + (video ? 1 : 0); ++input)
            arguments << "-map" << QString::number(input);
        if (video)
            arguments << "-c:v"
                      << "libx264"
                      << "-pix_fmt"
                      << "yuv420p";
        arguments << "-c:a"
                  << "aac"
                  << "-ac"
                  << "2"
                  << "-t"
                  << "2"
                  << "-f"
                  << "mov" << cache + "/" + name;
        return run("ffmpeg", arguments) ? cache + "/" + name : QString();
    }

    std::unique_ptr<RecordingDelivery> makeDelivery() {
        RecordingDelivery::Services services = RecordingDelivery::Services::over(*platform, chrome);
        services.fileSystem = {[home = root.path()] { return std::optional<QString>(home + "/Pictures"); },
                               root.path()};
        services.showToast = [this](const QString& text, double) { toasts.append(text); };
        return std::make_unique<RecordingDelivery>(std::move(services));
    }

    bool deliver(RecordingDelivery& delivery, RecordedMovie recorded) {
        bool done = false;
        delivery.deliver(std::move(recorded), [&] { done = true; });
        return QTest::qWaitFor([&] { return done; }, 120000);
    }

    QStringList saved() const { return QDir(save).entryList(QDir::Files | QDir::Hidden); }
    QStringList leftInCache() const {
        return QDir(cache).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot);
    }

private slots:
    void init() {
        cache = root.path() + "/cache";
        save = root.path() + "/save";
        QDir(cache).removeRecursively();
        QDir(save).removeRecursively();
        QVERIFY(QDir().mkpath(cache));
        toasts.clear();
        fakes.desktopFiles->revealed.clear();
        fakes.systemSound->beeps = 0;
        platform = PlatformServices::Builder(*fakes.build())
                       .use<MovieFiles>(std::make_shared<FFmpegMovieFiles>())
                       .build();
        QVERIFY(RecordingDestination::setSaveFolder(save, platform->preferencesStore()));
    }

    // The export's progress notice fades out after the delivery.
    void cleanup() {
        fakes.scheduler->advance(1);
        QTRY_VERIFY(QApplication::topLevelWidgets().isEmpty());
    }

    void twoAudioTracksBecomeOneMP4() {
        const QString movie = makeMovie("recording.mov", {440, 1000});
        QVERIFY(!movie.isEmpty());
        auto delivery = makeDelivery();
        QList<QUrl> delivered;
        delivery->onDeliverFile = [&](const QUrl& file) { delivered.append(file); };
        QList<QUrl> pinned;
        QVERIFY(deliver(*delivery, {movie, 2, RecordingFormat::mp4, 10, 320,
                                    [&](const QUrl& file) { pinned.append(file); }}));

        QCOMPARE(saved().size(), 1);
        const QString file = save + "/" + saved().first();
        QVERIFY2(file.endsWith(".mp4"), qPrintable(file));
        QCOMPARE(delivered, QList<QUrl>{QUrl::fromLocalFile(file)});
        QCOMPARE(pinned, delivered);
        const QJsonObject probed = probe(file);
        QVERIFY(probed["format"]["format_name"].toString().contains("mp4"));
        QCOMPARE(streams(probed), (QStringList{"video h264 320x240", "audio aac 48000/2"}));
        QVERIFY(qAbs(probed["format"]["duration"].toString().toDouble() - 2) < 0.1);
        QCOMPARE(leftInCache(), QStringList{});
        QCOMPARE(fakes.desktopFiles->revealed, QList<QList<QUrl>>{{QUrl::fromLocalFile(file)}});
        QCOMPARE(toasts, QStringList{L("record.toast.saved") + QStringLiteral(" \u00b7 0:02")});
    }

    void gifLoopsAtTheRecordedWidth() {
        const QString movie = makeMovie("recording.mov", {440});
        QVERIFY(!movie.isEmpty());
        auto delivery = makeDelivery();
        QList<QUrl> delivered;
        delivery->onDeliverFile = [&](const QUrl& file) { delivered.append(file); };
        QVERIFY(deliver(*delivery, {movie, 2, RecordingFormat::gif, 10, 160, {}}));

        QCOMPARE(saved().size(), 1);
        const QString file = save + "/" + saved().first();
        QVERIFY2(file.endsWith(".gif"), qPrintable(file));
        QCOMPARE(delivered, QList<QUrl>{QUrl::fromLocalFile(file)});
        QCOMPARE(streams(probe(file)), QStringList{"video gif 160x120"});
        QCOMPARE(leftInCache(), QStringList{});
    }

    // Neither fall-back leaves a half-made file beside the movie.
    void failedConversionsDeliverTheMovie_data() {
        QTest::addColumn<RecordingFormat>("format");
        QTest::addColumn<bool>("video");
        QTest::addColumn<QString>("toast");
        QTest::addColumn<bool>("handedOn");
        QTest::newRow("not a movie: no MP4") << RecordingFormat::mp4 << false << QString() << true;
        QTest::newRow("no video track: no GIF")
            << RecordingFormat::gif << false << L("record.toast.gifFailed") << false;
    }
    void failedConversionsDeliverTheMovie() {
        QFETCH(RecordingFormat, format);
        QFETCH(QString, toast);
        QFETCH(bool, handedOn);
        QString movie;
        if (format == RecordingFormat::mp4) {
            movie = cache + "/recording.mov";
            QFile file(movie);
            QVERIFY(file.open(QIODevice::WriteOnly));
            file.write(QByteArray(4096, 'x'));
        } else {
            movie = makeMovie("recording.mov", {440}, false);
            QVERIFY(!movie.isEmpty());
        }
        const QByteArray original = [&] {
            QFile file(movie);
            return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
        }();
        auto delivery = makeDelivery();
        QList<QUrl> delivered;
        delivery->onDeliverFile = [&](const QUrl& file) { delivered.append(file); };
        QVERIFY(deliver(*delivery, {movie, 2, format, 10, 320, {}}));

        QCOMPARE(saved().size(), 1);
        const QString file = save + "/" + saved().first();
        QVERIFY2(file.endsWith(".mov"), qPrintable(file));
        QFile kept(file);
        QVERIFY(kept.open(QIODevice::ReadOnly));
        QCOMPARE(kept.readAll(), original);
        QCOMPARE(leftInCache(), QStringList{});
        QCOMPARE(delivered, handedOn ? QList<QUrl>{QUrl::fromLocalFile(file)} : QList<QUrl>{});
        QCOMPARE(fakes.desktopFiles->revealed, QList<QList<QUrl>>{{QUrl::fromLocalFile(file)}});
        if (!toast.isEmpty())
            QCOMPARE(toasts, QStringList{toast});
        QCOMPARE(fakes.systemSound->beeps, handedOn ? 0 : 1);
    }
};

QTEST_MAIN(TestRecordingDeliveryMedia)
#include "tst_recording_delivery_media.moc"
