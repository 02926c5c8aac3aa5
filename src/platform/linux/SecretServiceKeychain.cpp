#include "platform/linux/SecretServiceKeychain.h"

#include <QEventLoop>
#include <qt6keychain/keychain.h>

namespace {

int statusOf(const QKeychain::Job& job) {
    switch (job.error()) {
    case QKeychain::NoError:
        return Keychain::success;
    case QKeychain::EntryNotFound:
        return Keychain::itemNotFound;
    default:
        return static_cast<int>(job.error());
    }
}

// Runs a job to its end; the keyring answers over D-Bus, so a local loop waits for it.
void runToEnd(QKeychain::Job& job, const QString& account) {
    job.setAutoDelete(false);
    job.setInsecureFallback(false);
    job.setKey(account);
    QEventLoop loop;
    QObject::connect(&job, &QKeychain::Job::finished, &loop, &QEventLoop::quit);
    job.start();
    loop.exec(QEventLoop::ExcludeUserInputEvents);
}

} // namespace

Keychain::ReadResult SecretServiceKeychain::read(const QString& service, const QString& account) {
    QKeychain::ReadPasswordJob job(service);
    runToEnd(job, account);
    ReadResult result{statusOf(job), std::nullopt};
    if (result.status == success)
        result.data = job.binaryData();
    return result;
}

int SecretServiceKeychain::update(const QString& service, const QString& account, const QByteArray& data) {
    return add(service, account, data);
}

int SecretServiceKeychain::add(const QString& service, const QString& account, const QByteArray& data) {
    QKeychain::WritePasswordJob job(service);
    job.setBinaryData(data);
    runToEnd(job, account);
    return statusOf(job);
}

int SecretServiceKeychain::remove(const QString& service, const QString& account) {
    QKeychain::DeletePasswordJob job(service);
    runToEnd(job, account);
    return statusOf(job);
}
