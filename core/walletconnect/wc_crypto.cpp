/*
 * Wraps OpenSSL for two jobs: sealed envelopes between peers, and the signed identity shown to a
 * relay. A private key and a peer's public key go through X25519 and HKDF to a symmetric key,
 * which seals text into a base64 frame; parseEnvelope splits such a frame and openEnvelope checks
 * and decrypts it. Separately, an Ed25519 seed yields a did:key name and signs the JWT that
 * carries it. ArgumentError marks a wrong size from the caller, FormatError a peer key or envelope
 * that cannot be used, and StateError a failing library call.
 */
#include "core/walletconnect/wc_crypto.h"

#include "core/bytes.h"
#include "core/crypto.h"
#include "core/errors.h"
#include "core/json.h"

#include <openssl/core_names.h>
#include <openssl/evp.h>
#include <openssl/kdf.h>
#include <openssl/params.h>

#include <memory>

namespace qelt::wc {

namespace {

constexpr int kKeySize = 32;
constexpr int kIvSize = 12;
constexpr int kTagSize = 16;

using PKey = std::unique_ptr<EVP_PKEY, decltype(&EVP_PKEY_free)>;
using PKeyCtx = std::unique_ptr<EVP_PKEY_CTX, decltype(&EVP_PKEY_CTX_free)>;
using CipherCtx = std::unique_ptr<EVP_CIPHER_CTX, decltype(&EVP_CIPHER_CTX_free)>;

[[noreturn]] void engineFailure(const char *what)
{
    throw StateError(QStringLiteral("Cryptographic engine failure (%1)").arg(QLatin1String(what)));
}

// An empty view may hold a null pointer. OpenSSL then gets the address of a static byte instead,
// paired with length 0, so the byte is never read.
const unsigned char *bytesOf(QByteArrayView v)
{
    static const unsigned char empty = 0;
    return v.isEmpty() ? &empty : reinterpret_cast<const unsigned char *>(v.data());
}

PKey privateKey(int type, const SecureBytes &raw)
{
    if (raw.size() != kKeySize)
        throw ArgumentError(QStringLiteral("A private key has 32 bytes."));
    PKey key(EVP_PKEY_new_raw_private_key(type, nullptr, raw.data(), raw.size()), &EVP_PKEY_free);
    if (!key)
        engineFailure("raw private key");
    return key;
}

QByteArray rawPublicKey(EVP_PKEY *key)
{
    QByteArray out(kKeySize, Qt::Uninitialized);
    std::size_t len = std::size_t(out.size());
    if (EVP_PKEY_get_raw_public_key(key, reinterpret_cast<unsigned char *>(out.data()), &len) != 1 || len != kKeySize)
        engineFailure("raw public key");
    return out;
}

// Picks the nonce for one envelope. One key and nonce must not seal two different messages, as
// ChaCha20-Poly1305 would then leak their XOR; a caller that passes an iv has to see to that.
QByteArray freshIv(QByteArrayView given)
{
    if (!given.isEmpty()) {
        if (given.size() != kIvSize)
            throw ArgumentError(QStringLiteral("An envelope iv has 12 bytes."));
        return given.toByteArray();
    }
    return toByteArray(crypto::randomBytes(kIvSize));
}

// Returns the ciphertext followed by the tag. ChaCha20 is a stream cipher, so the ciphertext is as
// long as the text: 5 bytes of plaintext give 5 + 16 = 21 bytes. The iv must already have 12
// bytes, which freshIv ensures for both callers.
QByteArray seal(const SecureBytes &symKey, const QByteArray &iv, QByteArrayView plaintext)
{
    if (symKey.size() != kKeySize)
        throw ArgumentError(QStringLiteral("A symmetric key has 32 bytes."));
    CipherCtx ctx(EVP_CIPHER_CTX_new(), &EVP_CIPHER_CTX_free);
    QByteArray out(plaintext.size() + kTagSize, Qt::Uninitialized);
    auto *o = reinterpret_cast<unsigned char *>(out.data());
    int len = 0;
    int total = 0;
    // The cipher is chosen first, without key or iv, because the iv length has to be set before
    // the iv itself is passed in.
    if (!ctx || EVP_EncryptInit_ex(ctx.get(), EVP_chacha20_poly1305(), nullptr, nullptr, nullptr) != 1
        || EVP_CIPHER_CTX_ctrl(ctx.get(), EVP_CTRL_AEAD_SET_IVLEN, kIvSize, nullptr) != 1
        || EVP_EncryptInit_ex(ctx.get(), nullptr, nullptr, symKey.data(), bytesOf(iv)) != 1
        || EVP_EncryptUpdate(ctx.get(), o, &len, bytesOf(plaintext), int(plaintext.size())) != 1)
        engineFailure("ChaCha20-Poly1305");
    total = len;
    if (EVP_EncryptFinal_ex(ctx.get(), o + total, &len) != 1)
        engineFailure("ChaCha20-Poly1305");
    total += len;
    if (EVP_CIPHER_CTX_ctrl(ctx.get(), EVP_CTRL_AEAD_GET_TAG, kTagSize, o + total) != 1)
        engineFailure("ChaCha20-Poly1305");
    return out;
}

} // namespace

KeyPair generateKeyPair()
{
    KeyPair pair;
    pair.privateKey = crypto::randomBytes(kKeySize);
    pair.publicKey = x25519PublicKey(pair.privateKey);
    return pair;
}

QByteArray x25519PublicKey(const SecureBytes &privateKeyBytes)
{
    PKey key = privateKey(EVP_PKEY_X25519, privateKeyBytes);
    return rawPublicKey(key.get());
}

SecureBytes x25519SharedSecret(const SecureBytes &ownPrivate, QByteArrayView peerPublic)
{
    const FormatError invalid(QStringLiteral("Invalid peer key."));
    if (peerPublic.size() != kKeySize)
        throw invalid;
    PKey own = privateKey(EVP_PKEY_X25519, ownPrivate);
    PKey peer(EVP_PKEY_new_raw_public_key(EVP_PKEY_X25519, nullptr, bytesOf(peerPublic), std::size_t(kKeySize)),
              &EVP_PKEY_free);
    if (!peer)
        throw invalid;
    PKeyCtx ctx(EVP_PKEY_CTX_new(own.get(), nullptr), &EVP_PKEY_CTX_free);
    if (!ctx || EVP_PKEY_derive_init(ctx.get()) != 1)
        engineFailure("X25519");
    // OpenSSL refuses a peer key whose product is all zeros (a low-order point).
    if (EVP_PKEY_derive_set_peer(ctx.get(), peer.get()) != 1)
        throw invalid;
    SecureBytes secret(kKeySize);
    std::size_t len = secret.size();
    if (EVP_PKEY_derive(ctx.get(), secret.data(), &len) != 1 || len != kKeySize)
        throw invalid;
    return secret;
}

SecureBytes hkdfSha256(const SecureBytes &ikm)
{
    // Fetched once, on the first call, and kept; a failed fetch is kept too, so later calls throw
    // as well.
    static EVP_KDF *kdf = EVP_KDF_fetch(nullptr, "HKDF", nullptr);
    if (!kdf)
        engineFailure("HKDF");
    std::unique_ptr<EVP_KDF_CTX, decltype(&EVP_KDF_CTX_free)> ctx(EVP_KDF_CTX_new(kdf), &EVP_KDF_CTX_free);
    if (!ctx)
        engineFailure("HKDF");
    // Salt and info are left out, which HKDF treats as empty. Length 0 for the digest name makes
    // OpenSSL measure the string itself; the casts are needed because OSSL_PARAM holds non-const
    // pointers.
    OSSL_PARAM params[] = {
        OSSL_PARAM_construct_utf8_string(OSSL_KDF_PARAM_DIGEST, const_cast<char *>("SHA256"), 0),
        OSSL_PARAM_construct_octet_string(OSSL_KDF_PARAM_KEY, const_cast<unsigned char *>(ikm.data()), ikm.size()),
        OSSL_PARAM_construct_end(),
    };
    SecureBytes out(kKeySize);
    if (EVP_KDF_derive(ctx.get(), out.data(), out.size(), params) != 1)
        engineFailure("HKDF");
    return out;
}

// Both sides reach the same key because X25519(a, B) equals X25519(b, A). HKDF then evens out the
// shared value, whose bits are not uniformly distributed.
SecureBytes deriveSymKey(const SecureBytes &ownPrivate, QByteArrayView peerPublic)
{
    return hkdfSha256(x25519SharedSecret(ownPrivate, peerPublic));
}

QString topicOf(QByteArrayView keyBytes)
{
    return toHex(crypto::sha256(keyBytes));
}

QByteArray sealType0(const SecureBytes &symKey, QByteArrayView plaintext, QByteArrayView iv)
{
    // Chosen once and used twice, since the frame must carry the very iv that seal used. With 5
    // bytes of text the frame has 1 + 12 + 21 = 34 bytes, or 48 base64 characters.
    const QByteArray nonce = freshIv(iv);
    QByteArray frame(1, '\0');
    frame += nonce;
    frame += seal(symKey, nonce, plaintext);
    return frame.toBase64();
}

// The sender's public key goes in unencrypted, so that the receiver can combine it with its own
// private key in deriveSymKey before opening the rest.
QByteArray sealType1(const SecureBytes &symKey, QByteArrayView senderPublicKey, QByteArrayView plaintext,
                     QByteArrayView iv)
{
    if (senderPublicKey.size() != kKeySize)
        throw ArgumentError(QStringLiteral("A public key has 32 bytes."));
    const QByteArray nonce = freshIv(iv);
    QByteArray frame(1, '\1');
    frame += senderPublicKey;
    frame += nonce;
    frame += seal(symKey, nonce, plaintext);
    return frame.toBase64();
}

Envelope parseEnvelope(QByteArrayView base64)
{
    const FormatError bad(QStringLiteral("Not a WalletConnect envelope."));
    const auto decoded = QByteArray::fromBase64Encoding(base64.toByteArray(), QByteArray::AbortOnBase64DecodingErrors);
    // Padded base64 only: the length is a multiple of four.
    if (!decoded || base64.size() % 4 != 0)
        throw bad;
    const QByteArray &bytes = *decoded;
    Envelope e;
    // Empty text decodes without error and passes the length test, so it has to be refused before
    // bytes[0] is read.
    if (bytes.isEmpty())
        throw bad;
    e.type = static_cast<unsigned char>(bytes[0]);
    qsizetype at = 1;
    if (e.type == 1) {
        if (bytes.size() < 1 + kKeySize)
            throw bad;
        e.senderPublicKey = bytes.mid(1, kKeySize);
        at += kKeySize;
    } else if (e.type != 0) {
        throw bad;
    }
    // Room for iv and tag is required, but not for text: the shortest frames have 29 bytes (type
    // 0) and 61 bytes (type 1), and carry an empty message.
    if (bytes.size() < at + kIvSize + kTagSize)
        throw bad;
    e.iv = bytes.mid(at, kIvSize);
    e.sealed = bytes.mid(at + kIvSize);
    return e;
}

// Undoes seal. Wrong sizes, that of symKey included, raise the same error as a tag mismatch; the
// check also keeps textSize from going negative for an Envelope that did not come from
// parseEnvelope.
QByteArray openEnvelope(const Envelope &envelope, const SecureBytes &symKey)
{
    const FormatError failed(QStringLiteral("The message could not be decrypted."));
    if (symKey.size() != kKeySize || envelope.iv.size() != kIvSize || envelope.sealed.size() < kTagSize)
        throw failed;
    const qsizetype textSize = envelope.sealed.size() - kTagSize;
    CipherCtx ctx(EVP_CIPHER_CTX_new(), &EVP_CIPHER_CTX_free);
    QByteArray out(textSize, Qt::Uninitialized);
    auto *o = reinterpret_cast<unsigned char *>(out.data());
    QByteArray tag = envelope.sealed.right(kTagSize);
    int len = 0;
    if (!ctx || EVP_DecryptInit_ex(ctx.get(), EVP_chacha20_poly1305(), nullptr, nullptr, nullptr) != 1
        || EVP_CIPHER_CTX_ctrl(ctx.get(), EVP_CTRL_AEAD_SET_IVLEN, kIvSize, nullptr) != 1
        || EVP_DecryptInit_ex(ctx.get(), nullptr, nullptr, symKey.data(), bytesOf(envelope.iv)) != 1
        || EVP_DecryptUpdate(ctx.get(), o, &len, bytesOf(envelope.sealed), int(textSize)) != 1
        || EVP_CIPHER_CTX_ctrl(ctx.get(), EVP_CTRL_AEAD_SET_TAG, kTagSize, tag.data()) != 1)
        engineFailure("ChaCha20-Poly1305");
    int final = 0;
    // The tag is compared here. Until this succeeds the bytes in out are unverified, so they must
    // not be returned or used earlier.
    if (EVP_DecryptFinal_ex(ctx.get(), o + len, &final) != 1)
        throw failed;
    out.truncate(len + final);
    return out;
}

QByteArray ed25519PublicKey(const SecureBytes &seed)
{
    PKey key = privateKey(EVP_PKEY_ED25519, seed);
    return rawPublicKey(key.get());
}

// Ed25519 hashes internally, so no digest is named and the whole message goes through the one-shot
// EVP_DigestSign. The same seed and message give the same 64 bytes.
QByteArray ed25519Sign(const SecureBytes &seed, QByteArrayView message)
{
    PKey key = privateKey(EVP_PKEY_ED25519, seed);
    std::unique_ptr<EVP_MD_CTX, decltype(&EVP_MD_CTX_free)> ctx(EVP_MD_CTX_new(), &EVP_MD_CTX_free);
    QByteArray sig(64, Qt::Uninitialized);
    std::size_t len = std::size_t(sig.size());
    if (!ctx || EVP_DigestSignInit(ctx.get(), nullptr, nullptr, nullptr, key.get()) != 1
        || EVP_DigestSign(ctx.get(), reinterpret_cast<unsigned char *>(sig.data()), &len, bytesOf(message),
                          std::size_t(message.size()))
               != 1
        || len != 64)
        engineFailure("Ed25519");
    return sig;
}

// Treats the bytes as one big-endian number and converts it to base 58; each leading zero byte,
// which the number would lose, becomes a '1'. The bytes 00 01 02 give one '1', then 258 = 4 * 58 +
// 26, which prints as '5' and 'T': "15T". Empty input gives an empty string.
QString base58btc(QByteArrayView bytes)
{
    static const char alphabet[] = "123456789ABCDEFGHJKLMNPQRSTUVWXYZabcdefghijkmnopqrstuvwxyz";
    qsizetype zeros = 0;
    while (zeros < bytes.size() && bytes[zeros] == 0)
        ++zeros;
    // Base-58 digits, least significant first.
    std::vector<unsigned char> digits;
    for (qsizetype i = zeros; i < bytes.size(); ++i) {
        int carry = static_cast<unsigned char>(bytes[i]);
        // Multiplies the number so far by 256 and adds the new byte. carry stays at or below 255,
        // as (57 * 256 + 255) / 58 is 255, so an int is wide enough.
        for (auto &d : digits) {
            carry += d * 256;
            d = static_cast<unsigned char>(carry % 58);
            carry /= 58;
        }
        while (carry > 0) {
            digits.push_back(static_cast<unsigned char>(carry % 58));
            carry /= 58;
        }
    }
    QString out(zeros, QLatin1Char('1'));
    for (auto it = digits.rbegin(); it != digits.rend(); ++it)
        out += QLatin1Char(alphabet[*it]);
    return out;
}

QString didKeyOf(QByteArrayView ed25519Public)
{
    QByteArray multicodec("\xed\x01", 2);
    multicodec += ed25519Public;
    return QStringLiteral("did:key:z") + base58btc(multicodec);
}

// Signs the base64url text of header and payload, not the JSON itself. The issuer comes from the
// same seed, which lets a verifier read the public key from iss. iat and ttl need the same unit:
// 1000 and 60 give exp 1060.
QString relayJwt(const SecureBytes &seed, const QString &sub, const QString &aud, qint64 iat, qint64 ttl)
{
    const auto b64url = [](const QByteArray &b) {
        return b.toBase64(QByteArray::Base64UrlEncoding | QByteArray::OmitTrailingEquals);
    };
    // Members in this order (the JSON type keeps insertion order).
    Json claims = Json::object();
    claims["iss"] = toStd(didKeyOf(ed25519PublicKey(seed)));
    claims["sub"] = toStd(sub);
    claims["aud"] = toStd(aud);
    claims["iat"] = iat;
    claims["exp"] = iat + ttl;
    const QByteArray header = R"({"alg":"EdDSA","typ":"JWT"})";
    const QByteArray payload = compactJson(claims);
    const QByteArray signingInput = b64url(header) + '.' + b64url(payload);
    return QString::fromLatin1(signingInput + '.' + b64url(ed25519Sign(seed, signingInput)));
}

QString subscriptionId(const QString &topic, const QString &clientId)
{
    // Joined with the topic first and no separator; changing either gives a different id.
    return toHex(crypto::sha256((topic + clientId).toUtf8()));
}

} // namespace qelt::wc
