/*
 * Turns a recovery phrase into a private key, public key, address and signatures. fromMnemonic
 * normalises the phrase, makes a seed, lets derivePath walk down to a 32-byte private key and
 * passes that to fromPrivateKey, which computes the rest. isValidMnemonic normalises in the same
 * way, so both judge and use the same text. The curve operations that need a context share the one
 * that context() creates on first use.
 */
#include "keys.h"

#include "bech32.h"
#include "bip39.h"
#include "crypto.h"
#include "errors.h"

#include <secp256k1.h>

#include <array>
#include <cstring>

namespace qelt {

namespace {

// Entries at or above kHardened are hardened steps: 0x8000002C is 0x80000000 + 44, written 44'.
// The last two are plain indexes.
constexpr std::array<quint32, 5> kPath = {0x8000002C, 0x80000076, 0x80000000, 0, 0};
constexpr quint32 kHardened = 0x80000000;

// One context for the process, blinded with fresh randomness. After creation it is
// only read, so it may be shared between threads.
const secp256k1_context *context()
{
    // Initialisation of a local static runs once even with several threads calling. If the lambda
    // throws, the static stays uninitialised and the next call tries again.
    static const secp256k1_context *ctx = [] {
        secp256k1_context *c = secp256k1_context_create(SECP256K1_CONTEXT_NONE);
        if (!c)
            throw StateError(QStringLiteral("Cryptographic engine failure (secp256k1)"));
        SecureBytes seed = crypto::randomBytes(32);
        if (!secp256k1_context_randomize(c, seed.data())) {
            // Nothing owns the context yet, so it has to be destroyed by hand before the throw.
            secp256k1_context_destroy(c);
            throw StateError(QStringLiteral("Cryptographic engine failure (secp256k1)"));
        }
        return c;
    }();
    return ctx;
}

SecureBytes hmacSha512(const SecureBytes &key, const SecureBytes &data)
{
    return crypto::hmacSha512(crypto::view(key), crypto::view(data));
}

void appendIndex(SecureBytes &data, quint32 index)
{
    // BIP-32 wants the index big-endian: 0x8000002C is appended as 80 00 00 2C.
    data.push_back(static_cast<unsigned char>(index >> 24));
    data.push_back(static_cast<unsigned char>(index >> 16));
    data.push_back(static_cast<unsigned char>(index >> 8));
    data.push_back(static_cast<unsigned char>(index));
}

} // namespace

SecureBytes derivePath(const SecureBytes &seed)
{
    static const char kMasterKey[] = "Bitcoin seed";
    // The -1 drops the terminating NUL, which is not part of the HMAC key.
    const SecureBytes masterKey(kMasterKey, kMasterKey + sizeof kMasterKey - 1);
    SecureBytes I = hmacSha512(masterKey, seed);
    SecureBytes k(I.begin(), I.begin() + 32);
    SecureBytes c(I.begin() + 32, I.end());

    SecureBytes data;
    // Both forms of the input take 37 bytes: 1 + 32 + 4 for a hardened step, 33 + 4 for a plain
    // one.
    data.reserve(37);
    for (quint32 index : kPath) {
        data.clear();
        // A hardened child hashes a zero byte and the parent's private key, a plain child the
        // parent's compressed public key. Either way k must still be the parent's key here.
        if (index >= kHardened) {
            data.push_back(0);
            data.insert(data.end(), k.begin(), k.end());
        } else {
            const QByteArray pub = publicKeyOf(k);
            data.insert(data.end(), pub.begin(), pub.end());
        }
        appendIndex(data, index);
        I = hmacSha512(c, data);
        // k + IL mod n; fails when IL >= n or the sum is zero (and for an unusable k).
        if (!secp256k1_ec_seckey_tweak_add(context(), k.data(), I.data()))
            throw StateError(QStringLiteral("invalid child key at index %1").arg(index));
        std::memcpy(c.data(), I.data() + 32, 32);
    }
    return k;
}

QByteArray publicKeyOf(const SecureBytes &privateKey)
{
    // The size is tested first because the library reads 32 bytes through the bare pointer. The
    // verify call then refuses zero and values not below the curve order.
    if (privateKey.size() != 32 || !secp256k1_ec_seckey_verify(context(), privateKey.data()))
        throw ArgumentError(QStringLiteral("invalid private key"));
    secp256k1_pubkey pubkey;
    if (!secp256k1_ec_pubkey_create(context(), &pubkey, privateKey.data()))
        throw ArgumentError(QStringLiteral("invalid private key"));
    QByteArray out(33, Qt::Uninitialized);
    std::size_t len = 33;
    secp256k1_ec_pubkey_serialize(context(), reinterpret_cast<unsigned char *>(out.data()), &len, &pubkey,
                                  SECP256K1_EC_COMPRESSED);
    return out;
}

QString WalletKey::normalizeMnemonic(const QString &text)
{
    // simplified() trims and turns every run of whitespace into one space. The lower-case
    // copy holds the phrase too, so it is wiped.
    QString lower = text.toLower();
    QString normalized = lower.simplified();
    secureWipe(lower);
    return normalized;
}

bool WalletKey::isValidMnemonic(const QString &text)
{
    QString normalized = normalizeMnemonic(text);
    const bool valid = bip39::validateMnemonic(normalized);
    secureWipe(normalized);
    return valid;
}

WalletKey WalletKey::fromMnemonic(const QString &text)
{
    QString normalized = normalizeMnemonic(text);
    SecureBytes seed = bip39::mnemonicToSeed(normalized);
    secureWipe(normalized);
    return fromPrivateKey(derivePath(seed));
}

WalletKey WalletKey::fromPrivateKey(const SecureBytes &privateKey)
{
    WalletKey key;
    // Comes first because it also validates: a bad key throws ArgumentError before any member is
    // set.
    key.m_publicKey = publicKeyOf(privateKey);
    key.m_privateKey = privateKey;
    // The address encodes the 20-byte RIPEMD-160 of the SHA-256 of the compressed public key, so
    // another serialisation of that key would give another address.
    key.m_address = bech32Encode(crypto::ripemd160(crypto::sha256(key.m_publicKey)));
    return key;
}

QByteArray WalletKey::sign(const QByteArray &message) const
{
    // The signing call reads 32 bytes whatever the buffer holds, so an empty or short key has to
    // stop here.
    if (m_privateKey.size() != 32)
        throw StateError(QStringLiteral("No private key"));
    const QByteArray hash = crypto::sha256(message);
    secp256k1_ecdsa_signature sig;
    // A null nonce function selects RFC 6979 with HMAC-SHA256.
    if (!secp256k1_ecdsa_sign(context(), &sig, reinterpret_cast<const unsigned char *>(hash.constData()),
                              m_privateKey.data(), nullptr, nullptr))
        throw StateError(QStringLiteral("Signing failed"));
    // Both s and n - s verify for the same r. This keeps the lower one and leaves a signature
    // already in that form unchanged.
    secp256k1_ecdsa_signature_normalize(context(), &sig, &sig);
    QByteArray out(64, Qt::Uninitialized);
    secp256k1_ecdsa_signature_serialize_compact(context(), reinterpret_cast<unsigned char *>(out.data()), &sig);
    return out;
}

} // namespace qelt
