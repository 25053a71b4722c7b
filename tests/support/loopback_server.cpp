#include "support/loopback_server.h"

#include <QHostAddress>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTimer>
#include <QUrl>

namespace qelt::testing {

// The target is cut at the first '?' before decoding, so an encoded question mark stays in the
// path: "/a%3Fb?x=1" gives "/a?b".
QString HttpRequest::path() const
{
    const qsizetype q = target.indexOf('?');
    return QUrl::fromPercentEncoding(q < 0 ? target : target.left(q));
}

QUrlQuery HttpRequest::query() const
{
    const qsizetype q = target.indexOf('?');
    return QUrlQuery(q < 0 ? QString() : QString::fromLatin1(target.mid(q + 1)));
}

// Names were stored in lower case by serve, so lowering the argument makes the lookup ignore case.
// The first of several equal headers wins, and a missing one gives an empty array.
QByteArray HttpRequest::header(const QByteArray &name) const
{
    for (const auto &[key, value] : headers) {
        if (key == name.toLower())
            return value;
    }
    return {};
}

HttpResponse HttpResponse::json(int status, QByteArray body)
{
    HttpResponse r;
    r.status = status;
    r.body = std::move(body);
    return r;
}

HttpResponse HttpResponse::text(int status, QByteArray body, QByteArray contentType)
{
    HttpResponse r;
    r.status = status;
    r.body = std::move(body);
    r.contentType = std::move(contentType);
    return r;
}

// The request is read and recorded but gets no byte back, and the connection stays open, so the
// client's own timeout has to end the wait.
HttpResponse HttpResponse::silence()
{
    HttpResponse r;
    r.mode = Mode::silent;
    return r;
}

HttpResponse HttpResponse::drop()
{
    HttpResponse r;
    r.mode = Mode::drop;
    return r;
}

LoopbackServer::LoopbackServer(HttpHandler handler, QObject *parent)
    : QObject(parent)
    , m_handler(std::move(handler))
    , m_server(new QTcpServer(this))
{
    // Port 0 lets the system pick a free one, so servers running side by side do not collide.
    if (!m_server->listen(QHostAddress::LocalHost, 0))
        qFatal("loopback server: cannot listen: %s", qPrintable(m_server->errorString()));
    connect(m_server, &QTcpServer::newConnection, this, [this] {
        // One signal may stand for several waiting connections, so all of them are taken.
        while (QTcpSocket *socket = m_server->nextPendingConnection())
            serve(socket);
    });
}

LoopbackServer::~LoopbackServer() = default;

quint16 LoopbackServer::port() const
{
    return m_server->serverPort();
}

QString LoopbackServer::url() const
{
    return QStringLiteral("http://127.0.0.1:%1").arg(port());
}

// Binds a port and releases it again, so that connecting to it is refused for as long as no other
// program takes it.
quint16 LoopbackServer::closedPort()
{
    QTcpServer probe;
    if (!probe.listen(QHostAddress::LocalHost, 0))
        qFatal("loopback server: cannot find a free port");
    const quint16 port = probe.serverPort();
    probe.close();
    return port;
}

void LoopbackServer::serve(QTcpSocket *socket)
{
    socket->setParent(this);
    // Shared with the lambda and kept for the life of the connection, because a request may arrive
    // in several pieces.
    auto buffer = std::make_shared<QByteArray>();
    connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
    connect(socket, &QTcpSocket::readyRead, socket, [this, socket, buffer] {
        buffer->append(socket->readAll());
        // Answer every complete request in the buffer (the client may reuse the connection).
        for (;;) {
            const qsizetype headEnd = buffer->indexOf("\r\n\r\n");
            if (headEnd < 0)
                return;
            const QList<QByteArray> lines = buffer->left(headEnd).split('\n');
            HttpRequest request;
            const QList<QByteArray> requestLine = lines.value(0).trimmed().split(' ');
            request.method = requestLine.value(0);
            request.target = requestLine.value(1);
            qint64 length = 0;
            for (qsizetype i = 1; i < lines.size(); ++i) {
                const qsizetype colon = lines[i].indexOf(':');
                if (colon < 0)
                    continue;
                const QByteArray name = lines[i].left(colon).trimmed().toLower();
                const QByteArray value = lines[i].mid(colon + 1).trimmed();
                request.headers.append({name, value});
                if (name == "content-length")
                    length = value.toLongLong();
            }
            // The 4 is the blank line that ends the head. With headEnd at 60 and a length of 10,
            // 74 bytes are needed; until then nothing is removed, and the head is parsed again
            // when more arrives.
            if (buffer->size() < headEnd + 4 + length)
                return;
            request.body = buffer->mid(headEnd + 4, length);
            buffer->remove(0, headEnd + 4 + length);
            m_requests.append(request);

            const HttpResponse response = m_handler(request);
            if (response.mode == HttpResponse::Mode::silent)
                continue;
            if (response.mode == HttpResponse::Mode::drop) {
                socket->disconnectFromHost();
                return;
            }
            if (response.delayMs > 0) {
                // The copy goes out without a further delay. The socket is the timer's context, so
                // nothing is written if it is destroyed first.
                HttpResponse later = response;
                later.delayMs = 0;
                QTimer::singleShot(response.delayMs, socket, [socket, later] { writeResponse(socket, later); });
                continue;
            }
            if (!writeResponse(socket, response))
                return;
        }
    });
}

// Writes one reply; false when the connection takes no further request.
bool LoopbackServer::writeResponse(QTcpSocket *socket, const HttpResponse &response)
{
    QByteArray head = "HTTP/1.1 " + QByteArray::number(response.status) + " Scripted\r\n";
    if (!response.contentType.isEmpty())
        head += "Content-Type: " + response.contentType + "\r\n";
    // An announced length may differ from the body's real one, for instance 100 for 10 bytes,
    // which the client sees as a cut-off reply. Such a connection cannot carry another request.
    const bool closeAfter = response.closeDelimited || response.announcedLength >= 0;
    if (response.announcedLength >= 0)
        head += "Content-Length: " + QByteArray::number(response.announcedLength) + "\r\n";
    else if (!response.closeDelimited)
        head += "Content-Length: " + QByteArray::number(response.body.size()) + "\r\n";
    if (closeAfter)
        head += "Connection: close\r\n";
    head += "\r\n";
    socket->write(head);
    if (response.trickleMs > 0) {
        // Sends one byte per tick, the first after trickleMs; the head has already gone. The timer
        // is a child of the socket and ends with it.
        auto *timer = new QTimer(socket);
        auto rest = std::make_shared<QByteArray>(response.body);
        connect(timer, &QTimer::timeout, socket, [socket, timer, rest] {
            if (rest->isEmpty()) {
                timer->stop();
                return;
            }
            socket->write(rest->left(1));
            rest->remove(0, 1);
        });
        timer->start(response.trickleMs);
        return false;
    }
    socket->write(response.body);
    if (response.written)
        response.written();
    if (closeAfter) {
        // When stalling, the connection stays open after the body, so the client keeps waiting for
        // the rest. Otherwise disconnectFromHost closes it once the pending bytes are written.
        if (!response.stallAfterBody)
            socket->disconnectFromHost();
        return false;
    }
    return true;
}

} // namespace qelt::testing
