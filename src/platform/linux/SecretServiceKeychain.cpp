#include "platform/linux/SecretServiceKeychain.h"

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

// Starts the job; it deletes itself after its finished signal, which qtkeychain emits
// from the event loop once the keyring has answered (or failed to).
template <typename Job, typename OnFinished>
void start(Job* job, const QString& account, OnFinished onFinished) {
    job->setAutoDelete(true);
    job->setInsecureFallback(false);
    job->setKey(account);
    QObject::connect(job, &QKeychain::Job::finished, job,
                     [job, onFinished = std::move(onFinished)] { onFinished(*job); });
    job->start();
}

} // namespace

void SecretServiceKeychain::read(const QString& service, const QString& account, ReadDone done) {
    start(new QKeychain::ReadPasswordJob(service), account,
          [done = std::move(done)](QKeychain::ReadPasswordJob& job) {
              ReadResult result{statusOf(job), std::nullopt};
              if (result.status == success)
                  result.data = job.binaryData();
              done(std::move(result));
          });
}

void SecretServiceKeychain::update(const QString& service, const QString& account, const QByteArray& data,
                                   StatusDone done) {
    add(service, account, data, std::move(done));
}

void SecretServiceKeychain::add(const QString& service, const QString& account, const QByteArray& data,
                                StatusDone done) {
    auto* job = new QKeychain::WritePasswordJob(service);
    job->setBinaryData(data);
    start(job, account, [done = std::move(done)](QKeychain::WritePasswordJob& job) { done(statusOf(job)); });
}

void SecretServiceKeychain::remove(const QString& service, const QString& account, StatusDone done) {
    start(new QKeychain::DeletePasswordJob(service), account,
          [done = std::move(done)](QKeychain::DeletePasswordJob& job) { done(statusOf(job)); });
}
