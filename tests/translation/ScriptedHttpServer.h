#pragma once
// An HTTPS/1.1 server on 127.0.0.1 that answers requests with scripted replies,
// records what it received, and can stream a body in timed pieces or hold a reply.
// Its certificate is made for this process alone; a client trusts it only when told to
// (certificate()), so nothing here is trusted by the system.
#include <QDir>
#include <QFile>
#include <QHostAddress>
#include <QJsonDocument>
#include <QJsonObject>
#include <QPointer>
#include <QProcess>
#include <QSslCertificate>
#include <QSslConfiguration>
#include <QSslKey>
#include <QSslServer>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QTimer>
#include <QUrl>
#include <deque>
#include <memory>

class ScriptedHttpServer {
public:
    struct Received {
        QByteArray method;
        QByteArray path;
        QHash<QByteArray, QByteArray> headers; // names in lower case
        QByteArray body;

        QJsonObject json() const { return QJsonDocument::fromJson(body).object(); }
    };
    struct Reply {
        int status = 200;
        QByteArray contentType = "application/json";
        // Pieces of the body and the milliseconds to wait before each.
        QList<std::pair<int, QByteArray>> pieces;
        // Never answered: the connection stays open until the client gives up.
        bool hold = false;
        // Sent without a length, ended by closing the connection (an event stream).
        bool streamed = false;
        // Sent only when the test releases it.
        bool deferred = false;
    };

    struct Identity {
        QSslCertificate certificate;
        QSslKey key;
    };

    ScriptedHttpServer() {
        const Identity& own = identity();
        QSslConfiguration configuration = QSslConfiguration::defaultConfiguration();
        configuration.setLocalCertificate(own.certificate);
        configuration.setPrivateKey(own.key);
        configuration.setPeerVerifyMode(QSslSocket::VerifyNone);
        server_.setSslConfiguration(configuration);
        server_.listen(QHostAddress::LocalHost, 0);
        // Connections become pending only once their handshake is done.
        QObject::connect(&server_, &QTcpServer::pendingConnectionAvailable, [this] {
            while (QTcpSocket* socket = server_.nextPendingConnection())
                accept(socket);
        });
    }

    bool isListening() const { return server_.isListening() && !identity().certificate.isNull(); }
    // The certificate a client must trust to reach this server.
    static QSslCertificate certificate() { return identity().certificate; }

    QUrl url(const QString& path = QString()) const {
        return QUrl(QStringLiteral("https://127.0.0.1:%1%2").arg(server_.serverPort()).arg(path));
    }

    void reply(int status, const QByteArray& body, const QByteArray& contentType = "application/json") {
        replies_.push_back({status, contentType, {{0, body}}, false, false});
    }
    void replyJson(const QJsonObject& object, int status = 200) {
        reply(status, QJsonDocument(object).toJson(QJsonDocument::Compact));
    }
    // Server-sent events: each line is sent after its delay, then the connection closes.
    void stream(const QList<std::pair<int, QByteArray>>& lines, int status = 200) {
        replies_.push_back({status, "text/event-stream", lines, false, true});
    }
    void hold() { replies_.push_back({200, {}, {}, true, false}); }
    void replyLater(int status, const QByteArray& body) {
        replies_.push_back({status, "application/json", {{0, body}}, false, false, true});
    }
    // Sends the replies whose requests arrived and were deferred.
    void releaseDeferred() {
        auto waiting = std::move(deferred_);
        deferred_.clear();
        for (auto& [socket, reply] : waiting) {
            reply.deferred = false;
            if (socket)
                send(socket, reply);
        }
    }

    const QList<Received>& received() const { return received_; }
    int openConnections() const { return open_; }

private:
    struct Connection {
        QByteArray buffer;
        bool answered = false;
    };

    void accept(QTcpSocket* socket) {
        ++open_;
        auto connection = std::make_shared<Connection>();
        QObject::connect(socket, &QTcpSocket::disconnected, socket, [this, socket] {
            --open_;
            socket->deleteLater();
        });
        QObject::connect(socket, &QTcpSocket::readyRead, socket, [this, socket, connection] {
            connection->buffer += socket->readAll();
            if (connection->answered)
                return;
            const qsizetype headEnd = connection->buffer.indexOf("\r\n\r\n");
            if (headEnd < 0)
                return;
            Received request;
            const QList<QByteArray> lines = connection->buffer.left(headEnd).split('\n');
            const QList<QByteArray> first = lines.value(0).trimmed().split(' ');
            request.method = first.value(0);
            request.path = first.value(1);
            qsizetype length = 0;
            for (qsizetype i = 1; i < lines.size(); ++i) {
                const qsizetype colon = lines[i].indexOf(':');
                if (colon < 0)
                    continue;
                const QByteArray name = lines[i].left(colon).trimmed().toLower();
                request.headers.insert(name, lines[i].mid(colon + 1).trimmed());
                if (name == "content-length")
                    length = lines[i].mid(colon + 1).trimmed().toLongLong();
            }
            if (connection->buffer.size() < headEnd + 4 + length)
                return;
            request.body = connection->buffer.mid(headEnd + 4, length);
            connection->answered = true;
            received_.append(request);
            answer(socket);
        });
    }

    void answer(QTcpSocket* socket) {
        Reply reply = replies_.empty()
                          ? Reply{404, "text/plain", {{0, "no reply scripted"}}, false, false, false}
                          : replies_.front();
        if (!replies_.empty())
            replies_.pop_front();
        if (reply.hold)
            return;
        if (reply.deferred) {
            deferred_.push_back({QPointer<QTcpSocket>(socket), reply});
            return;
        }
        send(socket, reply);
    }

    void send(QTcpSocket* socket, const Reply& reply) {
        QByteArray head = "HTTP/1.1 " + QByteArray::number(reply.status) +
                          " Scripted\r\nContent-Type: " + reply.contentType + "\r\nConnection: close\r\n";
        if (!reply.streamed) {
            QByteArray body;
            for (const auto& piece : reply.pieces)
                body += piece.second;
            socket->write(head + "Content-Length: " + QByteArray::number(body.size()) + "\r\n\r\n" + body);
            socket->disconnectFromHost();
            return;
        }
        socket->write(head + "\r\n");
        int delay = 0;
        for (const auto& [wait, piece] : reply.pieces) {
            delay += wait;
            QTimer::singleShot(delay, socket, [socket, piece = piece] { socket->write(piece); });
        }
        QTimer::singleShot(delay + 5, socket, [socket] { socket->disconnectFromHost(); });
    }

    // A self-signed certificate for 127.0.0.1, made once per test process with openssl.
    static const Identity& identity() {
        static const Identity made = [] {
            Identity result;
            QTemporaryDir dir;
            QProcess openssl;
            openssl.start("openssl", {"req", "-x509", "-newkey", "ec", "-pkeyopt",
                                      "ec_paramgen_curve:prime256v1", "-nodes", "-days", "2", "-subj",
                                      "/CN=127.0.0.1", "-addext", "subjectAltName=IP:127.0.0.1", "-keyout",
                                      dir.filePath("key.pem"), "-out", dir.filePath("cert.pem")});
            if (!openssl.waitForFinished(30000) || openssl.exitCode() != 0) {
                qWarning("openssl could not make the test certificate: %s",
                         openssl.readAllStandardError().constData());
                return result;
            }
            QFile cert(dir.filePath("cert.pem"));
            QFile key(dir.filePath("key.pem"));
            if (cert.open(QIODevice::ReadOnly) && key.open(QIODevice::ReadOnly)) {
                result.certificate = QSslCertificate(cert.readAll(), QSsl::Pem);
                result.key = QSslKey(key.readAll(), QSsl::Ec, QSsl::Pem);
            }
            return result;
        }();
        return made;
    }

    QSslServer server_;
    std::deque<Reply> replies_;
    QList<Received> received_;
    int open_ = 0;
    QList<std::pair<QPointer<QTcpSocket>, Reply>> deferred_;
};
