#include "platform/PreferencesStore.h"
#include "shared/build/BuildTarget.h"
#include "shared/presentation/PresentationPreferences.h"
#include "shared/recording/RecordingFormat.h"
#include "support/ScopedOverrides.h"

#include <QTest>
#include <functional>

using namespace PresentationPreferences;

// Stored choices of presentation mode and of recordings: what unusable stored values
// read as, and what out-of-range values are stored as.
class TestPresentationPreferences : public QObject {
    Q_OBJECT
private slots:
    void cleanup() { BuildTarget::overrideCurrentForTesting(std::nullopt); }
    void readsFallBack_data();
    void readsFallBack();
    void writesKeepToTheChoices_data();
    void writesKeepToTheChoices();
    void effectsFollowTheChannel_data();
    void effectsFollowTheChannel();
    void cameraSizePresetsArePointSizes();
};

namespace {

using Reader = std::function<QVariant(PreferencesStore&)>;
using Write = std::function<void(PreferencesStore&)>;

template <typename E> Reader rawOf(E (*read)(PreferencesStore&)) {
    return [read](PreferencesStore& defaults) { return QVariant(toRawValue(read(defaults))); };
}

} // namespace

Q_DECLARE_METATYPE(Reader)
Q_DECLARE_METATYPE(Write)
Q_DECLARE_METATYPE(BuildTarget)

void TestPresentationPreferences::readsFallBack_data() {
    QTest::addColumn<QString>("key");
    QTest::addColumn<QVariant>("stored");
    QTest::addColumn<Reader>("read");
    QTest::addColumn<QVariant>("expected");
    const Reader lifetime = [](PreferencesStore& d) { return QVariant(inkLifetime(d)); };
    const Reader radius = [](PreferencesStore& d) { return QVariant(spotlightRadius(d)); };
    const Reader zoom = [](PreferencesStore& d) { return QVariant(magnifierZoom(d)); };
    const Reader starts = [](PreferencesStore& d) { return QVariant(startsAnnotating(d)); };
    const Reader format = [](PreferencesStore& d) {
        return QVariant(toRawValue(RecordingFormats::loadPreferred(d)));
    };
    QTest::newRow("ink missing: never fades") << inkLifetimeKey << QVariant() << lifetime << QVariant(0);
    QTest::newRow("ink 7 is no choice") << inkLifetimeKey << QVariant(7) << lifetime << QVariant(0);
    QTest::newRow("ink 30") << inkLifetimeKey << QVariant(30) << lifetime << QVariant(30);
    QTest::newRow("ink 10 as a double") << inkLifetimeKey << QVariant(10.0) << lifetime << QVariant(10);
    QTest::newRow("ink as text") << inkLifetimeKey << QVariant("30") << lifetime << QVariant(0);
    QTest::newRow("radius missing") << spotlightRadiusKey << QVariant() << radius << QVariant(150.0);
    QTest::newRow("radius 1000") << spotlightRadiusKey << QVariant(1000) << radius << QVariant(400.0);
    QTest::newRow("radius 10") << spotlightRadiusKey << QVariant(10.0) << radius << QVariant(60.0);
    QTest::newRow("radius 212.5") << spotlightRadiusKey << QVariant(212.5) << radius << QVariant(212.5);
    QTest::newRow("zoom missing") << magnifierZoomKey << QVariant() << zoom << QVariant(2.5);
    QTest::newRow("zoom 3.5 off the list") << magnifierZoomKey << QVariant(3.5) << zoom << QVariant(3.5);
    QTest::newRow("zoom 10") << magnifierZoomKey << QVariant(10) << zoom << QVariant(6.0);
    QTest::newRow("starts missing: drawing") << startsAnnotatingKey << QVariant() << starts << QVariant(true);
    QTest::newRow("starts off") << startsAnnotatingKey << QVariant(false) << starts << QVariant(false);
    QTest::newRow("starts as text") << startsAnnotatingKey << QVariant("no") << starts << QVariant(true);
    QTest::newRow("scope missing") << scopeKey << QVariant() << rawOf(&scope) << QVariant("currentScreen");
    QTest::newRow("scope all") << scopeKey << QVariant("allScreens") << rawOf(&scope)
                               << QVariant("allScreens");
    QTest::newRow("scope unknown") << scopeKey << QVariant("every") << rawOf(&scope)
                                   << QVariant("currentScreen");
    QTest::newRow("backdrop dim") << backdropKey << QVariant("dim") << rawOf(&backdrop) << QVariant("dim");
    QTest::newRow("backdrop in capitals")
        << backdropKey << QVariant("Dim") << rawOf(&backdrop) << QVariant("none");
    QTest::newRow("colour purple") << effectColorKey << QVariant("purple") << rawOf(&effectColor)
                                   << QVariant("yellow");
    QTest::newRow("colour red") << effectColorKey << QVariant("red") << rawOf(&effectColor)
                                << QVariant("red");
    QTest::newRow("format GIF") << RecordingFormats::defaultsKey << QVariant("GIF") << format
                                << QVariant("mp4");
    QTest::newRow("format Gif") << RecordingFormats::defaultsKey << QVariant("Gif") << format
                                << QVariant("mp4");
    QTest::newRow("format gif") << RecordingFormats::defaultsKey << QVariant("gif") << format
                                << QVariant("gif");
    QTest::newRow("format missing") << RecordingFormats::defaultsKey << QVariant() << format
                                    << QVariant("mp4");
}

void TestPresentationPreferences::readsFallBack() {
    QFETCH(QString, key);
    QFETCH(QVariant, stored);
    QFETCH(Reader, read);
    QFETCH(QVariant, expected);
    ScopedPreferencesStore defaults;
    if (stored.isValid())
        defaults->setObject(key, stored);
    QCOMPARE(read(*defaults), expected);
}

void TestPresentationPreferences::writesKeepToTheChoices_data() {
    QTest::addColumn<Write>("write");
    QTest::addColumn<QString>("key");
    QTest::addColumn<QVariant>("stored");
    QTest::newRow("ink 7 stored as never")
        << Write([](PreferencesStore& d) { setInkLifetime(7, d); }) << inkLifetimeKey << QVariant(qint64(0));
    QTest::newRow("ink 30") << Write([](PreferencesStore& d) { setInkLifetime(30, d); }) << inkLifetimeKey
                            << QVariant(qint64(30));
    QTest::newRow("radius 1000") << Write([](PreferencesStore& d) { setSpotlightRadius(1000, d); })
                                 << spotlightRadiusKey << QVariant(400.0);
    QTest::newRow("zoom 1") << Write([](PreferencesStore& d) { setMagnifierZoom(1, d); }) << magnifierZoomKey
                            << QVariant(1.5);
    QTest::newRow("backdrop") << Write([](PreferencesStore& d) {
        setBackdrop(LiveAnnotationBackdrop::blackboard, d);
    }) << backdropKey << QVariant("blackboard");
    QTest::newRow("gif") << Write([](PreferencesStore& d) {
        RecordingFormats::savePreferred(RecordingFormat::gif, d);
    }) << RecordingFormats::defaultsKey
                         << QVariant("gif");
}

void TestPresentationPreferences::writesKeepToTheChoices() {
    QFETCH(Write, write);
    QFETCH(QString, key);
    QFETCH(QVariant, stored);
    ScopedPreferencesStore defaults;
    write(*defaults);
    QCOMPARE(defaults->storedObjectForKey(key), std::optional<QVariant>(stored));
}

void TestPresentationPreferences::effectsFollowTheChannel_data() {
    QTest::addColumn<BuildTarget>("target");
    QTest::addColumn<QStringList>("offered");
    QTest::addColumn<bool>("keysRead");
    QTest::newRow("direct") << BuildTarget::brenzaDirect
                            << QStringList{"cursor", "spotlight", "ripple", "keyDisplay"} << true;
    QTest::newRow("store") << BuildTarget::brenzaAppStore << QStringList{"cursor", "spotlight", "ripple"}
                           << false;
}

void TestPresentationPreferences::effectsFollowTheChannel() {
    QFETCH(BuildTarget, target);
    QFETCH(QStringList, offered);
    QFETCH(bool, keysRead);
    BuildTarget::overrideCurrentForTesting(target);
    QStringList names;
    for (PresentationEffect effect : PresentationEffects::offered())
        names << toRawValue(effect);
    QCOMPARE(names, offered);
    ScopedPreferencesStore defaults;
    setEffect(PresentationEffect::keyDisplay, true, *defaults);
    setEffect(PresentationEffect::ripple, true, *defaults);
    QVERIFY(defaults->boolForKey("presentation.effects.keyDisplay"));
    // A stored switch of an effect the build does not offer reads off.
    QCOMPARE(effect(PresentationEffect::keyDisplay, *defaults), keysRead);
    QVERIFY(effect(PresentationEffect::ripple, *defaults));
    QVERIFY(!effect(PresentationEffect::cursor, *defaults));
}

void TestPresentationPreferences::cameraSizePresetsArePointSizes() {
    QList<int> points;
    for (RecordingCameraSizePreset preset : allRecordingCameraSizePresets()) {
        points << pointSize(preset);
        QCOMPARE(recordingCameraSizePresetForPoints(pointSize(preset)), std::optional(preset));
    }
    QCOMPARE(points, (QList<int>{120, 160, 220}));
    // A custom size is no preset.
    QVERIFY(!recordingCameraSizePresetForPoints(150));
    QVERIFY(!recordingCameraSizePresetForPoints(0));
}

QTEST_GUILESS_MAIN(TestPresentationPreferences)
#include "tst_presentation_preferences.moc"
