#pragma once
// A plain HTTP/1.1 server on 127.0.0.1 for tests of what the program fetches: each path
// answers with a scripted status, headers and body, one response per connection; every
// request line and header block is recorded in order. Runs in the test's event loop.
#include <QHash>
#include <QList>
#include <QObject>
#include <QTcpServer>
#include <QTcpSocket>
#include <QUrl>
#include <memory>

class LocalHttpServer {
public:
    struct Response {
        int status = 200;
        QList<std::pair<QByteArray, QByteArray>> headers;
        QByteArray body;
    };
    struct Request {
        QByteArray method;
        QByteArray path;
        QByteArray headers;
    };

    LocalHttpServer() {
        server_ = std::make_unique<QTcpServer>();
        QObject::connect(server_.get(), &QTcpServer::newConnection, server_.get(), [this] {
            while (QTcpSocket* socket = server_->nextPendingConnection())
                serve(socket);
        });
        server_->listen(QHostAddress::LocalHost, 0);
    }

    bool isListening() const { return server_->isListening(); }
    QUrl url(const QString& path) const {
        return QUrl(QStringLiteral("http://127.0.0.1:%1%2").arg(server_->serverPort()).arg(path));
    }
    void route(const QByteArray& path, Response response) { routes_.insert(path, std::move(response)); }
    static Response page(const QByteArray& html, const QByteArray& contentType = "text/html; charset=utf-8") {
        return {200, {{"Content-Type", contentType}}, html};
    }
    static Response redirect(const QByteArray& location) { return {302, {{"Location", location}}, {}}; }

    const QList<Request>& requests() const { return requests_; }
    QList<QByteArray> requestedPaths() const {
        QList<QByteArray> paths;
        for (const Request& request : requests_)
            paths.append(request.path);
        return paths;
    }

private:
    // Answers each request of the connection in turn and keeps it open, as servers do.
    void serve(QTcpSocket* socket) {
        auto buffer = std::make_shared<QByteArray>();
        QObject::connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
        QObject::connect(socket, &QTcpSocket::readyRead, socket, [this, socket, buffer] {
            buffer->append(socket->readAll());
            for (;;) {
                const qsizetype end = buffer->indexOf("\r\n\r\n");
                if (end < 0)
                    return;
                const QByteArray head = buffer->left(end);
                buffer->remove(0, end + 4);
                const qsizetype lineEnd = head.indexOf("\r\n");
                const QList<QByteArray> requestLine =
                    head.left(lineEnd < 0 ? head.size() : lineEnd).split(' ');
                Request request{requestLine.value(0), requestLine.value(1),
                                lineEnd < 0 ? QByteArray() : head.mid(lineEnd + 2)};
                requests_.append(request);
                const Response response = routes_.value(request.path, Response{404, {}, "not found"});
                QByteArray reply = "HTTP/1.1 " + QByteArray::number(response.status) + " Scripted\r\n";
                for (const auto& [name, value] : response.headers)
                    reply += name + ": " + value + "\r\n";
                reply += "Content-Length: " + QByteArray::number(response.body.size()) + "\r\n\r\n";
                socket->write(reply + response.body);
            }
        });
    }

    std::unique_ptr<QTcpServer> server_;
    QHash<QByteArray, Response> routes_;
    QList<Request> requests_;
};
