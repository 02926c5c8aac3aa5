#include "platform/Platform.h"
#include "platform/fake/InMemoryKeychain.h"
#include "shared/translation/TranslationDiagnostics.h"
#include "shared/translation/TranslationKeychain.h"
#include "support/ScopedBackend.h"
#include "support/ScopedOverrides.h"

#include <QtTest>

namespace K = TranslationKeychain;

class TestTranslationKeychain : public QObject {
    Q_OBJECT

    InMemoryKeychain* keychain = nullptr;
    std::unique_ptr<ScopedBackend<Keychain, InMemoryKeychain>> installedKeychain;
    std::unique_ptr<ScopedUserDefaults> defaults;
    std::unique_ptr<ScopedSystemLog> log;
    QStringList diagnostics;

    std::optional<QByteArray> stored(const QString& account) const {
        return keychain->item(K::service, account);
    }

private slots:
    void init() {
        installedKeychain = std::make_unique<ScopedBackend<Keychain, InMemoryKeychain>>();
        keychain = installedKeychain->get();
        defaults = std::make_unique<ScopedUserDefaults>();
        log = std::make_unique<ScopedSystemLog>();
        K::invalidateCache();
        diagnostics.clear();
        TranslationDiagnostics::setEchoForTesting([this](const QString& line) { diagnostics.append(line); });
    }
    void cleanup() {
        TranslationDiagnostics::setEchoForTesting(nullptr);
        log.reset();
        defaults.reset();
        installedKeychain.reset();
        keychain = nullptr;
    }

    void setGetDelete() {
        QCOMPARE(K::service, QStringLiteral("app.tovra.translation"));
        QVERIFY(!K::hasAPIKey("openAI"));
        QVERIFY(K::setAPIKey("  sk-test-123 \n", "openAI"));
        QCOMPARE(stored("openAI"), std::optional<QByteArray>("sk-test-123"));
        QVERIFY(K::hasAPIKey("openAI"));
        QVERIFY((*defaults)->boolForKey("translation.hasKey.openAI"));
        QCOMPARE(K::apiKey("openAI"), std::optional<QString>("sk-test-123"));
        QCOMPARE(keychain->reads(), 0);
        QVERIFY(K::setAPIKey("sk-other", "openAI"));
        QCOMPARE(stored("openAI"), std::optional<QByteArray>("sk-other"));
        QVERIFY(K::deleteKey("openAI"));
        QVERIFY(!stored("openAI"));
        QVERIFY(!K::hasAPIKey("openAI"));
        QVERIFY(!(*defaults)->boolForKey("translation.hasKey.openAI"));
        QVERIFY(K::deleteKey("never-stored"));
    }

    void blankKeyDeletes() {
        QVERIFY(K::setAPIKey("sk-1", "deepL"));
        QVERIFY(K::setAPIKey("   ", "deepL"));
        QVERIFY(!stored("deepL"));
        QVERIFY(!K::hasAPIKey("deepL"));
        QVERIFY(!K::apiKey("deepL"));
        QCOMPARE(keychain->reads(), 0);
        keychain->failRemovals(-25293);
        QVERIFY(!K::setAPIKey("", "deepL"));
    }

    void flagFollowsReads() {
        keychain->setItem(K::service, "claude", "sk-ant");
        QVERIFY(!K::hasAPIKey("claude"));
        QCOMPARE(K::apiKey("claude"), std::optional<QString>("sk-ant"));
        QCOMPARE(keychain->reads(), 1);
        QVERIFY(K::hasAPIKey("claude"));
        QVERIFY((*defaults)->boolForKey("translation.hasKey.claude"));
        QCOMPARE(K::apiKey("claude"), std::optional<QString>("sk-ant"));
        QCOMPARE(keychain->reads(), 1);

        (*defaults)->setBool("translation.hasKey.gone", true);
        QVERIFY(K::hasAPIKey("gone"));
        QVERIFY(!K::apiKey("gone"));
        QVERIFY(!K::hasAPIKey("gone"));
        QVERIFY(!(*defaults)->boolForKey("translation.hasKey.gone"));

        keychain->setItem(K::service, "binary", QByteArray("\xff\xfe", 2));
        QVERIFY(!K::apiKey("binary"));
        K::invalidateCache();
        QVERIFY(K::apiKey("claude"));
        QCOMPARE(keychain->reads(), 4);
        QCOMPARE(TranslationDiagnostics::globalsForTesting().value("keychainReads") >= 4, true);
    }

    void failedSavesAreLoggedWithoutTheKey() {
        keychain->failAdds(-25299);
        QVERIFY(!K::setAPIKey("sk-secret-value", "openAI"));
        QCOMPARE(log->lines(),
                 QStringList{"[Tovra] translation keychain add failed for openAI: OSStatus -25299"});
        // The process keeps the key it was given.
        QVERIFY(K::hasAPIKey("openAI"));
        QCOMPARE(K::apiKey("openAI"), std::optional<QString>("sk-secret-value"));

        keychain->failAdds(0);
        QVERIFY(K::setAPIKey("sk-secret-value", "openAI"));
        keychain->failUpdates(-25308);
        QVERIFY(!K::setAPIKey("sk-secret-2", "openAI"));
        QCOMPARE(log->lines().last(),
                 QStringLiteral("[Tovra] translation keychain update failed for openAI: OSStatus -25308"));
        for (const QString& line : log->lines() + diagnostics)
            QVERIFY(!line.contains("sk-secret"));
    }
};

QTEST_GUILESS_MAIN(TestTranslationKeychain)
#include "tst_translation_Keychain.moc"
