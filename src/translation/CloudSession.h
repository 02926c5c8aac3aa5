#pragma once
#include "core/translation/AsyncResult.h"
#include "core/translation/CancellationToken.h"

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QObject>
#include <QSslConfiguration>
#include <QUrl>
#include <memory>
#include <optional>

class QNetworkAccessManager;
class QNetworkReply;

// The HTTPS client of the cloud engines: no cookies, no cache, no stored credentials,
// redirects only within the same origin, a per-request inactivity time-out and a limit
// on the whole transfer. Transport failures arrive as TranslationError::network, a
// cancelled request as TranslationError::cancelled. Lives on the main thread.
class CloudSession : public QObject {
    Q_OBJECT
public:
    struct Request {
        QUrl url;
        QByteArray method = "POST";
        QList<std::pair<QByteArray, QByteArray>> headers;
        QByteArray body;
        double timeoutSeconds = 60;

        QByteArray header(const QByteArray& name) const;
    };
    struct Response {
        // 0 when the response is not HTTP.
        int status = 0;
        QByteArray body;
    };

    // A body read as it arrives.
    class Stream {
    public:
        virtual ~Stream() = default;
        virtual int status() const = 0;
        // Delivers the body in pieces as they arrive, then the end: none, or the failure
        // that stopped the reading. Called once per stream.
        virtual void read(std::function<void(const QByteArray&)> onData,
                          std::function<void(std::exception_ptr)> onEnd) = 0;
    };

    explicit CloudSession(double resourceTimeoutSeconds = 120, QObject* parent = nullptr);
    ~CloudSession() override;

    // The whole body and the status.
    void send(const Request& request, const CancellationToken& cancellation, AsyncCallback<Response> done);
    // Completes as soon as the response head has arrived.
    void bytes(const Request& request, const CancellationToken& cancellation,
               AsyncCallback<std::shared_ptr<Stream>> done);

    // Tests: requests to the origin (scheme, host and port) go to another one instead.
    void redirectOriginForTesting(const QUrl& from, const QUrl& to);
    // Tests: this session trusts only these certificate authorities (a test server's own).
    void trustOnlyForTesting(const QList<QSslCertificate>& authorities);

private:
    QNetworkReply* start(const Request& request);

    QNetworkAccessManager* manager_;
    double resourceTimeoutSeconds_;
    QHash<QString, QUrl> originRedirects_;
    std::optional<QSslConfiguration> tlsForTesting_;
};
