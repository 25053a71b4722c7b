#include "core/lock/phrase_lock.h"

#include "core/crypto.h"

#include <argon2.h>
#include <nlohmann/json.hpp>
#include <openssl/crypto.h>
#include <openssl/evp.h>
#include <openssl/hmac.h>
#include <openssl/rand.h>

#include <QElapsedTimer>

#include <algorithm>
#include <stdexcept>

namespace qelt {

namespace {

constexpr int kVersion = 1;
constexpr int kSaltBytes = 16;
constexpr int kNonceBytes = 12;
constexpr int kTagBytes = 16;
constexpr int kCheckBytes = 16;
constexpr std::uint32_t kMaxMemoryKiB = 256u * 1024u;
constexpr std::uint32_t kMaxIterations = 64;
constexpr std::uint32_t kMaxLanes = 8;
constexpr const char kCheckLabel[] = "qelt app lock check v1";

QByteArray randomBytes(int n)
{
    QByteArray out(n, Qt::Uninitialized);
    if (RAND_bytes(reinterpret_cast<unsigned char *>(out.data()), n) != 1)
        throw std::runtime_error("no random bytes");
    return out;
}

std::string b64(const QByteArray &bytes)
{
    return bytes.toBase64().toStdString();
}

bool fromB64(const nlohmann::json &value, QByteArray &out)
{
    if (!value.is_string())
        return false;
    const auto decoded = QByteArray::fromBase64Encoding(QByteArray::fromStdString(value.get<std::string>()),
                                                        QByteArray::AbortOnBase64DecodingErrors);
    if (!decoded)
        return false;
    out = *decoded;
    return true;
}

QByteArray checkOf(const SecureBytes &key)
{
    unsigned char mac[EVP_MAX_MD_SIZE];
    unsigned int length = 0;
    HMAC(EVP_sha256(), key.data(), int(key.size()), reinterpret_cast<const unsigned char *>(kCheckLabel),
         sizeof(kCheckLabel) - 1, mac, &length);
    return QByteArray(reinterpret_cast<const char *>(mac), kCheckBytes);
}

bool gcm(bool seal, const SecureBytes &key, const QByteArray &nonce, const unsigned char *in, int inLength,
         unsigned char *out, unsigned char *tag)
{
    EVP_CIPHER_CTX *ctx = EVP_CIPHER_CTX_new();
    if (!ctx)
        return false;
    bool ok = EVP_CipherInit_ex(ctx, EVP_aes_256_gcm(), nullptr, nullptr, nullptr, seal ? 1 : 0) == 1
              && EVP_CIPHER_CTX_ctrl(ctx, EVP_CTRL_GCM_SET_IVLEN, nonce.size(), nullptr) == 1
              && EVP_CipherInit_ex(ctx, nullptr, nullptr, key.data(),
                                   reinterpret_cast<const unsigned char *>(nonce.constData()), seal ? 1 : 0) == 1;
    int length = 0;
    ok = ok && EVP_CipherUpdate(ctx, out, &length, in, inLength) == 1;
    if (ok && !seal)
        ok = EVP_CIPHER_CTX_ctrl(ctx, EVP_CTRL_GCM_SET_TAG, kTagBytes, tag) == 1;
    int final = 0;
    ok = ok && EVP_CipherFinal_ex(ctx, out + length, &final) == 1;
    if (ok && seal)
        ok = EVP_CIPHER_CTX_ctrl(ctx, EVP_CTRL_GCM_GET_TAG, kTagBytes, tag) == 1;
    EVP_CIPHER_CTX_free(ctx);
    return ok;
}

bool atLeastMinimum(const LockCosts &costs)
{
    const LockCosts floor = minimumLockCosts();
    return costs.memoryKiB >= floor.memoryKiB && costs.iterations >= floor.iterations && costs.lanes >= 1;
}

bool withinBounds(const LockCosts &costs)
{
    return costs.memoryKiB <= kMaxMemoryKiB && costs.iterations <= kMaxIterations && costs.lanes <= kMaxLanes
           && costs.memoryKiB >= 8 * costs.lanes;
}

} // namespace

LockCosts minimumLockCosts()
{
    // OWASP's floor for Argon2id: 19 MiB, 2 passes, 1 lane.
    return {19u * 1024u, 2, 1};
}

SecureBytes deriveLockKey(const QString &passphrase, const QByteArray &salt, const LockCosts &costs)
{
    QByteArray secret = passphrase.normalized(QString::NormalizationForm_C).toUtf8();
    SecureBytes key(32);
    const int rc = argon2id_hash_raw(costs.iterations, costs.memoryKiB, costs.lanes, secret.constData(),
                                     size_t(secret.size()), salt.constData(), size_t(salt.size()), key.data(),
                                     key.size());
    secureWipe(secret);
    if (rc != ARGON2_OK)
        throw std::runtime_error(argon2_error_message(rc));
    return key;
}

LockCosts calibrateLockCosts(int targetMs, const std::function<double(const LockCosts &)> &measure)
{
    const auto time = [&](const LockCosts &costs) {
        if (measure)
            return measure(costs);
        QElapsedTimer timer;
        timer.start();
        deriveLockKey(QStringLiteral("calibration"), QByteArray(kSaltBytes, 'c'), costs);
        return double(timer.nsecsElapsed()) / 1e6;
    };
    LockCosts costs{64u * 1024u, 2, 1};
    double ms = time(costs);
    // More memory while it stays cheap, then more passes.
    while (ms * 2 <= targetMs && costs.memoryKiB * 2 <= kMaxMemoryKiB) {
        costs.memoryKiB *= 2;
        ms *= 2;
    }
    if (ms < targetMs && ms > 0) {
        const double perPass = ms / costs.iterations;
        costs.iterations = std::min<std::uint32_t>(kMaxIterations, std::uint32_t(targetMs / perPass));
    }
    const LockCosts floor = minimumLockCosts();
    costs.memoryKiB = std::max(costs.memoryKiB, floor.memoryKiB);
    costs.iterations = std::max(costs.iterations, floor.iterations);
    return costs;
}

QString sealPhrase(const SecureBytes &phrase, const QString &passphrase, const LockCosts &costs)
{
    if (!atLeastMinimum(costs) || !withinBounds(costs))
        throw std::invalid_argument("lock costs out of bounds");
    const QByteArray salt = randomBytes(kSaltBytes);
    const QByteArray nonce = randomBytes(kNonceBytes);
    const SecureBytes key = deriveLockKey(passphrase, salt, costs);
    QByteArray sealed(int(phrase.size()), Qt::Uninitialized);
    unsigned char tag[kTagBytes];
    if (!gcm(true, key, nonce, phrase.data(), int(phrase.size()), reinterpret_cast<unsigned char *>(sealed.data()),
             tag))
        throw std::runtime_error("cannot seal the phrase");
    sealed.append(reinterpret_cast<const char *>(tag), kTagBytes);
    nlohmann::ordered_json entry;
    entry["v"] = kVersion;
    entry["kdf"] = "argon2id";
    entry["m"] = costs.memoryKiB;
    entry["t"] = costs.iterations;
    entry["p"] = costs.lanes;
    entry["salt"] = b64(salt);
    entry["check"] = b64(checkOf(key));
    entry["nonce"] = b64(nonce);
    entry["ct"] = b64(sealed);
    return QString::fromStdString(entry.dump());
}

namespace {

struct Entry {
    LockCosts costs;
    QByteArray salt, check, nonce, ct;
};

UnsealError parse(const QString &stored, Entry &entry)
{
    const nlohmann::json json = nlohmann::json::parse(stored.toStdString(), nullptr, false);
    if (json.is_discarded() || !json.is_object())
        return UnsealError::damaged;
    const auto v = json.find("v");
    if (v == json.end() || !v->is_number_unsigned())
        return UnsealError::damaged;
    if (v->get<std::uint64_t>() != kVersion)
        return UnsealError::unsupported;
    const auto kdf = json.find("kdf");
    if (kdf == json.end() || !kdf->is_string() || kdf->get<std::string>() != "argon2id")
        return UnsealError::unsupported;
    for (const char *cost : {"m", "t", "p"}) {
        const auto it = json.find(cost);
        if (it == json.end() || !it->is_number_unsigned() || it->get<std::uint64_t>() > 0xffffffffu)
            return UnsealError::damaged;
    }
    entry.costs = {json["m"].get<std::uint32_t>(), json["t"].get<std::uint32_t>(), json["p"].get<std::uint32_t>()};
    if (!atLeastMinimum(entry.costs))
        return UnsealError::tooWeak;
    if (!withinBounds(entry.costs))
        return UnsealError::damaged;
    if (!json.contains("salt") || !json.contains("check") || !json.contains("nonce") || !json.contains("ct")
        || !fromB64(json["salt"], entry.salt) || !fromB64(json["check"], entry.check)
        || !fromB64(json["nonce"], entry.nonce) || !fromB64(json["ct"], entry.ct))
        return UnsealError::damaged;
    if (entry.salt.size() < kSaltBytes || entry.check.size() != kCheckBytes || entry.nonce.size() != kNonceBytes
        || entry.ct.size() <= kTagBytes)
        return UnsealError::damaged;
    return UnsealError::none;
}

} // namespace

UnsealResult unsealPhrase(const QString &stored, const QString &passphrase)
{
    Entry entry;
    if (const UnsealError error = parse(stored, entry); error != UnsealError::none)
        return {error, {}};
    const SecureBytes key = deriveLockKey(passphrase, entry.salt, entry.costs);
    const QByteArray check = checkOf(key);
    if (CRYPTO_memcmp(check.constData(), entry.check.constData(), kCheckBytes) != 0)
        return {UnsealError::wrongPassphrase, {}};
    const int length = int(entry.ct.size()) - kTagBytes;
    SecureBytes phrase(static_cast<size_t>(length));
    auto *tag = reinterpret_cast<unsigned char *>(entry.ct.data() + length);
    if (!gcm(false, key, entry.nonce, reinterpret_cast<const unsigned char *>(entry.ct.constData()), length,
             phrase.data(), tag))
        return {UnsealError::damaged, {}};
    return {UnsealError::none, std::move(phrase)};
}

LockCosts storedLockCosts(const QString &stored)
{
    Entry entry;
    return parse(stored, entry) == UnsealError::none ? entry.costs : LockCosts{};
}

QString unsealErrorText(UnsealError error)
{
    switch (error) {
    case UnsealError::none:
        return {};
    case UnsealError::wrongPassphrase:
        return QStringLiteral("Wrong passphrase.");
    case UnsealError::damaged:
        return QStringLiteral("The locked recovery phrase in the keychain is damaged and cannot be opened.");
    case UnsealError::unsupported:
        return QStringLiteral("The locked recovery phrase was stored by a newer version of Qelt Wallet.");
    case UnsealError::tooWeak:
        return QStringLiteral("The locked recovery phrase in the keychain is protected more weakly than this "
                              "wallet allows, so it will not be opened.");
    }
    return {};
}

int lockRetryDelaySeconds(int failures)
{
    if (failures < 5)
        return 0;
    const int step = failures - 5;
    return step >= 6 ? 60 : std::min(60, 1 << step);
}

} // namespace qelt

namespace qelt {

QString passphraseStrength(const QString &passphrase)
{
    if (passphrase.isEmpty())
        return {};
    bool lower = false, upper = false, digit = false, other = false;
    for (const QChar c : passphrase) {
        if (c.isLower())
            lower = true;
        else if (c.isUpper())
            upper = true;
        else if (c.isDigit())
            digit = true;
        else
            other = true;
    }
    const int kinds = int(lower) + int(upper) + int(digit) + int(other);
    const qsizetype length = passphrase.size();
    if (length < 8 || (length < 12 && kinds < 3))
        return QStringLiteral("Weak");
    if (length >= 16 || (length >= 12 && kinds >= 3))
        return QStringLiteral("Strong");
    return QStringLiteral("Fair");
}

QString newPassphraseError(const QString &passphrase, const QString &repeat)
{
    if (passphrase.size() < 8)
        return QStringLiteral("Use at least 8 characters.");
    if (passphrase != repeat)
        return QStringLiteral("The two passphrases differ.");
    return {};
}

} // namespace qelt
