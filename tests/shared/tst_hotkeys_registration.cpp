// Global hot keys over a fake registrar: the handler table and its dispatch.
#include "platform/Platform.h"
#include "platform/fake/FakeHotkeyRegistrar.h"
#include "shared/hotkeys/GlobalHotKey.h"
#include "support/ScopedBackend.h"

#include <QTest>

class TestHotkeyRegistration : public QObject {
    Q_OBJECT
    FakeHotkeyRegistrar* registrar = nullptr;
    std::unique_ptr<ScopedBackend<HotkeyRegistrar, FakeHotkeyRegistrar>> installed;

private slots:
    void init() {
        installed = std::make_unique<ScopedBackend<HotkeyRegistrar, FakeHotkeyRegistrar>>();
        registrar = installed->get();
    }
    void cleanup() {
        installed.reset();
        registrar = nullptr;
    }

    void pressRunsTheHandlerOfItsId() {
        int screenshots = 0, recordings = 0;
        auto screenshot = GlobalHotKey::create(19, 0x300, 1, [&] { ++screenshots; });
        auto recording = GlobalHotKey::create(19, 0x1200, 3, [&] { ++recordings; });
        QVERIFY(screenshot && recording);
        QCOMPARE(registrar->handlerInstallations, 1);
        QVERIFY(registrar->press(19, 0x300));
        QCOMPARE(screenshots, 1);
        QCOMPARE(recordings, 0);
        QVERIFY(registrar->press(19, 0x1200));
        QCOMPARE(recordings, 1);
    }

    void failedRegistrationLeavesNoHandler() {
        registrar->takenByOthers.insert({19, 0x300});
        int calls = 0;
        QVERIFY(!GlobalHotKey::create(19, 0x300, 1, [&] { ++calls; }));
        QVERIFY(!GlobalHotKey::hasHandler(1));
        QVERIFY(!registrar->deliver({GlobalHotKey::signature, 1}));
        QCOMPARE(calls, 0);
        QCOMPARE(registrar->unregistrations(), 0);
    }

    void failureAlsoDropsAnEarlierHandlerOfTheSameId() {
        auto first = GlobalHotKey::create(19, 0x300, 1, [] {});
        registrar->takenByOthers.insert({20, 0x300});
        QVERIFY(!GlobalHotKey::create(20, 0x300, 1, [] {}));
        QVERIFY(!registrar->deliver({GlobalHotKey::signature, 1}));
    }

    void releaseUnregistersAndForgetsTheHandler() {
        auto hotKey = GlobalHotKey::create(19, 0x300, 1, [] {});
        QCOMPARE(registrar->registrations().size(), 1);
        hotKey.reset();
        QCOMPARE(registrar->registrations().size(), 0);
        QCOMPARE(registrar->unregistrations(), 1);
        QVERIFY(!registrar->deliver({GlobalHotKey::signature, 1}));
    }

    void foreignSignatureIsPassedOn() {
        int calls = 0;
        auto hotKey = GlobalHotKey::create(19, 0x300, 1, [&] { ++calls; });
        QVERIFY(!registrar->deliver({0x41424344, 1}));
        QCOMPARE(calls, 0);
        QVERIFY(registrar->deliver({GlobalHotKey::signature, 1}));
        QCOMPARE(calls, 1);
    }

    void sameHandlerUnderTwoIds() {
        int calls = 0;
        const auto handler = [&] { ++calls; };
        auto a = GlobalHotKey::create(19, 0x300, 1, handler);
        auto b = GlobalHotKey::create(20, 0x300, 2, handler);
        registrar->press(19, 0x300);
        registrar->press(20, 0x300);
        QCOMPARE(calls, 2);
    }

    void reRegistrationWithUnchangedBindingsKeepsEveryKeyWorking() {
        int calls = 0;
        std::unique_ptr<GlobalHotKey> hotKeys[2];
        for (int round = 0; round < 3; ++round)
            for (quint32 id = 1; id <= 2; ++id) {
                // The owner releases the old hot key before creating its successor.
                hotKeys[id - 1].reset();
                hotKeys[id - 1] = GlobalHotKey::create(18 + id, 0x300, id, [&] { ++calls; });
                QVERIFY(hotKeys[id - 1]);
            }
        registrar->press(19, 0x300);
        registrar->press(20, 0x300);
        QCOMPARE(calls, 2);
        QCOMPARE(registrar->registrations().size(), 2);
    }

    void sameCombinationTwiceInOneProcessIsRefused() {
        auto first = GlobalHotKey::create(19, 0x300, 1, [] {});
        QVERIFY(first);
        QVERIFY(!GlobalHotKey::create(19, 0x300, 2, [] {}));
        QVERIFY(GlobalHotKey::hasHandler(1));
    }

    void handlerInstallationIsRetriedAfterAFailure() {
        registrar->refuseHandlerInstallation = true;
        auto first = GlobalHotKey::create(19, 0x300, 1, [] {});
        QCOMPARE(registrar->handlerInstallations, 0);
        registrar->refuseHandlerInstallation = false;
        auto second = GlobalHotKey::create(20, 0x300, 2, [] {});
        QCOMPARE(registrar->handlerInstallations, 1);
        QVERIFY(registrar->press(19, 0x300));
    }
};

QTEST_MAIN(TestHotkeyRegistration)
#include "tst_hotkeys_registration.moc"
