#pragma once

// One wallet per profile. The first start of a profile listens on a local socket named
// after the profile, in the user's own runtime folder and open to this user only; a later
// start of the same profile hands its "wc:" links (or nothing, to bring the window to the
// front) over that socket and ends. The links arrive here as deep links.

#include "platform/deep_links.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

class QLocalServer;
class QLocalSocket;

namespace qelt {

class ProfileInstance : public DeepLinks {
    Q_OBJECT
public:
    // The socket's full path for a profile ("" is the default profile).
    static QString socketPath(const QString &profile);
    // Hands `links` to the running wallet of the profile. True when one took them; false
    // when none runs (or it did not answer within `timeoutMs`).
    static bool handOver(const QString &profile, const QStringList &links, int timeoutMs = 3000);

    // `links`: those of this start's command line, handed out by takePending().
    ProfileInstance(QString profile, QStringList links, QObject *parent = nullptr);
    ~ProfileInstance() override;

    // Takes the profile's socket (one left by a wallet that ended without closing it is
    // replaced). False when it cannot be taken.
    bool listen();
    QStringList takePending() override;

Q_SIGNALS:
    // A later start of the profile ran: the window should come to the front.
    void raiseRequested();

private:
    void onConnection();
    void onMessage(QLocalSocket *socket, const QByteArray &message);

    QString m_profile;
    QStringList m_pending;
    QLocalServer *m_server = nullptr;
};

} // namespace qelt
