#pragma once

#include "core/secure.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <optional>

namespace qelt::wc {

// A WalletConnect v2 pairing link: wc:{topic}@2?relay-protocol=irn&symKey={hex}&...
struct PairingUri {
    QString topic;
    SecureBytes symKey;
    QString relayProtocol;
    std::optional<qint64> expiryTimestamp; // seconds
    QStringList methods;
};

// Reads a pairing link ("wc:" or "wc://"). Unknown query keys are ignored; the topic is
// taken as written. FormatError, with a sentence for the user, for anything else: a missing
// or malformed topic, another version than 2, no or a malformed symKey, no relay protocol,
// or an expiry at or before `nowSeconds`.
PairingUri parsePairingUri(const QString &text, qint64 nowSeconds);

// The links in a message a later start of the program handed over: the lines that start
// with "wc:", trimmed, at most 16 of them and each at most 4096 characters; anything else
// is dropped. (Each link is still checked by parsePairingUri when it is paired.)
QStringList linksInHandover(const QByteArray &message);

// The link of a pairing (tests and the test relay's peers).
QString pairingUriText(const QString &topic, const SecureBytes &symKey, qint64 expiryTimestamp);

} // namespace qelt::wc
