#include "translation/CloudSession.h"

#include "core/translation/TranslationError.h"
#include "platform/Scheduler.h"

#include <QCoreApplication>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QPointer>

namespace {

QString origin(const QUrl& url) {
    return url.adjusted(QUrl::RemovePath | QUrl::RemoveQuery | QUrl::RemoveFragment).toString();
}

int statusOf(QNetworkReply* reply) {
    const QVariant status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute);
    return status.isValid() ? status.toInt() : 0;
}

// Why a reply ended, when the session ended it.
enum class Ending { none, cancelled, timedOut };

// Owns one reply: aborts it on cancellation and on the transfer limit, and turns its
// failure into a TranslationError.
struct Watch {
    QPointer<QNetworkReply> reply;
    Ending ending = Ending::none;
    CancellationToken cancellation;
    quint64 handler = 0;
    ScheduledWork limit;

    ~Watch() {
        cancellation.removeHandler(handler);
        limit.cancel();
    }

    std::exception_ptr failure() const {
        if (ending == Ending::cancelled)
            return std::make_exception_ptr(TranslationError::cancelled());
        if (ending == Ending::timedOut)
            return std::make_exception_ptr(
                TranslationError::network(QStringLiteral("The request timed out.")));
        if (!reply || reply->error() == QNetworkReply::NoError)
            return {};
        if (reply->error() == QNetworkReply::OperationCanceledError)
            // Qt ends a request whose transfer stalled past its time-out this way.
            return std::make_exception_ptr(
                TranslationError::network(QStringLiteral("The request timed out.")));
        return std::make_exception_ptr(TranslationError::network(reply->errorString()));
    }
};

std::shared_ptr<Watch> watch(QNetworkReply* reply, const CancellationToken& cancellation,
                             double limitSeconds) {
    auto state = std::make_shared<Watch>();
    state->reply = reply;
    state->cancellation = cancellation;
    std::weak_ptr<Watch> weak = state;
    auto abort = [weak](Ending ending) {
        QMetaObject::invokeMethod(
            QCoreApplication::instance(),
            [weak, ending] {
                if (auto live = weak.lock(); live && live->reply && live->ending == Ending::none) {
                    live->ending = ending;
                    live->reply->abort();
                }
            },
            Qt::QueuedConnection);
    };
    state->handler = cancellation.onCancel([abort] { abort(Ending::cancelled); });
    state->limit = Platform::scheduler().schedule(limitSeconds, [abort] { abort(Ending::timedOut); });
    return state;
}

class ReplyStream final : public CloudSession::Stream {
public:
    ReplyStream(QNetworkReply* reply, std::shared_ptr<Watch> state)
        : reply_(reply), state_(std::move(state)) {}
    ~ReplyStream() override {
        if (reply_) {
            reply_->disconnect();
            reply_->abort();
            reply_->deleteLater();
        }
    }

    int status() const override { return reply_ ? statusOf(reply_) : 0; }

    void read(std::function<void(const QByteArray&)> onData,
              std::function<void(std::exception_ptr)> onEnd) override {
        if (!reply_) {
            onEnd(std::make_exception_ptr(TranslationError::cancelled()));
            return;
        }
        auto deliver = [this, onData] {
            if (!ended_ && reply_ && reply_->bytesAvailable() > 0)
                onData(reply_->readAll());
        };
        auto end = [this, deliver, onEnd] {
            deliver();
            if (ended_)
                return;
            ended_ = true;
            onEnd(state_->failure());
        };
        QObject::connect(reply_, &QNetworkReply::readyRead, reply_, deliver);
        QObject::connect(reply_, &QNetworkReply::finished, reply_, end);
        // Whatever arrived with the head is read now.
        QMetaObject::invokeMethod(
            reply_,
            [this, deliver, end] {
                deliver();
                if (reply_ && reply_->isFinished())
                    end();
            },
            Qt::QueuedConnection);
    }

private:
    QPointer<QNetworkReply> reply_;
    std::shared_ptr<Watch> state_;
    bool ended_ = false;
};

} // namespace

QByteArray CloudSession::Request::header(const QByteArray& name) const {
    for (const auto& [key, value] : headers)
        if (key.compare(name, Qt::CaseInsensitive) == 0)
            return value;
    return {};
}

CloudSession::CloudSession(double resourceTimeoutSeconds, QObject* parent)
    : QObject(parent), manager_(new QNetworkAccessManager(this)),
      resourceTimeoutSeconds_(resourceTimeoutSeconds) {
    manager_->setRedirectPolicy(QNetworkRequest::SameOriginRedirectPolicy);
}

CloudSession::~CloudSession() = default;

void CloudSession::redirectOriginForTesting(const QUrl& from, const QUrl& to) {
    originRedirects_.insert(origin(from), to);
}

void CloudSession::trustOnlyForTesting(const QList<QSslCertificate>& authorities) {
    QSslConfiguration configuration = QSslConfiguration::defaultConfiguration();
    configuration.setCaCertificates(authorities);
    tlsForTesting_ = configuration;
}

QNetworkReply* CloudSession::start(const Request& request) {
    QUrl url = request.url;
    if (const auto redirect = originRedirects_.constFind(origin(url));
        redirect != originRedirects_.constEnd()) {
        url.setScheme(redirect->scheme());
        url.setHost(redirect->host());
        url.setPort(redirect->port());
    }
    QNetworkRequest networkRequest(url);
    networkRequest.setTransferTimeout(static_cast<int>(request.timeoutSeconds * 1000));
    networkRequest.setAttribute(QNetworkRequest::CookieLoadControlAttribute, QNetworkRequest::Manual);
    networkRequest.setAttribute(QNetworkRequest::CookieSaveControlAttribute, QNetworkRequest::Manual);
    networkRequest.setAttribute(QNetworkRequest::AuthenticationReuseAttribute, QNetworkRequest::Manual);
    networkRequest.setAttribute(QNetworkRequest::CacheLoadControlAttribute, QNetworkRequest::AlwaysNetwork);
    networkRequest.setAttribute(QNetworkRequest::CacheSaveControlAttribute, false);
    if (tlsForTesting_)
        networkRequest.setSslConfiguration(*tlsForTesting_);
    for (const auto& [name, value] : request.headers)
        networkRequest.setRawHeader(name, value);
    return manager_->sendCustomRequest(networkRequest, request.method, request.body);
}

void CloudSession::send(const Request& request, const CancellationToken& cancellation,
                        AsyncCallback<Response> done) {
    if (cancellation.isCancelled()) {
        QMetaObject::invokeMethod(
            this,
            [done = std::move(done)] { done(AsyncResult<Response>::failure(TranslationError::cancelled())); },
            Qt::QueuedConnection);
        return;
    }
    QNetworkReply* reply = start(request);
    auto state = watch(reply, cancellation, resourceTimeoutSeconds_);
    connect(reply, &QNetworkReply::finished, this, [reply, state, done = std::move(done)] {
        reply->deleteLater();
        const int status = statusOf(reply);
        // An HTTP error status still carries its body; only transport failures fail here.
        if (auto failure = state->failure(); failure && (status == 0 || state->ending != Ending::none)) {
            done(AsyncResult<Response>::failure(failure));
            return;
        }
        done(AsyncResult<Response>::success(Response{status, reply->readAll()}));
    });
}

void CloudSession::bytes(const Request& request, const CancellationToken& cancellation,
                         AsyncCallback<std::shared_ptr<Stream>> done) {
    if (cancellation.isCancelled()) {
        QMetaObject::invokeMethod(
            this,
            [done = std::move(done)] {
                done(AsyncResult<std::shared_ptr<Stream>>::failure(TranslationError::cancelled()));
            },
            Qt::QueuedConnection);
        return;
    }
    QNetworkReply* reply = start(request);
    auto state = watch(reply, cancellation, resourceTimeoutSeconds_);
    auto callback = std::make_shared<AsyncCallback<std::shared_ptr<Stream>>>(std::move(done));
    auto headArrived = [reply, state, callback] {
        if (!*callback)
            return;
        auto complete = std::move(*callback);
        *callback = nullptr;
        QObject::disconnect(reply, nullptr, reply, nullptr);
        complete(AsyncResult<std::shared_ptr<Stream>>::success(std::make_shared<ReplyStream>(reply, state)));
    };
    connect(reply, &QNetworkReply::metaDataChanged, reply, [reply, headArrived] {
        if (statusOf(reply) != 0 && !reply->attribute(QNetworkRequest::RedirectionTargetAttribute).isValid())
            headArrived();
    });
    connect(reply, &QNetworkReply::finished, reply, [reply, state, callback, headArrived] {
        if (!*callback)
            return;
        if (auto failure = state->failure();
            failure && (statusOf(reply) == 0 || state->ending != Ending::none)) {
            auto complete = std::move(*callback);
            *callback = nullptr;
            reply->deleteLater();
            complete(AsyncResult<std::shared_ptr<Stream>>::failure(failure));
            return;
        }
        headArrived();
    });
}
