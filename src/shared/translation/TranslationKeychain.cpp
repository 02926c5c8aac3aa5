#include "shared/translation/TranslationKeychain.h"

#include "platform/Keychain.h"
#include "platform/Platform.h"
#include "platform/SystemLog.h"
#include "platform/UserDefaults.h"
#include "shared/translation/TranslationDiagnostics.h"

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

std::optional<QString> readKeychain(const QString& account) {
    QElapsedTimer timer;
    timer.start();
    const Keychain::ReadResult result = Platform::keychain().read(TranslationKeychain::service, account);
    const double ms = timer.nsecsElapsed() / 1e6;
    TranslationDiagnostics::global(QStringLiteral("keychainReads"), 1);
    TranslationDiagnostics::global(QStringLiteral("keychainMs"), ms);
    if (ms > 20)
        TranslationDiagnostics::note(
            QStringLiteral("SLOW Keychain read '%1': %2ms (OSStatus %3)")
                .arg(account, QString::number(ms, 'f', 0), QString::number(result.status)));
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
    return Platform::standardUserDefaults().boolForKey(flagKey(account));
}

std::optional<QString> TranslationKeychain::apiKey(const QString& account) {
    {
        QMutexLocker lock(&cacheLock);
        const auto found = cache().constFind(account);
        if (found != cache().constEnd())
            return found->isEmpty() ? std::nullopt : std::optional(*found);
    }
    const auto key = readKeychain(account);
    cacheKey(account, key.value_or(QString()));
    UserDefaults& defaults = Platform::standardUserDefaults();
    if (defaults.boolForKey(flagKey(account)) != key.has_value())
        defaults.setBool(flagKey(account), key.has_value());
    return key;
}

bool TranslationKeychain::setAPIKey(const QString& key, const QString& account) {
    const QString trimmed = key.trimmed();
    if (trimmed.isEmpty())
        return deleteKey(account);
    cacheKey(account, trimmed);
    Platform::standardUserDefaults().setBool(flagKey(account), true);
    Keychain& keychain = Platform::keychain();
    const QByteArray data = trimmed.toUtf8();
    const int updated = keychain.update(service, account, data);
    if (updated == Keychain::itemNotFound) {
        const int added = keychain.add(service, account, data);
        if (added != Keychain::success) {
            consoleLine(QStringLiteral("translation keychain add failed for %1: OSStatus %2")
                            .arg(account)
                            .arg(added));
            return false;
        }
    } else if (updated != Keychain::success) {
        consoleLine(QStringLiteral("translation keychain update failed for %1: OSStatus %2")
                        .arg(account)
                        .arg(updated));
        return false;
    }
    return true;
}

bool TranslationKeychain::deleteKey(const QString& account) {
    cacheKey(account, QString());
    Platform::standardUserDefaults().setBool(flagKey(account), false);
    const int status = Platform::keychain().remove(service, account);
    return status == Keychain::success || status == Keychain::itemNotFound;
}

void TranslationKeychain::invalidateCache() {
    QMutexLocker lock(&cacheLock);
    cache().clear();
}
