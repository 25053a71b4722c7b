/*
 * Lets a second start of a profile pass its links to the process that already runs. handOver() is
 * the client side: it connects, sends the links and waits for the answer. listen() sets up the
 * server side, where onConnection() gathers one message per connection and onMessage() turns it
 * into signals. Both sides get the same path from socketPath(), so they meet without other shared
 * state. Links from this process's own command line do not use the socket; they wait in m_pending
 * for takePending().
 */
#include "host/services/profile_instance.h"

#include "core/walletconnect/pairing_uri.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QLocalServer>
#include <QLocalSocket>
#include <QStandardPaths>
#include <QTimer>

#include <memory>

#if defined(Q_OS_UNIX)
#include <poll.h>
#include <sys/socket.h>
#include <sys/types.h>
#include <sys/un.h>
#include <unistd.h>

#include <cstring>
#endif

namespace qelt {

namespace {

// A message is the links, one a line, ended by an empty line; the answer is "ok\n".
constexpr qsizetype kMaxMessage = 80 * 1024;

// Whether the other end of a connected local socket runs as this user. The runtime
// folder is this user's alone already; this also holds where it is not.
bool peerIsThisUser(const QLocalSocket &socket)
{
#if defined(Q_OS_LINUX)
    // The kernel records these credentials when the connection is made, so they do not depend on
    // what the peer sends. A failed query counts as another user.
    ucred cred{};
    socklen_t size = sizeof cred;
    if (getsockopt(int(socket.socketDescriptor()), SOL_SOCKET, SO_PEERCRED, &cred, &size) != 0)
        return false;
    return cred.uid == getuid();
#else
    Q_UNUSED(socket);
    return true;
#endif
}

} // namespace

QString ProfileInstance::socketPath(const QString &profile)
{
    // Qt makes the runtime folder this user's only (mode 0700), creating it when needed.
    QString dir = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
    if (dir.isEmpty())
        dir = QDir::tempPath();
    // The hash turns any name, even one with slashes or of great length, into 16 hex digits that
    // fit a file name. "default" cannot equal such a tag, being 7 characters long.
    const QString tag = profile.isEmpty()
        ? QStringLiteral("default")
        : QString::fromLatin1(QCryptographicHash::hash(profile.toUtf8(), QCryptographicHash::Sha256).toHex().left(16));
    return QDir(dir).filePath(QStringLiteral("qelt-wallet-%1.sock").arg(tag));
}

bool ProfileInstance::handOver(const QString &profile, const QStringList &links, int timeoutMs)
{
    QByteArray message;
    // Links a and b travel as "a\nb\n\n". Without links the message is a single "\n", which only
    // asks for the window.
    for (const QString &link : links)
        message += link.toUtf8() + '\n';
    message += '\n';
#if defined(Q_OS_UNIX)
    // Plain socket calls: this runs before the program has any application object.
    const QByteArray path = QFile::encodeName(socketPath(profile));
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    // The path must leave room for a closing zero byte, which the zeroed address provides. With
    // the 108 bytes of Linux, 107 is the longest path that fits.
    if (path.size() >= qsizetype(sizeof address.sun_path))
        return false;
    std::memcpy(address.sun_path, path.constData(), size_t(path.size()));
    const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0)
        return false;
    // Each return after this point goes through done(), which closes the descriptor.
    const auto done = [fd](bool ok) {
        ::close(fd);
        return ok;
    };
    if (::connect(fd, reinterpret_cast<const sockaddr *>(&address), sizeof address) != 0)
        return done(false);
#if defined(Q_OS_LINUX)
    ucred cred{};
    socklen_t size = sizeof cred;
    if (getsockopt(fd, SOL_SOCKET, SO_PEERCRED, &cred, &size) != 0 || cred.uid != getuid())
        return done(false);
#endif
    // send() may take only part of the message, so the loop continues from what was sent.
    // MSG_NOSIGNAL turns a vanished peer into an error instead of a SIGPIPE that would end the
    // process.
    for (qsizetype sent = 0; sent < message.size();) {
        const ssize_t n = ::send(fd, message.constData() + sent, size_t(message.size() - sent), MSG_NOSIGNAL);
        if (n <= 0)
            return done(false);
        sent += n;
    }
    QByteArray answer;
    // The answer can arrive in pieces. The timeout applies to each wait, and a read of 0 bytes
    // means that the peer closed without a full answer.
    while (!answer.contains('\n')) {
        pollfd p{fd, POLLIN, 0};
        if (::poll(&p, 1, timeoutMs) <= 0)
            return done(false);
        char buffer[64];
        const ssize_t n = ::read(fd, buffer, sizeof buffer);
        if (n <= 0)
            return done(false);
        answer.append(buffer, n);
    }
    return done(answer.startsWith("ok\n"));
#else
    QLocalSocket socket;
    socket.connectToServer(socketPath(profile));
    if (!socket.waitForConnected(timeoutMs) || !peerIsThisUser(socket))
        return false;
    socket.write(message);
    if (!socket.waitForBytesWritten(timeoutMs))
        return false;
    QByteArray answer;
    while (!answer.contains('\n') && socket.waitForReadyRead(timeoutMs))
        answer += socket.readAll();
    return answer.startsWith("ok\n");
#endif
}

ProfileInstance::ProfileInstance(QString profile, QStringList links, QObject *parent)
    : DeepLinks(parent), m_profile(std::move(profile)), m_pending(std::move(links))
{
}

ProfileInstance::~ProfileInstance()
{
    // On Unix this also removes the socket file, so the next start finds the path free.
    if (m_server)
        m_server->close();
}

bool ProfileInstance::listen()
{
    const QString path = socketPath(m_profile);
    delete m_server;
    m_server = new QLocalServer(this);
    // Must come before listen(), which creates the socket with these access rights.
    m_server->setSocketOptions(QLocalServer::UserAccessOption);
    connect(m_server, &QLocalServer::newConnection, this, &ProfileInstance::onConnection);
    if (m_server->listen(path))
        return true;
    // A socket file that nobody answers on is what a wallet that crashed leaves behind.
    if (m_server->serverError() == QAbstractSocket::AddressInUseError && !handOver(m_profile, {}, 500)) {
        // Reached only when the probe got no answer. A live wallet would have answered the empty
        // message and emitted raiseRequested, and listen() would return false with that wallet's
        // socket file left in place.
        QLocalServer::removeServer(path);
        if (m_server->listen(path))
            return true;
    }
    delete m_server;
    m_server = nullptr;
    return false;
}

QStringList ProfileInstance::takePending()
{
    // Empties the list as it returns it, so no link is handed out twice.
    return std::exchange(m_pending, {});
}

void ProfileInstance::onConnection()
{
    while (QLocalSocket *socket = m_server->nextPendingConnection()) {
        if (!peerIsThisUser(*socket)) {
            socket->abort();
            socket->deleteLater();
            continue;
        }
        // The handler below holds this buffer, which gives each connection its own and frees it
        // together with the socket's connections.
        auto buffer = std::make_shared<QByteArray>();
        // A start that says nothing for 5 s is cut off.
        auto *idle = new QTimer(socket);
        // The timer is not restarted when data arrives, so 5 s covers the whole message. As a
        // child of the socket it goes away with it.
        idle->setSingleShot(true);
        connect(idle, &QTimer::timeout, socket, &QLocalSocket::abort);
        idle->start(5000);
        connect(socket, &QLocalSocket::readyRead, this, [this, socket, buffer] {
            *buffer += socket->read(kMaxMessage + 1 - buffer->size());
            // The read above stops one byte past the limit, which bounds the memory and still
            // shows the excess: 81921 bytes against 81920.
            if (buffer->size() > kMaxMessage) {
                socket->abort();
                return;
            }
            // For "a\nb\n\n" the end is at 3 and the message becomes "a\nb". A leading newline is
            // the empty message; with neither, the handler waits for more data.
            const qsizetype end = buffer->indexOf("\n\n");
            const bool empty = buffer->startsWith('\n');
            if (end < 0 && !empty)
                return;
            const QByteArray message = empty ? QByteArray() : buffer->left(end);
            buffer->clear();
            // The answer goes out before onMessage() runs, so the other start, blocked in
            // handOver(), does not wait for the receivers of the signals.
            socket->write("ok\n");
            socket->flush();
            socket->disconnectFromServer();
            onMessage(socket, message);
        });
        // Deferred deletion matters because the handler above disconnects the socket and then
        // still passes it to onMessage().
        connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
    }
}

void ProfileInstance::onMessage(QLocalSocket *, const QByteArray &message)
{
    // Emitted for an empty message too, and ahead of the links, so the window is asked to the
    // front first.
    Q_EMIT raiseRequested();
    for (const QString &link : wc::linksInHandover(message))
        Q_EMIT received(link);
}

} // namespace qelt
