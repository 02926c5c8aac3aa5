#include "translation/TranslationKeychain.h"

#include "platform/Keychain.h"
#include "platform/Platform.h"
#include "platform/PreferencesStore.h"
#include "platform/SystemLog.h"
#include "translation/TranslationDiagnostics.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QHash>
#include <QMutex>
#include <QStringDecoder>

namespace {

QMutex cacheLock;

// Account to key; an empty text means the account is known to have no key.
QHash<QString, QString>& cache() {
    static QHash<QString, QString> keys;
    return keys;
}

void cacheKey(const QString& account, const QString& key) {
    QMutexLocker lock(&cacheLock);
    cache().insert(account, key);
}

std::optional<QString> strictUtf8(const QByteArray& data) {
    QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    const QString text = decoder(data);
    if (decoder.hasError())
        return std::nullopt;
    return text;
}

// Answers through the event loop, as the keyring does, also when memory knows.
template <typename Value> void answerLater(std::function<void(Value)> done, Value value) {
    if (!done)
        return;
    QMetaObject::invokeMethod(
        QCoreApplication::instance(), [done = std::move(done), value = std::move(value)] { done(value); },
        Qt::QueuedConnection);
}

std::optional<QString> keyOf(const Keychain::ReadResult& result) {
    if (result.status != Keychain::success || !result.data)
        return std::nullopt;
    auto text = strictUtf8(*result.data);
    if (!text || text->isEmpty())
        return std::nullopt;
    return text;
}

} // namespace

QString TranslationKeychain::flagKey(const QString& account) {
    return QStringLiteral("translation.hasKey.") + account;
}

bool TranslationKeychain::hasAPIKey(const QString& account) {
    {
        QMutexLocker lock(&cacheLock);
        const auto found = cache().constFind(account);
        if (found != cache().constEnd())
            return !found->isEmpty();
    }
    return Platform::preferencesStore().boolForKey(flagKey(account));
}

void TranslationKeychain::apiKey(const QString& account, std::function<void(std::optional<QString>)> done) {
    {
        QMutexLocker lock(&cacheLock);
        const auto found = cache().constFind(account);
        if (found != cache().constEnd())
            return answerLater(std::move(done), found->isEmpty() ? std::nullopt : std::optional(*found));
    }
    QElapsedTimer timer;
    timer.start();
    Platform::keychain().read(
        service, account, [account, timer, done = std::move(done)](const Keychain::ReadResult& result) {
            const double ms = timer.nsecsElapsed() / 1e6;
            TranslationDiagnostics::global(QStringLiteral("keychainReads"), 1);
            TranslationDiagnostics::global(QStringLiteral("keychainMs"), ms);
            if (ms > 20)
                TranslationDiagnostics::note(
                    QStringLiteral("SLOW keyring read '%1': %2ms (status %3)")
                        .arg(account, QString::number(ms, 'f', 0), QString::number(result.status)));
            std::optional<QString> key = keyOf(result);
            {
                // A key set or deleted while the keyring was answering is the newer truth.
                QMutexLocker lock(&cacheLock);
                const auto found = cache().constFind(account);
                if (found != cache().constEnd()) {
                    key = found->isEmpty() ? std::nullopt : std::optional(*found);
                } else {
                    cache().insert(account, key.value_or(QString()));
                    PreferencesStore& defaults = Platform::preferencesStore();
                    if (defaults.boolForKey(flagKey(account)) != key.has_value())
                        defaults.setBool(flagKey(account), key.has_value());
                }
            }
            if (done)
                done(std::move(key));
        });
}

void TranslationKeychain::setAPIKey(const QString& key, const QString& account,
                                    std::function<void(bool)> done) {
    const QString trimmed = key.trimmed();
    if (trimmed.isEmpty())
        return deleteKey(account, std::move(done));
    cacheKey(account, trimmed);
    Platform::preferencesStore().setBool(flagKey(account), true);
    const QByteArray data = trimmed.toUtf8();
    auto report = [account, done = std::move(done)](const QString& step, int status) {
        const bool ok = status == Keychain::success;
        if (!ok)
            consoleLine(QStringLiteral("translation keyring %1 failed for %2: status %3")
                            .arg(step, account)
                            .arg(status));
        if (done)
            done(ok);
    };
    Platform::keychain().update(
        service, account, data, [account, data, report = std::move(report)](int updated) mutable {
            if (updated != Keychain::itemNotFound)
                return report(QStringLiteral("update"), updated);
            Platform::keychain().add(service, account, data, [report = std::move(report)](int added) {
                report(QStringLiteral("add"), added);
            });
        });
}

void TranslationKeychain::deleteKey(const QString& account, std::function<void(bool)> done) {
    cacheKey(account, QString());
    Platform::preferencesStore().setBool(flagKey(account), false);
    Platform::keychain().remove(service, account, [done = std::move(done)](int status) {
        if (done)
            done(status == Keychain::success || status == Keychain::itemNotFound);
    });
}

void TranslationKeychain::invalidateCache() {
    QMutexLocker lock(&cacheLock);
    cache().clear();
}
