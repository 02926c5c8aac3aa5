// What a recording captures, where it goes, what it is called, and how loud its audio is.
#include "platform/fake/FakeCaptureDisplays.h"
#include "platform/fake/FakeWindowServer.h"
#include "platform/fake/InMemoryPreferencesStore.h"
#include "recording/engine/CaptureEngine.h"
#include "recording/engine/RecordingSupport.h"
#include "recording/engine/RecordingTarget.h"
#include "shared/build/BuildTarget.h"
#include "shared/recording/RecordingDestination.h"
#include "shared/recording/RecordingFormat.h"
#include "support/ScopedOverrides.h"

#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>
#include <climits>
#include <cmath>
#include <limits>

Q_DECLARE_METATYPE(AudioSampleBuffer)
Q_DECLARE_METATYPE(std::optional<float>)
Q_DECLARE_METATYPE(std::optional<int>)
Q_DECLARE_METATYPE(BuildTarget)

namespace {

constexpr double notANumber = std::numeric_limits<double>::quiet_NaN();
constexpr double infinity = std::numeric_limits<double>::infinity();

// Global screen space, y up: a 1920x1080 main display, a 1280x800 one at 2x to its right, a gap,
// a third beyond it, and one the system cannot name above the main display.
void addDisplays(FakeCaptureDisplays& displays) {
    displays.addScreen({1, QRectF(0, 0, 1920, 1080), 1, QStringLiteral("main")});
    displays.addScreen({2, QRectF(1920, 0, 1280, 800), 2, QStringLiteral("right")});
    displays.addScreen({3, QRectF(3400, 0, 800, 600), 1, QStringLiteral("far")});
    displays.addScreen({std::nullopt, QRectF(0, 1080, 500, 500), 1, QStringLiteral("unnamed")});
}

QByteArray int16s(std::initializer_list<qint16> values) {
    QByteArray data;
    for (qint16 v : values)
        data.append(reinterpret_cast<const char*>(&v), sizeof v);
    return data;
}

AudioSampleBuffer floats(std::initializer_list<float> values) {
    const std::vector<float> v(values);
    return AudioSampleBuffer::ofFloats(v.data(), static_cast<qsizetype>(v.size()));
}

} // namespace

class TestRecordingTypes : public QObject {
    Q_OBJECT

private slots:
    void cleanup() { BuildTarget::overrideCurrentForTesting(std::nullopt); }

    void rectangleChoosesItsDisplay_data() {
        QTest::addColumn<QRectF>("rect");
        QTest::addColumn<int>("display"); // 0: no target
        QTest::addColumn<QRectF>("screenRect");
        QTest::addColumn<QRectF>("sourceRect");
        QTest::newRow("made integral") << QRectF(10.4, 20.6, 99.2, 50.1) << 1 << QRectF(10, 20, 100, 51)
                                       << QRectF(10, 1080 - 71, 100, 51);
        QTest::newRow("straddling: the display of its centre, not clipped")
            << QRectF(1800, 100, 400, 100) << 2 << QRectF(1800, 100, 400, 100) << QRectF(-120, 600, 400, 100);
        QTest::newRow("centre on a shared edge: the display right of it")
            << QRectF(1900, 0, 40, 10) << 2 << QRectF(1900, 0, 40, 10) << QRectF(-20, 790, 40, 10);
        QTest::newRow("centre in a gap: the first display it overlaps")
            << QRectF(3150, 0, 300, 100) << 2 << QRectF(3150, 0, 300, 100) << QRectF(1230, 700, 300, 100);
        QTest::newRow("overlapping no display") << QRectF(5000, 5000, 10, 10) << 0 << QRectF() << QRectF();
        QTest::newRow("on a display without a number")
            << QRectF(100, 1200, 50, 50) << 0 << QRectF() << QRectF();
        QTest::newRow("not a number") << QRectF(notANumber, 0, 10, 10) << 0 << QRectF() << QRectF();
    }
    void rectangleChoosesItsDisplay() {
        QFETCH(QRectF, rect);
        QFETCH(int, display);
        QFETCH(QRectF, screenRect);
        QFETCH(QRectF, sourceRect);
        FakeCaptureDisplays displays;
        addDisplays(displays);
        const auto region = RecordingTarget::region(rect, displays);
        const auto window = RecordingTarget::window(77, rect, displays);
        if (display == 0) {
            QVERIFY(!region);
            QVERIFY(!window);
            return;
        }
        QVERIFY(region && window);
        const double scale = display == 2 ? 2 : 1;
        QCOMPARE(*region,
                 RecordingTarget(RecordingTarget::Display{quint32(display), scale, sourceRect, screenRect}));
        QCOMPARE(*window, RecordingTarget(
                              RecordingTarget::Window{77, scale, quint32(display), sourceRect, screenRect}));
        QVERIFY(region->isMovableRegion());
        QVERIFY(!window->isMovableRegion());
        QCOMPARE(window->displayID(), quint32(display));
    }

    void pointerChoosesTheWholeDisplay_data() {
        QTest::addColumn<QPointF>("pointer");
        QTest::addColumn<int>("display");
        QTest::newRow("on the right display") << QPointF(2500, 400) << 2;
        // The pointer on the top row of pixels reads the frame's maximum y, which is also the
        // bottom edge of the display above.
        QTest::newRow("top row of the main display") << QPointF(10, 1080) << 1;
        QTest::newRow("off every display: the main one") << QPointF(-500, -500) << 1;
        QTest::newRow("on a display without a number") << QPointF(100, 1300) << 0;
    }
    void pointerChoosesTheWholeDisplay() {
        QFETCH(QPointF, pointer);
        QFETCH(int, display);
        FakeCaptureDisplays displays;
        addDisplays(displays);
        displays.setPointer(pointer);
        const auto target = RecordingTarget::displayUnderCursor(displays);
        if (display == 0) {
            QVERIFY(!target);
            return;
        }
        QVERIFY(target && target->asDisplay());
        QCOMPARE(target->displayID(), quint32(display));
        QCOMPARE(target->asDisplay()->sourceRect, std::nullopt);
        QCOMPARE(target->screenRect(), displays.screens()[display - 1].frame);
        QVERIFY(!target->isMovableRegion());

        FakeCaptureDisplays none;
        QVERIFY(!RecordingTarget::displayUnderCursor(none));
    }

    void nativeScaleComesFromTheMode_data() {
        QTest::addColumn<std::optional<int>>("modeWidth");
        QTest::addColumn<double>("frameWidth");
        QTest::addColumn<double>("scale");
        QTest::newRow("scaled mode: its true density") << std::optional<int>(2880) << 1440.0 << 2.0;
        QTest::newRow("fractional") << std::optional<int>(1920) << 1280.0 << 1.5;
        QTest::newRow("no mode") << std::optional<int>() << 1440.0 << 3.0;
        QTest::newRow("mode of no pixels") << std::optional<int>(0) << 1440.0 << 3.0;
        QTest::newRow("point width 0") << std::optional<int>(2880) << 0.0 << 3.0;
        QTest::newRow("point width below 1") << std::optional<int>(2880) << 0.5 << 3.0;
    }
    void nativeScaleComesFromTheMode() {
        QFETCH(std::optional<int>, modeWidth);
        QFETCH(double, frameWidth);
        QFETCH(double, scale);
        FakeCaptureDisplays displays;
        // The backing scale, 3, is the fallback.
        displays.addScreen({5, QRectF(0, 0, frameWidth, 900), 3, QString()});
        displays.setModePixelWidth(5, modeWidth);
        QCOMPARE(RecordingTarget::nativeScale(5, 3, displays), scale);
        QCOMPARE(RecordingTarget::nativeScale(6, 3, displays), 3.0);
        if (frameWidth > 0) {
            displays.setPointer(QPointF(1, 1));
            QCOMPARE(RecordingTarget::displayUnderCursor(displays)->scale(), scale);
            QCOMPARE(RecordingTarget::region(QRectF(0, 0, 1, 1), displays)->scale(), scale);
        }
    }

    void copiesKeepTheirCase() {
        const RecordingTarget whole(RecordingTarget::Display{1, 2, std::nullopt, QRectF(0, 0, 1920, 1080)});
        QCOMPARE(whole.overridingScale(1),
                 RecordingTarget(RecordingTarget::Display{1, 1, std::nullopt, QRectF(0, 0, 1920, 1080)}));
        const RecordingTarget moved = whole.repositioned(QRectF(5, 6, 7, 8), QRectF(1, 2, 7, 8));
        QCOMPARE(moved,
                 RecordingTarget(RecordingTarget::Display{1, 2, QRectF(5, 6, 7, 8), QRectF(1, 2, 7, 8)}));
        QVERIFY(moved.isMovableRegion());

        const RecordingTarget window(
            RecordingTarget::Window{9, 2, 3, QRectF(0, 0, 10, 10), QRectF(0, 0, 10, 10)});
        QCOMPARE(window.repositioned(QRectF(5, 6, 7, 8), QRectF(1, 2, 7, 8)),
                 RecordingTarget(RecordingTarget::Window{9, 2, 3, QRectF(5, 6, 7, 8), QRectF(1, 2, 7, 8)}));
        QCOMPARE(window.overridingScale(1).asWindow()->scale, 1.0);
        QCOMPARE(window.overridingScale(1).displayID(), quint32(3));
    }

    void windowFrameFromTheWindowList() {
        FakeCaptureDisplays displays;
        addDisplays(displays);
        FakeWindowServer windows;
        WindowListEntry other;
        other.number = 41;
        other.bounds = QRectF(0, 0, 10, 10);
        WindowListEntry shown;
        shown.number = 42;
        // y down from the top of the main display.
        shown.bounds = QRectF(100, 50, 300, 200);
        WindowListEntry boundless;
        boundless.number = 43;
        windows.setWindowList({other, shown, boundless});
        QCOMPARE(RecordingTarget::windowScreenRect(42, windows, displays),
                 std::optional<QRectF>(QRectF(100, 1080 - 250, 300, 200)));
        QCOMPARE(RecordingTarget::windowScreenRect(43, windows, displays), std::nullopt);
        // A window that has closed.
        QCOMPARE(RecordingTarget::windowScreenRect(44, windows, displays), std::nullopt);
        FakeCaptureDisplays none;
        QCOMPARE(RecordingTarget::windowScreenRect(42, windows, none), std::nullopt);
    }

    void evenPixels_data() {
        QTest::addColumn<double>("points");
        QTest::addColumn<double>("scale");
        QTest::addColumn<int>("pixels");
        QTest::newRow("at least 2") << 0.4 << 2.0 << 2;
        QTest::newRow("101 down to even") << 100.5 << 1.0 << 100;
        QTest::newRow("151.5 rounds up to 152") << 75.75 << 2.0 << 152;
        QTest::newRow("3 down to 2") << 3.0 << 1.0 << 2;
        QTest::newRow("negative") << -40.0 << 2.0 << 2;
        QTest::newRow("not a number") << notANumber << 2.0 << 2;
        QTest::newRow("scale not a number") << 100.0 << notANumber << 2;
        QTest::newRow("infinite") << infinity << 1.0 << INT_MAX - 1;
        QTest::newRow("minus infinity") << -infinity << 1.0 << 2;
        QTest::newRow("past the int range") << 1e300 << 2.0 << INT_MAX - 1;
    }
    void evenPixels() {
        QFETCH(double, points);
        QFETCH(double, scale);
        QFETCH(int, pixels);
        QCOMPARE(RecordingGeometry::evenPixels(points, scale), pixels);
    }

    void movedRegion_data() {
        QTest::addColumn<QRectF>("from");
        QTest::addColumn<QSizeF>("by");
        QTest::addColumn<QRectF>("within");
        QTest::addColumn<QRectF>("moved");
        const QRectF display(0, 0, 1920, 1080);
        QTest::newRow("rounded half away from zero")
            << QRectF(10, 10, 100, 50) << QSizeF(5.5, -2.5) << display << QRectF(16, 8, 100, 50);
        QTest::newRow("stops flush with the right edge")
            << QRectF(1700, 10, 200, 50) << QSizeF(500, 0) << display << QRectF(1720, 10, 200, 50);
        QTest::newRow("stops at the minimum")
            << QRectF(10, 10, 100, 50) << QSizeF(-500, -500) << display << QRectF(0, 0, 100, 50);
        QTest::newRow("larger than the bounds: pinned to their minimum")
            << QRectF(-50, -50, 3000, 2000) << QSizeF(30, 30) << QRectF(100, 200, 1920, 1080)
            << QRectF(100, 200, 3000, 2000);
        QTest::newRow("offset not a number: no move on that axis")
            << QRectF(10, 10, 100, 50) << QSizeF(notANumber, 20) << display << QRectF(10, 30, 100, 50);
        QTest::newRow("infinite offset: no move on that axis")
            << QRectF(10, 10, 100, 50) << QSizeF(30, -infinity) << display << QRectF(40, 10, 100, 50);
        QTest::newRow("bound not a number does not hold")
            << QRectF(10, 10, 100, 50) << QSizeF(-30, 5) << QRectF(notANumber, 0, 1920, 1080)
            << QRectF(-20, 15, 100, 50);
    }
    void movedRegion() {
        QFETCH(QRectF, from);
        QFETCH(QSizeF, by);
        QFETCH(QRectF, within);
        QFETCH(QRectF, moved);
        QCOMPARE(RecordingGeometry::movedRegion(from, by, within), moved);
    }

    void bitrate_data() {
        QTest::addColumn<int>("width");
        QTest::addColumn<int>("height");
        QTest::addColumn<int>("fps");
        QTest::addColumn<qint64>("bitsPerSecond");
        QTest::newRow("1080p30") << 1920 << 1080 << 30 << qint64(12'441'600);
        QTest::newRow("1080p60") << 1920 << 1080 << 60 << qint64(24'883'200);
        QTest::newRow("truncated") << 3001 << 1001 << 7 << qint64(4'205'601);
        QTest::newRow("small: the floor") << 320 << 240 << 30 << qint64(3'000'000);
        QTest::newRow("negative: the floor") << -1920 << 1080 << 30 << qint64(3'000'000);
        QTest::newRow("past the int range: the ceiling") << 7680 << 4320 << 240 << qint64(60'000'000);
    }
    void bitrate() {
        QFETCH(int, width);
        QFETCH(int, height);
        QFETCH(int, fps);
        QFETCH(qint64, bitsPerSecond);
        QCOMPARE(RecordingVideo::bitrate(width, height, fps), bitsPerSecond);
    }

    void formats() {
        QCOMPARE(allCases<RecordingFormat>(),
                 (QList<RecordingFormat>{RecordingFormat::mp4, RecordingFormat::gif}));
        QCOMPARE(RecordingFormats::fileExtension(RecordingFormat::mp4), QStringLiteral("mp4"));
        QCOMPARE(RecordingFormats::fileExtension(RecordingFormat::gif), QStringLiteral("gif"));
        QCOMPARE(fromRawValue<RecordingFormat>(QStringLiteral("GIF")), std::nullopt);
        InMemoryPreferencesStore defaults;
        for (RecordingFormat format : allCases<RecordingFormat>()) {
            RecordingFormats::savePreferred(format, defaults);
            QCOMPARE(RecordingFormats::loadPreferred(defaults), format);
        }
    }

    void fileNames_data() {
        QTest::addColumn<BuildTarget>("product");
        QTest::addColumn<bool>("audio");
        QTest::addColumn<QTimeZone>("zone");
        QTest::addColumn<QString>("name");
        const QTimeZone utc(0);
        QTest::newRow("recording") << BuildTarget::brenzaDirect << false << utc
                                   << "Brenza Recording 2025-03-07 at 14.05.09.mp4";
        QTest::newRow("another zone moves the clock only")
            << BuildTarget::brenzaDirect << false << QTimeZone(11 * 3600)
            << "Brenza Recording 2025-03-08 at 01.05.09.mp4";
        QTest::newRow("audio") << BuildTarget::brenzaDirect << true << utc
                               << "Brenza Audio 2025-03-07 at 14.05.09.m4a";
        QTest::newRow("sibling product")
            << BuildTarget::tovraDirect << false << utc << "Tovra Recording 2025-03-07 at 14.05.09.mp4";
    }
    void fileNames() {
        QFETCH(BuildTarget, product);
        QFETCH(bool, audio);
        QFETCH(QTimeZone, zone);
        QFETCH(QString, name);
        BuildTarget::overrideCurrentForTesting(product);
        // Localized digits and a 12-hour clock never reach the name.
        QLocale::setDefault(QLocale(QLocale::Arabic, QLocale::Egypt));
        const QDateTime finished(QDate(2025, 3, 7), QTime(14, 5, 9), Qt::UTC);
        const QString made = audio ? RecordingDestination::audioFileName(finished, "m4a", zone)
                                   : RecordingDestination::fileName(finished, "mp4", zone);
        QLocale::setDefault(QLocale::c());
        QCOMPARE(made, name);
    }

    void durationStrings_data() {
        QTest::addColumn<double>("seconds");
        QTest::addColumn<QString>("text");
        QTest::newRow("zero") << 0.0 << "0:00";
        QTest::newRow("4.4 rounds down") << 4.4 << "0:04";
        QTest::newRow("4.6 rounds up") << 4.6 << "0:05";
        QTest::newRow("a half rounds away from zero") << 5.5 << "0:06";
        QTest::newRow("59.49 rounds down") << 59.49 << "0:59";
        QTest::newRow("59.6 is a minute") << 59.6 << "1:00";
        QTest::newRow("59.5 is a minute") << 59.5 << "1:00";
        QTest::newRow("minutes and seconds") << 754.0 << "12:34";
        QTest::newRow("last second of the hour") << 3599.4 << "59:59";
        QTest::newRow("half a second before the hour") << 3599.5 << "60:00";
        QTest::newRow("an hour stays minutes") << 3600.0 << "60:00";
        QTest::newRow("negative") << -3.0 << "0:00";
        QTest::newRow("not a number") << notANumber << "0:00";
        QTest::newRow("infinite") << infinity << "0:00";
        QTest::newRow("minus infinity") << -infinity << "0:00";
        QTest::newRow("past the integer range") << 1e300 << "150000000000000:00";
    }
    void durationStrings() {
        QFETCH(double, seconds);
        QFETCH(QString, text);
        QCOMPARE(RecordingDestination::durationString(seconds), text);
    }

    void saveFolderIsTheScreenshotsOne() {
        BuildTarget::overrideCurrentForTesting(BuildTarget::brenzaDirect);
        ScopedSystemLog log;
        QTemporaryDir root;
        const QString home = root.path() + "/home";
        const CaptureFileSystem fileSystem{[home] { return std::optional<QString>(home + "/Pictures"); },
                                           home};
        const QString fallback = home + "/Pictures/Brenza";
        InMemoryPreferencesStore defaults;
        QCOMPARE(&RecordingDestination::folder(), &CaptureSaveFolder::captures());
        QCOMPARE(RecordingDestination::saveFolderBookmarkKey, CaptureSaveFolder::captures().bookmarkKey);
        QCOMPARE(RecordingDestination::saveFolderKey, CaptureSaveFolder::captures().legacyPathKey);

        QVERIFY(RecordingDestination::setSaveFolder(root.path() + "/Movies", defaults));
        QVERIFY(RecordingDestination::hasCustomSaveFolder(defaults));
        QCOMPARE(CaptureSaveFolder::captures().configuredURL(defaults, fileSystem), root.path() + "/Movies");
        QCOMPARE(RecordingDestination::withSaveFolder(defaults, fileSystem,
                                                      [](const QString& url) { return url; }),
                 root.path() + "/Movies");

        // A choice that cannot be kept leaves the previous one in force.
        QVERIFY(!RecordingDestination::setSaveFolder(QStringLiteral("relative"), defaults));
        QCOMPARE(log.lines().last(),
                 QStringLiteral("[Tovra] could not bookmark capture.saveFolderBookmark folder "
                                "relative; keeping previous choice"));
        QCOMPARE(RecordingDestination::configuredSaveFolder(defaults, fileSystem), root.path() + "/Movies");

        RecordingDestination::resetSaveFolder(defaults);
        QVERIFY(!RecordingDestination::hasCustomSaveFolder(defaults));
        QCOMPARE(RecordingDestination::configuredSaveFolder(defaults, fileSystem), fallback);
        QCOMPARE(RecordingDestination::defaultMoviesFolder(fileSystem), fallback);
        QVERIFY(!QFileInfo::exists(fallback));
        QCOMPARE(RecordingDestination::defaultFolder(fileSystem), fallback);
        QVERIFY(QFileInfo(fallback).isDir());
    }

    void peakLevel_data() {
        QTest::addColumn<AudioSampleBuffer>("buffer");
        QTest::addColumn<std::optional<float>>("peak");
        // Only samples 0, 4, 8 ... are measured.
        QTest::newRow("every fourth float")
            << floats({0.1f, 0.9f, 0.2f, 0.3f, 0.5f}) << std::optional<float>(0.5f);
        QTest::newRow("negative, past the first")
            << floats({0.1f, 0.9f, 0.9f, 0.9f, -0.6f, 0.9f}) << std::optional<float>(0.6f);
        QTest::newRow("capped at 1") << floats({1.7f}) << std::optional<float>(1.0f);
        QTest::newRow("not a number leaves the peak")
            << floats({0.25f, 0, 0, 0, std::numeric_limits<float>::quiet_NaN()})
            << std::optional<float>(0.25f);
        QTest::newRow("16-bit") << AudioSampleBuffer{AudioSampleFormat::int16,
                                                     int16s({16384, 32767, 32767, 32767})}
                                << std::optional<float>(0.5f);
        QTest::newRow("16-bit full scale")
            << AudioSampleBuffer{AudioSampleFormat::int16, int16s({-32768})} << std::optional<float>(1.0f);
        QTest::newRow("float of 3 bytes: no samples")
            << AudioSampleBuffer{AudioSampleFormat::float32, QByteArray(3, 1)} << std::optional<float>(0.0f);
        QTest::newRow("16-bit of 1 byte: no samples")
            << AudioSampleBuffer{AudioSampleFormat::int16, QByteArray(1, 1)} << std::optional<float>(0.0f);
        QTest::newRow("no data block")
            << AudioSampleBuffer{AudioSampleFormat::float32, std::nullopt} << std::optional<float>();
        QTest::newRow("empty data block")
            << AudioSampleBuffer{AudioSampleFormat::float32, QByteArray()} << std::optional<float>();
        QTest::newRow("no format") << AudioSampleBuffer{std::nullopt, QByteArray(8, 1)}
                                   << std::optional<float>();
        QTest::newRow("another format")
            << AudioSampleBuffer{AudioSampleFormat::other, QByteArray(8, 1)} << std::optional<float>();
    }
    void peakLevel() {
        QFETCH(AudioSampleBuffer, buffer);
        QFETCH(std::optional<float>, peak);
        QCOMPARE(buffer.peakLevel(), peak);
    }
};

QTEST_MAIN(TestRecordingTypes)
#include "tst_recording_types.moc"
