// The camera bubble's vocabulary, its geometry and framing, and its menu as values: stored
// fallbacks, sizes against regions, crops and pans, menu trees and what actions change.
#include "platform/PreferencesStore.h"
#include "recording/onscreen/RecordingCameraFraming.h"
#include "recording/onscreen/RecordingCameraLayout.h"
#include "recording/onscreen/RecordingCameraMenu.h"
#include "recording/onscreen/RecordingCameraPreferences.h"
#include "shared/localization/Localization.h"
#include "shared/settings/AppSettings.h"
#include "support/ScopedOverrides.h"

#include <QTest>
#include <cmath>
#include <limits>

Q_DECLARE_METATYPE(RecordingCameraShape)
Q_DECLARE_METATYPE(RecordingCameraBorder)
Q_DECLARE_METATYPE(std::optional<RecordingCameraSizePreset>)

namespace {

constexpr double notANumber = std::numeric_limits<double>::quiet_NaN();
constexpr double endless = std::numeric_limits<double>::infinity();

bool near(double a, double b, double tolerance = 0.001) {
    return std::abs(a - b) <= tolerance;
}

QString titled(const char* section, const QString& value) {
    return L(QString::fromLatin1(section)) + QStringLiteral(" \u00B7 ") + value;
}

QStringList titles(const QList<RecordingCameraMenuNode>& nodes) {
    QStringList result;
    for (const RecordingCameraMenuNode& node : nodes)
        result.append(node.content.kind() == RecordingCameraMenuNode::Content::Case::separator
                          ? QStringLiteral("--")
                          : node.title);
    return result;
}

const RecordingCameraMenuNode& child(const QList<RecordingCameraMenuNode>& nodes, int index, int childIndex) {
    return nodes.at(index).content.asSubmenu()->at(childIndex);
}

// Index of the top-level entry with that title.
int entry(const QList<RecordingCameraMenuNode>& nodes, const QString& title) {
    for (int i = 0; i < nodes.size(); ++i)
        if (nodes.at(i).title == title || nodes.at(i).title.startsWith(title + QStringLiteral(" \u00B7")))
            return i;
    return -1;
}

QList<CaptureDevice> cameras(int count) {
    QList<CaptureDevice> list;
    for (int i = 0; i < count; ++i)
        list.append(
            {QStringLiteral("/dev/v4l/by-id/cam%1-video-index0").arg(i), QStringLiteral("Camera %1").arg(i)});
    return list;
}

} // namespace

class TestCameraBubbleOptions : public QObject {
    Q_OBJECT
private slots:
    void automaticSizeFollowsTheShorterSide_data();
    void automaticSizeFollowsTheShorterSide();
    void presetsAndCornersByRawValue();
    void shapeProportionsAndCorners_data();
    void shapeProportionsAndCorners();
    void effectiveQualityFollowsTheZoom();
    void storedFraming_data();
    void storedFraming();
    void storedPosition_data();
    void storedPosition();
    void storedBorderAndShadow_data();
    void storedBorderAndShadow();
    void optionsComeFromSettingsAndPreferences();
    void onlyListedCamerasCount();

    void maximumSideAndContentSize();
    void frameAndRelativePosition();
    void snapping();
    void cropAndFreedom();
    void targetPixelSizeAndPanning();

    void menuEndsByCameraCount_data();
    void menuEndsByCameraCount();
    void cameraSubmenuListsEveryCamera();
    void sizeSubmenu_data();
    void sizeSubmenu();
    void zoomSubmenu();
    void removedBackgroundDisablesChromeItems();
    void resetFramingNeedsAChange();
    void zoomLabels_data();
    void zoomLabels();
    void applyChangesOneField();
};

void TestCameraBubbleOptions::automaticSizeFollowsTheShorterSide_data() {
    QTest::addColumn<QSizeF>("region");
    QTest::addColumn<double>("side");
    QTest::newRow("1440x900") << QSizeF(1440, 900) << 160.0;
    QTest::newRow("400x1200") << QSizeF(400, 1200) << 120.0;
    QTest::newRow("2560x1440") << QSizeF(2560, 1440) << 220.0;
    QTest::newRow("999 tall") << QSizeF(2000, 999) << 160.0;
    QTest::newRow("1000 tall") << QSizeF(2000, 1000) << 220.0;
}

void TestCameraBubbleOptions::automaticSizeFollowsTheShorterSide() {
    QFETCH(QSizeF, region);
    QFETCH(double, side);
    RecordingCameraOptions options;
    QVERIFY(options.sizeIsAutomatic());
    QCOMPARE(options.resolvedSize(region), side);
    QCOMPARE(double(pointSize(RecordingCameraSizePresets::automatic(region))), side);
    options.size = 190;
    QCOMPARE(options.resolvedSize(region), 190.0);
}

void TestCameraBubbleOptions::presetsAndCornersByRawValue() {
    QCOMPARE(RecordingCameraSizePresets::matching(159.6), RecordingCameraSizePreset::medium);
    QCOMPARE(RecordingCameraSizePresets::matching(159.4), std::nullopt);
    QCOMPARE(RecordingCameraSizePresets::matching(119.5), RecordingCameraSizePreset::small);
    QCOMPARE(RecordingCameraSizePresets::matching(notANumber), std::nullopt);
    QCOMPARE(RecordingCameraSizePresets::fromRawValue(161), std::nullopt);
    QCOMPARE(RecordingCameraSizePresets::fromRawValue(220), RecordingCameraSizePreset::large);
    QCOMPARE(recordingCameraCornerForRawValue(0), std::nullopt);
    QCOMPARE(recordingCameraCornerForRawValue(5), std::nullopt);
    QCOMPARE(recordingCameraCornerForRawValue(1), RecordingCameraCorner::topLeft);
    QCOMPARE(recordingCameraCornerForRawValue(4), RecordingCameraCorner::bottomRight);
    QCOMPARE(RecordingCameraCorners::relativePosition(RecordingCameraCorner::topRight), QPointF(1, 1));
    QCOMPARE(RecordingCameraCorners::relativePosition(RecordingCameraCorner::bottomLeft), QPointF(0, 0));
    QCOMPARE(fromRawValue<RecordingCameraBorder>(QStringLiteral("accent")), RecordingCameraBorder::accent);
    QCOMPARE(fromRawValue<RecordingCameraBorder>(QStringLiteral("Accent")), std::nullopt);
    QCOMPARE(RecordingCameraBorders::width(RecordingCameraBorder::none), 0.0);
    QCOMPARE(RecordingCameraBorders::color(RecordingCameraBorder::none, Qt::red), std::nullopt);
    QCOMPARE(RecordingCameraBorders::color(RecordingCameraBorder::accent, Qt::red), QColor(Qt::red));
    QVERIFY(!RecordingCameraBackgrounds::needsSegmentation(RecordingCameraBackground::none));
    QVERIFY(RecordingCameraBackgrounds::needsSegmentation(RecordingCameraBackground::remove));
}

void TestCameraBubbleOptions::shapeProportionsAndCorners_data() {
    QTest::addColumn<RecordingCameraShape>("shape");
    QTest::addColumn<QSizeF>("size");
    QTest::addColumn<double>("radius");
    QTest::newRow("circle 160x90") << RecordingCameraShape::circle << QSizeF(160, 90) << 45.0;
    QTest::newRow("wide 160x90") << RecordingCameraShape::wide << QSizeF(160, 90) << 14.0;
    QTest::newRow("square 40x40") << RecordingCameraShape::square << QSizeF(40, 40) << 10.0;
}

void TestCameraBubbleOptions::shapeProportionsAndCorners() {
    QFETCH(RecordingCameraShape, shape);
    QFETCH(QSizeF, size);
    QFETCH(double, radius);
    QCOMPARE(RecordingCameraShapes::cornerRadius(shape, size), radius);
    QCOMPARE(RecordingCameraShapes::aspectRatio(RecordingCameraShape::wide), 0.5625);
    QCOMPARE(RecordingCameraShapes::aspectRatio(RecordingCameraShape::classic), 0.75);
}

void TestCameraBubbleOptions::effectiveQualityFollowsTheZoom() {
    RecordingCameraOptions options;
    QCOMPARE(options.effectiveQuality(), RecordingCameraQuality::hd720);
    options.zoom = 1.01;
    QCOMPARE(options.effectiveQuality(), RecordingCameraQuality::hd1080);
    options.zoom = 1;
    options.quality = RecordingCameraQuality::hd1080;
    QCOMPARE(options.effectiveQuality(), RecordingCameraQuality::hd1080);
    QVERIFY(options.drawsChrome());
    options.background = RecordingCameraBackground::remove;
    QVERIFY(!options.drawsChrome());
}

void TestCameraBubbleOptions::storedFraming_data() {
    QTest::addColumn<QVariant>("zoom");
    QTest::addColumn<QVariant>("panX");
    QTest::addColumn<QVariant>("panY");
    QTest::addColumn<double>("readZoom");
    QTest::addColumn<QPointF>("readPan");
    QTest::newRow("nothing stored") << QVariant() << QVariant() << QVariant() << 1.0 << QPointF(0, 0);
    QTest::newRow("in range") << QVariant(1.5) << QVariant(0.25) << QVariant(-0.5) << 1.5
                              << QPointF(0.25, -0.5);
    QTest::newRow("zoom 3.7, pan x -4")
        << QVariant(3.7) << QVariant(-4.0) << QVariant(0.2) << 2.5 << QPointF(-1, 0.2);
    QTest::newRow("zoom below 1, pan y 9")
        << QVariant(0.2) << QVariant(0.0) << QVariant(9) << 1.0 << QPointF(0, 1);
    QTest::newRow("pan without zoom") << QVariant() << QVariant(0.5) << QVariant(0.5) << 1.0 << QPointF(0, 0);
    QTest::newRow("zoom not a number")
        << QVariant(notANumber) << QVariant(0.5) << QVariant(0.5) << 1.0 << QPointF(0, 0);
    QTest::newRow("zoom infinite") << QVariant(endless) << QVariant(0.5) << QVariant() << 1.0
                                   << QPointF(0, 0);
    QTest::newRow("zoom as text") << QVariant("2") << QVariant(0.5) << QVariant() << 1.0 << QPointF(0, 0);
    QTest::newRow("pan not a number")
        << QVariant(2.0) << QVariant(notANumber) << QVariant(-endless) << 2.0 << QPointF(0, 0);
}

void TestCameraBubbleOptions::storedFraming() {
    QFETCH(QVariant, zoom);
    QFETCH(QVariant, panX);
    QFETCH(QVariant, panY);
    QFETCH(double, readZoom);
    QFETCH(QPointF, readPan);
    ScopedPreferencesStore defaults;
    const QString id = QStringLiteral("/dev/v4l/by-id/usb-Cam_1.2-video-index0");
    const QString prefix = QStringLiteral("recording.camera.framing.") + id + u'.';
    for (const auto& [key, value] : {std::pair{QStringLiteral("zoom"), zoom},
                                     {QStringLiteral("panX"), panX},
                                     {QStringLiteral("panY"), panY}})
        if (value.isValid())
            defaults->setObject(prefix + key, value);
    RecordingCameraPreferences preferences(*defaults);
    const RecordingCameraPreferences::Framing framing = preferences.framingForDeviceID(id);
    QCOMPARE(framing.zoom, readZoom);
    QCOMPARE(framing.pan, readPan);
    // Another camera and the default camera keep their own.
    QCOMPARE(preferences.framingForDeviceID(QStringLiteral("other")), RecordingCameraPreferences::Framing());
    QCOMPARE(preferences.framingForDeviceID(std::nullopt), RecordingCameraPreferences::Framing());
}

void TestCameraBubbleOptions::storedPosition_data() {
    QTest::addColumn<QVariant>("x");
    QTest::addColumn<QVariant>("y");
    QTest::addColumn<QPointF>("position");
    QTest::newRow("nothing") << QVariant() << QVariant() << QPointF(1, 0);
    QTest::newRow("only y") << QVariant() << QVariant(0.7) << QPointF(1, 0);
    QTest::newRow("only x") << QVariant(0.3) << QVariant() << QPointF(0.3, 0);
    QTest::newRow("unclamped") << QVariant(-3.0) << QVariant(7) << QPointF(-3, 7);
    QTest::newRow("x not a number") << QVariant(notANumber) << QVariant(0.5) << QPointF(1, 0);
    QTest::newRow("y infinite") << QVariant(0.5) << QVariant(endless) << QPointF(0.5, 0);
}

void TestCameraBubbleOptions::storedPosition() {
    QFETCH(QVariant, x);
    QFETCH(QVariant, y);
    QFETCH(QPointF, position);
    ScopedPreferencesStore defaults;
    if (x.isValid())
        defaults->setObject("recording.camera.relativeX", x);
    if (y.isValid())
        defaults->setObject("recording.camera.relativeY", y);
    QCOMPARE(RecordingCameraPreferences(*defaults).position(), position);
}

void TestCameraBubbleOptions::storedBorderAndShadow_data() {
    QTest::addColumn<QVariant>("border");
    QTest::addColumn<RecordingCameraBorder>("readBorder");
    QTest::addColumn<QVariant>("shadow");
    QTest::addColumn<bool>("readShadow");
    QTest::newRow("nothing") << QVariant() << RecordingCameraBorder::white << QVariant() << true;
    QTest::newRow("none, shadow off")
        << QVariant("none") << RecordingCameraBorder::none << QVariant(false) << false;
    QTest::newRow("accent") << QVariant("accent") << RecordingCameraBorder::accent << QVariant(true) << true;
    QTest::newRow("empty text") << QVariant("") << RecordingCameraBorder::white << QVariant("false") << true;
    QTest::newRow("upper case") << QVariant("NONE") << RecordingCameraBorder::white << QVariant() << true;
    QTest::newRow("other text") << QVariant("gold") << RecordingCameraBorder::white << QVariant() << true;
}

void TestCameraBubbleOptions::storedBorderAndShadow() {
    QFETCH(QVariant, border);
    QFETCH(RecordingCameraBorder, readBorder);
    QFETCH(QVariant, shadow);
    QFETCH(bool, readShadow);
    ScopedPreferencesStore defaults;
    if (border.isValid())
        defaults->setObject("recording.camera.border", border);
    if (shadow.isValid())
        defaults->setObject("recording.camera.shadow", shadow);
    RecordingCameraPreferences preferences(*defaults);
    QCOMPARE(preferences.border(), readBorder);
    QCOMPARE(preferences.shadow(), readShadow);
    QVERIFY(!preferences.centerStage());
}

void TestCameraBubbleOptions::optionsComeFromSettingsAndPreferences() {
    ScopedPreferencesStore defaults;
    RecordingCameraPreferences preferences(*defaults);
    const QString id = QStringLiteral("cam-a");
    preferences.setFramingForDeviceID({1.75, QPointF(0.5, -0.25)}, id);
    preferences.setFramingForDeviceID({2.5, QPointF(1, 1)}, std::nullopt);
    preferences.setBorder(RecordingCameraBorder::accent);
    preferences.setShadow(false);
    preferences.setCenterStage(true);
    QCOMPARE(defaults->doubleForKey("recording.camera.framing.cam-a.zoom"), 1.75);
    QCOMPARE(defaults->doubleForKey("recording.camera.framing.cam-a.panY"), -0.25);
    QCOMPARE(defaults->doubleForKey("recording.camera.framing.systemDefault.zoom"), 2.5);
    QCOMPARE(defaults->stringForKey("recording.camera.border"), QStringLiteral("accent"));

    AppSettings settings;
    settings.recordingCameraEnabled = true;
    settings.recordingCameraDeviceID = id;
    settings.recordingCameraSize = 200;
    settings.recordingCameraShape = RecordingCameraShape::wide;
    settings.recordingCameraMirrored = true;
    settings.recordingCameraBackground = RecordingCameraBackground::blur;
    settings.recordingCameraQuality = RecordingCameraQuality::hd1080;
    const RecordingCameraOptions options = RecordingCameraOptions::fromSettings(settings, preferences);
    RecordingCameraOptions expected;
    expected.enabled = true;
    expected.deviceID = id;
    expected.size = 200;
    expected.shape = RecordingCameraShape::wide;
    expected.mirrored = true;
    expected.zoom = 1.75;
    expected.pan = QPointF(0.5, -0.25);
    expected.background = RecordingCameraBackground::blur;
    expected.border = RecordingCameraBorder::accent;
    expected.shadow = false;
    expected.centerStage = true;
    expected.quality = RecordingCameraQuality::hd1080;
    QCOMPARE(options, expected);
    QCOMPARE(qHash(options), qHash(expected));
    // The default row: nothing stored.
    ScopedPreferencesStore empty;
    QCOMPARE(RecordingCameraOptions::fromSettings(AppSettings(), RecordingCameraPreferences(*empty)),
             RecordingCameraOptions());
}

void TestCameraBubbleOptions::onlyListedCamerasCount() {
    const QList<CaptureDevice> listed = cameras(2);
    QCOMPARE(RecordingCameraOptions::listedDeviceID(listed.at(1).id, listed), listed.at(1).id);
    QCOMPARE(RecordingCameraOptions::listedDeviceID(QStringLiteral("/dev/video0; rm -rf ~"), listed),
             std::nullopt);
    QCOMPARE(RecordingCameraOptions::listedDeviceID(QStringLiteral("/dev/v4l/by-id/cam0"), listed),
             std::nullopt);
    QCOMPARE(RecordingCameraOptions::listedDeviceID(std::nullopt, listed), std::nullopt);
    QCOMPARE(RecordingCameraOptions::listedDeviceID(listed.at(0).id, {}), std::nullopt);
}

void TestCameraBubbleOptions::maximumSideAndContentSize() {
    using namespace RecordingCameraLayout;
    const QSizeF hd(1920, 1080);
    QCOMPARE(maximumSide(RecordingCameraShape::circle, hd), 756.0);
    QCOMPARE(maximumSide(RecordingCameraShape::square, hd), 756.0);
    QCOMPARE(maximumSide(RecordingCameraShape::wide, hd), 1344.0);
    QCOMPARE(maximumSide(RecordingCameraShape::classic, hd), 1008.0);
    QCOMPARE(maximumSide(RecordingCameraShape::circle, QSizeF(100, 100)), 48.0);
    QCOMPARE(contentSize(RecordingCameraShape::circle, 120, QSizeF(100, 100)), std::nullopt);
    QCOMPARE(clampedSide(120, RecordingCameraShape::circle, QSizeF(100, 100)), std::nullopt);
    const QSizeF small(200, 150);
    QCOMPARE(maximumSide(RecordingCameraShape::circle, small), 98.0);
    QCOMPARE(contentSize(RecordingCameraShape::circle, 120, small), QSizeF(98, 98));
    QCOMPARE(clampedSide(300, RecordingCameraShape::circle, small), 98.0);
    QCOMPARE(clampedSide(50, RecordingCameraShape::circle, small), 72.0);
    QCOMPARE(contentSize(RecordingCameraShape::wide, 160, hd), QSizeF(160, 90));
    QCOMPARE(contentSize(RecordingCameraShape::classic, 160, hd), QSizeF(160, 120));
    QCOMPARE(contentSize(RecordingCameraShape::circle, 60, hd), std::nullopt);
    QCOMPARE(boxSize(QSizeF(160, 90)), QSizeF(180, 110));
}

void TestCameraBubbleOptions::frameAndRelativePosition() {
    using namespace RecordingCameraLayout;
    const QRectF region(0, 0, 1000, 800);
    const QSizeF box(180, 180);
    QCOMPARE(frame(QPointF(1, 0), box, region), QRectF(804, 16, 180, 180));
    QCOMPARE(frame(QPointF(0.5, 0.5), box, region), QRectF(410, 310, 180, 180));
    QCOMPARE(relativeForBoxOrigin(QPointF(804, 16), box, region), QPointF(1, 0));
    QCOMPARE(frame(QPointF(-3, 7), box, region), QRectF(16, 604, 180, 180));
    // A region elsewhere on the desktop moves the frame with it.
    QCOMPARE(frame(QPointF(0, 1), box, QRectF(-500, 200, 1000, 800)), QRectF(-484, 804, 180, 180));
    // No room to travel: the relative position is 0.
    QCOMPARE(relativeForBoxOrigin(QPointF(30, 30), QSizeF(180, 180), QRectF(0, 0, 212, 212)), QPointF(0, 0));
}

void TestCameraBubbleOptions::snapping() {
    using namespace RecordingCameraLayout;
    // Travel 788 on x (1000 - 180 - 32 = 788), 0 on y.
    const QRectF region(0, 0, 1000, 212);
    const QSizeF box(180, 180);
    QCOMPARE(snapped(QPointF(0.51, 0.3), box, region), QPointF(0.5, 0));
    QCOMPARE(snapped(QPointF(0.53, 0), box, region).x(), 0.53);
    QCOMPARE(snapped(QPointF(0.98, 0), box, region).x(), 1.0);
    QCOMPARE(snapped(QPointF(-0.2, 0), box, region).x(), 0.0);
    QCOMPARE(snapped(QPointF(1.5, 0), box, region).x(), 1.0);
}

void TestCameraBubbleOptions::cropAndFreedom() {
    using namespace RecordingCameraFraming;
    const QSizeF hd(1920, 1080);
    QCOMPARE(cropRect(hd, 1, 1, QPointF(0, 0)), QRectF(420, 0, 1080, 1080));
    QCOMPARE(cropRect(hd, 1, 2, QPointF(0, 0)), QRectF(690, 270, 540, 540));
    QCOMPARE(cropRect(hd, 1, 2, QPointF(1, 0)).x(), 1380.0);
    QCOMPARE(cropRect(hd, 1, 2, QPointF(1, 0)).right(), 1920.0);
    QCOMPARE(cropRect(hd, 1, 4, QPointF(0, 0)), cropRect(hd, 1, 2.5, QPointF(0, 0)));
    QCOMPARE(cropRect(hd, 1, 0.5, QPointF(3, -3)), cropRect(hd, 1, 1, QPointF(1, -1)));
    QCOMPARE(cropRect(hd, 0.5625, 1, QPointF(0, 0)), QRectF(0, 0, 1920, 1080));
    QCOMPARE(freedom(hd, 0.5625, 1), QSizeF(0, 0));
    QCOMPARE(freedom(hd, 1, 1), QSizeF(420, 0));
    QCOMPARE(cropRect(QSizeF(0, 1080), 1, 1, QPointF()), QRectF(0, 0, 0, 0));
    QCOMPARE(cropRect(hd, 0, 1, QPointF()), QRectF(0, 0, 0, 0));
    QCOMPARE(cropRect(hd, 1, notANumber, QPointF(notANumber, 0)), QRectF(420, 0, 1080, 1080));
}

void TestCameraBubbleOptions::targetPixelSizeAndPanning() {
    using namespace RecordingCameraFraming;
    QCOMPARE(targetPixelSize(QSizeF(160, 90), 120, 0.5625, 2), QSizeF(320, 180));
    QCOMPARE(targetPixelSize(QSizeF(0, 0), 120, 1, 0.5), QSizeF(120, 120));
    QCOMPARE(targetPixelSize(QSizeF(0.5, 0.5), 1, 1, 1), QSizeF(2, 2));
    const QSizeF hd(1920, 1080);
    const QPointF moved = pannedBy(QSizeF(16, 0), QPointF(0, 0), hd, 1, 1, QSizeF(160, 160), false);
    QVERIFY2(near(moved.x(), -0.257), qPrintable(QString::number(moved.x())));
    QCOMPARE(moved.y(), 0.0);
    QVERIFY(near(pannedBy(QSizeF(16, 0), QPointF(0, 0), hd, 1, 1, QSizeF(160, 160), true).x(), 0.257));
    QCOMPARE(pannedBy(QSizeF(0, 40), QPointF(0.1, 0), hd, 1, 1, QSizeF(160, 160), false), QPointF(0.1, 0));
    QCOMPARE(pannedBy(QSizeF(1000, 0), QPointF(0, 0), hd, 1, 1, QSizeF(160, 160), false), QPointF(-1, 0));
    QCOMPARE(pannedBy(QSizeF(16, 0), QPointF(5, 0), hd, 1, 1, QSizeF(0, 160), false), QPointF(5, 0));
}

void TestCameraBubbleOptions::menuEndsByCameraCount_data() {
    QTest::addColumn<int>("cameraCount");
    QTest::addColumn<bool>("centerStage");
    QTest::addColumn<QStringList>("ending");
    const QString mirror = L(QStringLiteral("record.camera.mirror"));
    const QString border = titled("record.camera.border", L(QStringLiteral("record.camera.border.white")));
    const QString shadow = L(QStringLiteral("record.camera.shadow"));
    const QString device = L(QStringLiteral("record.camera.device"));
    const QString stage = L(QStringLiteral("record.camera.centerStage"));
    const QString reset = L(QStringLiteral("record.camera.resetFraming"));
    const QString sep = QStringLiteral("--");
    QTest::newRow("neither") << 0 << false << QStringList{sep, mirror, border, shadow, sep, reset};
    QTest::newRow("one camera") << 1 << false << QStringList{sep, mirror, border, shadow, sep, reset};
    QTest::newRow("one camera, center stage")
        << 1 << true << QStringList{sep, mirror, border, shadow, sep, stage, sep, reset};
    QTest::newRow("two cameras") << 2 << false
                                 << QStringList{sep, mirror, border, shadow, sep, device, sep, reset};
    QTest::newRow("two cameras, center stage")
        << 2 << true << QStringList{sep, mirror, border, shadow, sep, device, stage, sep, reset};
}

void TestCameraBubbleOptions::menuEndsByCameraCount() {
    QFETCH(int, cameraCount);
    QFETCH(bool, centerStage);
    QFETCH(QStringList, ending);
    const auto nodes = RecordingCameraMenu::nodes(
        RecordingCameraOptions(), RecordingCameraCapabilities(cameras(cameraCount), 500, centerStage));
    const QStringList all = titles(nodes);
    QCOMPARE(all.size(), 5 + ending.size());
    QCOMPARE(all.mid(0, 5),
             (QStringList{
                 titled("record.camera.size", L(QStringLiteral("record.camera.size.auto"))),
                 titled("record.camera.zoom", QStringLiteral("1x")),
                 titled("record.camera.shape", L(QStringLiteral("record.camera.shape.circle"))),
                 L(QStringLiteral("record.camera.position")),
                 titled("record.camera.background", L(QStringLiteral("record.camera.background.none")))}));
    QCOMPARE(all.mid(5), ending);
    // Separators are never chosen, checked or enabled.
    for (const RecordingCameraMenuNode& node : nodes)
        if (node.content.kind() == RecordingCameraMenuNode::Content::Case::separator)
            QVERIFY(!node.isEnabled && !node.isOn && node.title.isEmpty());
    // The corners: four, never checked, in key order.
    const auto& corners = *nodes.at(3).content.asSubmenu();
    QCOMPARE(corners.size(), 4);
    QCOMPARE(*corners.at(0).content.asAction(),
             RecordingCameraAction::corner(RecordingCameraCorner::topLeft));
    QCOMPARE(*corners.at(3).content.asAction(),
             RecordingCameraAction::corner(RecordingCameraCorner::bottomRight));
    for (const auto& corner : corners)
        QVERIFY(!corner.isOn && corner.isEnabled);
}

void TestCameraBubbleOptions::cameraSubmenuListsEveryCamera() {
    QList<CaptureDevice> list = cameras(2);
    list.append({QStringLiteral("/dev/v4l/by-path/unnamed"), QString()});
    RecordingCameraCapabilities capabilities(list, 500, false);
    // An id the names do not know is listed as itself.
    capabilities.cameras.remove(list.at(2).id);
    RecordingCameraOptions options;
    options.deviceID = list.at(1).id;
    auto nodes = RecordingCameraMenu::nodes(options, capabilities);
    const int index = entry(nodes, L(QStringLiteral("record.camera.device")));
    QVERIFY(index > 0);
    const auto& devices = *nodes.at(index).content.asSubmenu();
    QCOMPARE(titles(devices),
             (QStringList{L(QStringLiteral("record.camera.device.default")), QStringLiteral("Camera 0"),
                          QStringLiteral("Camera 1"), list.at(2).id}));
    QCOMPARE(*devices.at(0).content.asAction(), RecordingCameraAction::device(std::nullopt));
    QCOMPARE(*devices.at(2).content.asAction(), RecordingCameraAction::device(list.at(1).id));
    QCOMPARE((QList<bool>{devices[0].isOn, devices[1].isOn, devices[2].isOn, devices[3].isOn}),
             (QList<bool>{false, false, true, false}));
    // A camera that is not listed checks nothing; none checks the default.
    options.deviceID = QStringLiteral("gone");
    nodes = RecordingCameraMenu::nodes(options, capabilities);
    for (const auto& device : *nodes.at(index).content.asSubmenu())
        QVERIFY(!device.isOn);
    options.deviceID.reset();
    nodes = RecordingCameraMenu::nodes(options, capabilities);
    QVERIFY(child(nodes, index, 0).isOn);
}

void TestCameraBubbleOptions::sizeSubmenu_data() {
    QTest::addColumn<double>("size");
    QTest::addColumn<double>("maximumSide");
    QTest::addColumn<QString>("value");
    // Checks of automatic, small, medium, large; enabling of the presets.
    QTest::addColumn<QList<bool>>("checked");
    QTest::addColumn<QList<bool>>("enabled");
    const QList<bool> all{true, true, true};
    QTest::newRow("automatic") << 0.0 << 1000.0 << L(QStringLiteral("record.camera.size.auto"))
                               << QList<bool>{true, false, false, false} << all;
    QTest::newRow("custom 180") << 180.0 << 1000.0
                                << L(QStringLiteral("record.camera.size.custom"), qint64(180))
                                << QList<bool>{false, false, false, false} << all;
    QTest::newRow("160.4 is medium") << 160.4 << 1000.0 << L(QStringLiteral("record.camera.size.medium"))
                                     << QList<bool>{false, false, true, false} << all;
    QTest::newRow("room for 150") << 120.0 << 150.0 << L(QStringLiteral("record.camera.size.small"))
                                  << QList<bool>{false, true, false, false}
                                  << QList<bool>{true, false, false};
}

void TestCameraBubbleOptions::sizeSubmenu() {
    QFETCH(double, size);
    QFETCH(double, maximumSide);
    QFETCH(QString, value);
    QFETCH(QList<bool>, checked);
    QFETCH(QList<bool>, enabled);
    RecordingCameraOptions options;
    options.size = size;
    const auto nodes =
        RecordingCameraMenu::nodes(options, RecordingCameraCapabilities({}, maximumSide, false));
    QCOMPARE(nodes.at(0).title, titled("record.camera.size", value));
    const auto& sizes = *nodes.at(0).content.asSubmenu();
    QCOMPARE(sizes.size(), 5);
    QCOMPARE(sizes.at(0), RecordingCameraMenuNode::hint(L(QStringLiteral("record.camera.hint.size"))));
    QCOMPARE(*sizes.at(1).content.asAction(), RecordingCameraAction::size(0));
    QCOMPARE(*sizes.at(3).content.asAction(), RecordingCameraAction::size(160));
    QCOMPARE((QList<bool>{sizes[1].isOn, sizes[2].isOn, sizes[3].isOn, sizes[4].isOn}), checked);
    QVERIFY(sizes[1].isEnabled);
    QCOMPARE((QList<bool>{sizes[2].isEnabled, sizes[3].isEnabled, sizes[4].isEnabled}), enabled);
}

void TestCameraBubbleOptions::zoomSubmenu() {
    RecordingCameraOptions options;
    options.zoom = 1.3;
    auto nodes = RecordingCameraMenu::nodes(options, {});
    QCOMPARE(nodes.at(1).title, titled("record.camera.zoom", QStringLiteral("1.3x")));
    const auto& zooms = *nodes.at(1).content.asSubmenu();
    QCOMPARE(titles(zooms), (QStringList{L(QStringLiteral("record.camera.hint.zoom")), QStringLiteral("1x"),
                                         RecordingCameraMenu::zoomLabel(1.25), QStringLiteral("1.5x"),
                                         QStringLiteral("2x"), QStringLiteral("2.5x")}));
    for (const auto& zoom : zooms)
        QVERIFY(!zoom.isOn);
    options.zoom = 1.505;
    nodes = RecordingCameraMenu::nodes(options, {});
    QVERIFY(child(nodes, 1, 3).isOn);
    QCOMPARE(*child(nodes, 1, 3).content.asAction(), RecordingCameraAction::zoom(1.5));
    QVERIFY(!child(nodes, 1, 2).isOn);
}

void TestCameraBubbleOptions::removedBackgroundDisablesChromeItems() {
    RecordingCameraOptions options;
    options.background = RecordingCameraBackground::remove;
    options.border = RecordingCameraBorder::accent;
    options.shadow = true;
    const auto nodes = RecordingCameraMenu::nodes(options, {});
    const int border = entry(nodes, L(QStringLiteral("record.camera.border")));
    const int shadow = entry(nodes, L(QStringLiteral("record.camera.shadow")));
    QVERIFY(!nodes.at(border).isEnabled);
    QVERIFY(!nodes.at(shadow).isEnabled);
    QVERIFY(nodes.at(shadow).isOn);
    QVERIFY(child(nodes, border, 2).isOn);
    QVERIFY(child(nodes, 4, 2).isOn);
    options.background = RecordingCameraBackground::blur;
    const auto shown = RecordingCameraMenu::nodes(options, {});
    QVERIFY(shown.at(border).isEnabled && shown.at(shadow).isEnabled);
}

void TestCameraBubbleOptions::resetFramingNeedsAChange() {
    RecordingCameraOptions options;
    QVERIFY(!RecordingCameraMenu::nodes(options, {}).last().isEnabled);
    options.pan = QPointF(0, 0.2);
    QVERIFY(RecordingCameraMenu::nodes(options, {}).last().isEnabled);
    options.pan = QPointF();
    options.zoom = 1.25;
    const RecordingCameraMenuNode reset = RecordingCameraMenu::nodes(options, {}).last();
    QVERIFY(reset.isEnabled);
    QVERIFY(!reset.isOn);
    QCOMPARE(*reset.content.asAction(), RecordingCameraAction::resetFraming());
}

void TestCameraBubbleOptions::zoomLabels_data() {
    QTest::addColumn<double>("zoom");
    QTest::addColumn<QString>("label");
    QTest::newRow("1") << 1.0 << "1x";
    QTest::newRow("1.5") << 1.5 << "1.5x";
    QTest::newRow("2") << 2.0 << "2x";
    QTest::newRow("2.5") << 2.5 << "2.5x";
    QTest::newRow("1.999 rounds to 2") << 1.999 << "2x";
    QTest::newRow("1.3") << 1.3 << "1.3x";
    QTest::newRow("1.25, two digits") << 1.25 << "1.2x";
}

void TestCameraBubbleOptions::zoomLabels() {
    QFETCH(double, zoom);
    QFETCH(QString, label);
    QCOMPARE(RecordingCameraMenu::zoomLabel(zoom), label);
}

void TestCameraBubbleOptions::applyChangesOneField() {
    using RecordingCameraMenu::apply;
    RecordingCameraOptions options;
    options.zoom = 1.5;
    options.pan = QPointF(0.3, -0.2);
    QCOMPARE(apply(RecordingCameraAction::zoom(3), options).zoom, 2.5);
    QCOMPARE(apply(RecordingCameraAction::zoom(0.5), options).zoom, 1.0);
    QCOMPARE(apply(RecordingCameraAction::zoom(0.5), options).pan, options.pan);
    QCOMPARE(apply(RecordingCameraAction::corner(RecordingCameraCorner::topLeft), options), options);
    QCOMPARE(
        apply(RecordingCameraAction::toggleShadow(), apply(RecordingCameraAction::toggleShadow(), options)),
        options);
    QVERIFY(!apply(RecordingCameraAction::toggleShadow(), options).shadow);
    QVERIFY(apply(RecordingCameraAction::toggleMirror(), options).mirrored);
    QVERIFY(apply(RecordingCameraAction::toggleCenterStage(), options).centerStage);
    QCOMPARE(apply(RecordingCameraAction::size(180), options).size, 180.0);
    QCOMPARE(apply(RecordingCameraAction::shape(RecordingCameraShape::wide), options).shape,
             RecordingCameraShape::wide);
    QCOMPARE(apply(RecordingCameraAction::background(RecordingCameraBackground::blur), options).background,
             RecordingCameraBackground::blur);
    QCOMPARE(apply(RecordingCameraAction::border(RecordingCameraBorder::none), options).border,
             RecordingCameraBorder::none);
    QCOMPARE(apply(RecordingCameraAction::device(QStringLiteral("b")), options).deviceID,
             QStringLiteral("b"));
    const RecordingCameraOptions reset = apply(RecordingCameraAction::resetFraming(), options);
    QCOMPARE(reset.zoom, 1.0);
    QCOMPARE(reset.pan, QPointF(0, 0));
    RecordingCameraOptions rest = reset;
    rest.zoom = options.zoom;
    rest.pan = options.pan;
    QCOMPARE(rest, options);
}

QTEST_GUILESS_MAIN(TestCameraBubbleOptions)
#include "tst_camera_bubble_options.moc"
