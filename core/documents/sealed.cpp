/*
 * Encrypts bytes so that later changes are detected, and reverses it. Both directions check the
 * key, set up the cipher through one helper and stream the data in pieces. They differ at the end:
 * sealing reads the tag out after the final call, opening must supply it before that call, which
 * alone decides whether the decrypted bytes may be returned.
 */
#include "core/documents/sealed.h"

#include "core/crypto.h"
#include "core/errors.h"

#include <openssl/evp.h>

#include <algorithm>
#include <memory>

namespace qelt {

namespace {

struct CipherFree {
    void operator()(EVP_CIPHER_CTX *ctx) const { EVP_CIPHER_CTX_free(ctx); }
};
using Cipher = std::unique_ptr<EVP_CIPHER_CTX, CipherFree>;

// OpenSSL takes lengths as int: long inputs go through in pieces.
constexpr qsizetype kPiece = 1 << 20;

// OpenSSL reads 32 bytes from the key pointer without being told its length, so this has to run
// before startCipher.
void requireKey(QByteArrayView key)
{
    if (key.size() != kSealKeyBytes)
        throw ArgumentError(QStringLiteral("key must be 32 bytes"));
}

Cipher startCipher(QByteArrayView key, QByteArrayView nonce, bool encrypt)
{
    Cipher ctx(EVP_CIPHER_CTX_new());
    const auto *k = reinterpret_cast<const unsigned char *>(key.data());
    const auto *iv = reinterpret_cast<const unsigned char *>(nonce.data());
    // The order matters: the cipher is chosen first, then the nonce length, and only then are key
    // and nonce loaded, since the nonce is read at the length set by then.
    if (!ctx || EVP_CipherInit_ex(ctx.get(), EVP_aes_256_gcm(), nullptr, nullptr, nullptr, encrypt ? 1 : 0) != 1
        || EVP_CIPHER_CTX_ctrl(ctx.get(), EVP_CTRL_GCM_SET_IVLEN, kSealNonceBytes, nullptr) != 1
        || EVP_CipherInit_ex(ctx.get(), nullptr, nullptr, k, iv, encrypt ? 1 : 0) != 1)
        throw StateError(QStringLiteral("AES-GCM is not available"));
    return ctx;
}

// Runs the cipher over `input`, appending to `out`.
void update(EVP_CIPHER_CTX *ctx, QByteArrayView input, QByteArray &out)
{
    for (qsizetype at = 0; at < input.size(); at += kPiece) {
        const int n = int(std::min(kPiece, input.size() - at));
        const qsizetype before = out.size();
        // Room is made before the call and trimmed to what was written after it. The output
        // pointer is taken anew for each piece because resizing may move the buffer. Empty input
        // never enters the loop.
        out.resize(before + n);
        int written = 0;
        if (EVP_CipherUpdate(ctx, reinterpret_cast<unsigned char *>(out.data() + before), &written,
                             reinterpret_cast<const unsigned char *>(input.data() + at), n) != 1)
            throw StateError(QStringLiteral("AES-GCM failed"));
        out.resize(before + written);
    }
}

} // namespace

QByteArray seal(QByteArrayView key, QByteArrayView plain)
{
    requireKey(key);
    const QByteArray nonce = toByteArray(crypto::randomBytes(kSealNonceBytes));
    Cipher ctx = startCipher(key, nonce, true);
    QByteArray out = nonce;
    out.reserve(kSealNonceBytes + plain.size() + kSealTagBytes);
    update(ctx.get(), plain, out);
    int written = 0;
    unsigned char tail[16];
    unsigned char tag[kSealTagBytes];
    // The tag exists only once the final call has succeeded. GCM holds back no partial block, so
    // the tail stays empty.
    if (EVP_CipherFinal_ex(ctx.get(), tail, &written) != 1
        || EVP_CIPHER_CTX_ctrl(ctx.get(), EVP_CTRL_GCM_GET_TAG, kSealTagBytes, tag) != 1)
        throw StateError(QStringLiteral("AES-GCM failed"));
    out.append(reinterpret_cast<const char *>(tail), written);
    out.append(reinterpret_cast<const char *>(tag), kSealTagBytes);
    return out;
}

QByteArray open(QByteArrayView key, QByteArrayView sealed)
{
    requireKey(key);
    // 28 bytes is the smallest valid input and opens to an empty result; 100 bytes hold 72 of
    // ciphertext.
    if (sealed.size() < kSealNonceBytes + kSealTagBytes)
        throw FormatError(QStringLiteral("sealed data too short"));
    const QByteArrayView nonce = sealed.first(kSealNonceBytes);
    const QByteArrayView body = sealed.sliced(kSealNonceBytes, sealed.size() - kSealNonceBytes - kSealTagBytes);
    QByteArray tag = sealed.last(kSealTagBytes).toByteArray();
    Cipher ctx = startCipher(key, nonce, false);
    QByteArray out;
    // With the full size reserved, growing never moves the buffer and leaves no stray plaintext
    // behind for the wipe below to miss.
    out.reserve(body.size());
    update(ctx.get(), body, out);
    if (EVP_CIPHER_CTX_ctrl(ctx.get(), EVP_CTRL_GCM_SET_TAG, kSealTagBytes, tag.data()) != 1)
        throw StateError(QStringLiteral("AES-GCM failed"));
    int written = 0;
    unsigned char tail[16];
    if (EVP_CipherFinal_ex(ctx.get(), tail, &written) != 1) {
        // These bytes were decrypted but failed the tag check, so they are erased before the error
        // leaves.
        secureWipe(out);
        throw FormatError(QStringLiteral("the file was changed or the key is wrong"));
    }
    out.append(reinterpret_cast<const char *>(tail), written);
    return out;
}

} // namespace qelt
