#include "app/settingspages/RecordingCameraEnableSwitch.h"
#include "platform/fake/FakeCaptureDevices.h"
#include "support/FakePlatform.h"

#include <QPromise>
#include <QSignalSpy>
#include <QTest>
#include <memory>

// The camera switch over checks the test answers: only the latest check acts, and none
// once the user switched the camera off.
class TestCameraEnableSwitch : public QObject {
    Q_OBJECT
private slots:
    void answers_data();
    void answers();
    void noCameraNodeTurnsItselfOff();
};

namespace {

using Answers = QList<QPair<int, bool>>;

struct Fixture {
    bool stored = false;
    QList<bool> writes;
    std::vector<std::unique_ptr<QPromise<bool>>> checks;
    RecordingCameraEnableSwitch toggle{[this] { return stored; },
                                       [this](bool on) {
                                           stored = on;
                                           writes.append(on);
                                       },
                                       [this] {
                                           checks.push_back(std::make_unique<QPromise<bool>>());
                                           checks.back()->start();
                                           return checks.back()->future();
                                       }};

    void answer(int check, bool granted) {
        QSignalSpy done(&toggle, &RecordingCameraEnableSwitch::checked);
        checks.at(check)->addResult(granted);
        checks.at(check)->finish();
        QVERIFY(done.wait(2000));
    }
};

} // namespace

void TestCameraEnableSwitch::answers_data() {
    // Clicks as a string ("1" on, "0" off), then answers as check index and grant.
    QTest::addColumn<QString>("clicks");
    QTest::addColumn<Answers>("answers");
    QTest::addColumn<bool>("storedAfter");
    QTest::addColumn<QList<bool>>("writes");
    QTest::newRow("granted stays on") << "1" << Answers{{0, true}} << true << QList<bool>{true};
    QTest::newRow("denied turns off") << "1" << Answers{{0, false}} << false << QList<bool>{true, false};
    QTest::newRow("late no of an earlier check is ignored")
        << "101" << Answers{{0, false}, {1, true}} << true << QList<bool>{true, false, true};
    QTest::newRow("no after the user switched off does nothing")
        << "10" << Answers{{0, false}} << false << QList<bool>{true, false};
}

void TestCameraEnableSwitch::answers() {
    QFETCH(QString, clicks);
    QFETCH(Answers, answers);
    QFETCH(bool, storedAfter);
    QFETCH(QList<bool>, writes);
    Fixture fixture;
    for (QChar click : clicks) {
        fixture.toggle.click();
        QCOMPARE(fixture.stored, click == QLatin1Char('1'));
    }
    for (const auto& [check, granted] : answers)
        fixture.answer(check, granted);
    QCOMPARE(fixture.stored, storedAfter);
    QCOMPARE(fixture.toggle.isChecked(), storedAfter);
    QCOMPARE(fixture.writes, writes);
}

void TestCameraEnableSwitch::noCameraNodeTurnsItselfOff() {
    FakePlatform fakes;
    fakes.install();
    bool stored = false;
    RecordingCameraEnableSwitch toggle([&] { return stored; }, [&](bool on) { stored = on; });
    QSignalSpy done(&toggle, &RecordingCameraEnableSwitch::checked);
    toggle.click();
    QVERIFY(done.wait(2000));
    QVERIFY(!stored);
    QVERIFY(!toggle.isChecked());
}

QTEST_MAIN(TestCameraEnableSwitch)
#include "tst_camera_enable_switch.moc"
