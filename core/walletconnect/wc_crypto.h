#pragma once

// Cryptography of WalletConnect v2: X25519 key agreement with HKDF-SHA256, topics,
// ChaCha20-Poly1305 envelopes, and the Ed25519 identity that signs the relay's JWT.

#include "core/secure.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QString>

namespace qelt::wc {

// An X25519 key pair: 32 private bytes (clamped inside X25519) and the 32-byte public key.
struct KeyPair {
    SecureBytes privateKey;
    QByteArray publicKey;
};

KeyPair generateKeyPair();
// ArgumentError for a private key that is not 32 bytes.
QByteArray x25519PublicKey(const SecureBytes &privateKey);
// X25519(own, peer). FormatError "Invalid peer key." for a peer key that is not 32 bytes
// or gives no usable secret (a low-order point).
SecureBytes x25519SharedSecret(const SecureBytes &ownPrivate, QByteArrayView peerPublic);
// HKDF-SHA256 with empty salt and info, 32 bytes out.
SecureBytes hkdfSha256(const SecureBytes &ikm);
// The session key both peers derive: HKDF(X25519(own, peer)).
SecureBytes deriveSymKey(const SecureBytes &ownPrivate, QByteArrayView peerPublic);
// hex(sha256(key bytes)): the topic of a symmetric key (or, for type 1, of a public key).
QString topicOf(QByteArrayView keyBytes);
inline QString topicOf(const SecureBytes &key)
{
    return topicOf(QByteArrayView(reinterpret_cast<const char *>(key.data()), qsizetype(key.size())));
}

// One opened envelope: type 0 (iv, sealed) or type 1 (sender public key, iv, sealed).
struct Envelope {
    int type = 0;
    QByteArray senderPublicKey;
    QByteArray iv;
    QByteArray sealed; // ciphertext followed by the 16-byte tag
};

// Padded standard base64 of 0x00 | iv | ChaCha20-Poly1305(plaintext) | tag. A fresh random
// iv unless one is given (tests).
QByteArray sealType0(const SecureBytes &symKey, QByteArrayView plaintext, QByteArrayView iv = {});
// Padded base64 of 0x01 | senderPublicKey | iv | sealed.
QByteArray sealType1(const SecureBytes &symKey, QByteArrayView senderPublicKey, QByteArrayView plaintext,
                     QByteArrayView iv = {});
// Reads the envelope's frame. FormatError "Not a WalletConnect envelope." for text that is not
// padded base64, too short, or of another type than 0 and 1.
Envelope parseEnvelope(QByteArrayView base64);
// The plaintext. FormatError "The message could not be decrypted." when the tag does not match.
QByteArray openEnvelope(const Envelope &envelope, const SecureBytes &symKey);

// ---- relay identity -------------------------------------------------------------------
// The Ed25519 public key of a 32-byte seed.
QByteArray ed25519PublicKey(const SecureBytes &seed);
QByteArray ed25519Sign(const SecureBytes &seed, QByteArrayView message);
// Base58 with the bitcoin alphabet.
QString base58btc(QByteArrayView bytes);
// "did:key:z" + base58btc(0xED 0x01 | public key): the relay client id.
QString didKeyOf(QByteArrayView ed25519Public);
// The relay's auth token: EdDSA JWT with iss, sub, aud, iat, exp = iat + ttl, in that order.
QString relayJwt(const SecureBytes &seed, const QString &sub, const QString &aud, qint64 iat, qint64 ttl);
// hex(sha256(topic + clientId)): the id the relay gives a subscription.
QString subscriptionId(const QString &topic, const QString &clientId);

} // namespace qelt::wc
