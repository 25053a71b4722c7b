#pragma once

#include "secure.h"

#include <QByteArray>
#include <QString>

namespace qelt {

// BIP-32 derivation of the account key at m/44'/118'/0'/0/0.
// StateError "invalid child key at index {index}" for an unusable child.
SecureBytes derivePath(const SecureBytes &seed);
// Compressed secp256k1 public key (33 bytes). ArgumentError for an invalid private key.
QByteArray publicKeyOf(const SecureBytes &privateKey);

// The one account key. Immutable; the private key is wiped when the last copy goes.
class WalletKey {
public:
    static QString normalizeMnemonic(const QString &text);
    static bool isValidMnemonic(const QString &text);
    // Does not validate: callers validate first.
    static WalletKey fromMnemonic(const QString &text);
    static WalletKey fromPrivateKey(const SecureBytes &privateKey);

    const SecureBytes &privateKey() const { return m_privateKey; }
    const QByteArray &publicKey() const { return m_publicKey; }
    const QString &address() const { return m_address; }

    // 64-byte low-S signature r||s of SHA-256(message), RFC 6979 nonce.
    QByteArray sign(const QByteArray &message) const;

private:
    WalletKey() = default;
    SecureBytes m_privateKey;
    QByteArray m_publicKey;
    QString m_address;
};

} // namespace qelt
