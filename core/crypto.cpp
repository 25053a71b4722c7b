/*
 * Computes hashes, HMACs and PBKDF2 keys through OpenSSL's EVP interface and draws random bytes.
 * The three public hash functions pass a cached algorithm to one shared digest routine, and the
 * two HMAC functions share a helper that also checks the output length. Each fetched algorithm
 * sits in a function-local static, so the first call pays for the fetch and later calls reuse the
 * pointer. Failures surface as exceptions rather than as empty results.
 */
#include "crypto.h"

#include "errors.h"

#include <openssl/core_names.h>
#include <openssl/evp.h>
#include <openssl/kdf.h>
#include <openssl/params.h>
#include <openssl/provider.h>
#include <openssl/rand.h>

#include <memory>

namespace qelt::crypto {

namespace {

[[noreturn]] void engineFailure(const char *what)
{
    throw StateError(QStringLiteral("Cryptographic engine failure (%1)").arg(QLatin1String(what)));
}

const unsigned char *bytesOf(QByteArrayView v)
{
    // OpenSSL wants a valid pointer even for empty input.
    static const unsigned char empty = 0;
    return v.isEmpty() ? &empty : reinterpret_cast<const unsigned char *>(v.data());
}

// Algorithms are fetched once and kept for the life of the process.
EVP_MD *fetchDigest(const char *name)
{
    EVP_MD *md = EVP_MD_fetch(nullptr, name, nullptr);
    if (!md && std::string_view(name) == "RIPEMD160") {
        // Older OpenSSL 3.0 releases keep RIPEMD-160 only in the legacy provider.
        OSSL_PROVIDER_load(nullptr, "default");
        // Loading a provider explicitly turns off OpenSSL's automatic loading of the default one,
        // so "default" is loaded before "legacy". Otherwise later fetches of SHA-2, HMAC or PBKDF2
        // could find no provider.
        if (OSSL_PROVIDER_load(nullptr, "legacy"))
            md = EVP_MD_fetch(nullptr, name, nullptr);
    }
    return md;
}

const EVP_MD *sha256Md()
{
    // A failed fetch is cached as null too, so it is not retried; digest() turns the null into a
    // StateError on each call.
    static EVP_MD *md = fetchDigest("SHA256");
    return md;
}
const EVP_MD *sha512Md()
{
    static EVP_MD *md = fetchDigest("SHA512");
    return md;
}
const EVP_MD *ripemd160Md()
{
    static EVP_MD *md = fetchDigest("RIPEMD160");
    return md;
}

QByteArray digest(const EVP_MD *md, QByteArrayView data, const char *name)
{
    if (!md)
        engineFailure(name);
    // The buffer takes its size from the algorithm: 32 bytes for SHA-256, 64 for SHA-512 and 20
    // for RIPEMD-160.
    QByteArray out(EVP_MD_get_size(md), Qt::Uninitialized);
    unsigned int len = 0;
    if (EVP_Digest(bytesOf(data), std::size_t(data.size()), reinterpret_cast<unsigned char *>(out.data()), &len, md,
                   nullptr) != 1)
        engineFailure(name);
    return out;
}

EVP_MAC *hmacAlgorithm()
{
    static EVP_MAC *mac = EVP_MAC_fetch(nullptr, "HMAC", nullptr);
    return mac;
}

// `outSize` must equal the digest's own output size (32 for SHA256, 64 for SHA512), since a
// different written length is treated as an engine failure.
SecureBytes hmac(const char *digestName, std::size_t outSize, QByteArrayView key, QByteArrayView data)
{
    EVP_MAC *mac = hmacAlgorithm();
    if (!mac)
        engineFailure("HMAC");
    std::unique_ptr<EVP_MAC_CTX, decltype(&EVP_MAC_CTX_free)> ctx(EVP_MAC_CTX_new(mac), &EVP_MAC_CTX_free);
    if (!ctx)
        engineFailure("HMAC");
    OSSL_PARAM params[] = {
        OSSL_PARAM_construct_utf8_string(OSSL_MAC_PARAM_DIGEST, const_cast<char *>(digestName), 0),
        OSSL_PARAM_construct_end(),
    };
    SecureBytes out(outSize);
    std::size_t len = 0;
    if (EVP_MAC_init(ctx.get(), bytesOf(key), std::size_t(key.size()), params) != 1
        || EVP_MAC_update(ctx.get(), bytesOf(data), std::size_t(data.size())) != 1
        || EVP_MAC_final(ctx.get(), out.data(), &len, out.size()) != 1 || len != outSize)
        engineFailure("HMAC");
    return out;
}

} // namespace

QByteArray sha256(QByteArrayView data)
{
    return digest(sha256Md(), data, "SHA-256");
}

QByteArray sha512(QByteArrayView data)
{
    return digest(sha512Md(), data, "SHA-512");
}

QByteArray ripemd160(QByteArrayView data)
{
    return digest(ripemd160Md(), data, "RIPEMD-160");
}

SecureBytes hmacSha256(QByteArrayView key, QByteArrayView data)
{
    return hmac("SHA256", 32, key, data);
}

SecureBytes hmacSha512(QByteArrayView key, QByteArrayView data)
{
    return hmac("SHA512", 64, key, data);
}

SecureBytes pbkdf2HmacSha512(QByteArrayView password, QByteArrayView salt, int iterations, int length)
{
    if (iterations < 1 || length < 1)
        throw ArgumentError(QStringLiteral("PBKDF2 needs at least one iteration and one output byte"));
    static EVP_KDF *kdf = EVP_KDF_fetch(nullptr, "PBKDF2", nullptr);
    if (!kdf)
        engineFailure("PBKDF2");
    std::unique_ptr<EVP_KDF_CTX, decltype(&EVP_KDF_CTX_free)> ctx(EVP_KDF_CTX_new(kdf), &EVP_KDF_CTX_free);
    if (!ctx)
        engineFailure("PBKDF2");
    // The parameter array stores pointers to `iter` and `pkcs5`, not their values, so both must
    // stay alive until EVP_KDF_derive has run.
    uint64_t iter = uint64_t(iterations);
    // pkcs5 = 1 turns off the provider's lower bounds (BIP-39's salt is shorter than 16 bytes).
    int pkcs5 = 1;
    OSSL_PARAM params[] = {
        OSSL_PARAM_construct_octet_string(OSSL_KDF_PARAM_PASSWORD, const_cast<unsigned char *>(bytesOf(password)),
                                          std::size_t(password.size())),
        OSSL_PARAM_construct_octet_string(OSSL_KDF_PARAM_SALT, const_cast<unsigned char *>(bytesOf(salt)),
                                          std::size_t(salt.size())),
        OSSL_PARAM_construct_uint64(OSSL_KDF_PARAM_ITER, &iter),
        OSSL_PARAM_construct_utf8_string(OSSL_KDF_PARAM_DIGEST, const_cast<char *>("SHA512"), 0),
        OSSL_PARAM_construct_int(OSSL_KDF_PARAM_PKCS5, &pkcs5),
        OSSL_PARAM_construct_end(),
    };
    SecureBytes out(static_cast<std::size_t>(length));
    if (EVP_KDF_derive(ctx.get(), out.data(), out.size(), params) != 1)
        engineFailure("PBKDF2");
    return out;
}

SecureBytes randomBytes(int count)
{
    // Checked before the cast to std::size_t, where -1 would become a huge allocation. A count of
    // 0 gives an empty result without asking the random source.
    if (count < 0)
        throw ArgumentError(QStringLiteral("negative byte count"));
    SecureBytes out(static_cast<std::size_t>(count));
    if (count > 0 && RAND_bytes(out.data(), count) != 1)
        throw StateError(QStringLiteral("The secure random source is not available"));
    return out;
}

} // namespace qelt::crypto
