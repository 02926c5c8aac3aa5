#include "platform/Platform.h"
#include "platform/fake/InMemoryKeychain.h"
#include "support/MainLoopWatch.h"
#include "support/ScopedBackend.h"
#include "support/ScopedOverrides.h"
#include "translation/TranslationDiagnostics.h"
#include "translation/TranslationKeychain.h"

#include <QTest>

namespace K = TranslationKeychain;

namespace {

// Runs the event loop until the keychain call has answered; each answer must come
// later, through the loop, and only once.
template <typename Value, typename Call> std::optional<Value> answerOf(Call call) {
    std::optional<Value> answer;
    int answers = 0;
    call([&](Value value) {
        answer = std::move(value);
        ++answers;
    });
    if (answers != 0)
        qFatal("a keychain call answered before it returned");
    if (!QTest::qWaitFor([&] { return answers > 0; }, 5000))
        return std::nullopt;
    QCoreApplication::processEvents();
    return answers == 1 ? answer : std::nullopt;
}

std::optional<QString> apiKey(const QString& account) {
    return answerOf<std::optional<QString>>([&](auto done) { K::apiKey(account, done); })
        .value_or(QStringLiteral("(no single answer)"));
}
bool setAPIKey(const QString& key, const QString& account) {
    return answerOf<bool>([&](auto done) { K::setAPIKey(key, account, done); }).value_or(false);
}
bool deleteKey(const QString& account) {
    return answerOf<bool>([&](auto done) { K::deleteKey(account, done); }).value_or(false);
}

} // namespace

class TestTranslationKeychain : public QObject {
    Q_OBJECT

    InMemoryKeychain* keychain = nullptr;
    std::unique_ptr<ScopedBackend<Keychain, InMemoryKeychain>> installedKeychain;
    std::unique_ptr<ScopedPreferencesStore> defaults;
    std::unique_ptr<ScopedSystemLog> log;
    QStringList diagnostics;

    std::optional<QByteArray> stored(const QString& account) const {
        return keychain->item(K::service, account);
    }

private slots:
    void init() {
        installedKeychain = std::make_unique<ScopedBackend<Keychain, InMemoryKeychain>>();
        keychain = installedKeychain->get();
        defaults = std::make_unique<ScopedPreferencesStore>();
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
        QVERIFY(setAPIKey("  sk-test-123 \n", "openAI"));
        QCOMPARE(stored("openAI"), std::optional<QByteArray>("sk-test-123"));
        QVERIFY(K::hasAPIKey("openAI"));
        QVERIFY((*defaults)->boolForKey("translation.hasKey.openAI"));
        QCOMPARE(apiKey("openAI"), std::optional<QString>("sk-test-123"));
        QCOMPARE(keychain->reads(), 0);
        QVERIFY(setAPIKey("sk-other", "openAI"));
        QCOMPARE(stored("openAI"), std::optional<QByteArray>("sk-other"));
        QVERIFY(deleteKey("openAI"));
        QVERIFY(!stored("openAI"));
        QVERIFY(!K::hasAPIKey("openAI"));
        QVERIFY(!(*defaults)->boolForKey("translation.hasKey.openAI"));
        QVERIFY(deleteKey("never-stored"));
    }

    void blankKeyDeletes() {
        QVERIFY(setAPIKey("sk-1", "deepL"));
        QVERIFY(setAPIKey("   ", "deepL"));
        QVERIFY(!stored("deepL"));
        QVERIFY(!K::hasAPIKey("deepL"));
        QVERIFY(!apiKey("deepL"));
        QCOMPARE(keychain->reads(), 0);
        keychain->failRemovals(-25293);
        QVERIFY(!setAPIKey("", "deepL"));
    }

    void flagFollowsReads() {
        keychain->setItem(K::service, "claude", "sk-ant");
        QVERIFY(!K::hasAPIKey("claude"));
        QCOMPARE(apiKey("claude"), std::optional<QString>("sk-ant"));
        QCOMPARE(keychain->reads(), 1);
        QVERIFY(K::hasAPIKey("claude"));
        QVERIFY((*defaults)->boolForKey("translation.hasKey.claude"));
        QCOMPARE(apiKey("claude"), std::optional<QString>("sk-ant"));
        QCOMPARE(keychain->reads(), 1);

        (*defaults)->setBool("translation.hasKey.gone", true);
        QVERIFY(K::hasAPIKey("gone"));
        QVERIFY(!apiKey("gone"));
        QVERIFY(!K::hasAPIKey("gone"));
        QVERIFY(!(*defaults)->boolForKey("translation.hasKey.gone"));

        keychain->setItem(K::service, "binary", QByteArray("\xff\xfe", 2));
        QVERIFY(!apiKey("binary"));
        K::invalidateCache();
        QVERIFY(apiKey("claude"));
        QCOMPARE(keychain->reads(), 4);
        QCOMPARE(TranslationDiagnostics::globalsForTesting().value("keychainReads") >= 4, true);
    }

    void failedSavesAreLoggedWithoutTheKey() {
        keychain->failAdds(-25299);
        QVERIFY(!setAPIKey("sk-secret-value", "openAI"));
        QCOMPARE(log->lines(),
                 QStringList{"[Tovra] translation keyring add failed for openAI: status -25299"});
        // The process keeps the key it was given.
        QVERIFY(K::hasAPIKey("openAI"));
        QCOMPARE(apiKey("openAI"), std::optional<QString>("sk-secret-value"));

        keychain->failAdds(0);
        QVERIFY(setAPIKey("sk-secret-value", "openAI"));
        keychain->failUpdates(-25308);
        QVERIFY(!setAPIKey("sk-secret-2", "openAI"));
        QCOMPARE(log->lines().last(),
                 QStringLiteral("[Tovra] translation keyring update failed for openAI: status -25308"));
        for (const QString& line : log->lines() + diagnostics)
            QVERIFY(!line.contains("sk-secret"));
    }

    void stalledKeyringLeavesTheMainThreadFree() {
        keychain->setItem(K::service, "openAI", "sk-slow");
        keychain->holdAnswers();
        MainLoopWatch watch;
        std::optional<std::optional<QString>> answer;
        bool onMain = false;
        K::apiKey("openAI", [&](std::optional<QString> key) {
            onMain = QThread::currentThread() == QCoreApplication::instance()->thread();
            answer = key;
        });
        // The keyring says nothing for half a second; the loop keeps turning meanwhile. A
        // wait for the answer on the main thread would stall it for the whole time; a busy
        // machine only delays a firing here and there.
        QTest::qWait(500);
        QVERIFY(!answer);
        QCOMPARE(keychain->heldAnswers(), 1);
        QVERIFY2(watch.longestGapMilliseconds() < 300, qPrintable(watch.describe()));
        // A key set while the read was pending wins over the stale answer.
        K::setAPIKey("sk-newer", "openAI");
        keychain->releaseAnswers();
        QTRY_VERIFY(answer.has_value());
        QVERIFY(onMain);
        QCOMPARE(*answer, std::optional<QString>("sk-newer"));
        QCOMPARE(apiKey("openAI"), std::optional<QString>("sk-newer"));
        QCOMPARE(stored("openAI"), std::optional<QByteArray>("sk-newer"));
        QCOMPARE(keychain->reads(), 1);
    }

    void slowKeyringAnswersInCallOrder() {
        keychain->setItem(K::service, "deepL", "sk-d");
        keychain->setAnswerDelay(400);
        MainLoopWatch watch;
        QStringList order;
        K::apiKey("deepL", [&](std::optional<QString> key) { order.append(key.value_or("none")); });
        K::apiKey("absent", [&](std::optional<QString> key) { order.append(key.value_or("none")); });
        QVERIFY(order.isEmpty());
        QTRY_COMPARE(order, (QStringList{"sk-d", "none"}));
        // The answers come 400 ms later; the loop kept turning meanwhile.
        QVERIFY2(watch.longestGapMilliseconds() < 300, qPrintable(watch.describe()));
        QVERIFY(K::hasAPIKey("deepL"));
        QVERIFY(!K::hasAPIKey("absent"));
    }
};

QTEST_GUILESS_MAIN(TestTranslationKeychain)
#include "tst_Keychain.moc"
