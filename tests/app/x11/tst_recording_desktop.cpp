// The real program records the screen on a desktop of its own (Xvfb 1920x1080, openbox, a
// private bus and a private sound server whose output plays a 1000 Hz tone and whose
// microphone is a 440 Hz sine): Super+Shift+2, a drag and Return start a recording,
// Super+Shift+2 stops it, and the movie in ~/Pictures/Brenza is checked with ffprobe and
// its sound by ear, through a small frequency analysis. A second click where Record was lands
// on no button of the heads-up bar; one click on the drawing toolbar's arrow tool draws arrows
// into the recording.
#include "shared/localization/Localization.h"
#include "support/DesktopSession.h"
#include "support/PrivatePulseAudio.h"
#include "support/ProgramToast.h"
#include "support/TestSteps.h"
#include "support/XTestInput.h"

#include <QDBusArgument>
#include <QDBusConnection>
#include <QDebug>
#include <QDir>
#include <QDirIterator>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <QUrl>
#include <algorithm>
#include <cmath>
#include <cstring>
#include <numbers>
#include <vector>

namespace {

constexpr xcb_keysym_t superKey = 0xffeb;
// The pause key of these tests: Super+Shift+3 (virtual key 20, control and shift).
constexpr int pauseKeyCode = 20;
constexpr int superShift = 0x1200;
// Where a card shows: its size.
constexpr QSize cardSize(196, 138);
// Long enough for the microphone's time stamps to settle.
constexpr int recordMilliseconds = 5000;

bool pactl(const QStringList& arguments) {
    QProcess process;
    process.start(QStringLiteral("pactl"), arguments);
    return process.waitForFinished(10000) && process.exitStatus() == QProcess::NormalExit &&
           process.exitCode() == 0;
}

QJsonObject probe(const QString& path) {
    QProcess process;
    process.start(QStringLiteral("ffprobe"),
                  {"-v", "error", "-of", "json", "-show_format", "-show_streams", path});
    if (!process.waitForFinished(120000) || process.exitCode() != 0) {
        qWarning() << "ffprobe" << path << process.readAllStandardError();
        return {};
    }
    return QJsonDocument::fromJson(process.readAllStandardOutput()).object();
}

QList<QJsonObject> streamsOf(const QJsonObject& probed, const QString& type) {
    QList<QJsonObject> streams;
    for (const QJsonValue& value : probed["streams"].toArray())
        if (value.toObject()["codec_type"].toString() == type)
            streams.append(value.toObject());
    return streams;
}

double durationOf(const QJsonObject& stream) {
    return stream["duration"].toString().toDouble();
}

// The movie's sound, mixed to one channel at 8 kHz.
std::vector<float> monoSamples(const QString& movie) {
    QProcess process;
    process.start(QStringLiteral("ffmpeg"),
                  {"-v", "error", "-i", movie, "-vn", "-ac", "1", "-ar", "8000", "-f", "f32le", "-"});
    process.waitForFinished(120000);
    const QByteArray bytes = process.readAllStandardOutput();
    std::vector<float> samples(bytes.size() / sizeof(float));
    std::memcpy(samples.data(), bytes.constData(), samples.size() * sizeof(float));
    return samples;
}

// The power of one frequency in the samples (Goertzel), per sample.
double powerAt(const std::vector<float>& samples, double hertz, double rate = 8000) {
    const double w = 2 * std::numbers::pi * hertz / rate;
    const double coefficient = 2 * std::cos(w);
    double s1 = 0, s2 = 0;
    for (float x : samples) {
        const double s = x + coefficient * s1 - s2;
        s2 = s1;
        s1 = s;
    }
    return (s1 * s1 + s2 * s2 - coefficient * s1 * s2) / double(samples.size());
}

// Whether the tone stands well above its neighbourhood (frequencies no source plays).
bool hasTone(const std::vector<float>& samples, double hertz) {
    const double tone = powerAt(samples, hertz);
    const double beside = std::max({powerAt(samples, 700), powerAt(samples, 1500), powerAt(samples, 250)});
    return tone > 100 * std::max(beside, 1e-9);
}

// Onsets of a signal sampled at `times`: where it first rises above the threshold after at
// least `quiet` seconds below it.
QList<double> onsets(const QList<double>& times, const QList<double>& values, double threshold,
                     double quiet) {
    QList<double> found;
    double lastAbove = -1e9;
    for (qsizetype i = 0; i < times.size(); ++i) {
        if (values[i] <= threshold)
            continue;
        if (times[i] - lastAbove > quiet)
            found << times[i];
        lastAbove = times[i];
    }
    return found;
}

// The times of the picture's frames, in seconds.
QList<double> frameTimesOf(const QString& movie) {
    QProcess times;
    times.start(QStringLiteral("ffprobe"), {"-v", "error", "-of", "json", "-select_streams", "v:0",
                                            "-show_entries", "frame=pts_time", movie});
    times.waitForFinished(120000);
    QList<double> frameTimes;
    for (const QJsonValue& value : QJsonDocument::fromJson(times.readAllStandardOutput())["frames"].toArray())
        frameTimes << value["pts_time"].toString().toDouble();
    return frameTimes;
}

// The median gap between frames: frames carry the times they were grabbed, so ffprobe's
// guessed rate follows the grabs' jitter while the median stays at the recording's rate.
double medianFrameInterval(const QString& movie) {
    const QList<double> times = frameTimesOf(movie);
    std::vector<double> gaps;
    for (qsizetype i = 1; i < times.size(); ++i)
        gaps.push_back(times[i] - times[i - 1]);
    if (gaps.empty())
        return 0;
    std::nth_element(gaps.begin(), gaps.begin() + gaps.size() / 2, gaps.end());
    return gaps[gaps.size() / 2];
}

// The flashes of the picture: the frames' times and their mean brightness (0 to 255).
QList<double> flashOnsets(const QString& movie) {
    const QList<double> frameTimes = frameTimesOf(movie);
    QProcess frames;
    frames.start(QStringLiteral("ffmpeg"), {"-v", "error", "-i", movie, "-fps_mode", "passthrough", "-vf",
                                            "scale=16:12,format=gray", "-f", "rawvideo", "-"});
    frames.waitForFinished(120000);
    const QByteArray pixels = frames.readAllStandardOutput();
    QList<double> brightness;
    for (qsizetype at = 0; at + 192 <= pixels.size(); at += 192) {
        double sum = 0;
        for (int i = 0; i < 192; ++i)
            sum += quint8(pixels[at + i]);
        brightness << sum / 192;
    }
    if (brightness.size() != frameTimes.size())
        return {};
    return onsets(frameTimes, brightness, 128, 0.5);
}

// The tone bursts of the sound at `hertz`: 10 ms windows every 5 ms, at 48 kHz.
QList<double> burstOnsets(const QString& movie, double hertz) {
    QProcess process;
    process.start(QStringLiteral("ffmpeg"),
                  {"-v", "error", "-i", movie, "-vn", "-ac", "1", "-ar", "48000", "-f", "f32le", "-"});
    process.waitForFinished(120000);
    const QByteArray bytes = process.readAllStandardOutput();
    std::vector<float> samples(bytes.size() / sizeof(float));
    std::memcpy(samples.data(), bytes.constData(), samples.size() * sizeof(float));
    QList<double> times, powers;
    for (size_t at = 0; at + 480 <= samples.size(); at += 240) {
        const std::vector<float> window(samples.begin() + at, samples.begin() + at + 480);
        times << at / 48000.0;
        powers << powerAt(window, hertz, 48000);
    }
    const double loudest = powers.isEmpty() ? 0 : *std::max_element(powers.begin(), powers.end());
    return onsets(times, powers, loudest / 4, 0.5);
}

bool reddish(QRgb pixel) {
    return qRed(pixel) > 200 && qGreen(pixel) < 110 && qBlue(pixel) < 110;
}

// The bounding box of the red pixels of the picture, offset by its origin.
QRect redBox(const QImage& image, QPoint origin) {
    QRect box;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (reddish(image.pixel(x, y)))
                box = box.united(QRect(x, y, 1, 1));
    return box.translated(origin);
}

// How many pixels of column x of the picture are red.
int redHeightAt(const QImage& image, int x) {
    int count = 0;
    for (int y = 0; y < image.height(); ++y)
        count += reddish(image.pixel(x, y));
    return count;
}

// Red ink drawn left to right from x `from` to x `to` across the picture is an arrow: its head,
// near the end, stands well taller than its shaft halfway; a pen line is about as tall all along.
bool looksLikeArrow(const QImage& band, int from, int to, QString* why) {
    const int shaft = redHeightAt(band, (from + to) / 2);
    int head = 0;
    for (int x = std::max(0, to - 40); x <= std::min(band.width() - 1, to); ++x)
        head = std::max(head, redHeightAt(band, x));
    *why = QStringLiteral("shaft %1 px, head %2 px").arg(shaft).arg(head);
    return shaft > 0 && head >= 2 * shaft + 4;
}

// The movie's picture `seconds` in.
QImage frameAt(const QString& movie, double seconds) {
    QProcess process;
    process.start(QStringLiteral("ffmpeg"), {"-v", "error", "-ss", QString::number(seconds), "-i", movie,
                                             "-frames:v", "1", "-f", "image2pipe", "-vcodec", "png", "-"});
    process.waitForFinished(120000);
    return QImage::fromData(process.readAllStandardOutput(), "PNG");
}

bool near(QRgb pixel, QRgb colour) {
    return std::abs(qRed(pixel) - qRed(colour)) <= 16 && std::abs(qGreen(pixel) - qGreen(colour)) <= 16 &&
           std::abs(qBlue(pixel) - qBlue(colour)) <= 16;
}

// Gives the root window a background colour and paints the root with it, as `xsetroot
// -solid` does.
void setRootBackground(QRgb colour) {
    xcb_connection_t* c = xcb_connect(nullptr, nullptr);
    if (xcb_connection_has_error(c) == 0) {
        const xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(c)).data;
        const quint32 pixel = colour & 0xffffff;
        xcb_change_window_attributes(c, screen->root, XCB_CW_BACK_PIXEL, &pixel);
        xcb_clear_area(c, 0, screen->root, 0, 0, 0, 0);
        free(xcb_get_input_focus_reply(c, xcb_get_input_focus(c), nullptr));
    }
    xcb_disconnect(c);
}

// Pixels near the colour, as the movie's encoding and the thumbnails' scaling leave it.
bool closeTo(QRgb pixel, QColor colour) {
    return std::abs(qRed(pixel) - colour.red()) < 40 && std::abs(qGreen(pixel) - colour.green()) < 40 &&
           std::abs(qBlue(pixel) - colour.blue()) < 40;
}

// The share of the picture's pixels near the colour.
double shareOf(const QImage& image, QColor colour) {
    qint64 count = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            count += closeTo(image.pixel(x, y), colour) ? 1 : 0;
    return image.isNull() ? 0 : double(count) / (double(image.width()) * image.height());
}

// Areas of at least `smallest` pixels near the colour, each one piece (4-connected).
int patchesOf(const QImage& image, QColor colour, int smallest) {
    QList<bool> seen(qsizetype(image.width()) * image.height(), false);
    int patches = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) {
            if (seen[qsizetype(y) * image.width() + x] || !closeTo(image.pixel(x, y), colour))
                continue;
            int area = 0;
            QList<QPoint> open{QPoint(x, y)};
            seen[qsizetype(y) * image.width() + x] = true;
            while (!open.isEmpty()) {
                const QPoint at = open.takeLast();
                ++area;
                for (const QPoint step : {QPoint(1, 0), QPoint(-1, 0), QPoint(0, 1), QPoint(0, -1)}) {
                    const QPoint next = at + step;
                    if (!image.rect().contains(next))
                        continue;
                    const qsizetype index = qsizetype(next.y()) * image.width() + next.x();
                    if (!seen[index] && closeTo(image.pixel(next), colour)) {
                        seen[index] = true;
                        open << next;
                    }
                }
            }
            patches += area >= smallest ? 1 : 0;
        }
    return patches;
}

QString describe(const QJsonObject& probed) {
    return QString::fromUtf8(QJsonDocument(probed).toJson(QJsonDocument::Compact)).left(2000);
}

} // namespace

// The desktop's file manager as the test plays it on the session's bus.
class RecordingFileManager : public QObject {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.FileManager1")
public:
    QStringList shown;
public slots:
    void ShowItems(const QStringList& uris, const QString& startupId) {
        Q_UNUSED(startupId);
        shown << uris;
    }
};

class TestRecordingDesktop : public QObject {
    Q_OBJECT

    std::unique_ptr<PrivatePulseAudio> sound;
    std::unique_ptr<DesktopSession> session;
    std::unique_ptr<RecordingFileManager> fileManager;

    QString cacheRecordings() const {
        return session->environment().value(QStringLiteral("XDG_CACHE_HOME")) +
               QStringLiteral("/Brenza/Recordings");
    }

    QStringList movies(const QString& folder, const QStringList& patterns) const {
        QStringList found;
        QDirIterator files(folder, patterns, QDir::Files, QDirIterator::Subdirectories);
        while (files.hasNext())
            found << files.next();
        return found;
    }

    QStringList delivered(const QString& extension = QStringLiteral("mp4")) const {
        return movies(session->capturesFolder(), {QStringLiteral("Brenza Recording *.") + extension});
    }

    bool hasCard() const {
        for (const QRect& rect : session->programOverrideRedirectWindows())
            if (rect.size() == cardSize)
                return true;
        return false;
    }

    // The full-screen overlay of a region session is up.
    void waitForOverlay() {
        QTRY_COMPARE_WITH_TIMEOUT(session->programOverrideRedirectWindows().count(session->screenRect()), 1,
                                  10000);
        QTest::qWait(300);
    }

    void recordingKey() { session->input().chord({superKey, XTestInput::shift}, '2'); }
    void pauseKey() { session->input().chord({superKey, XTestInput::shift}, '3'); }

    // Super+Shift+2, a drag over `region` and Return.
    void startRegionRecording(const QRect& region) {
        recordingKey();
        STEP(waitForOverlay());
        session->input().drag(region.topLeft(), region.bottomRight() + QPoint(1, 1));
        QTest::qWait(300);
        session->input().tap(XTestInput::returnKey);
        QTRY_COMPARE_WITH_TIMEOUT(session->programOverrideRedirectWindows().count(session->screenRect()), 0,
                                  10000);
    }

    // The heads-up bar of the recording of `region`: a window 46 high under it (no compositing
    // manager here, so no shadow round it).
    std::optional<QRect> hudUnder(const QRect& region) const {
        for (const QRect& rect : session->programOverrideRedirectWindows())
            if (rect.height() == 46 && rect.top() > region.bottom())
                return rect;
        return std::nullopt;
    }

    // Stops with Super+Shift+2 and waits for one more delivered file, whose path it sets, and
    // for its reveal in the file manager.
    void stopAndWaitForFile(QString& path, const QString& extension = QStringLiteral("mp4")) {
        const qsizetype before = delivered(extension).size();
        recordingKey();
        QTRY_VERIFY_WITH_TIMEOUT(delivered(extension).size() > before, 60000);
        QStringList files = delivered(extension);
        std::sort(files.begin(), files.end(), [](const QString& a, const QString& b) {
            return QFileInfo(a).lastModified() > QFileInfo(b).lastModified();
        });
        path = files.first();
        // The reveal is the last step before the session is idle again.
        QTRY_VERIFY_WITH_TIMEOUT(
            fileManager->shown.contains(QString::fromUtf8(QUrl::fromLocalFile(path).toEncoded())), 10000);
        QTest::qWait(500);
    }

    // The tray item's tooltip, as a host reads it: its title.
    QString trayToolTip() {
        if (!session->trayHost() || !session->trayItem())
            return {};
        const QVariant property =
            session->trayHost()->itemProperty(*session->trayItem(), QStringLiteral("ToolTip"));
        if (!property.canConvert<QDBusArgument>())
            return {};
        const QDBusArgument argument = property.value<QDBusArgument>();
        QString icon, title, description;
        argument.beginStructure();
        argument >> icon;
        argument.beginArray();
        while (!argument.atEnd()) {
            int width = 0, height = 0;
            QByteArray pixels;
            argument.beginStructure();
            argument >> width >> height >> pixels;
            argument.endStructure();
        }
        argument.endArray();
        argument >> title >> description;
        argument.endStructure();
        return title;
    }

    // The desktop with the program and the file manager stand-in, the recording settings of
    // these tests and `defaults` stored first.
    void startDesktop(const QVariantMap& defaults, bool splitScreen = false) {
        fileManager.reset();
        session.reset();
        DesktopSession::Options options;
        options.screen = QStringLiteral("1920x1080x24");
        if (splitScreen) {
            // One 3840x1080 output split into two monitors, as an ultrawide screen is.
            options.screen = QStringLiteral("3840x1080x24");
            options.monitors = {{"LEFT", "1920/508x1080/286+0+0", "screen"},
                                {"RIGHT", "1920/508x1080/286+1920+0", "none"}};
        }
        options.defaults.insert({{QStringLiteral("recordingCountdown"), 0},
                                 {QStringLiteral("recordingCaptureSystemAudio"), true},
                                 {QStringLiteral("recordingCaptureMic"), true},
                                 {QStringLiteral("recordingPauseHotkeyEnabled"), true},
                                 {QStringLiteral("recordingPauseHotkeyKeyCode"), pauseKeyCode},
                                 {QStringLiteral("recordingPauseHotkeyModifiers"), superShift},
                                 {QStringLiteral("captureCardDismissSeconds"), 60}});
        options.defaults.insert(defaults);
        options.programEnvironment.insert(QStringLiteral("PULSE_SERVER"),
                                          QString::fromLocal8Bit(qgetenv("PULSE_SERVER")));
        session = std::make_unique<DesktopSession>(options);
        QVERIFY2(session->isReady(), qPrintable(session->error()));

        QDBusConnection bus = QDBusConnection::connectToBus(session->busAddress(), session->busAddress());
        QVERIFY(bus.isConnected());
        fileManager = std::make_unique<RecordingFileManager>();
        QVERIFY(bus.registerObject(QStringLiteral("/org/freedesktop/FileManager1"), fileManager.get(),
                                   QDBusConnection::ExportAllSlots));
        QVERIFY(bus.registerService(QStringLiteral("org.freedesktop.FileManager1")));

        QVERIFY2(session->startProgram(BRENZA_EXECUTABLE), qPrintable(session->error()));
        // Something to see in the recorded region.
        QImage picture(400, 300, QImage::Format_RGB32);
        picture.fill(QColor(0x20, 0xc0, 0x40));
        QVERIFY(session->showImageWindow(picture, QPoint(400, 300)));
        session->input().moveTo(QPoint(1800, 1000));
    }

private slots:
    void initTestCase() {
        QVERIFY2(!QStandardPaths::findExecutable(QStringLiteral("ffprobe")).isEmpty(),
                 "ffprobe (Debian ffmpeg) is needed");
        sound = std::make_unique<PrivatePulseAudio>();
        QVERIFY2(sound->isRunning(), "pulseaudio could not be started");
        // The system's sound: 1000 Hz into the output, whose monitor the program records.
        QVERIFY(pactl({"load-module", "module-sine", "sink=private_output", "frequency=1000"}));
        QVERIFY(pactl({"set-default-sink", "private_output"}));
        QVERIFY(pactl({"set-default-source", "private_sine"}));

        STEP(startDesktop({}));
    }

    void cleanupTestCase() {
        fileManager.reset();
        session.reset();
        sound.reset();
    }

    // The MPEG-4 road: the region's even size at 30 fps in High profile, the two sound
    // sources mixed into one stereo AAC track as long as the picture; the file lands in the
    // captures folder, on the clipboard and on a card.
    void regionRecordingDeliversAnMP4() {
        // 641 x 481 points at one pixel per point.
        STEP(startRegionRecording(QRect(300, 200, 641, 481)));
        QTest::qWait(recordMilliseconds);
        QString movie;
        STEP(stopAndWaitForFile(movie));
        QVERIFY2(QRegularExpression(
                     QStringLiteral(R"(^Brenza Recording \d{4}-\d\d-\d\d at \d\d\.\d\d\.\d\d\.mp4$)"))
                     .match(QFileInfo(movie).fileName())
                     .hasMatch(),
                 qPrintable(movie));

        const QJsonObject probed = probe(movie);
        const auto video = streamsOf(probed, QStringLiteral("video"));
        const auto audio = streamsOf(probed, QStringLiteral("audio"));
        QVERIFY2(video.size() == 1 && audio.size() == 1, qPrintable(describe(probed)));
        QCOMPARE(video[0]["codec_name"].toString(), QStringLiteral("h264"));
        QCOMPARE(video[0]["profile"].toString(), QStringLiteral("High"));
        QCOMPARE(video[0]["width"].toInt() % 2, 0);
        QCOMPARE(video[0]["height"].toInt() % 2, 0);
        QVERIFY2(std::abs(video[0]["width"].toInt() - 641) <= 1 &&
                     std::abs(video[0]["height"].toInt() - 481) <= 1,
                 qPrintable(describe(probed)));
        const double interval = medianFrameInterval(movie);
        QVERIFY2(std::abs(interval - 1.0 / 30) < 0.002, qPrintable(QString::number(interval)));
        QCOMPARE(audio[0]["codec_name"].toString(), QStringLiteral("aac"));
        QCOMPARE(audio[0]["sample_rate"].toString(), QStringLiteral("48000"));
        QCOMPARE(audio[0]["channels"].toInt(), 2);
        const double videoSeconds = durationOf(video[0]);
        const double audioSeconds = durationOf(audio[0]);
        QVERIFY2(std::abs(videoSeconds - audioSeconds) < 0.1,
                 qPrintable(QStringLiteral("video %1 s, audio %2 s").arg(videoSeconds).arg(audioSeconds)));
        QVERIFY2(videoSeconds > 3 && videoSeconds < 8, qPrintable(QString::number(videoSeconds)));

        // Both sources are in the one track.
        const std::vector<float> samples = monoSamples(movie);
        QVERIFY2(hasTone(samples, 1000), "the system's sound");
        QVERIFY2(hasTone(samples, 440), "the microphone");

        const QByteArray uris = session->clipboard(QStringLiteral("text/uri-list"));
        QVERIFY2(uris.contains(QUrl::fromLocalFile(movie).toEncoded()), uris.constData());
        QTRY_VERIFY_WITH_TIMEOUT(hasCard(), 10000);
        QVERIFY(fileManager->shown.contains(QString::fromUtf8(QUrl::fromLocalFile(movie).toEncoded())));
        // No temporary movie is left behind.
        QTRY_COMPARE_WITH_TIMEOUT(movies(cacheRecordings(), {QStringLiteral("*.mov")}), QStringList(), 5000);
    }

    // The pause key three times: paused, running again, paused; stopped while paused. The
    // movie holds only the running stretches, its sound as long as its picture.
    void pauseKeyCutsPausesOut() {
        QElapsedTimer clock;
        STEP(startRegionRecording(QRect(200, 200, 400, 300)));
        clock.start();
        QTest::qWait(3000);
        // The tray offers the stop while a recording runs.
        QTRY_VERIFY_WITH_TIMEOUT(
            session->trayMenu() && session->trayMenu()->find(L(QStringLiteral("menu.recordStop"))), 5000);
        // The tray's tooltip tells the time recorded, which stands still while paused.
        const QRegularExpression timed(QStringLiteral(R"(^Brenza \d+:\d\d$)"));
        QTRY_VERIFY_WITH_TIMEOUT(timed.match(trayToolTip()).hasMatch(), 5000);
        pauseKey();
        QTest::qWait(1000);
        const QString pausedAt = trayToolTip();
        QTest::qWait(2000);
        QCOMPARE(trayToolTip(), pausedAt);
        QVERIFY2(timed.match(pausedAt).hasMatch(), qPrintable(pausedAt));
        pauseKey();
        QTest::qWait(2000);
        pauseKey();
        QTest::qWait(3000);
        const double wallSeconds = clock.elapsed() / 1000.0;
        QString movie;
        STEP(stopAndWaitForFile(movie));
        QTRY_COMPARE_WITH_TIMEOUT(trayToolTip(), QStringLiteral("Brenza"), 5000);
        const QJsonObject probed = probe(movie);
        const auto video = streamsOf(probed, QStringLiteral("video"));
        const auto audio = streamsOf(probed, QStringLiteral("audio"));
        QVERIFY2(video.size() == 1 && audio.size() == 1, qPrintable(describe(probed)));
        const double videoSeconds = durationOf(video[0]);
        // 11 s of wall time of which 6 s paused: about 5 s of movie (less the start's delay).
        const double running = wallSeconds - 6;
        QVERIFY2(videoSeconds < running + 0.6 && videoSeconds > running - 2.5,
                 qPrintable(QStringLiteral("movie %1 s, wall %2 s").arg(videoSeconds).arg(wallSeconds)));
        QVERIFY2(
            std::abs(videoSeconds - durationOf(audio[0])) < 0.1,
            qPrintable(QStringLiteral("video %1 s, audio %2 s").arg(videoSeconds).arg(durationOf(audio[0]))));
    }

    // "Record Full Screen" in the tray records the whole display.
    void trayRecordsTheFullScreen() {
        QString error;
        QVERIFY2(session->clickTrayMenu(L(QStringLiteral("menu.recordFull")), &error), qPrintable(error));
        QTest::qWait(3000);
        QString movie;
        STEP(stopAndWaitForFile(movie));
        const auto video = streamsOf(probe(movie), QStringLiteral("video"));
        QCOMPARE(video.size(), 1);
        QCOMPARE(video[0]["width"].toInt(), 1920);
        QCOMPARE(video[0]["height"].toInt(), 1080);
    }

    // A desktop whose wallpaper is the root window's background: the recording shows it
    // wherever no window covers the root, as stills do.
    void wallpaperIsRecorded_data() {
        QTest::addColumn<QRgb>("wallpaper");
        QTest::addColumn<bool>("picture");
        QTest::newRow("a colour, as xsetroot -solid leaves it") << qRgb(0x33, 0x66, 0xcc) << false;
        QTest::newRow("a picture, by display -window root") << qRgb(0xcc, 0x66, 0x33) << true;
    }
    void wallpaperIsRecorded() {
        QFETCH(QRgb, wallpaper);
        QFETCH(bool, picture);
        const auto restore = qScopeGuard([] { setRootBackground(qRgb(0, 0, 0)); });
        if (picture) {
            QTemporaryDir folder;
            QImage image(64, 64, QImage::Format_RGB32);
            image.fill(wallpaper);
            const QString file = folder.filePath(QStringLiteral("wallpaper.png"));
            QVERIFY(image.save(file));
            QProcess display;
            display.setProcessEnvironment(session->environment());
            display.start(QStringLiteral("display"),
                          {QStringLiteral("-window"), QStringLiteral("root"), file});
            QVERIFY2(display.waitForFinished(30000), "ImageMagick's display did not finish");
        } else {
            setRootBackground(wallpaper);
        }
        QTRY_VERIFY_WITH_TIMEOUT(near(session->grabScreen(QRect(100, 100, 1, 1)).pixel(0, 0), wallpaper),
                                 5000);
        QString error;
        QVERIFY2(session->clickTrayMenu(L(QStringLiteral("menu.recordFull")), &error), qPrintable(error));
        QTest::qWait(3000);
        QString movie;
        STEP(stopAndWaitForFile(movie));
        const QImage frame = frameAt(movie, 1.5);
        QCOMPARE(frame.size(), QSize(1920, 1080));
        // Away from the window shown (400,300 400x300) and the pointer (1800,1000).
        for (const QPoint& at :
             {QPoint(100, 100), QPoint(1500, 150), QPoint(200, 900), QPoint(960, 1000), QPoint(1700, 600)})
            QVERIFY2(near(frame.pixel(at), wallpaper),
                     qPrintable(QStringLiteral("at %1,%2: #%3")
                                    .arg(at.x())
                                    .arg(at.y())
                                    .arg(frame.pixel(at) & 0xffffff, 6, 16, QLatin1Char('0'))));
        QVERIFY(near(frame.pixel(600, 450), qRgb(0x20, 0xc0, 0x40)));
    }

    // R in a screenshot session arms the region for recording; Return starts it.
    void screenshotSessionRecordsWithR() {
        session->input().chord({XTestInput::control, XTestInput::shift}, '2');
        STEP(waitForOverlay());
        session->input().tap('r');
        QTest::qWait(300);
        session->input().drag(QPoint(500, 400), QPoint(820, 640));
        QTest::qWait(300);
        session->input().tap(XTestInput::returnKey);
        QTRY_COMPARE_WITH_TIMEOUT(session->programOverrideRedirectWindows().count(session->screenRect()), 0,
                                  10000);
        QTest::qWait(3000);
        QString movie;
        STEP(stopAndWaitForFile(movie));
        const auto video = streamsOf(probe(movie), QStringLiteral("video"));
        QCOMPARE(video.size(), 1);
        QCOMPARE(video[0]["width"].toInt(), 320);
        QCOMPARE(video[0]["height"].toInt(), 240);
    }

    // A player shows a white flash and plays a 3000 Hz burst together every three seconds;
    // in the movie each flash and its burst lie within two frame intervals.
    void pictureAndSoundStayInSync() {
        QProcess player;
        QProcessEnvironment environment = session->environment();
        environment.insert(QStringLiteral("PULSE_SERVER"), QString::fromLocal8Bit(qgetenv("PULSE_SERVER")));
        environment.insert(QStringLiteral("SDL_AUDIODRIVER"), QStringLiteral("pulseaudio"));
        player.setProcessEnvironment(environment);
        const QRect region(1000, 200, 320, 240);
        player.start(
            QStringLiteral("ffplay"),
            {"-v", "error", "-noborder", "-left", "1000", "-top", "200", "-x", "320", "-y", "240", "-f",
             "lavfi",
             "color=c=black:s=320x240:r=60,drawbox=c=white:t=fill:enable='between(mod(t,3),1.5,1.8)'[out0];"
             "sine=frequency=3000:sample_rate=48000,volume=volume=0:enable='not(between(mod(t,3),1.5,1.8))'"
             "[out1]"});
        QVERIFY(player.waitForStarted());
        const auto stop = qScopeGuard([&] {
            player.kill();
            player.waitForFinished();
        });
        QTest::qWait(2000);
        STEP(startRegionRecording(region));
        QTest::qWait(13000);
        QString movie;
        STEP(stopAndWaitForFile(movie));
        const QList<double> flashes = flashOnsets(movie);
        const QList<double> bursts = burstOnsets(movie, 3000);
        // The microphone's first seconds are left out.
        QList<double> offsets;
        for (double flash : flashes) {
            if (flash < 2)
                continue;
            double nearest = 1e9;
            for (double burst : bursts)
                if (std::abs(burst - flash) < std::abs(nearest))
                    nearest = burst - flash;
            offsets << nearest;
        }
        const QString seen =
            QStringLiteral("flashes %1, bursts %2").arg(QDebug::toString(flashes), QDebug::toString(bursts));
        QVERIFY2(offsets.size() >= 3, qPrintable(seen));
        // The player's own timing and the stream's ticks scatter single pairs by a frame or so;
        // the typical pair is what the recording decides.
        std::sort(offsets.begin(), offsets.end(),
                  [](double a, double b) { return std::abs(a) < std::abs(b); });
        QVERIFY2(std::abs(offsets[offsets.size() / 2]) <= 2.0 / 30, qPrintable(seen));
    }

    // A captures folder that cannot be made (a file holds its name; permissions would not
    // stop a test run as root): nothing is delivered, the temporary movie is kept and shown
    // in the file manager.
    void unwritableFolderKeepsTheMovie() {
        const QString folder = session->capturesFolder();
        const QString aside = folder + QStringLiteral(" aside");
        QVERIFY(QDir().rename(folder, aside));
        QFile blocker(folder);
        QVERIFY(blocker.open(QIODevice::WriteOnly));
        blocker.close();
        const auto restore = qScopeGuard([&] {
            QFile::remove(folder);
            QDir().rename(aside, folder);
        });
        fileManager->shown.clear();
        STEP(startRegionRecording(QRect(200, 200, 400, 300)));
        QTest::qWait(3000);
        recordingKey();
        QTRY_COMPARE_WITH_TIMEOUT(fileManager->shown.size(), qsizetype(1), 60000);
        const QString kept = QUrl(fileManager->shown.first()).toLocalFile();
        QVERIFY2(kept.startsWith(cacheRecordings()) && QFileInfo::exists(kept), qPrintable(kept));
        QVERIFY(QFileInfo(folder).isFile());
        const QString errors = QString::fromUtf8(session->programErrors());
        QVERIFY2(errors.contains(QStringLiteral("[Tovra] recording delivery failed: ")) &&
                     errors.contains(QStringLiteral("[Tovra] recording kept at ") + kept),
                 qPrintable(errors.right(2000)));
        const auto video = streamsOf(probe(kept), QStringLiteral("video"));
        QCOMPARE(video.size(), 1);
        QFile::remove(kept);
        QTest::qWait(500);
    }

    // A program killed while recording leaves a temporary movie that plays up to about the
    // moment it died.
    void killedProgramLeavesAPlayableMovie() {
        STEP(startRegionRecording(QRect(200, 200, 400, 300)));
        QElapsedTimer clock;
        clock.start();
        QTest::qWait(6000);
        const double recordedSeconds = clock.elapsed() / 1000.0;
        session->program().kill();
        QVERIFY(session->program().waitForFinished(10000));
        const QStringList left = movies(cacheRecordings(), {QStringLiteral("*.mov")});
        QCOMPARE(left.size(), qsizetype(1));
        const QJsonObject probed = probe(left.first());
        const auto video = streamsOf(probed, QStringLiteral("video"));
        QVERIFY2(video.size() == 1, qPrintable(describe(probed)));
        const double seconds = probed["format"].toObject()["duration"].toString().toDouble();
        QVERIFY2(std::abs(seconds - recordedSeconds) < 2.0,
                 qPrintable(QStringLiteral("movie %1 s, recorded %2 s").arg(seconds).arg(recordedSeconds)));
    }

    // Regions of odd sizes, whose movies are not a whole number of the scaler's vectors
    // wide: each movie's first frame shows on its card, the program lives on through the
    // next recording, and the library shows the three first frames on its tiles.
    void oddSizedRecordingsShowTheirFirstFrames() {
        STEP(startDesktop({{QStringLiteral("recordingCaptureSystemAudio"), false},
                           {QStringLiteral("recordingCaptureMic"), false}}));
        const QColor colour(0xc0, 0x20, 0x90);
        QImage picture(1200, 760, QImage::Format_RGB32);
        picture.fill(colour);
        const std::optional<QRect> shown = session->showImageWindow(picture, QPoint(100, 100));
        QVERIFY(shown);
        const QList<QSize> sizes{{701, 411}, {333, 221}, {1001, 603}};
        for (const QSize& size : sizes) {
            STEP(startRegionRecording(QRect(shown->topLeft() + QPoint(40, 40), size)));
            QTest::qWait(1500);
            QString movie;
            STEP(stopAndWaitForFile(movie));
            QVERIFY2(session->program().state() == QProcess::Running,
                     session->programErrors().right(800).constData());
            // Every card up shows a first frame of the colour.
            const auto cardsShowTheColour = [&] {
                int cards = 0;
                for (const QRect& rect : session->programOverrideRedirectWindows()) {
                    if (rect.size() != cardSize)
                        continue;
                    if (shareOf(session->grabScreen(rect), colour) < 0.3)
                        return false;
                    ++cards;
                }
                return cards > 0;
            };
            QTRY_VERIFY2_WITH_TIMEOUT(cardsShowTheColour(), qPrintable(movie), 10000);
        }
        QCOMPARE(delivered().size(), sizes.size());

        QString error;
        QVERIFY2(session->clickTrayMenu(L(QStringLiteral("library.title")), &error), qPrintable(error));
        const QString title = L(QStringLiteral("library.windowTitle"), QStringLiteral("Brenza"));
        QRect library;
        QTRY_VERIFY_WITH_TIMEOUT(
            [&] {
                for (const DesktopSession::ManagedWindow& window : session->programWindows())
                    if (window.viewable && window.title == title)
                        library = window.client;
                return !library.isEmpty();
            }(),
            15000);
        // The tiles' thumbnails load one by one.
        QTRY_COMPARE_WITH_TIMEOUT(patchesOf(session->grabScreen(library), colour, 1000), int(sizes.size()),
                                  20000);
        QVERIFY2(session->program().state() == QProcess::Running,
                 session->programErrors().right(800).constData());
    }

    // GIF and pin chosen on the bar (kept from an earlier session), its record button
    // clicked: a looping GIF as wide as the region in points, pinned over the region.
    void gifFromTheBarLoopsAndIsPinned() {
        STEP(startDesktop({{QStringLiteral("recording.format"), QStringLiteral("gif")},
                           {QStringLiteral("recording.pinAfterGIF"), true}}));
        const QRect region(400, 300, 320, 240);
        recordingKey();
        STEP(waitForOverlay());
        session->input().drag(region.topLeft(), region.bottomRight() + QPoint(1, 1));
        // The bar sits under the region; its record button is the one red plate there.
        const QRect below(region.left() - 200, region.bottom() + 1, region.width() + 400, 160);
        QRect button;
        QTRY_VERIFY_WITH_TIMEOUT((button = redBox(session->grabScreen(below), below.topLeft())).width() > 50,
                                 10000);
        session->input().click(button.center());
        QTRY_COMPARE_WITH_TIMEOUT(session->programOverrideRedirectWindows().count(session->screenRect()), 0,
                                  10000);
        QTest::qWait(3000);
        QString gif;
        STEP(stopAndWaitForFile(gif, QStringLiteral("gif")));

        const auto video = streamsOf(probe(gif), QStringLiteral("video"));
        QCOMPARE(video.size(), 1);
        QCOMPARE(video[0]["codec_name"].toString(), QStringLiteral("gif"));
        QCOMPARE(video[0]["width"].toInt(), region.width());
        QFile file(gif);
        QVERIFY(file.open(QIODevice::ReadOnly));
        // The looping extension with a count of 0: for ever.
        const QByteArray bytes = file.readAll();
        const qsizetype loop = bytes.indexOf("NETSCAPE2.0");
        QVERIFY2(loop > 0 && bytes.mid(loop + 11, 5) == QByteArray("\x03\x01\x00\x00\x00", 5),
                 "no endless loop");
        // The sticker shows over the recorded region.
        QTRY_VERIFY_WITH_TIMEOUT(
            [&] {
                for (const DesktopSession::ManagedWindow& window : session->programWindows())
                    if (window.viewable && window.client.size() == region.size())
                        return true;
                return false;
            }(),
            10000);
    }

    // The record button clicked, and clicked again where it was once the heads-up bar is up
    // (a double click, a little slow): the second click lands on no button of the bar, so the
    // recording goes on, and the recording key stops it with a movie.
    void secondClickOnRecordKeepsTheRecording() {
        STEP(startDesktop({{QStringLiteral("recordingCaptureSystemAudio"), false},
                           {QStringLiteral("recordingCaptureMic"), false}}));
        const QRect region(400, 300, 320, 240);
        recordingKey();
        STEP(waitForOverlay());
        session->input().drag(region.topLeft(), region.bottomRight() + QPoint(1, 1));
        const QRect below(region.left() - 200, region.bottom() + 1, region.width() + 400, 160);
        QRect button;
        QTRY_VERIFY_WITH_TIMEOUT((button = redBox(session->grabScreen(below), below.topLeft())).width() > 50,
                                 10000);
        const qsizetype before = delivered().size();
        session->input().moveTo(button.center());
        QTest::qWait(200);
        session->input().click(button.center());
        QTRY_COMPARE_WITH_TIMEOUT(session->programOverrideRedirectWindows().count(session->screenRect()), 0,
                                  10000);
        QTRY_VERIFY_WITH_TIMEOUT(hudUnder(region).has_value(), 10000);
        QTest::qWait(300);
        session->grabScreen().save(
            QDir::temp().filePath(QStringLiteral("brenza-recording-second-click.png")));
        session->input().click(button.center());
        QTest::qWait(1500);
        const QRegularExpression timed(QStringLiteral(R"(^Brenza \d+:\d\d$)"));
        QVERIFY2(timed.match(trayToolTip()).hasMatch(),
                 qPrintable(QStringLiteral("the recording ended: \"%1\"").arg(trayToolTip())));
        QCOMPARE(delivered().size(), before);
        QString movie;
        STEP(stopAndWaitForFile(movie));
    }

    // Drawing over a recording, one click on the drawing toolbar's arrow tool chooses it: the
    // next drag draws an arrow into the recorded frames, not a pen line.
    void drawingToolbarTakesItsFirstClick() {
        STEP(startDesktop({{QStringLiteral("recordingCaptureSystemAudio"), false},
                           {QStringLiteral("recordingCaptureMic"), false}}));
        const QRect region(300, 200, 800, 500);
        STEP(startRegionRecording(region));
        XTestInput& input = session->input();
        std::optional<QRect> hud;
        QTRY_VERIFY_WITH_TIMEOUT((hud = hudUnder(region)).has_value(), 10000);
        // The bar's buttons from its right end, 10 in and 10 apart: stop, cancel and pause of 34,
        // the camera's split button of 55, effects of 34, then the draw button of 34.
        const QPoint draw(hud->x() + hud->width() - 10 - 4 * 44 - 65 - 17, hud->center().y());
        input.moveTo(draw);
        QTest::qWait(300);
        input.click(draw);
        // The drawing toolbar next to the bar: a row 36 high whose tools, 8 in, 26 wide and 6
        // apart, begin with the pen and the arrow.
        std::optional<QRect> toolbar;
        QTRY_VERIFY_WITH_TIMEOUT((toolbar = [&]() -> std::optional<QRect> {
                                     for (const QRect& rect : session->programOverrideRedirectWindows())
                                         if (rect.height() == 36)
                                             return rect;
                                     return std::nullopt;
                                 }()),
                                 5000);
        const QPoint arrow(toolbar->x() + 8 + 32 + 13, toolbar->center().y());
        input.moveTo(arrow);
        QTest::qWait(300);
        input.click(arrow);
        input.sync();
        QTest::qWait(300);
        session->grabScreen().save(QDir::temp().filePath(QStringLiteral("brenza-recording-arrow-tool.png")));
        // Off the toolbar the overlay holds the pointer again once the program has heard the
        // pointer leave it, as a person's move gives it time to.
        input.moveTo(region.topLeft() + QPoint(100, 250));
        QTest::qWait(300);
        input.drag(region.topLeft() + QPoint(100, 250), region.topLeft() + QPoint(500, 250), 40);
        input.sync();
        QTest::qWait(1500);
        session->grabScreen().save(QDir::temp().filePath(QStringLiteral("brenza-recording-arrow.png")));
        // Escape ends drawing, which holds the keyboard, so that the recording key reaches the
        // program again.
        input.tap(XTestInput::escape);
        QTest::qWait(500);
        QString movie;
        STEP(stopAndWaitForFile(movie));
        const auto video = streamsOf(probe(movie), QStringLiteral("video"));
        QCOMPARE(video.size(), 1);
        const QImage frame = frameAt(movie, durationOf(video[0]) - 0.4).convertToFormat(QImage::Format_RGB32);
        QCOMPARE(frame.size(), region.size());
        frame.save(QDir::temp().filePath(QStringLiteral("brenza-recording-arrow-frame.png")));
        const QRect band(90, 210, 420, 80);
        QString why;
        QVERIFY2(looksLikeArrow(frame.copy(band), 10, 410, &why), qPrintable(why));
    }

    // Quitting while a recording runs ends the program at once and cleanly; the movie
    // recorded so far stays among the temporary movies.
    void quitWhileRecordingEndsCleanly() {
        STEP(startDesktop({}));
        STEP(startRegionRecording(QRect(200, 200, 400, 300)));
        QTest::qWait(3000);
        QString error;
        QVERIFY2(session->clickTrayMenu(L(QStringLiteral("menu.quit")), &error), qPrintable(error));
        const std::optional<int> exit = session->waitForProgramExit(20000);
        // The end of what the program wrote says why (a sanitizer's report comes last).
        QVERIFY2(exit == std::optional<int>(0), session->programErrors().right(800).constData());
        QCOMPARE(movies(cacheRecordings(), {QStringLiteral("*.mov")}).size(), qsizetype(1));
    }

    // The microphone switched on with no sound server to give it: the recording goes on
    // without it, and a toast at its start and the log say so, with the cause.
    void aMissingMicrophoneIsToldAtTheStart() {
        const QByteArray previousServer = qgetenv("PULSE_SERVER");
        const auto restore = qScopeGuard([&] { qputenv("PULSE_SERVER", previousServer); });
        qputenv("PULSE_SERVER", "unix:/nonexistent/brenza-no-sound-server");
        STEP(startDesktop({{QStringLiteral("recordingCaptureSystemAudio"), false}}));
        STEP(startRegionRecording(QRect(300, 200, 400, 300)));
        QImage picture;
        const QString toast = readProgramToast(*session, 15000, &picture);
        if (const QString folder = qEnvironmentVariable("BRENZA_SCREENSHOT_DIR"); !folder.isEmpty())
            picture.save(QDir(folder).filePath(QStringLiteral("recording-without-microphone.png")));
        const QString cause = QStringLiteral("no sound server reachable");
        // Read by tesseract: compared on letters and digits alone.
        const auto letters = [](const QString& text) {
            QString kept;
            for (const QChar c : text)
                if (c.isLetterOrNumber())
                    kept += c.toLower();
            return kept;
        };
        QVERIFY2(letters(toast).contains(letters(L(QStringLiteral("record.toast.noMicrophone"),
                                                   L(QStringLiteral("audio.failure.noSoundServer"))))),
                 qPrintable(toast));
        QVERIFY2(QString::fromUtf8(session->programErrors())
                     .contains(QStringLiteral("[Tovra] recording microphone unavailable: ") + cause),
                 session->programErrors().right(800).constData());
        QTest::qWait(1000);
        QString movie;
        STEP(stopAndWaitForFile(movie));
        const QJsonObject probed = probe(movie);
        QCOMPARE(streamsOf(probed, QStringLiteral("video")).size(), qsizetype(1));
        QVERIFY2(streamsOf(probed, QStringLiteral("audio")).isEmpty(), qPrintable(describe(probed)));
    }

    // One output split into two monitors: a region session puts an overlay on each and
    // captures on either, pixel for pixel, and a drag across the seam keeps to the monitor it
    // began on; a full-screen capture takes
    // the pointer's monitor; a region of the right monitor records.
    void aScreenSplitIntoMonitors() {
        STEP(startDesktop({{QStringLiteral("recordingCaptureSystemAudio"), false},
                           {QStringLiteral("recordingCaptureMic"), false}},
                          true));
        // Coloured cells across the seam: a capture shifted by a pixel shows it.
        QImage pattern(800, 600, QImage::Format_RGB32);
        for (int y = 0; y < pattern.height(); ++y)
            for (int x = 0; x < pattern.width(); ++x) {
                const int cx = x / 100, cy = y / 100;
                pattern.setPixel(
                    x, y, qRgb((cx * 37 + 20) & 0xff, (cy * 61 + 40) & 0xff, ((cx + cy) * 29 + 80) & 0xff));
            }
        const std::optional<QRect> shown = session->showImageWindow(pattern, QPoint(1520, 200));
        QVERIFY(shown);
        QVERIFY(shown->left() < 1920 && shown->right() > 1920);
        const QRect left(0, 0, 1920, 1080), right(1920, 0, 1920, 1080);
        const auto overlaysUp = [&] {
            const QList<QRect> windows = session->programOverrideRedirectWindows();
            return windows.contains(left) && windows.contains(right);
        };
        const auto newestPicture = [&] {
            const QDir folder(session->capturesFolder());
            const QStringList files = folder.entryList({QStringLiteral("*.png")}, QDir::Files, QDir::Time);
            return files.isEmpty() ? QString() : folder.filePath(files.first());
        };
        const auto pictureCount = [&] {
            return QDir(session->capturesFolder()).entryList({QStringLiteral("*.png")}, QDir::Files).size();
        };

        for (const QRect& region :
             {QRect(1560, 260, 300, 200), QRect(2000, 300, 300, 200), QRect(1800, 420, 300, 200)}) {
            const qsizetype before = pictureCount();
            session->input().moveTo(region.topLeft() - QPoint(40, 40));
            session->input().chord({XTestInput::control, XTestInput::shift}, '2');
            QTRY_VERIFY_WITH_TIMEOUT(overlaysUp(), 10000);
            QTest::qWait(300);
            session->input().drag(region.topLeft(), region.bottomRight() + QPoint(1, 1));
            QTest::qWait(300);
            session->input().tap(XTestInput::returnKey);
            QTRY_VERIFY_WITH_TIMEOUT(pictureCount() > before, 15000);
            QTRY_VERIFY_WITH_TIMEOUT(!overlaysUp(), 5000);
            // A region stays on the monitor its drag began on, as on two outputs: across the
            // seam it takes the part on the left.
            const QRect taken = region.intersected(region.left() < 1920 ? left : right);
            const QImage picture = QImage(newestPicture()).convertToFormat(QImage::Format_RGB32);
            const QImage expected = pattern.copy(taken.translated(-shown->topLeft()));
            if (const QString folder = qEnvironmentVariable("BRENZA_SCREENSHOT_DIR"); !folder.isEmpty()) {
                picture.save(QDir(folder).filePath(QStringLiteral("split-%1.png").arg(region.x())));
                session->grabScreen().save(
                    QDir(folder).filePath(QStringLiteral("split-screen-%1.png").arg(region.x())));
            }
            QCOMPARE(picture.size(), taken.size());
            // Inside the rounded corners the picture's decoration leaves out.
            const QRect inner = picture.rect().adjusted(16, 16, -16, -16);
            int differing = 0;
            for (int y = inner.top(); y <= inner.bottom(); ++y)
                for (int x = inner.left(); x <= inner.right(); ++x)
                    differing += picture.pixel(x, y) != expected.pixel(x, y);
            QVERIFY2(differing == 0, qPrintable(QStringLiteral("%1,%2 %3x%4: picture %5x%6")
                                                    .arg(region.x())
                                                    .arg(region.y())
                                                    .arg(region.width())
                                                    .arg(region.height())
                                                    .arg(picture.width())
                                                    .arg(picture.height())));
            // Picture file names tell seconds apart.
            QTest::qWait(1100);
        }

        // The full screen of the monitor under the pointer.
        session->input().moveTo(QPoint(3000, 100));
        const qsizetype before = pictureCount();
        QString error;
        QVERIFY2(session->clickTrayMenu(L(QStringLiteral("menu.screenshotFull")), &error), qPrintable(error));
        QTRY_VERIFY_WITH_TIMEOUT(pictureCount() > before, 15000);
        const QImage whole = QImage(newestPicture()).convertToFormat(QImage::Format_RGB32);
        QCOMPARE(whole.size(), QSize(1920, 1080));
        const QRect onRight = shown->intersected(right);
        const QPoint wholeOrigin = onRight.topLeft() - right.topLeft(),
                     patternOrigin = onRight.topLeft() - shown->topLeft();
        int differing = 0;
        for (int y = 0; y < onRight.height(); ++y)
            for (int x = 0; x < onRight.width(); ++x)
                differing +=
                    whole.pixel(wholeOrigin + QPoint(x, y)) != pattern.pixel(patternOrigin + QPoint(x, y));
        QCOMPARE(differing, 0);

        // A region of the right monitor records what is there.
        const QRect recorded(2000, 300, 400, 300);
        recordingKey();
        QTRY_VERIFY_WITH_TIMEOUT(overlaysUp(), 10000);
        QTest::qWait(300);
        session->input().drag(recorded.topLeft(), recorded.bottomRight() + QPoint(1, 1));
        QTest::qWait(300);
        session->input().tap(XTestInput::returnKey);
        QTRY_VERIFY_WITH_TIMEOUT(!overlaysUp(), 10000);
        session->input().moveTo(QPoint(3000, 900));
        QTest::qWait(2500);
        QString movie;
        STEP(stopAndWaitForFile(movie));
        const auto video = streamsOf(probe(movie), QStringLiteral("video"));
        QCOMPARE(video.size(), 1);
        QCOMPARE(video[0]["width"].toInt(), 400);
        QCOMPARE(video[0]["height"].toInt(), 300);
        const QImage frame = frameAt(movie, 1.0).convertToFormat(QImage::Format_RGB32);
        QCOMPARE(frame.size(), QSize(400, 300));
        // The middle of each cell the region shows.
        for (int y = 50; y < 300; y += 100)
            for (int x = 50; x < 400; x += 100) {
                const QPoint atScreen = recorded.topLeft() + QPoint(x, y);
                // Beyond the window the root shows black.
                if (!shown->contains(atScreen)) {
                    QVERIFY2(near(frame.pixel(x, y), qRgb(0, 0, 0)),
                             qPrintable(QStringLiteral("at %1,%2").arg(x).arg(y)));
                    continue;
                }
                const QPoint inCell((atScreen.x() - shown->x()) / 100 * 100 + 50,
                                    (atScreen.y() - shown->y()) / 100 * 100 + 50);
                if (std::abs(atScreen.x() - shown->x() - inCell.x()) > 30 ||
                    std::abs(atScreen.y() - shown->y() - inCell.y()) > 30)
                    continue;
                QVERIFY2(near(frame.pixel(x, y), pattern.pixel(inCell)),
                         qPrintable(QStringLiteral("at %1,%2").arg(x).arg(y)));
            }
    }
};

QTEST_GUILESS_MAIN(TestRecordingDesktop)
#include "tst_recording_desktop.moc"
