#include "shared/settings/LiveAppSettings.h"

#include <QSignalSpy>
#include <QTest>

class TestLiveAppSettings : public QObject {
    Q_OBJECT
private slots:
    void equalValueTellsNobody();
    void changedValueTellsEachObserverOnceInOrder();
    void registrationDuringUpdateWaitsForNextPass();
    void releaseDuringUpdateStillCallsLaterHandlerInThatPass();
    void releasingTokenAfterInstanceIsGoneDoesNothing();
    void sameHandlerTwiceGivesTwoCalls();
};

namespace {
AppSettings changed(int fps) {
    AppSettings s = AppSettings::defaultSettings();
    s.recordingFPS = fps;
    return s;
}
} // namespace

void TestLiveAppSettings::equalValueTellsNobody() {
    LiveAppSettings live(AppSettings::defaultSettings());
    QSignalSpy spy(&live, &LiveAppSettings::settingsChanged);
    int calls = 0;
    auto token = live.observe([&](const AppSettings&) { ++calls; });
    live.update(AppSettings::defaultSettings());
    QCOMPARE(calls, 0);
    QCOMPARE(spy.size(), 0);
}

void TestLiveAppSettings::changedValueTellsEachObserverOnceInOrder() {
    LiveAppSettings live(AppSettings::defaultSettings());
    QSignalSpy spy(&live, &LiveAppSettings::settingsChanged);
    QStringList calls;
    auto a = live.observe([&](const AppSettings& s) { calls << "a" + QString::number(s.recordingFPS); });
    auto b = live.observe([&](const AppSettings& s) { calls << "b" + QString::number(s.recordingFPS); });
    auto c = live.observe([&](const AppSettings& s) { calls << "c" + QString::number(s.recordingFPS); });
    live.update(changed(24));
    QCOMPARE(calls, QStringList({"a24", "b24", "c24"}));
    QCOMPARE(spy.size(), 1);
    QCOMPARE(live.settings().recordingFPS, 24);
}

void TestLiveAppSettings::registrationDuringUpdateWaitsForNextPass() {
    LiveAppSettings live(AppSettings::defaultSettings());
    QStringList calls;
    std::shared_ptr<LiveAppSettings::ObservationToken> late;
    auto first = live.observe([&](const AppSettings&) {
        calls << "first";
        if (!late)
            late = live.observe([&](const AppSettings&) { calls << "late"; });
    });
    live.update(changed(1));
    QCOMPARE(calls, QStringList({"first"}));
    live.update(changed(2));
    QCOMPARE(calls, QStringList({"first", "first", "late"}));
}

void TestLiveAppSettings::releaseDuringUpdateStillCallsLaterHandlerInThatPass() {
    LiveAppSettings live(AppSettings::defaultSettings());
    QStringList calls;
    std::shared_ptr<LiveAppSettings::ObservationToken> second;
    auto first = live.observe([&](const AppSettings&) {
        calls << "first";
        second.reset();
    });
    second = live.observe([&](const AppSettings&) { calls << "second"; });
    live.update(changed(1));
    QCOMPARE(calls, QStringList({"first", "second"}));
    QCOMPARE(live.observerCount(), 1);
    live.update(changed(2));
    QCOMPARE(calls, QStringList({"first", "second", "first"}));
}

void TestLiveAppSettings::releasingTokenAfterInstanceIsGoneDoesNothing() {
    auto live = std::make_unique<LiveAppSettings>(AppSettings::defaultSettings());
    auto token = live->observe([](const AppSettings&) {});
    live.reset();
    token.reset(); // must not touch the destroyed instance
    QVERIFY(true);
}

void TestLiveAppSettings::sameHandlerTwiceGivesTwoCalls() {
    LiveAppSettings live(AppSettings::defaultSettings());
    int calls = 0;
    const LiveAppSettings::Handler handler = [&](const AppSettings&) { ++calls; };
    auto one = live.observe(handler);
    auto two = live.observe(handler);
    live.update(changed(5));
    QCOMPARE(calls, 2);
    one.reset();
    live.update(changed(6));
    QCOMPARE(calls, 3);
}

QTEST_GUILESS_MAIN(TestLiveAppSettings)
#include "tst_LiveAppSettings.moc"
