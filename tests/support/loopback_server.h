#pragma once

#include <QByteArray>
#include <QList>
#include <QObject>
#include <QString>
#include <QUrlQuery>

#include <functional>
#include <utility>

class QTcpServer;
class QTcpSocket;

namespace qelt::testing {

// One HTTP request as the loopback server received it.
struct HttpRequest {
    QByteArray method;
    QByteArray target; // path and query, as sent
    QList<std::pair<QByteArray, QByteArray>> headers; // names in lower case
    QByteArray body;

    QString path() const;
    QUrlQuery query() const;
    QByteArray header(const QByteArray &name) const;
};

// What the server does with one request.
struct HttpResponse {
    enum class Mode {
        reply, // send status, headers and body
        silent, // accept and never answer
        drop, // close the connection without an answer
    };
    Mode mode = Mode::reply;
    int status = 200;
    QByteArray contentType = "application/json";
    QByteArray body;
    // No Content-Length: the body ends when the connection closes.
    bool closeDelimited = false;
    // With closeDelimited: after the body, keep the connection open and say nothing more.
    bool stallAfterBody = false;
    // When above 0: write the body one byte per this many milliseconds.
    int trickleMs = 0;
    // Announce this Content-Length instead of the body's size (the connection is then
    // closed after the body).
    qint64 announcedLength = -1;
    // When above 0: answer only after this many milliseconds (the event loop runs on).
    int delayMs = 0;
    // Called once the reply has been written.
    std::function<void()> written;

    static HttpResponse json(int status, QByteArray body);
    static HttpResponse text(int status, QByteArray body, QByteArray contentType = "text/plain");
    static HttpResponse silence();
    static HttpResponse drop();
};

using HttpHandler = std::function<HttpResponse(const HttpRequest &)>;

// A scripted HTTP/1.1 server on 127.0.0.1 (ephemeral port) that lives in the test's
// thread and answers while the test's event loop runs (QCoro::waitFor does).
class LoopbackServer : public QObject {
    Q_OBJECT
public:
    explicit LoopbackServer(HttpHandler handler, QObject *parent = nullptr);
    ~LoopbackServer() override;

    quint16 port() const;
    // "http://127.0.0.1:{port}"
    QString url() const;
    const QList<HttpRequest> &requests() const { return m_requests; }

    // A loopback port with nothing listening on it.
    static quint16 closedPort();

private:
    void serve(QTcpSocket *socket);
    static bool writeResponse(QTcpSocket *socket, const HttpResponse &response);

    HttpHandler m_handler;
    QTcpServer *m_server = nullptr;
    QList<HttpRequest> m_requests;
};

} // namespace qelt::testing
