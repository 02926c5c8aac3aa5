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
    std::unique_ptr<GlobalHotKeys> hotKeys;

private slots:
    void init() {
        installed = std::make_unique<ScopedBackend<HotkeyRegistrar, FakeHotkeyRegistrar>>();
        registrar = installed->get();
        hotKeys = std::make_unique<GlobalHotKeys>(*registrar);
    }
    void cleanup() {
        hotKeys.reset();
        installed.reset();
        registrar = nullptr;
    }

    void pressRunsTheHandlerOfItsId() {
        int screenshots = 0, recordings = 0;
        auto screenshot = hotKeys->create(19, 0x300, 1, [&] { ++screenshots; });
        auto recording = hotKeys->create(19, 0x1200, 3, [&] { ++recordings; });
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
        QVERIFY(!hotKeys->create(19, 0x300, 1, [&] { ++calls; }));
        QVERIFY(!hotKeys->hasHandler(1));
        QVERIFY(!registrar->deliver({GlobalHotKey::signature, 1}));
        QCOMPARE(calls, 0);
        QCOMPARE(registrar->unregistrations(), 0);
    }

    void failureAlsoDropsAnEarlierHandlerOfTheSameId() {
        auto first = hotKeys->create(19, 0x300, 1, [] {});
        registrar->takenByOthers.insert({20, 0x300});
        QVERIFY(!hotKeys->create(20, 0x300, 1, [] {}));
        QVERIFY(!registrar->deliver({GlobalHotKey::signature, 1}));
    }

    void releaseUnregistersAndForgetsTheHandler() {
        auto hotKey = hotKeys->create(19, 0x300, 1, [] {});
        QCOMPARE(registrar->registrations().size(), 1);
        hotKey.reset();
        QCOMPARE(registrar->registrations().size(), 0);
        QCOMPARE(registrar->unregistrations(), 1);
        QVERIFY(!registrar->deliver({GlobalHotKey::signature, 1}));
    }

    void foreignSignatureIsPassedOn() {
        int calls = 0;
        auto hotKey = hotKeys->create(19, 0x300, 1, [&] { ++calls; });
        QVERIFY(!registrar->deliver({0x41424344, 1}));
        QCOMPARE(calls, 0);
        QVERIFY(registrar->deliver({GlobalHotKey::signature, 1}));
        QCOMPARE(calls, 1);
    }

    void sameHandlerUnderTwoIds() {
        int calls = 0;
        const auto handler = [&] { ++calls; };
        auto a = hotKeys->create(19, 0x300, 1, handler);
        auto b = hotKeys->create(20, 0x300, 2, handler);
        registrar->press(19, 0x300);
        registrar->press(20, 0x300);
        QCOMPARE(calls, 2);
    }

    void reRegistrationWithUnchangedBindingsKeepsEveryKeyWorking() {
        int calls = 0;
        std::unique_ptr<GlobalHotKey> keys[2];
        for (int round = 0; round < 3; ++round)
            for (quint32 id = 1; id <= 2; ++id) {
                // The owner releases the old hot key before creating its successor.
                keys[id - 1].reset();
                keys[id - 1] = hotKeys->create(18 + id, 0x300, id, [&] { ++calls; });
                QVERIFY(keys[id - 1]);
            }
        registrar->press(19, 0x300);
        registrar->press(20, 0x300);
        QCOMPARE(calls, 2);
        QCOMPARE(registrar->registrations().size(), 2);
    }

    void sameCombinationTwiceInOneProcessIsRefused() {
        auto first = hotKeys->create(19, 0x300, 1, [] {});
        QVERIFY(first);
        QVERIFY(!hotKeys->create(19, 0x300, 2, [] {}));
        QVERIFY(hotKeys->hasHandler(1));
    }

    void handlerInstallationIsRetriedAfterAFailure() {
        registrar->refuseHandlerInstallation = true;
        auto first = hotKeys->create(19, 0x300, 1, [] {});
        QCOMPARE(registrar->handlerInstallations, 0);
        registrar->refuseHandlerInstallation = false;
        auto second = hotKeys->create(20, 0x300, 2, [] {});
        QCOMPARE(registrar->handlerInstallations, 1);
        QVERIFY(registrar->press(19, 0x300));
    }
};

QTEST_MAIN(TestHotkeyRegistration)
#include "tst_hotkeys_registration.moc"
