#include "platform/PreferencesStore.h"
#include "shared/build/BuildTarget.h"
#include "shared/presentation/PresentationPreferences.h"
#include "shared/recording/RecordingFormat.h"
#include "shared/settings/LiveDrawingPalette.h"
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
    void emptyStoreReadsDefaults();
    void toolbarPlacesRoundTrip();
};

namespace {

using Reader = std::function<QVariant(PreferencesStore&)>;
using Write = std::function<void(PreferencesStore&)>;

template <typename E> Reader rawOf(E (*read)(PreferencesStore&)) {
    return [read](PreferencesStore& defaults) { return QVariant(toRawValue(read(defaults))); };
}

// The palette index the last colour reads as.
QVariant colorIndex(PreferencesStore& defaults) {
    return QVariant(int(LiveDrawingPalette::colors().indexOf(lastColor(defaults))));
}

// "edge@along", or "none".
QVariant dockText(PreferencesStore& defaults) {
    const auto place = toolbarDock(defaults);
    return place ? QVariant(toRawValue(place->edge) + "@" + QString::number(place->along)) : QVariant("none");
}

QVariant relativeText(PreferencesStore& defaults) {
    const auto origin = toolbarRelativeOrigin(defaults);
    return origin ? QVariant(QString("%1,%2").arg(origin->x()).arg(origin->y())) : QVariant("none");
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
    QTest::newRow("tool arrow") << lastToolKey << QVariant("arrow") << rawOf(&lastTool) << QVariant("arrow");
    QTest::newRow("tool eraser: pen")
        << lastToolKey << QVariant("eraser") << rawOf(&lastTool) << QVariant("pen");
    QTest::newRow("tool Arrow: pen") << lastToolKey << QVariant("Arrow") << rawOf(&lastTool)
                                     << QVariant("pen");
    QTest::newRow("colour index 3") << lastColorKey << QVariant(3) << Reader(colorIndex) << QVariant(3);
    QTest::newRow("colour index 6") << lastColorKey << QVariant(6) << Reader(colorIndex) << QVariant(0);
    QTest::newRow("colour index -1") << lastColorKey << QVariant(-1) << Reader(colorIndex) << QVariant(0);
    QTest::newRow("colour as text") << lastColorKey << QVariant("3") << Reader(colorIndex) << QVariant(0);
    QTest::newRow("scope AllScreens")
        << scopeKey << QVariant("AllScreens") << rawOf(&scope) << QVariant("currentScreen");
    QTest::newRow("dock left without along")
        << toolbarDockKey << QVariant("left") << Reader(dockText) << QVariant("left@0");
    QTest::newRow("dock Left") << toolbarDockKey << QVariant("Left") << Reader(dockText) << QVariant("none");
    QTest::newRow("only relX") << toolbarRelXKey << QVariant(0.3) << Reader(relativeText) << QVariant("none");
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
    QTest::newRow("custom colour keeps index") << Write([](PreferencesStore& d) {
        setLastColor(RGBAColor::Palette::blue, d);
        setLastColor(RGBAColor{0.5, 0.5, 0.5, 1}, d);
    }) << lastColorKey << QVariant(qint64(3));
    QTest::newRow("tool eraser stored as named")
        << Write([](PreferencesStore& d) { setLastTool(LiveAnnotationTool::eraser, d); }) << lastToolKey
        << QVariant("eraser");
    QTest::newRow("dock along clamped") << Write([](PreferencesStore& d) {
        setToolbarDock(ToolbarDockPlace{PresentationToolbarDock::right, 1.7}, d);
    }) << toolbarDockAlongKey << QVariant(1.0);
    QTest::newRow("relative origin clamped")
        << Write([](PreferencesStore& d) { setToolbarRelativeOrigin(QPointF(0.4, -2), d); }) << toolbarRelYKey
        << QVariant(0.0);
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

void TestPresentationPreferences::emptyStoreReadsDefaults() {
    ScopedPreferencesStore defaults;
    QCOMPARE(scope(*defaults), PresentationScope::currentScreen);
    QCOMPARE(backdrop(*defaults), LiveAnnotationBackdrop::none);
    QVERIFY(!magnifierEnabled(*defaults));
    QCOMPARE(magnifierZoom(*defaults), 2.5);
    QCOMPARE(spotlightRadius(*defaults), 150.0);
    QVERIFY(startsAnnotating(*defaults));
    QCOMPARE(inkLifetime(*defaults), 0);
    QCOMPARE(lastTool(*defaults), LiveAnnotationTool::pen);
    QCOMPARE(lastColor(*defaults), RGBAColor::Palette::red);
    QCOMPARE(effectColor(*defaults), EffectColor::yellow);
    for (PresentationEffect e : allCases<PresentationEffect>())
        QVERIFY(!effect(e, *defaults));
    QVERIFY(!toolbarDock(*defaults));
    QVERIFY(!toolbarRelativeOrigin(*defaults));
    // Reading wrote nothing.
    QVERIFY(defaults->storedKeys().isEmpty());
}

void TestPresentationPreferences::toolbarPlacesRoundTrip() {
    ScopedPreferencesStore defaults;
    setToolbarDock(ToolbarDockPlace{PresentationToolbarDock::bottom, 0.25}, *defaults);
    setToolbarRelativeOrigin(QPointF(0.5, 1), *defaults);
    QCOMPARE(toolbarDock(*defaults), std::optional(ToolbarDockPlace{PresentationToolbarDock::bottom, 0.25}));
    QCOMPARE(toolbarRelativeOrigin(*defaults), std::optional(QPointF(0.5, 1)));
    // Undocking removes both dock keys; the free place stays.
    setToolbarDock(std::nullopt, *defaults);
    QVERIFY(!toolbarDock(*defaults));
    QVERIFY(!defaults->storedObjectForKey(toolbarDockAlongKey));
    QCOMPARE(toolbarRelativeOrigin(*defaults), std::optional(QPointF(0.5, 1)));
}

QTEST_GUILESS_MAIN(TestPresentationPreferences)
#include "tst_presentation_preferences.moc"
